// Code page 1252: the 8-bit text of nerix's files. The core keeps texts as bytes in this code
// page; these two functions convert at the boundary to UTF-8 (for Qt and the terminal).
#pragma once
#include <string>
#include <string_view>

// Bytes in code page 1252 -> UTF-8. The five bytes that code page 1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same value.
std::string Cp1252ToUtf8(std::string_view bytes);

// UTF-8 -> code page 1252. A character the code page lacks becomes '?'; an invalid
// UTF-8 byte is taken as a code page 1252 byte as it stands.
std::string Utf8ToCp1252(std::string_view utf8);

// Appends the UTF-8 bytes of the code point `c` to `out`.
void AppendUtf8(std::string& out, char32_t c);

// True when the bytes are well-formed UTF-8 (no overlong form, no surrogate, nothing above U+10FFFF)
// and hold at least one character beyond ASCII: text an editor wrote in UTF-8. Text in code page
// 1252 with its letters beyond ASCII ("S\xFC" "d") is not.
bool IsUtf8Text(std::string_view bytes);

// The letters of UTF-8 text that code page 1252 lacks (which a text of nerix's shows as '?'), each
// once, in UTF-8.
std::string UnheldUtf8Letters(std::string_view utf8);

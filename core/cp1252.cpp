/*
 * Converts text between code page 1252 bytes and UTF-8, tells UTF-8 text apart from code page 1252
 * text, and lists the characters that a text loses in code page 1252. Bytes below 0x80 and from
 * 0xA0 to 0xFF equal their code points; only 0x80..0x9F go through kHigh, in both directions.
 * UnheldUtf8Letters finds its letters by running each one through Utf8ToCp1252 and looking for
 * '?'.
 */
#include "cp1252.h"

#include <cstdint>

namespace {

// Unicode code points of the bytes 0x80..0x9F.
constexpr char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

int ToCp1252(char32_t c)
{
    // Characters outside these ranges are searched for in kHigh, so at most 32 more can map;
    // anything else gives -1.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<int>(c);
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == c)
            return 0x80 + i;
    return -1;
}

} // namespace

void AppendUtf8(std::string& out, char32_t c)
{
    // One to four bytes, chosen by the size of c. For example, U+00FC is below 0x800, so it gives
    // 0xC0|3 = 0xC3, then 0x80|0x3C = 0xBC.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string Cp1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (unsigned char b : bytes) {
        if (b < 0x80)
            out += static_cast<char>(b);
        else if (b < 0xA0)
            AppendUtf8(out, kHigh[b - 0x80]);
        else
            AppendUtf8(out, b);
    }
    return out;
}

std::string Utf8ToCp1252(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        char32_t c = 0;
        size_t len = 0;
        // The lead byte gives both the length and its payload bits. A stray continuation byte, or
        // a byte of 0xF8 or above, leaves len at 0.
        if (b < 0x80) {
            c = b;
            len = 1;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F;
            len = 2;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F;
            len = 3;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07;
            len = 4;
        }
        // For a truncated sequence or a bad continuation byte, only the lead byte is copied as it
        // stands, and decoding restarts at the next byte.
        bool valid = len > 0 && i + len <= s.size();
        for (size_t k = 1; valid && k < len; ++k) {
            unsigned char t = static_cast<unsigned char>(s[i + k]);
            if ((t & 0xC0) != 0x80)
                valid = false;
            else
                c = (c << 6) | (t & 0x3F);
        }
        if (!valid) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        int code = ToCp1252(c);
        // A code point with no byte in the code page becomes a single '?', and the whole sequence
        // is consumed.
        out += code < 0 ? '?' : static_cast<char>(code);
        i += len;
    }
    return out;
}

bool IsUtf8Text(std::string_view s)
{
    bool wide = false;
    for (size_t i = 0; i < s.size();) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        size_t len = 0;
        char32_t c = 0, least = 0;
        // 0xC0, 0xC1 and leads above 0xF4 can only start overlong or out-of-range forms, so they
        // fail at once. The least check catches the other overlong forms: for example, 0xE0 0x80
        // 0x80 decodes to 0, which is below 0x800.
        if (b >= 0xC2 && b <= 0xDF) {
            len = 2;
            c = b & 0x1F;
            least = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3;
            c = b & 0x0F;
            least = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4;
            c = b & 0x07;
            least = 0x10000;
        } else {
            return false;
        }
        if (i + len > s.size())
            return false;
        for (size_t k = 1; k < len; ++k) {
            const unsigned char t = static_cast<unsigned char>(s[i + k]);
            if ((t & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (t & 0x3F);
        }
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        wide = true;
        i += len;
    }
    // Pure ASCII and empty input give false, since wide is set only by a valid multibyte
    // character.
    return wide;
}

// The letters of UTF-8 text that code page 1252 lacks, each once, in UTF-8.
std::string UnheldUtf8Letters(std::string_view utf8)
{
    std::string letters;
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        // The length comes from the lead byte alone. A stray continuation byte counts as a
        // one-byte letter, and substr shortens a sequence cut off at the end.
        const size_t len = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        const std::string letter(utf8.substr(i, len));
        // Only multibyte letters that convert to exactly "?" count. An invalid sequence comes back
        // from Utf8ToCp1252 as its raw bytes, so it is never listed. The find keeps each letter
        // once.
        if (len > 1 && Utf8ToCp1252(letter) == "?" && letters.find(letter) == std::string::npos)
            letters += letter;
        i += len;
    }
    return letters;
}

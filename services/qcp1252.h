// The window boundary of nerix's 8-bit texts: the core keeps texts as bytes in code page 1252,
// the windows work with QString. Every window converts through these two functions.
#pragma once
#include <QString>
#include <string>
#include <string_view>

// Bytes in code page 1252 -> QString.
QString QFromCp1252(std::string_view bytes);

// QString -> bytes in code page 1252; a character the code page lacks becomes '?'.
std::string QToCp1252(const QString& text);

// Paths and file names between the file system (and the settings, which keep them as the file
// system's bytes) and the windows: the file system's encoding, never code page 1252.
QString QPathText(std::string_view bytes);
std::string QPathBytes(const QString& path);


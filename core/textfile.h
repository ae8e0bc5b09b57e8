// Text files of nerix: 8-bit text (code page 1252), CR LF line ends on disk, read with CR LF or LF.
#pragma once
#include <string>
#include <vector>

// Whole file as bytes; false when it cannot be read.
bool ReadFileBytes(const std::string& path, std::string& bytes);

// Lines of a file without their line ends (CR LF, LF or a lone CR at the end of a line).
// A last line without a line end is kept. False when the file cannot be read.
bool ReadTextLines(const std::string& path, std::vector<std::string>& lines);

// Splits bytes into lines as ReadTextLines does.
std::vector<std::string> SplitLines(const std::string& bytes);

// Fields of one line split at tabs; a tab at the end of the line adds no empty field.
std::vector<std::string> SplitTabFields(const std::string& line);

// Replaces (or creates) a file through a temporary file beside it and a rename, so a failure
// never leaves half a file. The content is written as it stands (callers put "\r\n" themselves).
// False when anything failed; the old file is then untouched.
bool WriteFileAtomic(const std::string& path, const std::string& bytes);

// Appends one line (with CR LF) to a log file; false when it cannot be opened.
bool AppendLine(const std::string& path, const std::string& line);

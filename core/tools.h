// File tools: line count, word test and the transposition of a tab-separated table file.
#pragma once
#include <string>

namespace TOOLS {

// Number of line ends in the file (CR LF, LF or CR alone, as the text readers split lines); a last
// line without one is not counted. 0 for an empty file, -1 when it cannot be opened.
int CountFileLines(const std::string& path);

// True when the file's text holds the word (exact, case-sensitive). The text is taken as code page
// 1252 unless a byte-order mark says UTF-8 or UTF-16. A missing file gives false and error 40.
bool IsWordInFile(const std::string& path, const std::string& word);

// Writes the table transposed: one output line per field of the input's first data line, holding
// that field of every data line, tab-separated, CR LF ended. Empty input lines are skipped; a tab at
// the end of a line adds no field. Returns 0 when written, -1 when the input holds no data line
// (the output is then written empty), -5 when the input cannot be read or the output cannot be
// written. The output is replaced through a temporary file: an unreadable input or a failed write
// leaves an existing output untouched.
int TransposeTableFile(const std::string& inputPath, const std::string& outputPath);
// The same on text in memory: `out` gets the transposed table; false (and `out` empty) when the
// text holds no data line.
bool TransposeTableText(const std::string& bytes, std::string& out);

// Appends the error line of the code to the error log; returns the code, -1 when the log cannot be
// opened. 40: ">>> ERROR: No file \"path\" in IsWordInFile() !".
int ToolsError(int code, const std::string& path);

// The error log (nerix's temporary folder "error.txt", set by the program at start). While it is
// empty, error lines are dropped; they never go to the current working folder.
void SetErrorFile(const std::string& path);
const std::string& ErrorFile();

} // namespace TOOLS

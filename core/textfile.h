// Text files of nerix: 8-bit text (code page 1252), CR LF line ends on disk, read with CR LF, LF or
// CR alone (files of old Mac programs).
#pragma once
#include <string>
#include <string_view>
#include <vector>

// Whole file as bytes; false when it cannot be read.
bool ReadFileBytes(const std::string& path, std::string& bytes);

// The line that starts at `start`: returns where its line end begins (bytes.size() for a last line
// without one) and sets `next` to the start of the following line. A line ends at CR LF, at LF or at
// a CR that no LF follows.
size_t FindLineEnd(std::string_view bytes, size_t start, size_t& next);

// Lines of a file without their line ends (FindLineEnd). A last line without a line end is kept.
// False when the file cannot be read.
bool ReadTextLines(const std::string& path, std::vector<std::string>& lines);

// Splits bytes into lines as ReadTextLines does.
std::vector<std::string> SplitLines(const std::string& bytes);

// Fields of a line split at `delimiter`: two delimiters in a row give an empty field, a delimiter
// at the end adds no empty field and an empty line gives none. At most `maxFields` fields are taken;
// the rest of the line is dropped.
std::vector<std::string> SplitFields(const std::string& line, char delimiter = '\t',
                                     size_t maxFields = static_cast<size_t>(-1));

// Words of a line separated by runs of the `separators` (by default white space: blank, tab, CR,
// LF, VT, FF); words are taken whole.
std::vector<std::string> SplitWords(const std::string& line, std::string_view separators = " \t\r\n\v\f");

// Text with LF line ends as a file of nerix holds it: each LF becomes CR LF; a CR LF already there
// stays as it is.
std::string ToCrLf(const std::string& text);

// Whose file a save replaces. nerix's own files (its temporary folder, the parameter file, the working
// databases and lists, the example waters it writes at every start) are never written through a
// symbolic link: a link at their name may be anyone's, placed there to make nerix overwrite the file it
// leads to. A file the user chose (a water saved, an export, a report) keeps its link.
enum class FileOf {
    Nerix, // a link at the name is replaced by the file; what it leads to is not touched
    User,  // a link stays a link, and the file at the end of its chain is replaced (or made)
};

// Replaces (or creates) a file through a temporary file beside it and a rename, so a failure
// never leaves half a file. The content is written as it stands (callers put "\r\n" themselves).
// False when anything failed; the old file is then untouched and errno holds the reason (no space
// left, read-only file system, permission denied ...). A file that is replaced keeps its mode, its
// group and (where the process may keep it) its owner; links are followed or not as `of` says. The
// temporary file is AtomicTempPath(file, own process number, a counter of the process's saves); one
// that a killed save of this file left (its process has ended) is removed first.
bool WriteFileAtomic(const std::string& path, const std::string& bytes, FileOf of = FileOf::Nerix);

// Removes a symbolic link at `path` (not what it leads to): a file nerix lets another program write
// under its name (the engine's report of a run) is then made anew. True when no link is there
// afterwards.
bool RemoveLinkAt(const std::string& path);

// The temporary file of a save of `path` by process `pid`: "." + the file's name + ".nerix-save." +
// pid + "." + counter, beside it. A name so long that this would pass the file system's limit of
// 255 bytes is cut for the temporary name (the saved file keeps its whole name).
std::string AtomicTempPath(const std::string& path, long pid, unsigned long counter);
// True when a file name is such a temporary name; `pid` gets its process number and `of` the (cut)
// name of the file it saves. No other name counts, whatever it ends with.
bool IsAtomicTempName(const std::string& name, long* pid = nullptr, std::string* of = nullptr);
// Removes the temporary files of saves in `folder` whose process has ended (the start does this in
// nerix's folders); returns how many went.
int RemoveStaleAtomicTemps(const std::string& folder);

// Appends one line (with CR LF) to a log file; false when it cannot be opened. A symbolic link at
// the log's name is not followed: the line is then lost.
bool AppendLine(const std::string& path, const std::string& line);

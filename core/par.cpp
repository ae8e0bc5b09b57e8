/*
 * Keeps a table of named parameter keys that are loaded from and saved to the parameter file. Each
 * PAR takes its key names from a process-wide key list, reads the file in its constructor and
 * writes it back in its destructor, so SetKeyList and SetParFile must come before construction to
 * take effect. Each key holds optional text, a quoted flag and four numbers; the reader and the
 * writer agree on a tab-separated line form. Errors are appended to a shared error file with their
 * code. The static utilities read one key from any file, copy files or delete files by extension.
 */
#include "par.h"

#include "cstr.h"
#include "filenum.h"
#include "paths.h"
#include "textfile.h"

#include <cerrno>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Until set, the parameter and error files are relative names, resolved against the current
// working folder; keyList stays unset until SetKeyList or the first PAR.
struct ClassState {
    std::optional<std::string> keyList;
    std::string parFile = "para.tmp";
    std::string errFile = "error.txt";
};

ClassState& State()
{
    // A function-local static, built on first use by whichever caller comes first.
    static ClassState s;
    return s;
}

bool IsLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '\n';
}

bool StartsWithLetter(std::string_view t)
{
    return !t.empty() && IsLetter(t.front());
}

// The key token and t1..t4 of a line; missing tokens are empty.
struct LineTokens {
    std::string_view tok[5];
};

LineTokens SplitTokens(std::string_view line)
{
    LineTokens r;
    size_t i = 0;
    // Always fills exactly five slots: tokens after the fifth are ignored and missing ones stay
    // empty. "TEMP 25 1" gives "TEMP", "25", "1" and two empty tokens.
    for (int n = 0; n < 5; ++n) {
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        size_t b = i;
        while (i < line.size() && !IsBlank(line[i]))
            ++i;
        r.tok[n] = line.substr(b, i - b);
    }
    return r;
}

// The text between the first and the last double quote of a line ("" when there is none).
std::string_view QuotedText(std::string_view line)
{
    size_t first = line.find('"');
    size_t last = line.rfind('"');
    // A single quote or "" gives empty text, and callers then leave the key's text unchanged. For
    // NAME "a b" x the result is "a b".
    if (first == std::string_view::npos || last <= first)
        return {};
    return line.substr(first + 1, last - first - 1);
}

std::vector<std::string> SplitKeyList(std::string_view list)
{
    std::vector<std::string> names;
    size_t i = 0;
    while (i < list.size()) {
        // Runs of separators collapse: "VERS, UNIT" gives two names. Duplicates are kept, but Find
        // always returns the first one.
        size_t b = list.find_first_not_of(" ,;\t\n", i);
        if (b == std::string_view::npos)
            break;
        size_t e = list.find_first_of(" ,;\t\n", b);
        if (e == std::string_view::npos)
            e = list.size();
        names.emplace_back(list.substr(b, e - b));
        i = e;
    }
    return names;
}

std::string Quote(std::string_view s)
{
    return "\"" + std::string(s) + "\"";
}

} // namespace

// ---- class-wide state -------------------------------------------------------------------------

void PAR::SetKeyList(const char* list)
{
    // A null list is ignored. The list is only read when a PAR is built, so existing objects keep
    // their keys.
    if (list)
        State().keyList = std::string(list);
}

void PAR::SetErrFile(const std::string& path)
{
    State().errFile = path;
}

void PAR::SetParFile(const std::string& templatePath, const std::string& parPath)
{
    State().parFile = parPath;
    // parFile is switched before the copy, so if CopyFile throws, later objects still use parPath.
    CopyFile(templatePath, parPath);
}

const std::string& PAR::ParFile()
{
    return State().parFile;
}

const std::string& PAR::ErrFile()
{
    return State().errFile;
}

int PAR::ParError(int code, std::string_view name)
{
    std::string message;
    switch (code) {
    case ErrNoFile:
        message = "No file " + Quote(name) + " !";
        break;
    case ErrNoKey:
        message = "No Key word " + Quote(name) + " !";
        break;
    case ErrWrite:
        message = "Cannot write file " + Quote(name) + " !";
        break;
    default:
        message = std::string(name);
        break;
    }
    AppendLine(State().errFile, ">>> ERROR " + std::to_string(code) + ": " + message + "\t[class PAR]");
    return code;
}

// ---- object -----------------------------------------------------------------------------------

PAR::PAR()
{
    // The default vocabulary when no list has been set.
    if (!State().keyList)
        State().keyList = std::string("VERS UNIT");
    for (auto& name : SplitKeyList(*State().keyList)) {
        ParKey k;
        k.name = std::move(name);
        keys_.push_back(std::move(k));
    }
    // Keys missing from the file keep their initial values; an unreadable file is logged and
    // leaves all of them.
    ReadFile();
}

PAR::~PAR()
{
    // Every PAR ends by writing the file, which WriteFile skips when nothing but the header would
    // change.
    WriteFile();
}

int PAR::Find(std::string_view name) const
{
    for (size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i].name == name)
            return static_cast<int>(i);
    return -1;
}

int PAR::KeyIndex(std::string_view name) const
{
    int i = Find(name);
    // An unknown name is logged each time it is used.
    if (i < 0)
        ParError(ErrNoKey, name);
    return i;
}

int PAR::SetStr(std::string_view name, std::string_view text)
{
    int i = KeyIndex(name);
    if (i < 0)
        return -1;
    SetStrAt(i, text);
    // Quoted keys are written as a single quoted text with no numbers; PutStr sets the text but
    // leaves the flag alone.
    keys_[i].quoted = true;
    return i;
}

int PAR::PutStr(std::string_view name, std::string_view text)
{
    int i = KeyIndex(name);
    if (i < 0)
        return -1;
    return SetStrAt(i, text);
}

int PAR::SetStrAt(int index, std::string_view text)
{
    if (index < 0 || index >= static_cast<int>(keys_.size()))
        return -1;
    keys_[index].text = std::string(text);
    return index;
}

int PAR::MarkStr(std::string_view name)
{
    int i = KeyIndex(name);
    if (i >= 0)
        keys_[i].quoted = true;
    return i;
}

const char* PAR::GetStr(std::string_view name) const
{
    int i = KeyIndex(name);
    // Null for an unknown key or one with no text; the pointer refers to the key's stored text.
    if (i < 0 || !keys_[i].text)
        return nullptr;
    return keys_[i].text->c_str();
}

std::string PAR::Text(std::string_view name) const
{
    return TextOf(GetStr(name));
}

bool PAR::HasStr(std::string_view name) const
{
    int i = KeyIndex(name);
    return i >= 0 && keys_[i].text && !keys_[i].text->empty();
}

int PAR::SetNum(std::string_view name, int k, double v)
{
    int i = KeyIndex(name);
    // The SetVal..SetVal4 wrappers pass k from 1 to 4, mapped to num[0..3].
    if (i >= 0)
        keys_[i].num[k - 1] = v;
    return i;
}

double PAR::GetNum(std::string_view name, int k) const
{
    int i = KeyIndex(name);
    return i < 0 ? 0 : keys_[i].num[k - 1];
}

int PAR::SetVal(std::string_view name, double v) { return SetNum(name, 1, v); }
int PAR::SetVal2(std::string_view name, double v) { return SetNum(name, 2, v); }
int PAR::SetVal3(std::string_view name, double v) { return SetNum(name, 3, v); }
int PAR::SetVal4(std::string_view name, double v) { return SetNum(name, 4, v); }
double PAR::GetVal(std::string_view name) const { return GetNum(name, 1); }
double PAR::GetVal2(std::string_view name) const { return GetNum(name, 2); }
double PAR::GetVal3(std::string_view name) const { return GetNum(name, 3); }
double PAR::GetVal4(std::string_view name) const { return GetNum(name, 4); }

int PAR::GetInt(std::string_view name) const
{
    double v = GetVal(name);
    // Saturates instead of converting out of range: 3e9 gives 2147483647 and -3e9 gives the
    // minimum int. NaN fails the test and, not being < 0, gives 2147483647.
    if (!(std::fabs(v) < 2147483647.0))
        return v < 0 ? -2147483647 - 1 : 2147483647;
    return static_cast<int>(v);
}

bool PAR::IsSet(std::string_view name) const
{
    // True for any non-zero first number, negatives and NaN included.
    return GetVal(name) != 0;
}

// ---- path builders and counter ----------------------------------------------------------------

const char* PAR::JoinKeyPaths(std::string_view fileKey, std::string_view folderKey)
{
    // result_ is shared, so the returned pointer is replaced by the next call to JoinKeyPaths,
    // KeyPath or FileStem.
    result_ = JoinPath(Text(folderKey), Text(fileKey));
    return result_.c_str();
}

const char* PAR::KeyPath(std::string_view name, std::string_view key)
{
    result_ = JoinPath(Text(key), std::string(name));
    return result_.c_str();
}

const char* PAR::FileStem(std::string_view key)
{
    int i = KeyIndex(key);
    if (i < 0)
        return nullptr;
    std::string_view t = keys_[i].text ? std::string_view(*keys_[i].text) : std::string_view();
    // A file name may hold any byte but '/' (a '\\' included: "back\\slash.sol" is one name).
    size_t slash = t.rfind('/');
    if (slash != std::string_view::npos)
        t.remove_prefix(slash + 1);
    size_t dot = t.rfind('.');
    if (dot != std::string_view::npos)
        t = t.substr(0, dot);
    result_ = std::string(t);
    return result_.c_str();
}

void PAR::IncKey(std::string_view key)
{
    int i = KeyIndex(key);
    // The counter is the key's first number.
    if (i >= 0)
        keys_[i].num[0] += 1;
}

// ---- reader -----------------------------------------------------------------------------------

void PAR::ReadFile()
{
    std::vector<std::string> lines;
    if (!ReadTextLines(State().parFile, lines)) {
        ParError(ErrNoFile, State().parFile);
        return;
    }
    // Every line is read whole, however long.
    for (const std::string& line : lines) {
        LineTokens t = SplitTokens(line);
        // The header line starting with "//", and any line not starting with an ASCII letter, is
        // skipped.
        if (!StartsWithLetter(t.tok[0]))
            continue; // empty lines, the header, comments
        int i = Find(t.tok[0]);
        // Keys outside this object's list are ignored without an error line.
        if (i < 0)
            continue; // a key of another vocabulary
        ParKey& k = keys_[i];
        std::string_view t1 = t.tok[1], t2 = t.tok[2], t3 = t.tok[3], t4 = t.tok[4];
        // A quoted value is taken from the whole line, so blanks inside it survive; the numbers
        // keep their values.
        if (!t1.empty() && t1.front() == '"') {
            std::string_view q = QuotedText(line);
            if (!q.empty()) {
                k.text = std::string(q);
                k.quoted = true;
            }
            continue;
        }
        auto isText = [](std::string_view s) { return !s.empty() && (IsLetter(s.front()) || s.front() == '('); };
        auto isNumber = [](std::string_view s) { return !s.empty() && (s.front() == '-' || IsDigit(s.front())); };
        // A token starting with a letter or '(' is text, and anything else goes to Atof, so a
        // missing t1 or t2 sets the number to 0. "TEMP 25 kelvin" gives num[0] 25 and text
        // "kelvin".
        if (isText(t1))
            k.text = std::string(t1);
        else
            k.num[0] = filenum::Atof(t1);
        // When t1 and t2 are both text, t2 replaces t1's text.
        if (isText(t2))
            k.text = std::string(t2);
        else
            k.num[1] = filenum::Atof(t2);
        // t3 and t4 are only taken when they start with '-' or a digit, so "+5" or ".5" leaves the
        // number as it was.
        if (isNumber(t3))
            k.num[2] = filenum::Atof(t3);
        if (isNumber(t4))
            k.num[3] = filenum::Atof(t4);
    }
}

// ---- writer -----------------------------------------------------------------------------------

std::string PAR::FormatFile() const
{
    char date[64] = "";
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    // If the local time cannot be had, the date stays empty.
    if (localtime_r(&now, &tm))
        std::strftime(date, sizeof date, "%d-%m-%Y %I:%M:%S", &tm);

    // WriteFile compares everything after this first line, so the date alone never triggers a
    // rewrite.
    std::string out = "// class para --- vers " + filenum::General(Version) + " [keys=" +
                      std::to_string(keys_.size()) + "]  " + date + "\r\n";
    // The file has always been written by one stream that starts at 6 significant digits and is
    // switched to 7 after number 1 of the first key written with four numbers.
    int precision = 6;
    for (const ParKey& k : keys_) {
        out += k.name;
        out += '\t';
        // Written as a quoted text alone, which the reader takes back as text only.
        if (k.quoted && k.text) {
            out += Quote(*k.text);
        } else {
            out += filenum::General(k.num[0], precision);
            // Number, then text, which matches the reader's t1 and t2; a text with blanks reads
            // back as its first word.
            if (k.text) {
                out += '\t';
                out += *k.text;
            } else {
                // The switch holds for all later keys. A key written before it gets 6 digits, so
                // 1.2345678 is "1.23457", while after it that value is written "1.234568".
                precision = 7;
                for (double v : {k.num[1], k.num[2], k.num[3]}) {
                    out += '\t';
                    out += filenum::General(v, precision);
                }
            }
        }
        out += "\r\n";
    }
    return out;
}

void PAR::WriteFile() const
{
    // A table the file already holds is not written again: only the date of its header line would
    // change. A run opens the settings some twenty times, and replacing a file is the slowest thing
    // a run does to the disk.
    const std::string bytes = FormatFile();
    std::string old;
    const auto body = [](const std::string& file) {
        const size_t end = file.find('\n');
        return std::string_view(file).substr(end == std::string::npos ? file.size() : end + 1);
    };
    // The whole size is compared first, so a file whose header has a different length is always
    // rewritten.
    if (ReadFileBytes(State().parFile, old) && old.size() == bytes.size() && body(old) == body(bytes))
        return;
    // A failed write is logged and not thrown, since this runs in the destructor.
    if (!WriteFileAtomic(State().parFile, bytes))
        ParError(ErrWrite, State().parFile);
}

// ---- objectless file utilities ----------------------------------------------------------------

void PAR::CopyFile(const std::string& source, const std::string& target)
{
    std::string bytes;
    // A failed read is reported as a missing file; a failed write carries errno, or EIO when errno
    // is 0.
    if (!ReadFileBytes(source, bytes))
        throw fs::filesystem_error("Cannot read file", source, target,
                                   std::make_error_code(std::errc::no_such_file_or_directory));
    if (!WriteFileAtomic(target, bytes))
        throw fs::filesystem_error("Cannot write file", source, target,
                                   std::error_code(errno != 0 ? errno : EIO, std::generic_category()));
}

std::string PAR::ReadKeyStr(const std::string& file, std::string_view key)
{
    // NoText is returned when the file cannot be read or has no text for the key.
    std::string out = NoText;
    std::vector<std::string> lines;
    if (!ReadTextLines(file, lines))
        return out;
    for (const std::string& line : lines) {
        LineTokens t = SplitTokens(line);
        // The loop goes on through every line, so the last matching line with text wins; a line
        // with numbers only changes nothing.
        if (!StartsWithLetter(t.tok[0]) || t.tok[0] != key)
            continue;
        if (!t.tok[1].empty() && t.tok[1].front() == '"') {
            std::string_view q = QuotedText(line);
            if (!q.empty())
                out = std::string(q);
            continue;
        }
        // Unlike ReadFile, a token starting with '(' is not taken as text here.
        if (StartsWithLetter(t.tok[1]))
            out = std::string(t.tok[1]);
        if (StartsWithLetter(t.tok[2]))
            out = std::string(t.tok[2]);
    }
    return out;
}

double PAR::ReadKeyVal(const std::string& file, std::string_view key, int k)
{
    std::vector<std::string> lines;
    if (!ReadTextLines(file, lines))
        return NoValue;
    for (const std::string& line : lines) {
        LineTokens t = SplitTokens(line);
        if (!StartsWithLetter(t.tok[0]) || t.tok[0] != key)
            continue;
        // The first line of the key decides; an empty token gives 0. With k outside 1..4 every
        // line is passed over and NoValue results.
        if (k >= 1 && k <= 4)
            return filenum::Atof(t.tok[k]);
    }
    return NoValue;
}

bool PAR::PathExists(const std::string& path)
{
    std::error_code ec;
    fs::file_status st = fs::status(path, ec);
    // An error while checking, such as denied access, counts as not existing.
    return !ec && fs::exists(st);
}

int PAR::DelAllFiles(std::string_view extension, const std::string& folder, std::string_view prefix,
                     std::vector<std::string>* failed)
{
    if (extension.empty())
        return 0;
    // "txt" and ".txt" mean the same. The match is against the text from the last dot,
    // case-sensitive, so "a.tar.gz" matches "gz" but not "tar.gz".
    std::string wanted = extension.front() == '.' ? std::string(extension) : "." + std::string(extension);
    std::error_code ec;
    fs::directory_iterator it(folder, ec), end;
    if (ec)
        return 0;
    // Collect first: removing entries while iterating a folder is unspecified.
    std::vector<fs::path> doomed;
    for (; it != end; it.increment(ec)) {
        // An iteration error ends the collection; the files found up to then are still removed.
        if (ec)
            break;
        std::error_code sec;
        if (!it->is_regular_file(sec) || sec)
            continue;
        std::string name = it->path().filename().string();
        size_t dot = name.rfind('.');
        if (dot == std::string::npos || name.compare(dot, std::string::npos, wanted) != 0)
            continue;
        if (!prefix.empty() && name.compare(0, prefix.size(), prefix) != 0)
            continue;
        doomed.push_back(it->path());
    }
    int failures = 0;
    for (const fs::path& p : doomed) {
        std::error_code rec;
        // remove returning false, for a file already gone, also counts as a failure.
        if (!fs::remove(p, rec) || rec) {
            ++failures;
            if (failed)
                failed->push_back(p.string());
        }
    }
    // Returns the number of failures, not of removals; an unreadable folder gives 0.
    return failures;
}

#include "textfile.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

bool ReadFileBytes(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad())
        return false;
    bytes = ss.str();
    return true;
}

size_t FindLineEnd(std::string_view bytes, size_t start, size_t& next)
{
    const size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
        next = bytes.size();
        return bytes.size();
    }
    next = end + 1;
    if (bytes[end] == '\r' && next < bytes.size() && bytes[next] == '\n')
        ++next;
    return end;
}

std::vector<std::string> SplitLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t next = 0;
        const size_t end = FindLineEnd(bytes, start, next);
        lines.emplace_back(bytes, start, end - start);
        start = next;
    }
    return lines;
}

std::vector<std::string> SplitFields(const std::string& line, char delimiter, size_t maxFields)
{
    std::vector<std::string> fields;
    size_t start = 0;
    while (start < line.size() && fields.size() < maxFields) {
        size_t d = line.find(delimiter, start);
        if (d == std::string::npos) {
            fields.emplace_back(line, start);
            break;
        }
        fields.emplace_back(line, start, d - start);
        start = d + 1;
    }
    return fields;
}

std::vector<std::string> SplitWords(const std::string& line, std::string_view separators)
{
    std::vector<std::string> words;
    size_t pos = 0;
    auto isSpace = [separators](char c) { return separators.find(c) != std::string_view::npos; };
    while (pos < line.size()) {
        while (pos < line.size() && isSpace(line[pos]))
            ++pos;
        if (pos >= line.size())
            break;
        size_t end = pos;
        while (end < line.size() && !isSpace(line[end]))
            ++end;
        words.push_back(line.substr(pos, end - pos));
        pos = end;
    }
    return words;
}

bool ReadTextLines(const std::string& path, std::vector<std::string>& lines)
{
    std::string bytes;
    if (!ReadFileBytes(path, bytes))
        return false;
    lines = SplitLines(bytes);
    return true;
}

std::string ToCrLf(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

namespace {

// A file name may have at most this many bytes (NAME_MAX of the usual file systems).
constexpr size_t MaxNameBytes = 255;
constexpr std::string_view PartMark = ".part";
// Room kept for the process number of a temporary name, whatever it is.
constexpr size_t PidDigits = 10;

std::string FileNameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The part of a file name that its temporary names begin with: the name itself, or its first bytes
// when the name with ".part" and a process number would pass the file system's limit (cut between
// characters of UTF-8, never inside one).
std::string TempStem(const std::string& name)
{
    constexpr size_t room = MaxNameBytes - PartMark.size() - PidDigits;
    if (name.size() <= room)
        return name;
    size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut;
    return name.substr(0, cut);
}

bool ProcessAlive(long pid)
{
    if (pid <= 0)
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Removes the temporary files in `folder` that a save of another process left and that process has
// ended; with a stem, only those of the file with that stem.
int RemoveLeftTemps(const std::string& folder, const std::string* stem)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    std::vector<std::string> doomed;
    const long self = static_cast<long>(::getpid());
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        long pid = 0;
        if (!IsAtomicTempName(name, &pid) || pid == self || ProcessAlive(pid))
            continue;
        if (stem) {
            const std::string head = *stem + std::string(PartMark);
            if (name.size() <= head.size() || !name.starts_with(head) ||
                name.find_first_not_of("0123456789", head.size()) != std::string::npos)
                continue;
        }
        doomed.push_back(folder + "/" + name);
    }
    ::closedir(dir);
    int removed = 0;
    for (const std::string& p : doomed) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && std::remove(p.c_str()) == 0)
            ++removed;
    }
    return removed;
}

} // namespace

std::string AtomicTempPath(const std::string& path, long pid)
{
    const std::string name = FileNameOf(path);
    return path.substr(0, path.size() - name.size()) + TempStem(name) + std::string(PartMark) + std::to_string(pid);
}

bool IsAtomicTempName(const std::string& name, long* pid)
{
    const size_t mark = name.rfind(PartMark);
    if (mark == std::string::npos || mark == 0)
        return false;
    const size_t digits = mark + PartMark.size();
    if (digits >= name.size() || name.size() - digits > PidDigits ||
        name.find_first_not_of("0123456789", digits) != std::string::npos)
        return false;
    if (pid)
        *pid = std::stol(name.substr(digits));
    return true;
}

int RemoveStaleAtomicTemps(const std::string& folder)
{
    return RemoveLeftTemps(folder, nullptr);
}

bool WriteFileAtomic(const std::string& path, const std::string& bytes)
{
    const std::string name = FileNameOf(path);
    if (name.empty() || name.size() > MaxNameBytes)
        return false;
    // What a save of this file left when its process was killed goes now.
    const std::string stem = TempStem(name);
    RemoveLeftTemps(FolderOf(path), &stem);

    const std::string tmp = AtomicTempPath(path, static_cast<long>(::getpid()));
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            std::remove(tmp.c_str());
            return false;
        }
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

bool AppendLine(const std::string& path, const std::string& line)
{
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (!out)
        return false;
    out << line << "\r\n";
    return static_cast<bool>(out);
}

#include "textfile.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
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
    // A plain scan: find_first_of looks up each byte in the set of two, five times the work (a
    // fifth of the program's start went into splitting the database lines).
    size_t end = start;
    while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r')
        ++end;
    if (end == bytes.size()) {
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
// A temporary file of a save: "." + the saved file's name + ".nerix-save." + process number + "." +
// counter. No user names a file so, and a folder listing hides it.
constexpr std::string_view SaveTag = ".nerix-save.";
// Room kept for the process number and the counter of a temporary name, whatever they are.
constexpr size_t NumberDigits = 10;
constexpr size_t TempRoom = 1 + SaveTag.size() + NumberDigits + 1 + NumberDigits;
// A chain of symbolic links longer than this is taken for a loop (as the kernel's limit).
constexpr int MaxLinks = 40;

std::atomic<unsigned long> SaveCounter {0};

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

// The part of a file name that its temporary names carry: the name itself, or its first bytes when
// the temporary name would pass the file system's limit (cut between characters of UTF-8, never
// inside one).
std::string TempStem(const std::string& name)
{
    constexpr size_t room = MaxNameBytes - TempRoom;
    if (name.size() <= room)
        return name;
    size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
        --cut;
    return name.substr(0, cut);
}

bool AllDigits(std::string_view s)
{
    return !s.empty() && s.size() <= NumberDigits && s.find_first_not_of("0123456789") == std::string_view::npos;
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
        std::string of;
        if (!IsAtomicTempName(name, &pid, &of) || pid == self || ProcessAlive(pid) || (stem && of != *stem))
            continue;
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

// The file that a save of `path` replaces: the path itself, or the end of the chain of symbolic
// links that it is (a link's target may not exist yet). Empty for a loop of links.
std::string SaveTarget(const std::string& path)
{
    std::string p = path;
    for (int n = 0; n < MaxLinks; ++n) {
        struct stat st { };
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return p;
        std::vector<char> buf(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4096) + 1);
        const ssize_t got = ::readlink(p.c_str(), buf.data(), buf.size());
        if (got < 0 || static_cast<size_t>(got) >= buf.size())
            return p;
        const std::string link(buf.data(), static_cast<size_t>(got));
        p = !link.empty() && link[0] == '/' ? link : FolderOf(p) + "/" + link;
    }
    return std::string();
}

bool WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

std::string AtomicTempPath(const std::string& path, long pid, unsigned long counter)
{
    const std::string name = FileNameOf(path);
    return path.substr(0, path.size() - name.size()) + "." + TempStem(name) + std::string(SaveTag) + std::to_string(pid)
        + "." + std::to_string(counter);
}

bool IsAtomicTempName(const std::string& name, long* pid, std::string* of)
{
    if (name.size() < 2 || name[0] != '.')
        return false;
    const size_t tag = name.rfind(SaveTag);
    if (tag == std::string::npos || tag <= 1)
        return false;
    const std::string_view numbers = std::string_view(name).substr(tag + SaveTag.size());
    const size_t dot = numbers.find('.');
    if (dot == std::string_view::npos || !AllDigits(numbers.substr(0, dot)) || !AllDigits(numbers.substr(dot + 1)))
        return false;
    if (pid)
        *pid = std::stol(std::string(numbers.substr(0, dot)));
    if (of)
        *of = name.substr(1, tag - 1);
    return true;
}

int RemoveStaleAtomicTemps(const std::string& folder)
{
    return RemoveLeftTemps(folder, nullptr);
}

bool WriteFileAtomic(const std::string& path, const std::string& bytes, FileOf of)
{
    // A file of the user's that is a symbolic link stays a link: the file it leads to is replaced,
    // beside itself. One of nerix's own is replaced where it stands, link or not.
    const std::string target = of == FileOf::User ? SaveTarget(path) : path;
    const std::string name = FileNameOf(target);
    if (target.empty()) {
        errno = ELOOP;
        return false;
    }
    if (name.empty() || name.size() > MaxNameBytes) {
        errno = ENAMETOOLONG;
        return false;
    }
    const std::string folder = FolderOf(target);
    // What a save of this file left when its process was killed goes now.
    const std::string stem = TempStem(name);
    RemoveLeftTemps(folder, &stem);

    // A file that is there keeps its mode, owner and group: a private water stays private.
    struct stat old { };
    const bool replaces = ::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    // A file that holds these bytes already stays as it is: replacing a file makes the file system
    // write it out at once, a hundred times the cost of reading it (the example waters of every
    // start, the working database, the settings of a run).
    if (replaces && static_cast<size_t>(old.st_size) == bytes.size()) {
        std::string held;
        if (ReadFileBytes(target, held) && held == bytes)
            return true;
    }
    const std::string tmp = AtomicTempPath(target, static_cast<long>(::getpid()), ++SaveCounter);
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, replaces ? 0600 : 0666);
    if (fd < 0)
        return false;
    int reason = 0;
    const auto failed = [&reason](bool ok) {
        if (!ok && reason == 0)
            reason = errno != 0 ? errno : EIO;
        return !ok;
    };
    bool ok = !failed(WriteAll(fd, bytes));
    if (ok && replaces) {
        // The owner can only be kept by root, the group where the user belongs to it; neither is a
        // reason not to save.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            [[maybe_unused]] const int group = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
        }
        ok = !failed(::fchmod(fd, old.st_mode & 07777) == 0);
    }
    // A full disk may show only when the file is closed.
    ok = !failed(::close(fd) == 0) && ok;
    if (!ok || failed(std::rename(tmp.c_str(), target.c_str()) == 0)) {
        std::remove(tmp.c_str());
        errno = reason;
        return false;
    }
    return true;
}

bool RemoveLinkAt(const std::string& path)
{
    struct stat st { };
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return true;
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool AppendLine(const std::string& path, const std::string& line)
{
    // A log is a file of nerix's own: a link at its name is not followed (the line is lost).
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    const bool ok = WriteAll(fd, line + "\r\n");
    return ::close(fd) == 0 && ok;
}

#include "file_write.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace phre33 {

namespace {

// Writes all of text to a stream; false with the reason when it does not all arrive.
bool WriteAll(std::FILE* f, const std::string& text, std::string& why)
{
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    int err = ok ? 0 : errno;
    // the buffered rest reaches the disk only here: a full disk shows on flush or close
    if (std::fflush(f) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok)
        why = std::strerror(err != 0 ? err : EIO);
    return ok;
}

// Writes all of text to a file opened for writing in place (a device such as /dev/null).
bool WriteInPlace(const std::string& path, const std::string& text, std::string& why)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        why = std::strerror(errno);
        return false;
    }
    return WriteAll(f, text, why);
}

// Writes all of text to a new file that no entry of that name was before (a link placed there is not
// followed). With `keep`, the file takes the mode of the file it is to replace, and its owner and group
// where the process may keep them: a private report stays private. A file that was made and could not be
// written whole is removed again.
bool WriteNew(const std::string& path, const std::string& text, const struct stat* keep, std::string& why)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, keep ? 0600 : 0666);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    if (keep) {
        if (::fchown(fd, keep->st_uid, keep->st_gid) != 0) {
            [[maybe_unused]] const int group = ::fchown(fd, static_cast<uid_t>(-1), keep->st_gid);
        }
        if (::fchmod(fd, keep->st_mode & 07777) != 0) {
            why = std::strerror(errno);
            ::close(fd);
            std::remove(path.c_str());
            return false;
        }
    }
    std::FILE* f = ::fdopen(fd, "wb");
    if (!f) {
        why = std::strerror(errno);
        ::close(fd);
        std::remove(path.c_str());
        return false;
    }
    if (!WriteAll(f, text, why)) {
        std::remove(path.c_str());
        return false;
    }
    return true;
}

// A chain of symbolic links longer than this is taken for a loop (as the kernel's limit).
constexpr int kMostLinks = 40;

// The file that a write of `path` replaces: the path itself, or the end of the chain of symbolic links
// that it is (that end need not exist yet). False for a loop of links.
bool LinkEnd(const std::string& path, std::string& end)
{
    std::string p = path;
    for (int n = 0; n < kMostLinks; ++n) {
        struct stat st;
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            end = p;
            return true;
        }
        std::vector<char> buf(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4096) + 1);
        const ssize_t got = ::readlink(p.c_str(), buf.data(), buf.size());
        if (got < 0 || static_cast<size_t>(got) >= buf.size()) {
            end = p;
            return true;
        }
        const std::string link(buf.data(), static_cast<size_t>(got));
        const size_t slash = p.rfind('/');
        p = !link.empty() && link[0] == '/' ? link
            : slash == std::string::npos    ? link
                                            : p.substr(0, slash + 1) + link;
    }
    return false;
}

// Longest file name (bytes) of the file systems the engine writes to.
constexpr size_t kNameMax = 255;

// "<name>.tmp<pid>_<n>" with the name cut (at a character boundary) so that the whole stays within the
// name limit; the file it replaces keeps its full name.
std::string TempName(const std::string& name, const std::string& suffix)
{
    if (name.size() + suffix.size() <= kNameMax)
        return name + suffix;
    size_t keep = kNameMax > suffix.size() ? kNameMax - suffix.size() : 0;
    while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep; // not inside a UTF-8 sequence
    return name.substr(0, keep) + suffix;
}

// Digits from position i to the end or to a stop character; false when there are none.
bool Digits(const std::string& s, size_t& i, char stop, long& value)
{
    const size_t start = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        ++i;
    if (i == start || i - start > 9 || (stop ? i >= s.size() || s[i] != stop : i != s.size()))
        return false;
    value = std::strtol(s.substr(start, i - start).c_str(), nullptr, 10);
    return true;
}

// Removes the temporary files of earlier saves of this file that a process killed while writing left
// beside it. A temporary of a process that is still running (another save at this moment) is kept.
void RemoveLeftTemporaries(const std::string& dir, const std::string& name)
{
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d)
        return;
    std::vector<std::string> stale;
    while (const dirent* e = ::readdir(d)) {
        const std::string entry = e->d_name;
        const size_t tmp = entry.rfind(".tmp");
        if (tmp == std::string::npos)
            continue;
        const std::string prefix = entry.substr(0, tmp);
        // the full name, or the name cut to keep the temporary within the name limit
        const bool ours = prefix == name || (prefix.size() < name.size() && name.compare(0, prefix.size(), prefix) == 0 &&
                                             entry.size() + 4 > kNameMax && name.size() + entry.size() - prefix.size() > kNameMax);
        size_t i = tmp + 4;
        long pid = 0, n = 0;
        if (!ours || !Digits(entry, i, '_', pid) || !Digits(entry, ++i, 0, n))
            continue;
        if (pid == ::getpid() || (pid > 0 && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)))
            continue;
        stale.push_back(entry);
    }
    ::closedir(d);
    for (const std::string& entry : stale)
        std::remove(((dir.empty() ? std::string() : dir + "/") + entry).c_str());
}

} // namespace

bool WriteFileReplacing(const std::string& pathIn, const std::string& text, std::string& why)
{
    // A symbolic link stays a link: the file it leads to is replaced, beside itself.
    std::string path;
    if (!LinkEnd(pathIn, path)) {
        why = std::strerror(ELOOP);
        return false;
    }
    struct stat st;
    const bool replaces = ::stat(path.c_str(), &st) == 0;
    if (replaces && !S_ISREG(st.st_mode))
        return WriteInPlace(path, text, why);
    static std::atomic<unsigned> counter{0};
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    RemoveLeftTemporaries(dir, name);
    const std::string temp = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) +
                             TempName(name, ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    if (!WriteNew(temp, text, replaces ? &st : nullptr, why))
        return false;
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        why = std::strerror(errno);
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

} // namespace phre33

#include "file_write.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace phre33 {

namespace {

// Writes all of text to a file opened for writing; false with the reason when it does not all arrive.
bool WriteAll(const std::string& path, const std::string& text, std::string& why)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        why = std::strerror(errno);
        return false;
    }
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

} // namespace

bool WriteFileReplacing(const std::string& path, const std::string& text, std::string& why)
{
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return WriteAll(path, text, why);
    static std::atomic<unsigned> counter{0};
    const std::string temp = path + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    if (!WriteAll(temp, text, why)) {
        std::remove(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        why = std::strerror(errno);
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

} // namespace phre33

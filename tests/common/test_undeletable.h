// Makes a file that the test process cannot delete, and puts it back on destruction: a read-only
// folder for an ordinary user, the immutable attribute for root (who may delete from any folder).
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

class ScopedUndeletable {
public:
    explicit ScopedUndeletable(const std::filesystem::path& file) : file_(file)
    {
        namespace fs = std::filesystem;
        if (::geteuid() == 0) {
            immutable_ = std::system(("chattr +i '" + file.string() + "' 2>/dev/null").c_str()) == 0;
            ok_ = immutable_;
        } else {
            fs::permissions(file.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
            ok_ = true;
        }
    }
    ~ScopedUndeletable()
    {
        namespace fs = std::filesystem;
        if (immutable_)
            std::system(("chattr -i '" + file_.string() + "' 2>/dev/null").c_str());
        else if (::geteuid() != 0)
            fs::permissions(file_.parent_path(), fs::perms::owner_all);
    }
    // False when this machine offers no way to protect the file (root without chattr).
    bool Ok() const { return ok_; }

private:
    std::filesystem::path file_;
    bool ok_ = false;
    bool immutable_ = false;
};

#include "paths.h"

#include <filesystem>
#include <system_error>

std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

namespace {

// The path with its links resolved as far as it exists, made absolute and normal, without a
// trailing separator.
std::filesystem::path Resolved(const std::string& p)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path r = fs::weakly_canonical(p, ec);
    if (ec)
        r = fs::absolute(p, ec).lexically_normal();
    if (!r.has_filename() && r.has_relative_path())
        r = r.parent_path();
    return r;
}

} // namespace

bool SamePath(const std::string& a, const std::string& b)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::exists(a, ec) && fs::exists(b, ec)) {
        const bool same = fs::equivalent(a, b, ec);
        if (!ec)
            return same;
    }
    return Resolved(a) == Resolved(b);
}

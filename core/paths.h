// Path joining: the one helper for building file paths from a folder and a name.
#pragma once
#include <string>

// folder + '/' + name; the bare name when the folder is empty. A folder that already ends
// in '/' gets no second one.
std::string JoinPath(const std::string& folder, const std::string& name);

// True when both paths name the same file or folder, also when one of them does not exist yet:
// links are followed, "." and ".." parts and a trailing '/' do not count.
bool SamePath(const std::string& a, const std::string& b);

// Files the engine writes for its caller (report, error, log, selected output).
#pragma once

#include <string>

namespace phre33 {

/// Replaces the file at path by text: written to a temporary file beside it and renamed over it, so
/// that a failed write leaves the old file whole. A path that is no regular file (a device such as
/// /dev/null) is written in place. A file that is replaced keeps its mode (and its owner and group where
/// the process may keep them); a symbolic link stays a link and the file at the end of its chain is
/// replaced (or made, when the link dangles). False with the reason when any step fails (a loop of links
/// included).
bool WriteFileReplacing(const std::string& path, const std::string& text, std::string& why);

} // namespace phre33

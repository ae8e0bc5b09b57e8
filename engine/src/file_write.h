// Files the engine writes for its caller (report, error, log, selected output).
#pragma once

#include <string>

namespace phre33 {

/// Replaces the file at path by text: written to a temporary file beside it and renamed over it, so
/// that a failed write leaves the old file whole. A path that is no regular file (a device such as
/// /dev/null) is written in place. False with the reason when any step fails.
bool WriteFileReplacing(const std::string& path, const std::string& text, std::string& why);

} // namespace phre33

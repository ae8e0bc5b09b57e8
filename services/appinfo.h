// Product name and version of the program.
#pragma once

namespace appinfo {
inline constexpr const char* ProductName = "nerix";
inline constexpr const char* Version = "1.0.0";
// The numerical solver: nerix's own equilibrium engine.
inline constexpr const char* EngineName = "phre33";
}

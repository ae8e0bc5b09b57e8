// The one conversion of a C text that may be null (the settings' getters, the engine's texts).
#pragma once
#include <string>

// The text, or an empty one for a null pointer.
inline std::string TextOf(const char* s)
{
    return s ? std::string(s) : std::string();
}

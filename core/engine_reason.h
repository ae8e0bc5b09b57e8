// What an error line of the engine refuses, as the engine tells it apart from its sentence: the
// kinds (phre33_error_kind of phre33.h, the outermost first; PHRE33_ERR_NONE among them marks a part
// of the sentence that has no kind) and the figures it names, by name.
// The windows translate these; the sentence itself stays the engine's.
#pragma once

#include "phre33.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

struct EngineReason {
    std::vector<int> kinds;
    std::vector<std::pair<std::string, std::string>> figures;

    bool Has(int kind) const { return std::find(kinds.begin(), kinds.end(), kind) != kinds.end(); }
    // The kind that follows `kind` in the line (what it names as its cause); PHRE33_ERR_NONE when none.
    int After(int kind) const
    {
        const auto it = std::find(kinds.begin(), kinds.end(), kind);
        return it == kinds.end() || it + 1 == kinds.end() ? PHRE33_ERR_NONE : *(it + 1);
    }
    // The figure of that name; empty when the line names none.
    std::string Figure(const std::string& name) const
    {
        for (const auto& [key, value] : figures)
            if (key == name)
                return value;
        return {};
    }
};

// The kinds and figures of error line n of the engine instance's last call.
EngineReason EngineReasonOf(int engineId, int line);

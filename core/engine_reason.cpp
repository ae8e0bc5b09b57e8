/*
 * Collects one engine error line's kinds and named figures into an EngineReason; a negative engine
 * id gives an empty one.
 */
#include "engine_reason.h"

EngineReason EngineReasonOf(int engineId, int line)
{
    EngineReason r;
    if (engineId < 0)
        return r;
    const int kinds = GetErrorKindCount(engineId, line);
    for (int k = 0; k < kinds; ++k)
        r.kinds.push_back(GetErrorKind(engineId, line, k));
    // Figures come with no count, so names are fetched by index until an empty name ends the list.
    for (int k = 0;; ++k) {
        const std::string name = GetErrorFigureName(engineId, line, k);
        if (name.empty())
            break;
        r.figures.emplace_back(name, GetErrorFigure(engineId, line, name.c_str()));
    }
    return r;
}

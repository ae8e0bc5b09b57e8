/*
 * Holds one process-wide set of run-window factories, filled by ProgramStandardRunWindows on first
 * use; SetStandardRunWindows swaps it and returns the previous set.
 */
#include "rundriver.h"

#include "stdrun.h"

namespace {
StandardRunWindows& Windows()
{
    static StandardRunWindows windows = ProgramStandardRunWindows();
    return windows;
}
} // namespace

const StandardRunWindows& GetStandardRunWindows()
{
    return Windows();
}

StandardRunWindows SetStandardRunWindows(StandardRunWindows windows)
{
    StandardRunWindows previous = std::move(Windows());
    Windows() = std::move(windows);
    return previous;
}

#include "rundriver.h"

namespace {
StandardRunWindows& Windows()
{
    static StandardRunWindows windows;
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

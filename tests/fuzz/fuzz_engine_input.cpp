// The engine's input reader and solver through the C interface: the project's database is loaded once,
// then each input is run on that instance. The interface takes C strings, so an input ends at a NUL.
#include "phre33.h"
#include "fuzz_util.h"

#include <string>

namespace {

int g_id = -1;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_id = CreateIPhreeqc();
    SetErrorStringOn(g_id, 1);
    SetSelectedOutputStringOn(g_id, 1);
    fuzz::Check(LoadDatabase(g_id, NERIX_SOURCE_DIR "/data/LIB/wateq4f.dat") == 0, "the database loads");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const int errors = RunString(g_id, input.c_str());
    fuzz::Check(errors >= 0, "a run returns its number of errors");
    fuzz::Check(GetErrorStringLineCount(g_id) >= 0 && GetErrorString(g_id) != nullptr, "the error text exists");
    if (errors > 0)
        fuzz::Check(GetErrorStringLineCount(g_id) > 0, "a failed run says why");
    const int lines = GetSelectedOutputStringLineCount(g_id);
    for (int i = -1; i <= lines; ++i)
        fuzz::Check(GetSelectedOutputStringLine(g_id, i) != nullptr, "every selected-output line is a text");
    fuzz::Check(GetLogString(g_id) != nullptr, "the log exists");
    return 0;
}

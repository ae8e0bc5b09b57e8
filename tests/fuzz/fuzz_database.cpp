// The engine's database reader: each input is loaded as a database on a fresh instance; a database
// that loads is then used for a pure-water run, so what the reader accepts is usable by the solver.
#include "phre33.h"
#include "fuzz_util.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzz::PutInput("db.dat", data, size);
    const int id = CreateIPhreeqc();
    fuzz::Check(id >= 0, "an instance can be made");
    SetErrorStringOn(id, 1);
    SetSelectedOutputStringOn(id, 1);
    const int errors = LoadDatabase(id, path.c_str());
    fuzz::Check(errors >= 0, "a load returns its number of errors");
    if (errors > 0)
        fuzz::Check(GetErrorStringLineCount(id) > 0, "a failed load says why");
    const int runErrors = RunString(id, "SOLUTION 1\n temp 25\n pH 7\nSELECTED_OUTPUT\n -reset false\n -pH true\nEND\n");
    if (errors > 0)
        fuzz::Check(runErrors > 0, "a run without a database fails");
    fuzz::Check(DestroyIPhreeqc(id) == 0, "the instance is freed");
    return 0;
}

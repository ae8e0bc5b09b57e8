// The water-file reader and a save-and-reopen round trip: whatever a file holds, the reader reads it
// (or refuses it with a reason) without harm, and once the record has been saved, reopening and
// saving it again changes nothing.
#include "fuzz_util.h"
#include "sol.h"
#include "sp.h"

#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SOL::SetErrFile("/dev/null");
    SP::SetErrFile("/dev/null");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string in = fuzz::PutInput("in.sol", data, size);
    const std::string first = fuzz::ScratchPath("first.sol"), second = fuzz::ScratchPath("second.sol"),
                      third = fuzz::ScratchPath("third.sol");
    SOL::SetDensityOn(size % 2 == 1); // both ways of reading mass units

    SOL read;
    SolFileFault fault;
    const int r = read.ReadSolFile(in, &fault);
    fuzz::Check(r == 1 || r == -60 || (r <= -12 && r >= -26 && fault.kind != SolFileFault::None),
                "the reader reads, refuses the pH, or refuses the file with a reason");
    if (r == -14)
        fuzz::Check(fault.line > 0 && !fault.key.empty() && !fault.text.empty(), "a value that is no number is named");
    if (r <= -21 && r >= -26)
        fuzz::Check(fault.line > 0 && !fault.key.empty(), "a line that is not read is named");
    fuzz::Check(read.WriteSolFile(first, true, true) == 1, "the record is saved");

    // The first save fixes the values to the digits of the file; from then on a round trip is exact.
    SOL again;
    again.ReadSolFile(first);
    fuzz::Check(again.WriteSolFile(second, true, true) == 1, "the reopened record is saved");
    SOL once_more;
    once_more.ReadSolFile(second);
    fuzz::Check(once_more.WriteSolFile(third, true, true) == 1, "the record is saved again");
    fuzz::Check(fuzz::Slurp(second) == fuzz::Slurp(third), "saving a reopened file changes nothing");
    SOL::SetDensityOn(false);
    return 0;
}

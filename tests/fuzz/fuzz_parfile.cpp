// The parameter-file reader, the objectless key readers and a round trip: the settings template is
// copied over the parameter file as at every start, read and written back; from the second write on,
// reading and writing the file changes nothing but the date of its header line.
#include "fuzz_util.h"
#include "initsettings.h"
#include "par.h"

#include <string>

namespace {

// The file without its header line (which holds the date and time of the write).
std::string Body(const std::string& path)
{
    const std::string bytes = fuzz::Slurp(path);
    const size_t eol = bytes.find('\n');
    return eol == std::string::npos ? std::string() : bytes.substr(eol + 1);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    PAR::SetErrFile("/dev/null");
    PAR::SetKeyList(SettingsKeyList);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string templ = fuzz::PutInput("kv.ini", data, size);
    const std::string par = fuzz::ScratchPath("nerix.par");
    PAR::SetParFile(templ, par);

    // What the bootstrap reads from the template before any object exists.
    PAR::ReadKeyStr(templ, "ENVIRM_VAR");
    PAR::ReadKeyStr(templ, "DIR_TMP");
    PAR::ReadKeyVal(templ, "STANDALONE", 1);
    PAR::ReadKeyVal(templ, "PLOT_TEMP", 3);

    {
        PAR p;
        fuzz::Check(p.KeyCount() == 159, "every key of the list is in the table");
        p.FileStem("FILENAME");
        p.KeyPath("a_sol.tmp", "DIR_TMP");
        p.JoinKeyPaths("FILENAME", "DIR_INP");
    }
    { PAR p; }
    const std::string second = Body(par);
    { PAR p; }
    fuzz::Check(Body(par) == second, "reading and writing a written parameter file changes nothing");
    return 0;
}

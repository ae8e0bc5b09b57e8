// The C interface: integer ids over independent engine instances.
#include "phre33.h"

#include "engine.h"
#include "file_write.h"
#include "textutil.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace {

// One engine and the outputs of its last call; the texts returned by the getters point into these
// strings, so they stay readable until a later load or run publishes again or the instance is
// destroyed.
struct Instance {
    phre33::Engine engine;
    std::string errorText, logText;
    std::vector<std::string> errorLines;
    // Indexed like errorLines; the lines Publish adds for failed writes get no entry, so RefusalOf
    // checks both sizes.
    std::vector<phre33::Refusal> refusals; // the kinds of errorLines[i], where it has them
    // The names used until a Set...FileName call changes them.
    std::string selectedFile = "selected.out", errorFile = "phre33.err", logFile = "phre33.log",
                outputFile = "phre33.out";
    bool selectedFileOn = false, errorFileOn = false, logFileOn = false, outputFileOn = false;
    // The strings are on and every file off until a setter changes them.
    bool errorStringOn = true, selectedStringOn = true;
    // Taken by LoadDatabase, RunString and the setters.
    std::mutex mutex; // one call at a time per instance

    // Publishes the outputs of the last call and writes the files that are on; returns the number of
    // files that could not be written, each also an error of the call. The report belongs to a run: a
    // database load leaves the report of the last run as it is.
    int Publish(bool run)
    {
        std::vector<std::string> failed;
        auto write = [&](bool on, const std::string& what, const std::string& path, const std::string& text) {
            std::string why;
            // A file that is off is skipped; a failed write becomes one error line with the reason
            // WriteFileReplacing gives.
            if (on && !phre33::WriteFileReplacing(path, text, why))
                failed.push_back("ERROR: the " + what + " file " + path + " could not be written: " + why);
        };
        // The log, selected-output and output files are written before the error text is built, so
        // their failures appear in it.
        write(logFileOn, "log", logFile, engine.out.log);
        if (selectedFileOn) {
            std::string t;
            for (auto& l : engine.out.selected)
                t += l + "\n";
            write(true, "selected-output", selectedFile, t);
        }
        // Only a run writes the report; a load passes run = false.
        write(run && outputFileOn, "output", outputFile, engine.out.report);
        errorLines = engine.out.errors;
        refusals = engine.out.refusals;
        // Failed writes follow the engine's own errors, so error line n still matches refusals[n]
        // for every engine line.
        errorLines.insert(errorLines.end(), failed.begin(), failed.end());
        errorText.clear();
        for (auto& e : errorLines)
            errorText += e + "\n";
        // the error file last, so that it holds the failed writes of the others too
        const size_t before = failed.size();
        write(errorFileOn, "error", errorFile, errorText);
        // A failure of the error file itself cannot be in that file, so it is appended to the
        // lines and text afterwards.
        for (size_t i = before; i < failed.size(); ++i) {
            errorLines.push_back(failed[i]);
            errorText += failed[i] + "\n";
        }
        logText = engine.out.log;
        // e.g. the log and error files both failing adds 2 to the call's error count.
        return static_cast<int>(failed.size());
    }
};

// Ids come from a counter and are not reused; the shared pointers let a call keep an instance
// alive while another thread removes it from the map.
struct Registry {
    std::mutex mutex;
    std::map<int, std::shared_ptr<Instance>> instances;
    int next = 0;
};

Registry& Reg()
{
    // A function-local static, built on first use; its initialisation is thread-safe in C++11.
    static Registry r;
    return r;
}

// The registry lock is held only for the lookup; the copied pointer keeps the instance alive
// afterwards.
std::shared_ptr<Instance> Find(int id)
{
    Registry& r = Reg();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.instances.find(id);
    return it == r.instances.end() ? nullptr : it->second;
}

// A static literal, so every getter returns an empty text rather than null.
const char* Empty() { return ""; }

// The refusal of error line n, or null.
const phre33::Refusal* RefusalOf(int id, int n)
{
    // With the error string off there are no kinds, matching the line count of 0.
    auto in = Find(id);
    if (!in || !in->errorStringOn || n < 0 || n >= static_cast<int>(in->refusals.size()) ||
        n >= static_cast<int>(in->errorLines.size()))
        return nullptr;
    return &in->refusals[n];
}

// The program that calls the engine may leave the upper halves of the vector registers in use (code built
// for AVX that does not clear them); the engine's SSE code and the math library's exp and log then pay a
// transition penalty on every vector instruction, three to four times the work's time. Every entry point
// clears them first, on processors that have them.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("avx"))) void ZeroUpper() { __builtin_ia32_vzeroupper(); }

void ClearVectorState()
{
    // Checked once; __builtin_cpu_init must run before __builtin_cpu_supports, hence the comma.
    static const bool avx = (__builtin_cpu_init(), __builtin_cpu_supports("avx"));
    if (avx)
        ZeroUpper();
}
#else
void ClearVectorState() {}
#endif

} // namespace

extern "C" {

int CreateIPhreeqc(void)
{
    ClearVectorState();
    try {
        Registry& r = Reg();
        std::lock_guard<std::mutex> lock(r.mutex);
        // A negative counter gives -1 instead of a negative id.
        if (r.next < 0)
            return -1;
        int id = r.next++;
        // An allocation failure is caught below and reported as -1.
        r.instances[id] = std::make_shared<Instance>();
        return id;
    } catch (...) {
        return -1;
    }
}

int DestroyIPhreeqc(int id)
{
    ClearVectorState();
    Registry& r = Reg();
    std::lock_guard<std::mutex> lock(r.mutex);
    // erase returns the count removed, so 0 means an unknown id; the instance is freed when the
    // last holder lets go.
    return r.instances.erase(id) ? 0 : -1;
}

int LoadDatabase(int id, const char* path)
{
    ClearVectorState();
    auto in = Find(id);
    if (!in)
        return -1;
    std::lock_guard<std::mutex> lock(in->mutex);
    // Stays 1 if the engine throws; the message pushed then is published like any other error.
    int n = 1;
    try {
        n = in->engine.LoadDatabase(path ? path : "");
    } catch (...) {
        in->engine.out.errors.push_back("ERROR: the database could not be read");
        n = 1;
    }
    // The engine's errors plus any files that could not be written; a load leaves the output file
    // untouched.
    return n + in->Publish(false);
}

int RunString(int id, const char* input)
{
    ClearVectorState();
    auto in = Find(id);
    if (!in)
        return -1;
    std::lock_guard<std::mutex> lock(in->mutex);
    int n = 1;
    try {
        // The engine is told whether a report will be written.
        in->engine.reportOn = in->outputFileOn;
        n = in->engine.RunString(input ? input : "");
    } catch (...) {
        in->engine.out.errors.push_back("ERROR: the run failed unexpectedly");
        // After a throw the count is every error line gathered so far, the added one included.
        n = static_cast<int>(in->engine.out.errors.size());
    }
    return n + in->Publish(true);
}

int GetErrorStringLineCount(int id)
{
    ClearVectorState();
    auto in = Find(id);
    if (!in)
        return -1;
    // -1 for an unknown id; 0 when error strings are off, even after errors.
    return in->errorStringOn ? static_cast<int>(in->errorLines.size()) : 0;
}

const char* GetErrorString(int id)
{
    ClearVectorState();
    auto in = Find(id);
    if (!in || !in->errorStringOn)
        return Empty();
    return in->errorText.c_str();
}

const char* GetErrorStringLine(int id, int n)
{
    ClearVectorState();
    auto in = Find(id);
    if (!in || !in->errorStringOn || n < 0 || n >= static_cast<int>(in->errorLines.size()))
        return Empty();
    return in->errorLines[n].c_str();
}

const char* GetLogString(int id)
{
    ClearVectorState();
    auto in = Find(id);
    return in ? in->logText.c_str() : Empty();
}

int GetErrorKindCount(int id, int n)
{
    ClearVectorState();
    const phre33::Refusal* r = RefusalOf(id, n);
    return r ? static_cast<int>(r->kinds.size()) : 0;
}

int GetErrorKind(int id, int n, int k)
{
    ClearVectorState();
    const phre33::Refusal* r = RefusalOf(id, n);
    return r && k >= 0 && k < static_cast<int>(r->kinds.size()) ? r->kinds[k] : PHRE33_ERR_NONE;
}

const char* GetErrorFigure(int id, int n, const char* name)
{
    ClearVectorState();
    const phre33::Refusal* r = RefusalOf(id, n);
    if (!r || !name)
        return Empty();
    // A linear search; the first figure with that name wins.
    for (const auto& [key, value] : r->figures)
        if (key == name)
            return value.c_str();
    return Empty();
}

const char* GetErrorFigureName(int id, int n, int k)
{
    ClearVectorState();
    const phre33::Refusal* r = RefusalOf(id, n);
    return r && k >= 0 && k < static_cast<int>(r->figures.size()) ? r->figures[k].first.c_str() : Empty();
}

int GetSelectedOutputStringLineCount(int id)
{
    ClearVectorState();
    auto in = Find(id);
    if (!in)
        return -1;
    // Read straight from the engine's output, so it reflects the last call.
    return in->selectedStringOn ? static_cast<int>(in->engine.out.selected.size()) : 0;
}

const char* GetSelectedOutputStringLine(int id, int n)
{
    ClearVectorState();
    auto in = Find(id);
    if (!in || !in->selectedStringOn || n < 0 || n >= static_cast<int>(in->engine.out.selected.size()))
        return Empty();
    return in->engine.out.selected[n].c_str();
}

// Each setter finds the instance, locks it and stores the converted value; a null name is stored
// as an empty text.
#define PHRE33_SET(fn, field, type, conv)                                                                              \
    int fn(int id, type v)                                                                                            \
    {                                                                                                                 \
        ClearVectorState();                                                                                           \
        auto in = Find(id);                                                                                           \
        if (!in)                                                                                                      \
            return -1;                                                                                                \
        std::lock_guard<std::mutex> lock(in->mutex);                                                                  \
        in->field = conv;                                                                                             \
        return 0;                                                                                                     \
    }

PHRE33_SET(SetSelectedOutputFileName, selectedFile, const char*, std::string(v ? v : ""))
PHRE33_SET(SetSelectedOutputFileOn, selectedFileOn, int, v != 0)
PHRE33_SET(SetSelectedOutputStringOn, selectedStringOn, int, v != 0)
PHRE33_SET(SetErrorFileName, errorFile, const char*, std::string(v ? v : ""))
PHRE33_SET(SetErrorFileOn, errorFileOn, int, v != 0)
PHRE33_SET(SetErrorStringOn, errorStringOn, int, v != 0)
PHRE33_SET(SetLogFileName, logFile, const char*, std::string(v ? v : ""))
PHRE33_SET(SetLogFileOn, logFileOn, int, v != 0)
PHRE33_SET(SetOutputFileName, outputFile, const char*, std::string(v ? v : ""))
PHRE33_SET(SetOutputFileOn, outputFileOn, int, v != 0)

const char* Dll_VERS(void)
{
    ClearVectorState();
    return "phre33 1.0";
}

int IsInputKeyword(const char* word)
{
    // A null word gives 0 without calling IsBlockKeyword.
    return word && phre33::IsBlockKeyword(word) ? 1 : 0;
}

} // extern "C"

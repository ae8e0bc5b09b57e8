// phre33_sweep: the engine on variations of every reference case (tests/engine/cases and its random/ folder):
// each solution at 0, 10, 40, 70 and 90 degrees C, the reactant and phase amounts x0.1 and x10, the pH of the
// solutions -1 and +1, 0.8 mol NaCl added. Reports the runs that fail (a step or speciation that does not
// converge, or any other error of a variation whose case runs), grouped by what failed, and the slowest runs.
// Cases whose reference result is an error (NAME.err) are left out. Each run in an instance of its own, so
// neither the store of speciated solutions nor a previous step answers for it.
//
// Usage: phre33_sweep [database] [part of a case name] [variation name, e.g. "T90" or "NaCl"]
// SWEEP_DUMP=dir writes each varied input there; SWEEP_LIST=file lists every run (result, Newton iterations
// of the runs that solve, time).
#include "perturb.h"
#include "phre33.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::string ReadFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

struct Run {
    bool ok = false;
    std::string error;
    int iterations = 0;
    double ms = 0.0;
};

int Iterations(int id)
{
    int total = 0;
    std::istringstream log(GetLogString(id));
    std::string line;
    while (std::getline(log, line))
        for (const char* key : {"speciated in ", "solved in "}) {
            const size_t p = line.find(key);
            if (p != std::string::npos)
                total += std::atoi(line.c_str() + p + std::strlen(key));
        }
    return total;
}

Run RunOne(const std::string& database, const std::string& input)
{
    Run r;
    const int id = CreateIPhreeqc();
    SetErrorStringOn(id, 1);
    SetSelectedOutputStringOn(id, 1);
    if (LoadDatabase(id, database.c_str()) != 0) {
        r.error = std::string("database: ") + GetErrorString(id);
        DestroyIPhreeqc(id);
        return r;
    }
    const auto t0 = Clock::now();
    const int errors = RunString(id, input.c_str());
    r.ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    r.ok = errors == 0;
    if (!r.ok) {
        std::string e = GetErrorString(id);
        const size_t nl = e.find('\n');
        r.error = e.substr(0, nl);
    }
    r.iterations = Iterations(id);
    DestroyIPhreeqc(id);
    return r;
}

// What failed, without the figures: "did not converge: the mass balance of C" and the like.
std::string Cause(const std::string& error)
{
    std::string c = error;
    const size_t p = c.find("did not converge");
    if (p != std::string::npos)
        c = c.substr(p);
    const size_t paren = c.find(" (");
    if (paren != std::string::npos && c.find("singular") == std::string::npos)
        c = c.substr(0, paren);
    return c;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string src = NERIX_SOURCE_DIR;
    const std::string database = argc > 1 ? argv[1] : std::string(NERIX_BUILD_DIR) + "/LIB/wateq4f.dat";
    const std::string filter = argc > 2 ? argv[2] : "";
    const std::string only = argc > 3 ? argv[3] : "";
    std::vector<std::string> cases;
    for (const std::string& dir : {src + "/tests/engine/cases", src + "/tests/engine/cases/random"}) {
        std::vector<std::string> here;
        for (auto& e : std::filesystem::directory_iterator(dir))
            if (e.path().extension() == ".pqi" && !std::filesystem::exists(dir + "/" + e.path().stem().string() + ".err"))
                here.push_back(e.path().string());
        std::sort(here.begin(), here.end());
        cases.insert(cases.end(), here.begin(), here.end());
    }
    std::map<std::string, std::pair<int, int>> perVariation; // runs, failures
    std::map<std::string, std::vector<std::string>> byCause;
    std::vector<std::pair<double, std::string>> slow;
    int runs = 0, failures = 0;
    FILE* list = std::getenv("SWEEP_LIST") ? std::fopen(std::getenv("SWEEP_LIST"), "w") : nullptr;
    const auto start = Clock::now();
    for (const std::string& path : cases) {
        const std::string name = std::filesystem::path(path).stem().string();
        if (!filter.empty() && name.find(filter) == std::string::npos)
            continue;
        const std::string input = ReadFile(path);
        const Run base = RunOne(database, input);
        if (!base.ok) {
            std::printf("%s: the case itself fails: %s\n", name.c_str(), base.error.c_str());
            continue;
        }
        for (const perturb::Variation& v : perturb::All()) {
            if (!only.empty() && v.Name().find(only) == std::string::npos)
                continue;
            const std::string varied = perturb::Apply(input, v);
            if (varied.empty())
                continue;
            if (const char* dump = std::getenv("SWEEP_DUMP")) // write each varied input to that folder
                std::ofstream(std::string(dump) + "/" + name + "_" + v.Name() + ".pqi") << varied;
            const Run r = RunOne(database, varied);
            ++runs;
            auto& pv = perVariation[v.Name()];
            ++pv.first;
            const std::string label = name + " [" + v.Name() + "]";
            slow.emplace_back(r.ms, label + " " + std::to_string(r.iterations) + " it.");
            if (list) // every run: iterations and time, to compare two builds run by run
                std::fprintf(list, "%s\t%s\t%d\t%.3f\n", label.c_str(), r.ok ? "ok" : "FAIL", r.iterations, r.ms);
            if (r.ok)
                continue;
            ++failures;
            ++pv.second;
            byCause[Cause(r.error)].push_back(label);
            std::printf("FAIL %-48s %s\n", label.c_str(), r.error.c_str());
            std::fflush(stdout);
        }
    }
    const double total = std::chrono::duration<double>(Clock::now() - start).count();
    if (list)
        std::fclose(list);
    std::printf("\n%d runs, %d failed (%.1f s)\n\nper variation:\n", runs, failures, total);
    for (auto& [v, c] : perVariation)
        std::printf("  %-16s %4d runs %3d failed\n", v.c_str(), c.first, c.second);
    std::printf("\nby cause:\n");
    std::vector<std::pair<size_t, std::string>> causes;
    for (auto& [c, l] : byCause)
        causes.emplace_back(l.size(), c);
    std::sort(causes.rbegin(), causes.rend());
    for (auto& [n, c] : causes)
        std::printf("  %3zu  %s\n", n, c.c_str());
    std::sort(slow.rbegin(), slow.rend());
    std::printf("\nslowest runs:\n");
    for (size_t i = 0; i < slow.size() && i < 15; ++i)
        std::printf("  %8.2f ms  %s\n", slow[i].first, slow[i].second.c_str());
    return 0;
}

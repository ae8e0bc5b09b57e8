// phre33_bench: times of the engine. The database load; every named reference case and every varied case
// (tests/engine/cases and its random/ folder), each the median of repeated runs with the database loaded
// once; and a titration: 100 runs of a water with five equilibrium phases, NaOH stepped up to 2 mol.
// Usage: phre33_bench [database] [runs per case]
#include "phre33.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

std::string ReadFile(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

std::vector<std::string> Cases(const std::string& dir)
{
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() == ".pqi")
            names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Median time of one case over the runs; errors counts the runs that failed.
double TimeCase(int id, const std::string& input, int runs, int& errors)
{
    std::vector<double> t;
    errors = 0;
    for (int i = 0; i < runs; ++i) {
        const auto a = Clock::now();
        if (RunString(id, input.c_str()) != 0)
            ++errors;
        t.push_back(Ms(a, Clock::now()));
    }
    return Median(t);
}

} // namespace

int main(int argc, char** argv)
{
    const std::string db = argc > 1 ? argv[1] : NERIX_SOURCE_DIR "/data/LIB/wateq4f.dat";
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 21;
    const std::string cases = NERIX_SOURCE_DIR "/tests/engine/cases";
    const int id = CreateIPhreeqc();

    std::vector<double> loads;
    for (int i = 0; i < 21; ++i) {
        const auto a = Clock::now();
        if (LoadDatabase(id, db.c_str()) != 0) {
            std::fprintf(stderr, "%s", GetErrorString(id));
            return 1;
        }
        loads.push_back(Ms(a, Clock::now()));
    }
    std::printf("database %s\n  load: %.2f ms (median of 21)\n", db.c_str(), Median(loads));

    std::printf("named reference cases (median of %d runs, database loaded once):\n", runs);
    for (const std::string& n : Cases(cases)) {
        int errors = 0;
        const double ms = TimeCase(id, ReadFile(cases + "/" + n + ".pqi"), runs, errors);
        std::printf("  %-34s %8.3f ms%s\n", n.c_str(), ms, errors ? "  (error)" : "");
    }

    // the varied cases, by kind (the third part of the name: spec, react, eqph, ...)
    std::map<std::string, std::vector<double>> byKind;
    std::vector<double> all;
    double slowest = 0;
    std::string slowestName;
    for (const std::string& n : Cases(cases + "/random")) {
        int errors = 0;
        const double ms = TimeCase(id, ReadFile(cases + "/random/" + n + ".pqi"), std::max(1, runs / 4), errors);
        const size_t a = n.find('_', n.find('_') + 1) + 1;
        byKind[n.substr(a, n.find('_', a) - a)].push_back(ms);
        all.push_back(ms);
        if (ms > slowest) {
            slowest = ms;
            slowestName = n;
        }
    }
    std::printf("varied cases: %zu, median %.3f ms, slowest %.3f ms (%s)\n", all.size(), Median(all), slowest,
                slowestName.c_str());
    for (auto& [kind, t] : byKind)
        std::printf("  %-8s %3zu cases  median %8.3f ms  max %8.3f ms\n", kind.c_str(), t.size(), Median(t),
                    *std::max_element(t.begin(), t.end()));

    // a titration series: NaOH in 100 logarithmic steps up to 2 mol, each step a run with five phases
    const std::string water = ReadFile(cases + "/react_NaOH.pqi");
    const size_t r = water.find("REACTION");
    const size_t e = water.find("EQUILIBRIUM_PHASES");
    std::vector<double> series;
    int failures = 0;
    for (int k = 0; k < 5; ++k) {
        const auto a = Clock::now();
        failures = 0;
        for (int step = 1; step <= 100; ++step) {
            const double amount = 1e-5 * std::pow(2.0 / 1e-5, (step - 1) / 99.0);
            char line[128];
            std::snprintf(line, sizeof line, "REACTION 1\n NaOH %.12e\n", amount);
            const std::string input = water.substr(0, r) + line + water.substr(e);
            if (RunString(id, input.c_str()) != 0)
                ++failures;
        }
        series.push_back(Ms(a, Clock::now()));
    }
    std::printf("100-step NaOH titration, five phases per step: %.2f ms (median of 5), %d failures\n",
                Median(series), failures);
    DestroyIPhreeqc(id);
    return 0;
}

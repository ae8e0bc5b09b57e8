// phre33_bench: times of the engine (database load, sea water, the reference cases, a 100-step series).
#include "phre33.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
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

} // namespace

int main(int argc, char** argv)
{
    std::string db = argc > 1 ? argv[1] : NERIX_SOURCE_DIR "/data/LIB/wateq4f.dat";
    std::string cases = NERIX_SOURCE_DIR "/tests/engine/cases";
    int id = CreateIPhreeqc();
    const int loads = 20;
    auto t0 = Clock::now();
    for (int i = 0; i < loads; ++i)
        if (LoadDatabase(id, db.c_str()) != 0) {
            std::fprintf(stderr, "%s", GetErrorString(id));
            return 1;
        }
    auto t1 = Clock::now();
    std::printf("database %s\n  load: %.2f ms\n", db.c_str(), Ms(t0, t1) / loads);

    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(cases))
        if (e.path().extension() == ".pqi")
            names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    std::printf("reference cases (database loaded once, mean of 50 runs):\n");
    for (auto& n : names) {
        std::string input = ReadFile(cases + "/" + n + ".pqi");
        const int runs = 50;
        int errors = 0;
        auto a = Clock::now();
        for (int i = 0; i < runs; ++i)
            errors = RunString(id, input.c_str());
        auto b = Clock::now();
        std::printf("  %-34s %8.3f ms%s\n", n.c_str(), Ms(a, b) / runs, errors ? "  (error)" : "");
    }

    // a titration series: NaOH in 100 logarithmic steps up to 2 mol, one run per step
    std::string water = ReadFile(cases + "/react_NaOH.pqi");
    size_t r = water.find("REACTION");
    size_t e = water.find("EQUILIBRIUM_PHASES");
    auto a = Clock::now();
    int failures = 0;
    for (int step = 1; step <= 100; ++step) {
        double amount = 1e-5 * std::pow(2.0 / 1e-5, (step - 1) / 99.0);
        char line[128];
        std::snprintf(line, sizeof line, "REACTION 1\n NaOH %.12e\n", amount);
        std::string input = water.substr(0, r) + line + water.substr(e);
        if (RunString(id, input.c_str()) != 0)
            ++failures;
    }
    auto b = Clock::now();
    std::printf("100-step NaOH series (each step a run with five phases): %.2f ms total, %d failures\n", Ms(a, b),
                failures);
    DestroyIPhreeqc(id);
    return 0;
}

// series_bench: wall time of a reaction series through the program's own series code (not a test;
// run by hand, figures for the notes). A 100-step NaOH titration of the groundwater example up to
// 20 mmol/L with five minerals in equilibrium (gypsum, calcite, amorphous Al(OH)3 and Fe(OH)3,
// brucite): the initial pH check, 101 engine runs through the run composer, the judge, the keys
// and the six series tables, as the reaction-series window runs it.
//
//   series_bench [runs]   prints every run's time and the median in milliseconds.
//
// It starts like nerix in a fresh temporary data folder: settings from LIB/kv.ini next to this
// program, the working database with all add-ons, the lists, the example waters.
#include "par.h"
#include "reacseries.h"
#include "startdata.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool Start(const std::string& lib, const std::string& root)
{
    // The five minerals of the series: the working phase list names them as its main phases.
    const std::string phases = "Gypsum\t1\r\nCalcite\t1\r\nAl(OH)3(a)\t1\r\nFe(OH)3(a)\t1\r\nBrucite\t1\r\n";
    if (StartDataFolder(lib, root, phases) != START_OK)
        return false;
    PAR par;
    par.SetStr("DIR_CONFIG", StartFoldersIn(root).config);
    par.SetStr("FILENAME", "gw.sol");
    par.PutStr("REAC_1", "NaOH");
    par.SetVal("REAC_1", 20);
    par.SetVal("GRAF_RMAX", 20);
    par.SetVal("GRAF_PH", 100);
    par.SetVal("GRAF_REAC", 100);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir dir;
    const std::string lib = QCoreApplication::applicationDirPath().toStdString() + "/LIB";
    if (!dir.isValid() || !Start(lib, dir.path().toStdString())) {
        std::fprintf(stderr, "series_bench: the data folder could not be prepared\n");
        return 1;
    }
    SeriesSettings s;
    {
        PAR par;
        s = ReadSeriesSettings(par);
    }
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto a = std::chrono::steady_clock::now();
        const SeriesOutcome o = RunSeries(s, {});
        const auto b = std::chrono::steady_clock::now();
        ms.push_back(std::chrono::duration<double, std::milli>(b - a).count());
        std::printf("run %d: %.1f ms (%d steps, pH %.2f to %.2f, %d engine failures, result %d)\n", i + 1, ms.back(),
                    o.steps, o.startPh, o.endPh, o.errors, static_cast<int>(o.result));
    }
    std::sort(ms.begin(), ms.end());
    std::printf("100-step NaOH titration of the groundwater with five minerals: median %.1f ms over %d runs\n",
                ms[ms.size() / 2], runs);
    return 0;
}

// series_bench: wall time of a reaction series through the program's own series code (not a test;
// run by hand, figures for the notes). A 100-step NaOH titration of the groundwater example up to
// 20 mmol/L with five minerals in equilibrium (gypsum, calcite, amorphous Al(OH)3 and Fe(OH)3,
// brucite): the initial pH check, 101 engine runs through the run composer, the judge, the keys
// and the six series tables, as the reaction-series window runs it.
//
//   series_bench [runs]   prints every run's time and the median in milliseconds.
//   series_bench window [runs]
//                         the same series through the reaction-series window (its progress bar
//                         painted, the graph opened and closed), as the main window runs it. It
//                         prints the window's time, the engine's share of it, the time the same
//                         engine inputs take when they run back to back on one engine instance
//                         that loaded the database, and the length of the engine input at the
//                         series' first and last step; and the time the same inputs take back to back
//                         in a process of the engine alone (phre33_bench replay, beside this program),
//                         which the two before should come near: the window's code must not slow the
//                         engine down.
//
// It starts like nerix in a fresh temporary data folder: settings from LIB/kv.ini next to this
// program, the working database with all add-ons, the lists, the example waters.
#include "formreac.h"
#include "par.h"
#include "phre.h"
#include "phre33.h"
#include "reacseries.h"
#include "startdata.h"
#include "ui_modal.h"

#include <QApplication>
#include <QDialog>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

double MsSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The series through its window; the engine inputs of the window's runs are kept in inputs. Every
// run takes a copy of the water under a name of its own (the name stands in the engine input), so
// that no solved state of an earlier run stands in for the work; a first run, not counted, loads
// the database.
// The inputs run back to back in a process of the engine alone, after `first` untimed: milliseconds, or NaN
// when that process cannot be run.
double InPlainProcess(const std::string& first, const std::vector<std::string>& inputs)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("series_bench_" + std::to_string(QCoreApplication::applicationPid()));
    std::filesystem::create_directories(dir);
    std::string command = "'" + QCoreApplication::applicationDirPath().toStdString() + "/phre33_bench' replay '" +
                          PHRE::DatabasePath + "'";
    for (size_t i = 0; i <= inputs.size(); ++i) {
        const std::filesystem::path file = dir / ("in_" + std::to_string(i) + ".pqi");
        std::FILE* f = std::fopen(file.c_str(), "wb");
        if (!f)
            return NAN;
        const std::string& text = i == 0 ? first : inputs[i - 1];
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        command += " '" + file.string() + "'";
    }
    double ms = NAN;
    if (std::FILE* p = popen(command.c_str(), "r")) {
        if (std::fscanf(p, "replay %lf ms", &ms) != 1)
            ms = NAN;
        pclose(p);
    }
    std::filesystem::remove_all(dir);
    return ms;
}

int Window(int runs, const std::string& inp)
{
    std::vector<double> window, engine, backToBack, plain;
    size_t firstLength = 0, lastLength = 0;
    int steps = 0;
    std::string lastInput;
    for (int i = -1; i < runs; ++i) {
        const std::string water = "gw_" + std::to_string(i + 1) + ".sol";
        std::filesystem::copy_file(inp + "/gw.sol", inp + "/" + water,
                                   std::filesystem::copy_options::overwrite_existing);
        {
            PAR par;
            par.SetStr("FILENAME", water);
        }
        std::vector<std::string> inputs;
        double engineMs = 0;
        PHRE::SetExecObserver([&](const std::string& text, double seconds) {
            inputs.push_back(text);
            engineMs += 1000 * seconds;
        });
        ScopedModalRunner closeGraph([](QDialog&) { return int(QDialog::Rejected); });
        const auto t0 = std::chrono::steady_clock::now();
        {
            TFormReac series(nullptr);
            series.show();
            series.FormActivate();
        }
        window.push_back(MsSince(t0));
        PHRE::SetExecObserver({});
        engine.push_back(engineMs);
        // The same inputs back to back on one engine instance that loaded the database and ran the
        // last step of the run before (another water, the same definitions) first.
        const int id = CreateIPhreeqc();
        if (LoadDatabase(id, PHRE::DatabasePath.c_str()) != 0) {
            std::fprintf(stderr, "series_bench: the database cannot be loaded\n");
            return 1;
        }
        SetSelectedOutputStringOn(id, 1);
        SetErrorStringOn(id, 1);
        if (!lastInput.empty())
            RunString(id, lastInput.c_str());
        const auto t1 = std::chrono::steady_clock::now();
        for (const std::string& text : inputs)
            RunString(id, text.c_str());
        backToBack.push_back(MsSince(t1));
        DestroyIPhreeqc(id);
        plain.push_back(InPlainProcess(lastInput.empty() ? inputs.back() : lastInput, inputs));
        lastInput = inputs.empty() ? std::string() : inputs.back();
        steps = static_cast<int>(inputs.size());
        // The steps of the curve follow the two runs of the initial check.
        if (inputs.size() > 3) {
            firstLength = inputs[3].size();
            lastLength = inputs.back().size();
        }
        if (i < 0) {
            window.clear();
            engine.clear();
            backToBack.clear();
            plain.clear();
            continue;
        }
        std::printf("run %d: window %.1f ms, the engine in it %.1f ms, the same %d inputs back to back %.1f ms, "
                    "in a process without Qt %.1f ms\n",
                    i + 1, window.back(), engine.back(), steps, backToBack.back(), plain.back());
    }
    std::printf("100-step NaOH titration of the groundwater through the series window, %d runs: median %.1f ms; "
                "the engine in the window %.1f ms; the same %d inputs back to back on one engine %.1f ms; in a "
                "process without Qt %.1f ms; engine input %zu characters at step 1, %zu at step 100\n",
                runs, Median(window), Median(engine), steps, Median(backToBack), Median(plain), firstLength,
                lastLength);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const bool window = argc > 1 && std::string(argv[1]) == "window";
    if (window)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runArg = window ? 2 : 1;
    const int runs = argc > runArg ? std::max(1, std::atoi(argv[runArg])) : 5;
    QTemporaryDir dir;
    const std::string lib = QCoreApplication::applicationDirPath().toStdString() + "/LIB";
    if (!dir.isValid() || !Start(lib, dir.path().toStdString())) {
        std::fprintf(stderr, "series_bench: the data folder could not be prepared\n");
        return 1;
    }
    if (window)
        return Window(runs, StartFoldersIn(dir.path().toStdString()).inp);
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

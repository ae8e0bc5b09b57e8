// Benchmark and sweep of the standard run (not a test; run by hand, figures for the notes).
//
//   nerix_bench speed [runs]  the standard run of the sea water without windows: the charge-balance
//                             run, the run window's input run and passes 1 and 2, the stored waters,
//                             the result tables and the species and mineral tables read back;
//                             prints the median and the spread in milliseconds. The engine keeps
//                             the waters it speciated: from the second run on the water's own
//                             speciation is found, not solved.
//   nerix_bench solve [runs]  the same with the water's temperature a little different in every
//                             run, so that every run solves all it computes.
//   nerix_bench windows [runs] the same standard run of the sea water as a user gives it, through
//                             the windows: "Start" of the main window, the charge-balance window
//                             shown and run, the run window shown and "next >>", the output table
//                             shown and closed; prints the median of the whole and of the engine's
//                             share (the time inside the engine's runs). Every run has the water's
//                             temperature a little different, so the engine solves all it computes.
//   nerix_bench start [runs]  the program's start as main() makes it: splash, settings bootstrap,
//                             the main window built and shown; the first start makes the data
//                             folder, the later ones find it (as every start after the first).
//   nerix_bench sweep [dir]   every example water with every choice of the charge-balance window
//                             (each ion it offers and "no balance") through the run window,
//                             offscreen: reaches the output table, or the message it shows;
//                             the engine inputs of solver failures are copied into dir.
//
// Both start like nerix in a fresh temporary data folder (settings from LIB/kv.ini next to this
// program, working database with all add-ons, lists, example waters).
#include "chemserv.h"
#include "dbprep.h"
#include "examples.h"
#include "fmmsg.h"
#include "fedit.h"
#include "formmain.h"
#include "formruna.h"
#include "formstart.h"
#include "formtabm.h"
#include "startup.h"
#include "initsettings.h"
#include "par.h"
#include "phresol.h"
#include "resulttables.h"
#include "runcomposer.h"
#include "sol.h"
#include "sp.h"
#include "startdata.h"
#include "textfile.h"
#include "texttable.h"
#include "ui_modal.h"
#include "workdb.h"

#include <QApplication>
#include <QComboBox>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Start {
    QTemporaryDir dir;
    std::string tmp, inp, config;
    bool ok = false;

    Start()
    {
        const std::string root = dir.path().toStdString();
        const StartFolders f = StartFoldersIn(root);
        tmp = f.tmp;
        inp = f.inp;
        config = f.config;
        ok = StartDataFolder(QCoreApplication::applicationDirPath().toStdString() + "/LIB", root) == START_OK;
    }
};

void Use(const std::string& water, const std::string& chrg, const std::string& alias)
{
    PAR par;
    par.SetStr("FILENAME", water);
    par.PutStr("CHRG", chrg);
    par.PutStr("CHRG_ALIAS", alias);
}

// ---- speed ----

double StandardRunMs(const Start& s)
{
    const auto t0 = std::chrono::steady_clock::now();
    const RunSettings settings = ReadRunSettings();
    {
        // The charge-balance window's run of the water as analysed.
        auto engine = NewEngine();
        SOL result;
        RunChrgInput(*engine, result, settings.inputPath, settings.waterName);
    }
    auto engine = NewEngine();
    SOL r0, r1, r2;
    SOL* recs[3] = {&r0, &r1, &r2};
    RunChrgInput(*engine, r0, settings.inputPath, settings.waterName);
    SOL::SetChargeName(settings.charge);
    RunEngine(*engine, StandardPass(settings, 1, r0.Elem("C(4)", 0), false, 0), &r1);
    RunEngine(*engine, StandardPass(settings, 2, r0.Elem("C(4)", 0), false, 0), &r2);
    for (int k = 0; k < 3; ++k)
        StoreMixSol(recs, k, settings.waterName, settings.charge.c_str());
    {
        PAR par;
        WritePunHead(r0.Text(PART_CNS, "#name1"), par);
        par.IncKey("NUMB");
        WriteResultPuns(recs, 2, "tab_equi_pH", false, par);
    }
    // What the species and mineral tables read.
    for (const char* part : {"wa2.pun", "wd2.pun", "wh2.pun", "wa3.pun", "wa7.pun", "wb7.pun"}) {
        TextTable t;
        ReadTable(t, QString::fromStdString(s.tmp + "/" + part));
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Sets the temperature line of the water file to the value.
void SetWaterTemperature(const std::string& path, double temp)
{
    std::vector<std::string> lines;
    ReadTextLines(path, lines);
    std::string text;
    for (std::string& line : lines) {
        if (line.rfind("\ttemp", 0) == 0)
            line = "\ttemp \t" + std::to_string(temp);
        text += line + "\r\n";
    }
    WriteFileAtomic(path, text);
}

int Speed(int runs, bool solve)
{
    Start s;
    if (!s.ok) {
        std::fprintf(stderr, "start failed\n");
        return 1;
    }
    Use("seawater.sol", "pH", "pH");
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        if (solve)
            SetWaterTemperature(s.inp + "/seawater.sol", 25.0 + 0.01 * (i + 1));
        ms.push_back(StandardRunMs(s));
    }
    std::sort(ms.begin(), ms.end());
    std::printf("standard run of the sea water (pH balance%s), %d runs: median %.1f ms, min %.1f ms, max %.1f ms\n",
                solve ? ", a new temperature every run" : "", runs, ms[ms.size() / 2], ms.front(), ms.back());
    return 0;
}

// ---- through the windows ----

// The time the engine's executions took, summed while it is alive.
class EngineClock {
public:
    EngineClock()
    {
        PHRE::SetExecObserver([this](const std::string&, double seconds) {
            ms += 1000 * seconds;
            ++runs;
        });
    }
    ~EngineClock() { PHRE::SetExecObserver({}); }
    EngineClock(const EngineClock&) = delete;
    EngineClock& operator=(const EngineClock&) = delete;
    double ms = 0;
    int runs = 0;
};

// A home folder of its own for nerix's data: HOME points at it while the object lives.
class TempHome {
public:
    TempHome() : old_(qgetenv("HOME")) { qputenv("HOME", dir_.path().toLocal8Bit()); }
    ~TempHome() { qputenv("HOME", old_); }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

private:
    QTemporaryDir dir_;
    QByteArray old_;
};

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// What the user does in each window of the run: looks at it, presses run or "next >>", closes the
// output table.
int AnswerLikeAUser(QDialog& d)
{
    d.show();
    QApplication::processEvents();
    if (auto* start = qobject_cast<TFormStart*>(&d)) {
        start->BtRunClick();
        return QDialog::Accepted;
    }
    if (auto* run = qobject_cast<TFormRunA*>(&d)) {
        run->BtRunClick();
        return QDialog::Accepted;
    }
    if (auto* tables = qobject_cast<TFormTabM*>(&d)) {
        tables->BtBackClick();
        return QDialog::Rejected;
    }
    return QDialog::Rejected;
}

int Windows(int runs)
{
    TempHome home;
    if (!InitSettings(QCoreApplication::applicationDirPath().toStdString())) {
        std::fprintf(stderr, "start failed\n");
        return 1;
    }
    std::string inp;
    {
        PAR par;
        inp = par.Text("DIR_INP");
    }
    std::vector<double> total, engine, others;
    int engineRuns = 0;
    {
        TFormMain w;
        w.show();
        Use("seawater.sol", "pH", "pH");
        ScopedModalRunner runner(AnswerLikeAUser);
        for (int i = 0; i < runs; ++i) {
            SetWaterTemperature(inp + "/seawater.sol", 25.0 + 0.01 * (i + 1));
            w.Editor->LoadSolution();
            QApplication::processEvents();
            EngineClock clock;
            const auto t0 = std::chrono::steady_clock::now();
            w.BtStartClick();
            QApplication::processEvents();
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            total.push_back(ms);
            engine.push_back(clock.ms);
            others.push_back(ms - clock.ms);
            engineRuns = clock.runs;
        }
    }
    ReleaseDataFolderLock();
    std::printf("standard run of the sea water through the windows (pH balance, a new temperature every run), "
                "%d runs: median %.1f ms (min %.1f, max %.1f); the engine %.1f ms in %d runs, the rest %.1f ms\n",
                runs, Median(total), *std::min_element(total.begin(), total.end()),
                *std::max_element(total.begin(), total.end()), Median(engine), engineRuns, Median(others));
    return 0;
}

// ---- start ----

int StartTimes(int runs)
{
    TempHome home;
    const std::string programDir = QCoreApplication::applicationDirPath().toStdString();
    std::vector<double> later;
    double first = 0;
    for (int i = 0; i <= runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        TFormMain* w = StartProgram(programDir);
        if (!w) {
            std::fprintf(stderr, "start failed\n");
            return 1;
        }
        w->show();
        QApplication::processEvents();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (i == 0)
            first = ms;
        else
            later.push_back(ms);
        delete FormMain;
        FormMain = nullptr;
        ReleaseDataFolderLock();
    }
    std::printf("start to the main window shown: first start (new data folder) %.1f ms; %d later starts: median "
                "%.1f ms (min %.1f, max %.1f)\n",
                first, runs, Median(later), *std::min_element(later.begin(), later.end()),
                *std::max_element(later.begin(), later.end()));
    return 0;
}

// ---- sweep ----

std::vector<std::string> ExampleFiles(const std::string& inp)
{
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(inp))
        if (e.path().extension() == ".sol")
            files.push_back(e.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

// The engine input of the last failed run (printed by the engine run into the temporary folder).
fs::path LastFailedInput(const std::string& tmp)
{
    fs::path last;
    fs::file_time_type when = fs::file_time_type::min();
    for (const auto& e : fs::directory_iterator(tmp)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("p_ERR_", 0) == 0 && e.last_write_time() >= when) {
            when = e.last_write_time();
            last = e.path();
        }
    }
    return last;
}

int Sweep(const std::string& keep)
{
    Start s;
    if (!s.ok) {
        std::fprintf(stderr, "start failed\n");
        return 1;
    }
    ScopedModalRunner runner([](QDialog&) { return int(QDialog::Rejected); });
    int total = 0, reached = 0, defaultsReached = 0, waters = 0;
    std::map<std::string, int> causes;
    for (const std::string& file : ExampleFiles(s.inp)) {
        ++waters;
        Use(file, "pH", "pH");
        std::vector<std::string> choices;
        {
            TFormStart start(nullptr, 0, 0, 800, 600);
            for (int i = 0; i < start.CBchrg->count(); ++i)
                choices.push_back(start.CBchrg->itemText(i).toStdString());
        }
        choices.push_back("no");
        for (size_t c = 0; c < choices.size(); ++c) {
            const std::string& choice = choices[c];
            SetChrgElement(choice != "no", choice);
            RunWindowSwitches sw;
            sw.inputHasMinerals = SolFileHasPhases(s.inp + "/" + file);
            TFormRunA run(nullptr, sw);
            const int r = run.RunEquilibrium();
            ++total;
            std::string what = "output table";
            if (r == 0) {
                ++reached;
                if (c == 0)
                    ++defaultsReached;
            } else {
                const TFMsg* m = run.MessageFrame();
                what = m ? (m->L1->text() + " | " + m->L2->text()).toStdString() : std::string("no message");
                ++causes[what];
                const fs::path failed = LastFailedInput(s.tmp);
                if (!keep.empty() && !failed.empty() && what.find("numerical") != std::string::npos) {
                    fs::create_directories(keep);
                    fs::copy_file(failed, fs::path(keep) / (fs::path(file).stem().string() + "_" + choice + ".pqi"),
                                  fs::copy_options::overwrite_existing);
                }
                for (const auto& e : fs::directory_iterator(s.tmp))
                    if (e.path().filename().string().rfind("p_ERR_", 0) == 0)
                        fs::remove(e.path());
            }
            std::printf("%-28s %-8s %s\n", file.c_str(), choice.c_str(), what.c_str());
        }
    }
    std::printf("\n%d waters, %d runs: %d reach the output table (%d of %d with the default choice)\n", waters, total,
                reached, defaultsReached, waters);
    for (const auto& [what, n] : causes)
        std::printf("%4d  %s\n", n, what.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const std::string mode = argc > 1 ? argv[1] : "speed";
    if (mode == "sweep")
        return Sweep(argc > 2 ? argv[2] : "");
    if (mode == "windows")
        return Windows(argc > 2 ? std::max(1, std::atoi(argv[2])) : 20);
    if (mode == "start")
        return StartTimes(argc > 2 ? std::max(1, std::atoi(argv[2])) : 10);
    return Speed(argc > 2 ? std::max(1, std::atoi(argv[2])) : 20, mode == "solve");
}

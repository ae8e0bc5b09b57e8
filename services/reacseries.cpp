#include "reacseries.h"

#include "chemserv.h"
#include "par.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

std::string Str(const char* text)
{
    return text ? std::string(text) : std::string();
}

bool InList(std::string_view name, const auto& list)
{
    return std::find(std::begin(list), std::end(list), name) != std::end(list);
}

constexpr std::array<std::string_view, 41> AmountSteppedReagents = {
    "(NH4)2Cr2O7", "(NH4)2SO3", "AlF3",     "Be(OH)2",    "Ca(HCO3)2",  "Ca(OH)2",       "Ca3(PO4)2",
    "CaHPO4",      "CaO",       "CaOMgO",   "CdBr2",      "CuCO3",      "CuF2",          "FeCl3",
    "FeF3",        "FeHPO4",    "H2CrO4",   "H2Se",       "K2Cr2O7",    "KHCO3",         "KMnO4",
    "Mg(OH)2",     "MgO",       "MgSO3",    "Na2B4O7:10H2O", "Na2Cr2O7", "NaHCO3",       "NH4HCO3",
    "NH4MnO4",     "Ni(OH)2",   "Pb(OH)2",  "PbF2",       "PbI2",       "PbSO4",         "UO2CO3",
    "Zn(OH)2",     "K3Citrate", "Na3Citrate", "NaHAscorbate", "NH4Formate", "(NH4)3Citrate"};

constexpr std::array<std::string_view, 8> PhAxisReagents = {
    "(NH4)2Cr2O7", "(NH4)2SO3", "Ca3(PO4)2", "CdBr2", "H2CrO4", "H2Se", "K2Cr2O7", "Na2Cr2O7"};

} // namespace

bool NeedsAmountStepping(std::string_view reagent)
{
    return InList(reagent, AmountSteppedReagents);
}

bool KeepsPhAxis(std::string_view reagent)
{
    return InList(reagent, PhAxisReagents);
}

StepMode ChooseStepMode(double startPh, double endPh, bool openCo2, std::string_view reagent)
{
    const double threshold = openCo2 ? 0.9 : 0.5;
    if (std::fabs(endPh - startPh) < threshold || NeedsAmountStepping(reagent))
        return StepMode::AmountSteps;
    return StepMode::PhSteps;
}

double SeriesAmount(int i, int n, double curveMax)
{
    if (i <= 0 || n < 1)
        return 0;
    const double rmin = curveMax / SeriesAmountRange;
    return rmin * std::exp(i * (std::log(curveMax) - std::log(rmin)) / n);
}

double SeriesStep(StepMode mode, int n, double startPh, double endPh, double curveMax)
{
    if (n < 1)
        return 0;
    if (mode == StepMode::PhSteps)
        return (endPh - startPh) / n;
    return (std::log(curveMax) - std::log(curveMax / SeriesAmountRange)) / n;
}

std::vector<double> ProfileTemperatures(double start, double end)
{
    const double d = end - start;
    const int n = static_cast<int>(std::fabs(d));
    const int direction = d > 0 ? 1 : -1;
    std::vector<double> temps;
    temps.reserve(n + 1);
    for (int j = 0; j <= n; ++j)
        temps.push_back(start + j * direction);
    return temps;
}

int ProgressWidth(int i, int n, int fullWidth)
{
    if (n < 1 || i >= n)
        return fullWidth;
    return i * (fullWidth / n);
}

double StepJudge::Score(int i, int engineResult, double amount, double pe)
{
    const double p = accepted_;
    const double peTrend = i < 2 ? pe : 2 * pe1_ - pe2_;
    if (engineResult != 0)
        return 1;
    if (amount >= 1.1 * curveMax_ || amount < -1e-10)
        return 1;
    if (amount == p && amount > 0)
        return 1; // the amount did not move
    if (i >= 2 && amount - p > 12 * std::fabs(p))
        return 1; // a jump
    if (!o2_ && i > 2 && std::fabs(peTrend - pe) > std::fabs(pe + peTrend))
        return 0.5; // pe and its trend have opposite signs
    if (i > 2 && amount <= 0)
        return 1;
    accepted_ = amount;
    acceptedStep_ = i;
    pe2_ = pe1_;
    pe1_ = pe;
    return 0;
}

SeriesSettings ReadSeriesSettings(PAR& par)
{
    SeriesSettings s;
    s.tmpFolder = Str(par.GetStr("DIR_TMP"));
    s.inputPath = Str(par.JoinKeyPaths("FILENAME", "DIR_INP"));
    s.peReagent = Str(par.GetStr("PE_FIX")).substr(0, 19);
    s.peValue = par.GetVal("PE_FIX");
    s.curveMax = par.GetVal("GRAF_RMAX");
    s.english = par.IsSet("ENGL");
    s.minerals = !par.IsSet("PHASES_OFF");
    s.redoxBuffer = par.IsSet("REDOX_BUF");
    s.profile = par.IsSet("PLOT_TEMP");
    s.profileStart = par.GetVal2("PLOT_TEMP");
    s.profileEnd = par.GetVal3("PLOT_TEMP");
    s.peFixed = par.IsSet("IS_PE_FIX");
    s.openCo2 = par.IsSet("PCO2");
    s.pco2 = par.GetVal2("PCO2");
    s.reactant = Str(par.GetStr("REAC_1")).substr(0, 79);
    s.phSteps = par.GetInt("GRAF_PH");
    s.amountSteps = par.GetInt("GRAF_REAC");
    return s;
}

std::string SeriesReagentKey(const std::string& reactant, const std::string& engineName)
{
    if (reactant.find(MineralPrefix) != std::string::npos)
        return reactant.substr(reactant.find(MineralPrefix) + std::string_view(MineralPrefix).size());
    return engineName;
}

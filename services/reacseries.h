// A reaction series of the input water: a titration or reaction curve (one chemical dosed in n
// steps up to the curve maximum, stepped by equal pH targets or by logarithmically growing
// amounts) or a temperature profile (the water at every whole degree between two temperatures).
// The steps are judged one by one; a series with too many failed or doubtful steps is abandoned.
// These are the computations of the reaction-series window, without the window.
#pragma once
#include "runcomposer.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class PAR;
class SOL;

// ---- Limits ----

// Engine failures after which a series is abandoned.
inline constexpr int SeriesErrorLimit = 7;
// Sum of step scores after which a reaction curve is abandoned.
inline constexpr double SeriesScoreLimit = 7;
// The smallest amount of a curve is the curve maximum divided by this.
inline constexpr double SeriesAmountRange = 100000;

// ---- Stepping ----

enum class StepMode { PhSteps = 1, AmountSteps = 2 };

// Chemicals whose curve is stepped by amount whatever the pH change (their pH hardly follows the
// dosage or jumps), given by the formula the engine sees.
bool NeedsAmountStepping(std::string_view reagent);
// Chemicals stepped by amount whose curve is still drawn over the pH.
bool KeepsPhAxis(std::string_view reagent);

// Amount steps when the curve maximum moves the pH by less than 0.5 (0.9 with the open CO2
// system), or when the chemical needs them; pH steps otherwise.
StepMode ChooseStepMode(double startPh, double endPh, bool openCo2, std::string_view reagent);

// Amount (mmol/L) of step i of n in amount steps: 0 at i = 0, else rmin * (rmax / rmin)^(i / n)
// with rmin = rmax / 100000.
double SeriesAmount(int i, int n, double curveMax);
// Step of the series: pH units (pH steps) or natural-log amount units (amount steps).
double SeriesStep(StepMode mode, int n, double startPh, double endPh, double curveMax);

// The temperatures of a profile from start to end: every whole degree from start towards end,
// |end - start| truncated steps (10 to 60: 51 temperatures; 10 to 25.5: 10 .. 25).
std::vector<double> ProfileTemperatures(double start, double end);

// Width of the progress bar after step i of n on a bar of full width w: i * (w / n) (integer
// division), the full width once i reaches n.
int ProgressWidth(int i, int n, int fullWidth);

// ---- Judging the steps of a curve ----

// The judge of a reaction curve. Each step gets a score: 0 accepted, 1 failed or implausible, 0.5
// doubtful (the pe turned its sign against the trend of the accepted steps). Accepted steps move
// the accepted amount and the pe history.
class StepJudge {
public:
    // curveMax in mmol/L; pe jumps are not judged for oxygen, whose dosage moves the pe by design.
    StepJudge(double curveMax, bool reactantIsO2) : curveMax_(curveMax), o2_(reactantIsO2) {}

    // Step i with its engine result (0 solved), its reactant amount (mmol/L) and its pe.
    double Score(int i, int engineResult, double amount, double pe);

    double AcceptedAmount() const { return accepted_; }
    int AcceptedStep() const { return acceptedStep_; }

private:
    double curveMax_;
    bool o2_;
    double accepted_ = 0;
    int acceptedStep_ = -1;
    double pe1_ = 0, pe2_ = 0;
};

// ---- What a series needs from the settings ----

struct SeriesSettings {
    std::string tmpFolder;  // DIR_TMP
    std::string inputPath;  // FILENAME in DIR_INP
    std::string peReagent;  // text of PE_FIX
    double peValue = 0;     // PE_FIX number 1
    double curveMax = 0;    // GRAF_RMAX, mmol/L
    bool english = true;    // ENGL
    bool minerals = true;   // PHASES_OFF not set
    bool peFixed = false;   // IS_PE_FIX
    bool openCo2 = false;   // PCO2 number 1
    double pco2 = 0;        // PCO2 number 2 (-log10 of the partial pressure in atm)
    bool profile = false;   // PLOT_TEMP number 1
    double profileStart = 0, profileEnd = 0; // PLOT_TEMP numbers 2 and 3
    bool redoxBuffer = false; // REDOX_BUF
    std::string reactant;   // REAC_1 as listed ("org_" and "Mineral_" names included)
    int phSteps = 0;        // GRAF_PH number 1
    int amountSteps = 0;    // GRAF_REAC number 1
};

// Reads the settings of a series from one settings object.
SeriesSettings ReadSeriesSettings(PAR& par);

// The reagent of a reactant: the phase of a "Mineral_" reactant, else the name the engine sees.
std::string SeriesReagentKey(const std::string& reactant, const std::string& engineName);

// ---- Running a series ----

enum class SeriesResult {
    Done,               // every step ran; keys and tables written
    BadCurveMaximum,    // a curve maximum not above 0: nothing ran
    InitialCheckFailed, // the water alone or with the curve maximum (a profile: the water at its
                        // own temperature) could not be solved
    Abandoned,          // too many failed or doubtful steps
    TablesNotWritten,   // the series ran but its tables could not be written
};

struct SeriesOutcome {
    SeriesOutcome();
    ~SeriesOutcome();
    SeriesOutcome(SeriesOutcome&&) noexcept;
    SeriesOutcome& operator=(SeriesOutcome&&) noexcept;

    SeriesResult result = SeriesResult::Done;
    bool profile = false;
    StepMode mode = StepMode::AmountSteps;
    bool phType = false;       // the curve is drawn over the pH
    int steps = 0;             // n: the series has n + 1 records
    double startPh = 0, endPh = 0, step = 0;
    double startCarbon = 0;    // C(4) in mmol/L that every step carries
    double reachedAmount = 0;  // reactant of the last step the engine solved, mmol/L
    double acceptedAmount = 0; // reactant of the last accepted step, mmol/L
    int acceptedStep = -1;
    int errors = 0;            // engine failures
    double score = 0;          // sum of the step scores
    double seconds = 0;        // wall time of the steps
    std::string engineName;    // the reactant as the engine sees it
    std::string reagentKey;    // the reagent of the pH targets
    std::string firstError;    // the engine's first error line of the first failure
    RefusalContext firstRefusal; // what it is about: its water, targets and kinds
    std::vector<std::unique_ptr<SOL>> records; // result of each step (empty unless Done)
};

// Called before each step (and once more at the end with step = steps).
using SeriesProgress = std::function<void(int step, int steps)>;

// A titration or reaction curve of REAC_1 up to the curve maximum.
SeriesOutcome RunReactionCurve(const SeriesSettings& s, const SeriesProgress& progress);
// A temperature profile of the input water.
SeriesOutcome RunTemperatureProfile(const SeriesSettings& s, const SeriesProgress& progress);
// The series the settings ask for, with the redox-buffer species in every engine input; when it
// ran, its keys are written to the settings and its tables to the temporary folder.
SeriesOutcome RunSeries(const SeriesSettings& s, const SeriesProgress& progress);

// The keys of a finished series: RUN_TIME, GRAF_TYPE, the name key and numbers 2 to 4 of the step
// key of the curve's kind.
void WriteSeriesKeys(const SeriesSettings& s, const SeriesOutcome& o, PAR& par);
// A curve that ends more than 0.1 mmol/L short of its maximum at its last accepted step.
bool StoppedEarly(const SeriesSettings& s, const SeriesOutcome& o);

// The engine's refusal of a run in the user's language and words. The engine words its reasons for
// its own input: "the target of Fix_H cannot be reached with BaI2 (...)", "temperature 120 degrees C
// in solution 0 is out of range", with line numbers of the composed input. A window shows instead
// what the user set up and sees: the target pH and the reagent, the water by its name, the figures
// with the user's decimal separator. The reasons are told by the kinds and figures the engine gives
// with its error line (RefusalContext::engine), never by its wording; a line of a kind not known here
// is said plainly with the engine's own sentence.
#pragma once
#include "numfmt.h"
#include "runcomposer.h"

#include <QString>

#include <vector>

// The text for the user of an engine error line (with or without its "ERROR: "), of a composer's
// reason for a run that did not start ("no such file: ..."), or of a text that is already the
// user's (returned as it is). context names the waters and the targets of the run.
QString EngineRefusalText(const std::string& reason, bool engl, const RefusalContext& context = {},
                          char sep = numfmt::UserDecimalSeparator());

// The heading a window shows above such a text: none where the cause is known (the text says in its first
// words what cannot be done, and why), "No numerical solution possible." only where no cause is known.
QString EngineRefusalHeading(const std::string& reason, bool engl, const RefusalContext& context = {});

// The kinds of the engine's refusals (phre33_error_kind) that have a text here; any other falls back
// to the engine's own sentence.
const std::vector<int>& TranslatedEngineKinds();

// The text of a failed run: its engine error, or the composer's reason when the engine did not run.
QString RefusalText(const RunOutcome& run, bool engl, char sep = numfmt::UserDecimalSeparator());

// A pH target whose dosage run found an amount that cannot be dosed: 0 or less (the water reaches
// the target, or passes it, without the reagent under the run's conditions) or 10 mol/L and more.
struct PhTargetDose {
    Target target;          // pH and the reagent as the user chose it (code page 1252)
    double dose = 0;        // what the dosage run found, mmol/L
    bool raise = true;      // neutralisation (raises the pH), else acidification
    bool openCo2 = false;   // open CO2 system
    bool fixedPe = false;   // pe fixed
    bool minerals = false;  // minerals may precipitate
};

// Why such a dose is refused, in the user's words (a refusal that stands alone: it says what it refuses).
QString PhTargetDoseText(const PhTargetDose& d, bool engl, char sep = numfmt::UserDecimalSeparator());

// The dose found by a pH target's dosage run when the run of the water with that dose that follows
// failed (pass 1 without, pass 2 with the minerals): the dose and the pH it reaches, and which run
// failed, with the reason of the failure (none when empty).
QString PhTargetDoseKeptText(const Target& target, double dose, double reachedPh, int pass, const QString& reason,
                             bool engl, char sep = numfmt::UserDecimalSeparator());

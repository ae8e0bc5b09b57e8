// The engine's refusal of a run in the user's language and words. The engine words its reasons for
// its own input: "the target of Fix_H cannot be reached with BaI2 (...)", "temperature 120 degrees C
// in solution 0 is out of range", with line numbers of the composed input. A window shows instead
// what the user set up and sees: the target pH and the reagent, the water by its name, the figures
// with the user's decimal separator. The reasons are recognised by their stable shape; one that is
// not gets a plain sentence that points to the error log, where the engine's own text stays.
#pragma once
#include "numfmt.h"
#include "runcomposer.h"

#include <QString>

// The text for the user of an engine error line (with or without its "ERROR: "), of a composer's
// reason for a run that did not start ("no such file: ..."), or of a text that is already the
// user's (returned as it is). context names the waters and the targets of the run.
QString EngineRefusalText(const std::string& reason, bool engl, const RefusalContext& context = {},
                          char sep = numfmt::UserDecimalSeparator());

// The text of a failed run: its engine error, or the composer's reason when the engine did not run.
QString RefusalText(const RunOutcome& run, bool engl, char sep = numfmt::UserDecimalSeparator());

// The sentence that names the water a run starts from, where that is not the analysed water: its pH,
// the balance that made it, and the analysed pH beside it. The run window's dosage frame, result
// frame and refusals show the same sentence.
#pragma once
#include "numfmt.h"
#include "runcomposer.h"

#include <QString>

// Empty for a run from the analysed water. balanceShown is the balance as the windows show it
// ("pH", "Na", "Amm").
QString StartWaterNote(const RunStart& start, const QString& balanceShown, bool engl,
                       char sep = numfmt::UserDecimalSeparator());

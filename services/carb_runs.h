// The engine runs of the carbonate evaluation of one water file, described for the run composer
// (runcomposer.h) and judged each by its own outcome:
//   the calcite saturation in five runs ("CalcGG_1/5" .. "CalcGG_5/5"): the water at its own
//   temperature, at the evaluation temperature ("#temp" when 1 or more), calcite equilibrium by
//   dissolving or precipitating calcite, by CO2 exchange, and the pH of calcite saturation at
//   unaltered calcium and carbonate;
//   the buffer capacities: a speciation run ("GG") and the titrations with NaOH and HCl to pH 8.2
//   and 4.3, without minerals ("no_phas") and, when that pass solved, with minerals ("with_phas").
#pragma once
#include "calcite_eval.h"
#include "capacity_eval.h"
#include "runcomposer.h"

#include <string>

// charge: CHRG of the standard run ("no": the first run balances on C(4) where the carbonate can
// carry the charge error, carb_balance.h); testMode: the engine prints "calc1" .. "calc5";
// analysedFile: the run's input water (FILE_SOL_B), whose pH and temperature are the pH_0 row's
// (when it cannot be read, the evaluated water's are, and the row says so).
CalciteResult RunCalciteSaturation(const std::string& file, const std::string& charge, bool testMode,
                                   const std::string& analysedFile = {});

// charge: CHRG of the standard run ("no": the water is balanced on C(4) first where the calcite
// saturation balances it, and titrated with that DIC); testMode: the engine prints "capc" and the
// titrations' labels.
CapacityResult RunBufferCapacities(const std::string& file, const std::string& charge, bool testMode);

// True when the evaluations are asked to balance the water's charge on C(4) for this CHRG ("no":
// the standard run left the water's charge as analysed).
bool BalancesOnDic(const std::string& charge);

// Runs the description (its water as given) and, when CHRG asks for it, the same balanced on
// C(4); the balanced run is the outcome only where the balance may stand (JudgeDicBalance), else
// the water as analysed is. balance tells which and why.
RunOutcome RunBalancedOnDic(PHRESOL& engine, const EngineRun& run, const std::string& charge, DicBalance& balance);

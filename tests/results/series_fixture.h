// A titration series for the diagram tests, written by the program's own series-table writer
// (WriteElemTables): NaOH added in 21 steps of 0.5 mmol/L to a calcium bicarbonate water, pH rising
// along an S-shaped curve from 4.55 to 11.45, calcite precipitating after step 12. Step 7 failed
// ("no_convergence"), so its row carries the missing-value marker. The values are closed formulas
// of the step, so a test computes what the tables must hold without reading them.
#pragma once
#include "chemserv.h"
#include "sol.h"
#include "sols.h"
#include "sp.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace series_fixture {

inline constexpr int kSteps = 21;
inline constexpr int kFailedStep = 7;
inline constexpr int kSolvedSteps = kSteps - 1;

inline double NaOH(int k) { return 0.5 * k; }
inline double PH(int k) { return 8 + 3.5 * std::tanh((k - 10) / 4.0); }
inline double Pe(int k) { return 10 - 0.4 * k; }
inline double Alkalinity(int k) { return 2 + 0.5 * k; } // mM
inline double LogPco2(int k) { return -1.5 - 0.25 * k; }
inline double Precipitated(int k) { return 0.1 * std::max(0, k - 12); } // calcite, mmol/L
inline double Ca(int k) { return 2 - Precipitated(k); }
inline double Na(int k) { return 1 + 0.5 * k; }
inline double Dic(int k) { return 3 - Precipitated(k); }
inline double Cl(int) { return 2; }
inline double SiCalcite(int k) { return -3 + 0.3 * k; }
inline double Hplus(int k) { return 1000 * std::pow(10.0, -PH(k)); }       // mmol/L
inline double OHminus(int k) { return 1000 * std::pow(10.0, PH(k) - 14); } // mmol/L
inline double CO3(int k) { return 0.1 * k; }
inline double CaCO3aq(int k) { return 1e-5 * k; } // a trace species, mmol/L

// Part lists of the records: the elements, species and phases the tables show.
inline void SetNames()
{
    SOL::SetDefaultNames(PART_ELM, "Ca Na C(4) Cl");
    SOL::SetExtraNames(PART_ELM, "");
    SOL::SetDefaultNames(PART_ION, "H+ OH- Ca+2 CaCO3 HCO3- CO3-2 Na+");
    SOL::SetExtraNames(PART_ION, "");
    SOL::SetDefaultNames(PART_PHS, "Calcite CO2(g)");
    SOL::SetExtraNames(PART_PHS, "");
    SOL::SetDefaultNames(PART_REA, "NaOH HCl");
    SOL::SetExtraNames(PART_REA, "");
}

// Writes the six series tables into the folder, the heads in English ("EC_25") or German ("LF_25");
// numbers in the user's decimal separator (numfmt) as the writer does. False when one failed.
inline bool Write(const std::string& folder, bool english)
{
    SetNames();
    SOLS::SetReportLanguage(english);
    SOLS::SetEcType(2);
    std::vector<std::unique_ptr<SOL>> owned;
    std::vector<SOL*> recs;
    for (int k = 0; k < kSteps; ++k) {
        owned.push_back(std::make_unique<SOL>());
        SOL& r = *owned.back();
        recs.push_back(&r);
        r.SetName(k == kFailedStep ? "no_convergence" : "reac [no " + std::to_string(k) + "]");
        r.SetConst("pH", PH(k));
        r.SetConst("pE", Pe(k));
        r.SetConst("temp", 25);
        r.SetConst("#ec", 300 + 40 * k);
        r.SetConst("#Alk", Alkalinity(k) / 1000);
        r.SetElem("Ca", Ca(k), 0);
        r.SetElem("Na", Na(k), 0);
        r.SetElem("C(4)", Dic(k), 0);
        r.SetElem("Cl", Cl(k), 0);
        SP& ions = *r.Part(PART_ION);
        ions.SetValue("H+", Hplus(k), 0, 1);
        ions.SetValue("OH-", OHminus(k), 0, 1);
        ions.SetValue("Ca+2", 0.9 * Ca(k), 0, 1);
        ions.SetValue("CaCO3", CaCO3aq(k), 0, 1);
        ions.SetValue("HCO3-", Dic(k) - CO3(k) / 2, 0, 1);
        ions.SetValue("CO3-2", CO3(k), 0, 1);
        ions.SetValue("Na+", Na(k), 0, 1);
        SP& phases = *r.Part(PART_PHS);
        phases.SetValue("Calcite", Precipitated(k), 0, 1);
        phases.SetValue3("Calcite", SiCalcite(k));
        phases.SetValue3("CO2(g)", LogPco2(k));
        r.Part(PART_REA)->SetValue("NaOH", NaOH(k), 0, 1);
        r.Part(PART_REA)->SetTextByName("NaOH", "NaOH");
    }
    return WriteElemTables(kSteps - 1, recs.data(), folder, english);
}

} // namespace series_fixture

// Hand-written table parts of a sea-water run (code page 1252, CR LF, a tab after every cell, as
// the result services write them) and series tables of a small titration, written into a folder.
#pragma once
#include "textfile.h"

#include <QString>
#include <string>

namespace fixture {

// Lines joined with CR LF after each.
inline std::string Lines(std::initializer_list<const char*> lines)
{
    // Every line, including the last, gets CR LF after it, so {"a", "b"} gives "a\r\nb\r\n" and an
    // empty list gives an empty string.
    std::string s;
    for (const char* l : lines) {
        s += l;
        s += "\r\n";
    }
    return s;
}

// Numbers in the user's format: '.' or ','.
inline std::string Sep(std::string text, char sep)
{
    // With '.' the text comes back unchanged; any other separator replaces every '.' in the whole
    // text, so with ',' "8.22" becomes "8,22" and "1.2E-07" becomes "1,2E-07", and so do dots
    // outside numbers, such as "C.B.E.".
    if (sep != '.')
        for (char& c : text)
            if (c == '.')
                c = sep;
    // The text is taken by value, so the caller's string is never altered.
    return text;
}

inline std::string Wa1(char sep = '.')
{
    // Sep runs over the joined table, so the separator applies to every cell and the CR LF endings
    // stay as they are; the closing "-----" row has no tab after its last cell, unlike the rows
    // above it.
    return Sep(Lines({"-\t---\tInput\tOutput_1\tOutput_2\t",
                      "Name/File\t-\tSea water\tChrg_out [no 3]\tChrg_out [no 3]\t",
                      "Mineral_Calcite\tmmol/L\t0\t0.5\t0.123456789\t",
                      "org_Acetate\tmmol/L\t0\t1.5\t1.5\t",
                      "------\t------\t------\t------\t------\t",
                      "pH\t-\t8.22\t8.2199\t8.2154321\t",
                      "pe\t-\t---\t8.451\t8.451\t",
                      "T\t\xB0""C\t25\t25\t25\t",
                      "Ionic strength\tmmol/L\t673.4\t673.4\t673.4\t",
                      "TDS\tmg/L\t35234.6\t35234.6\t35230.5\t",
                      "EC_25\tuS/cm\t53123.45\t53123.45\t53100\t",
                      "Alkalinity\tmeq/L\t2.406\t2.406\t2.15\t",
                      "C.B.E.\t%\t1.234\t0\t0\t",
                      "Elements:\t---\t---\t---\t---\t",
                      "Ca\tmmol/L\t10.66\t10.66\t10.54\t",
                      "Mg\tmmol/L\t54.84\t54.84\t54.84\t",
                      "Na\tmmol/L\t485.3\t491.2\t491.2\t",
                      "Cl\tmmol/L\t566.5\t566.5\t566.5\t",
                      "SO4\tmmol/L\t29.26\t29.26\t29.26\t",
                      "DIC\tmmol/L\t2.13\t2.13\t2.01\t",
                      "Fe(3)\tmmol/L\t0.000123456\t0.000123456\t1.2E-07\t",
                      "-----\t---\t---\t---\t---"}),
               sep);
}

inline std::string Wb1()
{
    // Sep is not applied here, so these mg/L rows always use '.' whatever the user's format is.
    return Lines({"-\t---\tInput\tOutput_1\tOutput_2\t",
                  "Name/File\t-\tSea water\tChrg_out [no 3]\tChrg_out [no 3]\t",
                  "pH\t-\t8.22\t8.2199\t8.2154321\t",
                  "Elements:\t---\t---\t---\t---\t",
                  "Ca\tmg/L\t427.2\t427.2\t422.4\t",
                  "Na\tmg/L\t11156.7\t11292.4\t11292.4\t",
                  "-----\t---\t---\t---\t---"});
}

// Species grouped by element (English), 14 lines.
inline std::string Wh2()
{
    // The last line is an "Fe(3) Species:" heading with no species rows after it.
    return Lines({"-\t---\tInput\tOutput_1\tOutput_2\t",
                  "H+\tmmol/L\t6.0256E-06\t6.0256E-06\t6.1E-06\t",
                  "OH-\tmmol/L\t0.0016595\t0.0016595\t0.00165\t",
                  "Ca Species:\t---\t---\t---\t---\t",
                  "Ca+2\tmmol/L\t9.4567\t9.4567\t9.35\t",
                  "CaSO4\tmmol/L\t1.0123\t1.0123\t1.01\t",
                  "C(4) Species:\t---\t---\t---\t---\t",
                  "HCO3-\tmmol/L\t1.5234\t1.5234\t1.45\t",
                  "CO3-2\tmmol/L\t0.2567\t0.2567\t0.24\t",
                  "Na Species:\t---\t---\t---\t---\t",
                  "Na+\tmmol/L\t477.91\t483.72\t483.72\t",
                  "Cl Species:\t---\t---\t---\t---\t",
                  "Cl-\tmmol/L\t566.5\t566.5\t566.5\t",
                  "Fe(3) Species:\t---\t---\t---\t---\t"});
}

inline std::string Wi2()
{
    return Lines({"-\t---\tInput\tOutput_1\tOutput_2\t",
                  "Ca Species:\t---\t---\t---\t---\t",
                  "Ca+2\tmg/L\t379.0\t379.0\t374.7\t"});
}

// Species grouped by charge class and sorted by amount; German headings when german.
inline std::string Wd2(bool german = false, const char* unit = "mmol/L")
{
    // The headings switch language, but the species rows and numbers stay the same.
    const std::string cat = german ? "Kationen" : "Cations";
    const std::string ani = german ? "Anionen" : "Anions";
    const std::string neu = german ? "Neutrale Spezies" : "Neutral species";
    const std::string sum = german ? "Summe" : "Total";
    // Only the species rows use this unit; both sum rows stay in meq/L.
    const std::string u = unit;
    std::string s = "-\t---\tInput\tOutput_1\tOutput_2\t\r\n";
    s += cat + "\t---\t---\t---\t---\t\r\n";
    s += "Na+\t" + u + "\t477.91\t483.72\t483.72\t\r\n";
    s += "Mg+2\t" + u + "\t42.55\t42.55\t42.55\t\r\n";
    s += "Ca+2\t" + u + "\t9.4567\t9.4567\t9.35\t\r\n";
    // Divider rows built here end without a trailing tab.
    s += "-----\t---\t---\t---\t---\r\n";
    // This gives a heading such as "Total Cations:" or, with german, "Summe Kationen:".
    s += sum + " " + cat + ":\tmeq/L\t600.1\t605.9\t605.7\t\r\n";
    s += "-----\t---\t---\t---\t---\r\n";
    s += ani + "\t---\t---\t---\t---\t\r\n";
    s += "Cl-\t" + u + "\t566.5\t566.5\t566.5\t\r\n";
    s += "SO4-2\t" + u + "\t14.23\t14.23\t14.23\t\r\n";
    s += "-----\t---\t---\t---\t---\r\n";
    s += sum + " " + ani + ":\tmeq/L\t597.2\t597.2\t597.0\t\r\n";
    s += "-----\t---\t---\t---\t---\r\n";
    s += neu + "\t---\t---\t---\t---\t\r\n";
    s += "CaSO4\t" + u + "\t1.0123\t1.0123\t1.01\t\r\n";
    s += "-----\t---\t---\t---\t---\r\n";
    return s;
}

inline std::string Wf2()
{
    // The first header cell is "Ions" where the other tables have "-".
    return Lines({"Ions\t---\tInput\tOutput_1\tOutput_2\t", "H+\tmmol/L\t6.0256E-06\t6.0256E-06\t6.1E-06\t"});
}

inline std::string Wa3(bool minerals = true)
{
    // Without minerals, the table is only its header row.
    if (!minerals)
        return Lines({"Minerals\tin mmol/L\tInput\tOutput_1\tOutput_2\t"});
    return Lines({"Minerals\tin mmol/L\tInput\tOutput_1\tOutput_2\t",
                  "Calcite\tprecip: 0.123 mM\t0\t0\t0.123456789\t",
                  "Dolomite\tdissolves: 0.0500 mM\t0\t0.05\t0\t"});
}

inline std::string Wb3()
{
    return Lines({"Minerals\tin mg/L\tInput\tOutput_1\tOutput_2\t",
                  "Calcite\tprecip: 12.4 mg\t0\t0\t12.35678\t",
                  "Dolomite\tdissolves: 9.22 mg\t0\t9.22\t0\t"});
}

inline std::string Wa7()
{
    // The group rows ("SI = 0:" and the rest) have no tab after their last cell, and Halite
    // follows the divider with "---" in Output_1.
    return Lines({"SI\t---\tInput\tOutput_1\tOutput_2\t",
                  "SI = 0:\tMinerals in equilibrium\t---\t---\t---",
                  "Calcite\tCaCO3\t0.761\t0.761\t0.000\t",
                  "SI > 0:\tsupersaturated\t---\t---\t---",
                  "Dolomite\tCaMg(CO3)2\t2.403\t2.403\t2.1034\t",
                  "SI < 0:\tundersaturated\t---\t---\t---",
                  "Gypsum\tCaSO4:2H2O\t-0.634\t-0.634\t-0.6345\t",
                  "-----\t---\t---\t---\t---",
                  "Halite\tNaCl\t-2.578\t---\t-2.578\t"});
}

inline std::string Wb7()
{
    return Lines({"SI\t---\tInput\tOutput_1\tOutput_2\t",
                  "Calcite\tCaCO3\t0.761\t0.761\t0.000\t",
                  "Dolomite\tCaMg(CO3)2\t2.403\t2.403\t2.1034\t",
                  "Gypsum\tCaSO4:2H2O\t-0.634\t-0.634\t-0.6345\t",
                  "Halite\tNaCl\t-2.578\t---\t-2.578\t"});
}

inline std::string Wc7()
{
    return Lines({"SI\t---\tInput\tOutput_1\tOutput_2\t",
                  "Calcite\tCaCO3\t0.761\t0.761\t0.000\t",
                  "Dolomite\tCaMg(CO3)2\t2.403\t2.403\t2.1034\t",
                  "Gypsum\tCaSO4:2H2O\t-0.634\t-0.634\t-0.6345\t",
                  "Halite\tNaCl\t-2.578\t---\t-2.578\t"});
}

// All parts of the run into the folder.
inline void WriteRunParts(const std::string& folder, bool minerals = true)
{
    // The path is folder + "/" + name, and the result of WriteFileAtomic is not passed on.
    auto w = [&](const char* name, const std::string& bytes) { WriteFileAtomic(folder + "/" + name, bytes); };
    // Wa1 is written with its default '.' separator.
    w("wa1.pun", Wa1());
    w("wb1.pun", Wb1());
    // wa2.pun gets the same Wh2 bytes as wh2.pun.
    w("wa2.pun", Wh2());
    w("wd2.pun", Wd2());
    // we2.pun is the English charge-class table with meq/L in the species rows.
    w("we2.pun", Wd2(false, "meq/L"));
    w("wf2.pun", Wf2());
    w("wh2.pun", Wh2());
    w("wi2.pun", Wi2());
    // The minerals flag only affects wa3.pun; every other file is written the same either way.
    w("wa3.pun", Wa3(minerals));
    w("wb3.pun", Wb3());
    w("wa7.pun", Wa7());
    w("wb7.pun", Wb7());
    w("wc7.pun", Wc7());
}

// Series tables of a titration with NaOH: two steps.
inline const char* kLeadNames = "step\treac_NaOH\tpH\tpe\tEh\tTemp\tEC_25\tAlkalinity\tpCO2\t";
// The names, units and both rows each have nine cells and end in a tab, so the cells of each table
// can be appended directly.
inline const char* kLeadUnits = "-\tmmol/L\t-\t-\tmV\t\xB0""C\tuS/cm\tmM\t-\t";
inline const char* kLead0 = "0\t0\t7.50000\t4.00000\t236.60000\t25.000\t500.00000\t2.00000\t2.50000\t";
inline const char* kLead1 = "1\t1\t8.10000\t4.00000\t236.60000\t25.000\t560.00000\t3.00000\t3.10000\t";

inline std::string Series(const char* names, const char* units, const char* row0, const char* row1)
{
    // Each table has four CR LF lines: names, units, step 0 and step 1. The extra arguments should
    // also end in a tab; with "Ca\tDIC\t", for example, the names line has eleven cells.
    return std::string(kLeadNames) + names + "\r\n" + kLeadUnits + units + "\r\n" + kLead0 + row0 + "\r\n" + kLead1
           + row1 + "\r\n";
}

inline void WriteSeries(const std::string& folder)
{
    auto w = [&](const char* name, const std::string& bytes) { WriteFileAtomic(folder + "/" + name, bytes); };
    // The files come in pairs: _M holds mmol/L and _G holds mg/L, under the same column names and
    // lead rows.
    w("t_elm_M.txt", Series("Ca\tDIC\t", "mmol/L\tmmol/L\t", "2\t2.2\t", "2\t2.2\t"));
    w("t_elm_G.txt", Series("Ca\tDIC\t", "mg/L\tmg/L\t", "80.156\t26.4\t", "80.156\t26.4\t"));
    w("t_ion_M.txt", Series("Ca+2\tHCO3-\t", "mmol/L\tmmol/L\t", "1.9\t2.0\t", "1.8\t2.5\t"));
    w("t_ion_G.txt", Series("Ca+2\tHCO3-\t", "mg/L\tmg/L\t", "76.1\t122\t", "72.1\t152\t"));
    // In the phase tables, the units cell of the SI column holds the formula "CaCO3", and its rows
    // go from -0.5 to 0.
    w("t_phs_M.txt", Series("Calcite\tSI_Calcite\t", "mmol/L\tCaCO3\t", "0\t-0.50000\t", "0.1\t0.00000\t"));
    w("t_phs_G.txt", Series("Calcite\tSI_Calcite\t", "mg/L\tCaCO3\t", "0\t-0.50000\t", "10.0\t0.00000\t"));
}

} // namespace fixture

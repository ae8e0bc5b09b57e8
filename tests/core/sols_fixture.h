// A fixture result triple and a fixture series for the result-table tests. The values are arbitrary;
// the table rows the fixture uses (second names, element lists, molar masses) are pinned here, so
// the expected tables depend only on the table writer.
#pragma once
#include "numfmt.h"
#include "sdata.h"
#include "sol.h"
#include "sols.h"
#include "sp.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace sols_fixture {

// One row to overwrite in a species table: `type` picks the table, `name` must equal a row's name
// exactly (strcmp), and `nam2`, `namE` and `mass` are written into every matching row.
struct PinnedRow {
    int type;
    const char* name;
    const char* nam2;
    const char* namE;
    double mass;
};

// Every row of the type's table with that name gets the fixture texts and mass.
inline void Pin(const PinnedRow& p)
{
    // `LastRow` is the index of the last row, not a count, so the loop runs to it inclusively.
    // Every row with the name is overwritten, duplicates included. A name that no row carries
    // changes nothing and gives no error.
    SDATA_ROW* rows = SDATA::Table(p.type);
    for (int r = 0; r <= SDATA::LastRow(p.type); ++r) {
        if (std::strcmp(rows[r].name, p.name) != 0)
            continue;
        rows[r].nam2 = p.nam2;
        rows[r].namE = p.namE;
        rows[r].mass = p.mass;
    }
}

// Overwrites table rows and sets SOL's default and extra name lists for each part type. Both are
// shared, process-wide state, so the fixture texts stay in effect for everything that reads the
// tables afterwards. A repeated call sets the same values again.
inline void PinTablesAndDefaults()
{
    // For ions, `namE` holds space-separated element names, for example "Ca S(6)" for CaSO4. For
    // reactants, `nam2` and `namE` are two texts. Fe, Fe(2) and Fe(3) share one mass, and Amm and
    // N(-3) share both the text "NH4" and the mass 18.04.
    static const PinnedRow kRows[] = {
        {PART_ELM, "Ca", "Ca", "", 40.08},       {PART_ELM, "Mg", "Mg", "", 24.305},
        {PART_ELM, "Na", "Na", "", 22.99},       {PART_ELM, "Fe", "Fe", "", 55.845},
        {PART_ELM, "Fe(2)", "Fe(2)", "", 55.845}, {PART_ELM, "Fe(3)", "Fe(3)", "", 55.845},
        {PART_ELM, "C(4)", "DIC", "", 12.011},   {PART_ELM, "Cl", "Cl", "", 35.45},
        {PART_ELM, "S", "S", "", 32.06},         {PART_ELM, "S(6)", "SO4", "", 96.06},
        {PART_ELM, "O(0)", "1/2 O2", "", 16.0},  {PART_ELM, "Amm", "NH4", "", 18.04},
        {PART_ELM, "N(-3)", "NH4", "", 18.04},   {PART_ELM, "N(5)", "NO3", "", 62.0},
        {PART_ION, "H+", "H+", "H", 1.008},      {PART_ION, "OH-", "OH-", "H O", 17.007},
        {PART_ION, "Ca+2", "Ca+2", "Ca", 40.08}, {PART_ION, "CaSO4", "CaSO4", "Ca S(6)", 136.14},
        {PART_ION, "CaHCO3+", "CaHCO3+", "Ca C(4)", 101.1}, {PART_ION, "Mg+2", "Mg+2", "Mg", 24.305},
        {PART_ION, "Na+", "Na+", "Na", 22.99},   {PART_ION, "Cl-", "Cl-", "Cl", 35.45},
        {PART_ION, "SO4-2", "SO4-2", "S(6)", 96.06}, {PART_ION, "HCO3-", "HCO3-", "C(4)", 61.02},
        {PART_ION, "CO3-2", "CO3-2", "C(4)", 60.01}, {PART_ION, "CO2", "CO2", "C(4)", 44.01},
        {PART_ION, "Fe+2", "Fe+2", "Fe(2)", 55.845}, {PART_ION, "FeOH+", "FeOH+", "Fe(2)", 72.85},
        {PART_ION, "Fe+3", "Fe+3", "Fe(3)", 55.845}, {PART_ION, "NH4+", "NH4+", "Amm", 18.04},
        {PART_ION, "NO3-", "NO3-", "N(5)", 62.0},
        {PART_PHS, "Gypsum", "CaSO4:2H2O", "", 172.17}, {PART_PHS, "Calcite", "CaCO3", "", 100.09},
        {PART_PHS, "CO2(g)", "CO2", "", 44.01},  {PART_PHS, "Dolomite", "CaMg(CO3)2", "", 184.4},
        {PART_PHS, "Halite", "NaCl", "", 58.44}, {PART_PHS, "Aragonite", "CaCO3", "", 100.09},
        {PART_PHS, "Siderite", "FeCO3", "", 115.85},
        {PART_REA, "NaCl", "Natriumchlorid", "sodium chloride", 58.44},
        {PART_REA, "HCl", "Salzs\xE4ure", "hydrochloric acid", 36.46},
        {PART_EXC, "RCl", "R+ + Cl- = RCl", "", 35.45}, {PART_EXC, "RNO3", "R+ + NO3- = RNO3", "", 62.0},
        {PART_SUR, "Hfo_wOH", "Hfo_wOH", "", 600}, {PART_SUR, "Hfo_sOH", "Hfo_sOH", "", 600},
    };
    // Each row is pinned on its own, so the order of kRows does not matter.
    for (const auto& r : kRows)
        Pin(r);
    // N(-3) and N(5) are left out of the element defaults and go into the extra list instead. The
    // series still stores N(5) data, so that element reaches the tables only through the extra
    // list.
    SOL::SetDefaultNames(PART_ELM, "Ca Mg Na Fe Fe(2) Fe(3) C(4) Cl S S(6) O(0) Amm");
    SOL::SetExtraNames(PART_ELM, "N(-3) N(5)");
    SOL::SetDefaultNames(PART_PHS, "Gypsum Calcite CO2(g) Dolomite Halite");
    SOL::SetExtraNames(PART_PHS, "Aragonite Siderite");
    SOL::SetDefaultNames(PART_ION,
                         "H+ OH- Ca+2 CaSO4 CaHCO3+ Mg+2 Na+ Cl- SO4-2 HCO3- CO3-2 CO2 Fe+2 FeOH+ Fe+3 NH4+ NO3-");
    // The ion and reactant extra lists are set empty. Exchange and surface get no SetExtraNames
    // call here, so whatever extra lists they already hold stay.
    SOL::SetExtraNames(PART_ION, "");
    SOL::SetDefaultNames(PART_EXC, "RCl RNO3");
    SOL::SetDefaultNames(PART_SUR, "Hfo_sOH Hfo_wOH");
    SOL::SetDefaultNames(PART_REA, "NaCl HCl");
    SOL::SetExtraNames(PART_REA, "");
}

// Sets one value per record.
struct Triple {
    // `owned` keeps the records alive. `recs` holds the same records as raw pointers, in the same
    // order, for calls that take `SOL* const*`. Both vectors are filled only in the constructor,
    // so index k names the same record in each.
    std::vector<std::unique_ptr<SOL>> owned;
    std::vector<SOL*> recs;

    // Builds n default-constructed records, filled later through the setters below.
    explicit Triple(int n)
    {
        for (int i = 0; i < n; ++i) {
            owned.push_back(std::make_unique<SOL>());
            recs.push_back(owned.back().get());
        }
    }
    // Stays valid because `recs` never grows after construction.
    SOL* const* data() { return recs.data(); }
    // Index of the last record, matching the inclusive end index of the table loops; it is -1 for
    // a Triple of zero records.
    int last() const { return static_cast<int>(recs.size()) - 1; }

    // v[k] goes to record k. A list shorter than the record count leaves the later records unset.
    // A list must not be longer than the record count, since `recs[k]` is not bounds-checked.
    void Const(const char* name, std::vector<double> v)
    {
        for (size_t k = 0; k < v.size(); ++k)
            recs[k]->SetConst(name, v[k]);
    }
    // Same per-record mapping as Const, through SetElem.
    void Elem(const char* name, std::vector<double> v)
    {
        for (size_t k = 0; k < v.size(); ++k)
            recs[k]->SetElem(name, v[k], 0);
    }
    // Looks up each record's part of the given type and writes the value by name.
    void Part(int type, const char* name, std::vector<double> v)
    {
        for (size_t k = 0; k < v.size(); ++k)
            recs[k]->Part(type)->SetValue(name, v[k], 0, 1);
    }
    // Writes through SetValue3 rather than SetValue. A phase can therefore carry both an amount
    // (Part) and a second value (Si), as Gypsum does.
    void Si(const char* name, std::vector<double> v)
    {
        for (size_t k = 0; k < v.size(); ++k)
            recs[k]->Part(PART_PHS)->SetValue3(name, v[k]);
    }
};

// Input, output 1 and output 2 of a run with a reactant, a temperature change, pCO2 and pe targets.
inline std::unique_ptr<Triple> MakeRunTriple()
{
    // Record 0 is the input, and records 1 and 2 are the two outputs, which share one name.
    auto t = std::make_unique<Triple>(3);
    t->recs[0]->SetName("sea water");
    t->recs[1]->SetName("Chrg_out [no 1]");
    t->recs[2]->SetName("Chrg_out [no 1]");
    t->Const("temp", {10.5, 12, 12});
    t->Const("pH", {7.2, 7.25, 7.9});
    t->Const("pE", {0, 4, 12.5});
    t->Const("#ion", {0.0123, 0.0125, 0.013});
    // `#perc` takes a small negative value and a value near 100.
    t->Const("#perc", {1.5, -0.02, 99.5});
    t->Const("#Alk", {0.0025, 0.0026, 0.001});
    t->Const("#Vol", {1, 0.5, 1.5});
    t->Const("#dens", {1.0, 1.0, 1.002});
    t->Const("#ec", {1200, 1300, 1400});
    t->Const("#head2", {0, -3.5, -2});
    t->Const("#head3", {0, 4, 4});
    t->Const("#fixE", {0, 0.25, -0.125});
    // `#reac_1` gets both a number for each record (0, 2, 3) and, in the loop below, the text
    // "NaCl".
    t->Const("#reac_1", {0, 2, 3});
    // The `#head1` text differs for each record. The `#head2` and `#head3` texts are set only on
    // record 0, while their numbers are set on all three.
    const char* heads[3] = {"sea.sol", "Chrg_out [no 1]", "reac [no 1]"};
    for (int k = 0; k < 3; ++k) {
        t->recs[k]->SetText(PART_CNS, "#head1", heads[k]);
        t->recs[k]->SetText(PART_CNS, "#reac_1", "NaCl");
        t->recs[k]->Part(PART_REA)->SetTextByName("NaCl", "NaCl");
    }
    t->recs[0]->SetText(PART_CNS, "#head2", "log pCO2");
    t->recs[0]->SetText(PART_CNS, "#head3", "O2(g)");

    // Element values, one per record in the order input, output 1, output 2.
    t->Elem("Ca", {2, 2.1, 1.5});
    t->Elem("Mg", {0.5, 0.5, 0.48});
    t->Elem("Na", {1.1, 3.1, 4.1});
    t->Elem("Fe", {0, 0, 0}); // filled from its states by the writer
    t->Elem("Fe(2)", {0.008, 0.0081, 1e-10});
    t->Elem("Fe(3)", {0.002, 0.0019, 0.0001});
    t->Elem("C(4)", {2.5, 2.55, 2.0});
    t->Elem("Cl", {1.2, 3.2, 4.2});
    t->Elem("S", {1.2, 1.2, 0.6});
    t->Elem("S(6)", {1.2, 1.2, 0.6});
    t->Elem("O(0)", {0.3, 0.28, 5e-7}); // below 1e-6 in the last record: not listed
    t->Elem("Amm", {0.05, 0.05, 0.001});
    t->Elem("N(5)", {0.1, 0.1, 0.15});

    // Species values. The neutral pairs CaSO4 and CaHCO3+ sit beside the free ions.
    t->Part(PART_ION, "H+", {6.3e-5, 5.6e-5, 1.26e-5});
    t->Part(PART_ION, "OH-", {1.6e-4, 1.8e-4, 7.9e-4});
    t->Part(PART_ION, "Ca+2", {1.8, 1.9, 1.3});
    t->Part(PART_ION, "CaSO4", {0.15, 0.16, 0.12});
    t->Part(PART_ION, "CaHCO3+", {0.05, 0.04, 0.08});
    t->Part(PART_ION, "Mg+2", {0.45, 0.46, 0.44});
    t->Part(PART_ION, "Na+", {1.1, 3.1, 4.1});
    t->Part(PART_ION, "Cl-", {1.2, 3.2, 4.2});
    t->Part(PART_ION, "SO4-2", {1.05, 1.04, 0.48});
    t->Part(PART_ION, "HCO3-", {2.3, 2.35, 1.9});
    t->Part(PART_ION, "CO3-2", {0.004, 0.005, 0.02}); // equal to CO2 in the key record
    t->Part(PART_ION, "CO2", {0.2, 0.19, 0.02});
    t->Part(PART_ION, "Fe+2", {0.008, 0.008, 5e-11}); // equal tiny amounts in the key record
    t->Part(PART_ION, "FeOH+", {1e-4, 1e-4, 5e-11});
    t->Part(PART_ION, "NH4+", {0.05, 0.05, 0.001});
    t->Part(PART_ION, "NO3-", {0.1, 0.1, 0.15});

    // Amounts for three phases. The SI values below cover all seven default and extra phases.
    t->Part(PART_PHS, "Gypsum", {1, 1, 0.6});
    t->Part(PART_PHS, "Calcite", {0, 0, 0.3});
    t->Part(PART_PHS, "CO2(g)", {5, 5, 5});
    t->Si("Gypsum", {-1.2, -1.1, 5e-9});
    t->Si("Calcite", {-0.5, -0.45, 0});
    t->Si("CO2(g)", {-3.5, -3.4, -2.0});
    t->Si("Dolomite", {0.8, 0.9, 1.25});
    // Halite has one value in all three records, while Siderite changes only in the last record.
    t->Si("Halite", {-999, -999, -999});
    t->Si("Aragonite", {-0.64, -0.6, -0.14});
    t->Si("Siderite", {-1.0, -1.1, -950});

    // Exchange and surface values are zero in the input and set only in the outputs. RNO3 and
    // Hfo_sOH are never set.
    t->Part(PART_EXC, "RCl", {0, 0.3, 0.25});
    t->Part(PART_SUR, "Hfo_wOH", {0, 0.2, 0.19});
    return t;
}

// Three steps of a reaction series; step 1 failed and holds stale values.
inline std::unique_ptr<Triple> MakeSeries()
{
    // Record 1 is the failed step, named "no_convergence", between the two solved steps.
    auto t = std::make_unique<Triple>(3);
    t->recs[0]->SetName("Profiles [no 3]");
    t->recs[1]->SetName("no_convergence");
    t->recs[2]->SetName("Profiles [no 5]");
    // The NaCl text is set on every step, but HCl gets only numbers, set below.
    for (int k = 0; k < 3; ++k)
        t->recs[k]->Part(PART_REA)->SetTextByName("NaCl", "NaCl");
    t->Part(PART_REA, "NaCl", {0, 1.5, 3});
    t->Part(PART_REA, "HCl", {0, 7, 0}); // stale: only the failed step has it
    // Temperature is constant across the series, while pH drops to 3.3 only in the failed step.
    t->Const("temp", {25, 25, 25});
    t->Const("pH", {7.5, 3.3, 7.45});
    t->Const("pE", {4, 4, 3.9});
    t->Const("#ion", {0.01, 0.5, 0.013});
    t->Const("#Alk", {0.002, 0.002, 0.00195});
    // Ca jumps to 9 only in the failed step, so its values there differ from both solved
    // neighbours.
    t->Elem("Ca", {2, 9, 2});
    t->Elem("Na", {0, 5, 3.000001}); // column decided by the solved step 2
    t->Elem("Mg", {0, 4, 0});        // stale only: no column
    t->Elem("C(4)", {2.2, 2.2, 2.1});
    t->Elem("Cl", {0, 5, 3});
    t->Elem("S", {1, 1, 1});
    t->Elem("S(6)", {1, 1, 1});
    t->Elem("O(0)", {0.2, 0.2, 0.25});
    t->Part(PART_ION, "Ca+2", {1.9, 8, 1.85});
    t->Part(PART_ION, "HCO3-", {2.0, 2.0, 1.9});
    t->Part(PART_ION, "CO2", {0.1, 0.1, 0.12});
    t->Part(PART_ION, "Na+", {0, 5, 2.99});
    t->Part(PART_ION, "Cl-", {0, 5, 3});
    t->Part(PART_ION, "OH-", {3e-4, 0, -1e-12}); // slightly below zero in one step: written as 0
    t->Part(PART_PHS, "Calcite", {0, 0, 0.05});
    t->Part(PART_PHS, "CO2(g)", {1, 1, 1});
    t->Si("Gypsum", {-1.5, -1.4, -1.45});
    t->Si("Calcite", {-0.2, 3, 0});
    t->Si("CO2(g)", {-2.5, -1, -2.45});
    t->Si("Dolomite", {-999, 2, -999}); // stale only: no SI column
    t->Si("Halite", {-999, -999, -999});
    t->Si("Aragonite", {-0.34, -0.2, -0.14});
    t->Si("Siderite", {-999, -999, -999});
    return t;
}

} // namespace sols_fixture

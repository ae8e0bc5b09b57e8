// Built-in species tables: the fixed vocabulary of names that a solution record can hold.
// One table per part type (constants, elements, phases, dissolved species, exchange species,
// reactants, surface species). The tables live for the whole process; only the two row writers
// of the part list (SP::SetMass, SP::SetType) change them at run time.
#pragma once
#include "sdata_sizes.h"

#include <string>

// Part types, used everywhere as small integers.
enum PartType : int {
    PART_CNS = 0, // constants
    PART_ELM = 1, // elements (with redox states and organic species)
    PART_PHS = 2, // mineral phases
    PART_ION = 3, // dissolved species
    PART_EXC = 4, // exchange species
    PART_REA = 5, // reactants
    PART_SUR = 6, // surface species
};

// The group of a reactant: the type of its row in the reactant table (tools/sdata/reactants.tsv,
// whose generator accepts only these numbers). The groups decide which lists offer a reactant.
enum ReactantGroup : int {
    REA_PHASE_SLOT = -1, // the reaction phases Reac_Phas_01..08, free
    REA_UNLISTED = 0,    // in the table, offered by no list
    REA_ACID = 1,
    REA_BASE = 2,
    REA_SALT = 3,
    REA_ORG_ACID = 5,    // offered as "org_" + name
    REA_ORG_SALT = 6,    // offered as "org_" + name
    REA_GAS = 9,         // water and gases
    REA_PHASE_BOUND = 11, // a reaction phase once a mineral is bound to it
};

// One row of any table. The meaning of nam2, namE, type and F1 depends on the table:
//  constants: nam2 unit/label text, type 0 input / 1 result;
//  elements:  nam2 display alias, mass for mass units, type 0 main / 1 trace / 5 organic-acid
//             anion / 6 alcoholate / -1 chlorine state, F1 the valence;
//  phases:    nam2 the mineral formula (the dissolution reaction for the "(e)" phases, whose F1
//             is the log K), mass the formula mass;
//  dissolved species: nam2 the formula, namE the elements contained, mass the formula mass;
//  exchange species:  nam2 the exchange reaction, type the charge of the exchanger site;
//  reactants: nam2 German name, namE English name, type the ReactantGroup;
//  surface species:   nam2 the name, mass the last number of a surface line.
// Texts are never null.
struct SDATA_ROW {
    const char* name;
    const char* nam2;
    const char* namE;
    double mass;
    int type;
    double F1;
};

// A master species of the working database: the gram formula weight by which the engine reads a
// mass of the element (C(4) as HCO3 61.02, Si as SiO2, S(6) as SO4, N as N) and, for an element
// without a redox state, the weight of the element itself (by which the engine weighs a formula).
struct SDATA_GFW {
    const char* name; // "(+n)" written "(n)"
    double gfw;
    double elementGfw; // 0 for a redox state
    double alk;        // equivalents of alkalinity of the master species (CO3-2 2, H+ -1)
};

// "C(+4)" as "C(4)": a redox state as the engine reads its name (and nerix's lists hold it).
std::string PlainStateName(std::string name);
// The working database's weight of a mass of `element` as the engine takes it where the line gives
// no "as" or "gfw": the master species' weight, else its element's (C(4) after C); "(+n)" is read as
// "(n)". 0 when the database does not define the element.
double DatabaseGfw(const std::string& element);
// The weight of a formula ("HCO3", "SiO2", "NO3-", "CaSO4:2H2O") by the working database's element
// weights, as the engine weighs the formula after "as"; 0 when it names an element the database
// lacks or cannot be read.
double DatabaseFormulaWeight(const std::string& formula);
// The grams of an equivalent of alkalinity as the engine weighs an Alkalinity line: the formula's weight
// over the equivalents its elements' master species take up ("CaCO3" 50.0455, "HCO3" 61.0173); without
// a formula the database's weight of Alkalinity. 0 when the formula cannot be weighed or takes up none.
double DatabaseAlkalinityWeight(const std::string& formula);

// Table lookup by part type and the class-wide error file of the part lists.
class SDATA {
public:
    static constexpr double Version = 0.31;

    // First row of the table of a part type 0..6; null for any other number.
    static SDATA_ROW* Table(int type);
    // Last row index of the type's table; -1 for a type without table.
    static int LastRow(int type);
    // Three-letter code of a part type ("CNS", "ELM", ...); "NULL" for any other number.
    static const char* Code(int type);

    static const std::string& ErrFile();
    static void SetErrFile(const std::string& path);
};

// The three holders of rows. Each answers the last row index for its own types and -1 for all
// others: SDATA_E for 0, 1, 3; SDATA_P for 2, 4, 6; SDATA_R for 5.
class SDATA_E {
public:
    static constexpr double Version = 0.78;
    static int LastRow(int type);
    static SDATA_ROW* Table(int type);
};

class SDATA_P {
public:
    static constexpr double Version = 0.6;
    static int LastRow(int type);
    static SDATA_ROW* Table(int type);
};

class SDATA_R {
public:
    static constexpr double Version = 0.8;
    static int LastRow(int type);
    static SDATA_ROW* Table(int type);
};

// The compiled rows and their numbers (generated into sdata_tables.cpp and sdata_sizes.h by
// tools/sdata/gen_tables.py).
extern SDATA_ROW SDATA_CNS_ROWS[SDATA_CNS_COUNT];
extern SDATA_ROW SDATA_ELM_ROWS[SDATA_ELM_COUNT];
extern SDATA_ROW SDATA_PHS_ROWS[SDATA_PHS_COUNT];
extern SDATA_ROW SDATA_ION_ROWS[SDATA_ION_COUNT];
extern SDATA_ROW SDATA_EXC_ROWS[SDATA_EXC_COUNT];
extern SDATA_ROW SDATA_REA_ROWS[SDATA_REA_COUNT];
extern SDATA_ROW SDATA_SUR_ROWS[SDATA_SUR_COUNT];
extern const SDATA_GFW SDATA_GFW_ROWS[SDATA_GFW_COUNT];

// Why a water file was not read (SOL::ReadSolFile): plain data for the messages of the windows.
#pragma once
#include "phre33.h"

#include <string>

// Why a water file was not read (SOL::ReadSolFile).
struct SolFileFault {
    // The densities (kg/L) the engine takes for a water, from the most dilute to the heaviest brines.
    static constexpr double kLowestDensity = PHRE33_LOWEST_DENSITY, kHighestDensity = PHRE33_HIGHEST_DENSITY;
    enum Kind {
        None,
        Missing,
        TooLarge,
        Encoding,
        NulByte,
        NoNumber,
        NoValue,
        Negative,
        UnknownUnit,
        NothingKnown,
        OtherMass,
        NoPh,            // no line gives the pH
        UnknownWord,     // a first word that is no element, setting or block of a water file
        NotRead,         // an option of the engine's input that nerix does not read (density, water ...)
        UnitOnLine,      // a unit after the value of an element (the file's unit is that of its units line)
        UnexpectedWord,  // another word after the value of an element (a phase it is to be fixed by ...)
        SecondWater,     // a second SOLUTION block
        OtherBlock,      // a keyword block that is no part of a water file
        AfterEnd,        // a line of a water after END
        UnitsTwice,      // a second units line with another unit
        AlkalinityAndC4, // an Alkalinity line beside a C(4) (or C) amount
        ElementTwice,    // an element given on two lines
        MassBasis,       // a mass that nerix and the engine's database read on other bases, in a file that
                         // does not show which it means
        Co2Supply,       // a CO2(g) line (the open CO2 system, where the mineral list has no CO2(g)) with an
                         // amount below the engine's default or an option
        RedoxCouple,     // a redox couple that the record cannot hold (no two valence states of its element list)
        DensityRange,    // a density line outside the densities of waters (kg/L), which the engine refuses
        WaterMass        // a mass of water ("-water") that is not above 0 kg
    };
    Kind kind = None;
    int line = 0;                // every kind of a line: its 1-based number
    std::string key;             // every kind of a line: the line's first word
    std::string text;            // NoNumber: the word that is no number; Negative: the amount; UnknownUnit,
                                 // UnitsTwice: the unit (empty when none is given); OtherMass: "as X" or
                                 // "gfw x"; UnitOnLine, UnexpectedWord: the word after the value;
                                 // AlkalinityAndC4: the carbon given beside the alkalinity;
                                 // MassBasis: the value; Co2Supply: the amount or the option;
                                 // RedoxCouple: the couple; DensityRange, WaterMass: the value
    std::string hint;            // UnknownWord: the name nerix reads that the word may mean ("Ca" for "ca",
                                 // "Ca+2", "temp" for "Temp"); UnitsTwice: the unit of the first units line
    std::string massOf;          // OtherMass, MassBasis: what nerix reads a mass of the element as ("DIC", "SO4")
    double molarMass = 0;        // OtherMass, MassBasis: its molar mass (g/mol)
    double gfw = 0;              // MassBasis: the gram formula weight of the engine's database (g/mol)
    int otherLine = 0;           // ElementTwice: the line that gave the element first
    bool notListed = false;      // UnknownWord: an element nerix knows that its element list does not hold
    bool mineral = false;        // UnknownWord: the word stands in a block of phases (a mineral nerix's list
                                 // does not hold)
    bool exchanger = false;      // UnknownWord: the word stands in an EXCHANGE block (an exchanger nerix's list
                                 // does not hold)
    bool mixed = false;          // MassBasis: the file holds lines as nerix writes them but is not nerix's as a
                                 // whole
    unsigned long long size = 0; // TooLarge: the file's size in bytes
};

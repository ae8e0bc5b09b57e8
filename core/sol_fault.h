// Why a water file was not read (SOL::ReadSolFile): plain data for the messages of the windows.
#pragma once
#include <string>

// Why a water file was not read (SOL::ReadSolFile).
struct SolFileFault {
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
        OtherMass
    };
    Kind kind = None;
    int line = 0;                // NulByte, NoNumber, NoValue, Negative, UnknownUnit, OtherMass: 1-based line
    std::string key;             // NoNumber, NoValue, Negative, UnknownUnit, OtherMass: the line's first word
    std::string text;            // NoNumber: the word that is no number; Negative: the amount; UnknownUnit:
                                 // the unit (empty when none is given); OtherMass: "as X" or "gfw x"
    std::string massOf;          // OtherMass: what a mass of the element is read as ("DIC", "SO4")
    double molarMass = 0;        // OtherMass: its molar mass (g/mol)
    unsigned long long size = 0; // TooLarge: the file's size in bytes
};

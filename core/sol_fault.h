// Why a water file was not read (SOL::ReadSolFile): plain data for the messages of the windows.
#pragma once
#include <string>

// Why a water file was not read (SOL::ReadSolFile).
struct SolFileFault {
    enum Kind { None, Missing, TooLarge, Encoding, NoNumber, NothingKnown, OtherMass };
    Kind kind = None;
    int line = 0;                // NoNumber, OtherMass: 1-based line number
    std::string key;             // NoNumber, OtherMass: the line's first word
    std::string text;            // NoNumber: the word that is no number; OtherMass: "as X" or "gfw x"
    std::string massOf;          // OtherMass: what a mass of the element is read as ("DIC", "SO4")
    double molarMass = 0;        // OtherMass: its molar mass (g/mol)
    unsigned long long size = 0; // TooLarge: the file's size in bytes
};

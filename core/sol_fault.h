// Why a water file was not read (SOL::ReadSolFile): plain data for the messages of the windows.
#pragma once
#include <string>

// Why a water file was not read (SOL::ReadSolFile).
struct SolFileFault {
    enum Kind { None, Missing, TooLarge, Encoding, NoNumber, NothingKnown };
    Kind kind = None;
    int line = 0;                // NoNumber: 1-based line number
    std::string key;             // NoNumber: the line's first word
    std::string text;            // NoNumber: the word that is no number
    unsigned long long size = 0; // TooLarge: the file's size in bytes
};

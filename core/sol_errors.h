// Error lines of the solution record's file and engine-output operations that have no numbered
// message of their own: the same line as the record's numbered errors, in the same error file.
#pragma once
#include "sol.h"
#include "textfile.h"

#include <string>

inline void SolFileError(const std::string& message)
{
    AppendLine(SOL::ErrFile(), ">>> ERROR: " + message + "\t[class SOL]");
}

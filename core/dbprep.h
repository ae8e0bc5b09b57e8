// Preparation of the working engine database: joining add-on files to a base database and
// decoupling the nitrogen redox states. Both report through PHRE::PhreError. The list filter
// (PHRE::FilterDataFile, PHRE::IsInDatabase) is declared with PHRE.
#pragma once

#include <string>

// Writes base + a separator block naming the extension + extension + a separator into output.
// 0 on success; 50 extension missing or unreadable, 60 base missing or unreadable, 70 output not
// written, 71 output is one of the inputs (refused, output untouched). Each is logged.
int AppendDBase(const std::string& basePath, const std::string& outPath, const std::string& extPath);

// Rewrites the database so that nitrite (noNO2), N2 (noN2) and ammonium (noNH4) become master
// species of their own (elements Nitrite, Nzero, Amm), guided by the "#NO2 ", "#N2 " and "#NH4 "
// markers of the database. Sets PHRE::NoNO2, NoN2, NoNH4. With all switches off the output is a
// byte copy. 0 on success; 80 input missing or unreadable, 81 output not written, 82 output is
// the input (refused). Each is logged.
int AmmNitDBase(const std::string& inPath, const std::string& outPath, bool noNO2, bool noN2, bool noNH4);

// The example waters that nerix writes into the input folder at every start, so that a user can
// open them at once and the editor always finds a pure water: "new.sol" and "H2O.sol", five waters
// of different kinds, five calcite-saturation examples after DIN 38404 (1995) and ten after
// DIN 38404-10 (2012); in test mode one more test water.
//
// Every file is written whole (code page 1252, CR LF after every line, numbers with '.'), replacing
// a file of the same name through a temporary file. A file that cannot be written throws
// std::filesystem::filesystem_error; the files written before it stay.
#pragma once
#include <QString>
#include <string>
#include <vector>

// One water of the first family: its files, titles, unit and analysis. A total of 0 writes no line.
struct ExampleWater {
    const char* fileEngl;
    const char* fileGerm;
    const char* titleEngl;
    const char* titleGerm; // code page 1252
    const char* unit;
    double temp, pH, pe, alk; // alkalinity in eq/L
    // Totals in the unit, in the order of ExampleElementNames().
    std::vector<double> totals;
};

// Element names of the first family's analysis lines, in the order they are written.
const std::vector<const char*>& ExampleElementNames();

// The five waters (sea water, acid mine water, mining heap water, groundwater, example water).
const std::vector<ExampleWater>& ExampleWaters();

// Writes all example files of the language into the folder.
void WriteExampleFiles(bool engl, const std::string& folder);

// The pure-water file name + ".sol" in the folder.
void WriteSolH2O(const std::string& folder, const std::string& name);

// One water of the first family, written to the path of the current language.
void WriteExampleSol(bool engl, const std::string& pathEngl, const std::string& pathGerm, const ExampleWater& w);

// Example n of the 1995 family: evaluation temperature, temp, pH and the totals (mmol/L) of
// C(4), Ca, Mg, Na, K, Cl, N(5), S(6).
void WriteCalciteExmpl1995(bool engl, int n, const std::string& folder, double tempEval, double temp, double pH,
                           const double totals[8]);

// Example n of the 2012 family: temp, pH, alkalinity (eq/L) and the totals (mmol/L) of
// Ca, Mg, Na, K, Cl, N(5), S(6), P.
void WriteCalciteExmpl2012(bool engl, int n, const std::string& folder, double temp, double pH, double alk,
                           const double totals[8]);

// The fixed test water "haldeD.sol" (the same in both languages).
void WriteTestSolHaldeD(bool engl, const std::string& folder);

// Removes the result files of earlier test runs from the folder (a missing file is no error).
void DelTestFiles(const std::string& folder);

// Lines of the files, for the writers above and the tests.
std::vector<std::string> SolH2OLines();
std::vector<std::string> ExampleSolLines(bool engl, const ExampleWater& w);
std::vector<std::string> CalciteExmpl1995Lines(bool engl, int n, double tempEval, double temp, double pH,
                                               const double totals[8]);
std::vector<std::string> CalciteExmpl2012Lines(bool engl, int n, double temp, double pH, double alk,
                                               const double totals[8]);
std::vector<std::string> TestSolHaldeDLines();

// True when the file name (without folder) is one that the example set writes anew at every
// start, in either language, the test water included: a water of the user's must not be saved
// under it in the input folder.
bool IsExampleFileName(const std::string& name);
// True when the path names such a file in the input folder (DIR_INP).
bool IsExampleTarget(const std::string& path);
// The message that refuses to save a water under an example's file name.
QString ExampleRefusedText(bool english, const QString& fileName);

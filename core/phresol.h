// PHRESOL: the engine object that callers create. It composes the complete keyword input of one
// equilibrium calculation from a range of solution records, runs it on its engine instance,
// names the result record and reads the engine's selected output back into it.
#pragma once

#include "phre.h"

#include <memory>
#include <string>

class SOL;

class PHRESOL : public PHRE {
public:
    static constexpr const char* ClassName = "PHRESOL";
    static constexpr double ClassVersion = 3.25;

    // Sets the class-wide default names of the solution records and reads the data-definition
    // files (elem.dat ... exch.dat) of the data folder.
    PHRESOL();
    ~PHRESOL() override;

    // Runs records[first..last] (a MIX of them when first < last) and reads the result into
    // result. 0 success, -1 last < first, -99 no database, > 0 the engine's error lines (the
    // result is then named "no_convergence" and keeps its values).
    int Run(SOL& result, SOL* records, int first, int last, const std::string& label);
    // The same over records held apart: records[0..count-1] (a MIX of them when count > 1).
    int Run(SOL& result, SOL* const records[], int count, const std::string& label);

    // The engine input text of records[first..last].
    std::string BuildInput(SOL* records, int first, int last, const std::string& label);
    std::string BuildInput(SOL* const records[], int first, int last, const std::string& label);

    // The record whose phase amounts are the "#frac"-weighted sums over records[first..last].
    SOL* MixSolutions(SOL* records, int first, int last);
    SOL* MixSolutions(SOL* const records[], int first, int last);

    // Reads the last run's selected output into result. False when the engine gave no line of
    // values (the result is then untouched).
    bool ReadSelectedOutput(SOL& result);

    // Dosage (mmol/L) of the pH (pe) reagent after a target run, stored as "#fixH" ("#fixE") with
    // the reagent as its text; 0 when no reagent is set.
    double FixHDosage(SOL& result);
    double FixEDosage(SOL& result);

    // Reads the data-definition file of a part type when it exists; the BDAT entry of the
    // element file becomes the engine's database.
    static void LoadDataFile(int type);

    void WriteInputPrint(const std::string& text);
    void ReportNoConvergence(const std::string& text, const std::string& tag);
    static int PhresolError(int code);

    std::unique_ptr<SOL> DataRecord; // log_k values of user phases and exchange species
    std::unique_ptr<SOL> MixRecord;  // phase amounts of a mixture

private:
    int RunRange(SOL& result, SOL* const records[], int first, int last, const std::string& label);
    void WriteUserPhases(std::ostream& os) const;
    void WriteExchangeMaster(std::ostream& os) const;
};

// How far the results of a run can be trusted: the engine computes activities with the extended
// Debye-Hückel equation of WATEQ (species the database gives "-gamma a b") and the Davies equation
// (every other charged species). Both hold to a limited ionic strength; beyond it, and for doses
// of more than a mole per litre, a result is an estimate, and the windows and the report say so.
#pragma once
#include <QString>

#include <string>

class SOL;

// An activity model and the ionic strength (mol/kg of water) up to which it holds.
struct ActivityModelRange {
    const char* name;
    double maxIonicStrength;
};

// The activity model of a database: WATEQ Debye-Hückel when it gives species "-gamma" parameters,
// else Davies. The database is read again whenever its file changed (a working database rebuilt
// under the same path), so a result is judged by the database that computed it.
const ActivityModelRange& DatabaseActivityModel(const std::string& databasePath);

// The largest dose (mmol/L) whose result is not marked.
constexpr double MaxUnmarkedDose = 1000;

// Where a result lies against the range of the working database's activity model.
struct ModelRangeCheck {
    double ionicStrength = 0; // mol/kg of water, the largest of the results checked
    double dose = 0;          // mmol/L
    ActivityModelRange model{"", 0};
    bool IonicStrengthBeyond() const { return ionicStrength > model.maxIonicStrength; }
    bool DoseBeyond() const { return dose > MaxUnmarkedDose; }
    bool Beyond() const { return IonicStrengthBeyond() || DoseBeyond(); }
};

// The check of results with these ionic strengths ("#ion" of the records, the largest counts) and
// this dose, against the working database's model.
ModelRangeCheck CheckModelRange(double ionicStrength, double dose);
ModelRangeCheck CheckModelRange(SOL* const* records, int count, double dose);

// The note that a result lies beyond the model's range, in the language chosen, as two lines (the
// model and its range; what lies beyond it); empty within it.
QString ModelRangeNote(bool engl, const ModelRangeCheck& check);

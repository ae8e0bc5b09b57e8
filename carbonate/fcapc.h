// TFCapc: the buffer-capacity panel of the carbonate window. For one water (the model water of
// the standard run) it titrates with HCl and NaOH to pH 4.3 and 8.2, without minerals and, when
// that pass solved, with mineral precipitation, and shows the acid and base capacities, M and P
// alkalinity, the carbonate species, the CO2 partial pressure, hardness and its class.
#pragma once
#include "capacity_eval.h"

#include <QFrame>

#include <functional>
#include <string>

class QLabel;

// The titrations of a water file with the standard run's CHRG, in test mode or not (engine prints).
using CapacityEvaluation = std::function<CapacityResult(const std::string& file, const std::string& charge, bool testMode)>;
// Installs the evaluation of the panels (tests install stand-ins); returns the one before.
CapacityEvaluation SetCapacityEvaluation(CapacityEvaluation evaluation);

class TFCapc : public QFrame {
    Q_OBJECT
public:
    // waterName: the water's name in the headline; empty: the stem of the water file.
    explicit TFCapc(QWidget* owner, const QString& waterName = QString());
    ~TFCapc() override;

    // Both passes, the display at normal precision and, in test mode, the dump
    // dumpFolder/panel_capc_<NUMB>.txt. The sum of the pass results (0: every run solved).
    int Run(const std::string& solutionFile, const std::string& dumpFolder);
    // Fills the labels from the stored results; runs no engine.
    void ShowResults(bool highPrecision);

    CapacityDisplay Texts(bool highPrecision) const;
    const CapacityValues& Values() const { return values_; }
    // A mineral precipitated in the pass with minerals: the with-minerals values exist.
    bool Minerals() const { return values_.pass[1].minerals; }
    QLabel* Find(const QString& name) const;

    bool Engl = true;

private:
    void LayoutRows(const CapacityDisplay& d);
    void WritePanelText(const std::string& folder) const;

    CapacityValues values_;
    int number_ = 0;
    bool testMode_ = false;
    std::string charge_; // CHRG
};

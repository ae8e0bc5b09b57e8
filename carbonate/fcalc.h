// TFCalc: the calcite saturation panel of the carbonate window. It evaluates one water (the
// model water of the standard run) in five engine runs and shows, on an English or a German
// panel: the pH of the input water, the pH at the evaluation temperature and three saturation
// pH values, the verdict (corrosive, scale forming, in equilibrium), the Langelier index, the
// saturation index of calcite, the calcite precipitation potential or dissolution capacity, and
// the parts of the carbonic acid. A water without DIC or calcium, or one that cannot be solved,
// gets a message instead; a later run that does not solve shows its failure in its row.
#pragma once
#include "calcite_eval.h"

#include <QFrame>

#include <functional>
#include <string>

class QLabel;

// The five calcite runs of a water file: charge element (CHRG), test mode (engine prints) and the
// analysed water of the run (FILE_SOL_B), whose pH is the input water's.
using CalciteEvaluation = std::function<CalciteResult(const std::string& file, const std::string& charge, bool testMode,
                                                      const std::string& analysedFile)>;
// Installs the evaluation of the panels (tests install stand-ins); returns the one before.
CalciteEvaluation SetCalciteEvaluation(CalciteEvaluation evaluation);

class TFCalc : public QFrame {
    Q_OBJECT
public:
    explicit TFCalc(QWidget* owner);
    ~TFCalc() override;

    // 0 when the calculation ran, 1 when it was refused or the water could not be solved. In
    // test mode the visible panel's texts go to dumpFolder/panel_calc_<NUMB>.txt.
    int Calculate(const std::string& solutionFile, const std::string& dumpFolder);
    // Fills both panels from the stored results; runs no engine.
    void ShowResults(bool highPrecision);

    // The texts of both panels for the results at the given precision (the report's source).
    CalciteDisplay Texts(bool highPrecision) const;
    const CalciteResult& Result() const { return result_; }
    QLabel* Find(const QString& name) const;

    QFrame *PanEN = nullptr, *PanDE = nullptr;
    QFrame *PanCO2_EN = nullptr, *PanCO2_DE = nullptr;
    QFrame *ShapeC_EN = nullptr, *ShapeC_DE = nullptr;
    QFrame *ShapeH_EN = nullptr, *ShapeH_DE = nullptr;
    QLabel *LMsg_EN = nullptr, *LMsg_DE = nullptr;
    bool Engl = true;

protected:
    // The language panels take the frame's whole size.
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildPanel(QFrame* pan, bool english);
    void LayoutRows();
    void ShowMessage(const PanelTexts& message);
    void WritePanelText(const std::string& folder) const;

    CalciteResult result_;
    int number_ = 0;
    bool testMode_ = false;
    std::string charge_;
    std::string analysedFile_; // FILE_SOL_B
};

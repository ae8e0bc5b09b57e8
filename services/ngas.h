// NGAS: the input of the CO2 partial pressure of an open CO2 system, shared by the water-analysis
// editor and the reactions, buffer and target-pH dialogs. It drives three controls of the owning
// window: a unit box (" pCO2", " atm", " Pa"), an editable value box with presets, and a caption.
// The value lives in the settings only, as pCO2 (-log10 of the pressure in atm) in number 2 of
// the key PCO2; every handler opens the settings, uses them and closes them again.
#pragma once
#include <QMetaObject>
#include <QPoint>
#include <QStringList>
#include <functional>
#include <string_view>

class QComboBox;
class QLabel;

class NGAS {
public:
    static constexpr float PaPerAtm = 101300.0f;
    static constexpr double PresetPco2[] = {3.5, 3.408, 3.0, 2.5, 2.0, 1.5, 1.0};

    NGAS(); // builds the preset lists (in the user's number format)
    ~NGAS(); // leaves the controls as they are, only disconnected
    NGAS(const NGAS&) = delete;
    NGAS& operator=(const NGAS&) = delete;

    // Binds and fills the controls (not owned): units with " pCO2" selected, the pCO2 presets, the
    // stored pCO2, the caption and its hint in the language of ENGL.
    void Init(QComboBox* unitBox, QComboBox* valueBox, QLabel* caption);

    // Routes the unit box's change of selection to UnitChange and the end of an edit of the
    // value box (focus leaving it, or Return) to ValueChange at messagePos(). After Init.
    void Connect(std::function<QPoint()> messagePos);

    // The unit box's selection changed: the stored pCO2 in the new unit, and that unit's presets.
    void UnitChange();

    // The value box was left: a value above 0 is stored as pCO2; anything else (0, a negative
    // value, a text that is no number) brings the message "Value should be greater than zero."
    // at (x, y), the unit back to pCO2 and the stored value back into the box. False then.
    bool ValueChange(int x, int y);

    // Conversions by the unit text ("atm", then "Pa", then "pCO2" looked for in it); -1000 for a
    // unit text with none of them. 1 atm gives 1e-12, not 0.
    static double ToPco2(double value, std::string_view unit);
    static double FromPco2(double pco2, std::string_view unit);

    // The preset texts of the unit text (pCO2 for an unknown one).
    const QStringList& Presets(std::string_view unit) const;

    // The value shown after a change of unit: 4 significant digits, fixed from 0.0001 up to four
    // integer digits, else scientific with an exponent of two digits at least (1.013E04).
    static QString UnitValueText(double v);
    // The stored pCO2 as shown by Init and after a refused value (up to 15 significant digits).
    static QString StoredValueText(double pco2);

private:
    void FillPresets();
    std::string UnitText() const;

    bool engl_ = true;
    int precision_ = 4;
    QComboBox* unitBox_ = nullptr;
    QComboBox* valueBox_ = nullptr;
    QLabel* caption_ = nullptr;
    QStringList presetsPco2_;
    QStringList presetsAtm_;
    QStringList presetsPa_;
    QMetaObject::Connection unitConnection_;
    QMetaObject::Connection valueConnection_;
    bool inValueChange_ = false;
    // The text the box was given for the stored pressure (after a change of unit, at Init, after a
    // refused value), and that pressure: leaving the box with that text unchanged keeps the
    // pressure as stored, not as rounded to the text.
    QString shownText_;
    double shownPco2_ = 0;
    void ShowStored(const QString& text, double pco2);
};

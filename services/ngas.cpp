/*
 * Drives the CO2 partial pressure fields of a dialog: a unit box (pCO2, atm, Pa) and an editable
 * value box whose list holds preset pressures in the chosen unit. The settings keep the pressure
 * as pCO2 (PCO2); ToPco2 and FromPco2 convert typed and shown values. Init fills the boxes and
 * must come before Connect, which sends a unit change to UnitChange and the leaving of the value
 * box to ValueChange. ShowStored remembers the text it shows and the pCO2 behind it, so that an
 * untouched box stores no rounded value.
 */
#include "ngas.h"

#include "numcheck.h"
#include "numfmt.h"
#include "par.h"
#include "qcp1252.h"
#include "ui_modal.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <cmath>

namespace {
// Index 0 must stay pCO2: ValueChange goes back to it after a refused value.
const char* const UnitTexts[] = {" pCO2", " atm", " Pa"};

bool Has(std::string_view unit, std::string_view name)
{
    // A case-sensitive substring test, so " pCO2" does not match "Pa".
    return unit.find(name) != std::string_view::npos;
}

QString Shown(const std::string& text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

char Sep()
{
    return DecimalSeparator().toLatin1();
}

double RoundSignificant(double v, int digits)
{
    // Zero and non-finite values come back unchanged, since log10 of 0 is minus infinity. Example:
    // 0.000316228 at 4 digits: floor(log10) is -4, the scale is 10^7, 3162.28 rounds to 3162,
    // giving 0.0003162.
    if (v == 0 || !std::isfinite(v))
        return v;
    const double scale = std::pow(10.0, digits - 1 - static_cast<int>(std::floor(std::log10(std::fabs(v)))));
    return std::round(v * scale) / scale;
}
} // namespace

NGAS::NGAS()
{
    FillPresets();
}

NGAS::~NGAS()
{
    // The handlers capture this, so they are cut here, since the boxes may outlive the object.
    QObject::disconnect(unitConnection_);
    QObject::disconnect(valueConnection_);
}

void NGAS::Connect(std::function<QPoint()> messagePos)
{
    if (!unitBox_ || !valueBox_ || !valueBox_->lineEdit())
        return;
    // Earlier connections are cut first, so that a second Connect does not run each handler twice.
    QObject::disconnect(unitConnection_);
    QObject::disconnect(valueConnection_);
    unitConnection_ = QObject::connect(unitBox_, &QComboBox::currentIndexChanged, unitBox_, [this] { UnitChange(); });
    valueConnection_ = QObject::connect(valueBox_->lineEdit(), &QLineEdit::editingFinished, valueBox_,
                                        [this, messagePos = std::move(messagePos)] {
                                            // The message of a refused value takes the focus away
                                            // from the box; that must not run the check again.
                                            if (inValueChange_)
                                                return;
                                            inValueChange_ = true;
                                            const QPoint pos = messagePos ? messagePos() : QPoint();
                                            ValueChange(pos.x(), pos.y());
                                            inValueChange_ = false;
                                        });
}

void NGAS::FillPresets()
{
    // The three lists are built in step from the same presets, so one index names the same
    // pressure in each unit.
    for (double x : PresetPco2) {
        presetsPco2_ << Shown(numfmt::Fixed(x, 15, 3, Sep()));
        presetsAtm_ << Shown(numfmt::Fixed(RoundSignificant(std::pow(10.0, -x), precision_), 15, 4, Sep()));
        const double pa = RoundSignificant(std::pow(10.0, -x) * PaPerAtm, precision_);
        // More integer digits than the precision: the general scientific form (1.013E4).
        presetsPa_ << Shown(std::fabs(pa) >= std::pow(10.0, precision_) ? numfmt::General(pa, precision_, 0, Sep())
                                                                          : numfmt::Fixed(pa, precision_, 0, Sep()));
    }
}

double NGAS::ToPco2(double value, std::string_view unit)
{
    if (Has(unit, "atm"))
        return -std::log10(value) + (value == 1.0 ? 1e-12 : 0.0);
    if (Has(unit, "Pa")) {
        const double pco2 = -std::log10(value / PaPerAtm);
        return pco2 == 0 ? 0.0 : pco2; // one atmosphere is 0, never -0
    }
    if (Has(unit, "pCO2"))
        return value;
    // An unknown unit text gives -1000, as in FromPco2.
    return -1000;
}

double NGAS::FromPco2(double pco2, std::string_view unit)
{
    if (Has(unit, "atm"))
        return std::pow(10.0, -pco2);
    if (Has(unit, "Pa"))
        return std::pow(10.0, -pco2) * PaPerAtm;
    if (Has(unit, "pCO2"))
        return pco2;
    return -1000;
}

const QStringList& NGAS::Presets(std::string_view unit) const
{
    if (Has(unit, "atm"))
        return presetsAtm_;
    if (Has(unit, "Pa"))
        return presetsPa_;
    return presetsPco2_;
}

QString NGAS::UnitValueText(double v)
{
    // The general format, but scientific already below 0.0001 (1E-05 atm, not 0.00001).
    const double a = std::fabs(v);
    // Within this range the exponent is always -5, and the mantissa is used only when it stays
    // below 10 after rounding: 3.162e-5 becomes 3.162E-05, while 9.99996e-5 would round to 10.00
    // and takes the general form.
    if (a > 0 && a < 1e-4 && a >= 1e-5 && std::isfinite(v)) {
        const int e = static_cast<int>(std::floor(std::log10(a)));
        const std::string mantissa = numfmt::General(v / std::pow(10.0, e), 4, 0, Sep());
        if (mantissa.find('E') == std::string::npos && std::fabs(v / std::pow(10.0, e)) < 9.9995)
            return Shown(mantissa + "E-" + (-e < 10 ? "0" : "") + std::to_string(-e));
    }
    return Shown(numfmt::General(v, 4, 2, Sep()));
}

QString NGAS::StoredValueText(double pco2)
{
    return Shown(numfmt::General(pco2, 15, 0, Sep()));
}

std::string NGAS::UnitText() const
{
    return unitBox_ ? QToCp1252(unitBox_->currentText()) : std::string();
}

void NGAS::Init(QComboBox* unitBox, QComboBox* valueBox, QLabel* caption)
{
    unitBox_ = unitBox;
    valueBox_ = valueBox;
    caption_ = caption;
    {
        // Signals are blocked so that filling the units does not run a UnitChange that is already
        // connected.
        const QSignalBlocker block(unitBox_);
        unitBox_->clear();
        for (const char* unit : UnitTexts)
            unitBox_->addItem(QString::fromLatin1(unit));
        unitBox_->setCurrentIndex(0);
    }
    valueBox_->setEditable(true);
    valueBox_->setInsertPolicy(QComboBox::NoInsert);
    valueBox_->clear();
    valueBox_->addItems(presetsPco2_);
    {
        PAR par;
        // The box starts in pCO2, so the stored value is shown as it is kept.
        ShowStored(StoredValueText(par.GetVal2("PCO2")), par.GetVal2("PCO2"));
        engl_ = par.IsSet("ENGL");
    }
    // Typed keys as in every number field; the value is judged when the box is left.
    if (!NumFieldCheck::Of(valueBox_)) {
        QComboBox* box = valueBox_;
        const bool engl = engl_;
        new NumFieldCheck(
            box, engl, false, [box] { return box->window()->pos() + QPoint(10, 20); },
            [engl] { return engl ? QStringLiteral("CO2 partial pressure") : QStringLiteral("CO2-Partialdruck"); },
            NumFieldCheck::KeysOnly);
    }
    if (caption_) {
        caption_->setText(engl_ ? QStringLiteral("CO2 partial pressure") : QStringLiteral("CO2-Partialdruck"));
        caption_->setToolTip(engl_ ? QStringLiteral(" Equilibrium with atmospheric CO2 ")
                                   : QStringLiteral(" Gleichgewicht mit atmosphärischem CO2 "));
    }
}

void NGAS::UnitChange()
{
    if (!unitBox_ || !valueBox_)
        return;
    const std::string unit = UnitText();
    // The box gets the new unit's presets, and its text becomes the stored pressure converted by
    // FromPco2 and written by UnitValueText.
    valueBox_->clear();
    double pco2 = 0;
    {
        PAR par;
        pco2 = par.GetVal2("PCO2");
    }
    valueBox_->addItems(Presets(unit));
    ShowStored(UnitValueText(FromPco2(pco2, unit)), pco2);
}

void NGAS::ShowStored(const QString& text, double pco2)
{
    valueBox_->setEditText(text);
    // Kept so that ValueChange can recognize an untouched box: the same text and the same stored
    // PCO2.
    shownText_ = text;
    shownPco2_ = pco2;
}

bool NGAS::ValueChange(int x, int y)
{
    if (!unitBox_ || !valueBox_)
        return false;
    double value = 0;
    const bool isNumber = LocaleToDouble(valueBox_->currentText(), value);
    PAR par;
    // The pressure shown in another unit, left as shown: the stored pressure stays, not its
    // rounding to four digits (pCO2 3.5 shown as 3.162E-04 atm would come back as 3.50002).
    if (!shownText_.isEmpty() && valueBox_->currentText() == shownText_ && par.GetVal2("PCO2") == shownPco2_)
        return true;
    // Zero and negative values are refused in every unit, pCO2 included, and so is a conversion
    // that is not finite.
    if (isNumber && value > 0) {
        const double pco2 = ToPco2(value, UnitText());
        if (std::isfinite(pco2)) {
            par.SetVal2("PCO2", pco2);
            return true;
        }
    }
    // The box is named: the dialogs have other number boxes beside it.
    ShowMessageAt(engl_ ? QStringLiteral("CO2 partial pressure:\nValue should be greater than zero.")
                        : QStringLiteral("CO2-Partialdruck:\nWert muss größer Null sein."),
                  x, y);
    {
        // Back to pCO2 without running the change of unit; the presets follow the unit shown.
        const QSignalBlocker block(unitBox_);
        unitBox_->setCurrentIndex(0);
    }
    // After a refusal the box shows the stored pCO2 again with the pCO2 presets, and false tells
    // the caller that nothing was stored.
    valueBox_->clear();
    valueBox_->addItems(presetsPco2_);
    ShowStored(StoredValueText(par.GetVal2("PCO2")), par.GetVal2("PCO2"));
    return false;
}

// CO2 partial-pressure input: conversions, presets, display formats and the three handlers on
// real combo boxes over a parameter file.
#include "ngas.h"
#include "par.h"
#include "test_settings.h"
#include "ui_test_helpers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

// The expected values follow pCO2 = -log10 of the pressure in atm, with 101300 Pa taken as 1 atm:
// 0.0004 atm gives 3.39794, 1013 Pa is 0.01 atm and gives 2. An exact 1 atm gives 1e-12 instead of
// 0, " pCO2" passes the value through, and an unknown unit gives -1000.
TEST(NgasConversions, TableOfUnits)
{
    struct Case {
        double value;
        const char* unit;
        double pco2;
    };
    const Case cases[] = {
        {1.0, " atm", 1e-12},  {0.0004, " atm", 3.397940008672},  {0.1, " atm", 1.0},
        {2.0, " atm", -0.301029995664}, {101300, " Pa", 0.0}, {1013, " Pa", 2.0},
        {3.5, " pCO2", 3.5},   {3.5, " bar", -1000},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(NGAS::ToPco2(c.value, c.unit), c.pco2, 1e-9) << c.value << c.unit;
    EXPECT_EQ(NGAS::ToPco2(1.0, " atm"), 1e-12);
    // 10^-3.5 = 0.000316227766 atm.
    EXPECT_NEAR(NGAS::FromPco2(3.5, " atm"), 0.000316227766, 1e-12);
    // pCO2 2 is 0.01 atm, and 0.01 × 101300 = 1013 Pa.
    EXPECT_NEAR(NGAS::FromPco2(2.0, " Pa"), 1013.0, 1e-9);
    EXPECT_EQ(NGAS::FromPco2(3.5, " pCO2"), 3.5);
    EXPECT_EQ(NGAS::FromPco2(3.5, "x"), -1000);
}

// The atm and Pa presets are the pCO2 presets converted: pCO2 3.5 is 0.000316 atm, shown as
// "0.0003", and 101300 × 0.000316 = 32 Pa. German settings change only the decimal separator.
TEST(NgasFormats, PresetsUnderEnglishAndGerman)
{
    {
        ScopedQtLocale en(false);
        NGAS g;
        EXPECT_EQ(g.Presets(" pCO2"), QStringList({"3.500", "3.408", "3.000", "2.500", "2.000", "1.500", "1.000"}));
        EXPECT_EQ(g.Presets(" atm"), QStringList({"0.0003", "0.0004", "0.0010", "0.0032", "0.0100", "0.0316", "0.1000"}));
        EXPECT_EQ(g.Presets(" Pa"), QStringList({"32", "40", "101", "320", "1013", "3203", "1.013E4"}));
    }
    ScopedQtLocale de(true);
    NGAS g;
    EXPECT_EQ(g.Presets(" pCO2").first(), QString("3,500"));
    EXPECT_EQ(g.Presets(" atm").last(), QString("0,1000"));
    EXPECT_EQ(g.Presets(" Pa").last(), QString("1,013E4"));
}

TEST(NgasFormats, ValueTexts)
{
    ScopedQtLocale en(false);
    struct Case {
        double v;
        const char* text;
    };
    // Four significant digits, with trailing zeros dropped. Very small or large values take an
    // exponent with two digits, and 9999.7 rounds up to "1E04".
    for (Case c : {Case{0.000316227766, "0.0003162"}, {32.0330, "32.03"}, {3.5, "3.5"}, {1e-5, "1E-05"},
                   {10130, "1.013E04"}, {1013, "1013"}, {-0.30103, "-0.301"}, {9999.7, "1E04"}, {0, "0"}})
        EXPECT_EQ(NGAS::UnitValueText(c.v).toStdString(), c.text) << c.v;
    EXPECT_EQ(NGAS::StoredValueText(3.408), QString("3.408"));
    EXPECT_EQ(NGAS::StoredValueText(1e-12), QString("1E-12"));
    ScopedQtLocale de(true);
    EXPECT_EQ(NGAS::UnitValueText(40.52), QString("40,52"));
}

class NgasWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The parameter file starts with ENGL 1 and PCO2 3.5, in the field that Val("PCO2", 2)
        // reads back.
        PAR::SetKeyList("VERS ENGL PCO2");
        const std::string tpl = dir.path().toStdString() + "/kv.ini";
        FILE* f = std::fopen(tpl.c_str(), "wb");
        std::fputs("ENGL\t1\t0\t0\t0\r\nPCO2\t0\t3.5\t0\t0\r\n", f);
        std::fclose(f);
        PAR::SetParFile(tpl, dir.path().toStdString() + "/nerix.par");
        g.Init(&unit, &value, &caption);
    }
    // The handlers are not connected in this class, so UnitChange and ValueChange are called by
    // hand after each control change.
    void Select(const char* u)
    {
        unit.setCurrentIndex(unit.findText(u));
        g.UnitChange();
    }
    bool Enter(const char* text)
    {
        value.setEditText(text);
        // (100, 150) is the position at which a refusal dialog is expected to appear.
        return g.ValueChange(100, 150);
    }

    // Declared first, so the English locale is in place before the controls and NGAS are built and
    // is removed only after them.
    ScopedQtLocale en{false};
    QTemporaryDir dir;
    QComboBox unit, value;
    QLabel caption;
    NGAS g;
};

// After Init there are three units with pCO2 first, seven presets, the stored 3.5 as the value and
// the English caption.
TEST_F(NgasWindow, InitFillsTheControls)
{
    EXPECT_EQ(unit.count(), 3);
    EXPECT_EQ(unit.currentText(), QString(" pCO2"));
    EXPECT_EQ(unit.itemText(2), QString(" Pa"));
    EXPECT_EQ(value.count(), 7);
    EXPECT_EQ(value.currentText(), QString("3.5"));
    EXPECT_EQ(caption.text(), QString("CO2 partial pressure"));
    EXPECT_EQ(caption.toolTip(), QString(" Equilibrium with atmospheric CO2 "));
}

TEST_F(NgasWindow, ValuesEnteredInEachUnitAreStoredAsPco2)
{
    DialogRecorder dialogs;
    Select(" atm");
    // "1" atm is stored as 1e-12 rather than 0, as in the conversion table.
    EXPECT_TRUE(Enter("1"));
    EXPECT_EQ(Val("PCO2", 2), 1e-12);
    EXPECT_TRUE(Enter("0.0004"));
    EXPECT_NEAR(Val("PCO2", 2), 3.39794, 1e-5);
    EXPECT_EQ(value.currentText(), QString("0.0004")); // kept as typed
    Select(" Pa");
    // The stored pCO2 of 3.39794 is shown in Pa as 101300 × 0.0004 = 40.52.
    EXPECT_EQ(value.currentText(), QString("40.52"));
    EXPECT_EQ(value.itemText(6), QString("1.013E4"));
    EXPECT_TRUE(Enter("101300"));
    // 101300 Pa is 1 atm, and that is stored as pCO2 0.
    EXPECT_EQ(Val("PCO2", 2), 0.0);
    EXPECT_FALSE(std::signbit(Val("PCO2", 2))); // stored and shown as 0, never -0
    Select(" pCO2");
    EXPECT_EQ(value.currentText(), QString("0"));
    Select(" Pa");
    Select(" atm");
    // A pressure above 1 atm gives a negative pCO2, which is accepted; only the entered pressure
    // must be positive.
    EXPECT_TRUE(Enter("2"));
    EXPECT_NEAR(Val("PCO2", 2), -0.30103, 1e-5);
    EXPECT_TRUE(dialogs.texts.isEmpty());
}

TEST_F(NgasWindow, StoredPco2OfOneShownInPascal)
{
    Select(" pCO2");
    ASSERT_TRUE(Enter("1"));
    Select(" Pa");
    // pCO2 1 is 0.1 atm, or 10130 Pa. It is shown in UnitValueText form "1.013E04", while the
    // preset list writes "1.013E4".
    EXPECT_EQ(value.currentText(), QString("1.013E04"));
}

TEST_F(NgasWindow, RefusedValuesResetToTheStoredPco2)
{
    DialogRecorder dialogs;
    Select(" atm");
    for (const char* text : {"-2", "0", "abc", "inf", ""}) {
        // Every refusal puts the unit back to pCO2, so atm is chosen again on each pass.
        unit.setCurrentIndex(1);
        EXPECT_FALSE(Enter(text)) << text;
        EXPECT_EQ(unit.currentText(), QString(" pCO2")) << text;
        EXPECT_EQ(value.currentText(), QString("3.5")) << text;
        EXPECT_EQ(value.itemText(0), QString("3.500")) << text;
        EXPECT_EQ(Val("PCO2", 2), 3.5) << text;
    }
    // One dialog for each refused text, at the position given to ValueChange.
    ASSERT_EQ(dialogs.texts.size(), 5);
    EXPECT_EQ(dialogs.texts[0], QString("CO2 partial pressure:\nValue should be greater than zero."));
    EXPECT_EQ(dialogs.positions[0], QPoint(100, 150));
}

TEST_F(NgasWindow, GermanTextsAndNumbers)
{
    {
        // ENGL is set to 0 before the German NGAS is built, so its Init shows German texts.
        PAR par;
        par.SetVal("ENGL", 0);
    }
    ScopedQtLocale de(true);
    NGAS german;
    german.Init(&unit, &value, &caption);
    EXPECT_EQ(caption.text(), QString("CO2-Partialdruck"));
    EXPECT_EQ(value.currentText(), QString("3,5"));
    DialogRecorder dialogs;
    value.setEditText("1,5");
    EXPECT_TRUE(german.ValueChange(0, 0));
    EXPECT_EQ(Val("PCO2", 2), 1.5);
    // Under German settings a dot is refused as a whole, and the stored 1.5 from before stays.
    value.setEditText("1.5"); // never read as 1 or 15
    EXPECT_FALSE(german.ValueChange(0, 0));
    EXPECT_EQ(dialogs.texts.value(0), QString("CO2-Partialdruck:\nWert muss größer Null sein."));
    EXPECT_EQ(Val("PCO2", 2), 1.5);
}

TEST_F(NgasWindow, ConnectedControlsConvertAndStoreAsTheUserWorks)
{
    DialogRecorder dialogs;
    // Connect wires the handlers to the controls; the lambda supplies the position for any dialog.
    g.Connect([] { return QPoint(7, 8); });
    unit.setCurrentIndex(1); // atm
    // Choosing atm through the index alone converts the stored 3.5 and refills the presets, which
    // shows the connection at work.
    EXPECT_EQ(value.currentText(), QString("0.0003162"));
    EXPECT_EQ(value.itemText(0), QString("0.0003"));
    value.lineEdit()->setText("0.01");
    emit value.lineEdit()->editingFinished();
    // editingFinished on "0.01" atm stores pCO2 2.
    EXPECT_NEAR(Val("PCO2", 2), 2.0, 1e-12);
    value.lineEdit()->setText("0");
    emit value.lineEdit()->editingFinished();
    EXPECT_EQ(dialogs.positions.value(0), QPoint(7, 8));
    // The refused "0" puts the unit back to pCO2 and shows the stored 2.
    EXPECT_EQ(unit.currentIndex(), 0);
    EXPECT_EQ(value.currentText(), QString("2"));
}

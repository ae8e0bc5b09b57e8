// Fields of the editor that are converted from another, typed in either order as a user types
// them (keys, then the next field): the field typed holds what was typed, and the other follows.
// Eh and pe with the temperature, the CO2 partial pressure with its unit, and the carbonate choice
// of a water given by DIC switched to its alkalinity and back. The figures are checked by hand
// (pe = Eh / (0.19843 (T + 273.15))) and against the reference engine's groundwater case.
#include "mainwin_fixture.h"

#include "../engine/case_compare.h"
#include "fedit.h"
#include "formmain.h"
#include "ngas.h"
#include "sol.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QTest>

#include <cmath>
#include <functional>
#include <sstream>

namespace {

class EditorFields : public FreshStart {
protected:
    // Types the text into the field by keys, the field focused and its text selected first, as a
    // click into it leaves it.
    static void Keys(QWidget* field, const QString& text)
    {
        field->setFocus();
        if (auto* edit = qobject_cast<QLineEdit*>(field))
            edit->selectAll();
        else if (auto* box = qobject_cast<QComboBox*>(field); box && box->lineEdit())
            box->lineEdit()->selectAll();
        QTest::keyClicks(field, text);
    }
};

double Pe(double ehMillivolts, double t)
{
    return ehMillivolts / (0.19843 * (t + 273.15));
}

// The reference engine's alkalinity of the groundwater (eq/kgw) and its DIC (mol/kgw).
double GroundwaterReference(const char* column)
{
    const std::string sel = casecmp::ReadText(casecmp::CasesDir() + "/groundwater_10C.sel");
    std::istringstream lines(sel);
    std::string head, first;
    std::getline(lines, head);
    std::getline(lines, first);
    const auto h = casecmp::SplitTabs(head), v = casecmp::SplitTabs(first);
    const auto col = std::find(h.begin(), h.end(), column);
    return col == h.end() ? NAN : std::stod(v[col - h.begin()]);
}

} // namespace

// Eh or pe typed before or after the temperature (the sea water is at 25 degrees C), in English and
// German: the chosen field keeps its typed figure and the run gets the pe that gives it at the
// temperature typed; the other field follows. The Eh also holds when the temperature field is still
// being typed in when the water is stored.
TEST_F(EditorFields, TypedRedoxFieldHoldsWhicheverIsTypedFirst)
{
    ModalLog messages;
    const struct {
        bool eh;     // the Eh field is chosen, else the pe field
        bool tFirst; // the temperature is typed first
        bool leaveT; // the temperature field is left before the store
        const char* typed;
    } cases[] = {{true, false, true, "100"}, {true, true, true, "100"}, {true, false, false, "-87.3"},
                 {false, false, true, "2"},  {false, true, true, "2"},  {false, false, false, "-1.5"}};
    for (const bool german : {false, true}) {
        const QLocale old;
        if (german)
            QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        {
            PAR par;
            par.SetVal("ENGL", german ? 0 : 1);
            par.SetStr("FILENAME", "seawater.sol");
        }
        {
            TFormMain w;
            w.show();
            QApplication::setActiveWindow(&w);
            TFEdit& ed = *w.Editor;
            ed.LoadSolution();
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(german ? "German " : "English ") + (c.eh ? "Eh " : "pe ") + c.typed
                             + (c.tFirst ? ", T first" : ", T after") + (c.leaveT ? "" : ", T not left"));
                ed.CkRed->setChecked(true);
                (c.eh ? ed.RBEh : ed.RBpe)->setChecked(true);
                QLineEdit* field = c.eh ? ed.EdEh : ed.Edpe;
                QString typed = QString::fromLatin1(c.typed);
                if (german)
                    typed.replace(QLatin1Char('.'), QLatin1Char(','));
                const QString t = german ? QStringLiteral("40,5") : QStringLiteral("40.5");
                if (c.tFirst) {
                    Keys(ed.EdT, t);
                    Keys(field, typed);
                    ed.EdName1->setFocus();
                } else {
                    Keys(field, typed);
                    Keys(ed.EdT, t);
                    if (c.leaveT)
                        ed.EdName1->setFocus();
                }
                ASSERT_TRUE(ed.StoreToSolution());
                EXPECT_EQ(ed.Sol->Const("temp"), 40.5);
                const double v = std::stod(c.typed);
                EXPECT_EQ(field->text(), typed);
                if (c.eh) {
                    EXPECT_NEAR(ed.Sol->Const("pE"), Pe(v, 40.5), 1e-9);
                    EXPECT_NEAR(ed.Edpe->text().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(), Pe(v, 40.5),
                                1e-4);
                } else {
                    EXPECT_EQ(ed.Sol->Const("pE"), v);
                    if (c.leaveT) {
                        EXPECT_NEAR(ed.EdEh->text().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(),
                                    0.19843 * (40.5 + 273.15) * v, 0.006);
                    }
                }
                // Back to 25 degrees for the next case.
                Keys(ed.EdT, QStringLiteral("25"));
                ed.EdName1->setFocus();
            }
        }
        QLocale::setDefault(old);
    }
}

// The CO2 partial pressure typed in a unit, or typed and then shown in another unit: the stored
// pCO2 (PCO2 number 2) is what was typed, also when the box showing the converted figure is entered
// and left again without a change.
TEST_F(EditorFields, Co2PressureTypedBeforeOrAfterItsUnit)
{
    ModalLog messages;
    TFormMain w;
    w.show();
    QApplication::setActiveWindow(&w);
    TFEdit& ed = *w.Editor;
    ed.RGcarbItems[2]->click();
    ASSERT_EQ(ed.CarbChoice(), 2);
    const auto pco2 = [] { return PAR().GetVal2("PCO2"); };
    // The unit first, then 0.0004 atm.
    ed.CBCO2u->setCurrentIndex(ed.CBCO2u->findText(QStringLiteral(" atm")));
    Keys(ed.CBCO2a, QStringLiteral("0.0004"));
    ed.EdName1->setFocus();
    EXPECT_NEAR(pco2(), -std::log10(0.0004), 1e-6); // the settings file keeps 6 decimals
    // pCO2 3.5 typed, then shown in atm and in Pa, the box entered and left each time.
    ed.CBCO2u->setCurrentIndex(ed.CBCO2u->findText(QStringLiteral(" pCO2")));
    Keys(ed.CBCO2a, QStringLiteral("3.5"));
    ed.EdName1->setFocus();
    EXPECT_EQ(pco2(), 3.5);
    for (const char* unit : {" atm", " Pa", " pCO2"}) {
        SCOPED_TRACE(unit);
        ed.CBCO2u->setCurrentIndex(ed.CBCO2u->findText(QString::fromLatin1(unit)));
        ed.CBCO2a->setFocus();
        ed.EdName1->setFocus();
        EXPECT_EQ(pco2(), 3.5);
    }
    EXPECT_EQ(ed.CBCO2a->currentText(), NGAS::UnitValueText(3.5));
}

// The groundwater is given by its DIC. A click on "Alkalinity" shows its alkalinity (the reference
// engine: 5.801 meq/kgw), which becomes its input: a Start keeps the choice and the figure. A click
// on "DIC" gives the DIC back (the reference: 7.615 mmol/kgw, 91.46 mg/L of C).
TEST_F(EditorFields, AlkalinityOfAWaterGivenByDic)
{
    ModalLog messages;
    {
        PAR par;
        par.SetStr("FILENAME", "gw.sol");
    }
    TFormMain w;
    w.show();
    TFEdit& ed = *w.Editor;
    ed.LoadSolution();
    ASSERT_EQ(ed.CarbChoice(), 0);
    ed.RGcarbItems[1]->click();
    ASSERT_EQ(ed.CarbChoice(), 1);
    ASSERT_EQ(ed.CBAlkU->currentText(), QStringLiteral(" mmol/L"));
    const double alk = GroundwaterReference("Alk") * 1000;
    EXPECT_NEAR(ed.EcAlk->currentText().toDouble(), alk, 0.005 * alk) << ed.EcAlk->currentText().toStdString();
    EXPECT_TRUE(ed.EcC4->currentText().isEmpty() || ed.EcC4->currentText().toDouble() == 0);

    // Start: the water is saved and shown again (the charge window is closed without a run).
    {
        ScopedModalRunner runner([](QDialog&) { return int(QDialog::Rejected); });
        w.BtStartClick();
    }
    EXPECT_EQ(ed.CarbChoice(), 1);
    EXPECT_NEAR(ed.EcAlk->currentText().toDouble(), alk, 0.005 * alk) << ed.EcAlk->currentText().toStdString();

    ed.RGcarbItems[0]->click();
    ASSERT_EQ(ed.CarbChoice(), 0);
    const double dicMg = GroundwaterReference("C(4)") * 12.011 * 1000;
    EXPECT_NEAR(ed.EcC4->currentText().toDouble(), dicMg, 0.005 * dicMg) << ed.EcC4->currentText().toStdString();
    ASSERT_TRUE(ed.StoreToSolution());
    EXPECT_TRUE(ed.Sol->Text(PART_CNS, "#Alk").empty());
}

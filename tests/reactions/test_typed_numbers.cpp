// Every editable number box of every window, typed into key by key as a user types (QTest), in
// English and on a German desktop: the box holds exactly the characters typed (no inline
// completion of a preset, exponents, a refused minus said), and the run or the file then uses the
// number typed, or a message names the box and why it cannot use it.
#include "../app/mainwin_fixture.h"

#include "../services/ui_test_helpers.h"
#include "editconv.h"
#include "fedit.h"
#include "formadd.h"
#include "formbf.h"
#include "formbf2.h"
#include "formmain.h"
#include "formmix.h"
#include "formph.h"
#include "formvalphs.h"
#include "fphas.h"
#include "numcheck.h"
#include "qcp1252.h"
#include "sol.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>

namespace {

// The key sequences, the text the box then holds in a box that takes a minus and in one that takes
// none ("-1": the minus refused with a word), and the number typed.
struct Typed {
    bool german;
    const char* keys;
    const char* held;
    const char* heldNoMinus;
    double value;
    double valueNoMinus;
};
const Typed Sequences[] = {
    {false, "0.5", "0.5", "0.5", 0.5, 0.5},
    {false, "0.25", "0.25", "0.25", 0.25, 0.25},
    {false, "0.05", "0.05", "0.05", 0.05, 0.05},
    {false, "0", "0", "0", 0, 0},
    {false, "2.5", "2.5", "2.5", 2.5, 2.5},
    {false, "12.5", "12.5", "12.5", 12.5, 12.5},
    {false, "1e-3", "1e-3", "1e-3", 1e-3, 1e-3},
    {false, "4E005", "4E005", "4E005", 4e5, 4e5},
    {false, "-1", "-1", "1", -1, 1},
    {true, "0,5", "0,5", "0,5", 0.5, 0.5},
    {true, "1,5e-3", "1,5e-3", "1,5e-3", 1.5e-3, 1.5e-3},
};

// A German desktop: Qt's number format, the C locale of the program and German texts.
class Desktop {
public:
    explicit Desktop(bool german) : locale_(german) { SetEnglish(!german); }

private:
    ScopedQtLocale locale_;
};

// Answers every modal window: message boxes are recorded; the input preparation of the buffer
// dialog goes on when it can; everything else is closed.
class Answers {
public:
    Answers()
        : runner_([this](QDialog& d) {
              if (auto* box = qobject_cast<QMessageBox*>(&d)) {
                  messages << box->text();
                  return int(QMessageBox::Ok);
              }
              if (auto* prep = qobject_cast<TFormBf2*>(&d)) {
                  preparation = true;
                  if (prep->BtRun->isEnabled())
                      prep->BtRunClick();
                  else
                      prep->BtBackClick();
                  return prep->result();
              }
              if (other)
                  return other(d);
              return int(QDialog::Rejected);
          })
    {
    }
    QStringList messages;
    bool preparation = false;
    std::function<int(QDialog&)> other;

private:
    ScopedModalRunner runner_;
};

// Types the keys into the box over its whole text, as a user who clicks into it (the box has the
// focus: an inline completion works only then), selects its text and types.
void TypeInto(QWidget* box, const char* keys)
{
    QWidget* window = box->window();
    if (!window->isVisible())
        window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    box->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(box->hasFocus());
    if (auto* combo = qobject_cast<QComboBox*>(box))
        combo->lineEdit()->selectAll();
    else if (auto* line = qobject_cast<QLineEdit*>(box))
        line->selectAll();
    QTest::keyClicks(box, QString::fromLatin1(keys));
}

QString TextOf(const QWidget* box)
{
    if (auto* combo = qobject_cast<const QComboBox*>(box))
        return combo->currentText();
    return qobject_cast<const QLineEdit*>(box)->text();
}

double Number(const char* key, int k = 1)
{
    return Val(key, k);
}

bool Near(double a, double b)
{
    return std::fabs(a - b) <= 1e-9 + 1e-6 * std::fabs(b);
}

// One number box: the window is built afresh for every sequence (build), the box found in it,
// and what the window then does with the number (use) gives the number used, or none when the
// window refused it; expect says what the window must take of the number typed.
struct Box {
    const char* name;
    bool minus;
    std::function<std::optional<double>(double)> expect;
};

// What the box holds after the keys: the text typed (a minus where none is taken refused with a
// message naming the box). Returns the number typed.
double CheckTyped(const Box& box, const Typed& t, QWidget* field, Answers& answers)
{
    TypeInto(field, t.keys);
    EXPECT_EQ(TextOf(field), QString::fromLatin1(box.minus ? t.held : t.heldNoMinus));
    const QString caption = NumFieldCheck::Of(field) ? NumFieldCheck::Of(field)->Caption() : QString();
    if (!box.minus && t.keys[0] == '-') {
        EXPECT_EQ(answers.messages.size(), 1);
        EXPECT_TRUE(answers.messages.value(0).contains(caption)
                    && answers.messages.value(0).contains(t.german ? "Minus" : "minus"))
            << answers.messages.value(0).toStdString();
    } else {
        EXPECT_TRUE(answers.messages.isEmpty()) << answers.messages.join("|").toStdString();
    }
    answers.messages.clear();
    return box.minus ? t.value : t.valueNoMinus;
}

// The number used against the one expected; a refusal must have been said, naming the box (by
// its caption, or by `names` where the message speaks of what the box gives).
void CheckUsed(const Box& box, double typed, const std::optional<double>& used, const QString& names,
               const Answers& answers, double tolerance = 1e-6)
{
    const std::optional<double> expected = box.expect(typed);
    ASSERT_EQ(used.has_value(), expected.has_value()) << "used " << used.value_or(-999);
    if (expected) {
        EXPECT_LE(std::fabs(*used - *expected), 1e-9 + tolerance * std::fabs(*expected))
            << *used << " for " << *expected;
    } else {
        ASSERT_FALSE(answers.messages.isEmpty());
        EXPECT_TRUE(names.isEmpty() || answers.messages.join("|").contains(names, Qt::CaseInsensitive))
            << answers.messages.join("|").toStdString();
    }
}

// Both for a box that the window shows: keys, then what the window does with the number.
void CheckBox(const Box& box, const Typed& t, QWidget* field, const std::function<std::optional<double>()>& use,
              Answers& answers)
{
    SCOPED_TRACE(std::string(box.name) + ": \"" + t.keys + "\"" + (t.german ? " (German)" : ""));
    ASSERT_TRUE(field);
    const double typed = CheckTyped(box, t, field, answers);
    const QString caption = NumFieldCheck::Of(field) ? NumFieldCheck::Of(field)->Caption() : QString();
    CheckUsed(box, typed, use(), caption, answers);
}

std::optional<double> Taken(double v)
{
    return v;
}

std::optional<double> AboveZero(double v)
{
    return v > 0 ? std::optional<double>(v) : std::nullopt;
}

} // namespace

class TypedNumbers : public FreshStart {
protected:
    void SetUp() override
    {
        FreshStart::SetUp();
        main = std::make_unique<TFormMain>();
        PAR par;
        par.SetStr("FILENAME", "gw.sol"); // 11.5 degrees C, pH 7.6
        par.SetVal("REAC_MAX", 2000);
    }
    void TearDown() override
    {
        main.reset();
        FreshStart::TearDown();
    }
    // Every sequence through one box of a dialog built afresh for each, over the settings that
    // setup writes (what a Start wrote before is no part of the next case).
    template <class Dialog>
    void Through(const Box& box, const std::function<void(Dialog&)>& prepare,
                 const std::function<QWidget*(Dialog&)>& field,
                 const std::function<std::optional<double>(Dialog&, Answers&)>& use)
    {
        for (const Typed& t : Sequences) {
            Desktop desktop(t.german);
            if (setup)
                setup();
            Answers answers;
            Dialog d(nullptr);
            d.show();
            prepare(d);
            answers.messages.clear();
            CheckBox(
                box, t, field(d), [&] { return use(d, answers); }, answers);
        }
    }

    std::unique_ptr<TFormMain> main;
    std::function<void()> setup;
};

// ---- Reactions dialog ---------------------------------------------------------------------------

TEST_F(TypedNumbers, ReactionsDialog)
{
    setup = [] {
        PAR par;
        for (const char* key : {"REAC_TEMP", "PLOT_TEMP", "REAC_PCO2", "REAC_PE_FIX", "PCO2"})
            par.SetVal(key, 0);
        par.SetVal("REA_T", -1);
        for (int n = 1; n <= 4; ++n) {
            const std::string k = std::to_string(n);
            par.PutStr("REA_NAME_" + k, "HCl");
            par.SetVal("REA_NAME_" + k, n == 1 ? 1 : 0);
            par.PutStr("REA_UNIT_" + k, "mmol/L");
            par.SetVal("REA_UNIT_" + k, n == 1 ? 1 : 0);
        }
    };
    const auto run = [](TFormAdd& d, const char* key, int k) -> std::optional<double> {
        d.BtRunClick();
        return d.RunMode > 0 ? std::optional<double>(Number(key, k)) : std::nullopt;
    };
    // The amount of every row: what is typed is dosed, up to the maximum of 2000 mmol/L.
    for (int n = 1; n <= 4; ++n) {
        const std::string name = "amount of row " + std::to_string(n);
        const std::string key = "REAC_" + std::to_string(n);
        Through<TFormAdd>(
            {name.c_str(), false, [](double v) { return std::optional<double>(std::min(v, 2000.0)); }},
            [n](TFormAdd& d) {
                if (n > 1) {
                    d.CkMore->setChecked(true);
                    d.Ck[n]->setChecked(true);
                }
            },
            [n](TFormAdd& d) { return d.CbW[n]; }, [&](TFormAdd& d, Answers&) { return run(d, key.c_str(), 1); });
    }
    // The target of a change of temperature: 0 to 100 degrees C, not the water's own 11.5.
    Through<TFormAdd>(
        {"target temperature", false,
         [](double v) { return v >= 0 && v <= 100 && v != 11.5 ? std::optional<double>(v) : std::nullopt; }},
        [](TFormAdd& d) { d.CkTemp->setChecked(true); }, [](TFormAdd& d) { return d.CbT; },
        [&](TFormAdd& d, Answers&) { return run(d, "REA_T", 1); });
    // The start of a temperature profile.
    Through<TFormAdd>(
        {"profile start", false, [](double v) { return v >= 0 && v <= 100 ? std::optional<double>(v) : std::nullopt; }},
        [](TFormAdd& d) {
            d.CkTemp->setChecked(true);
            d.CkPlot->setChecked(true);
        },
        [](TFormAdd& d) { return d.CbT0; }, [&](TFormAdd& d, Answers&) { return run(d, "PLOT_TEMP", 2); });
    // The fixed pe and the CO2 partial pressure of the options.
    Through<TFormAdd>(
        {"pe", true, Taken}, [](TFormAdd& d) { d.ChPE->setChecked(true); }, [](TFormAdd& d) { return d.CBpe; },
        [&](TFormAdd& d, Answers&) { return run(d, "PE_FIX", 1); });
    Through<TFormAdd>(
        {"CO2 partial pressure", false, AboveZero}, [](TFormAdd& d) { d.ChCO2->setChecked(true); },
        [](TFormAdd& d) { return d.CBCO2; }, [&](TFormAdd& d, Answers&) { return run(d, "PCO2", 2); });
}

// ---- Target-pH dialog -------------------------------------------------------------------------

TEST_F(TypedNumbers, TargetPhDialog)
{
    setup = [] {
        PAR par;
        par.SetVal("IS_PH_FIX", -1); // acidification of the groundwater of pH 7.6
        for (const char* key : {"UPH_PCO2", "UPH_PE_FIX", "PCO2"})
            par.SetVal(key, 0);
    };
    const auto run = [](TFormPh& d, const char* key, int k) -> std::optional<double> {
        d.BtRunClick();
        return d.RunMode > 0 ? std::optional<double>(Number(key, k)) : std::nullopt;
    };
    // A target above 0 and below the water's pH is dosed for; 12.5 lies on the other side, 4E005
    // is no pH.
    Through<TFormPh>(
        {"target pH", false, [](double v) { return v > 0 && v < 7.6 ? std::optional<double>(v) : std::nullopt; }},
        [](TFormPh&) {}, [](TFormPh& d) { return d.CBpH; }, [&](TFormPh& d, Answers&) { return run(d, "PH_FIX", 1); });
    Through<TFormPh>(
        {"pe", true, Taken}, [](TFormPh& d) { d.ChPE->setChecked(true); }, [](TFormPh& d) { return d.CBpe; },
        [&](TFormPh& d, Answers&) { return run(d, "PE_FIX", 1); });
    Through<TFormPh>(
        {"CO2 partial pressure", false, AboveZero}, [](TFormPh& d) { d.ChCO2->setChecked(true); },
        [](TFormPh& d) { return d.CBCO2; }, [&](TFormPh& d, Answers&) { return run(d, "PCO2", 2); });
}

// ---- Buffer dialog ------------------------------------------------------------------------------

// Row 1 HCl (36.461 g/mol), 1 mmol in 100 mL, with 100 mL of pure water: the concentration that
// the run adds is 1000 x mmol / total volume (hand sums). (The dialog's options, pe and CO2, lie
// on a panel that it never opens.)
TEST_F(TypedNumbers, BufferDialog)
{
    const auto row = [](const char* unit, double amount) {
        PAR par;
        par.PutStr("BUF_NAME_1", "HCl");
        par.SetVal("BUF_NAME_1", 1);
        par.PutStr("BUF_UNIT_1", unit);
        par.SetVal("BUF_UNIT_1", amount);
        par.SetVal("BUF_VOL_1", 100);
        par.SetVal2("BUF_VOL_1", 1);
        par.SetVal("BUF_VOL_0", 100);
        for (int n = 2; n <= 4; ++n)
            par.SetVal("BUF_NAME_" + std::to_string(n), 0);
        par.SetVal("PCO2", 0);
    };
    const auto run = [](TFormBf& d, Answers& a, const char* key, int k) -> std::optional<double> {
        d.BtRunClick();
        return a.preparation ? std::optional<double>(Number(key, k)) : std::nullopt;
    };
    setup = [&] { row("mmol", 1); };
    Through<TFormBf>(
        {"volume of H2O", false,
         [](double v) { return v > 0 ? std::optional<double>(1000.0 / (v + 100)) : std::nullopt; }},
        [](TFormBf&) {}, [](TFormBf& d) { return d.CbV0; },
        [&](TFormBf& d, Answers& a) { return run(d, a, "REAC_1", 1); });
    Through<TFormBf>(
        {"volume of row 1", false,
         [](double v) { return v > 0 ? std::optional<double>(1000.0 / (v + 100)) : std::nullopt; }},
        [](TFormBf&) {}, [](TFormBf& d) { return d.CbV[0]; },
        [&](TFormBf& d, Answers& a) { return run(d, a, "REAC_1", 1); });
    Through<TFormBf>(
        {"amount of row 1", false,
         [](double v) { return v > 0 ? std::optional<double>(1000.0 * v / 200) : std::nullopt; }},
        [](TFormBf&) {}, [](TFormBf& d) { return d.CbW[0]; },
        [&](TFormBf& d, Answers& a) { return run(d, a, "REAC_1", 1); });
    // 1 wt% of a stock of density rho: 0.01 x 1000 rho g/L / 36.461 g/mol x 100 mL gives
    // 1000 rho / 36.461 mmol, in 200 mL.
    setup = [&] {
        const bool engl = Val("ENGL") == 1;
        row(engl ? "wt%" : "Gew.-%", 1);
    };
    Through<TFormBf>(
        {"density of row 1", false,
         [](double v) { return v > 0 ? std::optional<double>(1000.0 * (1000.0 * v / 36.461) / 200) : std::nullopt; }},
        [](TFormBf&) {}, [](TFormBf& d) { return d.CbD[0]; },
        [&](TFormBf& d, Answers& a) -> std::optional<double> {
            const std::optional<double> used = run(d, a, "REAC_1", 1);
            // the hand sum holds to the molar mass's digits
            return used ? std::optional<double>(*used * d.MolarMass(1) / 36.461) : std::nullopt;
        });
    // Weight percent: above 0 and at most 100.
    Through<TFormBf>(
        {"weight percent of row 1", false,
         [](double v) { return v > 0 && v <= 100 ? std::optional<double>(v) : std::nullopt; }},
        [](TFormBf&) {}, [](TFormBf& d) { return d.CbW[0]; },
        [&](TFormBf& d, Answers& a) { return run(d, a, "BUF_UNIT_1", 1); });
}

// ---- Mixing window ------------------------------------------------------------------------------

// The groundwater and the sea water, 1 dm3 each, then one volume typed: the mixture holds the sum
// of the volumes typed, and the next opening shows them.
TEST_F(TypedNumbers, MixingWindow)
{
    const std::string gw = main->DirInp + "/gw.sol", sea = main->DirInp + "/seawater.sol";
    setup = [&] {
        PAR par;
        par.SetStr("MIX_FILE_1", gw);
        par.SetStr("MIX_FILE_2", sea);
        par.SetVal("MIX_VOL_1", 1);
        par.SetVal("MIX_VOL_2", 1);
    };
    for (int k = 1; k <= 2; ++k) {
        const std::string name = "volume of water " + std::to_string(k);
        const std::string key = "MIX_VOL_" + std::to_string(k);
        Through<TFormMix>(
            {name.c_str(), false, AboveZero}, [](TFormMix&) {}, [k](TFormMix& d) { return k == 1 ? d.CB1 : d.CB2; },
            [&](TFormMix& d, Answers&) -> std::optional<double> {
                d.BtRunClick();
                if (d.LastRun() != 0)
                    return std::nullopt;
                const SOL mix(Key("FILE_SOL_D"));
                EXPECT_TRUE(Near(mix.Const("#Vol"), Number(key.c_str()) + 1));
                return Number(key.c_str());
            });
    }
}

// ---- Water-analysis editor ----------------------------------------------------------------------

// Start on the edited groundwater: the checks of Start, then the working copy that the run reads.
// Every element field, the temperatures, pH, pe, Eh, alkalinity and the CO2 partial pressure.
TEST_F(TypedNumbers, Editor)
{
    TFEdit& ed = *main->Editor;
    const auto load = [&] {
        {
            PAR par;
            par.SetStr("FILENAME", "gw.sol");
            par.SetVal("IS_PE_FIX", 0);
            par.SetVal("PCO2", 0);
        }
        ed.LoadSolution();
    };
    const auto start = [&]() -> std::unique_ptr<SOL> {
        if (!main->CheckEditorInput())
            return nullptr;
        std::string path;
        {
            PAR par;
            path = par.JoinKeyPaths("FILENAME", "DIR_INP");
        }
        return std::make_unique<SOL>(path);
    };
    for (const Typed& t : Sequences) {
        Desktop desktop(t.german);
        SCOPED_TRACE(std::string("\"") + t.keys + "\"" + (t.german ? " (German)" : ""));
        Answers answers;
        // The element fields of the DIC and total-iron choices, the more elements, the temperature
        // and the evaluation temperature, typed into together: Start has no bounds for them.
        load();
        ed.CkElm->setChecked(true);
        ed.CkTb->setChecked(true);
        ed.CkTbClick();
        struct Typing {
            std::string element;
            QComboBox* field;
            double typed;
        };
        std::vector<Typing> typings;
        for (const TFEdit::ElementField& e : ed.ElementFields()) {
            if (!e.field->isEnabled() || e.field == ed.EcFe2 || e.field == ed.EcFe3)
                continue;
            SCOPED_TRACE(e.element);
            typings.push_back(
                {ed.ElementOfField(e.field), e.field, CheckTyped({e.element, false, Taken}, t, e.field, answers)});
        }
        const double temp = CheckTyped({"T", false, Taken}, t, ed.EdT, answers);
        const double evalTemp = CheckTyped({"evaluation T", false, Taken}, t, ed.EdTb, answers);
        ASSERT_GE(typings.size(), 24u); // the fields of elements the water holds, or the list offers
        {
            const std::unique_ptr<SOL> used = start();
            ASSERT_TRUE(used) << answers.messages.join("|").toStdString();
            EXPECT_DOUBLE_EQ(used->Const("temp"), temp);
            EXPECT_DOUBLE_EQ(used->Const("#temp"), evalTemp);
            for (const Typing& e : typings) {
                SCOPED_TRACE(e.element);
                const double shown = used->HasName(PART_ELM, e.element)
                    ? editconv::ShowValue(*used, e.element, TFEdit::Tag(e.field))
                    : 0.0;
                EXPECT_LE(std::fabs(shown - e.typed), 1e-6 * e.typed) << shown << " for " << e.typed;
            }
        }
        // Fe(2) and Fe(3) of the other iron choice.
        load();
        ed.RBFe2->setChecked(true);
        ed.RBFe2Click();
        const double fe2 = CheckTyped({"Fe(2)", false, Taken}, t, ed.EcFe2, answers);
        const double fe3 = CheckTyped({"Fe(3)", false, Taken}, t, ed.EcFe3, answers);
        if (const std::unique_ptr<SOL> used = start()) {
            for (const auto& [field, typed] : {std::pair {ed.EcFe2, fe2}, std::pair {ed.EcFe3, fe3}}) {
                const std::string element = ed.ElementOfField(field);
                const double shown =
                    used->HasName(PART_ELM, element) ? editconv::ShowValue(*used, element, TFEdit::Tag(field)) : 0.0;
                EXPECT_LE(std::fabs(shown - typed), 1e-6 * typed) << element;
            }
        } else {
            ADD_FAILURE() << answers.messages.join("|").toStdString();
        }
        answers.messages.clear();
        // pH: -1 to 14 (Start names a pH beyond).
        {
            load();
            const Box box {"pH", true, [](double v) { return PhInRange(v) ? std::optional<double>(v) : std::nullopt; }};
            const double typed = CheckTyped(box, t, ed.EdpH, answers);
            const std::unique_ptr<SOL> used = start();
            CheckUsed(box, typed, used ? std::optional<double>(used->Const("pH")) : std::nullopt, "pH", answers);
            answers.messages.clear();
        }
        // pe, fixed: -10 to +20.
        {
            load();
            ed.CkRed->setChecked(true);
            ed.RBpe->setChecked(true);
            const Box box {"pe", true,
                           [](double v) { return v >= -10 && v <= 20 ? std::optional<double>(v) : std::nullopt; }};
            const double typed = CheckTyped(box, t, ed.Edpe, answers);
            ed.EdpeExit();
            const std::unique_ptr<SOL> used = start();
            CheckUsed(box, typed, used ? std::optional<double>(used->Const("pE")) : std::nullopt, "pe", answers);
            answers.messages.clear();
        }
        // Eh in mV, fixed: the pe of the run is Eh / (ln 10 RT/F) at the water's 11.5 degrees C,
        // 0.198416 mV/K, to the 3 decimals of the pe that the Eh gives (0.06 mV).
        {
            load();
            ed.CkRed->setChecked(true);
            ed.RBEh->setChecked(true);
            const double mvPerPe = 0.198416 * (273.15 + 11.5);
            const Box box {"Eh", true, [&](double v) {
                               return std::fabs(v / mvPerPe) <= 10 ? std::optional<double>(v / mvPerPe) : std::nullopt;
                           }};
            const double typed = CheckTyped(box, t, ed.EdEh, answers);
            ed.EdEhExit();
            const std::unique_ptr<SOL> used = start();
            const std::optional<double> pe = used ? std::optional<double>(used->Const("pE")) : std::nullopt;
            const std::optional<double> expected = box.expect(typed);
            CheckUsed(box, typed, pe && expected && std::fabs(*pe - *expected) <= 0.0005 ? expected : pe,
                      t.german ? "Redoxpotenzial" : "redox potential", answers);
            answers.messages.clear();
        }
        // Alkalinity in the unit shown (eq/L in the file).
        {
            load();
            ed.SetCarbChoice(1);
            const double perEq = editconv::AlkalinityFactor(QToCp1252(ed.CBAlkU->currentText()));
            ASSERT_GT(perEq, 0);
            const Box box {"alkalinity", false, [perEq](double v) { return std::optional<double>(v / perEq); }};
            const double typed = CheckTyped(box, t, ed.EcAlk, answers);
            const std::unique_ptr<SOL> used = start();
            CheckUsed(box, typed, used ? std::optional<double>(used->Const("#Alk")) : std::nullopt, "", answers);
            answers.messages.clear();
        }
        // The CO2 partial pressure of the open system, as pCO2 (the unit shown first).
        {
            load();
            ed.SetCarbChoice(2);
            const Box box {"CO2 partial pressure", false, AboveZero};
            const double typed = CheckTyped(box, t, ed.CBCO2a, answers);
            PAR().SetVal2("PCO2", 9.9);
            ed.CBCO2aExit();
            const double stored = Val("PCO2", 2);
            CheckUsed(box, typed, stored != 9.9 ? std::optional<double>(stored) : std::nullopt,
                      NumFieldCheck::Of(ed.CBCO2a)->Caption(), answers);
            answers.messages.clear();
        }
        // Leaving the box checks it once more: while this desktop's number format holds.
        ed.CBCO2a->clearFocus();
        QApplication::processEvents();
    }
}

// ---- Mineral values -----------------------------------------------------------------------------

// The amount and the saturation index of a mineral of the water, typed in its dialog: what the
// water then holds.
TEST_F(TypedNumbers, MineralValues)
{
    {
        std::ofstream(main->DirInp + "/min.sol", std::ios::binary)
            << "SOLUTION 1\r\n\tunits\tmmol/L\r\n\tpH\t7.2\r\nCa\t2\r\nC(4)\t4\r\nEND\r\n"
               "EQUILIBRIUM_PHASES 1\r\n\tCalcite\t0\t1\r\nEND\r\n";
    }
    TFEdit& ed = *main->Editor;
    const Box amount {"initial amount", false, Taken};
    const Box si {"saturation index", true, Taken};
    for (const Typed& t : Sequences) {
        Desktop desktop(t.german);
        for (const Box* box : {&amount, &si}) {
            SCOPED_TRACE(std::string(box->name) + ": \"" + t.keys + "\"" + (t.german ? " (German)" : ""));
            PAR().SetStr("FILENAME", "min.sol");
            ed.LoadSolution();
            TFPhas& list = *ed.MineralFrame;
            list.LV->setCurrentItem(list.LV->topLevelItem(0));
            Answers answers;
            double typed = 0;
            answers.other = [&](QDialog& d) {
                auto* values = qobject_cast<TFormValPhs*>(&d);
                if (!values)
                    return int(QDialog::Rejected);
                typed = CheckTyped(*box, t, box == &amount ? values->EdVal : values->EdSI, answers);
                QTest::keyClick(values, Qt::Key_Return);
                return values->result();
            };
            list.LVDblClick();
            CheckUsed(*box, typed, box == &amount ? ed.Sol->PhaseValueAt(0, UNIT_STORED) : ed.Sol->PhaseSIAt(0), "",
                      answers);
        }
    }
}

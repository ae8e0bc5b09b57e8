/*
 * Builds the buffer-capacity panel as a navy frame of fixed-position labels and shapes, runs the
 * installed capacity evaluation on a water file and lays out the texts the results give.
 * Evaluation() holds one shared evaluation that SetCapacityEvaluation swaps. Run calls it once and
 * keeps its values, except for the headline name chosen at construction. ShowResults turns those
 * values into texts through CapacityResultTexts, applies them and then LayoutRows, which moves
 * every label whose position depends on text widths. The stored values_ are the state that Run,
 * ShowResults, Texts and the dump share, so ShowResults can be repeated without another engine
 * run.
 */
#include "fcapc.h"

#include "carb_runs.h"
#include "cstr.h"
#include "panelkit.h"
#include "par.h"
#include "paths.h"
#include "qcp1252.h"
#include "textfile.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

using namespace panelkit;

namespace {

// The function-local static is created on the first call with RunBufferCapacities, so every panel
// shares one evaluation and a replacement is seen by all later Run calls.
CapacityEvaluation& Evaluation()
{
    static CapacityEvaluation evaluation = RunBufferCapacities;
    return evaluation;
}

constexpr int PanelWidth = 400;
constexpr int PanelHeight = 470;
// The left x of the alkalinity and hardness values.
constexpr int ValueColumn = 150;

// Every entry with x 0 gets its real x in LayoutRows, either beside another label or
// right-aligned, because its position depends on its text's width.
const Place Places[] = {
    {"LHead", 8, 8, false, true},
    {"LpH", 20, 32, true, true}, {"LpHm", 0, 32, false},
    {"LS43a", 20, 58, false}, {"LS43b", 135, 58, false}, {"LS43", 0, 58, true}, {"LS43p", 290, 58, true},
    {"LS82a", 20, 78, false}, {"LS82b", 135, 78, false}, {"LS82", 0, 78, true}, {"LS82p", 290, 78, true},
    {"LB43a", 20, 98, false}, {"LB43b", 135, 98, false}, {"LB43", 0, 98, true}, {"LB43p", 290, 98, true},
    {"LB82a", 20, 118, false}, {"LB82b", 135, 118, false}, {"LB82", 0, 118, true}, {"LB82p", 290, 118, true},
    {"LbFE", 20, 140, false},
    {"LMAlk0", 20, 166, false}, {"LMAlk1", ValueColumn, 166, true},
    {"LPAlk0", 20, 186, false}, {"LPAlk1", ValueColumn, 186, true}, {"LbMP", 300, 176, false},
    {"LbHdTitle", 20, 214, false, true},
    {"LGH0", 60, 236, false}, {"LGH", ValueColumn, 236, true},
    {"LKH0", 60, 256, false}, {"LKH", ValueColumn, 256, true},
    {"LNKH0", 50, 276, false}, {"LNKH", ValueColumn, 276, true},
    {"LbHdWord", 20, 300, false}, {"LbHdType", 0, 300, true, true},
    {"LSpec", 20, 328, false, true}, {"LbUnit", 300, 328, false},
    {"LbCO2", 40, 348, false}, {"LCO2", 0, 348, true},
    {"LbHCO", 40, 366, false}, {"LHCO", 0, 366, true},
    {"LbCO3", 40, 384, false}, {"LCO3", 0, 384, true},
    {"LbCmp", 40, 402, false}, {"LCmp", 0, 402, true},
    {"LbDIC", 40, 422, false, true}, {"LDIC", 0, 422, true, true}, {"LDICm", 272, 422, false},
    {"Latm1", 20, 446, false}, {"Latm", 140, 446, true},
    {"Latm3", 230, 446, false}, {"LCO2g", 0, 446, true},
};

} // namespace

CapacityEvaluation SetCapacityEvaluation(CapacityEvaluation evaluation)
{
    // The new function is moved into the shared static and the old one is handed back, so a caller
    // can restore it afterwards.
    return Replace(Evaluation(), std::move(evaluation));
}

TFCapc::TFCapc(QWidget* owner, const QString& waterName) : QFrame(owner)
{
    setObjectName(QStringLiteral("FCapc"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, NavyColour());
    setPalette(pal);
    resize(PanelWidth, PanelHeight);
    {
        PAR par;
        // The headline name is the given waterName; when that is empty, it is the stem of FILENAME
        // as display text. The PAR object lives only for these reads.
        values_.fileStem = waterName.isEmpty() ? QPathText(TextOf(par.FileStem("FILENAME"))) : waterName;
        Engl = par.IsSet("ENGL");
        testMode_ = par.IsSet("TEST");
        number_ = par.GetInt("NUMB");
        charge_ = par.Text("CHRG");
    }
    Labels(this, Places);
    // Why the charge was not balanced on DIC: below the panel's rows, wrapped to its width.
    QLabel* note = Label(this, QStringLiteral("LDicNote"), 20, PanelHeight - 6, Yellow);
    note->setWordWrap(true);
    note->hide();
    // The two marker shapes of the M - P marker take the frame's colour.
    for (const char* n : {"ShapeMP1", "ShapeMP2"})
        MakeShape(this, QString::fromLatin1(n), QRect(n[7] == '1' ? 290 : 340, 168, 40, 36), NavyColour());
    MakeShape(this, QStringLiteral("ShapeHd"), QRect(10, 208, 380, 112), Cyan);
    MakeShape(this, QStringLiteral("ShapeSpec"), QRect(10, 322, 380, 120), Cyan);
    // The language's fixed captions are applied last, over the labels just created.
    Apply(this, CapacityFixedCaptions(Engl));
}

TFCapc::~TFCapc() = default;

QLabel* TFCapc::Find(const QString& name) const
{
    return findChild<QLabel*>(name);
}

CapacityDisplay TFCapc::Texts(bool highPrecision) const
{
    return CapacityResultTexts(values_, Engl, highPrecision);
}

int TFCapc::Run(const std::string& solutionFile, const std::string& dumpFolder)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CapacityResult result;
    // With no evaluation installed, the std::function is empty, so the result keeps code 1 and its
    // default values, and the panel shows the texts of that empty result.
    result.code = 1; // nothing evaluated
    if (Evaluation())
        result = Evaluation()(solutionFile, charge_, testMode_);
    QApplication::restoreOverrideCursor();
    // The assignment below overwrites fileStem with the one in result.values, so the headline name
    // chosen in the constructor is saved and then put back.
    const QString stem = values_.fileStem;
    values_ = result.values;
    values_.fileStem = stem;
    // A run always shows normal precision; higher precision comes only through a later
    // ShowResults(true).
    ShowResults(false);
    if (testMode_)
        WritePanelText(dumpFolder);
    return result.code;
}

void TFCapc::ShowResults(bool highPrecision)
{
    // The texts must be applied before LayoutRows, because it measures the labels' new widths and
    // texts.
    const CapacityDisplay d = Texts(highPrecision);
    Apply(this, d);
    LayoutRows(d);
}

void TFCapc::LayoutRows(const CapacityDisplay& d)
{
    auto f = [this](const char* n) { return Find(QString::fromLatin1(n)); };
    // A long name of the water ends with "…" inside the panel; the hint holds it whole.
    QLabel* head = f("LHead");
    const QString stem = values_.fileStem;
    const QFontMetrics fm(head->font());
    const QString full = head->text();
    // This is the room left on the headline: panel width minus equal margins on both sides minus
    // the text width. For example, with x 8 and a 420 px text, 400 − 16 − 420 = −36.
    const int spare = PanelWidth - 2 * head->x() - fm.horizontalAdvance(full);
    if (spare < 0 && !stem.isEmpty()) {
        // The stem shrinks by exactly the overflow, but never below one average character, and is
        // elided at the right. For example, a 200 px stem with spare −36 gets 164 px. Only the
        // stem in double quotes is replaced, so the headline must quote it for any change to
        // happen.
        const QString shortStem =
            fm.elidedText(stem, Qt::ElideRight, std::max(fm.horizontalAdvance(stem) + spare, fm.averageCharWidth()));
        head->setText(QString(full).replace(QLatin1Char('"') + stem + QLatin1Char('"'),
                                            QLatin1Char('"') + shortStem + QLatin1Char('"')));
        head->adjustSize();
        head->setToolTip(QStringLiteral(" ") + full + QStringLiteral(" "));
    }
    // In each titration row the value goes 3 px right of its "b" caption. A row in failedRows then
    // moves its value to its "a" caption's x + 100, which is x 120 for all four rows. The "p"
    // column shows only with minerals.
    for (const char* row : {"LS43", "LS82", "LB43", "LB82"}) {
        const QString name = QString::fromLatin1(row);
        QLabel* value = Find(name);
        PlaceRightOf(value, Find(name + QStringLiteral("b")), 3);
        if (d.failedRows.contains(name))
            value->move(Find(name + QStringLiteral("a"))->x() + 100, value->y());
        Find(name + QStringLiteral("p"))->setVisible(d.withMinerals);
    }
    f("LbFE")->setVisible(d.withMinerals);
    QLabel* kh0 = f("LKH0");
    QLabel* nkh0 = f("LNKH0");
    // For pseudo hardness, LNKH0 moves 8 px left of LKH0 in English and 0 px in German; otherwise
    // it moves 10 px left. With LKH0 at 60, that gives 52, 60 or 50.
    const int shift = d.pseudoHardness ? (Engl ? 8 : 0) : 10;
    nkh0->move(kh0->x() - shift, nkh0->y());
    QLabel* type = f("LbHdType");
    QLabel* word = f("LbHdWord");
    // The type is right-aligned to a 20 px margin, and the word sits 9 px left of it, so the type
    // must be placed first. A failed class moves the word back to x 20 in yellow.
    type->move(PanelWidth - 20 - type->width(), type->y());
    word->move(type->x() - 9 - word->width(), word->y());
    if (d.hardnessClassFailed) {
        word->move(20, word->y());
        SetColour(word, Yellow);
    } else {
        SetColour(word, Cyan);
    }
    // The species values are right-aligned at x 260; for example, a 60 px value starts at x 200.
    for (const char* v : {"LCO2", "LHCO", "LCO3", "LCmp", "LDIC"}) {
        QLabel* value = f(v);
        value->move(260 - value->width(), value->y());
    }
    // Order matters here: LCO2g follows Latm3's new position, so Latm3 must be placed first.
    PlaceRightOf(f("Latm3"), f("Latm"), 8);
    PlaceRightOf(f("LCO2g"), f("Latm3"), 5);
    PlaceRightOf(f("LDICm"), f("LDIC"), 12);
    PlaceRightOf(f("LpHm"), f("LpH"), 12);
    // The panel grows by the note when there is one.
    QLabel* note = f("LDicNote");
    // The note's width is fixed to 360 px so heightForWidth wraps it. With the note at y 464 and
    // 34 px of text, the panel height is 464 + 34 + 8 = 506. Without a note, the height goes back
    // to 470, so a panel that loses its note shrinks again.
    const bool noted = !note->text().isEmpty();
    note->setVisible(noted);
    int height = PanelHeight;
    if (noted) {
        note->setFixedWidth(PanelWidth - 40);
        note->setFixedHeight(note->heightForWidth(note->width()));
        height = note->y() + note->height() + 8;
    }
    resize(PanelWidth, height);
}

void TFCapc::WritePanelText(const std::string& folder) const
{
    // This builds one dump row from label names, each passed to Dump as written.
    auto r = [](std::initializer_list<const char*> cells) {
        std::vector<QString> row;
        for (const char* c : cells)
            row.push_back(QString::fromUtf8(c));
        return row;
    };
    const std::vector<std::vector<QString>> rows = {
        r({"LpH"}), r({"---"}), r({"LS43a", "LS43b", "LS43", "LS43p"}), r({"LS82a", "LS82b", "LS82", "LS82p"}),
        r({"LB43a", "LB43b", "LB43", "LB43p"}), r({"LB82a", "LB82b", "LB82", "LB82p"}), r({"---"}),
        r({"LMAlk0", "LMAlk1"}), r({"LPAlk0", "LPAlk1"}), r({"---"}), r({"LbHdTitle"}), r({"LGH0", "LGH"}),
        r({"LKH0", "LKH"}), r({"LNKH0", "LNKH"}), r({"LbHdWord", "LbHdType"}), r({"---"}), r({"LSpec"}),
        r({"LbCO2", "LCO2+\" mM\""}), r({"LbHCO", "LHCO+\" mM\""}), r({"LbCO3", "LCO3+\" mM\""}),
        r({"LbCmp", "LCmp+\" mM\""}), r({"LbDIC", "LDIC+\" mM\""}), r({"---"}), r({"Latm1"}),
        r({"\"10^(-pCO2)\"", "Latm"}), r({"Latm3", "LCO2g"}), r({"---"}),
    };
    // The note row is appended only when the note has text, so a water without a note gets no
    // empty row.
    std::vector<std::vector<QString>> noted = rows;
    if (!Caption(this, QStringLiteral("LDicNote")).isEmpty())
        noted.push_back(r({"LDicNote"}));
    // The file is named with NUMB as read at construction, so each numbered run writes its own
    // dump.
    const std::string path = JoinPath(folder, "panel_capc_" + std::to_string(number_) + ".txt");
    WriteFileAtomic(path, Dump(this, noted));
}

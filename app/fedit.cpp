// The water-analysis editor: controls, captions, colours, show and store rules, switches and the
// change handlers of the fields. The file operations are in fedit_files.cpp.
#include "fedit.h"

#include "cp1252.h"
#include "editconv.h"
#include "fphas.h"
#include "ngas.h"
#include "numcheck.h"
#include "numfmt.h"
#include "par.h"
#include "paths.h"
#include "phresol.h"
#include "qcp1252.h"
#include "runcomposer.h"
#include "sol.h"
#include "ui_captions.h"
#include "ui_modal.h"
#include "ui_solfile.h"
#include "ui_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStyleOption>
#include <QTableWidget>

#include <algorithm>
#include <filesystem>

namespace {

const QColor kInfoBk(255, 255, 225);
const QColor kBtnFace(240, 240, 240);
const QColor k3DLight(227, 227, 227);

char Sep()
{
    return DecimalSeparator().toLatin1();
}

QString Gen(double v, int p, int d)
{
    return QString::fromStdString(numfmt::General(v, p, d, Sep()));
}

QString Fix(double v, int p, int n)
{
    return QString::fromStdString(numfmt::Fixed(v, p, n, Sep()));
}

void SetBase(QWidget* w, const QColor& c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, c);
    w->setPalette(pal);
    if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->lineEdit())
        combo->lineEdit()->setPalette(pal);
}

void SetBack(QWidget* w, const QColor& c)
{
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    pal.setColor(QPalette::Button, c);
    w->setPalette(pal);
}

QString FieldText(const QWidget* w)
{
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return c->currentText();
    return {};
}

void SetFieldText(QComboBox* field, const QString& text)
{
    field->setEditText(text);
}

// Ticks or unticks a radio button, also the last ticked one of its group.
void SetRadio(QRadioButton* button, bool on)
{
    const bool exclusive = button->autoExclusive();
    button->setAutoExclusive(false);
    button->setChecked(on);
    button->setAutoExclusive(exclusive);
}

QString ItemText(const QComboBox* box, int index)
{
    return index >= 0 && index < box->count() ? box->itemText(index) : QString();
}

// The look of a value field: an editable combo box without its drop-down button, the edit field
// over the whole width, and no list to pop up (a field has no items). One style serves every
// field: a style sheet on each field made a fifth of the program's start.
class ValueFieldStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override
    {
        if (hint == SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override
    {
        QRect r = QProxyStyle::subControlRect(control, option, part, widget);
        if (control == CC_ComboBox && part == SC_ComboBoxArrow)
            return {};
        if (control == CC_ComboBox && part == SC_ComboBoxEditField)
            r.setRight(option->rect.right() - 3);
        return r;
    }
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        if (control == CC_ComboBox && combo) {
            QStyleOptionComboBox plain(*combo);
            plain.subControls &= ~SC_ComboBoxArrow;
            QProxyStyle::drawComplexControl(control, &plain, painter, widget);
            return;
        }
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
};

// Keeps a change of style from a combo box that has no line edit yet: its own answer would build
// the popup list it never shows.
class StyleChangeFilter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::StyleChange; }
};

// A value field of the editor: typed text only, a combo box of its own class (the number checks
// take exactly these). It takes its line edit as it is, with the editor's one completer (a field
// has no items to complete from): made editable the usual way, each field built a completer and
// its popup list, two fifths of the program's start.
QComboBox* NewValueField(QWidget* parent, QCompleter* completer)
{
    static ValueFieldStyle* look = [] {
        auto* s = new ValueFieldStyle;
        s->setParent(qApp); // lives as long as the application, after every field
        return s;
    }();
    static StyleChangeFilter quiet;
    auto* field = new QComboBox(parent);
    field->installEventFilter(&quiet);
    field->setStyle(look);
    field->removeEventFilter(&quiet);
    auto* edit = new QLineEdit(field);
    edit->setPalette(field->palette());
    edit->setCompleter(completer);
    field->setLineEdit(edit);
    field->setInsertPolicy(QComboBox::NoInsert);
    return field;
}

} // namespace

// ---------------------------------------------------------------- the element table

// The groups of element fields, each built where its place among the other controls is.
enum ElementGroup {
    GroupDic,         // on the DIC panel of the carbonate choice
    GroupMain,        // cations (left column) and anions (right column)
    GroupIronTotal,   // total iron, shown in the Fe_total mode
    GroupIronSpecies, // Fe(2) and Fe(3), shown in the other mode
    GroupMore,        // on the panel of more elements
};

// Everything the editor knows of one element field: the geometry, captions and hints, the unit
// choices, the show, store, check and density rules all read it from here. A new element field is
// one more line of the table.
struct FEditElement {
    int group;          // an ElementGroup
    const char* name;   // the element in the record
    const char* alias = nullptr; // the record's name instead of name while ammonium is decoupled
    const char* caption;         // of the label; English, and German unless captionGerman says
    const char* captionGerman = nullptr;
    int x, y;                          // the label's place on the group's panel; field and box follow
    const char* extraUnit = nullptr;   // the unit box's choice after the six of mass and mole
    bool enabledWhenHeld = false;      // enabled only while the record holds the element (or alias)
    const char* hint = nullptr;        // of the label, English and German
    const char* hintGerman = nullptr;
    const char* unitHint = nullptr;    // of the field while its unit is a mass unit, English and German
    const char* unitHintGerman = nullptr;
    // The editor's named controls of the field; a field without them has its controls in the rows only.
    QLabel* TFEdit::*label = nullptr;
    QComboBox* TFEdit::*field = nullptr;
    QComboBox* TFEdit::*box = nullptr;
};

namespace {

// Rows 30 pixels apart in the frame, 31 on the panel of more elements.
constexpr int kMainTop = 118, kMainStep = 30, kMoreTop = 6, kMoreStep = 31;
constexpr int kCationX = 12, kAnionX = 262, kIronX = 530, kMoreLeftX = 8, kMoreRightX = 272;

// In the order the controls are made, which is the order the focus moves in.
// clang-format off
const FEditElement kElements[] = {
    {.group = GroupDic, .name = "C(4)", .caption = "DIC", .captionGerman = "DIC", .x = 4, .y = 3, .enabledWhenHeld = true, .label = &TFEdit::LbC4, .field = &TFEdit::EcC4, .box = &TFEdit::CBC4},
    {.group = GroupMain, .name = "Ca", .caption = "Ca", .x = kCationX, .y = kMainTop, .extraUnit = "ppm CaCO3", .label = &TFEdit::Label2, .field = &TFEdit::EcCa, .box = &TFEdit::CBCa},
    {.group = GroupMain, .name = "Mg", .caption = "Mg", .x = kCationX, .y = kMainTop + kMainStep, .extraUnit = "ppm CaCO3", .label = &TFEdit::Label1, .field = &TFEdit::EcMg, .box = &TFEdit::CBMg},
    {.group = GroupMain, .name = "Na", .caption = "Na", .x = kCationX, .y = kMainTop + 2 * kMainStep, .label = &TFEdit::Label9, .field = &TFEdit::EcNa, .box = &TFEdit::CBNa},
    {.group = GroupMain, .name = "K", .caption = "K", .x = kCationX, .y = kMainTop + 3 * kMainStep, .label = &TFEdit::Label7, .field = &TFEdit::EcK, .box = &TFEdit::CBK},
    {.group = GroupMain, .name = "Al", .caption = "Al", .x = kCationX, .y = kMainTop + 4 * kMainStep, .label = &TFEdit::Label8, .field = &TFEdit::EcAl, .box = &TFEdit::CBAl},
    {.group = GroupMain, .name = "Mn", .caption = "Mn", .x = kCationX, .y = kMainTop + 5 * kMainStep, .label = &TFEdit::LbMn, .field = &TFEdit::EcMn, .box = &TFEdit::CBMn},
    {.group = GroupMain, .name = "N(-3)", .alias = "Amm", .caption = "Amm", .x = kCationX, .y = kMainTop + 6 * kMainStep, .extraUnit = " mg N/L", .enabledWhenHeld = true, .hint = " Total Ammonia\n [ oxidation state N(-3) ] ", .hintGerman = " Ammonium N(-3): NH4+, NH3 ", .unitHint = " Units:     \n   mg/L    - for Ammonium \n   mg N/L - for Ammonium-Nitrogen   ", .unitHintGerman = " Maßeinheit:\n   mg/L    - für Ammonium \n   mg N/L - für Ammonium-Stickstoff ", .label = &TFEdit::LbNH4, .field = &TFEdit::EcNH, .box = &TFEdit::CBNH},
    {.group = GroupMain, .name = "Cl", .caption = "Chloride", .captionGerman = "Chlorid", .x = kAnionX, .y = kMainTop, .enabledWhenHeld = true, .hint = " Chloride ", .hintGerman = " Chlorid ", .label = &TFEdit::LbCl, .field = &TFEdit::EcCl, .box = &TFEdit::CBCl},
    {.group = GroupMain, .name = "S(6)", .caption = "Sulfate", .captionGerman = "Sulfat", .x = kAnionX, .y = kMainTop + kMainStep, .enabledWhenHeld = true, .hint = " Total Sulfate\n [ oxidation state S(6) ] ", .hintGerman = " Sulfat S(6) ", .label = &TFEdit::LbS6, .field = &TFEdit::EcS6, .box = &TFEdit::CBS6},
    {.group = GroupMain, .name = "N(5)", .caption = "Nitrate", .captionGerman = "Nitrat", .x = kAnionX, .y = kMainTop + 2 * kMainStep, .extraUnit = " mg N/L", .enabledWhenHeld = true, .hint = " Total Nitrate\n [ oxidation state N(5) ] ", .hintGerman = " Nitrat N(5): NO3- ", .unitHint = " Units:     \n   mg/L    - for Nitrate  \n   mg N/L - for Nitrate-Nitrogen  ", .unitHintGerman = " Maßeinheit:\n   mg/L    - für Nitrat   \n   mg N/L - für Nitrat-Stickstoff ", .label = &TFEdit::LbNO3, .field = &TFEdit::EcN5, .box = &TFEdit::CBN5},
    {.group = GroupMain, .name = "P", .caption = "Phosphate", .captionGerman = "Phosphat", .x = kAnionX, .y = kMainTop + 3 * kMainStep, .extraUnit = " mg P/L", .enabledWhenHeld = true, .hint = " Phosphate ", .hintGerman = " Phosphat ", .unitHint = " Units:     \n   mg/L    - for Phosphate PO4 \n   mg P/L - for Phosphorus P ", .unitHintGerman = " Maßeinheit:\n   mg/L    - für Phosphat  PO4 \n   mg P/L - für Phosphor P   ", .label = &TFEdit::LbP, .field = &TFEdit::EcP, .box = &TFEdit::CBP},
    {.group = GroupIronTotal, .name = "Fe", .caption = "Fe", .x = kIronX, .y = 110, .label = &TFEdit::LabelFeG, .field = &TFEdit::EcFe, .box = &TFEdit::CBFe},
    {.group = GroupIronSpecies, .name = "Fe(2)", .caption = "Fe(2)", .x = kIronX, .y = 110, .label = &TFEdit::LabelFe2, .field = &TFEdit::EcFe2, .box = &TFEdit::CBFe2},
    {.group = GroupIronSpecies, .name = "Fe(3)", .caption = "Fe(3)", .x = kIronX, .y = 140, .label = &TFEdit::LabelFe3, .field = &TFEdit::EcFe3, .box = &TFEdit::CBFe3},
    {.group = GroupMore, .name = "Cr", .caption = "Cr", .x = kMoreLeftX, .y = kMoreTop, .enabledWhenHeld = true, .label = &TFEdit::LbCr, .field = &TFEdit::EcCr, .box = &TFEdit::CBCr},
    {.group = GroupMore, .name = "Ni", .caption = "Ni", .x = kMoreLeftX, .y = kMoreTop + kMoreStep, .enabledWhenHeld = true, .label = &TFEdit::LbNi, .field = &TFEdit::EcNi, .box = &TFEdit::CBNi},
    {.group = GroupMore, .name = "Cu", .caption = "Cu", .x = kMoreLeftX, .y = kMoreTop + 2 * kMoreStep, .enabledWhenHeld = true, .label = &TFEdit::LbCu, .field = &TFEdit::EcCu, .box = &TFEdit::CBCu},
    {.group = GroupMore, .name = "Zn", .caption = "Zn", .x = kMoreLeftX, .y = kMoreTop + 3 * kMoreStep, .enabledWhenHeld = true, .label = &TFEdit::LbZn, .field = &TFEdit::EcZn, .box = &TFEdit::CBZn},
    {.group = GroupMore, .name = "As", .caption = "As", .x = kMoreLeftX, .y = kMoreTop + 4 * kMoreStep, .enabledWhenHeld = true, .label = &TFEdit::LbAs, .field = &TFEdit::EcAs, .box = &TFEdit::CBAs},
    {.group = GroupMore, .name = "Sr", .caption = "Sr", .x = kMoreLeftX, .y = kMoreTop + 5 * kMoreStep, .enabledWhenHeld = true, .label = &TFEdit::LbSr, .field = &TFEdit::EcSr, .box = &TFEdit::CBSr},
    {.group = GroupMore, .name = "B", .caption = "B", .x = kMoreRightX, .y = kMoreTop, .enabledWhenHeld = true, .label = &TFEdit::LbB, .field = &TFEdit::EcB, .box = &TFEdit::CBB},
    {.group = GroupMore, .name = "F", .caption = "F", .x = kMoreRightX, .y = kMoreTop + kMoreStep, .enabledWhenHeld = true, .label = &TFEdit::LbF, .field = &TFEdit::EcF, .box = &TFEdit::CBF},
    {.group = GroupMore, .name = "Br", .caption = "Br", .x = kMoreRightX, .y = kMoreTop + 2 * kMoreStep, .enabledWhenHeld = true, .label = &TFEdit::LbBr, .field = &TFEdit::EcBr, .box = &TFEdit::CBBr},
    {.group = GroupMore, .name = "Si", .caption = "Si", .x = kMoreRightX, .y = kMoreTop + 3 * kMoreStep, .enabledWhenHeld = true, .label = &TFEdit::LbSi, .field = &TFEdit::EcSi, .box = &TFEdit::CBSi},
    {.group = GroupMore, .name = "Pb", .caption = "Pb", .x = kMoreRightX, .y = kMoreTop + 4 * kMoreStep, .enabledWhenHeld = true, .label = &TFEdit::LbPb, .field = &TFEdit::EcPb, .box = &TFEdit::CBPb},
    {.group = GroupMore, .name = "U", .caption = "U", .x = kMoreRightX, .y = kMoreTop + 5 * kMoreStep, .enabledWhenHeld = true, .label = &TFEdit::LbU, .field = &TFEdit::EcU, .box = &TFEdit::CBU},
};
// clang-format on

} // namespace

// ---------------------------------------------------------------- construction

TFEdit::TFEdit(QWidget* owner) : QWidget(owner)
{
    setObjectName(QStringLiteral("FEdit"));
    resize(885, 531);
    BuildControls();
    Panel1->hide();
    {
        PAR par;
        PhasFile = JoinPath(par.Text("DIR_TMP"), "phas.dat");
        FileSol0 = par.Text("FILE_SOL_0");
        FileSolA = par.Text("FILE_SOL_A");
        DirCur = par.Text("DIR_CUR");
        Engl = par.IsSet("ENGL");
        DensOn = par.IsSet("DENS");
        PeFixValue = PeLoaded = par.GetVal("PE_FIX");
        const double peNew = par.GetVal("PE_NEW_SOL");
        PeNew = peNew > -20 && peNew != 0 ? peNew : PeFixValue;
    }
    SetCaptions();
    Gas = new NGAS;
    Gas->Init(CBCO2u, CBCO2a, LbCO2);
    MineralFrame = CreateMineralFrame(nullptr, QStringLiteral("FPhas"));
    FillAlkalinityUnits(CBAlkU);
    {
        const QSignalBlocker block(CBAlkU);
        CBAlkU->setCurrentIndex(0);
    }
    WireHandlers();
    LoadSolution();
    Changed = false;
    SetRadio(RBEh, true);
    CkRedClick();
    Changed = false;
    SetElementLabels();
    SetBack(this, FrameColour());
    SetColours();
}

TFEdit::~TFEdit()
{
    delete Sol;
    delete Gas;
    // MineralFrame is a child widget: Qt frees it with the frame.
}

void TFEdit::BuildElements(int group)
{
    // The DIC field's panel is narrower: a shorter label and a wider unit box.
    const bool dic = group == GroupDic;
    QWidget* parent = dic ? static_cast<QWidget*>(PanDIC) : group == GroupMore ? static_cast<QWidget*>(PanElm) : this;
    for (const FEditElement& e : kElements) {
        if (e.group != group)
            continue;
        auto* label = new QLabel(QString::fromUtf8(e.caption), parent);
        label->setGeometry(e.x, e.y + (dic ? 2 : 3), dic ? 56 : 68, 20);
        auto* field = NewValueField(parent, FieldCompleter);
        field->setGeometry(e.x + (dic ? 60 : 70), e.y, 78, 24);
        auto* box = new QComboBox(parent);
        box->setGeometry(e.x + (dic ? 140 : 150), e.y, dic ? 100 : 96, 24);
        box->addItems({QStringLiteral(" g/L"), QStringLiteral(" mg/L"), QStringLiteral(" µg/L"),
                       QStringLiteral(" mol/L"), QStringLiteral(" mmol/L"), QStringLiteral(" µmol/L")});
        if (e.extraUnit)
            box->addItem(QString::fromUtf8(e.extraUnit));
        box->setCurrentIndex(1);
        SetTag(field, editconv::EU_MGL);
        if (e.label) {
            this->*e.label = label;
            this->*e.field = field;
            this->*e.box = box;
        }
        rows_.push_back({&e, label, field, box});
    }
}

std::vector<TFEdit::ElementField> TFEdit::ElementFields() const
{
    std::vector<ElementField> fields;
    for (const ElemRow& r : rows_)
        fields.push_back({r.def->name, r.field, r.box});
    return fields;
}

std::string TFEdit::ElementName(const ElemRow& row) const
{
    return AmmDecoupled && row.def->alias ? row.def->alias : row.def->name;
}

void TFEdit::BuildControls()
{
    FieldCompleter = new QCompleter(this);
    auto label = [](QWidget* parent, const QString& text, int x, int y, int w = 80) {
        auto* l = new QLabel(text, parent);
        l->setGeometry(x, y, w, 20);
        return l;
    };
    auto edit = [](QWidget* parent, int x, int y, int w) {
        auto* e = new QLineEdit(parent);
        e->setGeometry(x, y, w, 24);
        return e;
    };
    auto bevel = [this](int x, int y, int w, int h) {
        auto* b = new QFrame(this);
        b->setFrameShape(QFrame::Box);
        b->setFrameShadow(QFrame::Sunken);
        b->setGeometry(x, y, w, h);
        return b;
    };

    // File name and main values.
    LFileName = label(this, QStringLiteral("Filename"), 12, 12, 70);
    EdInpFile = edit(this, 85, 8, 230);
    ShapeM = new QFrame(this);
    ShapeM->setGeometry(320, 15, 10, 10);
    ShapeM->setAutoFillBackground(true);
    Bevel1 = bevel(345, 4, 290, 34);
    Label3 = label(this, QStringLiteral("pH"), 355, 12, 25);
    EdpH = edit(this, 380, 8, 75);
    Label4 = label(this, QStringLiteral("T [°C]"), 475, 12, 50);
    EdT = edit(this, 530, 8, 75);

    CkMol = new QCheckBox(this);
    CkMol->setGeometry(655, 10, 20, 20);
    CLMol = label(this, QString(), 675, 10, 45);
    CkPhs = new QCheckBox(this);
    CkPhs->setGeometry(725, 10, 20, 20);
    CLPhs = label(this, QString(), 745, 10, 60);
    CkElm = new QCheckBox(this);
    CkElm->setGeometry(655, 38, 20, 20);
    CLElm = label(this, QString(), 675, 38, 120);

    // Carbonate system.
    RGcarb = new QGroupBox(this);
    RGcarb->setGeometry(12, 44, 440, 34);
    auto* carbLayout = new QHBoxLayout(RGcarb);
    carbLayout->setContentsMargins(6, 2, 6, 2);
    auto* carbGroup = new QButtonGroup(RGcarb);
    const char* carbItems[] = {" DIC ", " Alkalinität", " Offenes CO2 System"};
    for (int i = 0; i < 3; ++i) {
        RGcarbItems[i] = new QRadioButton(QString::fromUtf8(carbItems[i]), RGcarb);
        carbLayout->addWidget(RGcarbItems[i]);
        carbGroup->addButton(RGcarbItems[i], i);
    }
    RGcarbItems[0]->setChecked(true);
    connect(carbGroup, &QButtonGroup::idClicked, this, [this](int) { CarbChoiceClick(); });
    PanelC = new QFrame(this);
    PanelC->setGeometry(12, 76, 440, 32);
    PanDIC = new QFrame(this);
    PanAlk = new QFrame(this);
    PanCO2 = new QFrame(this);
    for (QFrame* p : {PanDIC, PanAlk, PanCO2})
        p->setGeometry(12, 76, 440, 30);
    PanAlk->hide(); // the DIC choice until a water says otherwise
    PanCO2->hide();
    BuildElements(GroupDic);
    LbAlk = label(PanAlk, QString(), 4, 5, 90);
    EcAlk = NewValueField(PanAlk, FieldCompleter);
    EcAlk->setGeometry(96, 3, 90, 24);
    CBAlkU = new QComboBox(PanAlk);
    CBAlkU->setGeometry(190, 3, 110, 24);
    LbCO2 = label(PanCO2, QString(), 4, 5, 150);
    CBCO2a = new QComboBox(PanCO2);
    CBCO2a->setGeometry(160, 3, 100, 24);
    CBCO2u = new QComboBox(PanCO2);
    CBCO2u->setGeometry(264, 3, 90, 24);

    // Cations (left column) and anions (right column).
    BuildElements(GroupMain);

    // Iron.
    Bevel5 = bevel(520, 76, 355, 128);
    RBFeG = new QRadioButton(this);
    RBFeG->setAutoExclusive(false);
    RBFeG->setGeometry(530, 82, 20, 20);
    RLFeG = label(this, QString(), 550, 82, 110);
    RBFe2 = new QRadioButton(this);
    RBFe2->setAutoExclusive(false);
    RBFe2->setGeometry(665, 82, 20, 20);
    RLFe2 = label(this, QString(), 685, 82, 150);
    BuildElements(GroupIronTotal);
    BuildElements(GroupIronSpecies);

    // Redox potential.
    GBox = new QGroupBox(this);
    GBox->setGeometry(520, 212, 355, 86);
    CkRed = new QCheckBox(GBox);
    CkRed->setGeometry(10, 8, 20, 20);
    CLRed = label(GBox, QString(), 30, 8, 200);
    RBEh = new QRadioButton(GBox);
    RBEh->setGeometry(10, 50, 20, 20);
    LBEh = label(GBox, QStringLiteral("Eh [mV]"), 30, 50, 60);
    EdEh = edit(GBox, 92, 48, 75);
    RBpe = new QRadioButton(GBox);
    RBpe->setGeometry(180, 50, 20, 20);
    LBpe = label(GBox, QString(), 200, 50, 70);
    Edpe = edit(GBox, 272, 48, 75);

    // Comment and evaluation temperature.
    // The panel of more elements covers the left part of this box, the comments lie right.
    Bevel2 = bevel(12, 326, 863, 200);
    LabN1 = label(this, QString(), 560, 334, 120);
    EdName1 = edit(this, 560, 354, 305);
    LabN2 = label(this, QString(), 560, 386, 120);
    EdName2 = edit(this, 560, 406, 305);
    CkTb = new QCheckBox(this);
    CkTb->setGeometry(560, 452, 20, 20);
    CLTb = label(this, QString(), 582, 452, 210);
    EdTb = edit(this, 560, 480, 75);

    // More elements: a panel outside the frame until it is asked for.
    PanElm = new QFrame(this);
    PanElm->setFrameShape(QFrame::Box);
    PanElm->setGeometry(1469, 328, 530, 196);
    SetBack(PanElm, FrameColour());
    BuildElements(GroupMore);

    // The holder of the organic acids of a loaded water.
    Panel1 = new QFrame(this);
    Panel1->setGeometry(12, 470, 300, 50);
    Gorg = new QTableWidget(Panel1);
    Gorg->setGeometry(0, 0, 300, 60);

    // Labels read white on the frame's dark blue.
    for (QWidget* w : findChildren<QWidget*>()) {
        if (qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QGroupBox*>(w)) {
            QPalette pal = w->palette();
            pal.setColor(QPalette::WindowText, Qt::white);
            pal.setColor(QPalette::ButtonText, Qt::white);
            w->setPalette(pal);
        }
    }
}

void TFEdit::WireHandlers()
{
    for (QLineEdit* e : {EdName1, EdName2})
        connect(e, &QLineEdit::textEdited, this, [this, e] { EdNameChange(e); });
    for (QLineEdit* e : {EdpH, EdEh, Edpe, EdT, EdTb}) {
        connect(e, &QLineEdit::textEdited, this, [this, e] { EdChange(e); });
        e->installEventFilter(this); // click selects all, leaving runs the exit handlers
    }
    // Typed keys as in every number field of nerix; the editor's own handlers check the changes.
    const auto keys = [this](QWidget* field, bool minus, std::function<QString()> caption) {
        new NumFieldCheck(
            field, Engl, minus, [this] { return MessagePos(); }, std::move(caption), NumFieldCheck::KeysOnly);
    };
    keys(EdpH, true, [] { return QStringLiteral("pH"); });
    keys(EdEh, true, [this] { return LBEh->text().trimmed(); });
    keys(Edpe, true, [this] { return LBpe->text().trimmed(); });
    keys(EdT, false, [] { return QStringLiteral("T"); });
    keys(EdTb, false, [this] { return CLTb->text().trimmed(); });
    keys(EcAlk, false, [this] { return LbAlk->text().trimmed(); });
    for (const ElemRow& r : rows_)
        keys(r.field, false, [l = r.label] { return l->text().trimmed(); }); // the field's caption, as "DIC"
    for (QLineEdit* e : {EdName1, EdName2, EdInpFile})
        e->installEventFilter(this);
    for (const ElemRow& r : rows_) {
        QComboBox* field = r.field;
        connect(field->lineEdit(), &QLineEdit::textEdited, this, [this, field] { EcChange(field); });
        QComboBox* box = r.box;
        connect(box, &QComboBox::currentIndexChanged, this, [this, box] { UnitBoxChange(box); });
    }
    connect(EcAlk->lineEdit(), &QLineEdit::textEdited, this, &TFEdit::EdAlkChange);
    connect(CBAlkU, &QComboBox::currentIndexChanged, this, &TFEdit::CBAlkUChange);
    connect(CBCO2u, &QComboBox::currentIndexChanged, this, &TFEdit::CBCO2uChange);
    CBCO2a->installEventFilter(this);
    if (CBCO2a->lineEdit())
        CBCO2a->lineEdit()->installEventFilter(this);
    connect(CkRed, &QCheckBox::toggled, this, &TFEdit::CkRedClick);
    connect(RBEh, &QRadioButton::toggled, this, &TFEdit::RBEhClick);
    connect(RBpe, &QRadioButton::toggled, this, &TFEdit::RBEhClick);
    connect(CkTb, &QCheckBox::clicked, this, &TFEdit::CkTbClick);
    connect(CkMol, &QCheckBox::clicked, this, &TFEdit::CkMolClick);
    connect(CkPhs, &QCheckBox::toggled, this, &TFEdit::CkPhsClick);
    connect(CkElm, &QCheckBox::toggled, this, &TFEdit::CkElmClick);
    connect(RBFeG, &QRadioButton::clicked, this, &TFEdit::RBFeGClick);
    connect(RBFe2, &QRadioButton::clicked, this, &TFEdit::RBFe2Click);
    // Labels beside the boxes toggle them.
    for (QLabel* l : {CLMol, CLPhs, CLElm, CLRed, CLTb, RLFeG, RLFe2, LBEh, LBpe})
        l->installEventFilter(this);
    PanElm->installEventFilter(this);
}

TFPhas* TFEdit::CreateMineralFrame(TFPhas* existing, const QString& name)
{
    if (existing)
        return existing;
    auto* frame = new TFPhas(this);
    if (!name.isEmpty())
        frame->setObjectName(name);
    frame->move(0, GBox->y() - 11);
    frame->hide();
    return frame;
}

// ---------------------------------------------------------------- captions and colours

void TFEdit::SetCaptions()
{
    const bool e = Engl;
    SetCaptionMolToggle(e, CkMol);
    CLMol->setText(CkMol->text());
    CkMol->setText(QString()); // the label beside the box carries the caption
    CLPhs->setText(e ? QStringLiteral("Minerals") : QStringLiteral("Minerale"));
    CLElm->setText(e ? QStringLiteral("More elements") : QStringLiteral("Mehr Elemente"));
    EdInpFile->setToolTip(e ? QStringLiteral(" Name of input water (input file) ")
                            : QStringLiteral(" Name des Inputwassers (Filename) "));
    CkPhs->setToolTip(e ? QStringLiteral(" Select minerals for equilibrium calculation ")
                        : QStringLiteral(" Minerale für Gleichgewichtsrechnung "));
    CkElm->setToolTip(e ? QStringLiteral(" Additional elements: Si, As, Sr, B, F, Br, Cu, Ni, Zn, Cr, Pb, U ")
                        : QStringLiteral(" weitere Elemente: Si, As, Sr, B, F, Br, Cu, Ni, Zn, Cr, Pb, U "));
    CLMol->setToolTip(CkMol->toolTip());
    CLPhs->setToolTip(CkPhs->toolTip());
    CLElm->setToolTip(CkElm->toolTip());
    CkTb->setToolTip(e ? QStringLiteral(" only for calcite-carbonate equilibrium ")
                       : QStringLiteral(" nur zur Berechnung der Calcitsättigung "));
    CLTb->setToolTip(CkTb->toolTip());
    for (const ElemRow& r : rows_) {
        if (r.def->hint)
            r.label->setToolTip(Tr(e, r.def->hint, r.def->hintGerman));
        // The unit hint is offered for mass units only (UnitBoxChange).
        if (r.def->unitHint)
            r.field->setToolTip(Tr(e, r.def->unitHint, r.def->unitHintGerman));
    }
    LbAlk->setText(e ? QStringLiteral("Alkalinity") : QStringLiteral("Alkalinität"));
    LBpe->setText(e ? QStringLiteral("pe value") : QStringLiteral("pe-Wert"));
    LbAlk->setToolTip(LbAlk->text());
    EcAlk->setToolTip(LbAlk->text());
    RLFeG->setText(e ? QStringLiteral("Fe_total") : QStringLiteral("Fe_gesamt"));
    RLFe2->setText(e ? QStringLiteral("Fe(2) and Fe(3)") : QStringLiteral("Fe(2) und Fe(3)"));
    CLTb->setText(e ? QStringLiteral("with evaluation temperature [°C]") : QStringLiteral("mit Bewertungstemperatur [°C]"));
    CLRed->setText(e ? QStringLiteral("Redox potential") : QStringLiteral("Redoxpotenzial"));
    LabN1->setText(e ? QStringLiteral("Comment") : QStringLiteral("Kommentar"));
    LabN2->setText(LabN1->text());
    CkRed->setToolTip(HintRedoxFix(e, QStringLiteral("O2")));
    CLRed->setToolTip(CkRed->toolTip());
    RGcarbItems[0]->setText(QStringLiteral("DIC"));
    RGcarbItems[1]->setText(e ? QStringLiteral("Alkalinity") : QStringLiteral("Alkalinität (KS43)"));
    RGcarbItems[2]->setText(e ? QStringLiteral("Open CO2 System") : QStringLiteral("Offenes CO2 System"));
}

void TFEdit::SetElementLabels()
{
    for (const ElemRow& r : rows_) {
        const char* caption = r.def->caption;
        r.label->setText(Tr(Engl, caption, r.def->captionGerman ? r.def->captionGerman : caption));
    }
}

void TFEdit::SetColours()
{
    for (QWidget* w : {static_cast<QWidget*>(PanelC), static_cast<QWidget*>(Panel1), static_cast<QWidget*>(GBox),
                       static_cast<QWidget*>(CkMol), static_cast<QWidget*>(CkPhs), static_cast<QWidget*>(CkElm),
                       static_cast<QWidget*>(CkRed), static_cast<QWidget*>(CkTb), static_cast<QWidget*>(RBFeG),
                       static_cast<QWidget*>(RBFe2)})
        SetBack(w, FrameColour());
    for (QFrame* p : {PanDIC, PanAlk, PanCO2})
        SetBack(p, FrameColour());
    Panel1->raise();
    SetBack(ShapeM, EdInpFile->palette().color(QPalette::Base));
    // The three carbonate panels lie on top of one another below the choice.
    for (QFrame* p : {PanDIC, PanAlk, PanCO2})
        p->move(RGcarb->x(), RGcarb->y() + RGcarb->height() - 2);
    const int clLeft = Engl ? 212 + 50 : 217 + 50; // the anion column, beside the cation column
    for (const ElemRow& r : rows_) {
        SetBase(r.box, k3DLight);
        if (r.def->group == GroupMain && r.def->x == kAnionX)
            r.label->move(clLeft, r.label->y());
    }
    EdInpFileExit();
}

QPoint TFEdit::MessagePos() const
{
    if (!parentWidget())
        return {100, 100};
    return {parentWidget()->x() + 30, parentWidget()->y() + 70};
}

void TFEdit::ShowMessage(const QString& text)
{
    QMessageBox box(this);
    box.setWindowTitle(QStringLiteral(" nerix"));
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    RunModal(box);
}

// ---------------------------------------------------------------- units and elements

int TFEdit::Tag(const QWidget* field)
{
    return field->property("Tag").toInt();
}

void TFEdit::SetTag(QWidget* field, int code)
{
    field->setProperty("Tag", code);
    SetBase(field, code >= 1 ? kInfoBk : QColor(Qt::white));
}

int TFEdit::UnitCode(const QString& unitText)
{
    return editconv::UnitCode(QToCp1252(unitText));
}

double TFEdit::TextToNumber(const QString& text) const
{
    const QString t = text.trimmed();
    double v = 0;
    if (t.isEmpty() || !LocaleToDouble(t, v))
        return 0;
    return v;
}

const TFEdit::ElemRow* TFEdit::RowOfBox(const QComboBox* box) const
{
    for (const ElemRow& r : rows_)
        if (r.box == box)
            return &r;
    return nullptr;
}

std::string TFEdit::ElementOfField(const QComboBox* field) const
{
    for (const ElemRow& r : rows_)
        if (r.field == field)
            return ElementName(r);
    return {};
}

void TFEdit::ShowElement(const std::string& name, QComboBox* field)
{
    if (!Sol || !Sol->HasName(PART_ELM, name)) {
        SetFieldText(field, QString());
        return;
    }
    const double v = editconv::ShowValue(*Sol, name, Tag(field));
    SetFieldText(field, QString::fromStdString(editconv::ShowText(v, Sep())));
}

void TFEdit::UnitChanged(const std::string& name, QComboBox* field, QComboBox* box)
{
    // The code follows the box always, so that the box and the code never disagree.
    SetTag(field, UnitCode(box->currentText()));
    if (!Sol || !Sol->HasName(PART_ELM, name))
        return;
    ShowElement(name, field);
}

void TFEdit::UnitBoxChange(QComboBox* box)
{
    const ElemRow* row = RowOfBox(box);
    if (!row)
        return;
    UnitChanged(ElementName(*row), row->field, box);
    if (row->def->unitHint) {
        const bool mass = !box->currentText().contains(QLatin1String("mol"));
        row->field->setToolTip(mass ? Tr(Engl, row->def->unitHint, row->def->unitHintGerman) : QString());
    }
}

void TFEdit::StoreElement(const std::string& name, QComboBox* field)
{
    editconv::StoreValue(*Sol, name, TextToNumber(field->currentText()), Tag(field));
}

void TFEdit::ApplyDensity(double d)
{
    // DIC in a mass unit is corrected as well: its show rule multiplies by the density too.
    for (const ElemRow& r : rows_)
        editconv::ScaleMassEntry(*Sol, ElementName(r), Tag(r.field), d);
}

bool TFEdit::HasMoreElements() const
{
    if (!Sol)
        return false;
    for (const ElemRow& r : rows_)
        if (r.def->group == GroupMore && Sol->HasName(PART_ELM, r.def->name) && Sol->Elem(r.def->name, UNIT_STORED) > 0)
            return true;
    return false;
}

std::vector<std::pair<int, double>> TFEdit::KeptElements() const
{
    // Elements without a field of their own (barium, cadmium, lithium, organic acids, sulfide,
    // nitrite ...) keep their values over a store. Redox states of an element that has a field
    // are shown summed in that field and stored as its total, so they are not kept.
    std::vector<std::pair<int, double>> kept;
    for (int i = 0; i <= Sol->LastIndex(PART_ELM); ++i) {
        const std::string n = Sol->NameAt(PART_ELM, i, 0);
        bool fielded = false;
        for (const ElemRow& r : rows_) {
            const std::string rn = ElementName(r);
            if (n == rn || (n.rfind(rn + "(", 0) == 0 && rn.find('(') == std::string::npos))
                fielded = true;
        }
        const double v = Sol->ElemValueAt(i, UNIT_STORED);
        if (!fielded && v > 0)
            kept.emplace_back(i, v);
    }
    return kept;
}

QWidget* TFEdit::FirstBadField(QString& caption, NumFault* why) const
{
    // An empty field is no value (the checks of pH and pe name those); a minus alone is one still
    // being typed where a minus is allowed. A negative value where none is allowed is refused, as
    // a file's negative amount is: stored, it would be dropped.
    auto bad = [this, why](const QWidget* w) {
        const QString t = FieldText(w).trimmed();
        const bool minus = w == EdpH || w == Edpe;
        double v = 0;
        if (t.isEmpty() || (minus && t == QLatin1String("-")))
            return false;
        const NumFault fault = NumTextFault(t, minus, NumUse(), v);
        if (why)
            *why = fault;
        return fault != NumFault::None;
    };
    struct Named {
        QWidget* field;
        QString caption;
    };
    std::vector<Named> fields = {{EdpH, QStringLiteral("pH")}, {EdT, QStringLiteral("T")}};
    if (CkTb->isChecked())
        fields.push_back({EdTb, CLTb->text()});
    if (CkRed->isChecked())
        fields.push_back({Edpe, LBpe->text()});
    if (CarbChoice() == 1)
        fields.push_back({EcAlk, LbAlk->text()});
    for (const ElemRow& r : rows_)
        fields.push_back({r.field, r.label->text().trimmed()});
    for (const Named& f : fields) {
        if (bad(f.field)) {
            caption = f.caption;
            return f.field;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------- show and store

void TFEdit::ShowSolution(bool openCO2)
{
    if (!Sol)
        return;
    const bool changed = Changed;
    EdName1->setText(QFromCp1252(Sol->Text(PART_CNS, "#name1")));
    EdName2->setText(QFromCp1252(Sol->Text(PART_CNS, "#name2")));
    Sol->SumRedoxStates();
    EdpH->setText(Fix(Sol->Const("pH"), 7, 3));

    const double pe = (Sol->Const("pE") == 0 || CkRed->isChecked()) ? PeFixValue : Sol->Const("pE");
    Edpe->setText(Gen(pe, 15, 0));
    EdEh->setText(Fix(Sol->PeToEh(pe), 6, 2));

    const double t = Sol->Const("temp");
    const double tb = Sol->Const("#temp");
    EdTb->setEnabled(tb >= 1);
    CkTb->setChecked(tb >= 1);
    EdT->setText(Fix(t, 6, 1));
    EdTb->setText(Fix(tb >= 1 ? tb : t, 6, 1));

    const double fe2 = Sol->HasName(PART_ELM, "Fe(2)") ? Sol->Elem("Fe(2)", UNIT_STORED) : 0.0;
    const double fe = Sol->HasName(PART_ELM, "Fe") ? Sol->Elem("Fe", UNIT_STORED) : 0.0;
    RBFeG->setChecked(fe > 0 && !(fe2 > 0));
    RBFeGClick();

    for (const ElemRow& r : rows_) {
        const FEditElement& e = *r.def;
        if (e.enabledWhenHeld)
            r.field->setEnabled(Sol->HasName(PART_ELM, e.name) || (e.alias && Sol->HasName(PART_ELM, e.alias)));
        ShowElement(ElementName(r), r.field);
    }

    const double c4 = Sol->HasName(PART_ELM, "C(4)") ? Sol->Elem("C(4)", UNIT_STORED) : 0.0;
    if (openCO2) {
        EcAlk->setEditText(QString());
        SetCarbChoice(2);
    } else if (Sol->Text(PART_CNS, "#Alk").size() >= 2 && !(c4 > 0)) {
        EcAlk->setEditText(Gen(AlkalinityInUnit(false), 6, 4));
        SetCarbChoice(1);
    } else {
        EcAlk->setEditText(QString());
        SetCarbChoice(0);
    }

    CkMol->setChecked(Sol->Text(PART_CNS, "units") == "#ON");
    SetMolarUnits(CkMol->isChecked());
    Changed = changed;
}

bool TFEdit::StoreToSolution(bool report)
{
    if (!Loaded || !Sol)
        return false;
    QString caption;
    NumFault fault = NumFault::None;
    if (QWidget* field = FirstBadField(caption, &fault)) {
        // A text that is no number, or a negative amount, is never stored (as 0, or dropped).
        if (!report)
            return false;
        ShowMessage(NumFaultText(Engl, caption, FieldText(field), fault));
        field->setFocus();
        return false;
    }
    const std::vector<std::pair<int, double>> kept = KeptElements();
    Sol->ScaleElements(0);
    for (const auto& [i, v] : kept)
        Sol->SetElemAt(i, v, UNIT_STORED);

    Sol->SetText(PART_CNS, "#name1", QToCp1252(EdName1->text()));
    Sol->SetText(PART_CNS, "#name2", QToCp1252(EdName2->text()));
    const QString ph = EdpH->text().trimmed();
    Sol->SetConst("pH", ph.isEmpty() || ph == QLatin1String("-") ? 0.0 : TextToNumber(ph));
    // The temperature typed last counts even when its field was not left before the store.
    if (!EdT->text().trimmed().isEmpty())
        Sol->SetConst("temp", TextToNumber(EdT->text()));
    Sol->SetConst("#temp", CkTb->isChecked() ? TextToNumber(EdTb->text()) : 0.0);
    Sol->SetConst("pE", CkRed->isChecked() ? TextToNumber(Edpe->text()) : PeLoaded);
    // A typed Eh is run as typed at the temperature stored, whichever of the two was typed last.
    if (double eh = 0; CkRed->isChecked() && RBEh->isChecked() && LocaleToDouble(EdEh->text().trimmed(), eh))
        PeFromEh(eh);

    // Iron is stored as its total or as Fe(2) and Fe(3), as the iron mode says; the other stays 0.
    const int ironShown = RBFe2->isChecked() ? GroupIronSpecies : GroupIronTotal;
    for (const ElemRow& r : rows_) {
        const int group = r.def->group;
        if ((group == GroupIronTotal || group == GroupIronSpecies) && group != ironShown)
            continue;
        StoreElement(ElementName(r), r.field);
    }

    for (const char* species : {"HCO3-", "CO3-2", "CO2"}) {
        const double x = Sol->HasName(PART_ION, species) ? Sol->Ion(species, UNIT_STORED) : 0.0;
        Sol->SetConst(std::string("#") + species, x);
    }
    if (DensOn) {
        Sol->UpdateDensity();
        // Divide by the density that the show rule multiplies with, so that both agree.
        ApplyDensity(editconv::DensityFactor(*Sol));
    }
    Sol->SetText(PART_CNS, "units", CkMol->isChecked() ? "#ON" : "");
    return true;
}

bool TFEdit::FillGorgGrid()
{
    Gorg->clear();
    Gorg->setColumnCount(5);
    Gorg->setRowCount(20);
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < 5; ++c)
            Gorg->setItem(r, c, new QTableWidgetItem(QStringLiteral("0")));
    int k = 0;
    for (int i = 0; Sol && i <= Sol->LastIndex(PART_ELM) && k < 20; ++i) {
        if (Sol->ElemType(i) != 5 || !(Sol->ElemValueAt(i, UNIT_STORED) > 0))
            continue;
        Gorg->item(k, 0)->setText(QString::number(k + 1));
        Gorg->item(k, 1)->setText(QString::number(i));
        Gorg->item(k, 2)->setText(QFromCp1252(Sol->NameAt(PART_ELM, i, 0)));
        // Full precision in the C form: the holder is no field the user reads.
        Gorg->item(k, 3)->setText(QString::number(Sol->ElemValueAt(i, UNIT_STORED), 'g', 17));
        Gorg->item(k, 4)->setText(QStringLiteral("5"));
        ++k;
    }
    Gorg->setRowCount(k);
    return k > 0;
}

void TFEdit::StoreGorgGrid()
{
    for (int r = 0; Sol && r < Gorg->rowCount(); ++r) {
        bool ok1 = false, ok3 = false;
        const int index = Gorg->item(r, 1)->text().toInt(&ok1);
        const double x = Gorg->item(r, 3)->text().toDouble(&ok3);
        if (ok1 && ok3 && index >= 0 && x > 0)
            Sol->SetElemAt(index, x, UNIT_STORED);
    }
}

// ---------------------------------------------------------------- switches

void TFEdit::ShowRedoxControls(bool visible)
{
    for (QWidget* w : {static_cast<QWidget*>(RBEh), static_cast<QWidget*>(RBpe), static_cast<QWidget*>(LBEh),
                       static_cast<QWidget*>(LBpe), static_cast<QWidget*>(EdEh), static_cast<QWidget*>(Edpe)})
        w->setVisible(visible);
}

double TFEdit::AlkalinityInUnit(bool fromField) const
{
    const double f = editconv::AlkalinityFactor(QToCp1252(ItemText(CBAlkU, CBAlkU->currentIndex())));
    if (fromField)
        return f == 0 ? 0.0 : TextToNumber(EcAlk->currentText()) / f;
    return Sol ? Sol->Const("#Alk") * f : 0.0;
}

void TFEdit::FillAlkalinityUnits(QComboBox* box)
{
    const QSignalBlocker block(box);
    box->clear();
    box->addItems({QStringLiteral(" mmol/L"), QStringLiteral(" meq/L"), QStringLiteral(" ppm CaCO3"), QStringLiteral(" °dH")});
}

void TFEdit::SetMolarUnits(bool molar)
{
    const int index = molar ? 4 : 1;
    const bool changed = Changed;
    for (const ElemRow& r : rows_) {
        const QSignalBlocker block(r.box);
        r.box->setCurrentIndex(index);
        UnitBoxChange(r.box);
    }
    Changed = changed;
    PAR par;
    par.SetVal("UNIT", molar ? 0 : 1);
}

void TFEdit::ShowIronMode()
{
    const int shown = RBFeG->isChecked() ? GroupIronTotal : GroupIronSpecies;
    for (const ElemRow& r : rows_) {
        const int group = r.def->group;
        if (group == GroupIronTotal || group == GroupIronSpecies)
            for (QWidget* w : {static_cast<QWidget*>(r.field), static_cast<QWidget*>(r.box), static_cast<QWidget*>(r.label)})
                w->setVisible(group == shown);
    }
}

void TFEdit::ShowMoreElements(bool show)
{
    PanElm->move(show ? Bevel2->x() + 2 : 1469, Bevel2->y() + 2);
    if (CkElm->isChecked()) {
        CkPhs->setChecked(false);
        PanElm->raise();
    }
}

void TFEdit::ShowMineralFrame(bool show)
{
    MineralFrame->BindPhaseList(Sol, Engl, PhasFile);
    MineralFrame->FillPhaseList(width());
    MineralFrame->setVisible(show);
    MineralFrame->raise();
}

int TFEdit::CarbChoice() const
{
    for (int i = 0; i < 3; ++i)
        if (RGcarbItems[i]->isChecked())
            return i;
    return -1;
}

void TFEdit::SetCarbChoice(int choice)
{
    if (choice == CarbChoice())
        return;
    RGcarbItems[choice]->setChecked(true);
    RGcarbClick();
}

// ---------------------------------------------------------------- handlers

void TFEdit::EdNameChange(QLineEdit* edit)
{
    Changed = true;
    // A letter that nerix's texts (code page 1252) cannot hold would become '?' at the save without a
    // word: it becomes '?' in the field at once, and the user hears which letters those are.
    const QString text = edit->text();
    const QByteArray utf8 = text.toUtf8();
    const std::string letters = UnheldUtf8Letters(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
    if (letters.empty())
        return;
    const QString held = QFromCp1252(QToCp1252(text));
    const int cursor = edit->cursorPosition() - static_cast<int>(text.size() - held.size());
    edit->setText(held);
    edit->setCursorPosition(std::max(0, cursor));
    ShowMessage(
        UnheldLettersText(Engl, QString(), QString::fromUtf8(letters.data(), static_cast<qsizetype>(letters.size()))));
}

void TFEdit::EdChange(QLineEdit* edit)
{
    Changed = true;
    if (edit->text() == QLatin1String("-"))
        return;
    const QPoint p = MessagePos();
    const bool minus = edit == EdpH || edit == EdEh || edit == Edpe;
    if (ValidateNumEdit(edit, Engl, p.x(), p.y(), minus) && Loaded)
        StoreToSolution(false);
}

void TFEdit::EcChange(QComboBox* field)
{
    Changed = true;
    const QPoint p = MessagePos();
    if (ValidateNumEdit(field, Engl, p.x(), p.y(), false) && Loaded)
        StoreToSolution(false);
}

void TFEdit::RemoveLoneMinus(QLineEdit* edit)
{
    if (edit->text() == QLatin1String("-"))
        edit->setText(QString());
}

void TFEdit::EdEhExit()
{
    RemoveLoneMinus(EdEh);
    double eh = 0;
    if (Sol && LocaleToDouble(EdEh->text().trimmed(), eh))
        PeFromEh(eh);
}

void TFEdit::PeFromEh(double eh)
{
    Sol->SetEh(eh);
    // The pe field holds the pe that is stored and run: it gets the decimals that give back
    // the Eh typed, or the Eh shown from it later would be another (150.5 mV at 10.5 °C is
    // pe 2.67409; "2.674" reads back as 150.51 mV).
    const double pe = Sol->Const("pE");
    const QString typed = Fix(eh, 7, 2);
    QString text;
    for (int decimals = 3; decimals <= 6; ++decimals) {
        text = Fix(pe, 7, decimals);
        if (Fix(Sol->PeToEh(TextToNumber(text)), 7, 2) == typed)
            break;
    }
    Edpe->setText(text);
}

void TFEdit::FollowRedoxField()
{
    if (!Sol)
        return;
    double eh = 0;
    if (CkRed->isChecked() && RBEh->isChecked() && LocaleToDouble(EdEh->text().trimmed(), eh))
        PeFromEh(eh);
    else
        EdEh->setText(Fix(Sol->Eh(), 7, 2));
}

void TFEdit::EdpeExit()
{
    RemoveLoneMinus(Edpe);
    double pe = 0;
    if (Sol && LocaleToDouble(Edpe->text().trimmed(), pe)) {
        Sol->SetConst("pE", pe);
        EdEh->setText(Fix(Sol->Eh(), 7, 2));
    }
}

void TFEdit::EdTExit()
{
    if (EdT->text().trimmed().isEmpty())
        EdT->setText(QStringLiteral("25"));
    double t = 0;
    if (Sol && LocaleToDouble(EdT->text().trimmed(), t)) {
        Sol->SetConst("temp", t);
        FollowRedoxField();
    }
    Changed = true;
}

void TFEdit::EdAlkChange()
{
    const QPoint p = MessagePos();
    ValidateNumEdit(EcAlk, Engl, p.x(), p.y(), false);
    if (Sol) {
        if (!EcAlk->currentText().isEmpty()) {
            Sol->SetConst("#Alk", AlkalinityInUnit(true));
            Sol->SetText(PART_CNS, "#Alk", "ON");
            EcC4->setEditText(QString()); // an alkalinity input replaces a DIC input
        } else {
            Sol->SetText(PART_CNS, "#Alk", "");
            Sol->SetConst("#Alk", 0);
        }
    }
    Changed = true;
}

void TFEdit::CBAlkUChange()
{
    EcAlk->setEditText(Gen(AlkalinityInUnit(false), 6, 4));
    SetBase(EcAlk, ItemText(CBAlkU, CBAlkU->currentIndex()).contains(QLatin1String("/L")) ? kInfoBk : QColor(Qt::white));
}

void TFEdit::CBCO2aExit()
{
    if (Gas && parentWidget())
        Gas->ValueChange(parentWidget()->x() + 50, parentWidget()->y() + 200);
    else if (Gas)
        Gas->ValueChange(100, 100);
}

void TFEdit::CBCO2uChange()
{
    if (Gas)
        Gas->UnitChange();
}

void TFEdit::CarbChoiceClick()
{
    const int before = shownCarbChoice_;
    const int choice = CarbChoice();
    if (choice == before || !Sol || !Loaded) {
        RGcarbClick();
        return;
    }
    const bool hasDic = TextToNumber(EcC4->currentText()) > 0;
    const bool hasAlk = !EcAlk->currentText().trimmed().isEmpty() && TextToNumber(EcAlk->currentText()) > 0;
    const bool toAlk = choice == 1 && hasDic;
    const bool toDic = choice == 0 && before == 1 && hasAlk;
    double alkalinity = 0, dic = 0;
    if ((toAlk || toDic) && !WaterCarbonate(alkalinity, dic)) {
        // The figure cannot be computed: the water keeps the input it has, shown as it is.
        SetCarbChoice(before);
        return;
    }
    if (toAlk) {
        Sol->SetConst("#Alk", alkalinity);
        Sol->SetText(PART_CNS, "#Alk", "ON");
        Sol->SetElem("C(4)", 0, UNIT_STORED);
        EcC4->setEditText(QString()); // the alkalinity replaces the DIC input, as a typed one does
    } else if (toDic) {
        Sol->SetText(PART_CNS, "#Alk", "");
        Sol->SetConst("#Alk", 0);
        EcAlk->setEditText(QString());
    }
    RGcarbClick(); // shows the alkalinity of the record in its unit
    if (toDic) {
        Sol->SetElem("C(4)", dic, UNIT_MMOLL);
        ShowElement("C(4)", EcC4);
        StoreToSolution(false);
    }
}

bool TFEdit::WaterCarbonate(double& alkalinity, double& dic)
{
    if (!StoreToSolution(true))
        return false;
    const std::string path = JoinPath(PAR().Text("DIR_TMP"), "carb.tmp");
    SOL result;
    RunOutcome run;
    if (Sol->WriteSolFile(path, true, false) == 1)
        run = RunEngine(*NewEngine(), InputRun(path), &result);
    std::error_code ec;
    std::filesystem::remove(path, ec);
    if (!run.Ok()) {
        ShowMessage(Engl ? QStringLiteral("The carbonate system of this water cannot be computed; it keeps its input.")
                         : QStringLiteral(
                             "Das Karbonatsystem dieses Wassers lässt sich nicht berechnen; es behält seine Eingabe."));
        return false;
    }
    alkalinity = result.Const("#Alk");
    dic = result.Elem("C(4)", UNIT_MMOLL);
    return true;
}

void TFEdit::RGcarbClick()
{
    const int choice = CarbChoice();
    shownCarbChoice_ = choice;
    PanDIC->setVisible(choice == 0);
    PanAlk->setVisible(choice == 1);
    PanCO2->setVisible(choice == 2);
    {
        const QSignalBlocker block(CBC4);
        CBC4->setCurrentIndex(CkMol->isChecked() ? 4 : 1);
    }
    Changed = true;
    UnitBoxChange(CBC4);
    if (choice == 1)
        CBAlkUChange();
}

void TFEdit::CkRedClick()
{
    ShowRedoxControls(true);
    EdEh->setEnabled(false);
    const bool red = CkRed->isChecked();
    const bool peWas = RBpe->isChecked();
    {
        const QSignalBlocker block(RBEh);
        SetRadio(RBEh, false);
    }
    RBEh->setEnabled(red);
    Edpe->setEnabled(red && peWas);
    SetRadio(RBpe, red); // runs RBEhClick on a change
    RBpe->setEnabled(red);
    if (red)
        Edpe->setEnabled(true);
    if (!red)
        Edpe->setText(Gen(PeLoaded, 15, 0));
    if (!CkPhs->isChecked()) {
        EdEh->raise();
        Edpe->raise();
    }
}

void TFEdit::RBEhClick()
{
    EdEh->setEnabled(RBEh->isChecked());
    Edpe->setEnabled(RBpe->isChecked());
}

void TFEdit::CkTbClick()
{
    EdTb->setEnabled(CkTb->isChecked());
    Changed = true;
}

void TFEdit::CkMolClick()
{
    SetMolarUnits(CkMol->isChecked());
}

void TFEdit::CkPhsClick()
{
    ShowMineralFrame(CkPhs->isChecked());
}

void TFEdit::CkElmClick()
{
    ShowMoreElements(CkElm->isChecked());
}

void TFEdit::RBFeGClick()
{
    ShowIronMode();
    RBFe2->setChecked(!RBFeG->isChecked());
}

void TFEdit::RBFe2Click()
{
    ShowIronMode();
    RBFeG->setChecked(!RBFe2->isChecked());
    ShowIronMode();
}

void TFEdit::EdInpFileClick()
{
    QPalette pal = EdInpFile->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    EdInpFile->setPalette(pal);
    SetBack(ShapeM, Qt::white);
    EdInpFile->selectAll();
}

void TFEdit::EdInpFileExit()
{
    QPalette pal = EdInpFile->palette();
    pal.setColor(QPalette::Base, kBtnFace);
    pal.setColor(QPalette::Text, NavyColour());
    EdInpFile->setPalette(pal);
    SetBack(ShapeM, kBtnFace);
}

void TFEdit::FrameClick()
{
    CkPhs->setChecked(false);
}

void TFEdit::mousePressEvent(QMouseEvent* event)
{
    FrameClick();
    QWidget::mousePressEvent(event);
}

bool TFEdit::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress) {
        if (watched == CLMol) {
            CkMol->setChecked(!CkMol->isChecked());
            CkMolClick();
        } else if (watched == CLPhs) {
            CkPhs->toggle();
        } else if (watched == CLElm) {
            CkElm->toggle();
        } else if (watched == CLRed) {
            CkRed->toggle();
        } else if (watched == CLTb) {
            CkTb->setChecked(!CkTb->isChecked());
            CkTbClick();
        } else if (watched == RLFeG && !RBFeG->isChecked()) {
            RBFeG->setChecked(true);
            RBFeGClick();
        } else if (watched == RLFe2 && !RBFe2->isChecked()) {
            RBFe2->setChecked(true);
            RBFe2Click();
        } else if (watched == LBEh && !RBEh->isChecked() && CkRed->isChecked()) {
            RBEh->setChecked(true);
        } else if (watched == LBpe && !RBpe->isChecked() && CkRed->isChecked()) {
            RBpe->setChecked(true);
        } else if (watched == PanElm) {
            PanElm->raise();
        } else if (watched == EdInpFile) {
            EdInpFileClick();
        }
    } else if (type == QEvent::MouseButtonRelease) {
        // A click selects the whole text: after the field's own press handling, which places the
        // caret and clears a selection; a text selected by dragging stays as selected.
        for (QLineEdit* e : {EdpH, EdEh, Edpe, EdT, EdTb, EdName1, EdName2, EdInpFile})
            if (watched == e && !e->hasSelectedText())
                e->selectAll();
    } else if (type == QEvent::FocusOut) {
        if (watched == EdpH)
            RemoveLoneMinus(EdpH);
        else if (watched == EdEh)
            EdEhExit();
        else if (watched == Edpe)
            EdpeExit();
        else if (watched == EdT)
            EdTExit();
        else if (watched == EdInpFile)
            EdInpFileExit();
        else if (watched == CBCO2a || (CBCO2a && watched == CBCO2a->lineEdit()))
            CBCO2aExit();
    }
    return QWidget::eventFilter(watched, event);
}

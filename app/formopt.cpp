/*
 * Shows the settings window for the conductivity method and the three nitrogen redox transitions,
 * and writes the choices back into the settings. The constructor reads ENGL, the NRED_NO_* keys,
 * EC_TYPE and TEST through PAR, builds controls at fixed positions and centres the window on its
 * owner. Every way of closing passes through done, which calls SaveOptions; that writes only after
 * OK has set Accepted, so Esc and the close box leave the settings as they were. OptionsChanged
 * then tells the caller whether the nitrogen switches differ from those read at opening.
 */
#include "formopt.h"

#include "formhelp.h"
#include "par.h"
#include "ui_captions.h"
#include "ui_dialogs.h"
#include "ui_modal.h"
#include "ui_window.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr int kWidth = 540;

} // namespace

TFormOpt::TFormOpt(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormOpt"));
    // Starts false, so a window closed any way but OK writes nothing.
    Accepted = false;
    BuildControls();
    {
        PAR par;
        // Read before SetOptCaptions, which picks every text by it.
        engl_ = par.IsSet("ENGL");
        SetOptCaptions();
        // A box is ticked when its key is not set, so a tick means the transition is allowed;
        // initial_ keeps these ticks for OptionsChanged.
        const char* keys[3] = {"NRED_NO_NO2", "NRED_NO_N2", "NRED_NO_NH4"};
        QCheckBox* boxes[3] = {CBN3, CBN0, CBNA};
        for (size_t i = 0; i < 3; ++i) {
            initial_[i] = !par.IsSet(keys[i]);
            boxes[i]->setChecked(initial_[i]);
        }
        // Kept so that SaveOptions can write it back when no item is chosen.
        storedEcType_ = par.GetInt("EC_TYPE");
        SetEcItemIndex(storedEcType_);
        BtTest->setVisible(par.IsSet("TEST"));
    }
    // The size is taken from the placed children and then fixed, so the window cannot be resized.
    adjustSize();
    setFixedSize(size());
    if (owner) {
        const QRect r = owner->geometry();
        // The window is centred over the owner's rectangle; without an owner it stays where Qt
        // puts it.
        move(CenteredPos(r.x(), r.y(), r.width(), r.height(), size()));
    }
}

void TFormOpt::BuildControls()
{
    LbEC = new QLabel(this);
    LbEC->setObjectName(QStringLiteral("LbEC"));
    LbEC->setGeometry(12, 8, kWidth - 24, 20);
    RgEC = new QGroupBox(this);
    RgEC->setObjectName(QStringLiteral("RgEC"));
    RgEC->setGeometry(10, 30, kWidth - 20, 96);
    RgECGroup = new QButtonGroup(this);
    // The button ids 0..2 are the EC_TYPE values that checkedId returns.
    for (int i = 0; i < 3; ++i) {
        auto* item = new QRadioButton(RgEC);
        item->setObjectName(QStringLiteral("RgEC%1").arg(i));
        item->setGeometry(12, 8 + 28 * i, kWidth - 48, 24);
        RgECGroup->addButton(item, i);
        RgECItems[static_cast<size_t>(i)] = item;
    }

    LbN = new QLabel(this);
    LbN->setObjectName(QStringLiteral("LbN"));
    LbN->setGeometry(12, 136, kWidth - 24, 20);
    GBoxN = new QGroupBox(this);
    GBoxN->setObjectName(QStringLiteral("GBoxN"));
    GBoxN->setGeometry(10, 158, kWidth - 20, 96);
    // Pointers to the members, so that the loop fills CBN3, CBN0 and CBNA in the same order as the
    // keys read in the constructor.
    QCheckBox** boxes[3] = {&CBN3, &CBN0, &CBNA};
    const char* names[3] = {"CBN3", "CBN0", "CBNA"};
    for (int i = 0; i < 3; ++i) {
        auto* box = new QCheckBox(GBoxN);
        box->setObjectName(QString::fromLatin1(names[i]));
        box->setGeometry(12, 8 + 28 * i, kWidth - 48, 24);
        *boxes[i] = box;
    }

    auto button = [this](const char* name, int x, int width) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(x, 266, width, 28);
        // With autoDefault off, a button does not become the default when it takes focus.
        b->setAutoDefault(false);
        return b;
    };
    BtEsc = button("BtEsc", 10, 110);
    BtHelp = button("BtHelp", 128, 32);
    BtHelp->setText(QStringLiteral("?"));
    BtTest = button("BtTest", 170, 110);
    BtTest->setText(QStringLiteral("Test Button"));
    BtOK = button("BtOK", kWidth - 120, 110);

    connect(BtOK, &QPushButton::clicked, this, [this] { BtOKClick(); });
    connect(BtEsc, &QPushButton::clicked, this, [this] { BtEscClick(); });
    connect(BtHelp, &QPushButton::clicked, this, [this] { BtHelpClick(); });
    connect(BtTest, &QPushButton::clicked, this, [this] { BtTestClick(); });
}

void TFormOpt::SetOptCaptions()
{
    const bool e = engl_;
    setWindowTitle(Tr(e, "  Settings", "  Einstellungen"));
    LbN->setText(Tr(e, " Redox Reactions of Nitrogen", " Redox-Reaktionen mit Stickstoff"));
    CBN3->setText(QStringLiteral(" NO3 <==> NO2"));
    CBN0->setText(Tr(e, " NO3 <==> N2 (denitrification)", " NO3 <==> N2 (Denitrifikation)"));
    CBNA->setText(QStringLiteral(" NO3 <==> NH4"));
    LbEC->setText(Tr(e, " Electrical Conductivity ", " elektr. Leitfähigkeit "));
    RgECItems[0]->setText(Tr(e, "linear (proportional to ionic strength)", "linear (proportional zur Ionenstärke)"));
    RgECItems[1]->setText(QStringLiteral("pseudo-linear (empirical relation of 1976)"));
    RgECItems[2]->setText(Tr(e, "based on diffusion coefficients (specific conductance of 2010)",
                             "basiert auf Diffusionskoeffizienten (spezifische Leitfähigkeit von 2010)"));
    const QString allows = Tr(e, " allows transitions between redox states N(5) and ",
                              " erlaubt Übergänge zwischen Redoxzuständen N(5) und ");
    CBN3->setToolTip(allows + QStringLiteral("N(3) "));
    CBN0->setToolTip(allows + QStringLiteral("N(0) ") +
                     Tr(e, "\n(default: No denitrification) ", "\n(im Standardfall: Keine Denitrifikation) "));
    CBNA->setToolTip(allows + QStringLiteral("N(-3) "));
    SetCaptionsBackOk(e, BtEsc, BtOK);
    SetHintHelp(e, BtHelp);
}

int TFormOpt::EcItemIndex() const
{
    // Gives -1 when no item is checked.
    return RgECGroup->checkedId();
}

void TFormOpt::SetEcItemIndex(int index)
{
    // A stored method outside 0..2 shows no item; it is written back unchanged unless one is chosen.
    RgECGroup->setExclusive(false);
    for (int i = 0; i < 3; ++i)
        RgECItems[static_cast<size_t>(i)]->setChecked(i == index);
    RgECGroup->setExclusive(true);
}

bool TFormOpt::OptionsChanged() const
{
    // Only the nitrogen boxes count; a change of the conductivity method alone, or a cancelled
    // window, gives false.
    return Accepted && (CBN3->isChecked() != initial_[0] || CBN0->isChecked() != initial_[1] ||
                        CBNA->isChecked() != initial_[2]);
}

void TFormOpt::BtOKClick()
{
    Accepted = true;
    accept();
}

void TFormOpt::BtEscClick()
{
    Accepted = false;
    reject();
}

void TFormOpt::BtTestClick()
{
    QMessageBox box(this);
    ResetTaskDialog(&box);
    box.setText(QStringLiteral("Test"));
    box.setStandardButtons(QMessageBox::Ok);
    RunModal(box);
}

void TFormOpt::BtHelpClick()
{
    ShowHelpTopics(this, {{"Electrical Conductivity", "Elektrische Leitfähigkeit", "H_SETT_EC"},
                          {"Redox Reactions of Nitrogen", "Redox-Reaktionen mit Stickstoff", "H_SETT_REDOX"}});
}

void TFormOpt::SaveOptions()
{
    if (!Accepted)
        return;
    PAR par;
    // A ticked box writes 0 and an unticked box writes 1, the reverse of how the constructor read
    // them.
    par.SetVal("NRED_NO_NO2", CBN3->isChecked() ? 0 : 1);
    par.SetVal("NRED_NO_N2", CBN0->isChecked() ? 0 : 1);
    par.SetVal("NRED_NO_NH4", CBNA->isChecked() ? 0 : 1);
    const int ec = EcItemIndex();
    // With no item chosen (-1), the stored value goes back unchanged; a stored 5 stays 5.
    par.SetVal("EC_TYPE", ec >= 0 ? ec : storedEcType_);
}

void TFormOpt::done(int result)
{
    // Saving comes before QDialog::done, so the settings are written before the window's modal run
    // returns to its caller.
    SaveOptions();
    QDialog::done(result);
}

void TFormOpt::keyPressEvent(QKeyEvent* event)
{
    // Help and escape go through HandleWindowKey; any key it does not take goes to QDialog's own
    // handling.
    if (!HandleWindowKey(event, {[this] { BtHelpClick(); }, [this] { BtEscClick(); }}))
        QDialog::keyPressEvent(event);
}

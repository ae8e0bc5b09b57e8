/*
 * Builds the about dialog by hand from fixed-position labels, two rules and four buttons, and
 * fills it from the settings read through PAR. The constructor reads the language, the test mode,
 * the version and two help page numbers once, then derives WebBase from the test mode and the
 * program folder. The three address methods combine WebBase with either the version text or a page
 * number. The click handlers pass those addresses to OpenHelpAddress, and the dialog stays open.
 * Each time the dialog is shown, FormActivate trims its height to end just below the back button.
 */
#include "forminfo.h"

#include "appinfo.h"

#include "helppages.h"
#include "par.h"
#include "qcp1252.h"
#include "ui_captions.h"
#include "ui_window.h"

#include <QDir>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace {
// Creates a child label at a fixed pixel rectangle; the Qt parent owns it, so it is never deleted
// by hand.
QLabel* MakeLabel(QWidget* parent, const char* name, int x, int y, int w, int h)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(x, y, w, h);
    return l;
}

// font() and palette() return copies, so each is changed and then set back on the label to take
// effect.
void Navy(QLabel* l)
{
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, NavyColour());
    l->setPalette(p);
}

// A sunken horizontal rule from x 10 to 390 in the 400-wide dialog, 4 pixels high.
QFrame* MakeLine(QWidget* parent, const char* name, int y)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setGeometry(10, y, 380, 4);
    return line;
}

QPushButton* MakeButton(QWidget* parent, const char* name, int x, int y, int w)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, y, w, 28);
    // With auto-default off, a focused button does not become the dialog's default, so Return does
    // not press it.
    b->setAutoDefault(false);
    return b;
}

// The caption of the home button: where the pages are, without the scheme.
QString SiteCaption(const QString& webBase)
{
    const QUrl url(webBase);
    if (url.isLocalFile())
        return QDir::toNativeSeparators(url.toLocalFile());
    return url.host() + (url.port() > 0 ? QStringLiteral(":%1").arg(url.port()) : QString());
}
} // namespace

TFormInfo::TFormInfo(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormInfo"));
    setWindowTitle(QStringLiteral(" Info"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    setPalette(pal);

    LbVERS = MakeLabel(this, "LbVERS", 15, 12, 200, 22);
    Navy(LbVERS);
    Lvers = MakeLabel(this, "Lvers", 215, 12, 170, 22);
    Lvers->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Navy(Lvers);
    Shape1 = MakeLine(this, "Shape1", 40);
    LPhre1 = MakeLabel(this, "LPhre1", 15, 52, 370, 20);
    LPhre3 = MakeLabel(this, "LPhre3", 15, 74, 370, 20);
    LabM = MakeLabel(this, "LabM", 15, 106, 370, 20);
    BtHome = MakeButton(this, "BtHome", 15, 128, 370);
    BtManu = MakeButton(this, "BtManu", 15, 166, 180);
    BtManu->setText(QStringLiteral("Online Manual"));
    BtExmp = MakeButton(this, "BtExmp", 205, 166, 180);
    BtExmp->setText(QStringLiteral("Examples"));
    BtEnd = MakeButton(this, "BtEnd", 265, 208, 120);
    Shape2 = MakeLine(this, "Shape2", 246);
    // The height of 300 is provisional: FormActivate fixes the final size on show.
    resize(400, 300);

    connect(BtHome, &QPushButton::clicked, this, [this] { BtHomeClick(); });
    connect(BtManu, &QPushButton::clicked, this, [this] { BtManuClick(); });
    connect(BtExmp, &QPushButton::clicked, this, [this] { BtExmpClick(); });
    connect(BtEnd, &QPushButton::clicked, this, [this] { BtEndClick(); });

    // PAR lives only inside the block; everything needed later is copied into members or into
    // folder before it ends.
    QString folder;
    {
        PAR par;
        Engl = par.IsSet("ENGL");
        TestMode = par.IsSet("TEST");
        LPhre1->setText(Engl ? QStringLiteral("Hydrochemistry.") : QStringLiteral("Hydrochemie."));
        // The equilibria come from nerix's own engine library; name it, not another solver.
        LPhre3->setText((Engl ? QStringLiteral("Numerical solver: %1 (nerix engine)")
                              : QStringLiteral("Numerik-Solver: %1 (nerix-Engine)"))
                            .arg(QLatin1String(appinfo::EngineName)));
        LabM->setText(Engl ? QStringLiteral("Check for updates here:") : QStringLiteral("Info zu neuen Updates:"));
        // HomeAddress reads the version back from this label, so the label must be filled before
        // any address is built.
        Lvers->setText(QString::fromLocal8Bit(par.Text("VERS").c_str()));
        ManuTag = HelpPageNumber(par, "H_MAIN_MANUAL", Engl);
        ExmpTag = HelpPageNumber(par, "H_MAIN_EXMPL", Engl);
        folder = QPathText(par.Text("DIR_CUR"));
    }
    // WebBase must be set before the home button's caption and tooltip, which both derive from it.
    WebBase = HelpWebBase(TestMode, folder);
    BtHome->setText(SiteCaption(WebBase));
    BtHome->setToolTip(QStringLiteral(" ") + HomeAddress() + QStringLiteral(" "));
    // The next button is passed as null, so only the back button gets a caption.
    SetCaptionsNextBack(Engl, nullptr, BtEnd);
    LbVERS->setText(QStringLiteral("nerix version"));
    // Centers the dialog on its owner: with the owner's center at (500, 400) and the 400x300 rect
    // centered at (200, 150), the top-left corner lands at (300, 250).
    if (owner)
        move(owner->geometry().center() - rect().center());
}

QString TFormInfo::HomeAddress() const
{
    return VersionPageAddress(WebBase, Lvers->text(), Engl);
}

QString TFormInfo::ManualAddress() const
{
    return HelpPageAddress(WebBase, ManuTag);
}

QString TFormInfo::ExamplesAddress() const
{
    return HelpPageAddress(WebBase, ExmpTag);
}

void TFormInfo::FormActivate()
{
    // The window ends just below the row of the back button.
    setFixedSize(width(), Shape2->y() + 8);
    Shape2->hide();
}

void TFormInfo::BtHomeClick()
{
    OpenHelpAddress(HomeAddress());
}

void TFormInfo::BtManuClick()
{
    OpenHelpAddress(ManualAddress());
}

void TFormInfo::BtExmpClick()
{
    OpenHelpAddress(ExamplesAddress());
}

void TFormInfo::BtEndClick()
{
    close();
}

void TFormInfo::keyPressEvent(QKeyEvent* event)
{
    // The base QDialog handler is never called, so its own key handling does not run; keys
    // HandleWindowKey does not take are accepted and go no further.
    if (!HandleWindowKey(event, {{}, [this] { close(); }}))
        event->accept(); // the other keys do nothing
}

void TFormInfo::showEvent(QShowEvent* event)
{
    // Runs on every show, before the base class handles the event.
    FormActivate();
    QDialog::showEvent(event);
}

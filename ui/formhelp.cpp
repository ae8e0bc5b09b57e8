/*
 * Builds the help window: five clickable label panels stacked from the top and a back button, laid
 * out so that only panels with a caption show. AddHelpTopic fills one panel from the settings
 * (language, test mode, program folder, page number) and sets the window's web base. A panel click
 * opens the address made from that base and the panel's Tag, then closes the window.
 * ShowHelpTopics fills the panels in order and runs the window modally.
 */
#include "formhelp.h"

#include "helppages.h"
#include "par.h"
#include "qcp1252.h"
#include "ui_captions.h"
#include "ui_modal.h"
#include "ui_window.h"

#include <QMouseEvent>
#include <QPushButton>

namespace {
// Panel geometry in pixels; visible panels stack kPanelHeight apart, starting at kPanelTop.
constexpr int kPanelLeft = 12;
constexpr int kPanelTop = 12;
constexpr int kPanelWidth = 330;
constexpr int kPanelHeight = 26;

QString ProgramFolder(const PAR& par)
{
    return QPathText(par.Text("DIR_CUR"));
}
} // namespace

THelpPanel::THelpPanel(QWidget* parent) : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont f = font();
    f.setBold(true);
    f.setUnderline(true);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, NavyColour());
    setPalette(p);
}

void THelpPanel::mouseReleaseEvent(QMouseEvent* event)
{
    // clicked is emitted only when the left button is released inside the panel, so a press
    // dragged off the panel opens nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

TFormHelp::TFormHelp(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FormHelp"));
    setWindowTitle(QStringLiteral("  Online Help"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    // Pointers to the members let the loop assign P1 to P5.
    THelpPanel** panels[5] = {&P1, &P2, &P3, &P4, &P5};
    for (int i = 0; i < 5; ++i) {
        THelpPanel* p = new THelpPanel(this);
        p->setObjectName(QStringLiteral("P%1").arg(i + 1));
        p->setGeometry(kPanelLeft, kPanelTop + i * kPanelHeight, kPanelWidth, kPanelHeight);
        // The lambda hands over the panel, so PClick can find its number.
        connect(p, &THelpPanel::clicked, this, [this, p] { PClick(p); });
        *panels[i] = p;
    }
    BtBack = new QPushButton(QStringLiteral("<< back"), this);
    BtBack->setObjectName(QStringLiteral("BtBack"));
    BtBack->setAutoDefault(false);
    connect(BtBack, &QPushButton::clicked, this, [this] { BtBackClick(); });
    FormCreate();
    // With an owner, the window is centred on it.
    if (owner)
        move(owner->geometry().center() - rect().center());
}

THelpPanel* TFormHelp::Panel(int n) const
{
    THelpPanel* const panels[] = {P1, P2, P3, P4, P5};
    return n >= 1 && n <= 5 ? panels[n - 1] : nullptr;
}

void TFormHelp::FormCreate()
{
    // All five panels exist by now; clearing their captions makes LayoutHelpPanels hide them until
    // a topic fills them.
    for (int n = 1; n <= 5; ++n)
        Panel(n)->clear();
    LayoutHelpPanels(this);
}

void TFormHelp::PClick(QObject* sender)
{
    for (int n = 1; n <= 5; ++n) {
        // A sender that matches no panel opens nothing, but the window still closes.
        if (sender == Panel(n)) {
            OpenHelpAddress(HelpPageAddress(WebBase, Panel(n)->Tag));
            break;
        }
    }
    close();
}

void TFormHelp::BtBackClick()
{
    close();
}

void LayoutHelpPanels(TFormHelp* form)
{
    // y moves down past each visible panel; e.g. with two visible panels y = 12 + 52 = 64, then
    // 74, the button sits at x 242 and the window is 354 by 114.
    int y = kPanelTop;
    for (int n = 1; n <= 5; ++n) {
        THelpPanel* p = form->Panel(n);
        const bool on = !p->text().isEmpty();
        p->setVisible(on);
        if (on) {
            p->setGeometry(kPanelLeft, y, kPanelWidth, kPanelHeight);
            y += kPanelHeight;
        }
    }
    y += 10;
    form->BtBack->setGeometry(kPanelLeft + kPanelWidth - 100, y, 100, 28);
    form->setFixedSize(kPanelLeft * 2 + kPanelWidth, y + 28 + 12);
}

void AddHelpTopic(TFormHelp* form, int n, const QString& english, const QString& german, const char* key)
{
    if (!form)
        return;
    THelpPanel* panel = form->Panel(n);
    if (!panel)
        return;
    bool engl = true;
    bool test = false;
    QString folder;
    {
        // The settings are read in a scope of their own, so the PAR is gone before the widgets
        // change.
        PAR par;
        test = par.IsSet("TEST");
        engl = par.IsSet("ENGL");
        // The page number follows the language: the key's first number for English, its second for
        // German.
        panel->Tag = HelpPageNumber(par, key, engl);
        folder = ProgramFolder(par);
    }
    panel->setText(engl ? english : german);
    // Each call sets the web base, the captions and the title again; calls for the same settings
    // give the same values.
    form->WebBase = HelpWebBase(test, folder);
    SetCaptionsNextBack(engl, nullptr, form->BtBack);
    form->setWindowTitle(Tr(engl, "  Online Help", "  Online-Hilfe"));
    LayoutHelpPanels(form);
}

void ShowHelpTopics(QWidget* owner, std::initializer_list<HelpTopic> topics)
{
    TFormHelp help(owner);
    int n = 0;
    // Topics are numbered from 1; a sixth or later is ignored, because Panel gives null for it.
    for (const HelpTopic& topic : topics)
        AddHelpTopic(&help, ++n, QString::fromUtf8(topic.english), QString::fromUtf8(topic.german), topic.key);
    RunModal(help);
}

/*
 * Lays out the mineral dialog in a grid with two number fields, the dissolve-only box and two
 * buttons, attaches a NumFieldCheck to each field, and sets the texts in the chosen language. OK
 * and Return both go through BtOKClick, which closes with Accepted only when both fields are
 * usable. Esc and the back button close with Accepted false.
 */
#include "formvalphs.h"

#include "numcheck.h"
#include "ui_captions.h"
#include "ui_window.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFormValPhs::TFormValPhs(QWidget* owner, bool engl) : QDialog(owner), engl_(engl)
{
    setObjectName(QStringLiteral("FormValPhs"));
    setWindowTitle(QString());
    LbVal = new QLabel(this);
    LbSI = new QLabel(this);
    EdVal = new QLineEdit(this);
    EdVal->setObjectName(QStringLiteral("EdVal"));
    EdSI = new QLineEdit(this);
    EdSI->setObjectName(QStringLiteral("EdSI"));
    ChDiss = new QCheckBox(this);
    ChDiss->setObjectName(QStringLiteral("ChDiss"));
    BtOK = new QPushButton(this);
    BtOK->setObjectName(QStringLiteral("BtOK"));
    BtEsc = new QPushButton(this);
    BtEsc->setObjectName(QStringLiteral("BtEsc"));
    // Enter and Esc are handled by the dialog itself, never by a default button.
    BtOK->setAutoDefault(false);
    BtEsc->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(LbVal, 0, 0);
    grid->addWidget(EdVal, 0, 1);
    grid->addWidget(LbSI, 1, 0);
    grid->addWidget(EdSI, 1, 1);
    grid->addWidget(ChDiss, 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtEsc);
    buttons->addStretch();
    buttons->addWidget(BtOK);
    grid->addLayout(buttons, 3, 0, 1, 2);

    // The checks of a number field (messages at the dialog's left + 10, top + 20), named by their
    // labels; OK names a field whose text cannot be used.
    auto messagePos = [this] { return QPoint(x() + 10, y() + 20); };
    // The amount's check gets false and the SI check gets true. The lambdas read the label text
    // when they are called, so the texts from SetValPhsTexts below are the ones used.
    new NumFieldCheck(EdVal, engl_, false, messagePos, [this] { return LbVal->text(); });
    new NumFieldCheck(EdSI, engl_, true, messagePos, [this] { return LbSI->text(); });
    connect(BtOK, &QPushButton::clicked, this, &TFormValPhs::BtOKClick);
    connect(BtEsc, &QPushButton::clicked, this, &TFormValPhs::BtEscClick);
    SetValPhsTexts();
}

void TFormValPhs::SetValPhsTexts()
{
    LbVal->setText(engl_ ? QStringLiteral("initial amount [mmol/L]") : QStringLiteral("Startmenge [mmol/L]"));
    LbSI->setText(engl_ ? QStringLiteral("saturation index (SI)") : QStringLiteral("Sättigungsindex (SI)"));
    const QString siHint = engl_ ? QStringLiteral(" SI > 0 simulates supersaturation ")
                                 : QStringLiteral(" SI > 0 simuliert Übersättigung ");
    LbSI->setToolTip(siHint);
    EdSI->setToolTip(siHint);
    ChDiss->setText(engl_ ? QStringLiteral(" dissolve only (no precipitation)")
                          : QStringLiteral(" nur Auflösung (keine Fällung)"));
    ChDiss->setToolTip(engl_ ? QStringLiteral(" precipitation of this mineral will be precluded ")
                             : QStringLiteral(" Ausfällung dieses Minerals wird unterbunden "));
    SetCaptionsBackOk(engl_, BtEsc, BtOK);
}

void TFormValPhs::BtOKClick()
{
    // An unusable field leaves the dialog open with Accepted unchanged.
    if (!NumFieldCheck::Usable(EdVal) || !NumFieldCheck::Usable(EdSI))
        return;
    Accepted = true;
    // done ends the modal loop with the matching result code, as well as setting the field.
    done(QDialog::Accepted);
}

void TFormValPhs::BtEscClick()
{
    Accepted = false;
    done(QDialog::Rejected);
}

void TFormValPhs::keyPressEvent(QKeyEvent* event)
{
    // HandleWindowKey gets no help action here, only the back action; a key it takes goes no
    // further.
    if (HandleWindowKey(event, {{}, [this] { BtEscClick(); }}))
        return;
    switch (event->key()) {
    case Qt::Key_Return:
    // Return and Enter take the same path as the OK button, so an unusable field keeps the dialog
    // open.
    case Qt::Key_Enter: BtOKClick(); return;
    default:
        QDialog::keyPressEvent(event);
    }
}

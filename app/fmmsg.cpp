#include "fmmsg.h"
#include "ui_window.h"

#include <QLabel>
#include <QResizeEvent>

TFMsg* FMsg = nullptr;

namespace {
// Where the text stands below a heading, and where it stands alone.
const QRect kTextBelowHeading(50, 58, 360, 138), kTextAlone(50, 41, 360, 155);
} // namespace

TFMsg::TFMsg(QWidget* owner) : QFrame(owner)
{
    setObjectName(QStringLiteral("FMsg"));
    resize(434, 200);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, NavyColour());
    setPalette(pal);

    Border = new QFrame(this);
    Border->setObjectName(QStringLiteral("Border"));
    Border->setStyleSheet(QStringLiteral("QFrame#Border { border: 2px solid red; background: transparent; }"));
    Border->setGeometry(rect());

    QFont font = this->font();
    font.setBold(true);
    font.setPixelSize(13);
    for (QLabel** label : {&L1, &L2}) {
        *label = new QLabel(this);
        (*label)->setFont(font);
        (*label)->setStyleSheet(QStringLiteral("color: yellow; background: transparent;"));
        (*label)->setText(QString());
    }
    L1->setObjectName(QStringLiteral("L1"));
    L2->setObjectName(QStringLiteral("L2"));
    // Wide enough for the longest message of either language.
    L1->setGeometry(50, 41, 360, 18);
    // The second line may carry the engine's reason: wrapped below the message.
    L2->setGeometry(kTextBelowHeading);
    L2->setWordWrap(true);
    L2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TFMsg::SetMessage(const QString& heading, const QString& text)
{
    L1->setText(heading);
    L1->setVisible(!heading.isEmpty());
    L2->setGeometry(heading.isEmpty() ? kTextAlone : kTextBelowHeading);
    L2->setText(text);
}

void TFMsg::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    Border->setGeometry(rect());
}

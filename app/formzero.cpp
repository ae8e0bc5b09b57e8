/*
 * Builds the fixed-size, frameless splash window that stays on top of other windows. It holds a
 * one-pixel light-yellow box inset a few pixels from the edge, and the product name right-aligned
 * in large bold italic light-yellow type. The window is centred on the primary screen's free area.
 * SetColour only replaces the palette's window colour, so a caller can recolour the window after
 * construction.
 */
#include "formzero.h"

#include "appinfo.h"
#include "ui_window.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace {
const QColor kLightYellow(255, 255, 128);
}

TFormZero::TFormZero(QWidget* owner) : QWidget(owner, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FormZero"));
    setFixedSize(365 + 2, 158 + 2); // client area and a border of one pixel
    setAutoFillBackground(true);
    // autoFillBackground makes the widget paint its palette's Window colour, which is the colour
    // SetColour changes; without it a new colour would not show.
    SetColour(NavyColour());

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(8, 7, 350, 146);
    Shape1->setFrameShape(QFrame::Box);
    Shape1->setLineWidth(1);
    Shape1->setStyleSheet(QStringLiteral("QFrame#Shape1 { border: 1px solid rgb(255, 255, 128); background: transparent; }"));

    L1 = new QLabel(this);
    L1->setObjectName(QStringLiteral("L1"));
    L1->setGeometry(40, 80, 305, 60);
    L1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    L1->setAttribute(Qt::WA_TranslucentBackground);
    // "Impact" where it is installed, else a heavy sans-serif font (never a symbol font).
    QFont f;
    f.setFamilies({QStringLiteral("Impact"), QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans"),
                   QStringLiteral("Sans Serif")});
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(48);
    f.setBold(true);
    f.setItalic(true);
    L1->setFont(f);
    QPalette p = L1->palette();
    p.setColor(QPalette::WindowText, kLightYellow);
    L1->setPalette(p);
    L1->setText(QString::fromLatin1(appinfo::ProductName) + QStringLiteral(" "));

    // With no primary screen the window keeps its default position. Otherwise its centre is placed
    // on the centre of the available area, which leaves taskbars out.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFormZero::SetColour(const QColor& colour)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, colour);
    setPalette(p);
}

/*
 * Implements a test dialog. Edits write their text into labels, and Eh's keys pass through
 * eventFilter to EhKeyPress, which can drop them. Eh's text changes are then checked and shown
 * again in locale form. Buttons run a task message box and draw onto an off-screen canvas, and
 * paintEvent copies that canvas over the dialog, so drawings last until the canvas is redrawn.
 */
#include "form1.h"

#include "numcheck.h"
#include "ui_arrows.h"
#include "ui_dialogs.h"
#include "ui_modal.h"

#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
// The canvas has the size of the dialog, so drawings at up to (700, 460) land inside it.
constexpr int kWidth = 700;
constexpr int kHeight = 460;
} // namespace

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent) {}

void TPaintBox::DrawPicture(const QImage& picture)
{
    picture_ = picture;
    update();
}

void TPaintBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!picture_.isNull())
        painter.drawImage(QPoint(0, 0), picture_);
}

TForm1::TForm1(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    resize(kWidth, kHeight);
    // The canvas starts transparent so that, painted over the dialog, it only shows what
    // BtDrawClick drew.
    canvas_ = QImage(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    canvas_.fill(Qt::transparent);

    auto label = [this](const char* name, int x, int y) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setGeometry(x, y, 120, 20);
        return l;
    };
    L1 = label("L1", 140, 12);
    L2 = label("L2", 140, 42);
    L3 = label("L3", 140, 72);
    M = new QLineEdit(this);
    M->setObjectName(QStringLiteral("M"));
    M->setGeometry(12, 10, 110, 24);
    Eh = new QLineEdit(this);
    Eh->setObjectName(QStringLiteral("Eh"));
    Eh->setGeometry(12, 40, 110, 24);
    // The filter lets eventFilter see Eh's key presses before the line edit handles them.
    Eh->installEventFilter(this);
    Bt = new QPushButton(QStringLiteral("Click here"), this);
    Bt->setObjectName(QStringLiteral("Bt"));
    Bt->setGeometry(12, 100, 110, 28);
    BtDraw = new QPushButton(QStringLiteral("Draw"), this);
    BtDraw->setObjectName(QStringLiteral("BtDraw"));
    BtDraw->setGeometry(12, 136, 110, 28);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(kWidth - 220, 10, 208, 120);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(kWidth - 220, 140, 100, 60);
    PaintBox1 = new TPaintBox(this);
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    PaintBox1->setGeometry(kWidth - 110, 140, 100, 60);
    SaveDialog = new QFileDialog(this);
    SaveDialog->setObjectName(QStringLiteral("SaveDialog"));
    TD = new QMessageBox(this);
    TD->setObjectName(QStringLiteral("TD"));

    connect(M, &QLineEdit::textChanged, this, [this] { MChange(); });
    connect(Eh, &QLineEdit::textChanged, this, [this] { EhChange(); });
    connect(Bt, &QPushButton::clicked, this, [this] { BtClick(); });
    connect(BtDraw, &QPushButton::clicked, this, [this] { BtDrawClick(); });
    // The click is passed on as 1 for the Ok button and 0 for any other.
    connect(TD, &QMessageBox::buttonClicked, this,
            [this](QAbstractButton* b) { TDButtonClicked(TD->standardButton(b) == QMessageBox::Ok ? 1 : 0); });

    // VCL mask "!#09.99;0; ": an optional sign or digit, a required digit, an optional digit, the
    // point and two optional digits; blanks stand for what is not typed.
    M->setInputMask(QStringLiteral("#90.00; "));
    // Set after the mask so the text is fitted into it; positions not typed show as blanks.
    M->setText(QStringLiteral("0"));
    Eh->setText(QLocale().toString(4.23));
    L3->setText(QStringLiteral("TEST"));
    TD->setStandardButtons(QMessageBox::Ok | QMessageBox::Retry);
    // Image1 has no pixmap here, so the image is null and the paint box draws nothing.
    QPixmap picture = Image1->pixmap();
    PaintBox1->DrawPicture(picture.toImage());
}

void TForm1::MChange()
{
    L1->setText(M->text());
}

void TForm1::EhChange()
{
    const QString text = Eh->text();
    L2->setText(text);
    // An empty text or a lone minus is a number still being typed and is not validated.
    if (text.isEmpty() || text == QLatin1String("-"))
        return;
    const bool ok = ValidateNumEdit(Eh, true, x() + 10, y() + 20, true);
    L3->setText(ok ? QStringLiteral("1") : QStringLiteral("0"));
    double v = 0;
    // On a successful parse, L2 shows the value in locale form instead of the raw text.
    if (LocaleToDouble(Eh->text(), v))
        L2->setText(QLocale().toString(v));
}

bool TForm1::EhKeyPress(QChar key)
{
    const QString text = Eh->text();
    const int caret = Eh->cursorPosition();
    const QChar sep = DecimalSeparator();
    // Character 8 (backspace) is always let through.
    if (key == QChar(8))
        return true;
    if (key == QLatin1Char('-'))
        return caret == 0 && !text.contains(QLatin1Char('-'));
    if (key == sep)
        return !text.contains(sep);
    if (key.isDigit()) {
        const int at = text.indexOf(sep);
        // Example: in "3.14" the separator is at 1 and two digits follow, so a digit is refused at
        // the end but allowed with the caret at 0.
        return at < 0 || caret <= at || text.size() - at - 1 < 2;
    }
    return false;
}

void TForm1::ShowMessage(const QString& text)
{
    QMessageBox box(this);
    ResetTaskDialog(&box);
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    RunModal(box);
}

void TForm1::BtClick()
{
    // The message only follows when the modal run of TD returns Ok.
    if (RunModal(*TD) == QMessageBox::Ok)
        ShowMessage(QStringLiteral("okay."));
}

void TForm1::TDButtonClicked(int result)
{
    if (result == 1)
        ShowMessage(QStringLiteral("okay for the click"));
}

void TForm1::BtDrawClick()
{
    QPainter painter(&canvas_);
    // Antialiasing is off so that lines are drawn as single hard pixels on the canvas.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::black);
    const QPoint line[] = {{10, 10}, {30, 10}, {130, 30}, {240, 120}};
    painter.drawPolyline(line, 4);
    DrawArrowHoriz(painter, {200, 200}, {350, 200}, Qt::red);
    DrawArrowHoriz(painter, {350, 200}, {200, 200}, Qt::black);
    DrawArrowVert(painter, {200, 200}, {200, 300}, Qt::black);
    DrawArrowVert(painter, {200, 300}, {200, 200}, Qt::black);
    painter.drawText(QPoint(600, 400), QStringLiteral("Hallo"));
    // The painter is ended before update() so that the canvas is finished when paintEvent reads
    // it.
    painter.end();
    update();
}

void TForm1::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    // Drawn after the base dialog paint so that the canvas lies on top of the background.
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), canvas_);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Eh && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Only keys with one character of text are filtered. Returning true swallows the key, and
        // keys without text, such as arrows, reach the edit.
        if (text.size() == 1 && !EhKeyPress(text.at(0)))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// TForm1: a developer's form for trying out controls: a mask edit, a number edit with a key
// filter, a task dialog and drawing on the form. No window of the program opens it; only its test
// does.
#pragma once
#include <QDialog>
#include <QImage>

class QFileDialog;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPlainTextEdit;
class QPushButton;

// The paint box: shows the picture it is given at (0, 0).
class TPaintBox : public QWidget {
    Q_OBJECT
public:
    explicit TPaintBox(QWidget* parent);
    void DrawPicture(const QImage& picture);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};

class TForm1 : public QDialog {
    Q_OBJECT
public:
    explicit TForm1(QWidget* owner = nullptr);

    void MChange();
    void EhChange();
    // Key filter of Eh: a minus only in front, one decimal separator, at most two digits after
    // it, digits and backspace; false when the key is dropped.
    bool EhKeyPress(QChar key);
    void BtClick();
    void TDButtonClicked(int result);
    void BtDrawClick();

    // What the form's canvas holds (drawn by BtDrawClick).
    const QImage& Canvas() const { return canvas_; }

    QLabel *L1 = nullptr, *L2 = nullptr, *L3 = nullptr;
    QLineEdit* M = nullptr;
    QLineEdit* Eh = nullptr;
    QPushButton* Bt = nullptr;
    QPushButton* BtDraw = nullptr;
    QMessageBox* TD = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QLabel* Image1 = nullptr;
    TPaintBox* PaintBox1 = nullptr;
    QFileDialog* SaveDialog = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowMessage(const QString& text);
    QImage canvas_;
};

// TFormTab: the data table of a diagram. It lists, step by step, the numbers behind the two curves:
// the step, the x value, the red curve (series A) and the blue curve (series B), read from the same
// series tables as the diagram. The diagram frame creates it, sets the x column and both curves,
// fills it and shows it modally.
#pragma once
#include "diagdata.h"

#include <QDialog>

class FDAT;
class QAction;
class QMenu;
class QPushButton;
class QTableWidget;

class TFormTab : public QDialog {
    Q_OBJECT
public:
    TFormTab(QWidget* owner, bool english);
    ~TFormTab() override;

    // The x column of the tables.
    void SetAxisKind(int column);
    // Curve 0 (red) or 1 (blue): its table set (not owned), table (unit variant) and column. Any
    // other index is ignored.
    void SetCurve(int index, const FDAT* set, int table, int column);
    // Fills the grid from the curves; a curve that was not set leaves its column empty.
    void FillFromDiagram();

    void BtFirstClick();
    void BtLastClick();
    void BtCloseClick();
    // Copies the grid when the pop-up menu was opened on it.
    void CopyTabClick();

    QTableWidget* SG = nullptr;
    QPushButton* BtFirst = nullptr;
    QPushButton* BtLast = nullptr;
    QPushButton* BtClose = nullptr;
    QMenu* Menu = nullptr;
    QAction* FirstRow = nullptr;
    QAction* LastRow = nullptr;
    QAction* CopyTab = nullptr;
    QAction* CloseTab = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetCaptions();
    void OpenMenu(QWidget* source, const QPoint& at);

    bool english_ = true;
    int xColumn_ = -1;
    DataCurve curves_[2];
    QWidget* menuSource_ = nullptr;
};

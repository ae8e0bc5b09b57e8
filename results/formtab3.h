// TFormTab3: the mineral phases of a run in two grids: the amounts that dissolved or precipitated
// (upper grid, mmol or mg) and the saturation indices (lower grid) grouped by saturation state, by
// name or by formula. Opened modally by the output table with the paths of the run's parts
// "wa3.pun" and "wa7.pun"; the other unit and orders are derived from these names.
#pragma once
#include "tablewindow.h"

#include <QString>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTableWidget;

class TFormTab3 : public TBarTableWindow {
    Q_OBJECT
public:
    TFormTab3(QWidget* owner, bool engl, const QString& amountsPath, const QString& indexPath, bool mixMode);
    ~TFormTab3() override;

    void CBdigChange();
    void ChMolClick();
    void RbSortClick();
    void UpDownChanging(int position);
    void BtLineClick();
    void BtEndClick();
    void BtHelpClick() override;
    void CopyTableClick(QTableWidget* grid);

    // The parts shown now, whether minerals are present and the legend rows of the index grid.
    QString AmountsPath() const;
    QString IndexPath() const;
    bool MineralsPresent() const { return mineralsPresent_; }
    int EquilibriumRow() const { return equilibriumRow_; }
    int SupersaturatedRow() const { return supersaturatedRow_; }
    int UndersaturatedRow() const { return undersaturatedRow_; }

    QTableWidget* Gd1 = nullptr;
    QTableWidget* Gd2 = nullptr;
    QLabel* PanelPHS = nullptr;
    QLabel* PanelSI = nullptr;
    QFrame* Panel2 = nullptr;
    QLabel* Panel2Caption = nullptr;
    QRadioButton* RbName = nullptr;
    QRadioButton* RbFormula = nullptr;
    QRadioButton* RbDefault = nullptr;
    QSpinBox* UpDown = nullptr;
    QAction* CopyTable1 = nullptr;
    QAction* CopyTable2 = nullptr;

private:
    void LoadMineralTables(const QString& amountsPath, const QString& indexPath);
    void LayoutMineralTable(QTableWidget* grid, int which);
    void SetTexts();
    bool IsLegendRow(int row) const;

    QString amountsA_, amountsB_;
    QString indexA_, indexB_, indexC_;
    bool mixMode_ = false;
    bool mineralsPresent_ = false;
    int equilibriumRow_ = -1;
    int supersaturatedRow_ = -1;
    int undersaturatedRow_ = -1;
    QString noMineralsText_, mgCaption_, mmolCaption_;
};

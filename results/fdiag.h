// TFDiag: the diagram frame of a reaction series or temperature profile. It draws at most two
// curves, series A (red) and series B (navy), each one column of one series table, over a shared x
// column. The owner lists the series tables into two table sets (LoadTables), creates the frame and
// binds the sets with the run kind (Init); the frame then offers the kinds, units and columns in its
// bottom panel, draws and scales. Left mouse button: rubber-band zoom; right click: the pop-up menu.
// The frame never reads files and does not own the tables.
#pragma once
#include <QList>
#include <QPointF>
#include <QString>
#include <QWidget>
#include <array>

class FDAT;
class QAction;
class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QLineSeries;
class QMenu;
class QFrame;
class QAbstractAxis;

// Three table sets, indexed by kind: 0 elements, 1 ions, 2 phases.
using SeriesTableSets = std::array<FDAT*, 3>;

class TFDiag : public QWidget {
    Q_OBJECT
public:
    TFDiag(QWidget* owner, bool english);
    ~TFDiag() override;

    // Lists the "_elm_", "_ion_" and "_phs_" table files of the folder into set[0..2].
    static void LoadTables(const SeriesTableSets& set, const QString& folder);

    // Binds the table sets of series A and B and the run kind ("PH", "REAC", "TEMP", "KIN", "DILU",
    // "EVAP"), fills the boxes and draws.
    void Init(const SeriesTableSets& setA, const SeriesTableSets& setB, const QString& runKind);

    // Opens the data table of the two curves (modal).
    void CopyToTable();

    // Handlers: the boxes call them on a user's choice only; the owner may forward its menu to the
    // five menu handlers.
    void CbTypAChange();
    void CbTypBChange();
    void CbUnitAChange();
    void CbUnitBChange();
    void CbColAChange();
    void CbColBChange();
    void CbAxisChange();
    void ZoomClick();
    void AutoScaleClick();
    void TwoAxisClick();
    void BoldLineClick();
    void LogScaleClick();

    // Redraws both curves from the bound sets, then scales.
    void DrawSeries();
    // Sets the vertical axes to the curves' values (the bottom axis follows the x values).
    void ScaleAxes();

    // State that the owner and the tests read.
    bool FromZero() const { return fromZero_; }
    bool IsLogScale() const { return log_; }
    bool SeriesBOnLeft() const { return bOnLeft_; }
    bool MenuOpensItself() const { return menuAutoOpen_; }
    QString RunKind() const { return runKind_; }
    QAbstractAxis* AxisLeft() const { return left_; }
    QAbstractAxis* AxisRight() const { return right_; }
    QAbstractAxis* AxisBottom() const { return bottom_; }

    QChartView* Chart = nullptr;
    QLineSeries* SerA = nullptr;
    QLineSeries* SerB = nullptr;
    QFrame* PanB = nullptr;
    QComboBox* CbTypA = nullptr;
    QComboBox* CbTypB = nullptr;
    QComboBox* CbUnitA = nullptr;
    QComboBox* CbUnitB = nullptr;
    QComboBox* CbColA = nullptr;
    QComboBox* CbColB = nullptr;
    QLabel* LbColA = nullptr;
    QLabel* LbColB = nullptr;
    QLabel* TAxis = nullptr;
    QComboBox* CbAxis = nullptr;
    QMenu* Menu = nullptr;
    QAction* Zoom = nullptr;
    QAction* AutoScale = nullptr;
    QAction* TwoAxis = nullptr;
    QAction* BoldLine = nullptr;
    QAction* LogScale = nullptr;

private:
    static void FillKindBox(QComboBox* box);
    void SetXAxis(const FDAT* set, int table);
    void RefillBoxes(bool withA);
    static void FillUnitBox(QComboBox* box, const FDAT& set);
    void FillColumnBox(QComboBox* box, const FDAT& set, int kind);
    void SetAxisTitles(const FDAT& set, int table, int xc);
    void SetLogAxisFormat();
    void ShowPoints();
    void MakeAxes(bool log);
    void AttachSeriesB();
    void ShowNoFiles();
    const FDAT* SetOf(const SeriesTableSets& sets, const QComboBox* kindBox) const;

    bool english_ = true;
    bool fromZero_ = false;
    bool log_ = false;
    bool bOnLeft_ = false;
    bool menuAutoOpen_ = false;
    QString runKind_;
    QString previousRunKind_;
    SeriesTableSets setA_{};
    SeriesTableSets setB_{};
    // The curves as read (missing values left out); the series show them, on a logarithmic axis
    // without the values that are not above 0.
    QList<QPointF> pointsA_;
    QList<QPointF> pointsB_;
    QChart* chart_ = nullptr;
    QAbstractAxis* left_ = nullptr;
    QAbstractAxis* right_ = nullptr;
    QAbstractAxis* bottom_ = nullptr;
};

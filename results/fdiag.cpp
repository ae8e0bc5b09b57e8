#include "fdiag.h"

#include "diagdata.h"
#include "fdat.h"
#include "formtab.h"
#include "helppages.h"
#include "qcp1252.h"
#include "resgrid.h"
#include "ui_modal.h"
#include "ui_window.h"

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QValueAxis>
#include <QVBoxLayout>
#include <functional>

namespace {

const char* const kScientific = "scientificLabels";
// The bottom axis turns its labels upright. Qt Charts gives its title only the height that is left
// over after "..." in the label font, so labels shorter than that ("3", "10") cut the title to
// "...": blanks that do not collapse, in front of the number, make every label long enough. They
// stand at the far end of the label from the axis.
const char* const kUpright = "uprightLabels";
const QString kLabelLead(4, QChar(0x00A0));

// The chart view of the frame: the left mouse button draws the zoom rectangle; the right button opens
// the frame's pop-up menu instead of zooming out.
class DiagramView : public QChartView {
public:
    DiagramView(QChart* chart, QWidget* parent, std::function<void(const QPoint&)> menu)
        : QChartView(chart, parent), menu_(std::move(menu))
    {
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::RightButton) {
            event->accept();
            return;
        }
        QChartView::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::RightButton) {
            event->accept();
            return;
        }
        QChartView::mouseReleaseEvent(event);
    }
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        menu_(event->globalPos());
        event->accept();
    }

private:
    std::function<void(const QPoint&)> menu_;
};

// Ticks of a linear axis at a round spacing for its current range, labelled in the axis's format.
// The spacing is set before the axis counts its ticks by it again: ticks of an old, far smaller
// spacing over a new, far wider range would be laid out by the million.
void ApplyTicks(QValueAxis* axis)
{
    const double interval = NiceTickInterval(axis->min(), axis->max());
    axis->setTickAnchor(0);
    axis->setTickInterval(interval);
    const QString format = AxisLabelFormat(axis->property(kScientific).toBool(), interval);
    axis->setLabelFormat(axis->property(kUpright).toBool() ? kLabelLead + format : format);
    axis->setTickType(QValueAxis::TicksDynamic);
}

// Until ApplyTicks runs again, the axis lays out a fixed handful of ticks whatever its range.
void HoldTicks(QAbstractAxis* axis)
{
    if (auto* value = qobject_cast<QValueAxis*>(axis))
        value->setTickType(QValueAxis::TicksFixed);
}

// A new range of an axis, with the ticks of that range (a linear axis gets them from its
// rangeChanged connection).
void SetAxisRange(QAbstractAxis* axis, double min, double max)
{
    HoldTicks(axis);
    axis->setRange(min, max);
    if (auto* value = qobject_cast<QValueAxis*>(axis))
        ApplyTicks(value);
}

// Back to the full view, the ticks held meanwhile as for a new range.
void ResetZoom(QChart* chart)
{
    const QList<QAbstractAxis*> axes = chart->axes();
    for (QAbstractAxis* axis : axes)
        HoldTicks(axis);
    chart->zoomReset();
    for (QAbstractAxis* axis : axes)
        if (auto* value = qobject_cast<QValueAxis*>(axis))
            ApplyTicks(value);
}

QValueAxis* NewLinearAxis()
{
    auto* axis = new QValueAxis;
    axis->setProperty(kScientific, false);
    axis->setMinorTickCount(0);
    // A zoom changes the range: the ticks follow it.
    QObject::connect(axis, &QValueAxis::rangeChanged, axis, [axis] { ApplyTicks(axis); });
    return axis;
}

QLabel* MarkerCircle(const QColor& colour, QWidget* parent)
{
    QPixmap pixmap(14, 14);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(colour.darker(130));
    painter.setBrush(colour);
    painter.drawEllipse(1, 1, 12, 12);
    painter.end();
    auto* label = new QLabel(parent);
    label->setPixmap(pixmap);
    return label;
}

QComboBox* DropDownList(QWidget* parent, const char* name, int minimumWidth)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setMaxVisibleItems(20);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    box->setMinimumWidth(minimumWidth);
    return box;
}

void SelectText(QComboBox* box, const QString& text)
{
    const int i = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    box->setCurrentIndex(i >= 0 ? i : 0);
}

// A box hidden because its column has no concentration unit keeps its place in the panel.
void KeepPlaceWhenHidden(QWidget* w)
{
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
}

} // namespace

TFDiag::TFDiag(QWidget* owner, bool english) : QWidget(owner), english_(english)
{
    setObjectName(QStringLiteral("FDiag"));

    chart_ = new QChart;
    chart_->legend()->hide();
    chart_->setLocalizeNumbers(true);
    chart_->setLocale(QLocale());
    chart_->setBackgroundRoundness(0);
    chart_->setMargins(QMargins(4, 4, 4, 4));

    SerA = new QLineSeries;
    SerA->setObjectName(QStringLiteral("SerA"));
    SerA->setPen(QPen(QColor(Qt::red), 1));
    SerA->setPointsVisible(true);
    SerA->setMarkerSize(5);
    SerB = new QLineSeries;
    SerB->setObjectName(QStringLiteral("SerB"));
    SerB->setPen(QPen(NavyColour(), 1));
    SerB->setPointsVisible(true);
    // B's markers are larger and A is drawn over B, so that both curves show when they lie on
    // each other.
    SerB->setMarkerSize(7);
    chart_->addSeries(SerB);
    chart_->addSeries(SerA);

    auto* bottom = NewLinearAxis();
    bottom->setLabelsAngle(-90);
    bottom->setProperty(kUpright, true);
    bottom_ = bottom;
    chart_->addAxis(bottom_, Qt::AlignBottom);
    SerA->attachAxis(bottom_);
    SerB->attachAxis(bottom_);
    MakeAxes(false);

    // Handlers run guarded: a failure is shown, never let out of the event loop.
    auto slot = [this](void (TFDiag::*handler)()) { return GuardedSlot(this, handler, english_); };
    Menu = new QMenu(this);
    Menu->setObjectName(QStringLiteral("Menu"));
    // These captions are the same in both languages.
    Zoom = Menu->addAction(QStringLiteral("Zoom Reset"), this, slot(&TFDiag::ZoomClick));
    AutoScale = Menu->addAction(QStringLiteral("Auto Scale ON/OFF"), this, slot(&TFDiag::AutoScaleClick));
    TwoAxis = Menu->addAction(QStringLiteral("Two Axis  ON/OFF"), this, slot(&TFDiag::TwoAxisClick));
    BoldLine = Menu->addAction(QStringLiteral("Bold Line  ON/OFF"), this, slot(&TFDiag::BoldLineClick));
    LogScale = Menu->addAction(QStringLiteral("Log Scale ON/OFF"), this, slot(&TFDiag::LogScaleClick));

    Chart = new DiagramView(chart_, this, [this](const QPoint& at) {
        if (menuAutoOpen_)
            Menu->exec(at);
    });
    Chart->setObjectName(QStringLiteral("Chart"));
    Chart->setRenderHint(QPainter::Antialiasing);
    Chart->setRubberBand(QChartView::RectangleRubberBand);
    Chart->setToolTip(english_ ? QStringLiteral(" zoom in - left mouse button\n popup menu - right mouse click ")
                               : QStringLiteral(" Zoom in - linke Maustaste\n Popup-Menü - rechter Mausklick "));

    PanB = new QFrame(this);
    PanB->setObjectName(QStringLiteral("PanB"));
    CbTypA = DropDownList(PanB, "CbTypA", 100);
    CbTypB = DropDownList(PanB, "CbTypB", 100);
    CbUnitA = DropDownList(PanB, "CbUnitA", 80);
    CbUnitB = DropDownList(PanB, "CbUnitB", 80);
    CbColA = DropDownList(PanB, "CbColA", 120);
    CbColB = DropDownList(PanB, "CbColB", 120);
    CbAxis = DropDownList(PanB, "CbAxis", 120);
    for (QWidget* w : {static_cast<QWidget*>(CbUnitA), static_cast<QWidget*>(CbUnitB)})
        KeepPlaceWhenHidden(w);
    LbColA = new QLabel(PanB);
    LbColA->setObjectName(QStringLiteral("LbColA"));
    LbColB = new QLabel(PanB);
    LbColB->setObjectName(QStringLiteral("LbColB"));
    TAxis = new QLabel(QStringLiteral("x-axis"), PanB);
    TAxis->setObjectName(QStringLiteral("TAxis"));
    auto* grid = new QGridLayout(PanB);
    // The x-axis caption and box stand 20 pixels from the panel's right edge.
    grid->setContentsMargins(8, 4, 20, 4);
    grid->addWidget(MarkerCircle(QColor(255, 128, 128), PanB), 0, 0);
    grid->addWidget(MarkerCircle(QColor(64, 96, 255), PanB), 1, 0);
    grid->addWidget(CbTypA, 0, 1);
    grid->addWidget(CbTypB, 1, 1);
    grid->addWidget(CbUnitA, 0, 2);
    grid->addWidget(CbUnitB, 1, 2);
    grid->addWidget(CbColA, 0, 3);
    grid->addWidget(CbColB, 1, 3);
    grid->addWidget(LbColA, 0, 4);
    grid->addWidget(LbColB, 1, 4);
    grid->setColumnStretch(5, 1);
    grid->addWidget(TAxis, 0, 6);
    grid->addWidget(CbAxis, 1, 6);

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(Chart, 1);
    box->addWidget(PanB);

    FillKindBox(CbTypA);
    FillKindBox(CbTypB);
    CbAxis->setCurrentIndex(0);
    CbUnitA->setCurrentIndex(0);
    CbUnitB->setCurrentIndex(0);

    // The handlers run on a user's choice only, so a box that sets another does not run its handler.
    connect(CbTypA, &QComboBox::activated, this, slot(&TFDiag::CbTypAChange));
    connect(CbTypB, &QComboBox::activated, this, slot(&TFDiag::CbTypBChange));
    connect(CbUnitA, &QComboBox::activated, this, slot(&TFDiag::CbUnitAChange));
    connect(CbUnitB, &QComboBox::activated, this, slot(&TFDiag::CbUnitBChange));
    connect(CbColA, &QComboBox::activated, this, slot(&TFDiag::CbColAChange));
    connect(CbColB, &QComboBox::activated, this, slot(&TFDiag::CbColBChange));
    connect(CbAxis, &QComboBox::activated, this, slot(&TFDiag::CbAxisChange));
}

TFDiag::~TFDiag() = default;

void TFDiag::LoadTables(const SeriesTableSets& set, const QString& folder)
{
    const std::string path = QFile::encodeName(folder).toStdString();
    for (int k = 0; k < 3; ++k)
        if (set[k])
            set[k]->ListTableFiles(k, path);
}

void TFDiag::FillKindBox(QComboBox* box)
{
    box->clear();
    box->addItems({QStringLiteral("ELEMENTS"), QStringLiteral("IONS"), QStringLiteral("PHASES")});
    box->setCurrentIndex(0);
}

const FDAT* TFDiag::SetOf(const SeriesTableSets& sets, const QComboBox* kindBox) const
{
    const int k = kindBox->currentIndex();
    return k >= 0 && k < 3 ? sets[k] : nullptr;
}

void TFDiag::Init(const SeriesTableSets& setA, const SeriesTableSets& setB, const QString& runKind)
{
    runKind_ = runKind;
    setA_ = setA;
    setB_ = setB;
    if (objectName() == QLatin1String("FDiag_C") || objectName() == QLatin1String("FDiag_D")) {
        CbTypA->setCurrentIndex(SeriesPhases);
        CbTypB->setCurrentIndex(SeriesPhases);
    }
    SetXAxis(setA_[SeriesElements], 0);
    RefillBoxes(true);
    DrawSeries();
}

void TFDiag::SetXAxis(const FDAT* set, int table)
{
    const int remembered = CbAxis->currentIndex();
    const bool kindChanged = runKind_ != previousRunKind_;
    CbAxis->clear();
    // Without tables the box stays empty; the redraw that follows says so.
    if (set && table >= 0 && table < set->TableCount()) {
        CbAxis->addItems(XAxisNames(*set, table));
        int pick = remembered;
        if (remembered < 0 || kindChanged || remembered >= CbAxis->count())
            pick = DefaultXColumn(*set, table, runKind_);
        CbAxis->setCurrentIndex(pick < CbAxis->count() ? pick : -1);
    }
    previousRunKind_ = runKind_;
}

void TFDiag::RefillBoxes(bool withA)
{
    const FDAT* a = SetOf(setA_, CbTypA);
    const FDAT* b = SetOf(setB_, CbTypB);
    if (withA && a && a->TableCount() >= 1) {
        FillUnitBox(CbUnitA, *a);
        FillColumnBox(CbColA, *a, CbTypA->currentIndex());
    }
    if (b && b->TableCount() >= 1) {
        FillUnitBox(CbUnitB, *b);
        FillColumnBox(CbColB, *b, CbTypB->currentIndex());
    }
}

void TFDiag::FillUnitBox(QComboBox* box, const FDAT& set)
{
    box->clear();
    box->addItems(UnitChoices(set));
    box->setCurrentIndex(box->count() - 1);
}

void TFDiag::FillColumnBox(QComboBox* box, const FDAT& set, int kind)
{
    const QStringList names = CurveColumnNames(set, kind, english_);
    box->clear();
    box->addItems(names);
    box->setCurrentIndex(DefaultCurveEntry(names, kind, runKind_));
}

void TFDiag::ShowNoFiles()
{
    QMessageBox box(QMessageBox::Information, QStringLiteral(" nerix"), QStringLiteral("No Files available."),
                    QMessageBox::Ok, this);
    RunModal(box);
}

void TFDiag::DrawSeries()
{
    ResetZoom(chart_);
    pointsA_.clear();
    pointsB_.clear();
    ShowPoints();
    const FDAT* a = SetOf(setA_, CbTypA);
    const FDAT* b = SetOf(setB_, CbTypB);
    if (!a || !b || a->TableCount() < 1 || b->TableCount() < 1) {
        ShowNoFiles();
        return;
    }
    const int ta = std::max(0, CbUnitA->currentIndex());
    const int tb = std::max(0, CbUnitB->currentIndex());
    const int xc = std::max(0, CbAxis->currentIndex());
    const int ca = a->FindColumn(ta, QToCp1252(CbColA->currentText()), 0);
    const int cb = b->FindColumn(tb, QToCp1252(CbColB->currentText()), 0);
    menuAutoOpen_ = ca >= 0 && cb >= 0;
    if (!menuAutoOpen_)
        return;

    pointsA_ = CurvePoints(*a, ta, xc, ca);
    pointsB_ = CurvePoints(*b, tb, xc, cb);
    ShowPoints();
    SetXAxis(a, ta);
    // Series B shares the left axis when it shows the same column as series A; the axis is chosen
    // before the scaling, which depends on it.
    bOnLeft_ = CbColA->currentText() == CbColB->currentText();
    AttachSeriesB();
    ScaleAxes();

    LbColA->setText(CellString(*a, ta, 1, ca));
    LbColB->setText(CellString(*b, tb, 1, cb));
    CbUnitA->setVisible(CbUnitA->currentText() == LbColA->text());
    CbUnitB->setVisible(CbUnitB->currentText() == LbColB->text());
    SetAxisTitles(*a, ta, xc);
    left_->setTitleText(CbColA->currentText());
    right_->setTitleText(CbColB->currentText());
}

void TFDiag::SetAxisTitles(const FDAT& set, int table, int xc)
{
    bottom_->setTitleText(BottomAxisTitle(CellString(set, table, 0, xc), CellString(set, table, 1, xc), table));
}

void TFDiag::ShowPoints()
{
    if (!log_) {
        SerA->replace(pointsA_);
        SerB->replace(pointsB_);
    } else {
        // A logarithmic axis cannot show values that are not above 0.
        auto positive = [](const QList<QPointF>& points) {
            QList<QPointF> shown;
            for (const QPointF& p : points)
                if (p.y() > 0)
                    shown << p;
            return shown;
        };
        SerA->replace(positive(pointsA_));
        SerB->replace(positive(pointsB_));
    }
    const AxisRange x = BottomAxisRange(SerA->points(), SerB->points());
    SetAxisRange(bottom_, x.min, x.max);
}

void TFDiag::MakeAxes(bool log)
{
    for (QAbstractAxis* axis : {left_, right_}) {
        if (axis) {
            chart_->removeAxis(axis);
            delete axis;
        }
    }
    if (log) {
        auto make = [] {
            auto* axis = new QLogValueAxis;
            axis->setBase(10);
            axis->setLabelFormat(LogAxisLabelFormat());
            axis->setMinorTickCount(-1);
            return axis;
        };
        left_ = make();
        right_ = make();
    } else {
        left_ = NewLinearAxis();
        right_ = NewLinearAxis();
    }
    chart_->addAxis(left_, Qt::AlignLeft);
    chart_->addAxis(right_, Qt::AlignRight);
    SerA->attachAxis(left_);
    AttachSeriesB();
}

void TFDiag::AttachSeriesB()
{
    for (QAbstractAxis* axis : SerB->attachedAxes())
        if (axis == left_ || axis == right_)
            SerB->detachAxis(axis);
    SerB->attachAxis(bOnLeft_ ? left_ : right_);
    right_->setVisible(!bOnLeft_);
}

void TFDiag::ScaleAxes()
{
    // New limits replace any zoomed view, so the zoom is dropped with them.
    ResetZoom(chart_);
    const ValueExtent a = YExtent(SerA->points());
    const ValueExtent b = YExtent(SerB->points());
    const ValueExtent l = bOnLeft_ ? JoinExtents(a, b) : a;
    const AxisRange left = VerticalAxisRange(l.max, l.min, fromZero_);
    const AxisRange right = VerticalAxisRange(b.max, b.min, fromZero_);
    if (!log_) {
        SetAxisRange(left_, left.min, left.max);
        SetAxisRange(right_, right.min, right.max);
        right_->setVisible(!bOnLeft_);
        left_->setVisible(true);
        SetLogAxisFormat();
        return;
    }
    // An axis without a value above 0 has nothing to show on a logarithmic scale: it is hidden
    // rather than given a range its curve does not have.
    auto logAxis = [](QAbstractAxis* axis, const AxisRange& range, const ValueExtent& e, bool used) {
        if (e.hasPositive) {
            const AxisRange r = LogAxisRange(range, e.minPositive);
            SetAxisRange(axis, r.min, r.max);
        } else {
            SetAxisRange(axis, 1, 10);
        }
        axis->setVisible(used && e.hasPositive);
    };
    logAxis(left_, left, l, true);
    logAxis(right_, right, b, !bOnLeft_);
}

void TFDiag::SetLogAxisFormat()
{
    for (QAbstractAxis* axis : {left_, right_}) {
        if (auto* value = qobject_cast<QValueAxis*>(axis)) {
            value->setProperty(kScientific, ScientificLabels(value->max()));
            ApplyTicks(value);
        }
    }
}

// ------------------------------------------------------------------ handlers

void TFDiag::CbColAChange()
{
    SelectText(CbColB, CbColA->currentText());
    DrawSeries();
}

void TFDiag::CbColBChange()
{
    DrawSeries();
    ScaleAxes();
}

void TFDiag::CbTypAChange()
{
    CbTypB->setCurrentIndex(CbTypA->currentIndex());
    RefillBoxes(true);
    DrawSeries();
}

void TFDiag::CbTypBChange()
{
    RefillBoxes(false);
    DrawSeries();
}

void TFDiag::CbUnitAChange()
{
    CbUnitB->setCurrentIndex(CbUnitA->currentIndex());
    DrawSeries();
}

void TFDiag::CbUnitBChange()
{
    if (CbUnitA->currentIndex() != CbUnitB->currentIndex())
        CbUnitA->setCurrentIndex(CbUnitB->currentIndex());
    DrawSeries();
}

void TFDiag::CbAxisChange()
{
    DrawSeries();
}

void TFDiag::ZoomClick()
{
    ResetZoom(chart_);
}

void TFDiag::AutoScaleClick()
{
    fromZero_ = !fromZero_;
    ScaleAxes();
}

void TFDiag::TwoAxisClick()
{
    bOnLeft_ = !bOnLeft_;
    AttachSeriesB();
    ScaleAxes();
}

void TFDiag::BoldLineClick()
{
    QPen pen = SerA->pen();
    pen.setWidth(pen.width() == 1 ? 2 : 1);
    SerA->setPen(pen);
}

void TFDiag::LogScaleClick()
{
    if (!log_) {
        if (!YExtent(pointsA_).hasPositive && !YExtent(pointsB_).hasPositive) {
            QMessageBox box(QMessageBox::Information, QStringLiteral(" nerix"),
                            english_ ? QStringLiteral("A logarithmic scale needs values above 0.")
                                     : QStringLiteral("Eine logarithmische Skala braucht Werte über 0."),
                            QMessageBox::Ok, this);
            RunModal(box);
            return;
        }
    }
    log_ = !log_;
    MakeAxes(log_);
    left_->setTitleText(CbColA->currentText());
    right_->setTitleText(CbColB->currentText());
    ShowPoints();
    ScaleAxes();
}

// ------------------------------------------------------------------ data table

void TFDiag::CopyToTable()
{
    TFormTab table(this, english_);
    table.SetAxisKind(CbAxis->currentIndex());
    const FDAT* sets[2] = {SetOf(setA_, CbTypA), SetOf(setB_, CbTypB)};
    const QComboBox* units[2] = {CbUnitA, CbUnitB};
    const QComboBox* columns[2] = {CbColA, CbColB};
    for (int k = 0; k < 2; ++k) {
        if (!sets[k])
            continue;
        const int t = units[k]->currentIndex();
        table.SetCurve(k, sets[k], t, sets[k]->FindColumn(t, QToCp1252(columns[k]->currentText()), 0));
    }
    table.FillFromDiagram();
    RunModal(table);
}

/*
 * Shows the editor solution's equilibrium phases in a five-column list and keeps them in step with
 * the SOL record and the phase list file. BindPhaseList sets the record, the language and the file
 * path, FillPhaseList loads the rows from the record, and a double click edits one row through
 * TFormValPhs. Each edit, and each time the list loses focus, calls StorePhaseValues. It checks
 * every row, writes the values into the record and then has WritePhaseOptions merge the rows into
 * the file through MergePhaseLines. The state lives in the rows themselves: their texts and a
 * selected flag kept under SelectedRole.
 */
#include "fphas.h"

#include "formvalphs.h"
#include "numcheck.h"
#include "numfmt.h"
#include "qcp1252.h"
#include "sol.h"
#include "textfile.h"
#include "ui_modal.h"

#include <QCheckBox>
#include <QEvent>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QTreeWidget>

#include <algorithm>
#include <cctype>

namespace {

enum Column { ColName = 0, ColFormula = 1, ColAmount = 2, ColSI = 3, ColMark = 4 };
// The per-row flag is kept in the name column's item data. FillPhaseList sets it true for every
// row; the file writes true as flag 1 and false as 2.
constexpr int SelectedRole = Qt::UserRole + 1;

// A word counts as a number when it starts with a digit or a minus sign, so "-1.5" and "3e2" pass
// while ".5", "+2" and an empty word do not.
bool IsNumberWord(const std::string& w)
{
    return !w.empty() && (w[0] == '-' || std::isdigit(static_cast<unsigned char>(w[0])));
}

// Builds one tab-separated file line: name, flag, the kept number when there is one, then the
// option word. For example, Calcite, selected, option 2 and kept "-1.5" give
// "Calcite\t1\t-1.5\tprecipitate_only"; option 0 leaves a trailing tab after the last field.
std::string PhaseLine(const PhaseFileRow& row, const std::string& keptValue)
{
    std::string line = row.name + "\t" + (row.selected ? "1" : "2") + "\t";
    if (!keptValue.empty())
        line += keptValue + "\t";
    if (row.option == 1)
        line += "dissolve_only";
    else if (row.option == 2)
        line += "precipitate_only";
    return line;
}

QString Display(double v)
{
    // Formats the value with numfmt::General, using the character returned by DecimalSeparator()
    // as the separator.
    return QString::fromStdString(numfmt::General(v, 15, 0, DecimalSeparator().toLatin1()));
}

} // namespace

const char* PhaseMark(int option)
{
    // Any option other than 1 or 2 maps to an empty mark, and PhaseOptionOfMark maps that back to
    // 0.
    return option == 1 ? "d" : option == 2 ? "p" : "";
}

int PhaseOptionOfMark(const QString& mark)
{
    if (mark == QLatin1String("d"))
        return 1;
    if (mark == QLatin1String("p"))
        return 2;
    return 0;
}

// Each old line is split on spaces, tabs and carriage returns, and its first word is looked up
// among the rows by exact, case-sensitive name. Example: old line "Calcite 1 -1.5 dissolve_only"
// with row Calcite, unselected, option 0 becomes "Calcite\t2\t-1.5\t". A blank line or an unknown
// name is copied unchanged.
std::vector<std::string> MergePhaseLines(const std::vector<std::string>& oldLines, const std::vector<PhaseFileRow>& rows)
{
    std::vector<std::string> lines;
    std::vector<bool> written(rows.size(), false);
    for (const std::string& old : oldLines) {
        const std::vector<std::string> w = SplitWords(old, " \t\r"); // a data-definition line
        auto it = w.empty() ? rows.end()
                            : std::find_if(rows.begin(), rows.end(), [&](const PhaseFileRow& r) { return r.name == w[0]; });
        if (it == rows.end()) {
            lines.push_back(old);
            continue;
        }
        const size_t k = static_cast<size_t>(it - rows.begin());
        // A later duplicate is dropped from the output altogether, not copied as it stood.
        if (written[k])
            continue; // a name listed twice keeps its first line only
        written[k] = true;
        // Only the third word is kept, and only when it looks numeric; every other extra word of
        // the old line gives way to the option word.
        lines.push_back(PhaseLine(*it, w.size() > 2 && IsNumberWord(w[2]) ? w[2] : std::string()));
    }
    // Rows that no old line matched are appended in list order, with no kept number.
    for (size_t k = 0; k < rows.size(); ++k)
        if (!written[k])
            lines.push_back(PhaseLine(rows[k], std::string()));
    return lines;
}

TFPhas::TFPhas(QWidget* owner) : QWidget(owner)
{
    // Fixed pixel geometry; FillPhaseList later sets the width to the caller's value and the list
    // height from the screen's dpi.
    resize(580, 300);
    LV = new QTreeWidget(this);
    LV->setObjectName(QStringLiteral("LV"));
    LV->setGeometry(0, 10, 580, 283);
    QFont bold = LV->font();
    bold.setBold(true);
    LV->setFont(bold);
    LV->setRootIsDecorated(false);
    LV->setColumnCount(5);
    LV->setSelectionBehavior(QAbstractItemView::SelectRows);
    LV->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LV->setAlternatingRowColors(true); // odd rows on the info colour
    QPalette pal = LV->palette();
    pal.setColor(QPalette::AlternateBase, QColor(255, 255, 225));
    LV->setPalette(pal);
    LV->setToolTip(QStringLiteral("Doubleclick to enter values "));
    const int widths[] = {165, 145, 60, 40, 20};
    for (int c = 0; c < 5; ++c)
        LV->setColumnWidth(c, widths[c]);
    LV->header()->setStretchLastSection(false);
    LV->header()->setSectionsClickable(true);
    LV->header()->setSortIndicatorShown(false);
    // The filter catches the list's focus loss, so values are stored when the user leaves the
    // list.
    LV->installEventFilter(this);
    connect(LV->header(), &QHeaderView::sectionClicked, this, &TFPhas::LVColumnClick);
    // A lambda is used because LVDblClick ignores the clicked item and column and reads the
    // current item itself.
    connect(LV, &QTreeWidget::itemDoubleClicked, this, [this] { LVDblClick(); });
}

TFPhas::~TFPhas() = default;

void TFPhas::BindPhaseList(SOL* sol, bool engl, const std::string& phasFile)
{
    Sol = sol;
    Engl = engl;
    PhasFile = phasFile;
    SetPhaseHint();
}

void TFPhas::SetPhaseHint()
{
    setToolTip(Engl ? QStringLiteral("  Doubleclick to enter values  ") : QStringLiteral("  Doppelklick zur Werteingabe  "));
}

// Rebuilds every row from Sol. With no bound Sol the list is left empty but still gets its headers
// and height. The loop runs to LastMainIndex inclusive, so a last index of -1 gives no rows.
void TFPhas::FillPhaseList(int width)
{
    resize(width, height());
    LV->resize(width - 1, LV->height());
    LV->clear();
    LV->setHeaderLabels({Engl ? QStringLiteral("Mineral") : QStringLiteral("Mineral"),
                         Engl ? QStringLiteral("Formula") : QStringLiteral("Formel"), QStringLiteral("mmol/L"),
                         QStringLiteral("SI"), QString()});
    for (int c = ColAmount; c <= ColMark; ++c)
        LV->headerItem()->setTextAlignment(c, Qt::AlignCenter);
    if (Sol) {
        for (int i = 0; i <= Sol->LastMainIndex(PART_PHS); ++i) {
            auto* item = new QTreeWidgetItem(LV);
            item->setText(ColName, QFromCp1252(Sol->NameAt(PART_PHS, i, 0)));
            item->setText(ColFormula, QFromCp1252(Sol->NameAt(PART_PHS, i, 1)));
            item->setText(ColAmount, Display(Sol->PhaseValueAt(i, UNIT_STORED)));
            item->setText(ColSI, Display(Sol->PhaseSIAt(i)));
            item->setText(ColMark, QString::fromLatin1(PhaseMark(Sol->PhaseOptionAt(i))));
            for (int c = ColAmount; c <= ColMark; ++c)
                item->setTextAlignment(c, Qt::AlignCenter);
            item->setData(ColName, SelectedRole, true);
        }
    }
    // Scales 231 pixels at 96 dpi, rounding to the nearest pixel: at 96 dpi (22176+48)/96 gives
    // 231; at 144 dpi (33264+48)/96 gives 347.
    LV->resize(LV->width(), (231 * logicalDpiY() + 48) / 96);
}

void TFPhas::LVColumnClick(int column)
{
    SortColumn = column;
    SortList();
}

// Empties the list, sorts the taken items and adds them back. std::stable_sort keeps rows with
// equal text in their former order. Numbers compare as text, so "10" sorts before "9".
void TFPhas::SortList()
{
    QList<QTreeWidgetItem*> items;
    while (LV->topLevelItemCount() > 0)
        items.append(LV->takeTopLevelItem(0));
    const int c = SortColumn;
    std::stable_sort(items.begin(), items.end(), [c](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return a->text(c).compare(b->text(c), Qt::CaseInsensitive) < 0;
    });
    LV->addTopLevelItems(items);
}

void TFPhas::LVDblClick()
{
    // The current item must also be selected; otherwise the double click does nothing.
    QTreeWidgetItem* row = LV->currentItem();
    if (!row || !row->isSelected())
        return;
    TFormValPhs dialog(this, Engl);
    dialog.setWindowTitle(QStringLiteral("  ") + row->text(ColName));
    dialog.EdVal->setText(row->text(ColAmount));
    dialog.EdSI->setText(row->text(ColSI));
    dialog.ChDiss->setChecked(row->text(ColMark) == QLatin1String("d"));
    const int result = RunModal(dialog);
    // Either the dialog's result code or its own Accepted flag counts as acceptance.
    if (result != QDialog::Accepted && !dialog.Accepted)
        return;
    const QString amount = dialog.EdVal->text().trimmed();
    const QString si = dialog.EdSI->text().trimmed();
    double x = 0;
    // Both texts are only validated here; x merely receives the parse result and is discarded.
    if (!LocaleToDouble(amount, x) || !LocaleToDouble(si, x)) {
        // An emptied field is no amount of 0: the row stays as it was.
        ShowMessage(Engl ? QStringLiteral("Please enter numbers for the amount and the saturation index of %1.")
                               .arg(row->text(ColName))
                         : QStringLiteral("Bitte geben Sie Zahlen für Menge und Sättigungsindex von %1 ein.")
                               .arg(row->text(ColName)));
        return;
    }
    row->setText(ColAmount, amount);
    row->setText(ColSI, si);
    // Unchecking the box on a "d" row leaves the mark empty.
    QString mark;
    if (dialog.ChDiss->isChecked())
        mark = QStringLiteral("d");
    else if (row->text(ColMark) == QLatin1String("p"))
        mark = QStringLiteral("p"); // the dialog offers no precipitate-only box: the option stays
    row->setText(ColMark, mark);
    // The comparison is textual, so "0.0" counts as a nonzero entry. Rows are only ever set
    // selected here, never cleared.
    if (amount != QLatin1String("0") || si != QLatin1String("0") || dialog.ChDiss->isChecked())
        row->setData(ColName, SelectedRole, true);
    Changed = true;
    // Changed stays true even when the following store fails.
    StorePhaseValues();
}

void TFPhas::LVExit()
{
    StorePhaseValues();
}

bool TFPhas::StorePhaseValues()
{
    // Without a bound record nothing is checked or written, and no message is shown.
    if (!Sol)
        return false;
    struct Values {
        std::string name;
        double amount, si;
        int option;
    };
    std::vector<Values> values;
    // First pass: every row is parsed before anything is written, so one bad row leaves both the
    // record and the file untouched.
    for (int r = 0; r < LV->topLevelItemCount(); ++r) {
        const QTreeWidgetItem* row = LV->topLevelItem(r);
        Values v{QToCp1252(row->text(ColName)), 0, 0, PhaseOptionOfMark(row->text(ColMark))};
        if (!LocaleToDouble(row->text(ColAmount).trimmed(), v.amount) || !LocaleToDouble(row->text(ColSI).trimmed(), v.si)) {
            ShowMessage(Engl ? QStringLiteral("The values of %1 are no numbers. Nothing was stored.").arg(row->text(ColName))
                             : QStringLiteral("Die Werte von %1 sind keine Zahlen. Nichts wurde gespeichert.")
                                   .arg(row->text(ColName)));
            return false;
        }
        values.push_back(v);
    }
    // Second pass writes amount, SI and option into the record by name, then rewrites the file;
    // the result is that of the file write.
    for (const Values& v : values) {
        Sol->SetPhaseValue(v.name, v.amount, UNIT_STORED);
        Sol->SetPhaseSI(v.name, v.si);
        Sol->SetPhaseOption(v.name, v.option);
    }
    return WritePhaseOptions();
}

bool TFPhas::WritePhaseOptions()
{
    std::vector<PhaseFileRow> rows;
    // File rows follow the list as displayed, so after a sort any minerals new to the file are
    // appended in sorted order.
    for (int r = 0; r < LV->topLevelItemCount(); ++r) {
        const QTreeWidgetItem* row = LV->topLevelItem(r);
        rows.push_back({QToCp1252(row->text(ColName)), row->data(ColName, SelectedRole).toBool(),
                        PhaseOptionOfMark(row->text(ColMark))});
    }
    std::vector<std::string> old;
    ReadTextLines(PhasFile, old); // a missing file: the list alone
    std::string text;
    for (const std::string& line : MergePhaseLines(old, rows))
        text += line + "\r\n";
    if (!WriteFileAtomic(PhasFile, text)) {
        ShowMessage(Engl ? QStringLiteral("The mineral list could not be written:\n%1")
                               .arg(QPathText(PhasFile))
                         : QStringLiteral("Die Mineralliste konnte nicht geschrieben werden:\n%1")
                               .arg(QPathText(PhasFile)));
        return false;
    }
    return true;
}

bool TFPhas::eventFilter(QObject* watched, QEvent* event)
{
    // The focus-out is not consumed; the base filter's result is returned, so the list still
    // receives the event.
    if (watched == LV && event->type() == QEvent::FocusOut)
        LVExit();
    return QWidget::eventFilter(watched, event);
}

void TFPhas::ShowMessage(const QString& text)
{
    // Warning box parented to this widget and run through RunModal, so the call returns once the
    // user has closed it.
    QMessageBox box(this);
    box.setWindowTitle(QStringLiteral(" nerix"));
    box.setIcon(QMessageBox::Warning);
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    RunModal(box);
}

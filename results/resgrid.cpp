/*
 * Helpers behind the result windows and their export. They name output and export files, and they
 * fill and format the output, species and mineral grids after these are read. They also check that
 * a table part exists and write the export files, either by joining the run's table parts or by
 * writing the series tables in one atomic write.
 */
#include "resgrid.h"

#include "fdat.h"
#include "paths.h"
#include "textfile.h"
#include "tools.h"
#include "ui_grid.h"
#include "ui_modal.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QTableWidget>
#include <cstdio>

namespace {

QString CellText(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

void SetCellText(QTableWidget* grid, int row, int column, const QString& text)
{
    // Empty text never creates an item, so cells left empty can stay without one.
    if (QTableWidgetItem* item = grid->item(row, column))
        item->setText(text);
    else if (!text.isEmpty())
        grid->setItem(row, column, new QTableWidgetItem(text));
}

void SetSeparatorHeight(QTableWidget* grid, int row)
{
    grid->verticalHeader()->setMinimumSectionSize(1);
    grid->setRowHeight(row, kSeparatorRowHeight);
}

void EmptyRow(QTableWidget* grid, int row)
{
    for (int c = 0; c < grid->columnCount(); ++c)
        SetCellText(grid, row, c, QString());
}

void FormatRowNumbers(QTableWidget* grid, int row, int digits, int lastColumn)
{
    // Only the number columns from 2 on are formatted; columns 0 and 1 stay as read.
    for (int c = 2; c <= lastColumn && c < grid->columnCount(); ++c)
        FormatGridCell(grid, digits, c, row);
}

std::string Path(const QString& folder, const char* name)
{
    return JoinPath(folder.toStdString(), name);
}

} // namespace

int DigitsFromText(const QString& text)
{
    bool ok = false;
    const int digits = text.trimmed().toInt(&ok);
    // Text that is not a whole number gives 2 digits: " 3" gives 3, "" gives 2.
    return ok ? digits : 2;
}

QString OutputName(const QString& stem, const QString& chrgAlias, int numb, const QString& reac1,
                   bool reactionMode, bool mixMode)
{
    // Examples with numb 3: the mix mode gives "mix_water_3"; the reaction mode with reac1 "a:b"
    // gives "well_a_b" for stem "well" and "a_b" for stem "new"; otherwise alias "x" gives
    // "well_x_3" and alias "no" gives "well_3".
    const QString number = QString::number(numb);
    if (mixMode)
        return QStringLiteral("mix_water_") + number;
    if (reactionMode) {
        QString reactant = reac1;
        reactant.replace(QLatin1Char(':'), QLatin1Char('_'));
        return stem == QStringLiteral("new") ? reactant : stem + QLatin1Char('_') + reactant;
    }
    if (chrgAlias != QStringLiteral("no"))
        return stem + QLatin1Char('_') + chrgAlias + QLatin1Char('_') + number;
    return stem + QLatin1Char('_') + number;
}

int FillOutputGrid(QTableWidget* grid, bool engl, bool mixMode, int digits)
{
    if (!grid)
        return 0;
    SetMixTableHeader(grid, engl, mixMode);
    // Row 1 loses its first two cells and is left out of the loop below, so its numbers are not
    // reformatted.
    if (grid->rowCount() > 1) {
        SetCellText(grid, 1, 0, QString());
        SetCellText(grid, 1, 1, QString());
    }
    int separators = 0;
    for (int r = 0; r < grid->rowCount(); ++r) {
        if (r == 1)
            continue;
        const QString name = CellText(grid, r, 0);
        // Separator rows lose the text of their first five columns, are made short and are counted
        // for the caller's height estimate.
        if (name.contains(QStringLiteral("---"))) {
            for (int c = 0; c < 5 && c < grid->columnCount(); ++c)
                SetCellText(grid, r, c, QString());
            SetSeparatorHeight(grid, r);
            ++separators;
        } else if (name.startsWith(QStringLiteral("Mineral_"))) {
            SetCellText(grid, r, 0, name.mid(8));
        } else if (name.startsWith(QStringLiteral("org_"))) {
            SetCellText(grid, r, 0, name.mid(4));
        } else {
            // Every other row has its columns 2 to 4 formatted.
            FormatRowNumbers(grid, r, digits, 4);
        }
    }
    return separators;
}

int FormatSpeciesRows(QTableWidget* grid, bool engl, bool mixMode, int digits)
{
    if (!grid)
        return 0;
    // Repaints are held off while every row is changed.
    grid->setUpdatesEnabled(false);
    SetMixTableHeader(grid, engl, mixMode);
    int separators = 0;
    for (int r = 0; r < grid->rowCount(); ++r) {
        if (CellText(grid, r, 0).contains(QStringLiteral("---"))) {
            EmptyRow(grid, r);
            SetSeparatorHeight(grid, r);
            // Only separators in rows 0 to 28 are counted.
            if (r <= 28)
                ++separators;
        } else {
            FormatRowNumbers(grid, r, digits, grid->columnCount() - 1);
        }
    }
    grid->setUpdatesEnabled(true);
    return separators;
}

void FormatMineralRows(QTableWidget* grid, bool engl, bool mixMode, int digits)
{
    if (!grid)
        return;
    grid->setUpdatesEnabled(false);
    SetMixTableHeader(grid, engl, mixMode);
    for (int r = 0; r < grid->rowCount(); ++r) {
        // Here separators are emptied but keep their height and are not counted.
        if (CellText(grid, r, 0).contains(QStringLiteral("---")))
            EmptyRow(grid, r);
        else
            FormatRowNumbers(grid, r, digits, grid->columnCount() - 1);
    }
    grid->setUpdatesEnabled(true);
}

bool CheckTablePart(QWidget* owner, const QString& path, bool engl)
{
    if (QFileInfo::exists(path))
        return true;
    QMessageBox box(QMessageBox::Warning, QStringLiteral(" nerix"),
                    (engl ? QStringLiteral("Result table %1 not found.") : QStringLiteral("Ergebnistabelle %1 nicht gefunden."))
                        .arg(QDir::toNativeSeparators(path)),
                    QMessageBox::Ok, owner);
    // The path is shown with native separators, and the caller gets false.
    RunModal(box);
    return false;
}

QString VariantFileName(const QString& path, QChar letter)
{
    // The sixth character from the end is replaced: ".../wa1.pun" with 'b' becomes ".../wb1.pun",
    // used only if that file exists; otherwise, or for paths of five characters or fewer, the path
    // is returned as given.
    if (path.size() <= 5)
        return path;
    QString variant = path;
    variant[variant.size() - 6] = letter;
    return QFileInfo::exists(variant) ? variant : path;
}

QString ExportFileName(bool seriesMode, const QString& name, const QString& reactant)
{
    // Examples: "tab_well.txt"; in series mode "reac_R.txt" for the name "new", otherwise
    // "well_reac_R.txt".
    if (!seriesMode)
        return QStringLiteral("tab_") + name + QStringLiteral(".txt");
    if (name == QStringLiteral("new"))
        return QStringLiteral("reac_") + reactant + QStringLiteral(".txt");
    return name + QStringLiteral("_reac_") + reactant + QStringLiteral(".txt");
}

QString WithTxtExtension(const QString& path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // The last extension is replaced, or ".txt" is appended: "out/run.csv" and "out/run" both give
    // "out/run.txt"; ".run", whose only dot comes first, gives ".run.txt".
    const QString stem = dot > 0 ? name.left(dot) : name;
    return path.left(path.size() - name.size()) + stem + QStringLiteral(".txt");
}

bool ExportRunTables(const QString& tableFolder, const QString& target, bool mmol, bool ions, bool phases,
                     bool* noTables)
{
    std::string bytes;
    // The main part is required: if it cannot be read, *noTables is set and nothing is written.
    const bool read = ReadFileBytes(Path(tableFolder, mmol ? "wa1.pun" : "wb1.pun"), bytes);
    if (noTables)
        *noTables = !read;
    if (!read)
        return false;
    // Extra parts are appended in a fixed order when ticked; one that cannot be read is left out
    // without notice.
    auto append = [&](bool ticked, const char* part) {
        std::string more;
        if (ticked && ReadFileBytes(Path(tableFolder, part), more))
            bytes += more;
    };
    append(ions, "wf2.pun");
    append(ions, "we2.pun");
    append(phases, "wa3.pun");
    append(phases, "wa7.pun");
    return WriteFileAtomic(target.toStdString(), bytes, FileOf::User);
}

int SeriesTableIndex(const FDAT& set, bool mmol)
{
    // Returns the first table whose path ends with the unit's suffix, or -1 when none does.
    const std::string ending = mmol ? "_M.txt" : "_G.txt";
    for (int t = 0; t < set.TableCount(); ++t) {
        const std::string path = set.TablePath(t);
        if (path.size() >= ending.size() && path.compare(path.size() - ending.size(), ending.size(), ending) == 0)
            return t;
    }
    return -1;
}

bool IsLeadingSeriesColumn(const std::string& name)
{
    static const char* const names[] = {"time", "step", "H2O", "pH", "pe", "Eh", "Temp",
                                        "EC_25", "LF_25", "Alkalinity", "pCO2"};
    if (name.rfind("reac_", 0) == 0)
        return true;
    for (const char* n : names)
        if (name == n)
            return true;
    return false;
}

std::string SeriesExportText(const FDAT* series, bool elements, bool ions, bool phases, bool elementsMmol)
{
    std::string text;
    if (!series)
        return text;
    bool leadingWritten = false;
    const bool ticked[3] = {elements, ions, phases};
    for (int kind = SeriesElements; kind <= SeriesPhases; ++kind) {
        if (!ticked[kind])
            continue;
        const FDAT& set = series[kind];
        // Only the elements table follows the unit choice; ions and phases always use the "_M.txt"
        // table.
        const int t = SeriesTableIndex(set, kind == SeriesElements ? elementsMmol : true);
        if (t < 0)
            continue;
        const int rows = set.TabRows(t);
        const int cols = set.TabCols(t);
        bool leading = true; // the leading columns come first in every table
        for (int c = 0; c < cols; ++c) {
            const std::string name = set.CellText(t, 0, c);
            // Leading columns are skipped after the first table written, but only up to the first
            // other column: a later column named "pH" is still written.
            leading = leading && IsLeadingSeriesColumn(name);
            if (leading && leadingWritten)
                continue;
            for (int r = 0; r < rows; ++r) {
                // Each column becomes one tab-separated line, so the text holds the table
                // transposed; ExportReactionTables transposes it again before writing.
                text += set.CellText(t, r, c);
                text += '\t';
            }
            text += '\n';
        }
        leadingWritten = true;
    }
    return text;
}

bool ExportReactionTables(const FDAT* series, const QString& target, bool elements, bool ions, bool phases,
                          bool elementsMmol, bool* noTables)
{
    // Transposed in memory and written once: no second file beside the user's, whose name could
    // pass the file system's limit or stay behind after a killed export.
    std::string text;
    const bool any = TOOLS::TransposeTableText(SeriesExportText(series, elements, ions, phases, elementsMmol), text);
    if (noTables)
        *noTables = !any;
    if (!any)
        return false;
    return WriteFileAtomic(target.toStdString(), text, FileOf::User);
}

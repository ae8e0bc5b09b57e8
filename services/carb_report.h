// The five tables of the carbonate report: header, conditions, elements, carbonate system and
// calcite saturation. They are filled from the input water, the model water, the settings and
// the texts that the two result panels show (the same texts, built from the same values), and
// printed as the PDF report; in test mode each is dumped as comma text.
#pragma once
#include "numfmt.h"
#include "paneltexts.h"

#include <QString>

#include <array>
#include <string>
#include <vector>

class SOL;

// A table of texts by column and row; a cell outside it reads as empty.
struct ReportGrid {
    int cols = 0;
    std::vector<std::vector<QString>> rows; // rows[row][column]

    ReportGrid() = default;
    ReportGrid(int columns, int rowCount) : cols(columns), rows(static_cast<size_t>(rowCount), std::vector<QString>(columns)) {}
    int RowCount() const { return static_cast<int>(rows.size()); }
    QString Cell(int col, int row) const;
    // Sets a cell; rows are added up to the row when needed.
    void SetCell(int col, int row, const QString& text);
};

// The report's rule for a number: written with the C format, read back and written again in the
// shortest general form (up to 15 significant digits) with the given decimal separator, so the
// format fixes only the rounding ("%.2f": 7.456 -> "7.46", 7.5 -> "7.5"; "%8.3f": 0.12 -> "0.12").
QString FormatNumber(const char* format, double v, char sep = numfmt::UserDecimalSeparator());

// What the header needs besides the input water.
struct ReportSettings {
    struct Reactant {
        double amount = 0; // shown in its unit
        QString unit;
        QString name;
    };
    bool engl = true;
    QString version;  // VERS
    QString fileName; // FILENAME
    QString dateTime; // the moment of the print, as the platform writes it
    std::array<Reactant, 4> reactants;
    QString rangeNote; // the model water beyond the range of the activity model (ModelRangeNote), or empty
    QString balanceNote; // why the charge was not balanced on DIC (DicBalanceNote), or empty
};

// Reactions are present when "#reac_1" to "#reac_4" of the model water add up to more than 0.
bool ReactionsPresent(const SOL& model);
// "%g %s %s " of the first reactant above 0, "+ %g %s %s " of each further one; "mmol/L" -> "mM".
QString ReactionsLine(const ReportSettings& s, char sep = numfmt::UserDecimalSeparator());

ReportGrid FillReportHeader(const ReportSettings& s, const SOL& input, bool reactions,
                            char sep = numfmt::UserDecimalSeparator());
// The conductivity of the model water: one row at its temperature, and one converted to 25 °C
// (named so) only when that temperature is not 25 °C.
ReportGrid FillReportConditions(const SOL& input, const SOL& model, bool engl, bool reactions,
                                char sep = numfmt::UserDecimalSeparator());
// The analysed values come from analysis, the water's own file as read, where it gives the element
// (what the engine's run of it wrote back carries only seven digits: 10555.999 for 10556); the
// charge sums and the balance error of the analysis from the input water's run; the model's sums
// and its balance error from the model water.
ReportGrid FillReportElements(const SOL& input, const SOL& model, bool engl,
                              char sep = numfmt::UserDecimalSeparator(), const SOL* analysis = nullptr);
// From the buffer-capacity panel's texts; the with-minerals cells only when minerals precipitated.
ReportGrid FillReportCarbonate(const PanelTexts& capc, bool minerals, bool engl);
// From the calcite panel's texts of the language in use.
ReportGrid FillReportCalcite(const PanelTexts& calc, bool engl);

// The grid as comma text in code page 1252 with CR LF: cells separated by ","; a cell with a
// blank, a control character, a comma or a double quote is quoted with inner quotes doubled.
std::string GridCsv(const ReportGrid& grid);

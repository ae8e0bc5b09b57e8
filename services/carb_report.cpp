#include "carb_report.h"
#include "ui_captions.h"

#include "filenum.h"
#include "qcp1252.h"
#include "sdata.h"
#include "shownum.h"
#include "sol.h"

#include <QStringList>

#include <cmath>

namespace {

QString TextOf(const SOL& s, const char* key)
{
    return QFromCp1252(s.Text(PART_CNS, key));
}

// A label text without its first "=", trimmed ("=            at 25.0 °C" -> "at 25.0 °C").
QString WithoutFirstEquals(QString text)
{
    const qsizetype i = text.indexOf(QLatin1Char('='));
    if (i >= 0)
        text.remove(i, 1);
    return text.trimmed();
}

// The charges of a water's cations or anions from its element totals, meq/L: each total times its
// charge, the alkalinity for the carbonate, and the hydrogen or hydroxide ions of its pH.
double ElementChargeSum(const SOL& water, bool cations)
{
    const double pH = water.Const("pH");
    return cations ? water.CationSum(1) + 1000 * std::pow(10.0, -pH) : water.AnionSum(1) + 1000 * std::pow(10.0, pH - 14);
}

// The sums of the charges of the analysis's cations or anions, meq/L: from the engine's balance of
// the analysis as the program has always shown them, unless that balance is at rounding level
// (a water already in balance), where the formula would divide one rounding error by another.
double AnalysisChargeSum(const SOL& input, bool cations)
{
    if (std::fabs(input.Const("#perc")) > 1e-6)
        return cations ? input.CationsFromBalance() : input.AnionsFromBalance();
    return ElementChargeSum(input, cations);
}

// The same sums of the model water. Its balance is zero by construction, so the engine's formula
// has nothing to work with; the model differs from the analysis by its own ions only (the pH or
// the element that balances the charge, and what a reaction added), so its sums are the
// analysis's plus the change of its own ions.
double ModelChargeSum(const SOL& input, const SOL& model, bool cations)
{
    return AnalysisChargeSum(input, cations) + ElementChargeSum(model, cations) - ElementChargeSum(input, cations);
}

} // namespace

QString ReportGrid::Cell(int col, int row) const
{
    if (row < 0 || row >= RowCount() || col < 0 || col >= cols)
        return QString();
    return rows[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

void ReportGrid::SetCell(int col, int row, const QString& text)
{
    if (row < 0 || col < 0 || col >= cols)
        return;
    while (RowCount() <= row)
        rows.emplace_back(static_cast<size_t>(cols));
    rows[static_cast<size_t>(row)][static_cast<size_t>(col)] = text;
}

QString FormatNumber(const char* format, double v, char sep)
{
    double rounded = 0;
    if (!filenum::Parse(ShowNum(format, v, '.').toStdString(), rounded))
        return QString();
    return QString::fromStdString(numfmt::General(rounded, 15, 0, sep));
}

namespace {
// A concentration of the element rows: as FormatNumber, but one that the format would round to 0
// keeps two significant digits, so a trace element listed never reads as none.
QString ConcentrationNumber(const char* format, double v, char sep)
{
    double rounded = 0;
    if (!filenum::Parse(ShowNumNonZero(format, v, '.').toStdString(), rounded))
        return QString();
    return QString::fromStdString(numfmt::General(rounded, 15, 0, sep));
}
} // namespace

bool ReactionsPresent(const SOL& model)
{
    return model.Const("#reac_1") + model.Const("#reac_2") + model.Const("#reac_3") + model.Const("#reac_4") > 0;
}

QString ReactionsLine(const ReportSettings& s, char sep)
{
    QString line;
    for (size_t n = 0; n < s.reactants.size(); ++n) {
        const ReportSettings::Reactant& r = s.reactants[n];
        if (!(r.amount > 0))
            continue;
        line += (n == 0 ? QString() : QStringLiteral("+ ")) + ShowNum("%g", r.amount, sep) + QLatin1Char(' ') + r.unit +
                QLatin1Char(' ') + r.name + QLatin1Char(' ');
    }
    line.replace(QStringLiteral("mmol/L"), QStringLiteral("mM"));
    return line;
}

ReportGrid FillReportHeader(const ReportSettings& s, const SOL& input, bool reactions, char sep)
{
    ReportGrid g(7, 2);
    g.SetCell(0, 0, QStringLiteral("nerix ") + s.version);
    g.SetCell(6, 0, s.dateTime);
    int row = 2;
    if (!s.fileName.contains(QStringLiteral("new.tmp"))) {
        g.SetCell(0, row, Tr(s.engl, "Input file:", "Inputfile:"));
        g.SetCell(1, row++, s.fileName);
    }
    const QString name1 = TextOf(input, "#name1");
    g.SetCell(0, row, QStringLiteral("Name:"));
    g.SetCell(1, row++, name1.size() > 1 ? name1 : QStringLiteral(".............. "));
    const QString name2 = TextOf(input, "#name2");
    if (name2.size() > 1)
        g.SetCell(1, row++, name2);
    if (reactions) {
        g.SetCell(0, row, Tr(s.engl, "Reactions:", "Reaktionen:"));
        g.SetCell(1, row++, ReactionsLine(s, sep));
    }
    bool noted = false;
    for (const QString& note : {s.rangeNote, s.balanceNote}) {
        if (note.isEmpty())
            continue;
        if (!noted)
            g.SetCell(0, row, Tr(s.engl, "Note:", "Hinweis:"));
        noted = true;
        for (const QString& line : note.split(QLatin1Char('\n')))
            g.SetCell(1, row++, line);
    }
    return g;
}

ReportGrid FillReportConditions(const SOL& input, const SOL& model, bool engl, bool reactions, char sep)
{
    ReportGrid g(7, 8);
    auto both = [&](int row, const char* format, double in, double out) {
        g.SetCell(1, row, FormatNumber(format, in, sep));
        g.SetCell(5, row, FormatNumber(format, out, sep));
    };
    g.SetCell(1, 0, Tr(engl, "Input water (analytical sample)", "Input (Wasseranalyse)"));
    g.SetCell(5, 0, Tr(engl, "Model (chem. equilibrium)", "Modell (chem. Gleichgewicht)") +
                        (reactions ? QStringLiteral(" + Reac") : QString()));
    const QString degrees = QString::fromUtf8("°C");
    g.SetCell(0, 2, QStringLiteral("T"));
    both(2, "%.1f", input.Const("temp"), model.Const("temp"));
    g.SetCell(2, 2, degrees);
    g.SetCell(6, 2, degrees);
    g.SetCell(0, 3, QStringLiteral("pH"));
    both(3, "%.2f", input.Const("pH"), model.Const("pH"));
    if (model.ChargeName() == "pH")
        g.SetCell(6, 3, Tr(engl, "← after charge balance", "← nach Ladungsausgleich"));
    g.SetCell(0, 4, QStringLiteral("pe"));
    both(4, "%.2f", input.Const("pE"), model.Const("pE"));
    g.SetCell(0, 5, QStringLiteral("Eh"));
    both(5, "%.1f", input.Eh(), model.Eh());
    g.SetCell(2, 5, QStringLiteral("mV"));
    g.SetCell(6, 5, QStringLiteral("mV"));
    // The engine's conductivity at the model water's temperature, named by that temperature to one
    // decimal as the output table names it; at any other temperature than 25 °C also its
    // conversion to 25 °C. At 25 °C the conversion would only repeat the first row with the
    // rounding of the conversion formula (54,284.4 beside 54,286.4 for the sea water).
    const QString temp = FormatNumber("%.1f", model.Const("temp"), sep);
    g.SetCell(0, 6, (engl ? QStringLiteral("EC at %1 ") : QStringLiteral("LF bei %1 ")).arg(temp) + degrees);
    g.SetCell(5, 6, FormatNumber("%.1f", model.Conductivity(2), sep));
    g.SetCell(6, 6, QStringLiteral("uS/cm"));
    // The conversion is named beside the unit: the caption column is too narrow for it.
    if (std::fabs(model.Const("temp") - 25) > 0.05) {
        g.SetCell(0, 7, Tr(engl, "EC at 25 °C", "LF bei 25 °C"));
        g.SetCell(5, 7, FormatNumber("%.1f", model.ConductivityAt25(2), sep));
        g.SetCell(6, 7, Tr(engl, "uS/cm (converted)", "uS/cm (umgerechnet)"));
    } else {
        g.rows.pop_back();
    }
    return g;
}

ReportGrid FillReportElements(const SOL& input, const SOL& model, bool engl, char sep, const SOL* analysis)
{
    ReportGrid g(8, 0);
    int row = 0;
    const double alk = input.Const("#Alk") * 1000;
    for (int i = 0; i <= model.LastIndex(PART_ELM); ++i) {
        const std::string second = model.NameAt(PART_ELM, i, 1);
        if (second == "S")
            continue;
        bool redoxState = false;
        for (const char* state : {"U(", "Mn(", "As(", "Cu(", "Cr("})
            redoxState = redoxState || second.find(state) != std::string::npos;
        if (redoxState || !(model.ElemValueAt(i, UNIT_STORED) > 0))
            continue;
        // The input water is looked up by name: its list may hold entries the model's lacks.
        const std::string name = model.NameAt(PART_ELM, i);
        const bool inInput = input.HasName(PART_ELM, name);
        const bool analysed = analysis && analysis->HasName(PART_ELM, name) && analysis->Elem(name, UNIT_STORED) > 0;
        auto in = [&](int unit) {
            return analysed ? analysis->Elem(name, unit) : inInput ? input.Elem(name, unit) : 0.0;
        };
        g.SetCell(0, row, QFromCp1252(second));
        if (second.find("DIC") != std::string::npos && !(alk < 0)) {
            g.SetCell(1, row, ConcentrationNumber("%8.3f", in(UNIT_MMOLL), sep));
            g.SetCell(2, row, QStringLiteral("mM"));
            g.SetCell(3, row, QStringLiteral("(Alk = ") + ShowNum("%5.2f", alk, sep) + QStringLiteral(" meq/L)"));
            g.SetCell(4, row, QString());
        } else {
            g.SetCell(1, row, ConcentrationNumber("%8.3f", in(UNIT_MGL), sep));
            g.SetCell(2, row, QStringLiteral("mg/L"));
            g.SetCell(3, row, ConcentrationNumber("%8.3f", in(UNIT_MMOLL), sep));
            g.SetCell(4, row, QStringLiteral("mM"));
        }
        g.SetCell(5, row, ConcentrationNumber("%8.3f", model.ElemValueAt(i, UNIT_MMOLL), sep));
        g.SetCell(6, row, QStringLiteral("mM"));
        if (i == model.ChargeEntry())
            g.SetCell(7, row, Tr(engl, "← charge balance", "← Ladungsausgleich"));
        ++row;
    }
    ++row; // one empty row
    double modelSums[2] = {0, 0};
    for (const bool cations : {true, false}) {
        g.SetCell(0, row, cations ? Tr(engl, "Cations", "Kationen") : Tr(engl, "Anions", "Anionen"));
        // Sums of charges: meq/L, beside the elements' mmol/L.
        g.SetCell(1, row, FormatNumber("%.3f", AnalysisChargeSum(input, cations), sep));
        g.SetCell(2, row, QStringLiteral("meq/L"));
        modelSums[cations ? 0 : 1] = ModelChargeSum(input, model, cations);
        g.SetCell(5, row, FormatNumber("%.3f", modelSums[cations ? 0 : 1], sep));
        g.SetCell(6, row, QStringLiteral("meq/L"));
        ++row;
    }
    // A model water that the engine computed balanced has equal sums: the change of its own ions counts the
    // free hydrogen ions, not what the ion pairs take up of them (HSO4- in an acid water), so the
    // sums of an acid water balanced on pH would differ by that part. It is shared between them.
    if (model.Const("#ion") > 0 && std::fabs(model.Const("#perc")) < 1e-6) {
        const double half = (modelSums[0] - modelSums[1]) / 2;
        modelSums[0] -= half;
        modelSums[1] += half;
        row -= 2;
        for (const double sum : modelSums)
            g.SetCell(5, row++, FormatNumber("%.3f", sum, sep));
    }
    // The model's balance error from the two sums printed above it, so that the three figures agree
    // (the engine's own error of a balanced model is 0 by construction).
    const double total = modelSums[0] + modelSums[1];
    const double modelError = total > 0 ? 100 * (modelSums[0] - modelSums[1]) / total : 0;
    g.SetCell(0, row, Tr(engl, "CBE", "Bilanzfehler"));
    g.SetCell(1, row, FormatNumber("%.2f", input.Const("#perc"), sep) + QStringLiteral(" %"));
    g.SetCell(2, row, engl ? QStringLiteral("(charge balance error)") : QString());
    g.SetCell(5, row, FormatNumber("%.2f", modelError, sep) + QStringLiteral(" %"));
    return g;
}

ReportGrid FillReportCarbonate(const PanelTexts& capc, bool minerals, bool engl)
{
    ReportGrid g(10, 10);
    struct Row {
        const char* a;
        const char* b;
        const char* value;
        const char* withMinerals;
        const char* species;
        const char* speciesDE;
        const char* amount;
    };
    static const Row rows[4] = {{"LS43a", "LS43b", "LS43", "LS43p", "CO2", "CO2", "LCO2"},
                                {"LS82a", "LS82b", "LS82", "LS82p", "HCO3-", "HCO3-", "LHCO"},
                                {"LB43a", "LB43b", "LB43", "LB43p", "CO3-2", "CO3-2", "LCO3"},
                                {"LB82a", "LB82b", "LB82", "LB82p", "C complexes", "C-Komplexe", "LCmp"}};
    const QString mM = QStringLiteral(" mM");
    for (int r = 0; r < 4; ++r) {
        const Row& x = rows[r];
        g.SetCell(0, r + 1, capc[QString::fromLatin1(x.a)]);
        g.SetCell(1, r + 1, capc[QString::fromLatin1(x.b)]);
        g.SetCell(2, r + 1, capc[QString::fromLatin1(x.value)]);
        if (minerals)
            g.SetCell(3, r + 1, capc[QString::fromLatin1(x.withMinerals)]);
        g.SetCell(5, r + 1, Tr(engl, x.species, x.speciesDE));
        g.SetCell(6, r + 1, capc[QString::fromLatin1(x.amount)] + mM);
    }
    if (minerals)
        g.SetCell(0, 5, capc[QStringLiteral("LbFE")]);
    g.SetCell(5, 5, QStringLiteral("DIC"));
    g.SetCell(6, 5, capc[QStringLiteral("LDIC")] + mM);
    // The DIC that balances the water, marked in the empty row below it (beside its value the mark
    // would run past the page's right rule); a DIC left as analysed where a balance was asked for
    // says so.
    const QString dicMark = capc[QStringLiteral("LDICm")];
    if (dicMark.startsWith(QStringLiteral("\u2190")))
        g.SetCell(6, 6, Tr(engl, "\u2191 charge balance", "\u2191 Ladungsausgleich"));
    else if (!dicMark.isEmpty())
        g.SetCell(6, 6, QStringLiteral("\u2191 ") + dicMark);
    g.SetCell(0, 7, Tr(engl, "M alkalinity:", "m-Wert:"));
    g.SetCell(1, 7, capc[QStringLiteral("LMAlk1")]);
    g.SetCell(4, 7, Tr(engl, "TH:", "GH:"));
    g.SetCell(5, 7, capc[QStringLiteral("LGH")]);
    g.SetCell(6, 7, Tr(engl, "(total hardness)", "(Gesamthärte)"));
    g.SetCell(0, 8, Tr(engl, "P alkalinity:", "p-Wert:"));
    g.SetCell(1, 8, capc[QStringLiteral("LPAlk1")]);
    g.SetCell(4, 8, Tr(engl, "CH:", "KH:"));
    g.SetCell(5, 8, capc[QStringLiteral("LKH")]);
    g.SetCell(6, 8, Tr(engl, "(carbonate hardness)", "(Karbonathärte)"));
    g.SetCell(4, 9, capc[QStringLiteral("LbHdWord")] + QStringLiteral("  ") + capc[QStringLiteral("LbHdType")]);
    return g;
}

ReportGrid FillReportCalcite(const PanelTexts& calc, bool engl)
{
    ReportGrid g(10, 0);
    const QString l = engl ? QStringLiteral("_EN") : QStringLiteral("_DE");
    auto t = [&](const char* stem) { return calc[QString::fromLatin1(stem) + l]; };
    g.SetCell(0, 0, t("LHead").trimmed() + QLatin1Char(':'));
    g.SetCell(3, 0, t("LL1") + QLatin1Char(' ') + t("LL2"));
    g.SetCell(3, 1, t("Lphas") + QLatin1Char(' ') + t("LLphas"));
    // Row 2: the input water's pH at its own temperature.
    g.SetCell(0, 2, t("LabpH0"));
    g.SetCell(1, 2, t("LpH0"));
    g.SetCell(2, 2, WithoutFirstEquals(t("LbpH0")));
    g.SetCell(0, 3, t("LabpH"));
    g.SetCell(1, 3, t("LpH"));
    g.SetCell(2, 3, WithoutFirstEquals(t("LbpH")));
    g.SetCell(0, 4, t("LabpHc"));
    g.SetCell(1, 4, t("LpHc"));
    g.SetCell(2, 4, WithoutFirstEquals(t("LbpHc")));
    int row = 5;
    if (engl) {
        g.SetCell(0, row, QStringLiteral("LSI = pH - pH_S"));
        g.SetCell(3, row++, calc[QStringLiteral("LabLSI_EN")]);
    }
    g.SetCell(0, row, Tr(engl, "Saturation index of calcite:", "Calcit-Sättigungsindex:"));
    g.SetCell(3, row++, t("LSI"));
    g.SetCell(0, row, Tr(engl, "Calcite Precipitation Potential (CCPP):", "Calcitlöse- / -abscheidekapazität:"));
    g.SetCell(3, row, t("Ld"));
    return g;
}

std::string GridCsv(const ReportGrid& grid)
{
    std::string out;
    for (const auto& row : grid.rows) {
        QString line;
        for (size_t c = 0; c < row.size(); ++c) {
            QString cell = row[c];
            bool quote = false;
            for (QChar ch : cell)
                quote = quote || ch == QLatin1Char(' ') || ch.category() == QChar::Other_Control ||
                        ch == QLatin1Char(',') || ch == QLatin1Char('"');
            if (quote)
                cell = QLatin1Char('"') + cell.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
            if (c > 0)
                line += QLatin1Char(',');
            line += cell;
        }
        out += QToCp1252(line) + "\r\n";
    }
    return out;
}

// The carbonate report without an engine run: the five grids from waters and panel texts, the
// number rule of the report, the comma dump, the page layout with its rules and its continuation
// on a second page, and the PDF file: its texts (read back with pdftotext), and the files it
// must never write or replace silently.
#include "../app/mainwin_fixture.h"
#include "calcite_eval.h"
#include "capacity_eval.h"
#include "carb_report.h"
#include "formprint.h"
#include "pdf_tools.h"
#include "report_layout.h"
#include "sdata.h"
#include "sol.h"
#include "sols.h"
#include "textfile.h"

#include <QFileDialog>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <sys/resource.h>

namespace fs = std::filesystem;

namespace {

std::string S(const QString& s)
{
    return s.toStdString();
}

std::vector<std::string> Row(const ReportGrid& g, int row)
{
    std::vector<std::string> out;
    for (int c = 0; c < g.cols; ++c)
        out.push_back(S(g.Cell(c, row)));
    return out;
}

// Class-wide element names for one test, put back afterwards.
class ElementNames {
public:
    explicit ElementNames(const std::string& names) : old_(SOL::DefaultNames(PART_ELM)), oldCharge_(SOL::ChargeNameDefault())
    {
        SOL::SetDefaultNames(PART_ELM, names);
        SOL::SetChargeName("no");
    }
    ~ElementNames()
    {
        SOL::SetDefaultNames(PART_ELM, old_);
        SOL::SetChargeName(oldCharge_);
    }

private:
    std::string old_, oldCharge_;
};

// Five small grids as a report of a water would hold them.
std::array<ReportGrid, 5> SampleGrids(int elementRows = 6)
{
    std::array<ReportGrid, 5> g{ReportGrid(7, 4), ReportGrid(7, 8), ReportGrid(8, 0), ReportGrid(10, 10), ReportGrid(10, 8)};
    g[0].SetCell(0, 0, QStringLiteral("nerix 8.8.5"));
    g[0].SetCell(0, 2, QStringLiteral("Input file:"));
    g[0].SetCell(1, 2, QStringLiteral("gw.sol"));
    g[0].SetCell(0, 3, QStringLiteral("Name:"));
    g[0].SetCell(1, 3, QString::fromUtf8("Grundwasser Süd"));
    g[1].SetCell(1, 0, QStringLiteral("Input water (analytical sample)"));
    g[1].SetCell(0, 2, QStringLiteral("T"));
    g[1].SetCell(1, 2, QStringLiteral("10.5"));
    g[1].SetCell(2, 2, QString::fromUtf8("°C"));
    for (int r = 0; r < elementRows; ++r) {
        g[2].SetCell(0, r, QStringLiteral("El%1").arg(r));
        g[2].SetCell(5, r, QStringLiteral("%1.5").arg(r));
    }
    g[2].SetCell(0, elementRows + 1, QStringLiteral("Cations"));
    g[3].SetCell(0, 1, QStringLiteral("ANC to pH 4.3:"));
    g[3].SetCell(2, 1, QStringLiteral("2.46 meq/L"));
    g[3].SetCell(5, 5, QStringLiteral("DIC"));
    g[4].SetCell(0, 0, QStringLiteral("Calcite Saturation at 10.0 °C:"));
    g[4].SetCell(3, 0, QStringLiteral("The water tends to be corrosive."));
    return g;
}

} // namespace

// ---------------------------------------------------------------- numbers and grids

TEST(ReportNumbers, TheFormatFixesOnlyTheRounding)
{
    struct Case {
        const char* format;
        double v;
        char sep;
        const char* text;
    };
    const Case cases[] = {
        {"%.2f", 7.456, '.', "7.46"},    {"%.2f", 7.5, '.', "7.5"},       {"%8.3f", 0.12, '.', "0.12"},
        {"%8.3f", 0.0004, '.', "0"},     {"%.1f", 1234.56, '.', "1234.6"}, {"%.2f", 7.456, ',', "7,46"},
        {"%.1f", -0.04, '.', "0"},       {"%8.3f", 12.0, '.', "12"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(S(FormatNumber(c.format, c.v, c.sep)), c.text) << c.format << " " << c.v;
}

TEST(ReportGrids, HeaderRowsFollowTheWaterAndTheReactions)
{
    SOL input;
    input.SetText(PART_CNS, "#name1", "Sea water");
    input.SetText(PART_CNS, "#name2", "A");
    ReportSettings s;
    s.version = QStringLiteral("8.8.5");
    s.fileName = QStringLiteral("seawater.sol");
    s.dateTime = QStringLiteral("01.02.2025 10:00");
    s.reactants[0] = {1.5, QStringLiteral("mmol/L"), QStringLiteral("HCl")};
    s.reactants[2] = {2, QStringLiteral("mg/L"), QStringLiteral("NaOH")};
    ReportGrid g = FillReportHeader(s, input, true, '.');
    EXPECT_EQ(g.RowCount(), 5);
    EXPECT_EQ(Row(g, 0), (std::vector<std::string>{"nerix 8.8.5", "", "", "", "", "", "01.02.2025 10:00"}));
    EXPECT_EQ(S(g.Cell(0, 2)), "Input file:");
    EXPECT_EQ(S(g.Cell(1, 2)), "seawater.sol");
    EXPECT_EQ(S(g.Cell(1, 3)), "Sea water"); // a one-character second name adds no row
    EXPECT_EQ(S(g.Cell(0, 4)), "Reactions:");
    EXPECT_EQ(S(g.Cell(1, 4)), "1.5 mM HCl + 2 mg/L NaOH ");

    // A new water has no input-file row; a name of one character or none shows dots.
    SOL fresh;
    fresh.SetText(PART_CNS, "#name1", "x");
    fresh.SetText(PART_CNS, "#name2", "second line");
    s.engl = false;
    s.fileName = QStringLiteral("new.tmp.sol");
    g = FillReportHeader(s, fresh, false, '.');
    EXPECT_EQ(g.RowCount(), 4);
    EXPECT_EQ(S(g.Cell(0, 2)), "Name:");
    EXPECT_EQ(S(g.Cell(1, 2)), ".............. ");
    EXPECT_EQ(S(g.Cell(1, 3)), "second line");
}

TEST(ReportGrids, ConditionsOfInputAndModelWater)
{
    SOL input, model;
    for (SOL* w : {&input, &model}) {
        w->SetConst("temp", 20.0);
        w->SetConst("pE", 4.0);
    }
    input.SetConst("pH", 7.456);
    model.SetConst("pH", 7.5012);
    model.SetConst("#ec", 523.44);
    model.SetChargeOnPH();
    ReportGrid g = FillReportConditions(input, model, true, true, '.');
    EXPECT_EQ(g.RowCount(), 8);
    EXPECT_EQ(S(g.Cell(5, 0)), "Model (chem. equilibrium) + Reac");
    EXPECT_EQ(Row(g, 2), (std::vector<std::string>{"T", "20", "°C", "", "", "20", "°C"}));
    EXPECT_EQ(Row(g, 3), (std::vector<std::string>{"pH", "7.46", "", "", "", "7.5", "← after charge balance"}));
    // Eh = (20 + 273.15) x 0.19843 x 4 = 232.68 mV.
    EXPECT_EQ(Row(g, 5), (std::vector<std::string>{"Eh", "232.7", "mV", "", "", "232.7", "mV"}));
    EXPECT_EQ(S(g.Cell(0, 6)), "EC at 20 °C");
    EXPECT_EQ(S(g.Cell(5, 6)), "523.4");
    // At 20 degrees C the conversion to 25 degrees C is the factor 1.1253 alone: 589.03.
    EXPECT_EQ(S(g.Cell(5, 7)), "589");
    model.SetCharge("Ca");
    g = FillReportConditions(input, model, false, false, ',');
    EXPECT_EQ(S(g.Cell(5, 0)), "Modell (chem. Gleichgewicht)");
    EXPECT_EQ(S(g.Cell(1, 3)), "7,46");
    EXPECT_EQ(S(g.Cell(6, 3)), "");
    EXPECT_EQ(S(g.Cell(0, 7)), "LF bei 25 °C");
    EXPECT_EQ(S(g.Cell(6, 7)), "uS/cm (umgerechnet)");
    // A water at 25 degrees C has one conductivity row: a conversion to 25 degrees C would repeat
    // it with the rounding of the conversion formula (1.1253 x 10^(-6.8720 / 134) = 0.99996).
    for (SOL* w : {&input, &model})
        w->SetConst("temp", 25.0);
    g = FillReportConditions(input, model, true, false, '.');
    EXPECT_EQ(g.RowCount(), 7);
    EXPECT_EQ(S(g.Cell(0, 6)), "EC at 25 °C");
    EXPECT_EQ(S(g.Cell(5, 6)), "523.4");
}

// One temperature label per water: the report names the conductivity of the model column by the
// model water's own temperature, to one decimal, as the output table names the row of a water at
// that temperature (the groundwater at 11.5 °C is neither "11 °C" in the table nor "12 °C" in the
// PDF), in both languages; a model water heated by a reaction is named by its own temperature.
TEST(ReportGrids, TheConductivityLabelNamesTheModelWatersTemperatureAsTheTableDoes)
{
    struct Case {
        double input, model;
        bool engl;
        char sep;
        const char *report, *table;
    };
    const Case cases[] = {
        {11.5, 11.5, true, '.', "EC at 11.5 °C",
         "EC at 11.5\xB0"
         "C"},
        {11.5, 11.5, false, ',', "LF bei 11,5 °C",
         "LF (11,5\xB0"
         "C)"},
        {11.46, 11.46, true, '.', "EC at 11.5 °C",
         "EC at 11.5\xB0"
         "C"},
        {10.0, 10.0, true, '.', "EC at 10 °C",
         "EC at 10\xB0"
         "C"},
        {12.0, 40.0, true, '.', "EC at 40 °C", nullptr},
        {24.9, 24.9, false, ',', "LF bei 24,9 °C",
         "LF (24,9\xB0"
         "C)"},
    };
    const bool english = SOLS::english;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        SOL input, model;
        input.SetConst("temp", c.input);
        model.SetConst("temp", c.model);
        EXPECT_EQ(S(FillReportConditions(input, model, c.engl, false, c.sep).Cell(0, 6)), c.report);
        if (!c.table)
            continue;
        // The output table's row of the same water.
        SOLS::SetReportLanguage(c.engl);
        numfmt::SetUserDecimalSeparator(c.sep);
        SOL* records[1] = {&model};
        std::string rows;
        SOLS::WriteParameterRows(rows, records, 0, 2);
        numfmt::SetUserDecimalSeparator('.');
        EXPECT_NE(rows.find(std::string("\n") + c.table + "\t"), std::string::npos) << rows;
    }
    SOLS::SetReportLanguage(english);
}

TEST(ReportGrids, ElementRowsLeaveOutZerosTotalSulfurAndRedoxStates)
{
    ElementNames names("Ca S S(6) Mn Mn(2) C(4) Na Cl");
    SOL input, model;
    input.SetElem("Ca", 2.1, UNIT_MMOLL);
    input.SetElem("C(4)", 2.9, UNIT_MMOLL);
    input.SetConst("#Alk", 0.0028);
    input.SetConst("#chrg", 1e-5);
    input.SetConst("#perc", 0.5);
    model.SetElem("Ca", 2.0, UNIT_MMOLL);
    model.SetElem("S", 1.0, UNIT_MMOLL);
    model.SetElem("S(6)", 1.0, UNIT_MMOLL);
    model.SetElem("Mn", 0.01, UNIT_MMOLL);
    model.SetElem("Mn(2)", 0.01, UNIT_MMOLL);
    model.SetElem("C(4)", 3.0, UNIT_MMOLL);
    model.SetElem("Cl", 1.5, UNIT_MMOLL);
    model.SetCharge("Cl");
    ReportGrid g = FillReportElements(input, model, true, '.');
    ASSERT_EQ(g.RowCount(), 9);
    // Ca: 2.1 mmol/L x 40.08 g/mol (the species table's mass) = 84.168 mg/L.
    EXPECT_EQ(Row(g, 0), (std::vector<std::string>{"Ca", "84.168", "mg/L", "2.1", "mM", "2", "mM", ""}));
    EXPECT_EQ(S(g.Cell(0, 1)), "SO4");
    EXPECT_EQ(S(g.Cell(0, 2)), "Mn");
    EXPECT_EQ(Row(g, 3), (std::vector<std::string>{"DIC", "2.9", "mM", "(Alk =  2.80 meq/L)", "", "3", "mM", ""}));
    EXPECT_EQ(Row(g, 4), (std::vector<std::string>{"Cl", "0", "mg/L", "0", "mM", "1.5", "mM", "← charge balance"}));
    EXPECT_EQ(Row(g, 5), std::vector<std::string>(8));
    // Cations and anions of the analysis from its balance: 1e-5 x 500 x (100 / 0.5 + 1) = 1.005,
    // (... - 1) = 0.995. The model's sums are the analysis's plus the change of its own ions:
    // cations 1.005 + 2 x 2.0 (Ca) + 2 x 0.01 (Mn) - 2 x 2.1 = 0.825; anions 0.995 + 2 x 1.0 (SO4)
    // + 1.5 (Cl) + 0 (no alkalinity given) - 2.8 (alkalinity) = 1.695. The model's balance error
    // follows from those two sums: 100 x (0.825 - 1.695) / 2.52 = -34.52 %.
    EXPECT_EQ(Row(g, 6), (std::vector<std::string>{"Cations", "1.005", "meq/L", "", "", "0.825", "meq/L", ""}));
    EXPECT_EQ(S(g.Cell(1, 7)), "0.995");
    EXPECT_EQ(S(g.Cell(5, 7)), "1.695");
    EXPECT_EQ(Row(g, 8), (std::vector<std::string>{"CBE", "0.5 %", "(charge balance error)", "", "", "-34.52 %", "", ""}));

    // The analysed values as the water's own file gives them: 10556 mg/L of sodium comes back as
    // 10556, not as the seven digits of the input water's run.
    SOL analysis;
    analysis.SetElem("Ca", 84.168 / 40.078, UNIT_MMOLL);
    analysis.SetElem("Cl", 18980.0 / 35.453, UNIT_MMOLL);
    input.SetElem("Cl", 535.35001, UNIT_MMOLL);
    g = FillReportElements(input, model, true, '.', &analysis);
    EXPECT_EQ(S(g.Cell(1, 4)), "18980");
    EXPECT_EQ(S(g.Cell(3, 4)), S(FormatNumber("%8.3f", analysis.Elem("Cl", UNIT_MMOLL), '.')));

    // A trace that the three decimals would round to 0 or to one digit keeps two significant digits:
    // 0.0001 mmol/L x 54.938 g/mol = 0.0055 mg/L (it read 0.005); 0.00010 and 0.00040 mM lose
    // only their trailing zero.
    model.SetElem("Mn", 0.0004, UNIT_MMOLL);
    input.SetElem("Mn", 0.0001, UNIT_MMOLL);
    g = FillReportElements(input, model, true, '.');
    EXPECT_EQ(Row(g, 2), (std::vector<std::string> {"Mn", "0.0055", "mg/L", "0.0001", "mM", "0.0004", "mM", ""}));

    // A negative alkalinity keeps mg/L in the DIC row and gives no note; German texts.
    input.SetConst("#Alk", -0.0001);
    g = FillReportElements(input, model, false, '.');
    EXPECT_EQ(S(g.Cell(2, 3)), "mg/L");
    EXPECT_EQ(S(g.Cell(3, 3)), "2.9");
    EXPECT_EQ(S(g.Cell(7, 4)), "← Ladungsausgleich");
    EXPECT_EQ(S(g.Cell(0, 7)), "Anionen");
    EXPECT_EQ(S(g.Cell(2, 8)), "");
}

TEST(ReportGrids, CarbonateGridTakesThePanelTextsAndTheMineralValuesOnlyWhenMineralsPrecipitated)
{
    CapacityValues v;
    v.pass[0].speciationSolved = true;
    v.pass[0].dic = 2.0;
    v.pass[0].ks43 = 2.1;
    v.pass[0].th = 5;
    v.pass[1].ks43 = 1.9;
    for (bool minerals : {false, true}) {
        v.pass[1].minerals = minerals;
        const CapacityDisplay t = CapacityResultTexts(v, true, true, '.');
        const ReportGrid g = FillReportCarbonate(t, minerals, true);
        EXPECT_EQ(g.RowCount(), 10);
        EXPECT_EQ(Row(g, 0), std::vector<std::string>(10));
        EXPECT_EQ(S(g.Cell(0, 1)), "ANC to pH 4.3:");
        EXPECT_EQ(S(g.Cell(2, 1)), "2.10 meq/L");
        EXPECT_EQ(S(g.Cell(3, 1)), minerals ? "( 1.90 *)" : "");
        EXPECT_EQ(S(g.Cell(0, 5)), minerals ? "*) value for the case when minerals precipitate." : "");
        EXPECT_EQ(S(g.Cell(6, 5)), "2.000 mM");
        EXPECT_EQ(S(g.Cell(5, 7)), "5.000 meq/L");
        EXPECT_EQ(S(g.Cell(4, 9)), "Water Type (US scale):  very hard water"); // 5 meq/L: 250 mg/L of CaCO3
    }
}

TEST(ReportGrids, CalciteGridHasTheLangelierRowInEnglishOnly)
{
    CalciteValues v;
    v.t = v.tIn = 25;
    v.pH0 = v.pH = 7.2;
    v.pHC = 7.5;
    v.mCalcite = 100.09;
    v.dCa = 0.3;
    const CalciteDisplay t = CalciteResultTexts(v, true, '.');
    ReportGrid en = FillReportCalcite(t, true);
    EXPECT_EQ(en.RowCount(), 8);
    EXPECT_EQ(Row(en, 0), (std::vector<std::string>{"Calcite Saturation at 25.0 °C:", "", "", "The water tends to be corrosive.",
                                                    "", "", "", "", "", ""}));
    EXPECT_EQ(S(en.Cell(3, 1)), "30.0 mg/L calcite dissolves."); // 0.3 mmol/L x 100.09 g/mol
    EXPECT_EQ(Row(en, 3)[2], "at 25.0 °C");
    EXPECT_EQ(Row(en, 4)[0], "pH_S");
    EXPECT_EQ(Row(en, 4)[2], "saturation pH");
    EXPECT_EQ(S(en.Cell(3, 5)), "-0.30");
    EXPECT_EQ(S(en.Cell(3, 7)), "-0.300 mmol/L");
    ReportGrid de = FillReportCalcite(t, false);
    EXPECT_EQ(de.RowCount(), 7);
    EXPECT_EQ(S(de.Cell(0, 5)), "Calcit-Sättigungsindex:");
    EXPECT_EQ(S(de.Cell(3, 6)), "30.0 mg/L");
    EXPECT_EQ(S(de.Cell(2, 3)), "bei T = 25.0 °C");
}

TEST(ReportGrids, CommaDumpQuotesWhatNeedsIt)
{
    ReportGrid g(4, 1);
    g.SetCell(0, 0, QStringLiteral("plain"));
    g.SetCell(1, 0, QStringLiteral("two words"));
    g.SetCell(2, 0, QStringLiteral("say \"x\""));
    g.SetCell(3, 0, QString::fromUtf8("1,5°C"));
    EXPECT_EQ(GridCsv(g), "plain,\"two words\",\"say \"\"x\"\"\",\"1,5\xB0"
                          "C\"\r\n");
}

// ---------------------------------------------------------------- page layout

TEST(ReportLayout, RulesWhereTheReportPutsThem)
{
    // Line height 97, grids of 4, 8, 12, 10 and 8 rows: grid 0 ends at 200 + 3 x 97 = 491, grid 1
    // starts at yA = 491 + 2 x 97 = 685 and ends at 1364, grid 2 starts at yB = 1364 + 1.5 x 97 =
    // 1509 (1509.5 truncated) and ends at 2576, grid 3 at yC = 2721 and ends at 3594, grid 4 at
    // yD = 3739; each rule truncated to a whole unit: yA + 200 - 2.2 x 97 = 671.6 -> 671 ...
    const ReportPage page = LayoutReport(SampleGrids(10), 4960, 97);
    struct Rule {
        int x1, y1, x2, y2;
        QColor colour;
    };
    std::vector<Rule> rules;
    for (const ReportDrawing& d : page)
        if (d.kind == ReportDrawing::Rule)
            rules.push_back({d.x1, d.y1, d.x2, d.y2, d.colour});
    const QColor black(0, 0, 0), silver(192, 192, 192);
    const std::vector<Rule> expected = {
        {600, 326, 4660, 326, black},   {600, 671, 4660, 671, black},   {600, 1495, 4660, 1495, silver},
        {600, 2707, 4660, 2707, black}, {600, 3725, 4660, 3725, silver}, {600, 817, 4660, 817, silver},
        {600, 2339, 4660, 2339, silver}, {3100, 3205, 4070, 3205, black}, {1200, 685, 1200, 2707, silver},
        {3000, 685, 3000, 2707, silver},
    };
    ASSERT_EQ(rules.size(), expected.size());
    for (size_t i = 0; i < rules.size(); ++i) {
        EXPECT_EQ(rules[i].x1, expected[i].x1) << i;
        EXPECT_EQ(rules[i].y1, expected[i].y1) << i;
        EXPECT_EQ(rules[i].x2, expected[i].x2) << i;
        EXPECT_EQ(rules[i].y2, expected[i].y2) << i;
        EXPECT_EQ(rules[i].colour, expected[i].colour) << i;
    }
    auto at = [&](const char* text) {
        for (const ReportDrawing& d : page)
            if (d.kind == ReportDrawing::Text && d.text == QString::fromUtf8(text))
                return QPoint(d.x1, d.y1);
        return QPoint(-1, -1);
    };
    EXPECT_EQ(at("nerix 8.8.5"), QPoint(600, 200));
    EXPECT_EQ(at("Input water (analytical sample)"), QPoint(1300, 685));
    EXPECT_EQ(at("El0"), QPoint(600, 1509));
    EXPECT_EQ(at("DIC"), QPoint(3100, 2721 + 5 * 97)); // the DIC row, just below the partial rule
    EXPECT_EQ(at("The water tends to be corrosive."), QPoint(2100, 3739));
}

TEST(ReportLayout, AnEmptyCalciteGridPrintsItsRuleAndNoText)
{
    std::array<ReportGrid, 5> grids = SampleGrids();
    grids[4] = ReportGrid(10, 0);
    const ReportPage page = LayoutReport(grids, 4960, 97);
    int rules = 0;
    for (const ReportDrawing& d : page) {
        rules += d.kind == ReportDrawing::Rule;
        EXPECT_NE(d.text, QStringLiteral("The water tends to be corrosive."));
    }
    EXPECT_EQ(rules, 10);
}

TEST(ReportLayout, ContentPastThePageContinuesOnTheNextPage)
{
    const int lh = 97, height = 7016;
    const ReportPage tall = LayoutReport(SampleGrids(90), 4960, lh);
    EXPECT_EQ(PaginateReport(LayoutReport(SampleGrids(), 4960, lh), height, lh).size(), 1u);
    const std::vector<ReportPage> pages = PaginateReport(tall, height, lh);
    ASSERT_EQ(pages.size(), 2u);
    size_t texts = 0, tallTexts = 0;
    for (const ReportDrawing& d : tall)
        tallTexts += d.kind == ReportDrawing::Text;
    std::vector<QString> order;
    for (const ReportPage& p : pages)
        for (const ReportDrawing& d : p) {
            const bool text = d.kind == ReportDrawing::Text;
            EXPECT_GE(text ? d.y1 : std::min(d.y1, d.y2), 0);
            EXPECT_LE(text ? d.y1 + lh : std::max(d.y1, d.y2), height - ReportBottomMargin) << S(d.text);
            if (d.kind == ReportDrawing::Text) {
                ++texts;
                if (d.text.startsWith(QStringLiteral("El")))
                    order.push_back(d.text);
            }
        }
    EXPECT_EQ(texts, tallTexts); // nothing cut off
    ASSERT_EQ(order.size(), 90u);
    EXPECT_EQ(order.back(), QStringLiteral("El89"));
    // The second page begins at the top with the first row that did not fit.
    int top = height;
    for (const ReportDrawing& d : pages[1])
        top = std::min(top, d.y1);
    EXPECT_EQ(top, ReportTop);
    // The frame of the input-water columns runs on over both pages.
    int verticals = 0;
    for (const ReportPage& p : pages)
        for (const ReportDrawing& d : p)
            verticals += d.kind == ReportDrawing::Rule && d.x1 == d.x2 && d.x1 == 1200;
    EXPECT_EQ(verticals, 2);
}

// Long texts with a width of 50 units a character: the page's right rule stands at 4960 - 300 =
// 4660, the header's second column starts at 600 + 700 = 1300, so a line of it holds 3360 / 50 =
// 67 characters. A long name wraps at its blanks, a file name without blanks after a "_", "-" or
// "."; nothing of either is lost, and the rows below move down by the lines added. A text that runs
// into its neighbour ends with "…", and one that fits stays as it is.
TEST(ReportLayout, LongNamesWrapWithinTheRulesAndOtherLongTextsEndWithAMark)
{
    const ReportTextWidth width = [](const QString& t) { return int(t.size()) * 50; };
    const QString name = QString::fromUtf8("Tiefbrunnen III Öhringen-Süd Messstelle 0815 Probe vom 12.03.2025 "
                                           "Wasserwerk Groß-Umstadt");
    const QString file = QString::fromUtf8("Tiefbrunnen_III_Öhringen-Süd_Messstelle_0815_Probe_vom_12.03.2025_"
                                           "Wasserwerk_Groß-Umstadt.sol");
    std::array<ReportGrid, 5> grids = SampleGrids();
    grids[0].SetCell(1, 2, file);
    grids[0].SetCell(1, 3, name);
    // A conditions heading as long as the column of the model water would hold.
    grids[1].SetCell(5, 0, QStringLiteral("Model (chem. equilibrium) + Reac with a long tail of words"));
    const ReportPage page = LayoutReport(grids, 4960, 97, width);
    const ReportPage plain = LayoutReport(SampleGrids(), 4960, 97, width);

    std::map<int, QString> column1; // header rows of the second column, by y
    int nameRows = 0, fileRows = 0;
    for (const ReportDrawing& d : page) {
        if (d.kind != ReportDrawing::Text)
            continue;
        EXPECT_LE(d.x1 + width(d.text), 4660) << S(d.text);
        if (d.x1 == 1300 && d.y1 < 1000)
            column1[d.y1] = d.text;
    }
    QString joinedName, joinedFile;
    for (const auto& [y, text] : column1) {
        if (y >= 200 + 2 * 97 && y < 200 + 2 * 97 + 4 * 97 && joinedFile.size() < file.size()) {
            joinedFile += text;
            ++fileRows;
        } else if (joinedName.size() < name.size() && !text.startsWith(QStringLiteral("Input"))) {
            joinedName += (joinedName.isEmpty() ? QString() : QStringLiteral(" ")) + text;
            ++nameRows;
        }
    }
    EXPECT_EQ(S(joinedFile), S(file));
    EXPECT_EQ(S(joinedName), S(name));
    EXPECT_EQ(fileRows, 2); // 100 characters: 67 and 33
    EXPECT_EQ(nameRows, 2);
    // "Name:" stands on the first row of the name, below the two rows of the file.
    for (const ReportDrawing& d : page) {
        if (d.text == QStringLiteral("Name:")) {
            EXPECT_EQ(d.y1, 200 + 4 * 97);
        }
    }
    // The rest of the page moves down by the two rows added.
    auto y = [](const ReportPage& p, const char* text) {
        for (const ReportDrawing& d : p)
            if (d.text == QString::fromUtf8(text))
                return d.y1;
        return -1;
    };
    EXPECT_EQ(y(page, "El0") - y(plain, "El0"), 2 * 97);
    // The long heading ends before the right rule with the mark; the short texts are whole.
    bool marked = false;
    for (const ReportDrawing& d : page)
        if (d.text.startsWith(QStringLiteral("Model (chem.")))
            marked = d.text.endsWith(QStringLiteral("\u2026"));
    EXPECT_TRUE(marked);
    EXPECT_GE(y(page, "Input water (analytical sample)"), 0);

    // A name of more lines than the header gives one ends on its last line with the mark.
    QString endless;
    for (int k = 0; k < 30; ++k)
        endless += QStringLiteral("Brunnen%1 ").arg(k);
    const QStringList lines = WrapReportText(endless, 3360, width, ReportMaxWrappedLines);
    ASSERT_EQ(lines.size(), ReportMaxWrappedLines);
    EXPECT_TRUE(lines.back().endsWith(QStringLiteral("\u2026")));
    for (const QString& l : lines)
        EXPECT_LE(width(l), 3360) << S(l);
    EXPECT_EQ(S(ElideReportText(QStringLiteral("short"), 3360, width)), "short");
}

// ---------------------------------------------------------------- the PDF file

class PdfFile : public FreshStart {
protected:
    void SetUp() override
    {
        FreshStart::SetUp();
        pdfDir = DataDir() / "OUT_PDF";
        ASSERT_TRUE(fs::is_directory(pdfDir));
    }
    fs::path pdfDir;
};

TEST_F(PdfFile, HoldsTheReportTextsOnOnePageAndALongReportOnTwo)
{
    QString reason;
    const fs::path one = pdfDir / "gw.pdf";
    ASSERT_TRUE(WriteReportPdf(QString::fromStdString(one.string()), SampleGrids(), true, reason)) << S(reason);
    EXPECT_EQ(PdfPages(one), 1);
    const std::string text = PdfText(one);
    for (const char* t : {"nerix 8.8.5", "Grundwasser Süd", "Input water (analytical sample)", "10.5", "°C",
                          "ANC to pH 4.3:", "2.46 meq/L", "The water tends to be corrosive."})
        EXPECT_NE(text.find(t), std::string::npos) << t;

    const fs::path two = pdfDir / "long.pdf";
    ASSERT_TRUE(WriteReportPdf(QString::fromStdString(two.string()), SampleGrids(90), true, reason));
    EXPECT_EQ(PdfPages(two), 2);
    const std::string longText = PdfText(two);
    for (const char* t : {"El0", "El89", "Cations", "The water tends to be corrosive."})
        EXPECT_NE(longText.find(t), std::string::npos) << t;
    EXPECT_EQ(fs::directory_iterator(pdfDir) != fs::directory_iterator(), true);
    for (const auto& e : fs::directory_iterator(pdfDir))
        EXPECT_EQ(e.path().extension(), ".pdf") << e.path(); // no temporary file left
}

// The PDF of a water with a long umlaut name, in both languages: every piece of the name and of the
// file name is in the document, within the page (pdftotext reads the page as laid out: no line
// longer than the page's text width), and the pages are kept under shots/ to be looked at.
TEST_F(PdfFile, ALongUmlautNameWrapsWithinThePage)
{
    const QString name = QString::fromUtf8("Tiefbrunnen III Öhringen-Süd Messstelle 0815 Probe vom 12.03.2025 "
                                           "Wasserwerk Groß-Umstadt");
    const QString file = QString::fromUtf8("Tiefbrunnen III Öhringen-Süd Messstelle 0815 Probe vom 12.03.2025 "
                                           "Wasserwerk Groß-Umstadt.sol");
    const fs::path shots = fs::path(NERIX_BUILD_DIR) / "shots";
    fs::create_directories(shots);
    for (const bool engl : {true, false}) {
        std::array<ReportGrid, 5> grids = SampleGrids();
        grids[0].SetCell(0, 2, engl ? QStringLiteral("Input file:") : QStringLiteral("Inputfile:"));
        grids[0].SetCell(1, 2, file);
        grids[0].SetCell(1, 3, name);
        const fs::path pdf = shots / (engl ? "long_name_en.pdf" : "long_name_de.pdf");
        QString reason;
        ASSERT_TRUE(WriteReportPdf(QString::fromStdString(pdf.string()), grids, engl, reason)) << S(reason);
        const std::string text = PdfText(pdf);
        for (const char* piece : {"Tiefbrunnen", "Öhringen-Süd", "Messstelle", "12.03.2025", "Groß-Umstadt.sol"})
            EXPECT_NE(text.find(piece), std::string::npos) << piece;
        EXPECT_EQ(text.find("\u2026"), std::string::npos); // wrapped, nothing cut
        EXPECT_EQ(PdfPages(pdf), 1);
    }
}

TEST_F(PdfFile, AFileThatCannotBeWrittenIsReportedAndAnOldFileStaysWhole)
{
    const auto grids = SampleGrids();
    QString reason;
    // A missing folder.
    EXPECT_FALSE(WriteReportPdf(QString::fromStdString((pdfDir / "gone" / "a.pdf").string()), grids, true, reason));
    EXPECT_FALSE(reason.isEmpty());

    // A full disk: writes beyond a few hundred bytes fail.
    const fs::path old = pdfDir / "old.pdf";
    ASSERT_TRUE(WriteFileAtomic(old.string(), "old content"));
    {
        struct rlimit saved {};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved;
        small.rlim_cur = 300;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        reason.clear();
        const bool ok = WriteReportPdf(QString::fromStdString(old.string()), grids, true, reason);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(ok);
        EXPECT_FALSE(reason.isEmpty());
    }
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(old.string(), bytes));
    EXPECT_EQ(bytes, "old content");

    // A folder in which nothing can be created (read-only; immutable for root).
    const fs::path locked = pdfDir / "locked";
    fs::create_directories(locked);
    const bool root = ::geteuid() == 0;
    const bool lockedOk = root ? std::system(("chattr +i '" + locked.string() + "' 2>/dev/null").c_str()) == 0
                               : (fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec), true);
    if (lockedOk) {
        reason.clear();
        EXPECT_FALSE(WriteReportPdf(QString::fromStdString((locked / "a.pdf").string()), grids, true, reason));
        EXPECT_FALSE(reason.isEmpty());
        if (root)
            std::system(("chattr -i '" + locked.string() + "'").c_str());
        else
            fs::permissions(locked, fs::perms::owner_all);
    }
    EXPECT_TRUE(lockedOk) << "no way to make a read-only folder here";
}

// The print as the carbonate window starts it: save dialog, overwrite question, message.
class PrintDialogs : public PdfFile {
protected:
    struct Answers {
        QString file;              // empty: cancel the save dialog
        bool overwrite = false;    // the answer to the overwrite question
        std::vector<std::string> seen; // object names of the dialogs, in order
        QString initialFolder, initialName, message;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
    };
    bool Print(TFormPrint& form, Answers& a, std::array<ReportGrid, 5>& grids)
    {
        ScopedModalRunner runner([&](QDialog& d) -> int {
            a.seen.push_back(d.objectName().toStdString());
            if (auto* fd = qobject_cast<QFileDialog*>(&d)) {
                a.initialFolder = fd->directory().absolutePath();
                const QStringList sel = fd->selectedFiles();
                a.initialName = sel.isEmpty() ? QString() : QFileInfo(sel.first()).fileName();
                if (a.file.isEmpty())
                    return int(QDialog::Rejected);
                fd->selectFile(a.file);
                return int(QDialog::Accepted);
            }
            if (auto* box = qobject_cast<QMessageBox*>(&d)) {
                if (d.objectName() == QStringLiteral("OverwriteQuestion"))
                    return int(a.overwrite ? QMessageBox::Yes : QMessageBox::No);
                a.message = box->text();
                a.icon = box->icon();
                return int(QMessageBox::Ok);
            }
            return int(QDialog::Rejected);
        });
        return form.PrintToPdf(grids);
    }
};

TEST_F(PrintDialogs, SaveDialogStartsInThePdfFolderWithTheWatersName)
{
    TFormPrint form(nullptr, QString::fromUtf8("Meerwasser M\xC3\xA4rz"));
    auto grids = SampleGrids();
    Answers a;
    EXPECT_FALSE(Print(form, a, grids)); // cancelled: nothing written, nothing said
    EXPECT_EQ(a.seen, std::vector<std::string>{"SaveDialog"});
    EXPECT_EQ(fs::path(a.initialFolder.toStdString()), fs::canonical(pdfDir));
    EXPECT_EQ(S(a.initialName), "Meerwasser M\xC3\xA4rz.pdf");
    EXPECT_TRUE(fs::is_empty(pdfDir));
    struct Case {
        const char *name, *pdf;
    };
    // The name is the water's as the user knows it: nothing in it is taken for a working copy's mark.
    for (const Case& c : {Case{"Probe.tmp2", "Probe.tmp2.pdf"}, Case{"a.tmp.b.tmp", "a.tmp.b.tmp.pdf"}, Case{"gw", "gw.pdf"}})
        EXPECT_EQ(S(DefaultPdfName(QString::fromLatin1(c.name))), c.pdf);
}

TEST_F(PrintDialogs, WritesTheChosenFileAddsTheExtensionAndKeepsTheWaterFileInTheHeader)
{
    TFormPrint form(nullptr, QStringLiteral("gw"));
    auto grids = SampleGrids();
    Answers a;
    a.file = QString::fromStdString((pdfDir / "report").string());
    ASSERT_TRUE(Print(form, a, grids));
    const fs::path pdf = pdfDir / "report.pdf";
    EXPECT_TRUE(fs::exists(pdf));
    EXPECT_EQ(a.icon, QMessageBox::Information);
    EXPECT_EQ(S(a.message), "PDF file is successfully saved as\n" + pdf.string());
    // "Input file:" names the water, not the PDF.
    EXPECT_EQ(S(grids[0].Cell(1, 2)), "gw.sol");
    EXPECT_NE(PdfText(pdf).find("gw.sol"), std::string::npos);
    EXPECT_EQ(PdfText(pdf).find("report.pdf"), std::string::npos);
}

TEST_F(PrintDialogs, AnExistingFileIsReplacedOnlyWhenTheUserAgrees)
{
    const fs::path pdf = pdfDir / "gw.pdf";
    ASSERT_TRUE(WriteFileAtomic(pdf.string(), "earlier report"));
    TFormPrint form(nullptr, QStringLiteral("gw"));
    auto grids = SampleGrids();
    Answers no;
    no.file = QString::fromStdString(pdf.string());
    EXPECT_FALSE(Print(form, no, grids));
    EXPECT_EQ(no.seen, (std::vector<std::string>{"SaveDialog", "OverwriteQuestion"}));
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(pdf.string(), bytes));
    EXPECT_EQ(bytes, "earlier report");
    EXPECT_TRUE(no.message.isEmpty());

    Answers yes = no;
    yes.seen.clear();
    yes.overwrite = true;
    EXPECT_TRUE(Print(form, yes, grids));
    EXPECT_EQ(PdfPages(pdf), 1);
}

TEST_F(PrintDialogs, AFileThatCannotBeWrittenGivesTheErrorMessageNeverTheSuccess)
{
    {
        PAR par;
        par.SetVal("ENGL", 0);
    }
    TFormPrint form(nullptr, QStringLiteral("gw"));
    auto grids = SampleGrids();
    Answers a;
    a.file = QString::fromStdString((pdfDir / "gone" / "gw.pdf").string());
    EXPECT_FALSE(Print(form, a, grids));
    EXPECT_EQ(a.icon, QMessageBox::Warning);
    EXPECT_TRUE(a.message.startsWith(QStringLiteral("Die PDF-Datei konnte nicht geschrieben werden:\n"))) << S(a.message);
    EXPECT_TRUE(a.message.contains(a.file));
    EXPECT_FALSE(fs::exists(pdfDir / "gone"));
}

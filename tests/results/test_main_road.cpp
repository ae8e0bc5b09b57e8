// The main road up to the output table, with the real windows and the real engine: sea water from
// the input folder, "Charge balance and water analysis", the balance on pH accepted, the run window
// gone on with "next >>", and the output table of the run: units and digits switched, the species
// and mineral tables opened, the run exported; a picture of the output table.
#include "../app/mainwin_fixture.h"
#include "fedit.h"
#include "formexport.h"
#include "formmain.h"
#include "formruna.h"
#include "formstart.h"
#include "formtab2.h"
#include "formtab3.h"
#include "formtabm.h"
#include "sol.h"
#include "textfile.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

QString Cell(const QTableWidget* g, int r, int c)
{
    const QTableWidgetItem* item = g->item(r, c);
    return item ? item->text() : QString();
}

// The row whose first cell is the text; -1 when none.
int RowOf(const QTableWidget* g, const QString& name)
{
    for (int r = 0; r < g->rowCount(); ++r)
        if (Cell(g, r, 0) == name)
            return r;
    return -1;
}

struct TableVisit {
    bool tableShown = false;
    QString outputName;
    bool molarFirst = false;
    QString head2, unitCa3, unitCaMass, ph3, ph5;
    int elementRow = -1;
    bool speciesShown = false, mineralsShown = false;
    QString speciesCaption, firstSpecies;
    int calciteSiRow = -1;
    std::string exportPath;
    std::vector<std::string> others;
};

class MainRoadTables : public FreshStart {};

TEST_F(MainRoadTables, SeaWaterRunEndsInTheOutputTable)
{
    TFormMain w;
    {
        PAR par;
        par.SetStr("FILENAME", "seawater.sol");
        par.SetVal("ENGL", 1);
    }
    if (w.Editor)
        w.Editor->LoadSolution();
    TableVisit visit;
    const std::string outDir = Str("DIR_OUT");
    ScopedModalRunner runner([&](QDialog& d) -> int {
        if (auto* start = qobject_cast<TFormStart*>(&d)) {
            start->show();
            QApplication::processEvents();
            start->Cchrg->setChecked(true);
            start->CBchrg->setCurrentIndex(start->CBchrg->findText("pH"));
            start->BtRunClick();
            return QDialog::Accepted;
        }
        if (auto* run = qobject_cast<TFormRunA*>(&d)) {
            run->show();
            QApplication::processEvents();
            if (run->BtRun->isEnabled())
                run->BtRunClick();
            if (run->isVisible() && run->BtRun->isEnabled())
                run->BtRunClick(); // past the result frame
            return QDialog::Accepted;
        }
        if (auto* table = qobject_cast<TFormTabM*>(&d)) {
            visit.tableShown = true;
            table->show();
            QApplication::processEvents();
            visit.outputName = table->OutputName();
            visit.molarFirst = table->ChMol->isChecked();
            visit.head2 = Cell(table->Gd, 0, 2);
            visit.elementRow = table->ElementRow();
            const int ph = RowOf(table->Gd, "pH");
            visit.ph3 = Cell(table->Gd, ph, 3);
            const int ca = RowOf(table->Gd, "Ca");
            visit.unitCa3 = Cell(table->Gd, ca, 1);
            const fs::path shots = fs::path(NERIX_BUILD_DIR) / "screenshots";
            fs::create_directories(shots);
            EXPECT_TRUE(table->grab().save(QString::fromStdString((shots / "main_road_output_table.png").string())));

            table->CBdig->setCurrentText("5");
            visit.ph5 = Cell(table->Gd, ph, 3);
            table->ChMol->click();
            visit.unitCaMass = Cell(table->Gd, RowOf(table->Gd, "Ca"), 1);
            table->ChMol->click();

            table->BtIonsClick();
            table->BtPhasClick();
            table->BtExpoClick();
            table->BtBackClick();
            return QDialog::Rejected;
        }
        if (auto* species = qobject_cast<TFormTab2*>(&d)) {
            visit.speciesShown = true;
            visit.speciesCaption = species->windowTitle();
            species->RbCat->setChecked(true);
            species->RbIonsClick(species->RbCat);
            visit.firstSpecies = Cell(species->Gd, species->CationRow() + 1, 0);
            return QDialog::Accepted;
        }
        if (auto* minerals = qobject_cast<TFormTab3*>(&d)) {
            visit.mineralsShown = true;
            visit.calciteSiRow = RowOf(minerals->Gd2, "Calcite");
            return QDialog::Accepted;
        }
        if (auto* exporter = qobject_cast<TFormExport*>(&d)) {
            exporter->BtSaveClick();
            return QDialog::Accepted;
        }
        if (auto* files = qobject_cast<QFileDialog*>(&d)) {
            visit.exportPath = outDir + "/" + files->selectedFiles().value(0).section('/', -1).toStdString();
            return QDialog::Accepted; // the proposed name in the output folder
        }
        visit.others.push_back(d.metaObject()->className());
        return QDialog::Rejected;
    });
    if (w.Editor)
        w.BtStartClick();
    else
        w.RunCalculation(1);

    ASSERT_TRUE(visit.tableShown);
    const int numb = [] {
        PAR par;
        return par.GetInt("NUMB");
    }();
    EXPECT_EQ(visit.outputName, QString("seawater_pH_%1").arg(numb));
    EXPECT_EQ(visit.head2, "Input");
    EXPECT_GT(visit.elementRow, 0);
    // The sea water was entered in mg/L, so the table opens in mass units; the box switches.
    EXPECT_FALSE(visit.molarFirst);
    EXPECT_EQ(visit.unitCa3, visit.molarFirst ? "mmol/L" : "mg/L");
    EXPECT_EQ(visit.unitCaMass, visit.molarFirst ? "mg/L" : "mmol/L");
    bool ok = false;
    const double ph = visit.ph3.toDouble(&ok);
    EXPECT_TRUE(ok) << visit.ph3.toStdString();
    const SOL output1(Str("FILE_SOL_C")); // the balanced water that the run stored
    EXPECT_NEAR(ph, output1.Const("pH"), 0.01);
    EXPECT_GE(visit.ph5.size(), visit.ph3.size());

    EXPECT_TRUE(visit.speciesShown);
    EXPECT_EQ(visit.speciesCaption, " Aqueous Species (Ions & Complexes) ");
    EXPECT_EQ(visit.firstSpecies, "Na+"); // the largest cation of sea water
    EXPECT_TRUE(visit.mineralsShown);
    EXPECT_GT(visit.calciteSiRow, 0);

    // The export of the run holds the run's molar part first.
    ASSERT_FALSE(visit.exportPath.empty());
    EXPECT_NE(visit.exportPath.find("tab_seawater_pH_"), std::string::npos);
    std::string exported, part;
    ASSERT_TRUE(ReadFileBytes(visit.exportPath, exported));
    ASSERT_TRUE(ReadFileBytes(Str("DIR_TMP") + "/wa1.pun", part)); // the export starts in mmol/L
    EXPECT_EQ(exported.substr(0, part.size()), part);
    EXPECT_GT(exported.size(), part.size());
    EXPECT_TRUE(visit.others.empty()) << visit.others.front();
}

} // namespace

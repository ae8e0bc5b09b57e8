// Export of a run (the table parts joined byte for byte) and of a series (the series tables
// sideways, transposed back into one row per step), through the window's save dialog and its
// question before a file is replaced.
#include "../services/ui_test_helpers.h"
#include "fdat.h"
#include "formexport.h"
#include "resgrid.h"
#include "results_fixtures.h"
#include "test_files.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using fixture::Lines;

// Every test gets a fresh temporary folder with "tmp", which holds the run's table parts and the
// series tables written by the fixtures, and "out" as the export target. Entry k of series lists
// the tables of index k. The German-column test shows that index 0 takes the element tables
// (t_elm_M) and index 1 the ion tables (t_ion_M).
class Export : public ::testing::Test {
protected:
    void SetUp() override
    {
        tables = dir.filePath("tmp");
        out = dir.filePath("out");
        // The folders are made before the fixture writers run, so the parts have a folder to go
        // into.
        std::filesystem::create_directories(tables.toStdString());
        std::filesystem::create_directories(out.toStdString());
        fixture::WriteRunParts(tables.toStdString());
        fixture::WriteSeries(tables.toStdString());
        for (int k = 0; k < 3; ++k)
            series[k].ListTableFiles(k, tables.toStdString());
    }
    // QTemporaryDir removes the folder and everything in it when the fixture is destroyed, so no
    // test sees another test's files.
    QTemporaryDir dir;
    QString tables, out;
    FDAT series[3];
};

// Answers the save dialog with a file name and every question with `answer`; records the questions.
struct SaveAs {
    // The lambda captures this, so a SaveAs must stay in one place and outlive every dialog it
    // answers; each test keeps it on the stack around the SaveFile call.
    SaveAs(const QString& file, int answer)
        : runner([this, file, answer](QDialog& d) {
              if (auto* fd = qobject_cast<QFileDialog*>(&d)) {
                  // The name the form proposed is taken before selectFile overwrites it; value(0)
                  // yields an empty string when nothing was preselected.
                  proposed = fd->selectedFiles().value(0);
                  fd->selectFile(file);
                  return static_cast<int>(QDialog::Accepted);
              }
              // Every message box gets the same answer, and its text is appended in the order
              // asked, so tests can count the questions and read them.
              if (auto* box = qobject_cast<QMessageBox*>(&d)) {
                  texts << box->text();
                  return answer;
              }
              // Any other dialog is turned down, so an unexpected window cannot complete a save.
              return static_cast<int>(QDialog::Rejected);
          })
    {
    }
    QString proposed;
    QStringList texts;
    // Declared last, so proposed and texts are built before the runner can call the lambda and are
    // destroyed after it.
    ScopedModalRunner runner;
};

TEST_F(Export, RunTablesJoinedByteForByte)
{
    // With no series pointer the form exports a run; the second argument chooses the English
    // texts, as the language test shows.
    TFormExport form(nullptr, true, QString(), "seawater_pH_3", out, nullptr);
    form.SetTableFolder(tables);
    // The run's name is wrapped as "tab_<name>.txt", the same result ExportFileName(false, ...)
    // gives.
    EXPECT_EQ(form.TargetName(), "tab_seawater_pH_3.txt");
    EXPECT_EQ(form.CbUNIT->currentText(), " mmol/L");

    const QString all = dir.filePath("all.txt");
    ASSERT_TRUE(form.WriteExport(all));
    // The expected file is the part files joined in this order with nothing between them, so any
    // added separator or line ending breaks the byte comparison.
    EXPECT_EQ(FileBytes(all), fixture::Wa1() + fixture::Wf2() + fixture::Wd2(false, "meq/L") + fixture::Wa3()
                             + fixture::Wa7());

    // The element part cannot be left out of a run's export; mg/L takes the mass-unit part.
    form.ChELM->click();
    EXPECT_TRUE(form.ChELM->isChecked());
    // Only the element part stays, and index 0 of the unit box is mg/L, so the export holds just
    // the mass-unit part wb1.
    form.ChION->click();
    form.ChPHS->click();
    form.CbUNIT->setCurrentIndex(0);
    const QString mg = dir.filePath("mg.txt");
    ASSERT_TRUE(form.WriteExport(mg));
    EXPECT_EQ(FileBytes(mg), fixture::Wb1());

    // A missing later part is skipped.
    std::filesystem::remove((tables + "/wf2.pun").toStdString());
    // The ions come back and index 1 returns to the molar units. With wf2.pun gone, the file holds
    // wa1 followed directly by wd2, and WriteExport still reports success.
    form.ChION->click();
    form.CbUNIT->setCurrentIndex(1);
    ASSERT_TRUE(form.WriteExport(mg));
    EXPECT_EQ(FileBytes(mg), fixture::Wa1() + fixture::Wd2(false, "meq/L"));
}

TEST_F(Export, SeriesTablesTransposedBack)
{
    const std::string names = "step\treac_NaOH\tpH\tpe\tEh\tTemp\tEC_25\tAlkalinity\tpCO2";
    // The string is split after \xB0 because C is a hex digit and would otherwise join the escape.
    // The expected bytes carry the single byte 0xB0 for the degree sign.
    const std::string units = "-\tmmol/L\t-\t-\tmV\t\xB0""C\tuS/cm\tmM\t-";
    const std::string lead0 = "0\t0\t7.50000\t4.00000\t236.60000\t25.000\t500.00000\t2.00000\t2.50000";
    const std::string lead1 = "1\t1\t8.10000\t4.00000\t236.60000\t25.000\t560.00000\t3.00000\t3.10000";
    // Each case sets the element, ion and phase choices and molar units. It holds the whole
    // expected file with CRLF line endings: the leading columns once, then the chosen tables' own
    // columns per step.
    struct Case {
        bool elm, ion, phs, mmol;
        std::string expected;
    } cases[] = {
        {true, true, true, true,
         names + "\tCa\tDIC\tCa+2\tHCO3-\tCalcite\tSI_Calcite\r\n" + units
             + "\tmmol/L\tmmol/L\tmmol/L\tmmol/L\tmmol/L\tCaCO3\r\n" + lead0 + "\t2\t2.2\t1.9\t2.0\t0\t-0.50000\r\n"
             + lead1 + "\t2\t2.2\t1.8\t2.5\t0.1\t0.00000\r\n"},
        {true, false, false, false,
         names + "\tCa\tDIC\r\n" + units + "\tmg/L\tmg/L\r\n" + lead0 + "\t80.156\t26.4\r\n" + lead1
             + "\t80.156\t26.4\r\n"},
        // Only the ions: every column of the ion table stays.
        {false, true, false, true,
         names + "\tCa+2\tHCO3-\r\n" + units + "\tmmol/L\tmmol/L\r\n" + lead0 + "\t1.9\t2.0\r\n" + lead1
             + "\t1.8\t2.5\r\n"},
        // Ions and phases: the leading columns once.
        {false, true, true, true,
         names + "\tCa+2\tHCO3-\tCalcite\tSI_Calcite\r\n" + units + "\tmmol/L\tmmol/L\tmmol/L\tCaCO3\r\n" + lead0
             + "\t1.9\t2.0\t0\t-0.50000\r\n" + lead1 + "\t1.8\t2.5\t0.1\t0.00000\r\n"},
    };
    // All cases write to the same path, so each export replaces the one before. No ".tmp" file may
    // remain beside it afterwards.
    for (const Case& c : cases) {
        const QString path = dir.filePath("series.txt");
        ASSERT_TRUE(ExportReactionTables(series, path, c.elm, c.ion, c.phs, c.mmol));
        EXPECT_EQ(FileBytes(path), c.expected) << c.elm << c.ion << c.phs << c.mmol;
        EXPECT_FALSE(std::filesystem::exists((path + ".tmp").toStdString()));
    }
    // A name at the file system's limit of 255 bytes is exported, with nothing left beside it.
    const QString longName = QString(251, QLatin1Char('s')) + ".txt";
    ASSERT_TRUE(ExportReactionTables(series, dir.filePath(longName), false, true, false, true));
    EXPECT_EQ(FileBytes(dir.filePath(longName)), cases[2].expected);
    // Only files are listed. After sorting, "series.txt" comes before the long name because 'e'
    // sorts below 's'.
    QStringList files = QDir(dir.path()).entryList(QDir::Files);
    files.sort();
    EXPECT_EQ(files, QStringList({"series.txt", longName}));
}

TEST_F(Export, SeriesTablesAreChosenByNameNotByListingOrder)
{
    // The flag chooses between the two tables of an index. true finds the "_M" table at position 1
    // because "_G" is listed first; false finds the "_G" table.
    EXPECT_EQ(SeriesTableIndex(series[0], true), 1); // "_G" sorts first
    EXPECT_EQ(SeriesTableIndex(series[0], false), 0);
    FDAT onlyMolar;
    // series[1] was already listed in SetUp, so onlyMolar lists the folder again after the "_G"
    // ion table is removed. Asking for the missing table then gives -1.
    std::filesystem::remove((tables + "/t_ion_G.txt").toStdString());
    onlyMolar.ListTableFiles(1, tables.toStdString());
    EXPECT_EQ(SeriesTableIndex(onlyMolar, true), 0);
    EXPECT_EQ(SeriesTableIndex(onlyMolar, false), -1);
}

TEST_F(Export, GermanConductivityColumnIsALeadingColumnToo)
{
    const QString de = dir.filePath("de");
    std::filesystem::create_directories(de.toStdString());
    // These hand-written tables end each line with a tab, as the fixtures' tables do, and use
    // "LF_25" where the English tables have "EC_25".
    WriteFileAtomic((de + "/t_elm_M.txt").toStdString(), "step\tpH\tLF_25\tCa\t\r\n-\t-\tuS/cm\tmmol/L\t\r\n0\t7\t500\t2\t\r\n");
    WriteFileAtomic((de + "/t_ion_M.txt").toStdString(), "step\tpH\tLF_25\tCa+2\t\r\n-\t-\tuS/cm\tmmol/L\t\r\n0\t7\t500\t1.9\t\r\n");
    FDAT sets[3];
    sets[0].ListTableFiles(0, de.toStdString());
    sets[1].ListTableFiles(1, de.toStdString());
    // The flags are in the same order as for ExportReactionTables. The text is sideways, one line
    // per column with its unit and then its values, ending in a tab and a bare "\n". step, pH and
    // LF_25 appear once although both tables have them.
    EXPECT_EQ(SeriesExportText(sets, true, true, false, true),
              "step\t-\t0\t\npH\t-\t7\t\nLF_25\tuS/cm\t500\t\nCa\tmmol/L\t2\t\nCa+2\tmmol/L\t1.9\t\n");
}

TEST_F(Export, SeriesModeWindow)
{
    // Passing the series puts the form in series mode. Because the stem is "new", the target name
    // has no stem before "reac_".
    TFormExport form(nullptr, true, "NaOH_with_pCO2", "new", out, series);
    EXPECT_TRUE(form.SeriesMode());
    EXPECT_EQ(form.TargetName(), "reac_NaOH_with_pCO2.txt");
    form.ChELM->click();
    EXPECT_FALSE(form.ChELM->isChecked()); // allowed in series mode
    EXPECT_FALSE(form.CbUNIT->isEnabled());
    form.ChION->click();
    form.ChPHS->click();
    // Save is disabled while none of the three parts is checked.
    EXPECT_FALSE(form.BtSave->isEnabled());
    form.ChION->click();
    EXPECT_TRUE(form.BtSave->isEnabled());
    // A ".csv" name is typed, but the file is written with a ".txt" extension in its place.
    SaveAs answer(out + "/ions.csv", QMessageBox::Yes);
    EXPECT_TRUE(form.SaveFile());
    EXPECT_TRUE(std::filesystem::exists((out + "/ions.txt").toStdString()));
    EXPECT_FALSE(std::filesystem::exists((out + "/ions.csv").toStdString()));
}

TEST_F(Export, SaveDialogProposesTheNameAndAsksAboutTheFileReallyWritten)
{
    TFormExport form(nullptr, true, QString(), "seawater_pH_3", out, nullptr);
    form.SetTableFolder(tables);
    {
        // data.txt does not exist yet, so no question is asked even though the answer would be No.
        SaveAs answer(out + "/data.csv", QMessageBox::No);
        EXPECT_TRUE(form.SaveFile());
        EXPECT_TRUE(answer.proposed.endsWith("tab_seawater_pH_3.txt"));
        EXPECT_TRUE(answer.texts.isEmpty());
        EXPECT_EQ(FileBytes(out + "/data.txt"), FileBytes(tables + "/wa1.pun") + fixture::Wf2() + fixture::Wd2(false, "meq/L")
                                               + fixture::Wa3() + fixture::Wa7());
    }
    // data.csv is typed again: the file that would be replaced is data.txt, and "No" keeps it.
    WriteFileAtomic((out + "/data.txt").toStdString(), "keep\r\n");
    WriteFileAtomic((out + "/data.csv").toStdString(), "other\r\n");
    {
        SaveAs answer(out + "/data.csv", QMessageBox::No);
        EXPECT_FALSE(form.SaveFile());
        ASSERT_EQ(answer.texts.size(), 1);
        EXPECT_TRUE(answer.texts[0].contains("data.txt"));
        EXPECT_EQ(FileBytes(out + "/data.txt"), "keep\r\n");
    }
    {
        // With Yes, data.txt is replaced by the export and the typed data.csv is left as it was.
        SaveAs answer(out + "/data.csv", QMessageBox::Yes);
        EXPECT_TRUE(form.SaveFile());
        EXPECT_EQ(answer.texts.size(), 1);
        EXPECT_NE(FileBytes(out + "/data.txt"), "keep\r\n");
        EXPECT_EQ(FileBytes(out + "/data.csv"), "other\r\n");
    }
}

// A failed export says why: the run's tables are gone, or the chosen folder does not exist.
TEST_F(Export, AFailedExportIsReported)
{
    struct {
        bool tables;        // the run's tables are there
        const char* target; // below the output folder
        const char* english;
        const char* german;
    } cases[] = {
        {false, "/failed.txt", "the result tables of the run are missing", "die Ergebnistabellen der Berechnung fehlen"},
        {true, "/gone/failed.txt", "the folder does not exist", "das Verzeichnis existiert nicht"},
    };
    for (const auto& c : cases) {
        for (bool engl : {true, false}) {
            TFormExport form(nullptr, engl, QString(), "x", out, nullptr);
            // A folder that was never created stands for a run whose tables are gone.
            form.SetTableFolder(c.tables ? tables : dir.filePath("no_such_folder"));
            SaveAs answer(out + c.target, QMessageBox::Ok);
            EXPECT_FALSE(form.SaveFile());
            // The target does not exist, so the only message is the error; no question about
            // replacing a file comes first.
            ASSERT_EQ(answer.texts.size(), 1);
            EXPECT_TRUE(answer.texts[0].contains(engl ? "could not be written" : "konnte nicht geschrieben werden"));
            EXPECT_TRUE(answer.texts[0].contains(QString::fromUtf8(engl ? c.english : c.german)))
                << answer.texts[0].toStdString();
            EXPECT_FALSE(std::filesystem::exists((out + c.target).toStdString()));
        }
    }
}

TEST(ExportTexts, BothLanguages)
{
    struct Case {
        bool engl;
        const char* save;
        const char* elm;
        const char* phs;
        const char* back;
        const char* title;
    } cases[] = {
        {true, "Save", " pH and all elements in ", " mineral phases (SI and amount in mmol/L)", "<< &back",
         " Export Data"},
        {false, "Speichern", " pH und alle Elemente in ", " Mineralphasen (SI und Stoffmenge in mmol/L",
         "<< &zur\xC3\xBC"
         "ck",
         " Daten exportieren"},
    };
    for (const Case& c : cases) {
        // An empty output folder and no series are enough to build the form and read its texts.
        TFormExport form(nullptr, c.engl, QString(), "n", QString(), nullptr);
        EXPECT_EQ(form.windowTitle(), c.title);
        EXPECT_EQ(form.BtSave->text(), c.save);
        EXPECT_EQ(form.ChELM->text(), c.elm);
        EXPECT_EQ(form.ChPHS->text(), c.phs);
        // The expected German text holds the UTF-8 bytes of ü, split before "ck" because c would
        // extend the hex escape, so it is decoded with fromUtf8. The "&" marks the shortcut
        // letter.
        EXPECT_EQ(form.BtEsc->text(), QString::fromUtf8(c.back));
        EXPECT_TRUE(form.ChELM->isChecked() && form.ChION->isChecked() && form.ChPHS->isChecked());
    }
}

} // namespace

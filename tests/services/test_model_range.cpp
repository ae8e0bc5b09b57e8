// The note that a result lies beyond the range of the activity model follows the database that
// computed it: a working database rebuilt under the same path with another activity model (species
// "-gamma" parameters, WATEQ Debye-Hückel to about 1 mol/kg, or none, Davies to about 0.5 mol/kg)
// changes the note at once, also when the file is rewritten in place with the same size.
#include "model_range.h"
#include "phre.h"
#include "textfile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

std::string S(const QString& s)
{
    return s.toStdString();
}

// A database text with one species line; with "-gamma" as an option of it, or only in a comment
// (the same length, so that a rewrite in place keeps the size).
std::string Database(bool wateq)
{
    return std::string("SOLUTION_SPECIES\n") + "Na+ = Na+\n\tlog_k 0\n"
        + (wateq ? "\t-gamma 4.0 0.075\n" : "#\t-gamma 4.0 0.07\n");
}

class ModelRange : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = PHRE::DatabasePath;
        path = (fs::path(dir.path().toStdString()) / "db.dat").string();
        PHRE::DatabasePath = path;
    }
    void TearDown() override { PHRE::DatabasePath = saved; }
    QTemporaryDir dir;
    std::string path, saved;
};

} // namespace

TEST_F(ModelRange, TheNoteFollowsTheDatabaseThatComputedTheResult)
{
    // An ionic strength of 0.7 mol/kg: within WATEQ Debye-Hückel, beyond Davies.
    ASSERT_TRUE(WriteFileAtomic(path, Database(true)));
    EXPECT_EQ(CheckModelRange(0.7, 0).model.maxIonicStrength, 1.0);
    EXPECT_TRUE(ModelRangeNote(true, CheckModelRange(0.7, 0)).isEmpty());

    // Rebuilt under the same path without "-gamma" parameters (a new file).
    ASSERT_TRUE(WriteFileAtomic(path, Database(false)));
    const ModelRangeCheck davies = CheckModelRange(0.7, 0);
    EXPECT_EQ(davies.model.maxIonicStrength, 0.5);
    EXPECT_EQ(S(ModelRangeNote(true, davies)),
              "Beyond the range of the activity model (Davies, to about 0.5 mol/kg):\nionic strength 0.7 mol/kg. The "
              "results are estimates.");
    EXPECT_EQ(S(ModelRangeNote(false, davies)),
              "Au\xC3\x9F"
              "erhalb des Bereichs des Aktivit\xC3\xA4tsmodells (Davies, bis etwa 0.5 mol/kg):\nIonenst\xC3\xA4rke "
              "0.7 mol/kg. Die Ergebnisse sind Sch\xC3\xA4tzungen.");

    // Rewritten in place, the same file and size, with "-gamma" again: a later change of the file.
    const auto before = fs::last_write_time(path);
    {
        std::ofstream out(path, std::ios::binary | std::ios::in);
        out << Database(true);
    }
    ASSERT_EQ(fs::file_size(path), Database(false).size());
    fs::last_write_time(path, before + std::chrono::seconds(1));
    EXPECT_EQ(CheckModelRange(0.7, 0).model.maxIonicStrength, 1.0);
    EXPECT_TRUE(ModelRangeNote(true, CheckModelRange(0.7, 0)).isEmpty());
    // Beyond WATEQ's range, and a dose beyond a mole per litre, the note says both.
    EXPECT_EQ(S(ModelRangeNote(true, CheckModelRange(1.5, 2500))),
              "Beyond the range of the activity model (WATEQ Debye-H\xC3\xBC"
              "ckel, to about 1 mol/kg):\nionic strength 1.5 "
              "mol/kg; dose 2.5 mol/L. The results are estimates.");
}

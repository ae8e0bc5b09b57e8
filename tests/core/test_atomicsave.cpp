// Saves through a temporary file: what a killed save leaves is removed at the next save of the file
// or at the next start, and names up to the file system's limit can be saved.
#include "test_files.h"
#include "textfile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class AtomicSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("nerix_atomic_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Names in the folder other than `keep`.
    std::vector<std::string> Others(const std::string& keep) const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename() != keep)
                names.push_back(e.path().filename().string());
        return names;
    }

    // A child process saves `bytes` to `path` and is killed in the middle of writing them (the
    // file-size limit stops it with SIGXFSZ after 4 kB). Returns the child's process number.
    static pid_t KilledSave(const std::string& path, const std::string& bytes)
    {
        const pid_t child = ::fork();
        if (child == 0) {
            rlimit core{0, 0};
            ::setrlimit(RLIMIT_CORE, &core);
            rlimit size{4096, 4096};
            ::setrlimit(RLIMIT_FSIZE, &size);
            WriteFileAtomic(path, bytes);
            ::_exit(0); // not reached when the limit killed it
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status)) << "the save was not killed";
        if (WIFSIGNALED(status)) {
            EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
        }
        return child;
    }

    fs::path dir;
};

TEST_F(AtomicSave, AKilledSaveLeavesTheOldFileAndItsTemporaryFileGoesAtTheNextSave)
{
    const fs::path file = dir / "well 7.sol";
    ASSERT_TRUE(WriteFileAtomic(file.string(), "old water\r\n"));
    const pid_t killed = KilledSave(file.string(), std::string(100000, 'x'));

    // The killed save left the old file whole and its temporary file beside it.
    const fs::path left = dir / ("well 7.sol.part" + std::to_string(killed));
    EXPECT_EQ(FileBytes(file), "old water\r\n");
    ASSERT_TRUE(fs::exists(left));
    EXPECT_EQ(fs::file_size(left), 4096u);
    EXPECT_TRUE(IsAtomicTempName(left.filename().string()));

    // A save of another file leaves it; a running process's temporary file of this file stays.
    const fs::path running = dir / ("well 7.sol.part" + std::to_string(::getppid()));
    std::ofstream(running) << "being written";
    ASSERT_TRUE(WriteFileAtomic((dir / "other.sol").string(), "x"));
    EXPECT_TRUE(fs::exists(left));

    ASSERT_TRUE(WriteFileAtomic(file.string(), "new water\r\n"));
    EXPECT_EQ(FileBytes(file), "new water\r\n");
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::exists(running));
}

TEST_F(AtomicSave, TheStartRemovesTemporaryFilesOfEndedSavesOnly)
{
    const pid_t a = KilledSave((dir / "a.txt").string(), std::string(10000, 'a'));
    const pid_t b = KilledSave((dir / "tab_b.txt").string(), std::string(10000, 'b'));
    const std::string running = "c.txt.part" + std::to_string(::getpid());
    const char* notTemps[] = {"d.part", "e.txt.part12x", "f.txt.partial", ".part123"};
    std::ofstream(dir / running) << "x";
    for (const char* n : notTemps)
        std::ofstream(dir / n) << "x";
    ASSERT_TRUE(fs::exists(dir / ("a.txt.part" + std::to_string(a))));
    ASSERT_TRUE(fs::exists(dir / ("tab_b.txt.part" + std::to_string(b))));

    EXPECT_EQ(RemoveStaleAtomicTemps(dir.string()), 2);
    EXPECT_FALSE(fs::exists(dir / ("a.txt.part" + std::to_string(a))));
    EXPECT_FALSE(fs::exists(dir / ("tab_b.txt.part" + std::to_string(b))));
    EXPECT_TRUE(fs::exists(dir / running));
    for (const char* n : notTemps)
        EXPECT_TRUE(fs::exists(dir / n)) << n;
}

// A name of up to 255 bytes is legal; the temporary name is cut to stay within the limit, the
// saved file keeps its whole name.
TEST_F(AtomicSave, NamesUpToTheFileSystemLimitAreSaved)
{
    std::string umlauts;
    for (int i = 0; i < 125; ++i)
        umlauts += "\xC3\xA4"; // "ä": 2 bytes
    const std::string names[] = {
        std::string(240, 'w') + ".sol",                  // 244 bytes
        std::string(251, 'w') + ".sol",                  // 255 bytes
        std::string(1, 'w') + umlauts + ".sol",          // 255 bytes, the cut would fall inside a character
        std::string(230, 'w') + ".sol",                  // fits with ".part" and any process number
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name.size());
        const fs::path file = dir / name;
        const std::string temp = fs::path(AtomicTempPath(file.string(), 4194304)).filename().string();
        EXPECT_LE(temp.size(), 255u);
        EXPECT_TRUE(IsAtomicTempName(temp));
        EXPECT_EQ(fs::path(AtomicTempPath(file.string(), 1)).parent_path(), dir);
        ASSERT_TRUE(WriteFileAtomic(file.string(), "water\r\n"));
        ASSERT_TRUE(WriteFileAtomic(file.string(), "water 2\r\n")); // over an existing file too
        EXPECT_EQ(FileBytes(file), "water 2\r\n");
        EXPECT_TRUE(Others(name).empty());

        // A killed save of such a name leaves a cut temporary name, and the next save removes it.
        const pid_t killed = KilledSave(file.string(), std::string(10000, 'x'));
        ASSERT_TRUE(fs::exists(AtomicTempPath(file.string(), killed)));
        ASSERT_TRUE(WriteFileAtomic(file.string(), "water 3\r\n"));
        EXPECT_TRUE(Others(name).empty());
        fs::remove(file);
    }
    // A UTF-8 name is cut between characters.
    const std::string cut = fs::path(AtomicTempPath((dir / names[2]).string(), 7)).filename().string();
    const std::string stem = cut.substr(0, cut.size() - std::string(".part7").size());
    EXPECT_EQ(stem, names[2].substr(0, stem.size()));
    EXPECT_EQ(stem.size() % 2, 1u) << "cut inside a character"; // "w" and whole two-byte characters
    EXPECT_EQ(AtomicTempPath("/x/a.sol", 12), "/x/a.sol.part12");
    // Longer names are no file names: refused without a trace.
    EXPECT_FALSE(WriteFileAtomic((dir / (std::string(252, 'w') + ".sol")).string(), "x"));
    EXPECT_TRUE(Others("").empty());
}

} // namespace

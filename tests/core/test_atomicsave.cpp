// Saves through a temporary file: what a killed save leaves is removed at the next save of the file
// or at the next start, and names up to the file system's limit can be saved.
#include "test_files.h"
#include "textfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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

    // The temporary file that process `pid` left in the folder; empty when there is none.
    fs::path LeftBy(pid_t pid) const
    {
        for (const auto& e : fs::directory_iterator(dir)) {
            long of = 0;
            if (IsAtomicTempName(e.path().filename().string(), &of) && of == pid)
                return e.path();
        }
        return {};
    }

    fs::path dir;
};

TEST_F(AtomicSave, AKilledSaveLeavesTheOldFileAndItsTemporaryFileGoesAtTheNextSave)
{
    const fs::path file = dir / "well 7.sol";
    ASSERT_TRUE(WriteFileAtomic(file.string(), "old water\r\n"));
    const pid_t killed = KilledSave(file.string(), std::string(100000, 'x'));

    // The killed save left the old file whole and its temporary file beside it, hidden.
    const fs::path left = LeftBy(killed);
    EXPECT_EQ(FileBytes(file), "old water\r\n");
    ASSERT_FALSE(left.empty());
    EXPECT_EQ(fs::file_size(left), 4096u);
    EXPECT_TRUE(left.filename().string().starts_with(".well 7.sol.nerix-save." + std::to_string(killed) + "."));

    // A save of another file leaves it; a running process's temporary file of this file stays.
    const fs::path running = AtomicTempPath(file.string(), ::getppid(), 1);
    std::ofstream(running) << "being written";
    ASSERT_TRUE(WriteFileAtomic((dir / "other.sol").string(), "x"));
    EXPECT_TRUE(fs::exists(left));

    ASSERT_TRUE(WriteFileAtomic(file.string(), "new water\r\n"));
    EXPECT_EQ(FileBytes(file), "new water\r\n");
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::exists(running));
}

// Only names of nerix's own shape are temporary files of saves: a user's "chapter.part0" or
// "notes.part99999" (once the shape of nerix's own) stays, whatever process number it ends with.
TEST_F(AtomicSave, TheStartRemovesTemporaryFilesOfEndedSavesOnly)
{
    const pid_t a = KilledSave((dir / "a.txt").string(), std::string(10000, 'a'));
    const pid_t b = KilledSave((dir / "tab_b.txt").string(), std::string(10000, 'b'));
    const fs::path running = AtomicTempPath((dir / "c.txt").string(), ::getpid(), 3);
    std::ofstream(running) << "x";
    const std::string ended = std::to_string(a);
    const std::string userFiles[] = {
        "chapter.part0",          "notes.part99999",    "a.txt.part" + ended, "d.part",
        "e.txt.part12x",          "f.txt.partial",      ".part123",           "x.nerix-save." + ended + ".1",
        ".x.nerix-save." + ended, ".x.nerix-save.1x.2", ".nerix-save.12.3"};
    for (const std::string& n : userFiles)
        std::ofstream(dir / n) << "x";
    ASSERT_FALSE(LeftBy(a).empty());
    ASSERT_FALSE(LeftBy(b).empty());

    EXPECT_EQ(RemoveStaleAtomicTemps(dir.string()), 2);
    EXPECT_TRUE(LeftBy(a).empty());
    EXPECT_TRUE(LeftBy(b).empty());
    EXPECT_TRUE(fs::exists(running));
    for (const std::string& n : userFiles) {
        EXPECT_TRUE(fs::exists(dir / n)) << n;
        EXPECT_FALSE(IsAtomicTempName(n)) << n;
    }
}

// A save keeps what the user set on the file: its mode (a private or group water stays so) and, on a
// file the user chose, a symbolic link, whose target gets the new content (the temporary file lies
// beside the target).
TEST_F(AtomicSave, ModeAndSymbolicLinksAreKept)
{
    for (const fs::perms mode : {fs::perms::owner_read | fs::perms::owner_write,
                                 fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
                                 fs::perms::owner_all | fs::perms::group_all | fs::perms::others_read}) {
        SCOPED_TRACE(static_cast<int>(mode));
        const fs::path file = dir / "private.sol";
        ASSERT_TRUE(WriteFileAtomic(file.string(), "old\r\n"));
        fs::permissions(file, mode);
        ASSERT_TRUE(WriteFileAtomic(file.string(), "new\r\n"));
        EXPECT_EQ(FileBytes(file), "new\r\n");
        EXPECT_EQ(fs::status(file).permissions(), mode);
    }
    // Owner and group stay: root keeps any, a user the groups he belongs to.
    {
        const fs::path file = dir / "group.sol";
        ASSERT_TRUE(WriteFileAtomic(file.string(), "old\r\n"));
        uid_t owner = ::geteuid();
        gid_t group = ::getegid();
        if (owner == 0) {
            owner = 1;
            group = 1;
        } else {
            std::vector<gid_t> groups(static_cast<size_t>(std::max(::getgroups(0, nullptr), 0)));
            ::getgroups(static_cast<int>(groups.size()), groups.data());
            for (const gid_t g : groups)
                if (g != group) {
                    group = g;
                    break;
                }
        }
        ASSERT_EQ(::chown(file.c_str(), owner, group), 0);
        ASSERT_TRUE(WriteFileAtomic(file.string(), "new\r\n"));
        struct stat st { };
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, owner);
        EXPECT_EQ(st.st_gid, group);
    }

    const fs::path shared = dir / "shared";
    fs::create_directories(shared);
    const fs::path target = shared / "lake.sol";
    ASSERT_TRUE(WriteFileAtomic(target.string(), "old lake\r\n"));
    fs::create_symlink("shared/lake.sol", dir / "lake.sol");        // relative
    fs::create_symlink(dir / "lake.sol", dir / "link to link.sol"); // a chain
    fs::create_symlink(shared / "new.sol", dir / "not yet.sol");    // to a file that is not there yet
    ASSERT_TRUE(WriteFileAtomic((dir / "lake.sol").string(), "new lake\r\n", FileOf::User));
    EXPECT_TRUE(fs::is_symlink(dir / "lake.sol"));
    EXPECT_EQ(FileBytes(target), "new lake\r\n");
    ASSERT_TRUE(WriteFileAtomic((dir / "link to link.sol").string(), "newer lake\r\n", FileOf::User));
    EXPECT_TRUE(fs::is_symlink(dir / "link to link.sol"));
    EXPECT_TRUE(fs::is_symlink(dir / "lake.sol"));
    EXPECT_EQ(FileBytes(target), "newer lake\r\n");
    ASSERT_TRUE(WriteFileAtomic((dir / "not yet.sol").string(), "spring\r\n", FileOf::User));
    EXPECT_TRUE(fs::is_symlink(dir / "not yet.sol"));
    EXPECT_EQ(FileBytes(shared / "new.sol"), "spring\r\n");
    // Nothing left beside the links or the targets.
    EXPECT_EQ(Others("shared").size(), 5u); // private.sol, group.sol and the three links
    size_t inShared = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(shared))
        ++inShared;
    EXPECT_EQ(inShared, 2u);
    // A loop of links is no file: refused, nothing written.
    fs::create_symlink(dir / "loop b", dir / "loop a");
    fs::create_symlink(dir / "loop a", dir / "loop b");
    EXPECT_FALSE(WriteFileAtomic((dir / "loop a").string(), "x", FileOf::User));
    EXPECT_EQ(errno, ELOOP);
}

// A file nerix keeps for itself is never written through a link, whoever placed it and wherever it
// leads: the link is replaced by the file, and the file it led to (or the file it named, not there
// yet) stays as it was.
TEST_F(AtomicSave, NerixOwnFilesReplaceALinkAtTheirName)
{
    const fs::path outside = dir / "outside";
    fs::create_directories(outside);
    ASSERT_TRUE(WriteFileAtomic((outside / "thesis.txt").string(), "the user's thesis\r\n"));
    fs::permissions(outside / "thesis.txt", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_symlink(outside / "thesis.txt", dir / "db.dat");
    fs::create_symlink("outside/thesis.txt", dir / "nerix.par");
    fs::create_symlink(outside / "new.txt", dir / "elem.dat"); // dangling
    fs::create_symlink(dir / "loop", dir / "loop");
    for (const char* name : {"db.dat", "nerix.par", "elem.dat", "loop"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(WriteFileAtomic((dir / name).string(), std::string("nerix's ") + name + "\r\n"));
        EXPECT_FALSE(fs::is_symlink(dir / name));
        EXPECT_EQ(FileBytes(dir / name), std::string("nerix's ") + name + "\r\n");
    }
    EXPECT_EQ(FileBytes(outside / "thesis.txt"), "the user's thesis\r\n");
    EXPECT_EQ(fs::status(outside / "thesis.txt").permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(fs::exists(outside / "new.txt"));
    // A link placed where the temporary file of a save will lie is not followed either.
    fs::create_symlink(outside / "thesis.txt", AtomicTempPath((dir / "ions.dat").string(), ::getpid(), 1000000));
    ASSERT_TRUE(WriteFileAtomic((dir / "ions.dat").string(), "ions\r\n"));
    EXPECT_EQ(FileBytes(outside / "thesis.txt"), "the user's thesis\r\n");
    // A link at the name that the start's clean-up or a run removes goes, what it leads to stays.
    fs::create_symlink(outside / "thesis.txt", dir / "p_run_1.out");
    EXPECT_TRUE(RemoveLinkAt((dir / "p_run_1.out").string()));
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "p_run_1.out")));
    EXPECT_TRUE(RemoveLinkAt((dir / "ions.dat").string())); // a file is no link: it stays
    EXPECT_TRUE(fs::exists(dir / "ions.dat"));
    EXPECT_EQ(FileBytes(outside / "thesis.txt"), "the user's thesis\r\n");
}

// A failed save gives its reason for the message: a folder that is not there, a name too long.
TEST_F(AtomicSave, AFailedSaveLeavesItsReasonInErrno)
{
    errno = 0;
    EXPECT_FALSE(WriteFileAtomic((dir / "missing" / "a.sol").string(), "x"));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(WriteFileAtomic((dir / (std::string(300, 'w') + ".sol")).string(), "x"));
    EXPECT_EQ(errno, ENAMETOOLONG);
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
        const std::string temp = fs::path(AtomicTempPath(file.string(), 4194304, 4294967295ul)).filename().string();
        EXPECT_LE(temp.size(), 255u);
        EXPECT_TRUE(IsAtomicTempName(temp));
        EXPECT_EQ(fs::path(AtomicTempPath(file.string(), 1, 1)).parent_path(), dir);
        ASSERT_TRUE(WriteFileAtomic(file.string(), "water\r\n"));
        ASSERT_TRUE(WriteFileAtomic(file.string(), "water 2\r\n")); // over an existing file too
        EXPECT_EQ(FileBytes(file), "water 2\r\n");
        EXPECT_TRUE(Others(name).empty());

        // A killed save of such a name leaves a cut temporary name, and the next save removes it.
        const pid_t killed = KilledSave(file.string(), std::string(10000, 'x'));
        ASSERT_FALSE(LeftBy(killed).empty());
        ASSERT_TRUE(WriteFileAtomic(file.string(), "water 3\r\n"));
        EXPECT_TRUE(Others(name).empty());
        fs::remove(file);
    }
    // A UTF-8 name is cut between characters.
    const std::string cut = fs::path(AtomicTempPath((dir / names[2]).string(), 7, 1)).filename().string();
    const std::string stem = cut.substr(1, cut.size() - 1 - std::string(".nerix-save.7.1").size());
    EXPECT_EQ(stem, names[2].substr(0, stem.size()));
    EXPECT_EQ(stem.size() % 2, 1u) << "cut inside a character"; // "w" and whole two-byte characters
    EXPECT_EQ(AtomicTempPath("/x/a.sol", 12, 3), "/x/.a.sol.nerix-save.12.3");
    // Longer names are no file names: refused without a trace.
    EXPECT_FALSE(WriteFileAtomic((dir / (std::string(252, 'w') + ".sol")).string(), "x"));
    EXPECT_TRUE(Others("").empty());
}

// A save of the bytes a file holds leaves the file as it is (the same file, not a copy); other
// bytes of the same length replace it.
TEST_F(AtomicSave, TheSameBytesLeaveTheFileAsItIs)
{
    const fs::path file = dir / "nerix.par";
    ASSERT_TRUE(WriteFileAtomic(file.string(), "PH_FIX\t8.2\r\n"));
    struct stat before { }, after { };
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    ASSERT_TRUE(WriteFileAtomic(file.string(), "PH_FIX\t8.2\r\n"));
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    ASSERT_TRUE(WriteFileAtomic(file.string(), "PH_FIX\t8.3\r\n"));
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(FileBytes(file), "PH_FIX\t8.3\r\n");
    EXPECT_TRUE(Others("nerix.par").empty());
}

} // namespace

// Helpers shared by the solution-record tests: fixed default name lists, a scratch folder with its
// own error file, and the golden files.
#pragma once
#include "sol.h"
#include "sp.h"
#include "test_water.h"
#include "textfile.h"

#include <filesystem>
#include <unistd.h>
#include <string>
#include <gtest/gtest.h>

// A tap water: 10 degC, pH 7.5, balanced on Na.
inline WaterSpec TapWater()
{
    return {"tap water", 10, 7.5, 4, {{"Ca", 2}, {"Mg", 0.5}, {"Na", 1}, {"Cl", 1}, {"C(4)", 4}, {"S(6)", 1}}, "Na"};
}

namespace soltest {

// Names of the lists of records built afterwards, per part type: main names and extra names.
struct Names {
    std::string main[7];
    std::string extra[7];
};

inline void UseNames(const Names& n)
{
    for (int k = 0; k < 7; ++k) {
        SOL::SetDefaultNames(k, n.main[k]);
        SOL::SetExtraNames(k, n.extra[k]);
    }
}

inline const char* AllConstants()
{
    return "units temp pH pE #name1 #name2 #name3 #head1 #head2 #head3 #ion #mass #dens #frac #Vol #Alk #chrg "
           "#perc #reac_1 #reac_2 #reac_3 #reac_4 #time #temp #ec #fixH #fixE #CO2 #CO3-2 #HCO3- #pCO2 #pO2";
}

// A scratch folder per test with the class-wide error files of the records and part lists in it.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& name)
        : dir_(std::filesystem::temp_directory_path() / ("nerix_" + name + "_" + std::to_string(::getpid())))
    {
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        SOL::SetErrFile(Path("error.txt"));
        SP::SetErrFile(Path("error.txt"));
    }
    ~ScratchDir()
    {
        SOL::SetErrFile("error.txt");
        SP::SetErrFile("error.txt");
        std::filesystem::remove_all(dir_);
    }
    std::string Path(const std::string& file) const { return (dir_ / file).string(); }
    std::string Read(const std::string& file) const
    {
        std::string bytes;
        ReadFileBytes(Path(file), bytes);
        return bytes;
    }
    std::string ErrorLog() const { return Read("error.txt"); }
    void Write(const std::string& file, const std::string& bytes) const { ASSERT_TRUE(WriteFileAtomic(Path(file), bytes)); }

private:
    std::filesystem::path dir_;
};

inline std::string Golden(const std::string& name)
{
    std::string bytes;
    EXPECT_TRUE(ReadFileBytes(std::string(NERIX_TESTS_DIR) + "/core/golden/" + name, bytes)) << name;
    return bytes;
}

// Engine text as it would stand in a file: each line feed becomes CR LF.
inline std::string CrLf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

} // namespace soltest

// Waters that nerix saved during a test read back: the reader refuses none of them, and a water read
// writes and reads again to the same file.
#pragma once
#include "phresol.h"
#include "sol.h"
#include "sol_fault.h"
#include "textfile.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <gtest/gtest.h>

// True when the file is one that nerix's writer wrote: its first line is "SOLUTION<tab>n<tab># name".
inline bool WrittenByNerix(const std::filesystem::path& path)
{
    std::string bytes;
    return ReadFileBytes(path.string(), bytes) && bytes.rfind("SOLUTION\t", 0) == 0 &&
           bytes.find("\t# ") < bytes.find('\n');
}

// The values and texts of two waters are the same (to the seven digits of a water file).
inline void ExpectSameWater(SOL& a, SOL& b)
{
    EXPECT_EQ(a.name, b.name);
    for (int k : {PART_CNS, PART_ELM, PART_PHS, PART_EXC}) {
        const SP& pa = *a.Part(k);
        const SP& pb = *b.Part(k);
        ASSERT_EQ(pa.LastIndex(), pb.LastIndex()) << k;
        for (int i = 0; i <= pa.LastIndex(); ++i) {
            const std::string name = pa.name(i, 0);
            const double va = pa.out(i, UNIT_STORED, 1.0), vb = pb.out(i, UNIT_STORED, 1.0);
            EXPECT_NEAR(vb, va, std::fabs(va) * 1e-6) << name;
            if (k == PART_PHS) {
                EXPECT_NEAR(pb.ou3(i), pa.ou3(i), std::fabs(pa.ou3(i)) * 1e-6) << name;
            }
            if (k == PART_CNS) {
                EXPECT_EQ(pb.TextAt(i), pa.TextAt(i)) << name;
            }
        }
    }
}

// Reads the water without a refusal, writes it and reads that back: the same water.
inline void ExpectWaterReadsBack(const std::filesystem::path& path)
{
    SCOPED_TRACE(path.string());
    SOL first;
    SolFileFault fault;
    const int r = first.ReadSolFile(path.string(), &fault);
    EXPECT_TRUE(r == 1 || r == -60) << r; // -60: a pH that nerix refuses to compute, read all the same
    EXPECT_EQ(fault.kind, SolFileFault::None) << "line " << fault.line << ": " << fault.key << " " << fault.text;
    const std::filesystem::path again =
        std::filesystem::temp_directory_path() / ("nerix_read_back_" + std::to_string(::getpid()) + ".sol");
    ASSERT_EQ(first.WriteSolFile(again.string(), true, true), 1);
    SOL second;
    const int r2 = second.ReadSolFile(again.string(), &fault);
    EXPECT_TRUE(r2 == 1 || r2 == -60) << r2 << " line " << fault.line << ": " << fault.key << " " << fault.text;
    ExpectSameWater(first, second);
    std::error_code ec;
    std::filesystem::remove(again, ec);
}

// Every water file that nerix wrote in the folder (saved waters, working copies, the waters of a run)
// reads back, with the lists of names that a run takes from the data-definition files in
// `listFolder` (nerix's temporary folder).
inline void ExpectSavedWatersReadBack(const std::filesystem::path& folder, const std::filesystem::path& listFolder)
{
    SOL::SetDataDir(listFolder.string());
    const PHRESOL lists; // installs the names of the records built from now on
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string ext = it->path().extension().string();
        std::error_code fe;
        if ((ext == ".sol" || ext == ".tmp") && it->is_regular_file(fe) && WrittenByNerix(it->path()))
            ExpectWaterReadsBack(it->path());
    }
}

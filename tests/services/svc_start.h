// A start of nerix in a fresh folder, as the main window makes it before any run: parameter file,
// working database from the shipped base and add-ons, installed lists, data-definition files and
// the engine's work folder, plus the example waters in the input folder.
#pragma once
#include "chemserv.h"
#include "dbprep.h"
#include "examples.h"
#include "initsettings.h"
#include "par.h"
#include "phre.h"
#include "sol.h"
#include "sp.h"
#include "workdb.h"

#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>

class ServicesStart : public ::testing::Test {
protected:
    static inline const std::string Lib = std::string(NERIX_BUILD_DIR) + "/LIB";

    void SetUp() override
    {
        root = dir.path().toStdString();
        tmp = root + "/tmp";
        inp = root + "/inp";
        config = root + "/config";
        for (const std::string& d : {tmp, inp, config})
            std::filesystem::create_directories(d);
        PAR::SetErrFile(tmp + "/error.txt");
        PAR::SetKeyList(SettingsKeyList);
        PAR::SetParFile(Lib + "/kv.ini", tmp + "/nerix.par");
        {
            PAR par;
            par.SetStr("DIR_TMP", tmp);
            par.SetStr("DIR_INP", inp);
            par.SetStr("FILE_SOL_B", tmp + "/b_sol.tmp");
            par.SetStr("FILE_SOL_C", tmp + "/c_sol.tmp");
            par.SetStr("FILE_SOL_D", tmp + "/d_sol.tmp");
        }
        SOL::SetErrFile(tmp + "/error.txt");
        SP::SetErrFile(tmp + "/error.txt");
        SOL::SetDataDir(tmp);
        SetEngineTmpDir(tmp);
        PHRE::MakePaths(tmp);
        ASSERT_EQ(MakeWorkDBase(Lib + "/wateq4f.dat", tmp + "/db_0.dat", tmp, true, true, true, true), WORKDB_OK);
        ASSERT_EQ(AmmNitDBase(tmp + "/db_0.dat", tmp + "/db.dat", false, false, false), 0);
        ASSERT_TRUE(InstallIniFiles(config, IniHeader("1.0.0"), Lib));
        ASSERT_EQ(ChmIniFiles(config, tmp, tmp + "/db.dat", "db.dat"), 0);
        LoadChemLists();
        WriteExampleFiles(true, inp);
    }

    void TearDown() override
    {
        SOL::SetDataDir("");
        PHRE::DatabasePath.clear();
    }

    void SetInputFile(const std::string& name)
    {
        PAR par;
        par.SetStr("FILENAME", name);
    }

    QTemporaryDir dir;
    std::string root, tmp, inp, config;
};

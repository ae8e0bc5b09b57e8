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
#include "startdata.h"
#include "test_settings.h"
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
        const StartFolders f = StartFoldersIn(root);
        tmp = f.tmp;
        inp = f.inp;
        config = f.config;
        ASSERT_EQ(StartDataFolder(Lib, root), START_OK);
    }

    void TearDown() override
    {
        SOL::SetDataDir("");
        PHRE::DatabasePath.clear();
    }

    static void SetInputFile(const std::string& name) { SetKey("FILENAME", name); }

    QTemporaryDir dir;
    std::string root, tmp, inp, config;
};

/*
 * Sets up a runnable data folder step by step: the folders, the parameter file with the folder
 * keys, the error files and engine paths, the working database, its nitrogen-filtered copy, the
 * ini files, an optional phase list, the chemical lists and the example waters. Later steps read
 * files that earlier ones write: db_0.dat feeds db.dat, and ChmIniFiles reads db.dat. So the order
 * matters. The first step that fails returns its StartDataStep code, and no later step runs.
 */
#include "startdata.h"

#include "chemserv.h"
#include "dbprep.h"
#include "examples.h"
#include "initsettings.h"
#include "par.h"
#include "phre.h"
#include "sol.h"
#include "sp.h"
#include "textfile.h"
#include "workdb.h"

#include <filesystem>

StartFolders StartFoldersIn(const std::string& root)
{
    return {root + "/tmp", root + "/inp", root + "/config"};
}

int StartDataFolder(const std::string& lib, const std::string& root, const std::string& phaseList)
{
    const StartFolders f = StartFoldersIn(root);
    const std::string& tmp = f.tmp;
    // create_directories accepts folders that already exist. On any other failure it throws,
    // because this overload takes no error code.
    for (const std::string& d : {f.tmp, f.inp, f.config})
        std::filesystem::create_directories(d);
    PAR::SetErrFile(tmp + "/error.txt");
    PAR::SetKeyList(SettingsKeyList);
    PAR::SetParFile(lib + "/kv.ini", tmp + "/nerix.par");
    {
        PAR par;
        par.SetStr("DIR_TMP", tmp);
        par.SetStr("DIR_INP", f.inp);
        par.SetStr("FILE_SOL_B", tmp + "/b_sol.tmp");
        par.SetStr("FILE_SOL_C", tmp + "/c_sol.tmp");
        par.SetStr("FILE_SOL_D", tmp + "/d_sol.tmp");
    }
    SOL::SetErrFile(tmp + "/error.txt");
    SP::SetErrFile(tmp + "/error.txt");
    SOL::SetDataDir(tmp);
    SetEngineTmpDir(tmp);
    PHRE::MakePaths(tmp);
    if (MakeWorkDBase(lib + "/wateq4f.dat", tmp + "/db_0.dat", tmp, true, true, true, true) != WORKDB_OK)
        return START_WORKDB;
    // The nitrogen redox transitions as the settings leave them, as at the program's start.
    bool noNO2 = false, noN2 = false, noNH4 = false;
    {
        PAR par;
        noNO2 = par.IsSet("NRED_NO_NO2");
        noN2 = par.IsSet("NRED_NO_N2");
        noNH4 = par.IsSet("NRED_NO_NH4");
    }
    // This step reads the db_0.dat written above and writes db.dat, applying the three nitrogen
    // switches read from the parameter file.
    if (AmmNitDBase(tmp + "/db_0.dat", tmp + "/db.dat", noNO2, noN2, noNH4) != 0)
        return START_AMMNIT;
    if (!InstallIniFiles(f.config, IniHeader("1.0.0"), lib))
        return START_INI;
    if (ChmIniFiles(f.config, tmp, tmp + "/db.dat", "db.dat") != 0)
        return START_CHMINI;
    // The phase list is written before LoadChemLists so that the lists are read from it. An empty
    // phaseList leaves the phase list the earlier steps left.
    if (!phaseList.empty() && !WriteFileAtomic(tmp + "/phas.dat", phaseList))
        return START_PHASES;
    LoadChemLists();
    WriteExampleFiles(true, f.inp);
    return START_OK;
}

// A fresh start of nerix in a test: an empty home folder, the settings bootstrap with the built
// program folder (its LIB and HELP), the settings store pointed at the new parameter file.
#pragma once
#include "initsettings.h"
#include "par.h"
#include "test_saved_waters.h"
#include "test_settings.h"
#include "ui_modal.h"

#include <QDialog>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <unistd.h>

class FreshStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        root = fs::temp_directory_path() / ("nerix_app_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        home = root / "home";
        fs::create_directories(home);
        Save("HOME", home.string().c_str());
        Save("XDG_DATA_HOME", nullptr);
        InitSettings(NERIX_BUILD_DIR);
    }
    void TearDown() override
    {
        // Every water that nerix saved reads back.
        ExpectSavedWatersReadBack(DataDir() / "INP", DataDir() / "TEMP");
        ExpectSavedWatersReadBack(DataDir() / "TEMP", DataDir() / "TEMP");
        // Whatever the test made nerix write into its temporary folder is of nerix's names: the
        // next start would refuse the folder otherwise.
        std::error_code dirError;
        for (std::filesystem::directory_iterator it(DataDir() / "TEMP", dirError), end; !dirError && it != end;
             it.increment(dirError)) {
            std::error_code fe;
            const std::string name = it->path().filename().string();
            if (!it->is_directory(fe) && !IsNerixTempName(name))
                ADD_FAILURE() << "nerix wrote a file of a name that its start does not know: TEMP/" << name;
        }
        for (auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        ReleaseDataFolderLock();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    void Save(const std::string& name, const char* value)
    {
        const char* old = std::getenv(name.c_str());
        saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        if (value)
            ::setenv(name.c_str(), value, 1);
        else
            ::unsetenv(name.c_str());
    }
    static std::string Str(const char* key)
    {
        return PAR().Text(key);
    }
    std::filesystem::path DataDir() const { return home / "nerix"; }

    std::filesystem::path root, home;

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

// Records the windows that would have been shown modally and closes them at once.
class ModalLog {
public:
    ModalLog()
        : runner_([this](QDialog& d) {
              names.push_back(d.objectName().toStdString());
              titles.push_back(d.windowTitle().toStdString());
              return int(QDialog::Rejected);
          })
    {
    }
    std::vector<std::string> names, titles;

private:
    ScopedModalRunner runner_;
};

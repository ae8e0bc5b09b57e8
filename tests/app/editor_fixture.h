// A started nerix in a temporary home folder, for the editor tests: the settings bootstrap has run
// from the built program folder, the element and phase lists lie in the temporary folder, and the
// example waters lie in the input folder, the sea water chosen.
#pragma once
#include "examples.h"
#include "initsettings.h"
#include "par.h"
#include "test_saved_waters.h"
#include "test_settings.h"
#include "sol.h"
#include "textfile.h"
#include "ui_modal.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace editor_test {

inline const char* const kElemDat =
    "Ca\t1\r\nMg\t1\r\nNa\t1\r\nK\t1\r\nAl\t1\r\nMn\t1\r\nFe\t1\r\nFe(2)\t1\r\nFe(3)\t1\r\nC(4)\t1\r\n"
    "Cl\t1\r\nS(6)\t1\r\nN(5)\t1\r\nN(-3)\t1\r\nP\t1\r\nSi\t1\r\nAs\t1\r\nSr\t1\r\nB\t1\r\nF\t1\r\nBr\t1\r\n"
    "Cu\t1\r\nCr\t1\r\nNi\t1\r\nZn\t1\r\nPb\t1\r\nU\t1\r\nBa\t1\r\nCd\t1\r\nLi\t2\r\nFormate\t2\r\nAcetate\t2\r\n"
    "BDAT\twateq4f.dat\r\n";

inline const char* const kPhasDat =
    "Calcite\t1\t\r\nGypsum\t1\t\r\nDolomite\t1\t\r\nQuartz\t2\t\r\nFe(OH)3(a)\t2\t\r\n";

// Answers modal dialogs: file choosers with `chosen` (cancel when empty), message boxes with OK;
// records the message texts and how many file choosers ran.
class Answers {
public:
    Answers()
        : runner_([this](QDialog& d) {
              if (auto* fd = qobject_cast<QFileDialog*>(&d)) {
                  ++fileDialogs;
                  proposed = fd->selectedFiles().value(0);
                  if (chosen.isEmpty())
                      return int(QDialog::Rejected);
                  fd->selectFile(chosen);
                  return int(QDialog::Accepted);
              }
              if (auto* box = qobject_cast<QMessageBox*>(&d))
                  messages << box->text();
              if (other)
                  return other(d);
              return int(QDialog::Accepted);
          })
    {
    }
    QString chosen;
    QString proposed;
    int fileDialogs = 0;
    QStringList messages;
    std::function<int(QDialog&)> other;

private:
    ScopedModalRunner runner_;
};

class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        ASSERT_TRUE(home.isValid());
        SaveEnv("HOME", home.path().toStdString().c_str());
        SaveEnv("XDG_DATA_HOME", nullptr);
        InitSettings(NERIX_BUILD_DIR);
        {
            PAR par;
            tmp = par.GetStr("DIR_TMP");
            inp = par.GetStr("DIR_INP");
        }
        SOL::SetDataDir(tmp);
        SOL::SetErrFile(tmp + "/error.txt");
        SOL::SetDensityOn(false);
        ASSERT_TRUE(WriteFileAtomic(tmp + "/elem.dat", kElemDat));
        ASSERT_TRUE(WriteFileAtomic(tmp + "/phas.dat", kPhasDat));
        WriteExampleFiles(true, inp);
        SetKey("FILENAME", "seawater.sol");
    }
    void TearDown() override
    {
        // Every water that nerix saved reads back.
        ExpectSavedWatersReadBack(inp, tmp);
        ExpectSavedWatersReadBack(tmp, tmp);
        SOL::SetDensityOn(false);
        for (auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    void WriteInp(const std::string& name, const std::string& text) { ASSERT_TRUE(WriteFileAtomic(inp + "/" + name, text)); }

    QTemporaryDir home;
    std::string tmp, inp;

private:
    void SaveEnv(const std::string& name, const char* value)
    {
        const char* old = std::getenv(name.c_str());
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            ::setenv(name.c_str(), value, 1);
        else
            ::unsetenv(name.c_str());
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

} // namespace editor_test

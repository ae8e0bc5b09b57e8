// The reaction windows over a fresh start: the services' start (parameter file, working database,
// lists, example waters) with the configuration folder known to the settings, and a few helpers
// to read keys, answer modal windows and grab pictures.
#pragma once
#include "../services/svc_start.h"
#include "ui_modal.h"

#include <QDialog>
#include <QMessageBox>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class ReacStart : public ServicesStart {
protected:
    void SetUp() override
    {
        ServicesStart::SetUp();
        PAR par;
        par.SetStr("DIR_CONFIG", config);
    }

    // A water file of its own in the input folder, made the input water.
    void UseWater(const std::string& file, const std::string& text)
    {
        std::ofstream(inp + "/" + file, std::ios::binary) << text;
        SetInputFile(file);
    }


    static void Shot(QWidget* window, const std::string& name)
    {
        const std::filesystem::path dir = std::filesystem::path(NERIX_BUILD_DIR) / "screenshots";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(window->grab().save(QString::fromStdString((dir / name).string())));
    }
};

// Answers every modal window with "rejected" and keeps the texts of the message boxes and the
// class names of the other windows.
class ModalAnswers {
public:
    ModalAnswers()
        : runner_([this](QDialog& d) {
              if (auto* box = qobject_cast<QMessageBox*>(&d))
                  messages.push_back(box->text());
              else
                  windows.push_back(d.metaObject()->className());
              return int(QDialog::Rejected);
          })
    {
    }
    std::vector<QString> messages;
    std::vector<std::string> windows;

private:
    ScopedModalRunner runner_;
};

// The start that the buffer and mixing windows need without the main window: parameter file,
// working database and lists, example waters, the program folder (for the density tables) and pure
// water as the current input water.
#pragma once
#include "../services/svc_start.h"
#include "ui_modal.h"

#include <QDialog>
#include <QWidget>

#include <filesystem>
#include <string>

class WindowStart : public ServicesStart {
public:
    // A grab of the window under build/screenshots, to look at.
    static void Shot(QWidget* window, const std::string& name)
    {
        const std::filesystem::path dir = std::filesystem::path(NERIX_BUILD_DIR) / "screenshots";
        std::filesystem::create_directories(dir);
        window->show();
        EXPECT_TRUE(window->grab().save(QString::fromStdString((dir / name).string())));
    }

protected:
    void SetUp() override
    {
        ServicesStart::SetUp();
        PAR par;
        par.SetStr("DIR_CUR", NERIX_BUILD_DIR);
        par.SetStr("FILENAME", "H2O.sol");
        par.SetVal("ENGL", 1);
    }

    static std::string Key(const char* key)
    {
        return PAR().Text(key);
    }
};

#include "ui_solfile.h"

#include "par.h"
#include "paths.h"
#include "textfile.h"
#include "ui_modal.h"

#include <QFile>
#include <QMessageBox>
#include <filesystem>

bool CopyFileIfExists(const std::string& source, const std::string& target)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(source, ec))
        return false;
    std::string bytes;
    return ReadFileBytes(source, bytes) && WriteFileAtomic(target, bytes);
}

bool CopySolFile(const std::string& source, const std::string& target, PAR& par)
{
    if (!CopyFileIfExists(source, target)) {
        const bool engl = par.IsSet("ENGL");
        const QString file = QFile::decodeName(QByteArray::fromStdString(target));
        QMessageBox box;
        box.setWindowTitle(QStringLiteral(" Error Message"));
        box.setIcon(QMessageBox::Warning);
        box.setText(engl ? QStringLiteral("The file could not be saved:\n%1").arg(file)
                         : QStringLiteral("Die Datei konnte nicht gespeichert werden:\n%1").arg(file));
        box.setStandardButtons(QMessageBox::Ok);
        RunModal(box);
        return false;
    }
    const std::filesystem::path path(target);
    const std::string name = path.filename().string();
    std::string folder = path.parent_path().string();
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    par.SetStr("FILENAME", name);
    par.SetStr("DIR_INP", folder);
    if (par.IsSet("TEST")) {
        const char* tmp = par.GetStr("DIR_TMP");
        // A test-mode dump: a failure here loses nothing of the user's.
        CopyFileIfExists(source, JoinPath(tmp ? tmp : "", name));
    }
    return true;
}

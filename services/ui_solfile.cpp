#include "ui_solfile.h"

#include "par.h"
#include "paths.h"
#include "qcp1252.h"
#include "sol.h"
#include "textfile.h"
#include "ui_modal.h"

#include <QFile>
#include <QLocale>
#include <QMessageBox>
#include <filesystem>

namespace {

void ShowFileError(const QString& text)
{
    ShowMessage(text, QStringLiteral(" Error Message"), QMessageBox::Warning);
}

} // namespace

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
        const QString file = QPathText(target);
        ShowFileError(engl ? QStringLiteral("The file could not be saved:\n%1").arg(file)
                           : QStringLiteral("Die Datei konnte nicht gespeichert werden:\n%1").arg(file));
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
        // A test-mode dump: a failure here loses nothing of the user's.
        CopyFileIfExists(source, JoinPath(par.Text("DIR_TMP"), name));
    }
    return true;
}

QString SolFileFaultText(const SolFileFault& fault, const std::string& path, bool english)
{
    const QString file = QPathText(path);
    switch (fault.kind) {
    case SolFileFault::Missing:
        return english ? QStringLiteral("The water file \"%1\" cannot be read.").arg(file)
                       : QStringLiteral("Die Wasserdatei \"%1\" kann nicht gelesen werden.").arg(file);
    case SolFileFault::TooLarge: {
        const QString size = QString::number(fault.size);
        return english ? QStringLiteral("The water file \"%1\" is %2 bytes large: no water analysis is larger "
                                        "than 1 MB.\nThe water was not loaded.")
                             .arg(file, size)
                       : QStringLiteral("Die Wasserdatei \"%1\" ist %2 Bytes gro\u00DF: keine Wasseranalyse ist "
                                        "gr\u00F6\u00DFer als 1 MB.\nDas Wasser wurde nicht geladen.")
                             .arg(file, size);
    }
    case SolFileFault::Encoding:
        return english ? QStringLiteral("The water file \"%1\", line 1:\nthe file is in an encoding that nerix "
                                        "does not read (UTF-16 or other).\nThe water was not loaded.")
                             .arg(file)
                       : QStringLiteral("Wasserdatei \"%1\", Zeile 1:\ndie Datei hat eine Kodierung, die nerix "
                                        "nicht liest (UTF-16 oder andere).\nDas Wasser wurde nicht geladen.")
                             .arg(file);
    case SolFileFault::NoNumber:
        return (english ? QStringLiteral("The water file \"%1\", line %2:\n%3 \"%4\" is no number.\n"
                                         "The water was not loaded.")
                        : QStringLiteral("Wasserdatei \"%1\", Zeile %2:\n%3 \"%4\" ist keine Zahl.\n"
                                         "Das Wasser wurde nicht geladen."))
            .arg(file)
            .arg(fault.line)
            .arg(QFromCp1252(fault.key.substr(0, 80)), QFromCp1252(fault.text.substr(0, 80)));
    case SolFileFault::NothingKnown:
        return english ? QStringLiteral("The water file \"%1\":\nno line is a line of a water file.\n"
                                        "The water was not loaded.")
                             .arg(file)
                       : QStringLiteral("Wasserdatei \"%1\":\nkeine Zeile ist die Zeile einer Wasserdatei.\n"
                                        "Das Wasser wurde nicht geladen.")
                             .arg(file);
    case SolFileFault::OtherMass:
        return (english ? QStringLiteral("The water file \"%1\", line %2:\n%3 \"%4\": nerix reads a mass of %3 as %5 "
                                         "(%6 g/mol).\nPlease give the mass of %3 as %5.\nThe water was not loaded.")
                        : QStringLiteral("Wasserdatei \"%1\", Zeile %2:\n%3 \"%4\": nerix liest eine Masse von %3 als %5 "
                                         "(%6 g/mol).\nBitte die Masse von %3 als %5 angeben.\nDas Wasser wurde nicht "
                                         "geladen."))
            .arg(file)
            .arg(fault.line)
            .arg(QFromCp1252(fault.key.substr(0, 80)), QFromCp1252(fault.text.substr(0, 80)),
                 QFromCp1252(fault.massOf), QLocale().toString(fault.molarMass, 'f', 3));
    case SolFileFault::None:
        break;
    }
    return QString();
}

bool ReadWaterFile(SOL& record, const std::string& path)
{
    SolFileFault fault;
    record.ReadSolFile(path, &fault);
    if (fault.kind == SolFileFault::None)
        return true;
    const bool engl = PAR().IsSet("ENGL");
    ShowFileError(SolFileFaultText(fault, path, engl));
    return false;
}

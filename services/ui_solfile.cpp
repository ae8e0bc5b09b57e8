#include "ui_solfile.h"

#include "examples.h"
#include "par.h"
#include "paths.h"
#include "qcp1252.h"
#include "sol.h"
#include "textfile.h"
#include "tools.h"
#include "ui_modal.h"

#include <QFile>
#include <QLocale>
#include <QMessageBox>
#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace {

void ShowFileError(const QString& text)
{
    ShowMessage(text, QStringLiteral(" Error Message"), QMessageBox::Warning);
}

} // namespace

bool CopyFileIfExists(const std::string& source, const std::string& target, FileOf of)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(source, ec)) {
        errno = ec ? ec.value() : ENOENT;
        return false;
    }
    std::string bytes;
    return ReadFileBytes(source, bytes) && WriteFileAtomic(target, bytes, of);
}

bool CopySolFile(const std::string& source, const std::string& target, PAR& par, FileOf of)
{
    if (!CopyFileIfExists(source, target, of)) {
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
        CopyFileIfExists(source, JoinPath(par.Text("DIR_TMP"), name), FileOf::Nerix);
    }
    return true;
}

QString SaveTargetRefusal(const std::string& path, bool english)
{
    if (IsExampleTarget(path))
        return ExampleRefusedText(english, QPathText(std::filesystem::path(path).filename().string()));
    const std::string tmp = PAR().Text("DIR_TMP");
    std::error_code ec;
    const std::filesystem::path folder =
        std::filesystem::weakly_canonical(std::filesystem::path(path).parent_path(), ec);
    const std::filesystem::path temp = std::filesystem::weakly_canonical(tmp, ec);
    // The temporary folder itself or a folder below it.
    if (tmp.empty() || std::mismatch(temp.begin(), temp.end(), folder.begin(), folder.end()).first != temp.end())
        return QString();
    const QString name = QPathText(std::filesystem::path(path).filename().string());
    return english ? QStringLiteral(
                         "\"%1\" would lie in the temporary folder %2, which nerix clears at every "
                         "start: the water would be lost.\nThe water was not saved; please choose "
                         "another folder.")
                         .arg(name, QPathText(tmp))
                   : QStringLiteral(
                         "\"%1\" l\u00E4ge im tempor\u00E4ren Verzeichnis %2, das nerix bei jedem Start "
                         "leert: das Wasser ginge verloren.\nDas Wasser wurde nicht gespeichert; bitte "
                         "w\u00E4hlen Sie ein anderes Verzeichnis.")
                         .arg(name, QPathText(tmp));
}

namespace {

// The refusal of one line of a water file: where, why, and that the water was not loaded.
QString LineRefusal(bool english, const QString& file, int line, const QString& why)
{
    return (english ? QStringLiteral("The water file \"%1\", line %2:\n")
                    : QStringLiteral("Wasserdatei \"%1\", Zeile %2:\n"))
               .arg(file, QString::number(line))
        + why
        + (english ? QStringLiteral("\nThe water was not loaded.")
                   : QStringLiteral("\nDas Wasser wurde nicht geladen."));
}

} // namespace

QString SolFileFaultText(const SolFileFault& fault, const std::string& path, bool english)
{
    const QString file = QPathText(path);
    // the words of the line, cut to what a message can show
    const QString key = QFromCp1252(fault.key.substr(0, 80));
    const QString text = QFromCp1252(fault.text.substr(0, 80));
    switch (fault.kind) {
    case SolFileFault::Missing:
        return english ? QStringLiteral("The water file \"%1\" cannot be read.").arg(file)
                       : QStringLiteral("Die Wasserdatei \"%1\" kann nicht gelesen werden.").arg(file);
    case SolFileFault::TooLarge: {
        const QString size = QString::number(fault.size);
        return english ? QStringLiteral(
                             "The water file \"%1\" is %2 bytes large: no water analysis is larger "
                             "than 1 MB.\nThe water was not loaded.")
                             .arg(file, size)
                       : QStringLiteral(
                             "Die Wasserdatei \"%1\" ist %2 Bytes gro\u00DF: keine Wasseranalyse ist "
                             "gr\u00F6\u00DFer als 1 MB.\nDas Wasser wurde nicht geladen.")
                             .arg(file, size);
    }
    case SolFileFault::Encoding:
        return LineRefusal(english, file, 1,
                           english ? QStringLiteral("the file is in an encoding that nerix does not read (UTF-16 "
                                                    "or other).")
                                   : QStringLiteral("die Datei hat eine Kodierung, die nerix nicht liest (UTF-16 "
                                                    "oder andere)."));
    case SolFileFault::NoNumber:
        return LineRefusal(
            english, file, fault.line,
            (english ? QStringLiteral("%1 \"%2\" is no number.") : QStringLiteral("%1 \"%2\" ist keine Zahl."))
                .arg(key, text));
    case SolFileFault::NulByte:
        return LineRefusal(english, file, fault.line,
                           english ? QStringLiteral("the line holds a NUL byte (a character of value 0): the file "
                                                    "is no text file that nerix reads.")
                                   : QStringLiteral("die Zeile enth\u00E4lt ein NUL-Byte (ein Zeichen mit dem Wert "
                                                    "0): die Datei ist keine Textdatei, die nerix liest."));
    case SolFileFault::NoValue:
        return LineRefusal(
            english, file, fault.line,
            (english ? QStringLiteral("%1 has no value.") : QStringLiteral("%1 hat keinen Wert.")).arg(key));
    case SolFileFault::Negative:
        return LineRefusal(english, file, fault.line,
                           (english ? QStringLiteral("%1 \"%2\" is a negative amount.")
                                    : QStringLiteral("%1 \"%2\" ist eine negative Menge."))
                               .arg(key, text));
    case SolFileFault::UnknownUnit: {
        const QString what = english
            ? (text.isEmpty() ? QStringLiteral("the units line names no unit.")
                              : QStringLiteral("nerix does not read the unit \"%1\".").arg(text))
            : (text.isEmpty() ? QStringLiteral("die Zeile units nennt keine Einheit.")
                              : QStringLiteral("die Einheit \"%1\" liest nerix nicht.").arg(text));
        return LineRefusal(english, file, fault.line,
                           what
                               + (english ? QStringLiteral("\nnerix reads the units mol/L, mmol/L, mg/L and ppm "
                                                           "(also per kgw).")
                                          : QStringLiteral("\nnerix liest die Einheiten mol/L, mmol/L, mg/L und ppm "
                                                           "(auch je kgw).")));
    }
    case SolFileFault::NothingKnown:
        return english ? QStringLiteral(
                             "The water file \"%1\":\nno line is a line of a water file.\n"
                             "The water was not loaded.")
                             .arg(file)
                       : QStringLiteral(
                             "Wasserdatei \"%1\":\nkeine Zeile ist die Zeile einer Wasserdatei.\n"
                             "Das Wasser wurde nicht geladen.")
                             .arg(file);
    case SolFileFault::OtherMass:
        return LineRefusal(english, file, fault.line,
                           (english ? QStringLiteral("%1 \"%2\": nerix reads a mass of %1 as %3 (%4 g/mol).\n"
                                                     "Please give the mass of %1 as %3.")
                                    : QStringLiteral("%1 \"%2\": nerix liest eine Masse von %1 als %3 (%4 g/mol).\n"
                                                     "Bitte die Masse von %1 als %3 angeben."))
                               .arg(key, text, QFromCp1252(fault.massOf), QLocale().toString(fault.molarMass, 'f', 3)));
    case SolFileFault::None: break;
    }
    return QString();
}

QString WaterFileRefusal(SOL& record, const std::string& path, bool english)
{
    SolFileFault fault;
    record.ReadSolFile(path, &fault);
    if (fault.kind != SolFileFault::None)
        return SolFileFaultText(fault, path, english);
    if (!TOOLS::IsWordInFile(path, "pH")) {
        const QString file = QPathText(path);
        return english
            ? QStringLiteral("The water file \"%1\":\nno line gives the pH.\nThe water was not loaded.").arg(file)
            : QStringLiteral(
                  "Wasserdatei \"%1\":\nkeine Zeile gibt den pH-Wert an.\nDas Wasser wurde nicht "
                  "geladen.")
                  .arg(file);
    }
    return QString();
}

QString WaterRangeRefusal(const SOL& record, const std::string& path, bool english)
{
    const QString file = QPathText(path);
    const double ph = record.Const("pH"), pe = record.Const("pE");
    if (!(ph >= LowestPh && ph <= HighestPh))
        return (english ? QStringLiteral("The water file \"%1\":\nwrong pH value: pH %2.\nnerix computes waters of "
                                         "pH -1 to 14.")
                        : QStringLiteral("Wasserdatei \"%1\":\nfalscher pH-Wert: pH %2.\nnerix rechnet W\u00E4sser mit "
                                         "pH -1 bis 14."))
            .arg(file, QLocale().toString(ph, 'g', 6));
    if (!(pe >= LowestPe && pe <= HighestPe))
        return (english ? QStringLiteral("The water file \"%1\":\nwrong redox potential: pe %2.\nnerix computes waters "
                                         "of pe -10 to +20.")
                        : QStringLiteral("Wasserdatei \"%1\":\nfalsches Redoxpotenzial: pe %2.\nnerix rechnet "
                                         "W\u00E4sser mit pe -10 bis +20."))
            .arg(file, QLocale().toString(pe, 'g', 6));
    return QString();
}

/*
 * Copies and names water files on save, and turns the failures of the reader and of the saver into
 * English or German messages. CopySolFile copies through CopyFileIfExists and reports a failure
 * with a reason chosen by errno; on success it records the file's name and folder in PAR.
 * SaveTargetRefusal and UnkeptNameRefusal judge a target path before saving. WaterFileRefusal
 * reads a file into a SOL record and returns, through SolFileFaultText, the text of what the
 * reader reports, and WaterRangeRefusal checks the pH and pe of a record already read. Throughout,
 * an empty string means accepted.
 */
#include "ui_solfile.h"

#include "examples.h"
#include "par.h"
#include "paths.h"
#include "qcp1252.h"
#include "sol.h"
#include "textfile.h"
#include "ui_modal.h"

#include <QFile>
#include <QLocale>
#include <QMessageBox>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

// Every error of this file is a modal warning with the caption " Error Message", run through
// ShowMessage and therefore through RunModal.
void ShowFileError(const QString& text)
{
    ShowMessage(text, QStringLiteral(" Error Message"), QMessageBox::Warning);
}

} // namespace

// Copies only when source is an existing regular file and returns false on any failure; for a
// missing source, errno is set here.
bool CopyFileIfExists(const std::string& source, const std::string& target, FileOf of)
{
    std::error_code ec;
    // A folder or any other non-regular source counts as missing. errno becomes ENOENT, unless the
    // status query itself reported an error, whose code is then passed on.
    if (!std::filesystem::is_regular_file(source, ec)) {
        errno = ec ? ec.value() : ENOENT;
        return false;
    }
    std::string bytes;
    // The whole file is read into memory and handed to WriteFileAtomic with the given kind; the
    // copy stops at the first call that fails.
    return ReadFileBytes(source, bytes) && WriteFileAtomic(target, bytes, of);
}

// On failure shows one warning naming the target and a reason, then returns false; PAR changes
// only on success.
bool CopySolFile(const std::string& source, const std::string& target, PAR& par, FileOf of)
{
    if (!CopyFileIfExists(source, target, of)) {
        // errno is saved at once, before the calls below can change it.
        const int error = errno;
        const bool engl = par.IsSet("ENGL");
        // A missing source is no fault of the target's folder.
        std::error_code ec;
        // Whether the source exists is asked again to choose the wording. A missing source is
        // named itself; for a present one, the saved errno picks the reason.
        const QString why = std::filesystem::is_regular_file(source, ec)
            ? SaveFailureReason(error, engl)
            : (engl ? QStringLiteral("the water to be saved is missing: %1")
                    : QStringLiteral("das zu speichernde Wasser fehlt: %1"))
                  .arg(QPathText(source));
        const QString file = QPathText(target);
        ShowFileError(engl ? QStringLiteral("The file could not be saved:\n%1\n(%2)").arg(file, why)
                           : QStringLiteral("Die Datei konnte nicht gespeichert werden:\n%1\n(%2)").arg(file, why));
        return false;
    }
    const std::filesystem::path path(target);
    const std::string name = path.filename().string();
    std::string folder = path.parent_path().string();
    // Trailing slashes are cut, but a lone "/" stays, so "/data/" becomes "/data" and the root
    // keeps its name.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    // These are set only after a successful copy, so a failed save leaves PAR pointing at the
    // previous file.
    par.SetStr("FILENAME", name);
    par.SetStr("DIR_INP", folder);
    // The copy goes into DIR_TMP under the same name, and its result is ignored.
    if (par.IsSet("TEST")) {
        // A test-mode dump: a failure here loses nothing of the user's.
        CopyFileIfExists(source, JoinPath(par.Text("DIR_TMP"), name), FileOf::Nerix);
    }
    return true;
}

// Picks a short reason in the user's language for a failed save. It looks up errno in a fixed
// table first and uses the system's wording for any code outside it.
QString SaveFailureReason(int error, bool english)
{
    struct Reason {
        int error;
        const char* en;
        const char* de;
    };
    // EACCES and EPERM share one text, as do ENOENT and ENOTDIR; the lookup returns the first
    // matching row.
    static const Reason reasons[] = {
        {ENOSPC, "the disk is full", "der Datentr\u00E4ger ist voll"},
        {EDQUOT, "the disk quota is used up", "das Speicherkontingent ist ersch\u00F6pft"},
        {EROFS, "the drive is read-only", "das Laufwerk ist schreibgesch\u00FCtzt"},
        {EACCES, "no permission to write there", "keine Berechtigung, dort zu schreiben"},
        {EPERM, "no permission to write there", "keine Berechtigung, dort zu schreiben"},
        {ENOENT, "the folder does not exist", "das Verzeichnis existiert nicht"},
        {ENOTDIR, "the folder does not exist", "das Verzeichnis existiert nicht"},
        {ENAMETOOLONG, "the file name is too long", "der Dateiname ist zu lang"},
        {EISDIR, "a folder has this name", "ein Verzeichnis hat diesen Namen"},
        {ELOOP, "the name is a loop of links", "der Name ist eine Schleife von Verkn\u00FCpfungen"},
        {EIO, "the drive could not be written", "der Datentr\u00E4ger konnte nicht beschrieben werden"},
    };
    // Error 0 matches no row and falls through to the system's text for EIO, not to the table's
    // own EIO line.
    for (const Reason& r : reasons)
        if (r.error == error)
            return QString::fromUtf8(english ? r.en : r.de);
    // Any other reason as the system words it.
    return QString::fromLocal8Bit(std::strerror(error != 0 ? error : EIO));
}

// Example: tables true, ENOSPC and English give "The result tables cannot be written: the disk is
// full."
QString ResultsNotWrittenText(bool tables, int error, bool english)
{
    const QString what = tables ? (english ? QStringLiteral("The result tables cannot be written")
                                           : QStringLiteral("Die Ergebnistabellen k\u00F6nnen nicht geschrieben werden"))
                                : (english ? QStringLiteral("The result files cannot be written")
                                           : QStringLiteral("Die Ergebnisdateien k\u00F6nnen nicht geschrieben werden"));
    // The full stop is added here, since the texts of SaveFailureReason carry none.
    return what + QStringLiteral(": ") + SaveFailureReason(error, english) + QLatin1Char('.');
}

// Returns an empty string for a path without CR or LF. Otherwise it returns a message that the
// name cannot be kept, ending with the save or load advice that saving selects.
QString UnkeptNameRefusal(const std::string& path, bool english, bool saving)
{
    // find_first_of looks for either character, so a lone CR counts as well as an LF.
    if (path.find_first_of("\r\n") == std::string::npos)
        return QString();
    // The break itself shown as a sign: the name as it stands would read as two lines.
    QString shown = QPathText(path);
    // The CR LF pair is replaced first so it shows as one sign; a lone CR is replaced next, and a
    // lone LF on the next line. A CR LF between "a" and "b" thus shows as "a↵b", not "a↵↵b".
    shown.replace(QLatin1String("\r\n"), QStringLiteral("\u21B5")).replace(QLatin1Char('\r'), QChar(0x21B5));
    shown.replace(QLatin1Char('\n'), QChar(0x21B5));
    // Both languages insert the shown name through %1 and then append one of two closing
    // sentences.
    if (english)
        return QStringLiteral("\"%1\" holds a line break (\u21B5) in its name, which nerix cannot keep in its "
                              "settings.\n")
                   .arg(shown) +
               (saving ? QStringLiteral("The water was not saved; please choose another name.")
                       : QStringLiteral("The water was not loaded; please rename the file or its folder."));
    return QStringLiteral("\"%1\" hat einen Zeilenumbruch (\u21B5) im Namen, den nerix in seinen Einstellungen "
                          "nicht halten kann.\n")
               .arg(shown) +
           (saving ? QStringLiteral("Das Wasser wurde nicht gespeichert; bitte w\u00E4hlen Sie einen anderen Namen.")
                   : QStringLiteral("Das Wasser wurde nicht geladen; bitte benennen Sie die Datei oder ihr "
                                    "Verzeichnis um."));
}

// Checks a save target in this order: a line break in the name, an example file, then a folder
// inside the temporary folder. The first check that applies gives the message; if none applies,
// the result is an empty string.
QString SaveTargetRefusal(const std::string& path, bool english)
{
    // The line-break check wins over the others, so a name that has a break and is also an example
    // still gets the line-break message.
    if (QString unkept = UnkeptNameRefusal(path, english, true); !unkept.isEmpty())
        return unkept;
    // Example files are refused with the examples' own message, which names only the file name.
    if (IsExampleTarget(path))
        return ExampleRefusedText(english, QPathText(std::filesystem::path(path).filename().string()));
    // DIR_TMP is read from a freshly made PAR object, not from one of the caller's.
    const std::string tmp = PAR().Text("DIR_TMP");
    std::error_code ec;
    // weakly_canonical resolves the parts that exist and keeps the rest as given, so a folder not
    // yet created is still compared.
    const std::filesystem::path folder =
        std::filesystem::weakly_canonical(std::filesystem::path(path).parent_path(), ec);
    // Below, temp is compared with folder one component at a time. With temp /tmp/n, the folder
    // /tmp/n/sub matches all of temp and is refused. /tmp/other stops early and passes, and so
    // does a shorter folder such as /tmp.
    const std::filesystem::path temp = std::filesystem::weakly_canonical(tmp, ec);
    // The temporary folder itself or a folder below it.
    if (tmp.empty() || std::mismatch(temp.begin(), temp.end(), folder.begin(), folder.end()).first != temp.end())
        return QString();
    // Only the file name is shown, together with the temporary folder's path as text.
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
    // The file name and line number come first, then the reason as given, then the closing
    // sentence. Every line-bound refusal below is built this way.
    return (english ? QStringLiteral("The water file \"%1\", line %2:\n")
                    : QStringLiteral("Wasserdatei \"%1\", Zeile %2:\n"))
               .arg(file, QString::number(line))
        + why
        + (english ? QStringLiteral("\nThe water was not loaded.")
                   : QStringLiteral("\nDas Wasser wurde nicht geladen."));
}

} // namespace

// Maps one reader result to its message. Each kind builds its text from the fields it fills, most
// of them through LineRefusal with the line number. None, and any kind without a case, give an
// empty string.
QString SolFileFaultText(const SolFileFault& fault, const std::string& path, bool english)
{
    // QPathText turns the byte path into the shown text, and every message quotes it the same way.
    const QString file = QPathText(path);
    // the words of the line, cut to what a message can show
    const QString key = QFromCp1252(fault.key.substr(0, 80));
    // Code page 1252 has one byte per character, so the 80-byte cut leaves at most 80 characters.
    const QString text = QFromCp1252(fault.text.substr(0, 80));
    switch (fault.kind) {
    // Missing is not bound to a line and gets no closing sentence from LineRefusal.
    case SolFileFault::Missing:
        return english ? QStringLiteral("The water file \"%1\" cannot be read.").arg(file)
                       : QStringLiteral("Die Wasserdatei \"%1\" kann nicht gelesen werden.").arg(file);
    // The size is shown as a plain byte count, without grouping.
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
    // Reported at the line where the NUL byte stands.
    case SolFileFault::NulByte:
        return LineRefusal(english, file, fault.line,
                           english ? QStringLiteral("the line holds a NUL byte (a character of value 0): the file "
                                                    "is no text file that nerix reads.")
                                   : QStringLiteral("die Zeile enth\u00E4lt ein NUL-Byte (ein Zeichen mit dem Wert "
                                                    "0): die Datei ist keine Textdatei, die nerix liest."));
    // Only the entry is named, as there is no value to quote.
    case SolFileFault::NoValue:
        return LineRefusal(
            english, file, fault.line,
            (english ? QStringLiteral("%1 has no value.") : QStringLiteral("%1 hat keinen Wert.")).arg(key));
    // key is the entry and text the negative amount as written.
    case SolFileFault::Negative:
        return LineRefusal(english, file, fault.line,
                           (english ? QStringLiteral("%1 \"%2\" is a negative amount.")
                                    : QStringLiteral("%1 \"%2\" ist eine negative Menge."))
                               .arg(key, text));
    case SolFileFault::UnknownUnit: {
        // An empty text means the units line gave no unit at all; a named unit is quoted.
        const QString what = english
            ? (text.isEmpty() ? QStringLiteral("the units line names no unit.")
                              : QStringLiteral("nerix does not read the unit \"%1\".").arg(text))
            : (text.isEmpty() ? QStringLiteral("die Zeile units nennt keine Einheit.")
                              : QStringLiteral("die Einheit \"%1\" liest nerix nicht.").arg(text));
        // The list of readable units is appended to either wording.
        return LineRefusal(english, file, fault.line,
                           what
                               + (english ? QStringLiteral("\nnerix reads the units of the engine: mol, mmol, umol, "
                                                           "nmol, eq, meq, ueq, g, mg, ug and ng per L, kgw or kgs, "
                                                           "and ppt, ppm, ppb.")
                                          : QStringLiteral("\nnerix liest die Einheiten der Rechnung: mol, mmol, umol, "
                                                           "nmol, eq, meq, ueq, g, mg, ug und ng je L, kgw oder kgs, "
                                                           "sowie ppt, ppm, ppb.")));
    }
    // Not bound to a line, so LineRefusal is not used and the file as a whole is named.
    case SolFileFault::NothingKnown:
        return english ? QStringLiteral(
                             "The water file \"%1\":\nno line is a line of a water file.\n"
                             "The water was not loaded.")
                             .arg(file)
                       : QStringLiteral(
                             "Wasserdatei \"%1\":\nkeine Zeile ist die Zeile einer Wasserdatei.\n"
                             "Das Wasser wurde nicht geladen.")
                             .arg(file);
    // The molar mass here goes through the default QLocale with three decimals, so it uses the
    // desktop's separator, unlike the figures of MassBasis.
    case SolFileFault::OtherMass:
        return LineRefusal(english, file, fault.line,
                           (english ? QStringLiteral("%1 \"%2\": the engine's database cannot weigh this formula.\n"
                                                     "Please give the mass of %1 as %3 (%4 g/mol) or its weight "
                                                     "with \"gfw\".")
                                    : QStringLiteral("%1 \"%2\": diese Formel kann die Datenbank der Rechnung nicht "
                                                     "wiegen.\nBitte die Masse von %1 als %3 (%4 g/mol) oder ihr "
                                                     "Gewicht mit \"gfw\" angeben."))
                               .arg(key, text, QFromCp1252(fault.massOf), QLocale().toString(fault.molarMass, 'f', 3)));
    // Like NothingKnown, this is a whole-file message without a line number.
    case SolFileFault::NoPh:
        return english ? QStringLiteral("The water file \"%1\":\nno line gives the pH.\nThe water was not loaded.").arg(file)
                       : QStringLiteral("Wasserdatei \"%1\":\nkeine Zeile gibt den pH-Wert an.\nDas Wasser wurde nicht "
                                        "geladen.")
                             .arg(file);
    case SolFileFault::UnknownWord: {
        // The flags are tested in the order exchanger, mineral, notListed, and the first one set
        // decides the wording. With none set, the word is simply one nerix does not read.
        QString why = fault.exchanger
            ? (english ? QStringLiteral("the exchanger \"%1\" in the EXCHANGE block is not in nerix's list of exchange "
                                        "species: the water would be computed without it.")
                       : QStringLiteral("der Austauscher \"%1\" im Block EXCHANGE steht nicht in der Liste der "
                                        "Austauscher von nerix: das Wasser w\u00FCrde ohne ihn berechnet."))
                  .arg(key)
            : fault.mineral
            ? (english
                   ? QStringLiteral("the mineral \"%1\" is not in nerix's list of mineral phases (CONFIG/phas.ini): "
                                    "the water would be computed without it.")
                   : QStringLiteral("das Mineral \"%1\" steht nicht in der Mineralliste von nerix (CONFIG/phas.ini): "
                                    "das Wasser w\u00FCrde ohne es berechnet."))
                  .arg(key)
            : fault.notListed
            ? (english
                   ? QStringLiteral("the element \"%1\" is not in nerix's element list (CONFIG/elem.ini): the water "
                                    "would be computed without it.")
                   : QStringLiteral("das Element \"%1\" steht nicht in der Elementliste von nerix (CONFIG/elem.ini): "
                                    "das Wasser w\u00FCrde ohne es berechnet."))
                  .arg(key)
            : (english ? QStringLiteral("\"%1\" is no word of a water file that nerix reads: no element of its element "
                                        "list, no setting (units, temp, pH, pe) and no block.")
                       : QStringLiteral("\"%1\" ist kein Wort einer Wasserdatei, das nerix liest: kein Element seiner "
                                        "Elementliste, keine Angabe (units, temp, pH, pe) und kein Block."))
                  .arg(key);
        // A non-empty hint adds the spelling from the element list, converted from code page 1252.
        if (!fault.hint.empty())
            why += (english ? QStringLiteral("\nElement names are written as in the element list, here \"%1\".")
                            : QStringLiteral("\nElementnamen werden wie in der Elementliste geschrieben, hier \"%1\"."))
                       .arg(QFromCp1252(fault.hint));
        return LineRefusal(english, file, fault.line, why);
    }
    // Only key is used: the word of the option.
    case SolFileFault::NotRead:
        return LineRefusal(english, file, fault.line,
                           (english ? QStringLiteral("nerix does not read the option \"%1\": the water would be "
                                                     "computed without it.")
                                    : QStringLiteral("die Angabe \"%1\" liest nerix nicht: das Wasser w\u00FCrde ohne "
                                                     "sie berechnet."))
                               .arg(key));
    case SolFileFault::UnitOnLine:
        return LineRefusal(english, file, fault.line,
                           (english ? QStringLiteral("%1 \"%2\": nerix reads no unit after a value, but every value "
                                                     "of a water file in the unit of its units line.\nPlease give %1 "
                                                     "in that unit.")
                                    : QStringLiteral("%1 \"%2\": nerix liest keine Einheit nach einem Wert, sondern "
                                                     "jeden Wert einer Wasserdatei in der Einheit ihrer Zeile units.\n"
                                                     "Bitte %1 in dieser Einheit angeben."))
                               .arg(key, text));
    // key names the entry, and text the word found after its value.
    case SolFileFault::UnexpectedWord:
        return LineRefusal(english, file, fault.line,
                           (english ? QStringLiteral("%1: nerix does not read \"%2\" after the value (a phase that "
                                                     "fixes the amount, or another word).")
                                    : QStringLiteral("%1: \"%2\" nach dem Wert liest nerix nicht (eine Phase, die "
                                                     "die Menge festlegt, oder ein anderes Wort)."))
                               .arg(key, text));
    // No field besides the line number enters this text.
    case SolFileFault::SecondWater:
        return LineRefusal(english, file, fault.line,
                           english ? QStringLiteral("a second water (SOLUTION) begins here: nerix reads one water "
                                                    "from a file.")
                                   : QStringLiteral("hier beginnt ein zweites Wasser (SOLUTION): nerix liest ein "
                                                    "Wasser aus einer Datei."));
    // key is the name of the foreign block.
    case SolFileFault::OtherBlock:
        return LineRefusal(english, file, fault.line,
                           (english ? QStringLiteral("the block %1 is no part of a water file: nerix reads the blocks "
                                                     "SOLUTION, EQUILIBRIUM_PHASES and EXCHANGE.")
                                    : QStringLiteral("der Block %1 geh\u00F6rt nicht in eine Wasserdatei: nerix liest "
                                                     "die Bl\u00F6cke SOLUTION, EQUILIBRIUM_PHASES und EXCHANGE."))
                               .arg(key));
    // key is the word found after END.
    case SolFileFault::AfterEnd:
        return LineRefusal(english, file, fault.line,
                           (english ? QStringLiteral("\"%1\" comes after END: a water file ends with END.")
                                    : QStringLiteral("\"%1\" steht nach END: eine Wasserdatei endet mit END."))
                               .arg(key));
    // Here text carries the second unit and hint the unit of the first units line.
    case SolFileFault::UnitsTwice:
        return LineRefusal(english, file, fault.line,
                           (english ? QStringLiteral("a second units line with the unit \"%1\" (the first gave "
                                                     "\"%2\"): a water has one unit.")
                                    : QStringLiteral("eine zweite Zeile units mit der Einheit \"%1\" (die erste "
                                                     "nannte \"%2\"): ein Wasser hat eine Einheit."))
                               .arg(text, QFromCp1252(fault.hint)));
    // Only text is used: the entry the alkalinity stands beside.
    case SolFileFault::AlkalinityAndC4:
        return LineRefusal(english, file, fault.line,
                           (english ? QStringLiteral("the alkalinity is given beside %1: the carbonate of a water is "
                                                     "given either as its alkalinity or as its %1, not both.")
                                    : QStringLiteral("die Alkalinit\u00E4t steht neben %1: das Carbonat eines Wassers "
                                                     "wird entweder als Alkalinit\u00E4t oder als %1 angegeben, nicht "
                                                     "beides."))
                               .arg(text));
    // otherLine gives the line of the first mention.
    case SolFileFault::ElementTwice:
        return LineRefusal(english, file, fault.line,
                           (english ? QStringLiteral("%1 is given a second time (first in line %2): a water gives "
                                                     "each element once.")
                                    : QStringLiteral("%1 steht ein zweites Mal da (zuerst in Zeile %2): ein Wasser "
                                                     "nennt jedes Element einmal."))
                               .arg(key, QString::number(fault.otherLine)));
    case SolFileFault::MassBasis: {
        // The weights as they are written in a water file: with '.', whatever the desktop's language.
        const QString own = QString::number(fault.molarMass, 'g', 6);
        // 'g' with 6 significant digits keeps 40.078 as it is and rounds a value with more digits
        // to six.
        const QString database = QString::number(fault.gfw, 'g', 6);
        // %6 is empty unless mixed is set; then it adds the remark that the file holds lines as
        // nerix writes them but is not a nerix file as a whole.
        return LineRefusal(english, file, fault.line,
                           (english ? QStringLiteral("%1 \"%2\": nerix reads a mass of %1 as %3 (%4 g/mol), the "
                                                     "engine's database as %5 g/mol, and the file does not show which "
                                                     "it means%6.\nPlease write \"gfw %4\" (as nerix) or \"gfw %5\" "
                                                     "(as the database) after the value, or \"as\" and the formula "
                                                     "the mass is given as.")
                                    : QStringLiteral("%1 \"%2\": nerix liest eine Masse von %1 als %3 (%4 g/mol), die "
                                                     "Datenbank der Rechnung mit %5 g/mol, und die Datei zeigt nicht, "
                                                     "welches sie meint%6.\nBitte \"gfw %4\" (wie nerix) oder \"gfw "
                                                     "%5\" (wie die Datenbank) hinter den Wert schreiben, oder \"as\" "
                                                     "und die Formel, als die die Masse angegeben ist."))
                               .arg(key, text, QFromCp1252(fault.massOf), own, database,
                                    !fault.mixed  ? QString()
                                        : english ? QStringLiteral(" (it holds lines as nerix writes them, but is "
                                                                   "not one of nerix's files as a whole)")
                                                  : QStringLiteral(" (sie enth\u00E4lt Zeilen, wie nerix sie "
                                                                   "schreibt, ist aber als Ganzes keine Datei von "
                                                                   "nerix)")));
    }
    // key and text are quoted, and the advice points to the mineral list in the settings.
    case SolFileFault::Co2Supply:
        return LineRefusal(english, file, fault.line,
                           (english ? QStringLiteral("%1 \"%2\": nerix computes the open CO2 system with an unlimited "
                                                     "supply of the gas, so the water would take up more CO2 than the "
                                                     "file allows.\nWith CO2(g) in the list of minerals (Settings, "
                                                     "Mineral Phases) the line is read as it stands.")
                                    : QStringLiteral("%1 \"%2\": nerix rechnet das offene CO2-System mit unbegrenztem "
                                                     "Vorrat des Gases, das Wasser n\u00E4hme also mehr CO2 auf, als "
                                                     "die Datei zul\u00E4sst.\nMit CO2(g) in der Mineralliste "
                                                     "(Einstellungen, Mineralphasen) wird die Zeile gelesen, wie sie "
                                                     "steht."))
                               .arg(key, text));
    // Only text, the redox value as given, is quoted.
    case SolFileFault::RedoxCouple:
        return LineRefusal(english, file, fault.line,
                           (english ? QStringLiteral("redox \"%1\": nerix holds a redox couple of two valence states "
                                                     "of one element of its element list (such as Fe(2)/Fe(3) or "
                                                     "O(0)/O(-2)); the water would be computed with another pe.")
                                    : QStringLiteral("redox \"%1\": nerix h\u00E4lt ein Redoxpaar aus zwei "
                                                     "Wertigkeiten eines Elements seiner Elementliste (etwa "
                                                     "Fe(2)/Fe(3) oder O(0)/O(-2)); das Wasser w\u00FCrde mit einem "
                                                     "anderen pe berechnet."))
                               .arg(text));
    case SolFileFault::DensityRange: {
        // in the separator of the message's language
        const auto figure = [english](double x) {
            // Three significant digits with '.', then '.' becomes ',' for German, so 0.5 would
            // read 0,5.
            const QString s = QString::number(x, 'g', 3);
            return english ? s : QString(s).replace(QLatin1Char('.'), QLatin1Char(','));
        };
        // Both bounds are the fixed constants of SolFileFault, formatted by the lambda above.
        const QString low = figure(SolFileFault::kLowestDensity), high = figure(SolFileFault::kHighestDensity);
        return LineRefusal(english, file, fault.line,
                           (english ? QStringLiteral("%1 \"%2\" is no density of a water: a litre of water weighs "
                                                     "%3 to %4 kg (the density is given in kg/L).")
                                    : QStringLiteral("%1 \"%2\" ist keine Dichte eines Wassers: ein Liter Wasser "
                                                     "wiegt %3 bis %4 kg (die Dichte wird in kg/L angegeben)."))
                               .arg(key, text, low, high));
    }
    case SolFileFault::WaterMass:
        return LineRefusal(english, file, fault.line,
                           (english ? QStringLiteral("%1 \"%2\": the mass of water (kg) must be above 0.")
                                    : QStringLiteral("%1 \"%2\": die Masse des Wassers (kg) muss \u00FCber 0 "
                                                     "liegen."))
                               .arg(key, text));
    // None has no message; the empty string below means no refusal.
    case SolFileFault::None: break;
    }
    return QString();
}

QString UnheldLettersText(bool english, const QString& file, const QString& letters)
{
    // An empty file name picks the text about the names of a water, whose missing letters become
    // "?". A named file gets the text about its contents and how to keep the file unchanged.
    if (file.isEmpty())
        return english ? QStringLiteral(
                             "nerix keeps the names of a water in code page 1252, which lacks these "
                             "letters: %1\nThey are written as \"?\".")
                             .arg(letters)
                       : QStringLiteral(
                             "nerix h\u00E4lt die Namen eines Wassers in der Codepage 1252, der diese "
                             "Buchstaben fehlen: %1\nSie werden als \"?\" geschrieben.")
                             .arg(letters);
    // Here %1 is the file name and %2 the letters.
    return english ? QStringLiteral(
                         "\"%1\" holds letters that nerix cannot keep in its texts: %2\n"
                         "They are shown as \"?\", and a save writes \"?\" in their place. To "
                         "keep the file as it is, save the water under another name.")
                         .arg(file, letters)
                   : QStringLiteral(
                         "\"%1\" enth\u00E4lt Buchstaben, die nerix in seinen Texten nicht "
                         "halten kann: %2\nSie werden als \"?\" gezeigt, und Speichern schreibt "
                         "\"?\" an ihre Stelle. Um die Datei zu erhalten, speichern Sie das Wasser "
                         "unter einem anderen Namen.")
                         .arg(file, letters);
}

// The read fills the record as a side effect, so a caller that gets an empty string can use the
// record directly. Only the kind reported in SolFileFault decides the answer.
QString WaterFileRefusal(SOL& record, const std::string& path, bool english)
{
    SolFileFault fault;
    record.ReadSolFile(path, &fault);
    if (fault.kind != SolFileFault::None)
        return SolFileFaultText(fault, path, english);
    return QString();
}

// Needs a record already read, for example by WaterFileRefusal. It checks pH before pe and returns
// the first message, or an empty string when both lie in range.
QString WaterRangeRefusal(const SOL& record, const std::string& path, bool english)
{
    const QString file = QPathText(path);
    const double ph = record.Const("pH"), pe = record.Const("pE");
    // The range test is negated, so a NaN pH, which fails every comparison, is refused too, while
    // the bounds themselves are accepted. The shown value is formatted by the default QLocale with
    // six significant digits.
    if (!(ph >= LowestPh && ph <= HighestPh))
        return (english ? QStringLiteral("The water file \"%1\":\nwrong pH value: pH %2.\nnerix computes waters of "
                                         "pH -1 to 14.")
                        : QStringLiteral("Wasserdatei \"%1\":\nfalscher pH-Wert: pH %2.\nnerix rechnet W\u00E4sser mit "
                                         "pH -1 bis 14."))
            .arg(file, QLocale().toString(ph, 'g', 6));
    // pe is checked only when the pH passed, so a message names at most one value.
    if (!(pe >= LowestPe && pe <= HighestPe))
        return (english ? QStringLiteral("The water file \"%1\":\nwrong redox potential: pe %2.\nnerix computes waters "
                                         "of pe -10 to +20.")
                        : QStringLiteral("Wasserdatei \"%1\":\nfalsches Redoxpotenzial: pe %2.\nnerix rechnet "
                                         "W\u00E4sser mit pe -10 bis +20."))
            .arg(file, QLocale().toString(pe, 'g', 6));
    return QString();
}

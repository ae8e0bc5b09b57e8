#include "resulttables.h"

#include "par.h"
#include "paths.h"
#include "qcp1252.h"
#include "sol.h"
#include "sols.h"
#include "textfile.h"

#include <cerrno>
#include <QDateTime>
#include <QLocale>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool Exists(const std::string& path)
{
    std::error_code ec;
    return fs::exists(path, ec);
}

} // namespace

void SetPunHeadValues(const std::string& name, PAR& settings)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale locale;
    const QString stamp = locale.toString(now.date(), QLocale::ShortFormat) + ' ' + now.time().toString(QStringLiteral("HH:mm:ss"));
    settings.SetStr("B1", QToCp1252(stamp));
    settings.SetStr("C1", settings.Text("FILENAME"));
    settings.SetStr("D1", name);
}

bool WritePunHead(const std::string& name, PAR& settings)
{
    SetPunHeadValues(name, settings);
    std::string text = settings.Text("A0") + "\t" + settings.Text("A1") + "\r\n";
    text += settings.Text("B0") + "\t" + settings.Text("B1") + "\r\n";
    if (settings.HasStr("C1"))
        text += settings.Text("C0") + "\t" + settings.Text("C1") + "\r\n";
    if (settings.HasStr("D1"))
        text += settings.Text("D0") + "\t" + settings.Text("D1") + "\r\n";
    text += "\r\n";
    return WriteFileAtomic(JoinPath(settings.Text("DIR_TMP"), "head.pun"), text);
}

bool WriteResultPuns(SOL* const records[], int last, const std::string& name, bool mixing, PAR& settings)
{
    SOLS::precision = 7;
    SOLS::digits = 3;
    SOLS::mixWaters = mixing;
    const std::string folder = settings.Text("DIR_TMP");
    int error = 0; // the first failure's reason, for the caller's message
    {
        SOLS sols;
        for (const SOLS::PartKind& part : SOLS::PartKinds())
            if (!sols.WriteTablePart(JoinPath(folder, part.file), records, last, part.kind) && error == 0)
                error = errno;
    }
    const bool ok = MakeResultTables(name, settings);
    if (!ok && error != 0)
        errno = error;
    return ok;
}

std::string ResultTableName(const std::string& folder, const std::string& name, int number)
{
    return JoinPath(folder, name + "_" + std::to_string(number) + "M.txt");
}

std::string MassTableName(const std::string& molarTable)
{
    std::string g = molarTable;
    if (g.size() > 4)
        g[g.size() - 5] = 'G';
    return g;
}

bool MakeResultTables(const std::string& name, PAR& settings)
{
    const std::string folder = settings.Text("DIR_TMP");
    const std::string waPath = JoinPath(folder, "wa.pun");
    const std::string wbPath = JoinPath(folder, "wb.pun");
    bool ok = JoinPunFiles(waPath, wbPath, folder);
    int error = ok ? 0 : errno;

    const std::string table = ResultTableName(folder, name, settings.GetInt("NUMB"));
    const std::string tableG = MassTableName(table);
    // The tables of this run replace any of the same name: an older table must never be taken
    // for this run's.
    std::error_code ec;
    fs::rename(waPath, table, ec);
    if (ec) {
        if (error == 0)
            error = ec.value();
        fs::remove(table, ec);
        settings.SetStr("FILE_TAB", waPath);
        ok = false;
    } else {
        settings.SetStr("FILE_TAB", table);
    }
    fs::rename(wbPath, tableG, ec);
    if (ec) {
        if (error == 0)
            error = ec.value();
        fs::remove(tableG, ec);
        ok = false;
    }
    if (!ok && error != 0)
        errno = error;
    return ok;
}

namespace {

// Appends the file to the bytes when it is there; a missing file adds nothing.
void AppendFile(const std::string& path, std::string& bytes)
{
    std::string part;
    if (Exists(path) && ReadFileBytes(path, part))
        bytes += part;
}

} // namespace

bool JoinFiles(const std::string& a, const std::string& b, const std::string& out, const std::string& folder)
{
    std::string bytes;
    AppendFile(JoinPath(folder, a), bytes);
    AppendFile(JoinPath(folder, b), bytes);
    // Written through a temporary file and a rename, so joining a file onto itself is safe and
    // a failure leaves the old file whole.
    return WriteFileAtomic(JoinPath(folder, out), bytes);
}

bool JoinPunFiles(const std::string& waPath, const std::string& wbPath, const std::string& folder)
{
    struct Set {
        const std::string& path;
        const char* first;
        const char* rest[4];
    };
    const Set sets[2] = {{waPath, "wa1.pun", {"wa2.pun", "wa3.pun", "wa4.pun", "wa5.pun"}},
                         {wbPath, "wb1.pun", {"wb2.pun", "wb3.pun", "wa4.pun", "wa5.pun"}}};
    bool ok = true;
    for (const Set& s : sets) {
        // The head, the first part and the rest joined in memory and written once: each table
        // written again for every part it joined (six times) was a third of the files a run wrote.
        std::string first, bytes;
        if (ReadFileBytes(JoinPath(folder, s.first), first)) {
            AppendFile(JoinPath(folder, "head.pun"), bytes);
            bytes += first;
            for (const char* p : s.rest)
                AppendFile(JoinPath(folder, p), bytes);
            if (WriteFileAtomic(s.path, bytes))
                continue;
        }
        // Without its first part, or unwritten, there is no table of this run: leave no older one.
        const int error = errno;
        std::error_code ec;
        fs::remove(s.path, ec);
        errno = error;
        ok = false;
    }
    return ok;
}

/*
 * Prepares database files in three ways: it appends an extension database to a base one, filters a
 * list file down to the names a database defines, and rewrites a database so that nitrite,
 * zero-valent nitrogen and ammonium are handled under their own names. Each of these reads whole
 * files as bytes and splits them into lines that keep their own line ends. Each then writes its
 * result with WriteFileAtomic and checks that the output exists before returning 0. Inserted text
 * takes the line end of the file it goes into, and most failures return a PHRE::PhreError code.
 */
#include "dbprep.h"

#include "paths.h"
#include "phre.h"
#include "textfile.h"

#include <filesystem>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

namespace fs = std::filesystem;

bool FileExists(const std::string& path)
{
    std::error_code ec;
    // The error_code overload keeps a bad path from throwing, and an empty path never counts as a
    // file.
    return !path.empty() && fs::is_regular_file(path, ec);
}

// One line of a file with the line end it had ("\r\n", "\n", "\r" or none for a last line without).
struct RawLine {
    std::string_view text;
    std::string_view eol;
};

std::vector<RawLine> SplitRaw(std::string_view bytes)
{
    std::vector<RawLine> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t next = 0;
        // The result is used as the end of the line's text, and next as the start of the following
        // line. The views point into bytes, which must outlive the returned lines.
        const size_t end = FindLineEnd(bytes, start, next);
        lines.push_back({bytes.substr(start, end - start), bytes.substr(end, next - end)});
        start = next;
    }
    return lines;
}

// The line end a file uses: that of its first line, CR LF when it has none.
std::string FileEol(const std::vector<RawLine>& lines)
{
    if (!lines.empty() && !lines.front().eol.empty())
        return std::string(lines.front().eol);
    return "\r\n";
}

// A snippet written with "\n" line ends, in the line ends of the file it goes into.
std::string WithEol(std::string_view text, const std::string& eol)
{
    std::string out;
    // For example, "a\nb\n" with the end "\r\n" becomes "a\r\nb\r\n".
    for (char c : text) {
        if (c == '\n')
            out += eol;
        else
            out += c;
    }
    return out;
}

bool Contains(std::string_view line, std::string_view what) { return line.find(what) != std::string_view::npos; }

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::vector<std::string_view> Words(std::string_view line, size_t max)
{
    std::vector<std::string_view> words;
    size_t i = 0;
    // Stops once max words are found, so Words(line, 1) reads only the first word of a long line.
    // An all-blank line gives no words.
    while (i < line.size() && words.size() < max) {
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        size_t b = i;
        while (i < line.size() && !IsBlank(line[i]))
            ++i;
        if (i > b)
            words.push_back(line.substr(b, i - b));
    }
    return words;
}

// The other spelling of an oxidation state: N(+3) <-> N(3), Fe(2) -> Fe(+2); empty when the
// name has none (N(-3), plain element names).
std::string AlternativeName(const std::string& name)
{
    size_t n = name.size();
    // Examples: "N(+3)" has '+' at n-3, so it gives "N(" + "3)" = "N(3)". "Fe(2)" has '(' at n-3,
    // so it gives "Fe(+2)". "N(-3)" has '-' there, so it gives an empty result.
    if (n <= 3 || !(name[n - 2] >= '0' && name[n - 2] <= '9'))
        return std::string();
    if (name[n - 3] == '+')
        return name.substr(0, n - 3) + name.substr(n - 2);
    if (name[n - 3] == '(')
        return name.substr(0, n - 2) + "+" + name.substr(n - 2);
    return std::string();
}

// First words of all database lines: a name is defined when a line begins with it.
bool FirstWordsOf(const std::string& databasePath, std::unordered_set<std::string>& words)
{
    std::string bytes;
    if (!ReadFileBytes(databasePath, bytes))
        return false;
    // Indented lines count too, because Words skips leading blanks before taking the first word.
    for (const RawLine& l : SplitRaw(bytes)) {
        auto w = Words(l.text, 1);
        if (!w.empty())
            words.emplace(w.front());
    }
    return true;
}

bool Defined(const std::unordered_set<std::string>& firstWords, const std::string& name)
{
    // Either spelling counts, so a list naming Fe(2) is kept when the database defines Fe(+2).
    if (firstWords.count(name))
        return true;
    std::string alt = AlternativeName(name);
    return !alt.empty() && firstWords.count(alt);
}

} // namespace

// ------------------------------------------------------------------- AppendDBase

int AppendDBase(const std::string& basePath, const std::string& outPath, const std::string& extPath)
{
    // All checks run before anything is removed, so an output path that names one of the inputs is
    // refused with both inputs intact.
    if (!FileExists(extPath))
        return PHRE::PhreError(50, extPath);
    if (!FileExists(basePath))
        return PHRE::PhreError(60, basePath);
    if (SamePath(outPath, basePath) || SamePath(outPath, extPath))
        return PHRE::PhreError(71, outPath);

    std::error_code ec;
    // Any old output is removed first, so the existence check after the write shows whether this
    // run produced the file.
    if (fs::exists(outPath, ec))
        fs::remove(outPath, ec);

    std::string base, ext;
    if (!ReadFileBytes(basePath, base))
        return PHRE::PhreError(60, basePath);
    if (!ReadFileBytes(extPath, ext))
        return PHRE::PhreError(50, extPath);

    // The separator uses the base file's line end: a line of 47 '#' between two line ends. It
    // surrounds the heading that names the extension path and also closes the output.
    const std::string eol = FileEol(SplitRaw(base));
    const std::string sep = eol + std::string(47, '#') + eol;
    std::string out;
    out.reserve(base.size() + ext.size() + 4 * sep.size() + extPath.size() + 32);
    out += base;
    out += sep;
    out += "#  extension from " + extPath;
    out += sep;
    out += ext;
    out += sep;
    WriteFileAtomic(outPath, out);

    if (!FileExists(outPath))
        return PHRE::PhreError(70, outPath);
    return 0;
}

// ------------------------------------------------------------------- list filter

bool PHRE::IsInDatabase(const std::string& name, const std::string& databasePath)
{
    std::unordered_set<std::string> firstWords;
    if (!FirstWordsOf(databasePath, firstWords))
        return false;
    return Defined(firstWords, name);
}

int PHRE::FilterDataFile(const std::string& listPath, const std::string& outPath,
                         const std::string& databasePath)
{
    // A missing or unreadable database returns -100 directly, without PhreError.
    if (!FileExists(databasePath))
        return -100;
    if (SamePath(outPath, listPath) || SamePath(outPath, databasePath))
        return PhreError(100, outPath);

    std::unordered_set<std::string> firstWords;
    if (!FirstWordsOf(databasePath, firstWords))
        return -100;

    std::vector<std::string> lines;
    bool listRead = ReadTextLines(listPath, lines);
    std::string out;
    if (listRead) {
        for (const std::string& line : lines) {
            // Only the first word decides, and a blank line is dropped.
            auto w = Words(line, 2);
            if (w.empty())
                continue;
            std::string first(w.front());
            // A line is kept when its first word, in either spelling, is defined in the database.
            // A BDAT line is replaced by one naming this database, and any other line is dropped.
            // Kept lines end in CR LF.
            if (Defined(firstWords, first))
                out += line + "\r\n";
            else if (first == "BDAT")
                out += "BDAT\t" + databasePath + "\r\n";
        }
    }
    // The output exists even for a missing list (empty then), as the callers expect.
    if (!WriteFileAtomic(outPath, out) || !FileExists(outPath))
        return PhreError(101, outPath);
    // This is reached only after the empty output was written, so the caller gets both the file
    // and error 102.
    if (!listRead)
        return PhreError(102, listPath);
    return 0;
}

// ------------------------------------------------------------------- nitrogen decoupling

namespace {

// A line matches when it contains first and, if second is set, also second. The text then takes
// the line's place.
struct Trigger {
    std::string_view first;
    std::string_view second; // empty: only the first is needed
    std::string_view text;
};

const Trigger NitriteTriggers[] = {
    {" HNO2", {}, "\tH+ + Nitrite- = HNitrite \n"},
    {"Ag+ + 2NO2-", {}, "\tAg+ + 2Nitrite- = Ag(Nitrite)2-\n"},
};

const Trigger NzeroTriggers[] = {
    {"N2(g)", {}, "Nzero2(g)\n"},
    {"N2 = N2", {}, "\tNzero2 = Nzero2 \n"},
};

const Trigger AmmTriggers[] = {
    {"NH4+", "= NH3", "\tAmmH+ = Amm + H+\n"},
    {" NH4SO4-", {}, "\tAmmH+ + SO4-2 = AmmHSO4-\n"},
    {"NH3(g)", {}, "Amm(g)\n"},
    {"NH3 = NH3", {}, "\tAmm = Amm \n"},
    {" Cr(NH3)6+3", {}, "Cr(OH)2+ + 6AmmH+ = CrAmm6+3 + 4H+ + 2H2O\n"},
    {" Cr(NH3)5OH+2", {}, "Cr(OH)2+ + 5AmmH+ = CrAmm5OH+2 + 4H+ + H2O\n"},
    {" Cr(NH3)4(OH)2+", {}, "Cr(OH)2+ + 4AmmH+ = CrAmm4(OH)2+ + 4H+\n"},
    {"(NH4)2CrO4", "CrO4-2", "(AmmH)2CrO4 = CrO4-2 + 2AmmH+\n"},
    {"(NH4)2(UO2)", {}, "(AmmH)2(UO2)2(PO4)2 = 2AmmH+ + 2UO2+2 + 2PO4-3\n"},
    {"MgNH4PO4:6H2O", {}, "MgAmmHPO4:6H2O = Mg+2 + AmmH+ + PO4-3 + 6 H2O\n"},
    {" NH4VO3", {}, "AmmHVO3 + 2H+ = AmmH+ + VO2+ + H2O\n"},
    {"NH4X", {}, "\tAmmH+ + X- = AmmHX\n"},
    {" NH4Fe(Cyanide)6-3", {}, "AmmH+ + Fe+2 + 6Cyanide- = AmmHFe(Cyanide)6-3\n"},
    {" NH5Fe(Cyanide)6-2", {}, "AmmH+ + H+ + Fe+2 + 6Cyanide- = AmmH2Fe(Cyanide)6-2\n"},
    {" (NH4)2FeCyanide6-2", {}, "2AmmH+ + Fe+2 + 6Cyanide- = (AmmH)2FeCyanide6-2\n"},
};

template <size_t N>
const Trigger* Match(const Trigger (&table)[N], std::string_view line)
{
    // Table order decides, and the first match wins. For example, a line with both "NH4+" and "=
    // NH3" takes the first Amm entry.
    for (const Trigger& t : table)
        if (Contains(line, t.first) && (t.second.empty() || Contains(line, t.second)))
            return &t;
    return nullptr;
}

// Lines after a marker: 1 for the line right after it; 0 for the marker itself or no marker.
long After(long lineNo, long marker) { return marker > 0 ? lineNo - marker : 0; }

} // namespace

int AmmNitDBase(const std::string& inPath, const std::string& outPath, bool noNO2, bool noN2, bool noNH4)
{
    if (!FileExists(inPath))
        return PHRE::PhreError(80, inPath);
    if (SamePath(outPath, inPath))
        return PHRE::PhreError(82, outPath); // refused: nothing changes
    // The switches are stored in PHRE's flags before the input is read, so they stay set even when
    // the read below fails.
    PHRE::NoNO2 = noNO2;
    PHRE::NoN2 = noN2;
    PHRE::NoNH4 = noNH4;

    std::string bytes;
    if (!ReadFileBytes(inPath, bytes))
        return PHRE::PhreError(80, inPath);

    const std::vector<RawLine> lines = SplitRaw(bytes);
    const std::string fileEol = FileEol(lines);
    std::string out;
    out.reserve(bytes.size() + 4096);

    long markNO2 = 0, markN2 = 0, markNH4 = 0; // 0 = none yet; lines count from 1
    long lineNo = 0;
    for (const RawLine& raw : lines) {
        ++lineNo;
        std::string_view line = raw.text;
        // A last line without an end still gets the file's end for any inserted text, while a
        // copied line keeps its missing end.
        const std::string eol = raw.eol.empty() ? fileEol : std::string(raw.eol);

        // Each marker line sets its mark, so a later marker of the same kind restarts the count.
        // Only one kind is taken per line, checked in the order NO2, N2, NH4.
        if (Contains(line, "#NO2 "))
            markNO2 = lineNo;
        else if (Contains(line, "#N2 "))
            markN2 = lineNo;
        else if (Contains(line, "#NH4 "))
            markNH4 = lineNo;
        const long aNO2 = After(lineNo, markNO2);
        const long aN2 = After(lineNo, markN2);
        const long aNH4 = After(lineNo, markNH4);

        auto put = [&](std::string_view text) { out += WithEol(text, eol); };

        // The branch order sets precedence. A line naming the oxidation state is replaced by the
        // new master definition even within the lines after a marker. Commenting out comes before
        // the inserted blocks, which in turn come before the trigger tables.
        if (noNO2 && Contains(line, "N(+3)")) {
            put("Nitrite  Nitrite-  0.0  N      14.0067\n");
        } else if (noN2 && Contains(line, "N(0)")) {
            put("Nzero    Nzero2    0.0  Nzero  14.0067\n");
        } else if (noNH4 && Contains(line, "N(-3)")) {
            put("Amm      AmmH+     0.0  AmmH   18.0\n");
        } else if ((noNO2 && aNO2 >= 1 && aNO2 <= 3) || (noN2 && aN2 >= 1 && aN2 <= 4)
                   || (noNH4 && aNH4 >= 1 && aNH4 <= 3)) {
            out += "# ";
            out += line;
            out += eol;
        } else if (noNO2 && aNO2 == 4) {
            // The block takes the place of the line at this count, and that line itself is not
            // copied.
            put("\n#Nitrite primary master species\n"
                "\tNitrite- = Nitrite- \n"
                "\tlog_k  0.0          \n"
                "\t-dw 1.91e-09      \n\n");
        } else if (noN2 && aN2 == 5) {
            put("\n#Nzero2 primary master species\n"
                "\tNzero2 = Nzero2 \n"
                "\tlog_k  0.0      \n"
                "\t-dw 1.96e-09  \n\n");
        } else if (noNH4 && aNH4 == 4) {
            put("\n#AmmH+ primary master species\n"
                "\tAmmH+ = AmmH+  \n"
                "\tlog_k  0.0     \n"
                "\t-dw 1.98e-09 \n\n");
        } else if (const Trigger* t = noNO2 ? Match(NitriteTriggers, line) : nullptr) {
            // The matched line is replaced by the trigger's text with the decoupled names, and the
            // original line is not kept.
            put(t->text);
        } else if (const Trigger* t2 = noN2 ? Match(NzeroTriggers, line) : nullptr) {
            put(t2->text);
        } else if (const Trigger* t3 = noNH4 ? Match(AmmTriggers, line) : nullptr) {
            put(t3->text);
        } else {
            // Copied as it stands, its own line end included, so that all switches off give a
            // byte copy.
            out += line;
            out += raw.eol;
        }
    }

    // As in the other writers, the result counts only when the write succeeded and the file can be
    // found afterwards.
    if (!WriteFileAtomic(outPath, out) || !FileExists(outPath))
        return PHRE::PhreError(81, outPath);
    return 0;
}

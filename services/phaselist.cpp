/*
 * Reads, orders and writes the mineral lists. ReadMineralRows keeps the non-empty lines that are
 * not headers and turns each one into a MineralRow through ParseMineralLine, which looks up the
 * formula of a name the phase table holds. Every kept line gives exactly one row, so the lines and
 * the rows share their indices and the order from SortedLineOrder addresses both. MineralListText
 * writes rows back under a header that IsListHeaderOf accepts for the same tag, and
 * MineralItemText builds the text shown for a row.
 */
#include "phaselist.h"

#include "chemserv.h"
#include "filenum.h"
#include "qcp1252.h"
#include "sdata.h"
#include "sp.h"
#include "textfile.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <cctype>
#include <cstdlib>

MineralRow ParseMineralLine(const std::string& line)
{
    MineralRow row;
    const std::vector<std::string> words = SplitWords(line, " \t\r\n");
    // A mineral name begins with a letter; a few names of the phase table begin with a bracket
    // ("(UO2)3(PO4)2:4w") and are names all the same, so that saving never turns them into "0".
    const bool known = !words.empty() && SP::IsTableName(PART_PHS, words[0]);
    // An empty line, or one whose first word is neither a table name nor starts with a letter,
    // yields the default row with name "0" and formula "0". For example, "123 1" gives name "0".
    if (words.empty() || !(known || std::isalpha(static_cast<unsigned char>(words[0][0]))))
        return row;
    row.name = words[0];
    // A flag or number that is no number reads as 0, as the leading digits read by atoi/atof.
    if (words.size() > 1)
        row.flag = std::atoi(words[1].c_str());
    if (words.size() > 2)
        row.number = filenum::Atof(words[2]);
    // A name that starts with a letter but is not in the table keeps the formula "0".
    if (known)
        row.formula = PhaseFormula(row.name);
    return row;
}

std::vector<MineralRow> ReadMineralRows(const std::string& path, std::vector<std::string>* linesOut)
{
    std::vector<std::string> all, lines;
    // A failed read leaves both vectors empty, so the result has no rows and linesOut receives no
    // lines.
    if (ReadTextLines(path, all))
        for (const std::string& line : all)
            if (!line.empty() && line.find("nerix_") == std::string::npos)
                lines.push_back(line);
    std::vector<MineralRow> rows;
    rows.reserve(lines.size());
    for (const std::string& line : lines)
        rows.push_back(ParseMineralLine(line));
    if (linesOut)
        *linesOut = std::move(lines);
    return rows;
}

std::vector<int> SortedLineOrder(const std::vector<std::string>& lines)
{
    // Each line is converted from code page 1252 once, before sorting, so the comparator does not
    // convert on every comparison.
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<QString> texts;
    texts.reserve(lines.size());
    for (const std::string& line : lines)
        texts.push_back(QFromCp1252(line));
    std::vector<int> order(lines.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return collator.compare(texts[static_cast<size_t>(a)], texts[static_cast<size_t>(b)]) < 0;
    });
    return order;
}

std::string MineralListText(const std::string& versionTag, const std::vector<MineralRow>& rows)
{
    std::string text = "// " + versionTag + " MODIFIED\r\n";
    for (const MineralRow& row : rows) {
        text += row.name + "\t\t" + std::to_string(row.flag) + "\t";
        // A number of exactly 0 is written as nothing, and reading the line back gives 0 again.
        // Other numbers pass through float, so digits beyond single precision are dropped.
        if (row.number != 0)
            text += filenum::General(static_cast<float>(row.number), 6) + "\t";
        text += "\r\n";
    }
    return text;
}

QString MineralItemText(const MineralRow& row)
{
    QString name = QFromCp1252(row.name);
    // Only shorter names are padded. With "Calcite" (7 characters), 17 blanks and the separating
    // blank come before the formula. A name of 24 or more characters pushes its formula further
    // right.
    if (name.size() < 24)
        name = name.leftJustified(24, QLatin1Char(' '));
    return name + QLatin1Char(' ') + QFromCp1252(row.formula);
}

bool IsListHeaderOf(const std::string& firstLine, const std::string& versionTag)
{
    // MineralListText writes this header followed by " MODIFIED", so a list this module saved
    // passes the check for the same tag.
    const std::string header = "// " + versionTag;
    return firstLine == header || firstLine == header + " MODIFIED";
}

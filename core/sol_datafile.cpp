// Data-definition files ("cnst.dat", "elem.dat", ...): which names the records built from now on
// hold, per part type, as main or extra names, an optional number per name, and (in the element
// file) the name of the engine database.
#include "filenum.h"
#include "paths.h"
#include "sol.h"
#include "textfile.h"

#include <cctype>
#include <string>
#include <vector>

namespace {

// Words separated by blanks or tabs.
std::vector<std::string> LineWords(const std::string& line, size_t count)
{
    std::vector<std::string> words = SplitWords(line, " \t\r");
    words.resize(count);
    return words;
}

// The flag word as an integer (its leading digits, as the C library's atoi reads them).
int FlagOf(const std::string& word)
{
    return static_cast<int>(filenum::Atof(word.substr(0, word.find_first_not_of("+-0123456789"))));
}

// "BDAT<tab>name": the database name is the text between the first tab and the next one (empty
// when the line has no tab). The name may be a bare file name or an absolute path.
bool DatabaseLine(const std::string& line, const std::vector<std::string>& words, std::string& database)
{
    if (words[0] != "BDAT" || words[1].empty())
        return false;
    const unsigned char c = static_cast<unsigned char>(words[1][0]);
    if (!std::isalpha(c) && c != '/')
        return false;
    const size_t tab = line.find('\t');
    if (tab == std::string::npos) {
        database.clear();
        return true;
    }
    const size_t end = line.find('\t', tab + 1);
    database = line.substr(tab + 1, end == std::string::npos ? std::string::npos : end - tab - 1);
    return true;
}

} // namespace

std::string SP::DataFileName(int type)
{
    static const char* const names[] = {"cnst.dat", "elem.dat", "phas.dat", "ions.dat",
                                        "exch.dat", "reac.dat", "surf.dat"};
    if (type < 0 || type > 6)
        return "NULL";
    return names[type];
}

std::string SOL::DataFilePath(int type)
{
    const std::string file = SP::DataFileName(type);
    if (DataDir().empty())
        return file;
    return JoinPath(DataDir(), file);
}

std::string SOL::ReadDataFile(int type)
{
    std::string mainNames, extraNames, database;
    std::vector<std::string> lines;
    if (ReadTextLines(DataFilePath(type), lines)) {
        for (const std::string& line : lines) {
            const std::vector<std::string> w = LineWords(line, 2);
            const int flag = FlagOf(w[1]);
            if (flag == 1 || flag == 2) {
                if (SP::IsTableName(type, w[0]))
                    (flag == 1 ? mainNames : extraNames) += w[0] + " ";
            } else if (type == PART_ELM) {
                DatabaseLine(line, w, database);
            }
        }
    }
    SetDefaultNames(type, mainNames);
    SetExtraNames(type, extraNames);
    return database;
}

int SOL::ReadDataValues(int type, const std::string& path)
{
    std::vector<std::string> lines;
    if (!ReadTextLines(path, lines))
        return 0;
    int count = 0;
    for (const std::string& line : lines) {
        const std::vector<std::string> w = LineWords(line, 3);
        // A phase listed as an extra (flag 2) keeps its log K too: an "(e)" phase is defined in the
        // engine input with it, and its saturation index is shown.
        const int flag = FlagOf(w[1]);
        if (!(flag == 1 || (flag == 2 && type == PART_PHS)) || w[2].empty())
            continue;
        const char c = w[2][0];
        if (c != '-' && !std::isdigit(static_cast<unsigned char>(c)))
            continue;
        const double value = filenum::Atof(w[2]);
        if (value == -9999 || !SP::IsTableName(type, w[0]))
            continue;
        SP* list = Part(type);
        if (list)
            list->SetKByName(w[0], value);
        ++count;
    }
    return count;
}

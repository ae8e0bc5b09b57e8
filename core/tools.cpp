/*
 * Implements the TOOLS file tools: an error log, a line counter over raw bytes, a word search that
 * first turns UTF-8 or UTF-16 text (known by its byte-order mark) into code page 1252, and a table
 * transposer whose in-memory half the file half reuses before saving through WriteFileAtomic. The
 * log path lives in one file-local string that SetErrorFile must fill before ToolsError writes
 * anything.
 */
#include "tools.h"

#include "cp1252.h"
#include "textfile.h"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace TOOLS {

namespace {

std::string g_errorFile;

std::string Utf16ToUtf8(const std::string& bytes, size_t start, bool bigEndian)
{
    std::string out;
    // Bytes are taken in pairs from `start`; an odd last byte is ignored. A high surrogate
    // followed by a low one is combined, e.g. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
    // 0x1F600.
    for (size_t i = start; i + 1 < bytes.size(); i += 2) {
        unsigned char a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        char32_t u = bigEndian ? (a << 8 | b) : (b << 8 | a);
        if (u >= 0xD800 && u < 0xDC00 && i + 3 < bytes.size()) {
            unsigned char c = static_cast<unsigned char>(bytes[i + 2]), d = static_cast<unsigned char>(bytes[i + 3]);
            char32_t lo = bigEndian ? (c << 8 | d) : (d << 8 | c);
            if (lo >= 0xDC00 && lo < 0xE000) {
                u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
                i += 2;
            }
        }
        AppendUtf8(out, u);
    }
    return out;
}

// The file's text in code page 1252, the encoding taken from a byte-order mark.
std::string TextOf(const std::string& bytes)
{
    // rfind at position 0 is a prefix test. Without a byte-order mark the bytes are returned
    // unchanged.
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0)
        return Utf8ToCp1252(std::string_view(bytes).substr(3));
    if (bytes.rfind("\xFF\xFE", 0) == 0)
        return Utf8ToCp1252(Utf16ToUtf8(bytes, 2, false));
    if (bytes.rfind("\xFE\xFF", 0) == 0)
        return Utf8ToCp1252(Utf16ToUtf8(bytes, 2, true));
    return bytes;
}

} // namespace

void SetErrorFile(const std::string& path)
{
    g_errorFile = path;
}

const std::string& ErrorFile()
{
    return g_errorFile;
}

int ToolsError(int code, const std::string& path)
{
    // With no log set, nothing is written and -1 comes back.
    if (g_errorFile.empty())
        return -1;
    std::string line = ">>> ERROR: ";
    if (code == 40)
        line += "No file \"" + path + "\" in IsWordInFile() !";
    else
        line += path;
    if (!AppendLine(g_errorFile, line + "\t[module TOOLS]"))
        return -1;
    return code;
}

int CountFileLines(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return -1;
    int n = 0;
    char buf[65536];
    // `previous` lives across reads, so a CR LF pair split between two 64 KiB blocks still counts
    // once.
    char previous = 0;
    while (in) {
        in.read(buf, sizeof buf);
        const std::streamsize got = in.gcount();
        for (std::streamsize i = 0; i < got; ++i) {
            // A CR ends a line; the LF of a CR LF pair ends no second one.
            if (buf[i] == '\r' || (buf[i] == '\n' && previous != '\r'))
                ++n;
            previous = buf[i];
        }
    }
    return n;
}

bool IsWordInFile(const std::string& path, const std::string& word)
{
    std::error_code ec;
    std::string bytes;
    // The error_code overload keeps exists() from throwing; an existing but unreadable file also
    // reports error 40.
    if (!std::filesystem::exists(path, ec) || !ReadFileBytes(path, bytes)) {
        ToolsError(40, path);
        return false;
    }
    return TextOf(bytes).find(word) != std::string::npos;
}

bool TransposeTableText(const std::string& bytes, std::string& out)
{
    std::vector<std::vector<std::string>> rows;
    for (const auto& l : SplitLines(bytes))
        if (!l.empty())
            rows.push_back(SplitFields(l));
    out.clear();
    if (rows.empty() || rows.front().empty())
        return false;
    // The first data line fixes the column count: with lines "a\tb" and "c", the output is "a\tc"
    // then "b\t", and a longer line's extra fields are dropped.
    const size_t cols = rows.front().size();
    for (size_t i = 0; i < cols; ++i) {
        for (size_t j = 0; j < rows.size(); ++j) {
            if (i < rows[j].size())
                out += rows[j][i];
            if (j + 1 < rows.size())
                out += '\t';
        }
        out += "\r\n";
    }
    return true;
}

int TransposeTableFile(const std::string& inputPath, const std::string& outputPath)
{
    std::string bytes, out;
    if (!ReadFileBytes(inputPath, bytes))
        return -5;
    const bool data = TransposeTableText(bytes, out);
    // The output is written even when there is no data, so it is then replaced by an empty file.
    if (!WriteFileAtomic(outputPath, out))
        return -5;
    return data ? 0 : -1;
}

} // namespace TOOLS

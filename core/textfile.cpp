#include "textfile.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

bool ReadFileBytes(const std::string& path, std::string& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad())
        return false;
    bytes = ss.str();
    return true;
}

size_t FindLineEnd(std::string_view bytes, size_t start, size_t& next)
{
    const size_t end = bytes.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
        next = bytes.size();
        return bytes.size();
    }
    next = end + 1;
    if (bytes[end] == '\r' && next < bytes.size() && bytes[next] == '\n')
        ++next;
    return end;
}

std::vector<std::string> SplitLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t next = 0;
        const size_t end = FindLineEnd(bytes, start, next);
        lines.emplace_back(bytes, start, end - start);
        start = next;
    }
    return lines;
}

std::vector<std::string> SplitFields(const std::string& line, char delimiter, size_t maxFields)
{
    std::vector<std::string> fields;
    size_t start = 0;
    while (start < line.size() && fields.size() < maxFields) {
        size_t d = line.find(delimiter, start);
        if (d == std::string::npos) {
            fields.emplace_back(line, start);
            break;
        }
        fields.emplace_back(line, start, d - start);
        start = d + 1;
    }
    return fields;
}

std::vector<std::string> SplitWords(const std::string& line, std::string_view separators)
{
    std::vector<std::string> words;
    size_t pos = 0;
    auto isSpace = [separators](char c) { return separators.find(c) != std::string_view::npos; };
    while (pos < line.size()) {
        while (pos < line.size() && isSpace(line[pos]))
            ++pos;
        if (pos >= line.size())
            break;
        size_t end = pos;
        while (end < line.size() && !isSpace(line[end]))
            ++end;
        words.push_back(line.substr(pos, end - pos));
        pos = end;
    }
    return words;
}

bool ReadTextLines(const std::string& path, std::vector<std::string>& lines)
{
    std::string bytes;
    if (!ReadFileBytes(path, bytes))
        return false;
    lines = SplitLines(bytes);
    return true;
}

std::string ToCrLf(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

bool WriteFileAtomic(const std::string& path, const std::string& bytes)
{
    std::string tmp = path + ".part" + std::to_string(::getpid());
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            std::remove(tmp.c_str());
            return false;
        }
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

bool AppendLine(const std::string& path, const std::string& line)
{
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (!out)
        return false;
    out << line << "\r\n";
    return static_cast<bool>(out);
}

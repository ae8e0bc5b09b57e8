// Small text helpers shared by the database and input readers.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace phre33 {

/// One statement of a text: its line number and its text, a view into the buffer it was split into.
struct Statement {
    int line = 0;
    std::string_view text;
};
/// The statements of a text: its lines without comments ('#' to the end), split at ';', trimmed, their tabs
/// (and the other control blanks) made blanks, blank ones left out. `buffer` holds their text: the views stay
/// valid while it is neither changed nor destroyed.
void SplitStatements(const std::string& text, std::string& buffer, std::vector<Statement>& out,
                     bool stripComments = true);
/// The same as lines of their own, with their line numbers.
std::vector<std::pair<int, std::string>> SplitLines(const std::string& text, bool stripComments = true);
/// v (finite) in scientific notation with `precision` digits after the point, exactly as
/// std::to_chars(buf, end, v, std::chars_format::scientific, precision) writes it, only faster; the end of the
/// text in buf (32 characters of room at least, all of which it may write).
char* ScientificText(char* buf, char* end, double v, int precision);
/// A line as an error message quotes it: cut to about 80 characters.
std::string Echo(std::string_view line);
/// A message with every word (a name it quotes) longer than a line's echo cut like Echo.
std::string CutLongWords(const std::string& message);
/// Blank- or tab-separated words.
std::vector<std::string> Words(std::string_view line);
/// The same into a list that is reused from line to line (its room stays).
void Words(std::string_view line, std::vector<std::string>& out);
/// The words of a line as views into it, into a list that is reused from line to line.
void WordViews(std::string_view line, std::vector<std::string_view>& out);
/// The words of a line after the first `skip` of them, added to the end of a list.
void AppendWords(std::string_view line, size_t skip, std::vector<std::string>& out);
/// The first of them (empty when there is none), a view into the line.
std::string_view FirstWord(std::string_view line);
/// A letter in the other case, for matching keywords and options, which are ASCII: a byte of another
/// alphabet never matches one of them, whatever the locale makes of it.
inline char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
inline char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
/// True when a word is the given lower-case word in any case.
inline bool SameWord(std::string_view word, std::string_view lower)
{
    if (word.size() != lower.size())
        return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (AsciiLower(word[i]) != lower[i])
            return false;
    return true;
}
std::string Lower(std::string s);
std::string Trim(std::string_view s);
/// Matches an option word (leading '-' optional, case-insensitive, unambiguous prefix) against names.
/// Returns the index of the match, -1 for none, -2 for an ambiguous prefix.
int MatchOption(const std::string& word, const std::vector<std::string>& names);
/// True when a word is a keyword of the block language (case-insensitive); other words are data.
bool IsBlockKeyword(std::string_view word);

} // namespace phre33

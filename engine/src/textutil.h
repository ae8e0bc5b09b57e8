// Small text helpers shared by the database and input readers.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace phre33 {

/// Lines of a text without comments ('#' to the end) and without blank lines, with their line numbers.
std::vector<std::pair<int, std::string>> SplitLines(const std::string& text, bool stripComments = true);
/// v (finite) in scientific notation with `precision` digits after the point, exactly as
/// std::to_chars(buf, end, v, std::chars_format::scientific, precision) writes it, only faster; the end of the
/// text in buf (32 characters of room at least).
char* ScientificText(char* buf, char* end, double v, int precision);
/// A line as an error message quotes it: cut to about 80 characters.
std::string Echo(const std::string& line);
/// A message with every word (a name it quotes) longer than a line's echo cut like Echo.
std::string CutLongWords(const std::string& message);
/// Blank- or tab-separated words.
std::vector<std::string> Words(const std::string& line);
/// The same into a list that is reused from line to line (its room stays).
void Words(const std::string& line, std::vector<std::string>& out);
/// The words of a line after the first `skip` of them, added to the end of a list.
void AppendWords(std::string_view line, size_t skip, std::vector<std::string>& out);
/// The first of them (empty when there is none), a view into the line.
std::string_view FirstWord(std::string_view line);
/// True when a word is the given lower-case word in any case.
bool SameWord(std::string_view word, std::string_view lower);
std::string Lower(std::string s);
std::string Trim(const std::string& s);
/// Matches an option word (leading '-' optional, case-insensitive, unambiguous prefix) against names.
/// Returns the index of the match, -1 for none, -2 for an ambiguous prefix.
int MatchOption(const std::string& word, const std::vector<std::string>& names);
/// True when a word is a keyword of the block language (case-insensitive); other words are data.
bool IsBlockKeyword(std::string_view word);

} // namespace phre33

// Chemical formulas and reaction lines: element counts, charge, reaction terms.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace phre33 {

/// Element counts of a formula; keys are element names, valence states written "S(-2)".
using ElementCounts = std::map<std::string, double>;

/// Splits a trailing charge off a species name ("CO3-2" -> "CO3", -2; "e-" -> "e", -1).
void SplitCharge(const std::string& name, std::string& body, double& charge);

/// Parses a formula body (no charge) into element counts: groups, nested parentheses, decimal
/// subscripts, hydrates with ':' ("CaSO4:2H2O"), valence states "S(-2)2". False on a malformed text.
bool ParseFormula(const std::string& body, ElementCounts& counts, std::string* error = nullptr);

/// Parses a full species or reactant name: counts of its elements and its charge.
bool ParseSpecies(const std::string& name, ElementCounts& counts, double& charge, std::string* error = nullptr);

/// One side-signed term of a reaction: species name and coefficient (left side positive).
struct ReactionTerm {
    std::string species;
    double coef = 0.0;
};

/// A reaction line "a A + b B = c C - d D" as signed terms: left side positive, right side negative.
struct ReactionLine {
    std::vector<ReactionTerm> left;
    std::vector<ReactionTerm> right;
};

/// Parses "reactants = products". False (with a message) on a malformed line.
bool ParseReaction(const std::string& text, ReactionLine& out, std::string* error);

/// "Fe(+3)" -> "Fe(3)": one spelling for a valence-state name.
std::string NormalizeElementName(const std::string& name);

/// Parses a number in the C locale; the whole text must be the number.
bool ParseNumber(std::string_view text, double& value);
/// True when the text is written as a number but lies beyond what ParseNumber takes (1e308, 1e999).
bool NumberOutOfRange(std::string_view text);

} // namespace phre33

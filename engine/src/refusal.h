// Why the engine refuses something: its sentence, and the kinds and figures the sentence tells, set
// where the refusal is raised, so that a caller translates the kinds instead of parsing the words
// (the kinds are those of the C header). Reasons nest: the outer reason takes the inner one's kinds
// after its own.
#pragma once

#include "phre33.h"

#include <string>
#include <utility>
#include <vector>

namespace phre33 {

using Figures = std::vector<std::pair<std::string, std::string>>;

struct Refusal {
    std::string text;
    std::vector<int> kinds; // outermost first
    Figures figures;

    Refusal() = default;
    Refusal(std::string sentence) : text(std::move(sentence)) {} // a sentence of no kind
    Refusal(const char* sentence) : text(sentence) {}
    Refusal(int kind, std::string sentence, Figures named = {})
        : text(std::move(sentence)), kinds{kind}, figures(std::move(named))
    {
    }

    bool empty() const { return text.empty(); }
    void clear() { *this = Refusal(); }
    bool operator==(const Refusal& o) const { return text == o.text; }

    /// This reason inside an outer one of `kind`: the outer sentence is head + this one + tail.
    Refusal Within(int kind, const std::string& head, const std::string& tail = {}, Figures named = {}) const
    {
        Refusal r(kind, head + text + tail, std::move(named));
        r.Take(*this);
        return r;
    }
    /// This reason followed by another: their sentences joined by `between`, the kinds of both.
    Refusal Then(const std::string& between, const Refusal& more) const
    {
        Refusal r = *this;
        r.text += between + more.text;
        r.Take(more);
        return r;
    }

private:
    void Take(const Refusal& inner)
    {
        // a part of no kind is marked, so that a caller knows the sentence tells more than the kinds
        if (inner.kinds.empty() && !inner.text.empty())
            kinds.push_back(PHRE33_ERR_NONE);
        kinds.insert(kinds.end(), inner.kinds.begin(), inner.kinds.end());
        figures.insert(figures.end(), inner.figures.begin(), inner.figures.end());
    }
};

/// A figure as a sentence writes it, with a point whatever the locale: `digits` significant digits
/// (as %.*g), or with `decimals` decimals (as %.*f).
std::string Fig(double value, int digits = 6);
std::string Fixed(double value, int decimals);
/// A dose as a refusal names it: `digits` significant digits where that text reads back as the dose, else as
/// many more as that takes (typed back, it is the dose the figures beside it were computed for).
std::string DoseText(double mol, int digits = 4);
/// A dose with `digits` significant digits, rounded toward none (down) or away from it (up): the dose a
/// refusal names is then one its figures hold for (below a fold, say, and not just past it).
double RoundedDose(double dose, int digits, bool up);

} // namespace phre33

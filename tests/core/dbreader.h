// A light reader of engine database text for tests: which names a database defines, and
// formulas read against its elements. It reads only what the checks need (names, reactions,
// log_k, -no_check); the engine has its own full reader.
#pragma once

#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace dbtest {

// A term keeps its sign in coef: the coefficient written on the name, times a separate number word
// before it, times -1 after a lone "-".
struct Term {
    double coef = 1;
    std::string name;
};

// ok is false when the text has no '=', when either side is empty or when a term has no name after
// its digits.
struct Reaction {
    std::vector<Term> left, right;
    bool ok = false;
};

// line counts from 1 over every line of the text, comment and empty lines included; logk stays NaN
// unless a log_k or logk line follows the reaction.
struct Entry {
    std::string name;      // phase name, or the species the reaction defines
    std::string text;      // reaction text
    Reaction reaction;
    double logk = NAN;
    bool noCheck = false;
    int line = 0;
};

// Filled only by ReadDatabase; "E" is taken out of both element sets after reading.
struct Database {
    std::set<std::string> elements;     // element and valence-state names, "(+n)" written "(n)"
    std::set<std::string> baseElements; // element names without valence
    std::vector<std::pair<std::string, std::string>> masters; // element, master species
    std::vector<Entry> species, phases, exchange, surface;
    std::set<std::string> surfaceMasters, exchangeMasters;
    std::set<std::string> speciesNames; // canonical names of the species defined
};

// A string of nothing but blanks, tabs and line ends gives an empty string.
inline std::string Trim(const std::string& s)
{
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos)
        return "";
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

inline std::vector<std::string> Words(const std::string& s)
{
    std::istringstream in(s);
    std::vector<std::string> w;
    std::string x;
    while (in >> x)
        w.push_back(x);
    return w;
}

// Fe(+3) and Fe(3) are one name.
inline std::string NormValence(std::string n)
{
    // Only the first "(+" is changed: "Fe(+3)" loses its '+' and becomes "Fe(3)"; "Fe(3)" and "Fe"
    // come back unchanged.
    size_t p = n.find("(+");
    if (p != std::string::npos)
        n.erase(p + 1, 1);
    return n;
}

inline std::string BaseElement(const std::string& n)
{
    // "S(6)" gives "S"; a name without '(' comes back whole.
    size_t p = n.find('(');
    return p == std::string::npos ? n : n.substr(0, p);
}

// Splits a species name into formula body and charge ("SO4-2" -> "SO4", -2; "Cu+1" -> "Cu", 1).
inline std::string SplitCharge(const std::string& name, double& charge)
{
    charge = 0;
    size_t i = name.size();
    // Walks back over the trailing digits and dots, so for "SO4-2" i stops at the '-'.
    while (i > 0 && (std::isdigit(static_cast<unsigned char>(name[i - 1])) || name[i - 1] == '.'))
        --i;
    // i > 1 keeps at least one character of body: "-2" alone has charge 0 and is returned whole. A
    // sign with no digits counts as one: "Na+" gives "Na" and 1.
    if (i > 1 && (name[i - 1] == '+' || name[i - 1] == '-')) {
        std::string digits = name.substr(i);
        double v = digits.empty() ? 1.0 : std::stod(digits);
        charge = name[i - 1] == '+' ? v : -v;
        return name.substr(0, i - 1);
    }
    return name;
}

// The usual spelling of a species name: a charge of one without its digit.
inline std::string Canonical(const std::string& name)
{
    // "Na+1" gives "Na+", "SO4-2" stays "SO4-2" and "H2O" gives "H2O", so differently written
    // names of one species compare equal.
    double z;
    std::string body = SplitCharge(name, z);
    if (z == 0)
        return body;
    double a = std::fabs(z);
    std::ostringstream s;
    s << body << (z > 0 ? '+' : '-');
    if (a != 1)
        s << a;
    return s.str();
}

inline bool IsNumber(const std::string& s)
{
    // At least one digit and nothing but digits and dots: "." and "" are not numbers, "2" and
    // "0.5" are.
    if (s.empty())
        return false;
    bool digit = false;
    for (char c : s) {
        if (std::isdigit(static_cast<unsigned char>(c)))
            digit = true;
        else if (c != '.')
            return false;
    }
    return digit;
}

// Reads a side word by word; ok is only ever cleared here, so the caller sets it to true
// beforehand.
inline std::vector<Term> ParseSide(const std::string& side, bool& ok)
{
    std::vector<Term> terms;
    double sign = 1, pending = 0;
    bool havePending = false;
    for (const std::string& t : Words(side)) {
        if (t == "+") {
            sign = 1;
            continue;
        }
        if (t == "-") {
            sign = -1;
            continue;
        }
        // A number standing alone ("2 H2O") waits and multiplies the next term's own coefficient;
        // the sign and the pending number reset after each term.
        if (IsNumber(t)) {
            pending = std::stod(t);
            havePending = true;
            continue;
        }
        size_t i = 0;
        // Leading digits and dots are the coefficient: "2H+" gives 2 and "H+", "H2O" gives 1 and
        // "H2O".
        while (i < t.size() && (std::isdigit(static_cast<unsigned char>(t[i])) || t[i] == '.'))
            ++i;
        Term term;
        term.coef = i > 0 ? std::stod(t.substr(0, i)) : 1.0;
        if (havePending)
            term.coef *= pending;
        term.coef *= sign;
        term.name = t.substr(i);
        if (term.name.empty())
            ok = false;
        terms.push_back(term);
        sign = 1;
        havePending = false;
    }
    return terms;
}

// Splits at the first '=' only; r.ok is set before both sides so that either ParseSide call can
// clear it.
inline Reaction ParseReaction(const std::string& text)
{
    Reaction r;
    size_t eq = text.find('=');
    if (eq == std::string::npos)
        return r;
    r.ok = true;
    r.left = ParseSide(text.substr(0, eq), r.ok);
    r.right = ParseSide(text.substr(eq + 1), r.ok);
    if (r.right.empty() || r.left.empty())
        r.ok = false;
    return r;
}

// Element counts of a formula (charge already removed) read against the given element names:
// an element is an upper-case letter followed by lower-case letters or '_'; parentheses with
// multipliers, decimal subscripts and ":n H2O" parts are read. False when a part is unknown.
inline bool ParseFormula(const std::string& f, const std::set<std::string>& elements,
                         std::map<std::string, double>& counts, std::string* why = nullptr)
{
    counts.clear();
    // Reads digits and dots at i and moves i past them; when none stand there it returns false and
    // leaves v alone, so the callers' default of 1 holds.
    auto number = [&](const std::string& s, size_t& i, double& v) {
        size_t j = i;
        while (j < s.size() && (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == '.'))
            ++j;
        if (j == i)
            return false;
        v = std::stod(s.substr(i, j - i));
        i = j;
        return true;
    };
    size_t start = 0;
    bool first = true;
    // One pass per ':'-separated part; only parts after the first take a leading multiplier.
    // "CaSO4:2H2O" adds 2 x H2O and gives Ca 1, S 1, O 6, H 4.
    while (start <= f.size()) {
        size_t colon = f.find(':', start);
        std::string part = f.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        double mult = 1;
        size_t i = 0;
        if (!first) {
            double v;
            if (number(part, i, v))
                mult = v;
        }
        // One count map per open parenthesis; a ')' folds the top map into the one below, times
        // the number after it: "Ca(OH)2" gives Ca 1, O 2, H 2.
        std::vector<std::map<std::string, double>> stack(1);
        while (i < part.size()) {
            char c = part[i];
            if (c == '(') {
                stack.emplace_back();
                ++i;
            } else if (c == ')') {
                if (stack.size() < 2) {
                    if (why)
                        *why = "unbalanced ')'";
                    return false;
                }
                auto inner = stack.back();
                stack.pop_back();
                ++i;
                double k = 1;
                number(part, i, k);
                for (auto& [e, n] : inner)
                    stack.back()[e] += n * k;
            } else if (std::isupper(static_cast<unsigned char>(c))) {
                size_t j = i + 1;
                // An element name is the capital and any lower-case letters or '_' after it, so
                // "Cl" is read whole and must be in the set as written.
                while (j < part.size() && (std::islower(static_cast<unsigned char>(part[j])) || part[j] == '_'))
                    ++j;
                std::string el = part.substr(i, j - i);
                if (!elements.count(el)) {
                    if (why)
                        *why = "unknown element " + el;
                    return false;
                }
                i = j;
                double k = 1;
                number(part, i, k);
                stack.back()[el] += k;
            } else {
                if (why)
                    *why = std::string("cannot read '") + c + "'";
                return false;
            }
        }
        // A '(' left open at the end of a part fails the whole formula.
        if (stack.size() != 1) {
            if (why)
                *why = "unbalanced '('";
            return false;
        }
        for (auto& [e, n] : stack[0])
            counts[e] += n * mult;
        first = false;
        if (colon == std::string::npos)
            break;
        start = colon + 1;
    }
    return true;
}

inline Database ReadDatabase(const std::string& text)
{
    static const std::set<std::string> blocks = {
        "SOLUTION_MASTER_SPECIES", "SOLUTION_SPECIES", "PHASES", "EXCHANGE_MASTER_SPECIES",
        "EXCHANGE_SPECIES", "SURFACE_MASTER_SPECIES", "SURFACE_SPECIES"};
    Database db;
    std::string block;
    std::string phaseName;
    Entry* last = nullptr;
    std::istringstream in(text);
    std::string raw;
    int n = 0;
    while (std::getline(in, raw)) {
        ++n;
        // A '#' starts a comment anywhere on the line.
        size_t hash = raw.find('#');
        std::string line = Trim(hash == std::string::npos ? raw : raw.substr(0, hash));
        if (line.empty())
            continue;
        std::vector<std::string> w = Words(line);
        std::string head = w[0];
        for (char& c : head)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Block keywords compare in upper case; END and RATES clear the block, so their lines and
        // all lines up to the next known block are skipped.
        if (blocks.count(head) || head == "END" || head == "RATES") {
            block = blocks.count(head) ? head : "";
            // Cleared so that a log_k line can never attach to an entry of an earlier block.
            last = nullptr;
            phaseName.clear();
            continue;
        }
        if (block.empty())
            continue;
        // The first word is the element, "(+n)" written "(n)"; the second, when present, is its
        // master species.
        if (block == "SOLUTION_MASTER_SPECIES") {
            std::string el = NormValence(w[0]);
            db.elements.insert(el);
            db.baseElements.insert(BaseElement(el));
            if (w.size() > 1)
                db.masters.emplace_back(el, w[1]);
            continue;
        }
        if (block == "EXCHANGE_MASTER_SPECIES") {
            db.exchangeMasters.insert(w[0]);
            continue;
        }
        if (block == "SURFACE_MASTER_SPECIES") {
            db.surfaceMasters.insert(w[0]);
            continue;
        }
        // A line without '=' is an option or, under PHASES, the name of the phase whose reaction
        // follows.
        if (line.find('=') == std::string::npos) {
            std::string key = w[0];
            for (char& c : key)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (!key.empty() && key[0] == '-')
                key.erase(0, 1);
            // Applies to the most recent entry; the value goes through std::stod.
            if (key == "log_k" || key == "logk") {
                if (last && w.size() > 1)
                    last->logk = std::stod(w[1]);
                continue;
            }
            if (key == "no_check") {
                if (last)
                    last->noCheck = true;
                continue;
            }
            // Other dash options and delta_h are skipped; only a plain word under PHASES becomes a
            // name.
            if (w[0][0] == '-' || key == "delta_h")
                continue;
            if (block == "PHASES")
                phaseName = w[0];
            continue;
        }
        Entry e;
        e.text = line;
        e.reaction = ParseReaction(line);
        e.line = n;
        if (block == "PHASES") {
            // A phase reaction with no name before it is dropped; the name is used once, so each
            // reaction needs its own name line.
            if (phaseName.empty())
                continue;
            e.name = phaseName;
            phaseName.clear();
            db.phases.push_back(e);
            // last is set anew after every push_back, so it always points at the vector's current
            // last element.
            last = &db.phases.back();
            continue;
        }
        // A species is named by the first term on the right side; a reaction that did not parse
        // gets an empty name.
        e.name = e.reaction.ok ? e.reaction.right[0].name : "";
        // The remaining blocks are EXCHANGE_SPECIES and SURFACE_SPECIES, so anything else lands in
        // surface.
        std::vector<Entry>& list = block == "SOLUTION_SPECIES" ? db.species
                                 : block == "EXCHANGE_SPECIES" ? db.exchange
                                                               : db.surface;
        list.push_back(e);
        last = &list.back();
        if (block == "SOLUTION_SPECIES")
            db.speciesNames.insert(Canonical(e.name));
    }
    // With "E" gone, a formula containing E fails in ParseFormula as an unknown element.
    db.baseElements.erase("E");
    db.elements.erase("E");
    return db;
}

} // namespace dbtest

/*
 * Runs simulations against a loaded database of species and phases and collects their log, errors,
 * refusals, selected-output lines and printed report in `out`. LoadDatabase and LoadDatabaseText
 * read and derive a database, which becomes usable only when no error arises; RunString must
 * follow a successful load. RunString parses the input into simulations and hands each in turn to
 * RunSimulation, which speciates the simulation's solutions, may react one of them or a mix, and
 * writes each result through WriteSelected and ReportState. The selected-output definition, its
 * heading flag, the print switch and the map of saved solution states carry over from one
 * simulation to the next within a run. Derived definition sets, speciated states and name lookups
 * are kept across runs as caches, keyed by definition text or by database revision.
 */
#include "engine.h"

#include "profile.h"
#include "textutil.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string_view>

namespace phre33 {

namespace {

// Numbers are written with '.' whatever the locale of the calling program; right-aligned to a width.
void AppendNum(std::string& out, double v, int width, int precision, bool scientific)
{
    char buf[400];
    std::string_view t;
    // Finite values in scientific form go through ScientificText; infinities, NaN and every
    // fixed-notation value go to std::to_chars, which writes non-finite values as inf or nan.
    if (scientific && std::isfinite(v)) {
        t = std::string_view(buf, ScientificText(buf, buf + sizeof buf, v, precision) - buf);
    } else {
        auto r = std::to_chars(buf, buf + sizeof buf, v,
                               scientific ? std::chars_format::scientific : std::chars_format::fixed, precision);
        // If to_chars fails, for instance for lack of room, the number is shown as 0 rather than
        // as partial text.
        t = r.ec == std::errc() ? std::string_view(buf, r.ptr - buf) : std::string_view("0");
    }
    // Padding goes on the left, and text longer than the width is kept whole; for example,
    // Num(7.5, 9, 3, false) gives "7.500" behind four blanks.
    if (static_cast<int>(t.size()) < width)
        out.append(width - t.size(), ' ');
    out.append(t);
}

std::string Num(double v, int width, int precision, bool scientific)
{
    std::string t;
    AppendNum(t, v, width, precision, scientific);
    return t;
}

std::string Right(const std::string& s, int width)
{
    // The text is cut to 400 characters before padding, so the result is never longer than the
    // larger of 400 and the width.
    std::string t = s.substr(0, 400);
    if (static_cast<int>(t.size()) < width)
        t.insert(0, width - t.size(), ' ');
    return t;
}

std::string Left(const std::string& s, int width)
{
    // Unlike Right, nothing is cut: a longer string comes back whole and pushes the columns after
    // it to the right.
    std::string t = s;
    if (static_cast<int>(t.size()) < width)
        t.append(width - t.size(), ' ');
    return t;
}

// An integer as text, without a string of its own.
class Digits {
public:
    // to_chars writes no terminator, so end_ marks where the digits stop; the sign and up to ten
    // digits of a 32-bit int fit in the 16 chars.
    explicit Digits(int v) : end_(std::to_chars(text_, text_ + sizeof text_, v).ptr) {}
    // The view points into this object, so it is valid only while the Digits lives; a temporary
    // passed straight to LogLine lives to the end of that full expression.
    std::string_view View() const { return {text_, static_cast<size_t>(end_ - text_)}; }

private:
    char text_[16];
    char* end_;
};

// A line of the selected output: fields right-aligned to a width, each followed by a tab, written straight
// into the text (a line has dozens of fields; appending them piece by piece cost more than computing them).
class FieldLine {
public:
    FieldLine(int width, size_t fields) : width_(static_cast<size_t>(width))
    {
        // A line that will never be written (zero fields) allocates nothing; otherwise each field
        // gets its width plus a tab, with 64 bytes of slack for longer fields.
        if (fields > 0)
            text_.resize((width_ + 1) * fields + 64);
    }
    /// Text (cut at 400 characters, like Right), as one field: prefix and text together.
    void Text(std::string_view prefix, std::string_view t)
    {
        // At most 400 characters are kept in all, with the prefix cut first and the text given
        // what is left; with width 12, prefix "m_" and text "Ca", length is 4, pad 8, and 13 bytes
        // are written.
        const size_t length = std::min<size_t>(prefix.size() + t.size(), 400);
        prefix = prefix.substr(0, length);
        t = t.substr(0, length - prefix.size());
        const size_t pad = length < width_ ? width_ - length : 0;
        // Room may reallocate, so the pointer is taken only after the size of the whole field is
        // known.
        char* o = Room(pad + length + 1);
        std::memset(o, ' ', pad);
        o += pad;
        // (an empty view may hold no pointer at all, which memcpy must not be given)
        if (!prefix.empty())
            std::memcpy(o, prefix.data(), prefix.size());
        if (!t.empty())
            std::memcpy(o + prefix.size(), t.data(), t.size());
        // Every field, the last included, ends with a tab.
        o[length] = '\t';
        used_ += pad + length + 1;
    }
    void Text(std::string_view t) { Text({}, t); }
    void Integer(int v) { Text(Digits(v).View()); }
    /// A finite number in scientific notation with `precision` digits after the point.
    void Number(double v, int precision)
    {
        // Room for the widest text ScientificText can give, so the output can never overrun t.
        constexpr size_t kRoom = 48; // ScientificText's room and more
        // Reserving the width plus 48 bytes guarantees pad + 32 bytes of room, which the
        // fixed-length copy below needs.
        char* o = Room(width_ + kRoom);
        // written apart, then put behind the field's blanks; (a field of a width and a number of the
        // selected output's precisions fit pieces of a fixed length, copied without a call)
        char t[kRoom];
        // One byte of t is held back from ScientificText, so the text is at most 47 bytes long.
        const size_t length = static_cast<size_t>(ScientificText(t, t + kRoom - 1, v, precision) - t);
        const size_t pad = length < width_ ? width_ - length : 0;
        constexpr size_t kPiece = 32;
        // The fast path copies a full 32 bytes: bytes past the number land in reserved room, are
        // overwritten by the tab or by the next field, and are dropped by Take because used_ never
        // counts them.
        if (width_ <= kPiece && length <= kPiece) {
            std::memset(o, ' ', kPiece);
            std::memcpy(o + pad, t, kPiece);
        } else {
            std::memset(o, ' ', pad);
            std::memcpy(o + pad, t, length);
        }
        // The tab goes right after the real digits, whichever path copied them.
        o[pad + length] = '\t';
        used_ += pad + length + 1;
    }
    std::string Take()
    {
        // Trimming to used_ drops the preallocated tail and any scratch bytes left by Number.
        text_.resize(used_);
        // The text is moved out, so the line is left empty; Take is meant to be called once, after
        // the last field.
        return std::move(text_);
    }

private:
    char* Room(size_t n)
    {
        // Growth is at least twofold, so a line whose fields outrun the first estimate needs few
        // reallocations.
        if (text_.size() < used_ + n)
            text_.resize(std::max(2 * text_.size(), used_ + n));
        return text_.data() + used_;
    }
    std::string text_;
    size_t used_ = 0;
    size_t width_;
};

// A line of the log from its pieces, appended in place.
void LogLine(std::string& log, std::initializer_list<std::string_view> pieces)
{
    // The pieces are appended directly, so no temporary joined string is built.
    for (const std::string_view p : pieces)
        log += p;
    log += '\n';
}

bool SameNameAnyCase(const std::string& a, const std::string& b)
{
    // Lengths are compared first so that std::equal never reads past b; each char is cast to
    // unsigned char because std::tolower is undefined for negative values other than EOF.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}


} // namespace

int Engine::LoadDatabase(const std::string& path)
{
    // Output from any earlier run is dropped, and the engine counts as unloaded until
    // LoadDatabaseText succeeds.
    out = EngineOutput{};
    loaded_ = false;
    // Opened in binary mode so the text reaches the parser byte for byte, with no newline
    // translation.
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        out.errors.push_back("ERROR: cannot open database file " + path);
        return 1;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    // The whole file is read into memory, and the return value is LoadDatabaseText's error count.
    return LoadDatabaseText(ss.str());
}

int Engine::LoadDatabaseText(const std::string& text)
{
    out = EngineOutput{};
    loaded_ = false;
    // Cached definition sets were derived from the old database, so they are discarded before the
    // new one is read.
    definitions_.clear();
    Database db;
    std::vector<std::string> errors, log;
    // Errors and log lines are collected locally and copied into out at the end, including log
    // lines from a failed read.
    db.Read(text, errors, log);
    // Deriving runs only on text that read without error.
    if (errors.empty())
        db.Derive(errors);
    if (errors.empty() && db.species.empty())
        errors.push_back("ERROR: the database defines no species");
    for (auto& l : log)
        out.log += l + "\n";
    for (std::string& e : errors)
        e = CutLongWords(e);
    out.errors = errors;
    // States speciated against an earlier database are dropped whether or not this load succeeds.
    speciated_.clear();
    // On failure db_ keeps its old contents, but loaded_ stays false, so RunString refuses to run;
    // the return value is the number of errors.
    if (!errors.empty())
        return static_cast<int>(errors.size());
    // db is moved in only once it is free of errors.
    db_ = std::move(db);
    loaded_ = true;
    return 0;
}

int Engine::RunString(const std::string& input)
{
    out.errors.clear();
    out.refusals.clear();
    out.selected.clear();
    out.log.clear();
    out.report.clear();
    // Each run starts with headings unwritten, printing on and no selected-output definition; a
    // simulation must define its own.
    headingsWritten_ = false;
    printOn_ = true;
    sel_ = SelectedOutputDef{};
    if (!loaded_) {
        out.errors.push_back("ERROR: no database is loaded");
        return 1;
    }
    if (input.find('\0') != std::string::npos) {
        out.errors.push_back("ERROR: the input holds a NUL byte (line " +
                             std::to_string(1 + std::count(input.begin(), input.begin() + input.find('\0'), '\n')) +
                             "): it is no text");
        return 1;
    }
    std::vector<std::string> errors;
    // A parse error stops the run before any simulation starts, and the errors replace any others.
    auto sims = ReadInput(input, errors);
    if (!errors.empty()) {
        out.errors = errors;
        return static_cast<int>(errors.size());
    }
    if (sims.empty()) {
        out.errors.push_back("ERROR: the input is empty: it holds no keyword block to run");
        return 1;
    }
    if (reportOn) {
        out.report += "Reading input data for simulations.\n";
        out.report += "------------------------------------\n";
        // The input is echoed line by line, each behind a tab, ahead of the simulation reports.
        for (auto& line : SplitLines(input, false))
            out.report += "\t" + line.second + "\n";
    }
    Database local;
    bool localUsed = false;
    // Simulations use the loaded database unless definitions in the input, or a cached set, supply
    // another.
    Database* db = &db_;
    // nerix sends the same definitions (pseudo-phases, redefinitions) with every run: derive them once
    bool cacheable = !sims.empty() && !sims[0].definitions.empty();
    for (size_t i = 1; i < sims.size(); ++i)
        if (!sims[i].definitions.empty())
            cacheable = false;
    std::string key;
    if (cacheable) {
        // The key is every keyword followed by its lines, each ending in a newline, so identical
        // definition text gives an identical key.
        for (auto& [kw, lines] : sims[0].definitions) {
            key += kw + "\n";
            for (auto& l : lines)
                key += l.second + "\n";
        }
        for (auto it = definitions_.begin(); it != definitions_.end(); ++it)
            if (it->key == key) {
                // A hit moves the entry to the front of the list, which marks it most recently
                // used; splicing keeps its address, so db stays valid.
                definitions_.splice(definitions_.begin(), definitions_, it);
                db = &definitions_.front().db;
                // Clearing the first simulation's definitions makes RunSimulation use the cached
                // database instead of deriving them again.
                sims[0].definitions.clear();
                break;
            }
    }
    std::map<int, SharedState> saved;
    size_t errorsBefore = out.errors.size();
    bool keep = false;
    for (size_t i = 0; i < sims.size(); ++i) {
        RunSimulation(sims[i], db, local, localUsed, saved);
        // A set is stored only if the first simulation derived it fresh into local (not taken from
        // the cache) and added no errors.
        if (i == 0)
            keep = cacheable && db == &local && out.errors.size() == errorsBefore;
    }
    // the derived database goes to the store once the run is done with it: moved, not copied
    if (keep) {
        // At most four definition sets are kept; pushing a new one to the front and popping the
        // back evicts the least recently used.
        constexpr size_t kDefinitionSetsKept = 4;
        definitions_.push_front({key, std::move(local)});
        if (definitions_.size() > kDefinitionSetsKept)
            definitions_.pop_back();
    }
    // a name the input gave is quoted cut, however long it was
    for (std::string& e : out.errors)
        e = CutLongWords(e);
    // The return value is the number of errors across all simulations of the run.
    return static_cast<int>(out.errors.size());
}

bool Engine::Lasting(const Database* db) const
{
    // Only the loaded database and the cached definition sets outlive a run; local does not, so
    // states speciated against it are not stored.
    if (db == &db_)
        return true;
    for (const Definitions& d : definitions_)
        if (db == &d.db)
            return true;
    return false;
}

void Engine::RunSimulation(Simulation& sim, Database*& db, Database& local, bool& localUsed,
                           std::map<int, SharedState>& saved)
{
    // Definitions are added to one copy of the loaded database per run, made by the first
    // simulation that has any; later simulations add to that same copy.
    if (!sim.definitions.empty()) {
        if (!localUsed) {
            local = db_;
            localUsed = true;
            db = &local;
        }
        std::vector<std::string> errors, log;
        for (auto& [kw, lines] : sim.definitions)
            local.ReadBlock(kw, lines, errors, log);
        if (errors.empty())
            local.Derive(errors);
        for (auto& l : log)
            out.log += l + "\n";
        // A definition error skips the whole simulation, but later simulations still run.
        if (!errors.empty()) {
            for (auto& e : errors)
                out.errors.push_back(e);
            return;
        }
    }
    // A new definition replaces the old one, and its headings are written again with its first
    // line.
    if (sim.selected.defined) {
        sel_ = std::move(sim.selected);
        headingsWritten_ = false;
    }
    LogLine(out.log, {"Simulation ", Digits(sim.number).View(), sim.title.empty() ? "" : ": ", sim.title});
    // printSet says this simulation sets the print switch, and the setting lasts for the
    // simulations after it.
    if (sim.printSet)
        printOn_ = sim.printReset;
    const bool report = reportOn && printOn_;
    if (report) {
        out.report += "\n------------------------------------\nBeginning of simulation " +
                      std::to_string(sim.number) + ".\n------------------------------------\n";
        if (!sim.title.empty())
            out.report += "TITLE: " + sim.title + "\n";
    }
    // the solutions are speciated in the order of their numbers (a simulation is read once and run once)
    std::vector<SolutionInput>& sols = sim.solutions;
    // The sort is stable, so solutions with the same number keep their input order and the later
    // one ends up in saved.
    if (sols.size() > 1)
        std::stable_sort(sols.begin(), sols.end(),
                         [](const SolutionInput& a, const SolutionInput& b) { return a.number < b.number; });
    bool failed = false;
    // a database that lives beyond this run keeps the states it gave
    const std::string dbKey = Lasting(db) ? "revision " + std::to_string(db->revision) + "\n" : std::string();
    std::string key;
    for (auto& in : sols) {
        SharedState st;
        Refusal err;
        if (!dbKey.empty()) {
            key.reserve(dbKey.size() + in.source.size());
            key.assign(dbKey).append(in.source);
        }
        // With no key (a database local to this run) there is neither a lookup nor a store.
        const auto known = dbKey.empty() ? speciated_.end() : speciated_.find(key);
        if (known != speciated_.end()) {
            st = known->second;
        } else {
            SolutionState fresh;
            if (![&] {
                    const ProfileScope timed(SolvePart::Other);
                    return Speciate(*db, in, fresh, err, Solving());
                }()) {
                out.Refuse(err);
                // A failed solution removes any earlier state of that number, so USE and MIX in
                // this or a later simulation cannot pick up a stale one.
                saved.erase(in.number);
                failed = true;
                continue;
            }
            // one state, shared by the store and this run: it is not changed once solved
            st = std::make_shared<const SolutionState>(std::move(fresh));
            if (!dbKey.empty()) {
                constexpr size_t kStatesKept = 16;
                // Once 16 states are held, the whole store is cleared rather than trimmed one by
                // one.
                if (speciated_.size() >= kStatesKept)
                    speciated_.clear();
                speciated_.insert_or_assign(std::move(key), st);
                // key was moved from, so it is reset before being assigned again.
                key = std::string();
            }
        }
        LogLine(out.log, {"  solution ", Digits(in.number).View(), ": speciated in ", Digits(st->iterations).View(),
                          " iterations"});
        WriteSelected(sim, *db, *st, "i_soln", false, false);
        if (report)
            ReportState(sim, *db, *st, ("Initial solution " + std::to_string(in.number) + ". " + in.description).c_str());
        // Saved states last for the rest of the run, so later simulations can USE or MIX them by
        // number.
        saved[in.number] = std::move(st);
    }
    if (sim.useSolution >= 0 && !saved.count(sim.useSolution)) {
        out.errors.push_back("ERROR: solution " + std::to_string(sim.useSolution) + " of USE is not defined");
        return;
    }
    if (sim.useSolution >= 0 && sim.hasMix) {
        out.errors.push_back("ERROR: USE solution and MIX in one simulation: the reaction step can start from only one");
        return;
    }
    // Without a reaction, mix, phases, exchanger or surface, the simulation ends after speciation.
    bool reacts = sim.hasMix || sim.hasReaction || sim.hasEquilibriumPhases || sim.hasExchange || sim.hasSurface;
    if (!reacts)
        return;
    std::vector<std::pair<const SolutionState*, double>> mix;
    if (sim.hasMix) {
        // Each mix entry pairs a saved state with its fraction; the pointers stay valid because
        // saved outlives the reaction step.
        for (auto& [n, f] : sim.mix) {
            auto it = saved.find(n);
            if (it == saved.end()) {
                out.errors.push_back("ERROR: solution " + std::to_string(n) + " of MIX is not defined");
                return;
            }
            mix.emplace_back(it->second.get(), f);
        }
        if (mix.empty()) {
            out.errors.push_back("ERROR: MIX holds no solution");
            return;
        }
    } else {
        const SolutionState* s = nullptr;
        if (sim.useSolution >= 0) {
            s = saved.at(sim.useSolution).get();
        } else if (!sols.empty()) {
            auto it = saved.find(sols.front().number);
            if (it != saved.end())
                s = it->second.get();
        } else if (!saved.empty()) {
            auto it = saved.find(1);
            s = (it != saved.end() ? it : saved.begin())->second.get();
        }
        if (!s) {
            // A failed speciation has already been refused, so no second error is added.
            if (!failed)
                out.errors.push_back("ERROR: no solution to react");
            return;
        }
        mix.emplace_back(s, 1.0);
    }
    ReactionSetup setup;
    setup.reactants = sim.reaction;
    // an exchanger enters with the composition given: its sites and the ions it holds
    for (auto& x : sim.exchange)
        setup.reactants.emplace_back(x.name, x.amount);
    // a surface likewise; its area carries the diffuse layer
    for (auto& x : sim.surface) {
        setup.reactants.emplace_back(x.name, x.amount);
        // Only the first surface with a positive area and mass sets the area; for example, 600 per
        // gram times 0.1 gives 60.
        if (x.area > 0 && x.mass > 0 && setup.surfaceArea == 0.0)
            setup.surfaceArea = x.area * x.mass;
    }
    if (sim.hasSurface && setup.surfaceArea <= 0) {
        out.errors.push_back("ERROR: SURFACE needs a specific area and a mass for its diffuse layer");
        return;
    }
    setup.phases = sim.equilibriumPhases;
    SolutionState st;
    Refusal err;
    bool reacted;
    {
        const ProfileScope timed(SolvePart::Other);
        reacted = React(*db, mix, setup, st, err, Solving());
    }
    // The route and the two-state note are logged even when the reaction fails.
    if (!st.route.empty())
        LogLine(out.log, {"  reaction step: tried ", st.route});
    if (!st.twoStates.empty())
        LogLine(out.log, {"  reaction step: ", st.twoStates});
    if (!reacted) {
        out.Refuse(err);
        return;
    }
    // A mixed result takes the number of the MIX block.
    if (sim.hasMix)
        st.number = sim.mixNumber;
    LogLine(out.log, {"  reaction step: solved in ", Digits(st.iterations).View(), " iterations"});
    if (!st.note.empty())
        LogLine(out.log, {"  WARNING: ", st.note});
    // The reaction column shows a value only when the simulation has a reaction block.
    WriteSelected(sim, *db, st, "react", true, sim.hasReaction);
    if (report)
        ReportState(sim, *db, st, "Batch-reaction step 1.");
}

void Engine::WriteSelected(const Simulation& sim, const Database& db, const SolutionState& s, const char* state,
                           bool react, bool hasReaction)
{
    const SelectedOutputDef& d = sel_;
    const bool hp = d.highPrecision;
    // High precision widens each field from 12 to 20 characters and raises the digits after the
    // point from 4 to 12.
    const int w = hp ? 20 : 12;
    const int digits = hp ? 12 : 4;
    // the headings stay for every line of a definition: they are written with its first line
    const bool headings = !headingsWritten_;
    // looked up again only for other names or another database: nerix sends the same lists with every run
    // (a definition without names needs none, and leaves those of the last lists as they are)
    static const SelectedLookups kNone;
    // Lookups are redone only when the lists of names or the database revision change.
    const bool names = !d.totals.empty() || !d.molalities.empty() || !d.sis.empty();
    if (names && (!lookups_.valid || lookups_.revision != db.revision || lookups_.totalNames != d.totals ||
                  lookups_.molalityNames != d.molalities || lookups_.siNames != d.sis)) {
        lookups_.totalNames = d.totals;
        lookups_.molalityNames = d.molalities;
        lookups_.siNames = d.sis;
        lookups_.totals.clear();
        lookups_.molalities.clear();
        lookups_.sis.clear();
        for (auto& t : d.totals)
            lookups_.totals.push_back(db.FindMaster(t));
        for (auto& m : d.molalities)
            lookups_.molalities.push_back(db.FindSpecies(m));
        for (auto& p : d.sis)
            lookups_.sis.push_back(db.FindPhase(p));
        lookups_.revision = db.revision;
        lookups_.valid = true;
    }
    // kNone stands in when there are no names, so stale lookups from an earlier definition are
    // never used.
    const SelectedLookups& look = names ? lookups_ : kNone;
    // fields is only the preallocation estimate; the lines grow if it falls short.
    const size_t fields = PHRE33_COL_COUNT + d.totals.size() + d.molalities.size() + 2 * d.phases.size() + d.sis.size();
    // The heading line allocates nothing when its headings are already written.
    FieldLine head(w, headings ? fields : 0), line(w, fields);
    auto heading = [&](std::string_view h, std::string_view prefix = {}) {
        if (headings)
            head.Text(prefix, h);
    };
    // Non-finite values are written as 0, because ScientificText is given finite numbers only.
    auto num = [&](double v) { line.Number(std::isfinite(v) ? v : 0.0, digits); };
    auto integer = [&](const char* h, int v) {
        heading(h);
        line.Integer(v);
    };
    auto named = [&](const char* h, double v) {
        heading(h);
        num(v);
    };
    // the identifier columns in the order of the engine's list, each under its heading there
    static constexpr const char* kHeadings[] = {
#define PHRE33_COLUMN_HEADING(id, heading, option, on) heading,
        PHRE33_SELECTED_COLUMNS(PHRE33_COLUMN_HEADING)
#undef PHRE33_COLUMN_HEADING
    };
    for (int c = 0; c < PHRE33_COL_COUNT; ++c) {
        if (!d.on[static_cast<size_t>(c)])
            continue;
        const char* h = kHeadings[c];
        switch (static_cast<phre33_selected_column>(c)) {
        case PHRE33_COL_SIM: integer(h, sim.number); break;
        case PHRE33_COL_STATE:
            heading(h);
            line.Text(state);
            break;
        case PHRE33_COL_SOLN: integer(h, s.number); break;
        case PHRE33_COL_DIST:
        // Distance and time always show -99 here, and step shows -99 except on the reaction step.
        case PHRE33_COL_TIME: integer(h, -99); break;
        case PHRE33_COL_STEP: integer(h, react ? 1 : -99); break;
        case PHRE33_COL_PH: named(h, s.pH); break;
        case PHRE33_COL_PE: named(h, s.pe); break;
        case PHRE33_COL_REACTION:
            if (react && hasReaction)
                named(h, 1.0);
            else
                integer(h, -99);
            break;
        case PHRE33_COL_TEMP: named(h, s.tempC); break;
        case PHRE33_COL_ALK: named(h, s.alk); break;
        case PHRE33_COL_MU: named(h, s.mu); break;
        case PHRE33_COL_WATER: named(h, s.massWater); break;
        case PHRE33_COL_CHARGE: named(h, s.charge); break;
        case PHRE33_COL_PCT_ERR: named(h, s.pctErr); break;
        case PHRE33_COL_SC: named(h, SpecificConductance(db, s)); break;
        case PHRE33_COL_COUNT: break;
        }
    }
    std::vector<double> totals;
    ElementTotals(db, s, look.totals, totals, workspace_);
    for (size_t k = 0; k < d.totals.size(); ++k) {
        heading(d.totals[k]);
        num(totals[k]);
    }
    for (size_t k = 0; k < d.molalities.size(); ++k) {
        const int sp = look.molalities[k];
        heading(d.molalities[k], "m_");
        // An unknown or out-of-range species index gives molality 0.
        num(sp >= 0 && sp < static_cast<int>(s.molal.size()) ? s.molal[sp] : 0.0);
    }
    for (auto& p : d.phases) {
        double amount = 0, delta = 0;
        if (react) {
            // Phase amounts are filled in only on the reaction step; names match
            // case-insensitively, and with several matches the last one wins.
            for (size_t k = 0; k < sim.equilibriumPhases.size() && k < s.phaseMoles.size(); ++k)
                if (SameNameAnyCase(sim.equilibriumPhases[k].name, p)) {
                    amount = s.phaseMoles[k];
                    delta = s.phaseDelta[k];
                }
        }
        // Each phase fills two columns: its amount under its name and its change under the "d_"
        // name.
        heading(p);
        num(amount);
        heading(p, "d_");
        num(delta);
    }
    std::vector<double> sis;
    SaturationIndices(db, s, look.sis, sis, workspace_);
    for (size_t k = 0; k < d.sis.size(); ++k) {
        heading(d.sis[k], "si_");
        // A NaN saturation index is written as -999.999.
        num(std::isnan(sis[k]) ? -999.999 : sis[k]);
    }
    if (headings) {
        // The heading line goes in just ahead of the first data line of a definition.
        out.selected.push_back(head.Take());
        headingsWritten_ = true;
    }
    out.selected.push_back(line.Take());
}

void Engine::ReportState(const Simulation& sim, const Database& db, const SolutionState& s, const char* what)
{
    (void)sim;
    std::string& r = out.report;
    r += "\n-----------------------------------------\n";
    r += std::string(what) + "\n";
    r += "-----------------------------------------\n\n";
    r += "-----------------------------Solution composition------------------------------\n\n";
    r += "\tElements           Molality       Moles\n\n";
    std::map<std::string, double> totals;
    for (auto& m : db.masters) {
        // Only aqueous masters without a valence are listed, leaving out H, O, E and Alkalinity;
        // the std::map sorts them by name.
        if (m.valence || m.base == "H" || m.base == "O" || m.base == "E" || m.kind != SpeciesKind::Aqueous ||
            m.base == "Alkalinity")
            continue;
        double t = ElementTotal(db, s, m.name);
        if (t > 0)
            totals[m.name] = t;
    }
    for (auto& [n, t] : totals) {
        // Moles are molality times mass of water; for example, 1e-3 mol/kgw in 2 kg gives 2e-3.
        r += "\t" + Left(n, 15) + " " + Num(t, 12, 3, true) + " " + Num(t * s.massWater, 12, 3, true) + "\n";
    }
    r += "\n----------------------------Description of solution----------------------------\n\n";
    auto line = [&](const char* label, double v, int width, int precision, bool scientific) {
        // Labels are right-aligned to 45 characters, so the values line up in one column.
        r += Right(label, 45) + Num(v, width, precision, scientific) + "\n";
    };
    line("pH  = ", s.pH, 9, 3, false);
    line("pe  = ", s.pe, 9, 3, false);
    line("Temperature (oC)  = ", s.tempC, 9, 3, false);
    line("Ionic strength (mol/kgw)  = ", s.mu, 12, 3, true);
    line("Mass of water (kg)  = ", s.massWater, 12, 3, true);
    line("Total alkalinity (eq/kg)  = ", s.alk, 12, 3, true);
    line("Activity of water  = ", s.aw, 9, 3, false);
    line("Electrical balance (eq)  = ", s.charge, 12, 3, true);
    line("Percent error, 100*(Cat-|An|)/(Cat+|An|)  = ", s.pctErr, 9, 2, false);
    double sc = SpecificConductance(db, s);
    // The temperature in the label is rounded to a whole number.
    line(("Specific Conductance (uS/cm, " + Num(s.tempC, 0, 0, false) + " oC)  = ").c_str(), sc, 9, 0, false);
    r += "\n----------------------------Distribution of species----------------------------\n\n";
    r += "   Species             Molality    Activity  log Molality  log Activity  log Gamma\n\n";
    std::vector<std::pair<double, int>> order;
    for (size_t i = 0; i < s.molal.size(); ++i)
        if (s.molal[i] > 0)
            order.emplace_back(s.molal[i], static_cast<int>(i));
    // Species are listed by descending molality; those at zero are left out, which keeps log10
    // finite.
    std::sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first > b.first; });
    for (auto& [m, i] : order) {
        double lm = std::log10(m);
        // Activity is 10 to the power of log molality plus log gamma; for log molality -3 and log
        // gamma -0.1, that is about 7.94e-4.
        r += "   " + Left(db.species[i].name, 18) + " " + Num(m, 12, 3, true) + " " +
             Num(std::pow(10.0, lm + s.lgamma[i]), 12, 3, true) + " " + Num(lm, 10, 3, false) + " " +
             Num(lm + s.lgamma[i], 12, 3, false) + " " + Num(s.lgamma[i], 10, 3, false) + "\n";
    }
    r += "\n------------------------------Saturation indices-------------------------------\n\n";
    r += "  Phase               SI     log K   Formula\n\n";
    std::vector<std::pair<std::string, int>> names;
    for (size_t p = 0; p < db.phases.size(); ++p)
        names.emplace_back(db.phases[p].name, static_cast<int>(p));
    // Phases are listed by name; a phase whose index SaturationIndex cannot give is skipped.
    std::sort(names.begin(), names.end());
    for (auto& [n, p] : names) {
        double si;
        if (!SaturationIndex(db, s, p, si))
            continue;
        // log K is evaluated at the solution's temperature in kelvin.
        r += "  " + Left(n, 18) + " " + Num(si, 7, 2, false) + " " + Num(db.phases[p].mk.At(s.tempC + 273.15), 9, 2, false) +
             "   " + db.phases[p].formula + "\n";
    }
    if (!s.phaseMoles.empty()) {
        r += "\n-------------------------------Phase assemblage--------------------------------\n\n";
        r += "                                                      Moles in assemblage\n";
        r += "Phase               SI  log IAP  log K(T)   Initial       Final       Delta\n\n";
        for (size_t k = 0; k < sim.equilibriumPhases.size() && k < s.phaseMoles.size(); ++k) {
            const auto& ep = sim.equilibriumPhases[k];
            int p = db.FindPhase(ep.name);
            double si = 0, lk = 0;
            bool known = p >= 0 && SaturationIndex(db, s, p, si);
            if (p >= 0)
                lk = db.phases[p].mk.At(s.tempC + 273.15);
            // The initial amount is final minus delta; for a final amount of 0.9 and a delta of
            // -0.1, it is 1.0.
            double fin = s.phaseMoles[k], delta = s.phaseDelta[k];
            std::string alt = ep.alternative.empty() ? "" : "  " + ep.alternative;
            std::string amounts = " " + Num(fin - delta, 12, 3, true) + " " + Num(fin, 12, 3, true) + " " +
                                  Num(delta, 12, 3, true) + alt + "\n";
            if (known)
                r += Left(ep.name, 18) + " " + Num(si, 6, 2, false) + " " + Num(si + lk, 8, 2, false) + " " +
                     Num(lk, 8, 2, false) + amounts;
            else
                r += Left(ep.name, 18) + " " + Right("(elements absent)", 24) + amounts;
        }
    }
}

} // namespace phre33

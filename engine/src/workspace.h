// The scratch room of an engine instance's solves: vectors that the iterations fill afresh each time and
// that are kept from one solve to the next, so that an iteration takes no memory of its own. Each part is
// taken for the length of one use; a part taken while it is in use (a solve started inside another, which
// would overwrite the vectors of the one around it) throws NestedUse instead of corrupting that solve.
#pragma once

#include "database.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace phre33 {

/// A part of the workspace taken while in use: a fault of the engine, never of its input.
class NestedUse : public std::logic_error {
public:
    explicit NestedUse(const std::string& part) : std::logic_error("the engine's " + part + " taken twice at once") { }
};

/// One part of the room with the mark of its use.
template <class T> class Room {
public:
    /// Holds the part for its lifetime.
    class Use {
    public:
        Use(Room& room, const char* part) : room_(room)
        {
            if (room_.taken_)
                throw NestedUse(part);
            room_.taken_ = true;
        }
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;
        ~Use() { room_.taken_ = false; }
        T& operator*() const { return room_.value_; }
        T* operator->() const { return &room_.value_; }

    private:
        Room& room_;
    };

private:
    T value_ {};
    bool taken_ = false;
};

struct Workspace {
    /// The vectors of Newton's iterations: each is sized and filled in an iteration before it is read.
    struct NewtonVectors {
        std::vector<double> x, f, jac, jac0, dx, x0, ftrial, xbest, dxClipped, lu, rhs;
    };
    Room<NewtonVectors> newton;
    /// The largest entry of each column of a linear system.
    Room<std::vector<double>> columns;
    /// Per component: the largest amount of a valence state, and that state's electrons per atom.
    struct Valences {
        std::vector<double> most, ref;
    };
    Room<Valences> valences;
    /// The log activities of a state's species once computed, and which are (cleared after each use).
    struct ActivityLogs {
        std::vector<char> known;
        std::vector<double> logs;
    };
    Room<ActivityLogs> activityLogs;
    /// What a state's species hold of each master line by kind, and where each stands in that list (the
    /// index is cleared after each use).
    struct Held {
        int master;
        SpeciesKind kind;
        double amount;
    };
    struct Totals {
        std::vector<Held> held;
        std::vector<int> at;
    };
    Room<Totals> totals;
};

} // namespace phre33

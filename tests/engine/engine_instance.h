// One engine instance with a database loaded, for the tests that run inputs and read the last line of the
// selected output by heading.
#pragma once

#include "phre33.h"

#include <cmath>
#include <map>
#include <sstream>
#include <string>

struct EngineInstance {
    int id = CreateIPhreeqc();
    int loaded = -1; // the errors of the database load (0: loaded)

    explicit EngineInstance(const std::string& database)
    {
        SetErrorStringOn(id, 1);
        SetSelectedOutputStringOn(id, 1);
        loaded = LoadDatabase(id, database.c_str());
    }
    ~EngineInstance() { DestroyIPhreeqc(id); }
    EngineInstance(const EngineInstance&) = delete;
    EngineInstance& operator=(const EngineInstance&) = delete;

    // The error text of a run ("" when it ran).
    std::string Errors(const std::string& input) const
    {
        return RunString(id, input.c_str()) == 0 ? std::string() : std::string(GetErrorString(id));
    }
    // The last line of the selected output of the last run, by heading (the state word left out).
    std::map<std::string, double> LastLine() const
    {
        std::map<std::string, double> row;
        const int n = GetSelectedOutputStringLineCount(id);
        if (n < 2)
            return row;
        std::istringstream head(GetSelectedOutputStringLine(id, 0)), line(GetSelectedOutputStringLine(id, n - 1));
        std::string h, v;
        while (std::getline(head, h, '\t') && std::getline(line, v, '\t')) {
            h.erase(0, h.find_first_not_of(' '));
            if (h != "state")
                row[h] = std::stod(v);
        }
        return row;
    }
    // One value of that line; NaN when the column is missing.
    double Last(const std::string& heading) const
    {
        const auto row = LastLine();
        const auto it = row.find(heading);
        return it == row.end() ? NAN : it->second;
    }
};

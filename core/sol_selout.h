// The fixed columns of the selected output of a solution record, in the engine's column order: the
// writer (SOL::WriteSelectedOutput) switches on those that need an option, the reader
// (SOL::ReadSelOutStrings, SOL::AssignSelOutValues) takes their values in this order, and the
// element totals follow them. A new fixed column is one row here, at the place where the engine
// writes it.
#pragma once

#include <cstddef>
#include <iterator>

struct SelOutColumn {
    const char* option;   // the SELECTED_OUTPUT option that switches it on; null: the engine writes it anyway
    const char* heading;  // the engine's heading of the column
    const char* constant; // the record's constant that takes the value; null: read past
};

inline constexpr SelOutColumn kSelOutFixedColumns[] = {
    {nullptr, "sim", nullptr},
    {nullptr, "state", nullptr},
    {nullptr, "soln", nullptr},
    {nullptr, "step", nullptr},
    {nullptr, "pH", "pH"},
    {nullptr, "pe", "pE"},
    {"-reaction", "reaction", nullptr},
    {"-temperature", "temp", "temp"},
    {"-alkalinity", "Alk", "#Alk"},
    {"-ionic_strength", "mu", "#ion"},
    {"-water", "mass_H2O", "#mass"},
    {"-charge_balance", "charge", "#chrg"},
    {"-percent_error", "pct_err", "#perc"},
    {"-conductivity", "SC", "#ec"},
};

// The number of fixed columns: the first element total is the column of this index.
inline constexpr size_t kSelOutFixedCount = std::size(kSelOutFixedColumns);

// The fixed columns of the selected output of a solution record: the engine's identifier columns
// (PHRE33_SELECTED_COLUMNS of its header, which its writer follows) that nerix reads, in the engine's
// order. The writer (SOL::WriteSelectedOutput) switches on those that need an option and off those
// the engine writes unasked that nerix does not read; the reader (SOL::ReadSelOutStrings,
// SOL::AssignSelOutValues) takes their values in this order, and the element totals follow them. A
// new fixed column is one row here naming the engine's column.
#pragma once

#include "phre33.h"

#include <cstddef>
#include <iterator>

// An identifier column of the engine, as its list gives it.
struct EngineColumn {
    const char* heading;
    const char* option; // the SELECTED_OUTPUT option that switches it
    bool byDefault;     // written unasked
};

inline constexpr EngineColumn kEngineColumns[] = {
#define PHRE33_COLUMN_ROW(id, heading, option, on) {heading, option, on != 0},
    PHRE33_SELECTED_COLUMNS(PHRE33_COLUMN_ROW)
#undef PHRE33_COLUMN_ROW
};

struct SelOutColumn {
    int column;           // the engine's column (phre33_selected_column)
    const char* constant; // the record's constant that takes the value; null: read past
    const char* heading;  // the engine's heading of the column
    const char* option;   // the option that switches it on; null: the engine writes it anyway
};

constexpr SelOutColumn ReadColumn(int column, const char* constant)
{
    const EngineColumn& e = kEngineColumns[column];
    return {column, constant, e.heading, e.byDefault ? nullptr : e.option};
}

inline constexpr SelOutColumn kSelOutFixedColumns[] = {
    ReadColumn(PHRE33_COL_SIM, nullptr),
    ReadColumn(PHRE33_COL_STATE, nullptr),
    ReadColumn(PHRE33_COL_SOLN, nullptr),
    ReadColumn(PHRE33_COL_STEP, nullptr),
    ReadColumn(PHRE33_COL_PH, "pH"),
    ReadColumn(PHRE33_COL_PE, "pE"),
    ReadColumn(PHRE33_COL_REACTION, nullptr),
    ReadColumn(PHRE33_COL_TEMP, "temp"),
    ReadColumn(PHRE33_COL_ALK, "#Alk"),
    ReadColumn(PHRE33_COL_MU, "#ion"),
    ReadColumn(PHRE33_COL_WATER, "#mass"),
    ReadColumn(PHRE33_COL_CHARGE, "#chrg"),
    ReadColumn(PHRE33_COL_PCT_ERR, "#perc"),
    ReadColumn(PHRE33_COL_SC, "#ec"),
};

// The number of fixed columns: the first element total is the column of this index.
inline constexpr size_t kSelOutFixedCount = std::size(kSelOutFixedColumns);

// Whether nerix reads the engine's column (else its writer turns it off).
constexpr bool ReadsEngineColumn(int column)
{
    for (const SelOutColumn& c : kSelOutFixedColumns)
        if (c.column == column)
            return true;
    return false;
}

// The rows follow the engine's order: a value is read from the position the engine writes it at.
constexpr bool InEngineOrder()
{
    for (size_t k = 1; k < kSelOutFixedCount; ++k)
        if (kSelOutFixedColumns[k].column <= kSelOutFixedColumns[k - 1].column)
            return false;
    return true;
}
static_assert(InEngineOrder(), "the fixed columns are read in the order the engine writes them");

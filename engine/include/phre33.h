/* phre33: the equilibrium engine library of nerix.
 *
 * A small C interface over independent engine instances, keyed by an integer id.
 * Every call is safe to make with any id: an unknown id gives a negative result,
 * a null text or an empty text, never a crash. */
#ifndef PHRE33_H
#define PHRE33_H

#ifdef __cplusplus
extern "C" {
#endif

/* Instances */
int CreateIPhreeqc(void);              /* new instance id >= 0; negative when none can be made */
int DestroyIPhreeqc(int id);           /* 0 on success, negative for an unknown id */

/* Database: returns the number of errors (0 = loaded). A failed load leaves the
 * instance without a database, and every later RunString reports an error for it. */
int LoadDatabase(int id, const char* path);

/* Runs a whole input text (simulations ended by END); returns the number of errors.
 * Clears the previous run's error string and selected output first. */
int RunString(int id, const char* input);

/* Errors and log of the last call; each error line starts with "ERROR: ". */
int GetErrorStringLineCount(int id);
const char* GetErrorString(int id);
const char* GetErrorStringLine(int id, int n);
const char* GetLogString(int id);

/* What an error line of the last call refuses, for a caller that tells it in its own words rather
 * than parse the sentence. A line names one or more kinds, the outermost first: a reaction step that
 * did not converge (PHRE33_ERR_STEP_FAILED), because a target cannot be reached
 * (PHRE33_ERR_TARGET_UNREACHABLE), since the curve passes it below a dose (PHRE33_WHY_PASSES_BELOW).
 * The figures a line names are texts by name, numbers written as in the sentence with a point:
 *   solution   the engine's solution number        phase, reactant, element   names
 *   quantity   "pH", "pe", "saturation index", "temperature" or "density"
 *   value, low, high, amount, amount2, value2, from, to, si, mu, percent, kg, molality, water,
 *   alkalinity, other, pH, at, no_water_amount, no_state_amount, start, holding_si
 *              figures (amounts in mol, alkalinity in eq/kgw)
 *   holding_phase  a name
 *   direction  "higher" or "lower"
 * A line of no kind (PHRE33_ERR_NONE) has only its sentence. */
enum phre33_error_kind {
    PHRE33_ERR_NONE = 0,
    /* what failed */
    PHRE33_ERR_STEP_FAILED = 1,        /* the reaction step did not converge */
    PHRE33_ERR_SOLUTION_FAILED = 2,    /* solution: it did not converge */
    PHRE33_ERR_TARGET_UNREACHABLE = 3, /* phase [reactant]: the target held by it cannot be reached */
    PHRE33_ERR_TARGET_USED_UP = 4,     /* phase reactant quantity value amount: used up before the target */
    PHRE33_ERR_BRINE = 5,              /* mu percent: the additions make a brine beyond the activity model */
    PHRE33_ERR_OUT_OF_RANGE = 6,       /* quantity value solution low high */
    PHRE33_ERR_UNKNOWN_ELEMENT = 7,    /* element [solution] */
    PHRE33_ERR_UNKNOWN_REACTANT_ELEMENT = 8, /* element reactant */
    PHRE33_ERR_UNKNOWN_PHASE = 9,      /* phase */
    PHRE33_ERR_CHARGE_BALANCE = 10,    /* element (or "pH") solution: charge balance impossible */
    PHRE33_ERR_ALKALINITY = 11,        /* alkalinity solution pH other: out of reach at that pH */
    PHRE33_ERR_PHASE_CANNOT_FIX = 12,  /* quantity solution phase si: no pH (pe) brings the phase there */
    PHRE33_ERR_NO_WATER = 13,          /* [solution]: the state is no water (of the analysis, or after a step) */
    /* why a target lies beyond reach */
    PHRE33_WHY_AWAY_FROM_TARGET = 20,  /* quantity value amount start: more of it takes the quantity away */
    PHRE33_WHY_NO_NEARER = 21,         /* quantity value amount: the nearest it comes, with that amount */
    PHRE33_WHY_EVER_SLOWER = 22,       /* quantity value amount */
    PHRE33_WHY_ALL_USED_UP = 23,       /* amount */
    PHRE33_WHY_PASSES_BETWEEN = 24,    /* quantity amount value amount2 value2 */
    PHRE33_WHY_PASSES_WITH = 25,       /* amount quantity value */
    PHRE33_WHY_PASSES_BELOW = 26,      /* quantity amount */
    PHRE33_WHY_SI_NO_HIGHER = 27,      /* value */
    PHRE33_WHY_SI_NO_LOWER = 28,       /* value */
    PHRE33_WHY_TAKE_OUT_TOO_MUCH = 29, /* more would have to be taken out than the water holds */
    PHRE33_WHY_LEAVES_NO_WATER = 30,   /* no_water_amount: the curve ends where the water does */
    PHRE33_WHY_UNBALANCED_SPECIES = 35, /* amount reactant (a pair each) value species: the water's own state ends at
                                           that dose (value: its pH); beyond it only states resting on species whose
                                           reactions do not balance */
    PHRE33_WHY_BEYOND_WATER = 31,      /* quantity value low high pH temp: the target (or, quantity "pH", the
                                          pe of the state at it) lies beyond the stability of water, whose pe
                                          runs from low to high at that pH and temperature */
    PHRE33_WHY_HELD_BY_PHASE = 32,     /* quantity value holding_phase holding_si: a phase holds it, any dose */
    PHRE33_WHY_NO_PLAIN_PASS = 33,     /* quantity value amount from to: no plain reaction of a dose from..to
                                          passes it (the curve followed dose by dose does); value and amount:
                                          the nearest of them */
    PHRE33_WHY_PLAIN_DIFFERS = 34,     /* quantity amount value: the dose meeting it along the curve gives value
                                          as a plain reaction */
    PHRE33_WHY_NO_STATE_AS_PLAIN = 36, /* quantity no_state_amount [value amount]: a plain reaction of that dose,
                                          past the target along the curve, has no state; value with amount: the
                                          largest dose below it with one */
    PHRE33_WHY_NOT_FOLLOWED = 37,      /* quantity start value amount amount2 [value2]: the curve followed from
                                          start (none of it) to value with amount; with amount2 it finds no state
                                          (value2: what a plain reaction of amount2 gives), the rest not known */
    /* why no pH (pe) fixes a phase */
    PHRE33_WHY_AT_NO_PH = 40,          /* direction value pH: the saturation index comes no further */
    PHRE33_WHY_PE_APART = 41,          /* pe does not enter: an element is given by valence states apart */
    PHRE33_WHY_ONLY_NO_WATER = 42,     /* [at]: only a state that is no water reaches it */
    PHRE33_WHY_NOT_IN_WATER_RANGE = 43, /* low high direction value at: the index over the range of water
                                          (of pe where the water is stable) comes up (down) to value at most */
    PHRE33_WHY_ONLY_PH_BEYOND = 44,    /* beyond low high [charge_element charge_total]: only pH beyond, outside
                                          the range of water low..high, reaches it (charge_total mol/kgw of the
                                          element balancing the charge there) */
    PHRE33_WHY_ONLY_PE_BEYOND = 45,    /* beyond: only pe beyond, where the water is no water (the kind that
                                          follows says why), reaches it */
    /* why a state is no water */
    PHRE33_WHY_WATER_MASS = 50,        /* kg: its mass of water would fall to it */
    PHRE33_WHY_SOLUTE_MOLES = 51,      /* molality element: more moles of one solute than of water */
    PHRE33_WHY_SOLUTES_MOLES = 52,     /* molality water: more moles of solutes than of water */
    PHRE33_WHY_IONIC_STRENGTH = 53,    /* mu water */
    PHRE33_WHY_OXYGEN_TAKEN_OUT = 54,  /* amount amount2: the reactants take out more oxygen than is held */
    PHRE33_WHY_GAS_BEYOND = 55         /* gas log_pressure total state pressure: it would hold the gas
                                          ("hydrogen", "oxygen") at 10^log_pressure atm, total mol/kgw of state
                                          (H(0), O(0)); beyond pressure atm the water itself turns to it */
};

int GetErrorKindCount(int id, int n);            /* kinds of error line n; 0 for none or out of range */
int GetErrorKind(int id, int n, int k);          /* kind k of line n (outermost first); 0 out of range */
const char* GetErrorFigure(int id, int n, const char* name); /* "" when line n names no such figure */
const char* GetErrorFigureName(int id, int n, int k); /* name of figure k of line n; "" past the last */

/* Selected output held as strings: line 0 = headings, then one line per computed state.
 * An index out of range gives an empty text. */
int GetSelectedOutputStringLineCount(int id);
const char* GetSelectedOutputStringLine(int id, int n);

/* The identifier columns of the selected output, in the order the engine writes them (before the
 * totals, molalities, phases and saturation indices): X(id, heading, option, on by default), the
 * option being the SELECTED_OUTPUT option that switches the column. A caller that reads these columns
 * by position takes their order from this list. */
#define PHRE33_SELECTED_COLUMNS(X)                                                                      \
    X(PHRE33_COL_SIM, "sim", "-simulation", 1)                                                          \
    X(PHRE33_COL_STATE, "state", "-state", 1)                                                           \
    X(PHRE33_COL_SOLN, "soln", "-solution", 1)                                                          \
    X(PHRE33_COL_DIST, "dist_x", "-distance", 1)                                                        \
    X(PHRE33_COL_TIME, "time", "-time", 1)                                                              \
    X(PHRE33_COL_STEP, "step", "-step", 1)                                                              \
    X(PHRE33_COL_PH, "pH", "-pH", 1)                                                                    \
    X(PHRE33_COL_PE, "pe", "-pe", 1)                                                                    \
    X(PHRE33_COL_REACTION, "reaction", "-reaction", 0)                                                  \
    X(PHRE33_COL_TEMP, "temp", "-temperature", 0)                                                       \
    X(PHRE33_COL_ALK, "Alk", "-alkalinity", 0)                                                          \
    X(PHRE33_COL_MU, "mu", "-ionic_strength", 0)                                                        \
    X(PHRE33_COL_WATER, "mass_H2O", "-water", 0)                                                        \
    X(PHRE33_COL_CHARGE, "charge", "-charge_balance", 0)                                                \
    X(PHRE33_COL_PCT_ERR, "pct_err", "-percent_error", 0)                                               \
    X(PHRE33_COL_SC, "SC", "-conductivity", 0)

enum phre33_selected_column {
#define PHRE33_COLUMN_ID(id, heading, option, on) id,
    PHRE33_SELECTED_COLUMNS(PHRE33_COLUMN_ID)
#undef PHRE33_COLUMN_ID
    PHRE33_COL_COUNT
};

/* Switches; when a file is on, the same text is also written to that file.
 * Each returns 0, or a negative value for an unknown id. */
int SetSelectedOutputFileName(int id, const char* path);
int SetSelectedOutputFileOn(int id, int on);
int SetSelectedOutputStringOn(int id, int on);
int SetErrorFileName(int id, const char* path);
int SetErrorFileOn(int id, int on);
int SetErrorStringOn(int id, int on);
int SetLogFileName(int id, const char* path);
int SetLogFileOn(int id, int on);
int SetOutputFileName(int id, const char* path);  /* the readable report of a run */
int SetOutputFileOn(int id, int on);

/* Version text of the library. */
const char* Dll_VERS(void);

/* The densities (kg/L) a SOLUTION's `density` may give: real waters, from dilute ones to the heaviest
   brines; a density outside them is refused (it would scale every per-litre amount). */
#define PHRE33_LOWEST_DENSITY 0.5
#define PHRE33_HIGHEST_DENSITY 3.0

/* 1 when `word` (any case) is a keyword of the input language that starts a block (SOLUTION, EXCHANGE,
   DUMP, SOLUTION_RAW ...), the one list the engine's readers end a block at; 0 for any other word. */
int IsInputKeyword(const char* word);

#ifdef __cplusplus
}
#endif

#endif /* PHRE33_H */

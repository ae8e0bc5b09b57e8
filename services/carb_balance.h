// The charge balance of the carbonate evaluation on the water's DIC. When the standard run left
// the water's charge as analysed (CHRG "no"), the evaluation balances it on C(4) only where the
// carbonate can carry the charge error without changing the analysed carbonate system materially:
// the balanced DIC must lie within DicBalanceLimit of the analysed one. Elsewhere (an acid water
// whose carbon is nearly all uncharged CO2, a brine whose small error is large beside its
// alkalinity, a water without DIC) it takes the water as analysed, and the window and the report
// say why.
#pragma once
#include "numfmt.h"

#include <QString>

// The largest change of the analysed DIC (a fraction of it) that a balance may make.
inline constexpr double DicBalanceLimit = 0.05;

struct DicBalance {
    enum class Kind {
        NotAsked,   // the standard run chose a balance: the water keeps it
        Made,       // balanced on its DIC
        NoDic,      // the water holds no DIC to balance on
        Impossible, // no amount of DIC balances the charge (the engine found none)
        TooLarge,   // the balance would change the DIC by more than DicBalanceLimit
    };
    Kind kind = Kind::NotAsked;
    double analysedDic = 0;  // mmol/L
    double balancedDic = 0;  // mmol/L: the DIC that balances the charge (Made, TooLarge)
    double pH = 0;           // of the water as analysed
    double chargeError = 0;  // % of the water as analysed
    double chargedShare = 1; // share of its DIC that carries charge: (HCO3- + 2 CO3-2) / DIC

    bool Made() const { return kind == Kind::Made; }
    // Asked for and not made: the evaluation took the water as analysed.
    bool Declined() const { return kind != Kind::NotAsked && kind != Kind::Made; }
};

// Whether the balance the engine found may stand (TooLarge when it changes the DIC by more than
// DicBalanceLimit).
DicBalance::Kind JudgeDicBalance(double analysedDic, double balancedDic);

// Why the charge was not balanced on DIC, one paragraph in the chosen language (each figure bound to
// its unit by a no-break space); empty unless Declined().
QString DicBalanceNote(const DicBalance& b, bool engl, char sep = numfmt::UserDecimalSeparator());

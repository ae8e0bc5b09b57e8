// A water built in a solution record from a short description, as the engine and record tests
// need one: name, temperature, pH, pe, the amounts of its elements and the element that balances
// its charge.
#pragma once
#include "sol.h"

#include <string>
#include <utility>
#include <vector>

struct WaterSpec {
    std::string name;
    double temp = 25;
    double pH = 7;
    double pe = 4;
    std::vector<std::pair<std::string, double>> elements; // amounts in the stored unit (UNIT_STORED)
    std::string charge;                                   // balances the charge; empty: no balance
};

inline void FillWater(SOL& w, const WaterSpec& spec)
{
    w.SetName(spec.name);
    w.SetConst("temp", spec.temp);
    w.SetConst("pH", spec.pH);
    w.SetConst("pE", spec.pe);
    for (const auto& [element, amount] : spec.elements)
        w.SetElem(element, amount, UNIT_STORED);
    if (spec.charge.empty())
        w.ClearChargeBalance();
    else
        w.SetCharge(spec.charge);
}

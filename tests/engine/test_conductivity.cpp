// Specific conductance against standard potassium chloride solutions and sea water.
#include "phre33.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kDatabase = NERIX_SOURCE_DIR "/data/LIB/wateq4f.dat";

// Runs one solution with the SC column and returns it (µS/cm).
double Conductance(int id, const std::string& solution)
{
    // The selected output then holds a heading line and one row of values, which the line-count
    // check below expects (two lines).
    std::string input = "SELECTED_OUTPUT\n -high_precision true\n -conductivity true\n" + solution + "\nEND\n";
    EXPECT_EQ(RunString(id, input.c_str()), 0) << GetErrorString(id);
    EXPECT_EQ(GetSelectedOutputStringLineCount(id), 2);
    std::istringstream head(GetSelectedOutputStringLine(id, 0)), vals(GetSelectedOutputStringLine(id, 1));
    std::string h, v;
    // Heading and value lines are split on tabs in step. The column chosen is the first whose
    // heading begins with SC after leading spaces, so a heading that holds SC further in is passed
    // over.
    while (std::getline(head, h, '\t') && std::getline(vals, v, '\t'))
        if (h.find("SC") != std::string::npos && h.find_first_not_of(' ') == h.find("SC"))
            return std::atof(v.c_str());
    // Returning 0 makes the caller's tolerance check fail as well.
    ADD_FAILURE() << "no SC column";
    return 0.0;
}

TEST(Conductivity, StandardSolutionsAndSeaWater)
{
    int id = CreateIPhreeqc();
    ASSERT_EQ(LoadDatabase(id, kDatabase.c_str()), 0) << GetErrorString(id);
    struct Case {
        double temp, kcl, expected, tol;
    };
    // standard KCl solutions (µS/cm at the temperature)
    const std::vector<Case> cases = {
        {25, 0.001, 147.0, 0.02}, {25, 0.01, 1413.0, 0.02}, {25, 0.1, 12900.0, 0.04}, {18, 0.01, 1225.0, 0.03}};
    // Each tolerance is a fraction of the expected value: for 1413 at 0.02 the result must lie
    // between 1384.74 and 1441.26.
    for (auto& c : cases) {
        std::ostringstream s;
        // The pH is adjusted to balance charge. With equal K and Cl molalities, only H+ and OH-
        // are left to balance.
        s << "SOLUTION 1\n units mol/kgw\n temp " << c.temp << "\n pH 7 charge\n K " << c.kcl << "\n Cl " << c.kcl;
        double sc = Conductance(id, s.str());
        EXPECT_NEAR(sc, c.expected, c.expected * c.tol) << "KCl " << c.kcl << " mol/kgw at " << c.temp << " °C";
    }
    const std::string seawater = "SOLUTION 1\n units mol/kgw\n temp 25\n pH 7.5\n Alkalinity 2.0e-3\n"
                                 " Ca 9.980039920160e-03\n Mg 5.190852254031e-02\n Na 4.591601492836e-01\n"
                                 " K 9.718172983479e-03\n Sr 1.483679525223e-04\n S(6) 2.757605536447e-02\n"
                                 " Cl 5.353566693933e-01\n Br 6.257509010813e-04\n B 3.700277520814e-04\n"
                                 " Si 3.560708296094e-05\n F 5.263601145360e-05";
    // A 5 % tolerance, so the result must lie between 50350 and 55650 µS/cm.
    EXPECT_NEAR(Conductance(id, seawater), 53000.0, 53000.0 * 0.05);
    // the column appears only when asked for
    ASSERT_EQ(RunString(id, "SELECTED_OUTPUT\n -high_precision true\nSOLUTION 1\n Na 1\n Cl 1\nEND\n"), 0);
    // With no -conductivity line, SC must appear nowhere in the heading.
    EXPECT_EQ(std::string(GetSelectedOutputStringLine(id, 0)).find("SC"), std::string::npos);
    DestroyIPhreeqc(id);
}

} // namespace

// Density of a chemical's solution by concentration and temperature, from the density tables
// that nerix ships in DATA/dens (one text file per chemical, named after it).
//
// Table file: line 1 free text; line 2 begins with the table's smallest concentration; then one
// or more blocks in ascending concentration, each a head line "%<anything> T1 T2 ..." (the
// block's temperatures in degrees C) followed by rows "W d(T1) d(T2) ...". Lines that begin
// neither with a digit nor with '%' are passed over.
#pragma once
#include <QString>
#include <span>
#include <string>
#include <vector>

// Caption and hint that name the handbooks the shipped density tables come from.
QString DensitySourceText(bool engl);
QString DensitySourceHint(bool engl);

class NDENS {
public:
    // Program folder (DIR_CUR), test mode (TEST) and temporary folder (DIR_TMP) from the settings.
    NDENS();
    // Tables in <programFolder>/DATA/dens; in test mode the interpolation dumps
    // "a_intp_0.txt" and "a_intp_1.txt" go to dumpFolder (nerix's temporary folder).
    NDENS(const std::string& programFolder, bool testMode, const std::string& dumpFolder);

    // Density in g/cm3 at concentration w (the unit of the table's first column, weight percent
    // for the shipped tables) and temperature t in degrees C, interpolated by a polynomial in a
    // window of at most 5 x 5 table points (extrapolated outside the table). 1.0 when the
    // chemical has no usable table, when its name would leave the table folder, or when w or t
    // is not a finite number.
    double Density(const std::string& name, double w, double t);

    // Of the table read by the last Density call: the number that begins its line 2, and its
    // largest concentration (0 when no table was read; callers learn from it whether one was).
    double Line2Value() const { return line2Value_; }
    double MaxConc() const { return maxConc_; }

    const std::string& TableFolder() const { return tableFolder_; }

    // Index of the value nearest to x (the first one on ties); -1 for an empty list.
    static int NearestIndex(std::span<const double> values, double x);
    // First index of a window of `window` points out of `count`, centred on `nearest` where the
    // table allows and shifted inwards at its edges.
    static int WindowStart(int nearest, int window, int count);
    const std::string& FilePath() const { return filePath_; }

private:
    struct Block {
        std::vector<double> temps;
        std::vector<double> concs;
        std::vector<std::vector<double>> dens;
    };

    bool ReadDensFile(std::vector<Block>& blocks);
    double Interpolate(const Block& block, double w, double t);
    void DumpBlock(const std::string& file, const Block& block, bool withName) const;

    std::string tableFolder_;
    std::string dumpFolder_;
    bool testMode_ = false;
    std::string chemName_;
    std::string filePath_;
    double line2Value_ = 0;
    double maxConc_ = 0;
};

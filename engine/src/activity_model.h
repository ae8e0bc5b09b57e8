// Activity models of aqueous species: an interface and the laws the engine offers. A model is made for
// one temperature; a further law (a specific-interaction model for brines) is one more implementation.
#pragma once

#include <memory>
#include <vector>

namespace phre33 {

/// What an activity model reads of a species: its charge and, when the database gives them with
/// `-gamma a b`, the ion-size parameter a (Å) and the linear term b (kg/mol).
struct GammaParams {
    double z = 0.0;
    bool ionSize = false;
    double a = 0.0;
    double b = 0.0;
    bool operator==(const GammaParams&) const = default;
};

/// log10 of an activity coefficient and its derivative by the ionic strength.
struct LogGamma {
    double value = 0.0;
    double dI = 0.0;
};

class ActivityModel {
public:
    virtual ~ActivityModel() = default;
    /// log10 gamma of a species at an ionic strength (mol/kgw).
    virtual LogGamma Species(const GammaParams& p, double ionicStrength) const = 0;
    /// log10 gamma of each of a set of species at one ionic strength (out[k] for p[k]), as Species gives
    /// it; what depends on the ionic strength alone is computed once.
    virtual void Species(const std::vector<GammaParams>& p, double ionicStrength, std::vector<LogGamma>& out) const;
    /// Activity of water: 1 - 0.017 times the sum of the solute molalities (Raoult's law with the
    /// osmotic coefficient of dilute waters). The one formula: the equations take its slope.
    static constexpr double kWaterActivitySlope = 0.017;
    /// The formula for a starting value, kept at 0.5 or above (beyond it the brine is far from any start).
    static double WaterActivity(double soluteMolality)
    {
        const double aw = 1.0 - kWaterActivitySlope * soluteMolality;
        return aw > 0.5 ? aw : 0.5;
    }
};

/// Davies: log gamma = -A z^2 (sqrt I / (1 + sqrt I) - 0.3 I) for ions, 0.1 I for neutral species.
class DaviesModel : public ActivityModel {
public:
    explicit DaviesModel(double tempC);
    LogGamma Species(const GammaParams& p, double ionicStrength) const override;
    void Species(const std::vector<GammaParams>& p, double ionicStrength, std::vector<LogGamma>& out) const override;
    double A() const { return a_; }

private:
    friend class WateqDebyeHuckelModel;
    // the terms of an ion's law that depend on the ionic strength alone: log gamma = -A z^2 value, and
    // its derivative -A z^2 dI
    LogGamma IonTerms(double ionicStrength) const;
    double a_ = 0.0;
};

/// WATEQ Debye-Hückel: log gamma = -A z^2 sqrt I / (1 + B a sqrt I) + b I for species with an ion size
/// (a neutral one keeps its b I); Davies for other ions; 0.1 I for other neutral species.
class WateqDebyeHuckelModel : public ActivityModel {
public:
    explicit WateqDebyeHuckelModel(double tempC);
    LogGamma Species(const GammaParams& p, double ionicStrength) const override;
    void Species(const std::vector<GammaParams>& p, double ionicStrength, std::vector<LogGamma>& out) const override;
    double A() const { return a_; }
    double B() const { return b_; }

private:
    double a_ = 0.0, b_ = 0.0;
    DaviesModel davies_;
};

enum class ActivityLaw { WateqDebyeHuckel, Davies };

std::unique_ptr<ActivityModel> MakeActivityModel(ActivityLaw law, double tempC);

} // namespace phre33

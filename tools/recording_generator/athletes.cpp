/*
 * Builds the test athletes from either a mass or a weight and derives the other figure with the
 * one constant synthetic::kGravity, so the two agree in the truth data.
 */
#include "recipes.h"
#include "synthetic/synthetic_jump.h"

namespace vg::recgen {

Athlete Athlete::withMass(std::string name, double massKg) {
    return {std::move(name), massKg, massKg * synthetic::kGravity};
}

Athlete Athlete::withWeight(std::string name, double weightN) {
    return {std::move(name), weightN / synthetic::kGravity, weightN};
}

// An ordered_json keeps the keys in the order given here, name first.
nlohmann::ordered_json athleteJson(const Athlete& athlete) {
    return {{"name", athlete.name},
            {"body_mass_kg", athlete.massKg},
            {"body_weight_n", athlete.weightN}};
}

Athlete testera() {
    return Athlete::withMass("testera", 78.0);
}

// 856.0 N: the weight the pogo playback assumes for every recording without its own.
Athlete testerb() {
    return Athlete::withWeight("testerb", 856.0);
}

Athlete testerc() {
    return Athlete::withMass("testerc", 68.5);
}

}  // namespace vg::recgen

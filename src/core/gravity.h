#pragma once

// Gravity and the factors made from it, named for where each is used. Two values of g are in
// use on purpose and must not be merged: standard gravity (9.80665 m/s²) turns weights into
// masses in the jump analysis and converter counts into newtons in the devices, while 9.81 m/s²
// is what the kilogram sample factor, the pogo and golf analyses and the force overlays use.
// Results stored by earlier versions were computed with these exact values, so changing one
// changes stored and exported figures. No other file writes a value of g.
namespace vg::gravity {

// Standard gravity, m/s².
inline constexpr double kStandard = 9.80665;

// The jump analysis: body mass = body weight / g, relative peak force, and the jump heights
// g/2 · (flight time / 2)² and v² / 2g.
inline constexpr double kJump = kStandard;
inline constexpr double kJumpHalf = kJump / 2;   // 4.903325 m/s²
inline constexpr double kJumpTwice = kJump * 2;  // 19.6133 m/s²

// The devices' converter counts ↔ newtons (grams of load × g / 1000).
inline constexpr double kDeviceConversion = kStandard;

// The calibration screens: a channel's newtons shown as kilograms of the known weight.
inline constexpr double kCalibration = kStandard;

// The rounded g of the pogo analysis (jump height g·t²/8, power per kilogram of body mass), of
// the golf analysis (a force as mass × acceleration), of the kilogram sample factor and of the
// velocity integration of the force–velocity and force–displacement loops (whose body mass,
// from a body weight, divides by standard gravity).
inline constexpr double kRounded = 9.81;
inline constexpr double kPogo = kRounded;
inline constexpr double kGolf = kRounded;
inline constexpr double kKilogramSample = kRounded;
inline constexpr double kForceLoop = kRounded;
// Newtons per gram of the gram sample factor, written as the displays have always divided by
// it (1 / 0.00981 differs from 1000 / 9.81 in the last bit).
inline constexpr double kGramSample = 0.00981;

// The display factors from newtons: 1 / 9.80665 rounded to ten places for kilograms, and that
// times 1000 rounded to five places for grams (the literal values every display shows with).
inline constexpr double kKilogramDisplayFactor = 0.1019716213;
inline constexpr double kGramDisplayFactor = 101.97162;

}  // namespace vg::gravity

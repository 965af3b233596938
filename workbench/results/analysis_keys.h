// The keys of the analysis window's toolbar, each written once. The toolbar
// looks a button up by its key and fails loudly on a key it does not hold
// (inside an event handler that ends the program), so every place that
// builds, asks for or answers a button names it through these constants.
#pragma once

namespace vq::wb::analysis_key {

// Toolbar1, in slot order (the empty slots between groups have no key).
inline constexpr char kParametre[] = "Parametre";
inline constexpr char kClf[] = "CLF";
inline constexpr char kPoint[] = "point";
inline constexpr char kTrait[] = "trait";
inline constexpr char kRectangle[] = "rectangle";
inline constexpr char kSlider[] = "slider";
inline constexpr char kJauge[] = "jauge";
inline constexpr char kRosette[] = "rosette";
inline constexpr char kCombo1[] = "combo1";  // the slot of the selection's name box
inline constexpr char kSaveAos[] = "SaveAOS";
inline constexpr char kInitial[] = "Initial";
inline constexpr char kPreviousFile[] = "PreviousFile";
inline constexpr char kCombo4[] = "combo4";  // the slot of the step list
inline constexpr char kNextFile[] = "NextFile";
inline constexpr char kFinal[] = "Final";
inline constexpr char kRun[] = "Run";
inline constexpr char kFilm[] = "Film";
inline constexpr char kFilm2[] = "Film2";

// The buttons that pick on the picture, and with "CLF" the whole tool group.
inline constexpr const char* kPickKeys[] = {kPoint, kTrait, kRectangle, kSlider, kJauge, kRosette};
inline constexpr const char* kToolKeys[] = {kClf, kPoint, kTrait, kRectangle, kSlider, kJauge, kRosette};

// The buttons that move through the sequence or capture along it, usable
// only with more than one file.
inline constexpr const char* kSequenceKeys[] = {kInitial, kPreviousFile, kNextFile, kFinal, kFilm2};

}  // namespace vq::wb::analysis_key

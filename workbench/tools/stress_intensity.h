// Fracture parameters at the tip of a crack from the measured displacement
// field: the J integral and the mode I and mode II stress intensity factors
// by the domain (area) form of J and of two interaction integrals, with the
// asymptotic crack-tip fields of unit intensity as auxiliary fields, over the
// ring 0.4 R .. 0.8 R of the zone radius R around the tip; and the direction
// in which the crack would branch (maximum tangential stress).
//
// Plain C++ over the shared state: the crack (XFissureDep .. RayonFissure),
// the material (YoungModulus, PoissonRatio, plane stress), the calibration
// UnitPX, the pattern centres and their validity, the result mesh (ElemTab,
// NodeTab), GridStep, ShowBad, Klarg and WorkRectangle.
//
// Lengths and displacements enter in calibrated units (pixels x UnitPX) and
// the modulus in Pa (YoungModulus x 10^6): K is in Pa x unit^(1/2), J in Pa x
// unit. Elements whose centre lies in the crack band (Klarg x GridStep on
// either side of the crack, from its start to its tip) take no part, so the
// ring is cut where it crosses the crack faces: with a zone radius small
// against that band, KII comes out low (see StressIntensityWarning).
#pragma once

#include <string>

#include "core/data_collector.h"
#include "core/workbench_state.h"

namespace vq::tools {

// The crack: its start, its tip and the zone radius around the tip, picture
// pixels. Reals: a crack keeps its coordinates from file to file.
struct CrackDefinition {
  double XFissureDep = 0, YFissureDep = 0;
  double XFissureArr = 0, YFissureArr = 0;
  double RayonFissure = 0;
};

// The crack of the state, and a new crack into the state (FissureDefined
// set), as the crack line tool and the three-point selection give it.
CrackDefinition CrackOf(const wb::WorkbenchState& s);
void SetCrackDefinition(wb::WorkbenchState& s, const CrackDefinition& crack);

// The status text shown while the factors are computed.
inline constexpr const char* kStressIntensityBusyText =
    "Stress Intensity Factors calculation in progress, please wait ...";

// Why a crack cannot be measured (a crack of no length, a calibration of 0,
// a Poisson ratio of 1, a zone radius of 0); "" when it can.
std::string StressIntensityRefusal(const wb::WorkbenchState& s);

// A warning for a zone radius below 10 crack-band half-widths (Klarg x
// GridStep), where the cut ring biases KII low; "" otherwise.
std::string StressIntensityWarning(const wb::WorkbenchState& s);

// True when the picture point (px, py) lies inside the crack band of the
// state's crack (a ray towards +x crosses its outline an odd number of times).
bool InsideCrackBand(const wb::WorkbenchState& s, double px, double py);

// Computes the factors of the current result into the state:
// KiRadiusIn, KiRadiusOut (pixels), StressIntensityResult and CrackAngle (the
// predicted branch in picture axes, x right and y down, radians). A ring that
// holds no integration point of a used element gives five zeros and a branch
// along the crack. A refused crack (StressIntensityRefusal) gives zeros and
// StressIntensityResult.Computed false; the text says why. Returns the status
// text to show: the refusal, the warning, or kStressIntensityBusyText.
std::string CalculStressIntensity(wb::WorkbenchState& s);

// The title and column-head lines of the stress-intensity table, and one row
// for the displayed file (`fileName`), with the extra-value names and values
// of the collector. A result that was not computed gives a row of empty cells.
std::string StressIntensityTitle(const wb::WorkbenchState& s);
std::string StressIntensityHeads(const wb::WorkbenchState& s, const std::string& extraNames);
std::string StressIntensityRow(const wb::WorkbenchState& s, const std::string& fileName,
                               const std::string& extraValues);

// The listing of the stress-intensity table (AfficheKI): with `head` the
// table starts afresh (CollectorTitle, CollectorHeads, then ResetCollector);
// always the row of the displayed file, SeqFileName(StepIndex), goes to
// AppendToCollector.
void ListStressIntensity(wb::WorkbenchState& s, bool head, const std::string& extraNames,
                         const std::string& extraValues, wb::CollectorOperations& collector);

}  // namespace vq::tools

// The works of the analysis window and of its tools, by the names under
// which they run (vq::BusyOperation) and under which they are asked for
// (BusyOperation::IsRunning). A work is started and asked for through these
// constants only, so that a question cannot miss its work by a spelling.
#pragma once

namespace vq::wb {

// Works of the analysis window itself.
inline constexpr const char* kLoadWork = "load";                      // a result file read (LecRes)
inline constexpr const char* kStepWork = "step";                      // a file of the sequence shown (ShowStep)
inline constexpr const char* kRedrawWork = "redraw";                  // the analysis picture drawn (PicAnaRefresh)
inline constexpr const char* kSequencePlayerWork = "sequence player"; // the step buttons and the play
inline constexpr const char* kCaptureWork = "capture";                // a screen capture, one or per file
inline constexpr const char* kStressIntensityWork = "stress intensity";  // the crack's factors computed
inline constexpr const char* kExportWork = "export";                  // a finite-element file written
inline constexpr const char* kFlcDeterminationWork = "flc-determination";  // a forming-limit profile and graph

// The graph panel's own work: its graph drawn (a redraw from within a
// message box of that drawing does nothing).
inline constexpr const char* kFlcGraphWork = "flc-graph";

}  // namespace vq::wb

// The names the editor's code shares, each written once: the keys of its two
// toolbars and the names of its works. A toolbar looks a button up by its
// key and fails loudly on a key it does not hold, and the shared guard
// (BusyOperation) tells one work from another by its name alone, so a name
// typed twice could drift apart without a sound; here it cannot.
#pragma once

namespace vq::wb {

namespace key {

// Toolbar1, along the top edge, in button order.
inline constexpr char kParametre[] = "Parametre";
inline constexpr char kCombo1[] = "combo1";
inline constexpr char kSaveAoi[] = "SaveAOI";
inline constexpr char kPreviousData[] = "previousdata";
inline constexpr char kText1[] = "text1";
inline constexpr char kNextData[] = "nextdata";
inline constexpr char kEndData[] = "enddata";
inline constexpr char kFlashInfo2[] = "FlashInfo2";

// Toolbar2, along the left edge, in button order. The seven tools (from
// "slider" to "libre") form one group.
inline constexpr char kAllSelect[] = "allselect";
inline constexpr char kSlider[] = "slider";
inline constexpr char kJauge[] = "jauge";
inline constexpr char kRosette[] = "rosette";
inline constexpr char kClf[] = "clf";
inline constexpr char kTrait[] = "trait";
inline constexpr char kRectangle[] = "rectangle";
inline constexpr char kLibre[] = "libre";
inline constexpr char kGrille[] = "grille";
inline constexpr char kTrashLast[] = "trashlast";
inline constexpr char kTrash[] = "trash";
inline constexpr char kFlashInfo[] = "FlashInfo";
inline constexpr char kInitialSolution[] = "InitialSolution";
inline constexpr char kDazeveJauge[] = "DazeveJauge";

}  // namespace key

// The editor's works, as the shared guard names them: each runs once at a
// time, and while any runs the window's input passes the one gate.
namespace work {

inline constexpr char kSearch[] = "search";            // a start point's automatic search
inline constexpr char kAoi[] = "aoi";                  // a named area set being applied
inline constexpr char kGrid[] = "grid";                // the pattern grid being built
inline constexpr char kPropagation[] = "propagation";  // the propagation preview
inline constexpr char kMove[] = "move";                // a step to another file of the set
inline constexpr char kLoad[] = "load";                // a data file being read
inline constexpr char kEndDataWait[] = "enddata wait";  // "enddata" waiting for a file's preview

// Every work of the editor.
inline constexpr const char* kAll[] = {kSearch, kAoi, kGrid, kPropagation, kMove, kLoad, kEndDataWait};

}  // namespace work

}  // namespace vq::wb

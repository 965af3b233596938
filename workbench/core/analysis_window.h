// What the other windows use of the analysis window NewAnalyse: one
// instance, a child of the main window filling its client area, opened by
// the main window's "Analyse" button on the set named by CurrentFile. The
// analysis window implements AnalysisOperations; the shell's stand-in does
// until the real window registers itself (core/work_windows.h), so callers
// never depend on which of the two is loaded.
#pragma once

#include <cstdint>

namespace vq::wb {

class AnalysisOperations {
 public:
  virtual ~AnalysisOperations() = default;
  // Reads result file `fileIndex` of the SequenceList (from 1) into the
  // state, with its pictures, mesh, strains and ranges, without redrawing.
  // `keepView` is the window's KeepMinMax flag (-1: the view and the ranges
  // stay). False when nothing could be read.
  virtual bool LecRes(int32_t fileIndex, int16_t keepView) = 0;
  // The one redraw of the analysis picture.
  virtual void PicAnaRefresh() = 0;
  // Enable or disable the picking buttons of the toolbar ("point" to "rosette").
  virtual void PickEnabled() = 0;
  virtual void PickDisabled() = 0;
  // Releases the tool buttons ("CLF" to "rosette").
  virtual void ReleasePickButtons() = 0;
  // Deletes every gauge of the window's gauge control when there is one
  // (the control then clears the picture and the window redraws); nothing
  // when there is none.
  virtual void DeleteGauges() = 0;
};

// Loads the analysis window when it is not loaded (its load reads the set
// named by CurrentFile) and shows it.
void ShowNewAnalyse();
// Unloads the analysis window.
void CloseNewAnalyse();
bool IsNewAnalyseLoaded();
// The loaded analysis window; nullptr when it is not loaded (never loads it).
AnalysisOperations* LoadedNewAnalyse();

}  // namespace vq::wb

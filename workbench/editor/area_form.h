// The editor window's pictures: the reference view PicRef and the deformed
// view PicDef, each a zoomed copy of a hidden full-size surface (PicRefTemp,
// PicDefTemp) drawn from the decoded grey levels, with the overlays on top in
// picture pixels (outlines, pattern boxes, propagation colours, gauges and
// start-point markers); the zoom buttons, the extra-value and calibration
// frames, and the gauge control. It drives the editor's cores (grid, search,
// preview, writer) and shows what they give.
//
// This is the window's body; the toolbars, the drawing tools, the data-set
// navigation and the window's place among the workbench's windows are added
// around it.
#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "editor/data_file_writer.h"
#include "editor/extra_values.h"
#include "editor/propagation_preview.h"
#include "editor/start_point_search.h"
#include "picture_box.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vq {
class BusyOperation;
}
namespace vq::jauge {
class JaugeControl;
}

namespace vq::wb {

class AreaForm : public QWidget {
  Q_OBJECT

 public:
  // `registryFile` locates the gauge control (empty: the program's own).
  explicit AreaForm(QWidget* parent = nullptr, const std::string& registryFile = {});
  ~AreaForm() override;

  // ---- pictures (grey levels and views)
  // ChargePicArea, then the hidden full-size surfaces from the grey levels
  // and the first view (zoom 0.65). A refusal is shown and leaves both views
  // empty.
  bool LoadPictures();
  void AreAPicRefRefresh();
  void AreAPicDefRefresh();
  void AfficheAreaPicRef();
  void AfficheAreaPicDef();
  void OnCommand1Click();  // zoom of the reference view
  void OnCommand2Click();  // zoom of the deformed view

  // ---- grid and preview
  // Reads the parameters back, builds the grid and redraws both views (once
  // at a time; the event loop runs once in between).
  void CreateRectArea();
  void AffichePatternArea(int32_t n, int32_t rgb);
  void AfficheRectArea();
  // The best start point of every outline (the menu "Show the best start point").
  void ShowBestStartPoints();
  // The start-point marker: a gapped cross, two circles and the label, of
  // the same size on the screen at every zoom.
  void MireArea(PictureBox* picture, double x, double y, const QString& label, int width = 1);
  // The propagation preview, drawn on PicRef as it goes (once at a time).
  void PropagArea();

  // ---- extra values and calibration boxes
  void OnCombo2Enter();
  void OnCombo2Delete();
  void OnCombo2Click(int index);
  void OnText2Enter();
  void OnUnitPixChanged(bool xAxis);
  void OnUnitNameChanged(bool xAxis);
  // The readers' way to show values: each box disabled while its text is set.
  void ShowCalibration();
  void ShowExtraValues();

  // ---- data file
  // The gauge control's slots 1 .. NbJauge.
  std::vector<GaugeSlot> GaugeSlots() const;
  // Writes set member `index` under `typedName` (the name box's text).
  bool SauveDonArea(int index, const std::string& typedName);

  PictureBox* PicRef = nullptr;
  PictureBox* PicDef = nullptr;
  PictureBox* PicRefTemp = nullptr;
  PictureBox* PicDefTemp = nullptr;
  QPushButton* Command1 = nullptr;
  QPushButton* Command2 = nullptr;
  QGroupBox* Frame1 = nullptr;  // "Extra values"
  QGroupBox* Frame2 = nullptr;  // "Calibration"
  QComboBox* Combo2 = nullptr;
  QListWidget* List2 = nullptr;
  QLineEdit* Text2 = nullptr;
  QLineEdit* UnitPixX = nullptr;
  QLineEdit* UnitPixY = nullptr;
  QLineEdit* UnitX = nullptr;
  QLineEdit* UnitY = nullptr;
  std::unique_ptr<vq::jauge::JaugeControl> JaugeCtrl1;  // null when the control cannot be loaded

  double RefZoom = 0.65, DefZoom = 0.65;
  double RefPictureWidth = 0, RefPictureHeight = 0;
  double DefPictureWidth = 0, DefPictureHeight = 0;
  int16_t GridShown = -1;

  PropagationPreview Preview;
  StartPointSearch Search;
  ExtraValueList Extras;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildFrames();
  void FillHiddenSurface(PictureBox* surface, bool reference);
  bool SetViewScale(PictureBox* view, double zoom, double pictureWidth, double pictureHeight);
  void CopyZoomed(PictureBox* view, PictureBox* hidden, double pictureWidth, double pictureHeight);
  void PlaceFrames();
  void OnPicDefResized();

  vq::BusyOperation* previewBusy_ = nullptr;  // the running preview's guard
};

}  // namespace vq::wb

// The input-data window "Input data": the user picks a reference picture and
// deformed pictures of one folder, chooses a sequential or incremental set,
// reorders the deformed pictures by drag and drop, previews them, and
// continues: the set's files are written and the editor opens on the set.
// A click on the tree's root reopens an existing data or sequence file.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <string>
#include <vector>

#include "wrapping_label.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QTimer;
class QToolButton;

namespace vq {
class KeyedTree;
class PictureBox;
}

namespace vq::wb {

class MiseEnDonne : public QWidget {
  Q_OBJECT

 public:
  explicit MiseEnDonne(QWidget* parent = nullptr);
  ~MiseEnDonne() override;

  // The help line.
  void help2(const QString& text);
  // Exchanges the texts and tags of two nodes; keys, icons and places stay.
  void SwapNode(const QString& first, const QString& second);
  // Sorts elements 1..last by character codes; element 0 is left alone.
  static void SortPictureNames(std::vector<std::string>& list);
  // Writes the set's files. False when nothing or not all could be written
  // (the user was told) or the user chose to stay; then the window stays.
  bool SauveSeq();
  // The tree's node click.
  void SelectSetFiles(const QString& key);
  // "Click to continue ...": writes the set, closes, opens the editor.
  void ContinueToEditor();

  // Controls, by their names, for the tests and the other windows.
  KeyedTree* Tree1 = nullptr;
  QRadioButton* Option1[2] = {nullptr, nullptr};
  QPushButton* Command1 = nullptr;
  QLabel* FlashInfo = nullptr;
  QTimer* Timer1 = nullptr;
  QToolButton* EditButton = nullptr;
  QLabel* Label1 = nullptr;
  WrappingLabel* Label2 = nullptr;  // the summary panel, and the preview's caption
  PictureBox* Image2 = nullptr;
  // Whether the preview holds a picture now.
  bool PreviewHasPicture() const { return previewLoaded_; }

  // Window state.
  int16_t ExistingSet = 0;
  QString DragNode, DropNode;
  int16_t InDrag = 0;
  std::vector<std::string> DefNames, DefPaths;  // used from 1

  // The window's own size; it is made narrower when the main window's client
  // area is.
  QSize sizeHint() const override;

  static constexpr const char* kGeneralHint =
      "Click on the Reference Picture node to load a picture, click on the Data File Name node to load a data "
      "file (*.don) or a sequence file (*.seq)";

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildLayout();
  void LayoutControls();
  // A mode chosen by the user: the mode, the texts of "Rp" and "Dp" and the
  // ending of the set's file's name change together.
  void OnOptionClicked(int index);
  void OnEditButton();
  void OnNodePressed(const QString& key, Qt::MouseButton button);
  void OnDropped(const QString& dragged, const QString& target);
  void OnKeyReleased(const QString& key);
  void ReferenceRoad();
  void DeformedRoad();
  void ExistingFileRoad();
  void ArmContinue(bool on);
  void ShowPreview(const QString& name, const QString& path, bool show);
  void HidePreview();
  void SetSummary(const QString& text);
  void RemoveReferenceAndDeformed();
  void AddDeformedNode(int number, const QString& name, const QString& path);
  QString DeformedText() const;
  void StoreLastDir();
  void NameSetFile(const std::string& lastName);
  void FolderError();
  // Whether every picture name can be written into a line of the set's
  // files (line_values.h); otherwise the user is told which cannot, and why.
  bool PictureNamesFit(const std::vector<std::string>& names);
  // Whether the name of every picture at `paths`, lower-cased as the set's
  // data files write it, still leads to that picture and to no other file
  // of its folder (lower_cased_name.h); otherwise the user is told which
  // two files, and to rename one.
  bool LowerCaseNamesKeepTheirPictures(const std::vector<std::string>& paths);
  // Whether every picture at `paths` is one the engine reads, of the
  // reference picture's size; otherwise the user is told which are not, and
  // why, and the set's name goes back to the reference's.
  bool DeformedPicturesFit(const std::vector<std::string>& paths);
  static bool IsFixedNode(const QString& key);

  bool busy_ = false;
  bool previewLoaded_ = false;
  QSize ownSize_;
};

}  // namespace vq::wb

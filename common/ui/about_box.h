// The About box shared by the workbench and the engine: product, maker and
// contact lines, a picture, and the authors' photograph shown while the mouse
// button is held on the authors' line. A click anywhere else closes it.
#pragma once

#include <QWidget>

class QLabel;

namespace vq {

class APropos : public QWidget {
  Q_OBJECT
 public:
  explicit APropos(QWidget* parent = nullptr);

  QLabel* authorsLabel() const { return authors_; }
  QLabel* photo() const { return photo_; }
  QLabel* picture() const { return picture_; }

  // Shows the program's one box (deleted when closed), centred on the
  // screen, without waiting for it. While a box is open, asking again
  // brings that box to the front: the window exists once.
  static APropos* showAbout(QWidget* parent = nullptr);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  QLabel* picture_ = nullptr;
  QLabel* authors_ = nullptr;
  QLabel* photo_ = nullptr;
};

}  // namespace vq

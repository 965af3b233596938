// The splash window: a picture in the middle of the main window's client
// area, open for the whole run. It holds the shared file dialog (CMD1()).
// Moving the mouse over the picture writes the picture's name on the first
// status line.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <vector>

class QLabel;

namespace vq::wb {

class Pub : public QWidget {
  Q_OBJECT
 public:
  explicit Pub(QWidget* parent = nullptr);

  struct Picture {
    QString name;
    QImage image;
  };
  // The pictures of its image list.
  static const std::vector<Picture>& Pictures();

  void SetPicture(int index);
  QString PictureName() const;
  QLabel* PictureLabel() const { return picture_; }

  // Centres the window in its parent and the picture in the window.
  void CentreInParent();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* picture_ = nullptr;
  int index_ = 0;
};

}  // namespace vq::wb

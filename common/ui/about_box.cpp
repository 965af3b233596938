/*
 * Draws two pictures in code and builds a window of labels whose mouse presses all pass through
 * the box's event filter. Pressing on the authors' line shows the photograph until the button is
 * released. A press on any other label or on the box itself closes it. showAbout keeps one box at
 * a time through a static QPointer, and showEvent re-centres the box on the primary screen each
 * time it appears.
 */
#include "about_box.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include "screen_room.h"

namespace vq {

namespace {

// The emblem: a speckled square with a grid of patterns over it.
QPixmap Emblem() {
  QImage img(96, 96, QImage::Format_RGB32);
  img.fill(QColor(235, 235, 235));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  // A fixed seed puts the speckles in the same places on every draw. Each dot's x and y fall in
  // 8..87, inside the frame drawn later.
  unsigned seed = 12345;
  for (int i = 0; i < 260; ++i) {
    seed = seed * 1103515245u + 12345u;
    int x = 8 + static_cast<int>((seed >> 8) % 80);
    seed = seed * 1103515245u + 12345u;
    int y = 8 + static_cast<int>((seed >> 8) % 80);
    int g = 40 + static_cast<int>((seed >> 20) % 120);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(g, g, g));
    p.drawEllipse(QPointF(x, y), 2.2, 2.2);
  }
  p.setPen(QPen(QColor(0, 150, 0), 1));
  p.setBrush(Qt::NoBrush);
  // Lines at 16, 32, 48, 64 and 80 divide the framed 80-pixel square into a grid.
  for (int k = 16; k <= 80; k += 16) {
    p.drawLine(k, 8, k, 88);
    p.drawLine(8, k, 88, k);
  }
  p.setPen(QPen(Qt::black, 2));
  p.drawRect(8, 8, 80, 80);
  return QPixmap::fromImage(img);
}

// The authors' photograph: a plain portrait sketch.
QPixmap Portrait() {
  QImage img(96, 96, QImage::Format_RGB32);
  img.fill(QColor(200, 220, 240));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(90, 90, 140));
  // This ellipse reaches y 122, past the 96-pixel image, so the body is cut off at the bottom
  // edge.
  p.drawEllipse(QRectF(18, 62, 60, 60));
  p.setBrush(QColor(240, 200, 170));
  p.drawEllipse(QRectF(30, 18, 36, 44));
  return QPixmap::fromImage(img);
}

}  // namespace

APropos::APropos(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle("About ...");
  // A box built directly is not deleted on close; only the one made by showAbout switches this on.
  setAttribute(Qt::WA_DeleteOnClose, false);
  auto* layout = new QVBoxLayout(this);

  picture_ = new QLabel(this);
  picture_->setPixmap(Emblem());
  picture_->setAlignment(Qt::AlignCenter);
  layout->addWidget(picture_);

  const char* lines[] = {
      "Velquin / Dazeve - Version 4.21.0 - velquin.example.org",
      "Laboratory of Experimental Mechanics",
      "Institute of Engineering Sciences, 1 Campus Road, 00000 University Town",
      "Distributed by Orvalis, 2 Harbour Street, 00000 Port Town",
      "Phone +00 0 00 00 00 00 - Fax +00 0 00 00 00 01",
      "Contact: contact@velquin.example.org",
      "First release: 1998 - Last revision: 2026",
  };
  for (const char* text : lines) {
    auto* label = new QLabel(QString::fromUtf8(text), this);
    // Presses on each label reach eventFilter, which closes the box.
    label->installEventFilter(this);
    layout->addWidget(label);
  }
  authors_ = new QLabel("Authors: the Velquin team (Keldor)", this);
  authors_->setObjectName("authors");
  authors_->installEventFilter(this);
  layout->addWidget(authors_);

  photo_ = new QLabel(this);
  photo_->setObjectName("photo");
  photo_->setPixmap(Portrait());
  photo_->setAlignment(Qt::AlignCenter);
  photo_->hide();
  layout->addWidget(photo_);

  picture_->installEventFilter(this);
  photo_->installEventFilter(this);
  // The window follows the layout's size, so showing or hiding the photo grows or shrinks it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

APropos* APropos::showAbout(QWidget* parent) {
  static QPointer<APropos> open;
  // A box closed a moment ago waits for its deletion: a new one takes its place.
  if (!open || open->isHidden()) {
    open = new APropos(parent);
    open->setAttribute(Qt::WA_DeleteOnClose, true);
    OpenAboveTheProgram(open);
  }
  open->show();
  open->raise();
  open->activateWindow();
  return open;
}

bool APropos::eventFilter(QObject* watched, QEvent* event) {
  if (watched == authors_) {
    // Returning true keeps the label from handling the press or release itself; its other events
    // pass through.
    if (event->type() == QEvent::MouseButtonPress) {
      photo_->show();
      return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
      photo_->hide();
      return true;
    }
    return false;
  }
  // The photo is left out so that a press on it does not close the box.
  if (event->type() == QEvent::MouseButtonPress && watched != photo_) {
    close();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void APropos::mousePressEvent(QMouseEvent* event) {
  event->accept();
  close();
}

void APropos::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Sizing first gives move the final width and height: on a 1920x1080 screen, a 400x300 box goes
  // to (760, 390).
  adjustSize();
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect s = screen->geometry();
    move((s.width() - width()) / 2, (s.height() - height()) / 2);
  }
}

void APropos::hideEvent(QHideEvent* event) {
  // A box hidden while the button is still held would otherwise show the photo when it next opens.
  photo_->hide();
  QWidget::hideEvent(event);
}

}  // namespace vq

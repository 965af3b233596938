#include "form1.h"

#include <algorithm>
#include <memory>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QResizeEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <cstdio>

#include "about_box.h"
#include "batch_driver.h"
#include "dialog_service.h"
#include "face_images.h"
#include "job_data.h"
#include "picture_box.h"
#include "screen_room.h"

namespace dz {

namespace {
constexpr int kDesignWidth = vq::kEngineClientWidth, kDesignHeight = vq::kEngineClientHeight;  // as designed
// At most this many marks wait before they are drawn (the walk also asks
// for them every few tens of milliseconds, and every progress step draws
// them).
constexpr std::size_t kMarksPerBatch = 256;
}  // namespace

Form1::Form1(std::vector<std::string> args, QWidget* parent)
    : QMainWindow(parent), args_(std::move(args)), steps_(std::make_unique<JobSteps>(DefaultJobSteps())) {
  setObjectName("Form1");
  setWindowTitle(QString::fromUtf8(kModuleBanner));
  exitProgram = [] { QCoreApplication::exit(0); };
  startDir_ = args_.size() > 1 ? args_[1] : std::string();

  auto* client = new QWidget(this);
  client->setMinimumSize(kDesignWidth, kDesignHeight);
  setCentralWidget(client);
  client_ = client;

  picRef_ = new vq::PictureBox(client);
  picRef_->setObjectName("PicRef");
  picRef_->setGeometry(9, 8, 200, 200);
  picRef_->setSurfaceSize(200, 200);
  picRef_->setBackColor(palette().window().color());
  picRef_->cls();

  picRefTemp_ = new vq::PictureBox(client);
  picRefTemp_->setObjectName("PicRefTemp");
  picRefTemp_->hide();

  picDef_ = new QLabel(client);
  picDef_->setObjectName("PicDef");
  picDef_->setGeometry(216, 8, 200, 200);
  picDef_->setScaledContents(true);

  smiley_ = new QLabel(client);
  smiley_->setObjectName("Smiley");
  smiley_->setGeometry(209 - 12 + 4, 8 + 100 - 11, 24, 22);
  smiley_->setPixmap(FaceImage(1));
  smiley_->raise();

  progress_ = new QProgressBar(client);
  progress_->setObjectName("ProgressBar1");
  progress_->setGeometry(8, 216, 409, 25);
  progress_->setRange(0, 100);
  progress_->setValue(0);

  text1_ = new QPlainTextEdit(client);
  text1_->setObjectName("Text1");
  text1_->setGeometry(8, 248, 361, 65);
  text1_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // A log that gets lower shows fewer whole lines, and scrolls so that the
  // caret's line, the last one written, stays whole in sight: the
  // horizontal scroll bar that the first long line brings shows only once
  // the events run (under the final message box, which leaves no way to
  // scroll) and would hide half of that line.
  connect(text1_->verticalScrollBar(), &QScrollBar::rangeChanged, this, &Form1::ShowCaretLine);

  arret_ = new QToolButton(client);
  arret_->setObjectName("Arret");
  arret_->setGeometry(383, 266, 33, 32);
  arret_->setIcon(QIcon(StopImage()));
  arret_->setIconSize(QSize(16, 16));
  arret_->setToolTip("Stop");
  connect(arret_, &QToolButton::clicked, this, &Form1::onArret);

  aboutMnu_ = menuBar()->addAction("About");
  aboutMnu_->setObjectName("AboutMNU");
  connect(aboutMnu_, &QAction::triggered, this, &Form1::onAbout);

  timer1_ = new QTimer(this);
  timer1_->setObjectName("Timer1");
  timer1_->setSingleShot(true);
  timer1_->setInterval(500);
  connect(timer1_, &QTimer::timeout, this, &Form1::onTimer);

  LayoutClient(kDesignWidth, kDesignHeight);

  // Load: caption set, one yield, then the timer.
  QCoreApplication::processEvents();
  timer1_->start();
}

Form1::~Form1() {
  if (busy_) QApplication::restoreOverrideCursor();
}

void Form1::setJobSteps(const JobSteps& steps) { *steps_ = steps; }

void Form1::ShowCentred() {
  adjustSize();
  const QSize frame = size().grownBy(vq::FrameMargins(this));
  vq::PlaceFrame(this, vq::EngineWindowFrame(vq::ScreenArea(this), vq::AvailableArea(this), frame));
  show();
}

void Form1::AppendLog(const std::string& line) {
  QTextCursor c = text1_->textCursor();
  c.setPosition(c.selectionEnd());
  c.insertText("\n" + QString::fromStdString(line));
  text1_->setTextCursor(c);
  // The caret after a long line scrolled the log sideways; every new line
  // is read from its start.
  text1_->horizontalScrollBar()->setValue(text1_->horizontalScrollBar()->minimum());
  if (echoLog) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
  }
}

void Form1::ShowCaretLine() {
  QScrollBar* sideways = text1_->horizontalScrollBar();
  const int along = sideways->value();
  text1_->ensureCursorVisible();
  sideways->setValue(along);
}

void Form1::SetProgress(int percent) {
  FlushMarks();
  progress_->setValue(std::clamp(percent, 0, 100));
}

void Form1::SetSmiley(int face) {
  if (face < 1 || face > 3 || face == face_) return;
  face_ = face;
  smiley_->setPixmap(FaceImage(face));
}

void Form1::ShowReferencePicture(const GreyView& picture) {
  if (picture.pixels == nullptr || picture.width <= 0 || picture.height <= 0) return;
  QImage grey(picture.pixels, picture.width, picture.height, picture.width, QImage::Format_Grayscale8);
  picRefTemp_->setSurfaceSize(picture.width, picture.height);
  picRefTemp_->setPicture(grey.convertToFormat(QImage::Format_RGB32));
  marks_.clear();
  drawnMarks_ = 0;
  ShowRefPicture();
}

void Form1::ShowRefPicture() {
  const QImage& source = picRefTemp_->image();
  picRef_->setScaleMode(vq::ScaleMode::Pixels);
  picRef_->stretchBlt(QRect(0, 0, picRef_->pixelWidth(), picRef_->pixelHeight()), source, source.rect());
  picRef_->setScale(0, 0, source.width(), source.height());
  picRef_->update();
}

void Form1::ShowDeformedPicture(const GreyView& picture) {
  if (picture.pixels == nullptr || picture.width <= 0 || picture.height <= 0) {
    picDef_->clear();
    return;
  }
  QImage grey(picture.pixels, picture.width, picture.height, picture.width, QImage::Format_Grayscale8);
  picDef_->setPixmap(QPixmap::fromImage(grey.copy()));
}

// Marks are gathered and drawn together: when the walk asks for them,
// at every progress step, or when a batch is full. The view is painted on
// the screen only when the calculation yields, so the picture the user sees
// is the same as with one drawing per mark.
void Form1::MarkPattern(int x, int y, int size, bool good) {
  marks_.push_back({x, y, size, good});
  if (marks_.size() - drawnMarks_ >= kMarksPerBatch) FlushMarks();
}

void Form1::FlushMarks() {
  if (drawnMarks_ >= marks_.size()) return;
  DrawMarks(drawnMarks_);
  drawnMarks_ = marks_.size();
}

void Form1::DrawMarks(std::size_t first) {
  if (first >= marks_.size()) return;
  const QColor green(0, 200, 0), lightRed(255, 0, 0);
  const QRect bounds = picRef_->image().rect().adjusted(-1, -1, 1, 1);
  // Rounded as the drawing surface rounds its own boxes.
  auto pixel = [this](double v, bool alongX) {
    const double p = alongX ? picRef_->toPixelX(v) : picRef_->toPixelY(v);
    return static_cast<int>(std::floor(std::clamp(p, -1.0e6, 1.0e6) + 0.5));
  };
  picRef_->paintWith([&](QPainter& p) {
    for (std::size_t i = first; i < marks_.size(); ++i) {
      const Mark& m = marks_[i];
      const double half = m.size / 3.0;
      const int x1 = pixel(m.x - half, true), x2 = pixel(m.x + half, true);
      const int y1 = pixel(m.y - half, false), y2 = pixel(m.y + half, false);
      const QRect rect = QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2)))
                             .intersected(bounds);
      p.fillRect(rect, m.good ? green : lightRed);
    }
  });
}

void Form1::YieldToEvents() {
  FlushMarks();
  picRef_->update();
  QCoreApplication::processEvents();
  if (closing_) throw RunAborted{};
}

void Form1::LayoutClient(int w, int h) {
  const int dw = std::max(0, w - kDesignWidth), dh = std::max(0, h - kDesignHeight);
  const int viewW = 200 + dw / 2, viewH = 200 + (2 * dh) / 3;
  const int below = 8 + viewH;  // the views' lower edge
  const QSize viewBefore = picRef_->size();
  picRef_->setGeometry(9, 8, viewW, viewH);
  picDef_->setGeometry(216 + dw / 2, 8, viewW + (dw % 2), viewH);
  smiley_->setGeometry(9 + viewW - 8, 8 + viewH / 2 - 11, 24, 22);
  progress_->setGeometry(8, below + 8, 409 + dw, 25);
  const int logTop = below + 40, logH = 65 + (dh - (2 * dh) / 3);
  text1_->setGeometry(8, logTop, 361 + dw, logH);
  arret_->setGeometry(383 + dw, logTop + 18 + (logH - 65) / 2, 33, 32);
  if (viewBefore != QSize(viewW, viewH)) {
    picRef_->setSurfaceSize(viewW, viewH);
    picRef_->cls();
    if (!picRefTemp_->image().isNull() && picRefTemp_->pixelWidth() > 0) {
      ShowRefPicture();
      DrawMarks(0);
      drawnMarks_ = marks_.size();
    }
  }
}

void Form1::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  if (client_ != nullptr) LayoutClient(client_->width(), client_->height());
}

void Form1::ShowMessage(const std::string& text) {
  if (echoLog) {
    std::fputs(("[message] " + text + "\n").c_str(), stdout);
    std::fflush(stdout);
  }
  vq::Dialogs().message(this, QString::fromStdString(text));
}

void Form1::SetBusyPointer(bool busy) {
  if (busy == busy_) return;
  busy_ = busy;
  if (busy) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    QApplication::restoreOverrideCursor();
  }
}

void Form1::onTimer() {
  if (running_ || ended_) return;
  running_ = true;
  stopFlag_ = false;
  bool aborted = false;
  try {
    BatchDriver driver(*this, *steps_);
    driver.RunJobs(args_);
  } catch (const RunAborted&) {
    aborted = true;
  }
  SetBusyPointer(false);
  running_ = false;
  ended_ = true;
  if (!aborted) {
    // The final exit leaves the working folder as it is.
    if (exitProgram) exitProgram();
  }
}

void Form1::onArret() { stopFlag_ = true; }

void Form1::onAbout() { vq::APropos::showAbout(this); }

void Form1::closeEvent(QCloseEvent* event) {
  event->accept();
  if (closing_) return;
  closing_ = true;
  timer1_->stop();
  if (!startDir_.empty()) QDir::setCurrent(QString::fromStdString(startDir_));
  // A running batch ends at its next yield (RunAborted); the program ends now.
  if (exitProgram) exitProgram();
}

}  // namespace dz

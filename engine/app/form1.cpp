#include "form1.h"

#include <algorithm>
#include <memory>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <cstdio>

#include "about_box.h"
#include "batch_driver.h"
#include "dialog_service.h"
#include "face_images.h"
#include "job_data.h"
#include "picture_box.h"

namespace dz {

Form1::Form1(std::vector<std::string> args, QWidget* parent)
    : QMainWindow(parent), args_(std::move(args)), steps_(std::make_unique<JobSteps>(DefaultJobSteps())) {
  setObjectName("Form1");
  setWindowTitle(QString::fromUtf8(kModuleBanner));
  exitProgram = [] { QCoreApplication::exit(0); };
  startDir_ = args_.size() > 1 ? args_[1] : std::string();

  auto* client = new QWidget(this);
  client->setFixedSize(426, 320);
  setCentralWidget(client);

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

  // Load: caption set, one yield, then the timer.
  QCoreApplication::processEvents();
  timer1_->start();
}

Form1::~Form1() {
  if (busy_) QApplication::restoreOverrideCursor();
}

void Form1::setJobSteps(const JobSteps& steps) { *steps_ = steps; }

void Form1::AppendLog(const std::string& line) {
  QTextCursor c = text1_->textCursor();
  c.setPosition(c.selectionEnd());
  c.insertText("\n" + QString::fromStdString(line));
  text1_->setTextCursor(c);
  if (echoLog) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
  }
}

void Form1::SetProgress(int percent) { progress_->setValue(std::clamp(percent, 0, 100)); }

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

void Form1::MarkPattern(int x, int y, int size, bool good) {
  const double half = size / 3.0;
  picRef_->box(x - half, y - half, x + half, y + half, good ? QColor(0, 200, 0) : QColor(255, 0, 0), true);
}

void Form1::YieldToEvents() {
  picRef_->update();
  QCoreApplication::processEvents();
  if (closing_) throw RunAborted{};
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

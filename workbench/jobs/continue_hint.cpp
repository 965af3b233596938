/*
 * Builds the continue button, its blinking hint icon and the timer, all children of the window,
 * and switches them on and off together.
 */
#include "jobs/continue_hint.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "jobs/job_icons.h"

namespace vq::jobs {

void MakeContinueHint(QWidget* window, QPushButton*& button, QLabel*& hint, QTimer*& timer) {
  button = new QPushButton("Click to continue ...", window);
  button->setObjectName("Command1");
  button->setEnabled(false);

  hint = new QLabel(window);
  hint->setObjectName("FlashInfo");
  hint->setPixmap(JobPixmap(JobIcon::Hint));
  hint->hide();

  timer = new QTimer(window);
  timer->setInterval(500);
  QLabel* blinking = hint;
  // The label is the connection's receiver, so the toggle ends with it; a flip every 500 ms makes
  // one full blink each second.
  QObject::connect(timer, &QTimer::timeout, blinking, [blinking] { blinking->setVisible(!blinking->isVisible()); });
}

void ArmContinueHint(QPushButton* button, QLabel* hint, QTimer* timer, bool on) {
  button->setEnabled(on);
  if (on) {
    timer->start();
    hint->show();
  } else {
    timer->stop();
    hint->hide();
  }
}

}  // namespace vq::jobs

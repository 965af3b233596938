// The "Click to continue ..." button of the job windows and the hint icon that
// blinks beside it while the button can be clicked.
#pragma once

class QLabel;
class QPushButton;
class QTimer;
class QWidget;

namespace vq::jobs {

// Makes, as children of `window` and in this order, the disabled button
// "Command1", the hidden hint icon "FlashInfo" and the 500 ms timer that makes
// the hint blink. The window places the button and the hint and connects the
// button's click.
void MakeContinueHint(QWidget* window, QPushButton*& button, QLabel*& hint, QTimer*& timer);

// Enables the button and starts the hint blinking, or disables the button and
// hides the hint.
void ArmContinueHint(QPushButton* button, QLabel* hint, QTimer* timer, bool on);

}  // namespace vq::jobs

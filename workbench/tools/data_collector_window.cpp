#include "tools/data_collector_window.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include "core/main_form.h"
#include "core/workbench_state.h"

namespace vq::wb {

namespace {

// Where the first showing puts the window's outer frame, on the screen.
constexpr QRect kOuterFrame(10, 10, 850, 300);

}  // namespace

Info::Info() {
  setObjectName(QStringLiteral("Info"));
  setWindowTitle(QStringLiteral("Data collector"));
  QFont windowFont(QStringLiteral("MS Sans Serif"));
  windowFont.setPointSizeF(8.25);
  windowFont.setBold(true);
  setFont(windowFont);

  picture1_ = new QWidget(this);
  picture1_->setObjectName(QStringLiteral("Picture1"));
  const std::array<QString, 2> captions{QStringLiteral("Paste to clipboard"), QStringLiteral("Erase all data")};
  const std::array<int, 2> lefts{3, 128};
  for (int i = 0; i < 2; ++i) {
    auto* button = new QPushButton(captions[static_cast<std::size_t>(i)], picture1_);
    button->setObjectName(QStringLiteral("Command1_%1").arg(i));
    button->setGeometry(lefts[static_cast<std::size_t>(i)], 3, 118, 19);
    connect(button, &QPushButton::clicked, this, [this, i] { OnCommand1Click(i); });
    command1_[static_cast<std::size_t>(i)] = button;
  }

  dataText_ = new QPlainTextEdit(this);
  dataText_->setObjectName(QStringLiteral("DataText"));
  QFont courier(QStringLiteral("Courier"));
  courier.setStyleHint(QFont::TypeWriter);
  courier.setFixedPitch(true);
  courier.setBold(false);
  courier.setPointSizeF(9.75);
  dataText_->setFont(courier);
  dataText_->setLineWrapMode(QPlainTextEdit::NoWrap);
  dataText_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  dataText_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  dataText_->setTabStopDistance(QFontMetricsF(courier).horizontalAdvance(QLatin1Char(' ')) * 8);
  resize(kOuterFrame.size());
  OnFormResize();
}

Info::~Info() { EndCollectorPicking(); }

void Info::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!loaded_) OnFormLoad();
}

void Info::OnFormLoad() {
  loaded_ = true;
  // The outer frame, decorations included, covers kOuterFrame.
  const QSize decoration = frameGeometry().size() - size();
  move(kOuterFrame.topLeft());
  resize(kOuterFrame.size() - decoration);
  OnFormResize();
  ShowStatus(QStringLiteral("Close Info windows to stop the picking"));
}

void Info::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  OnFormResize();
}

void Info::OnFormResize() {
  picture1_->setGeometry(0, 0, width(), kStripHeight);
  // A window lower than the strip leaves the text box without height.
  dataText_->setGeometry(0, kStripHeight, width(), std::max(0, height() - kStripHeight));
}

void Info::ResetCollector() {
  const WorkbenchState& s = State();
  dataText_->clear();
  QTextCursor cursor = dataText_->textCursor();
  cursor.insertText(QString::fromStdString(s.CollectorTitle));
  cursor.insertText(QString::fromStdString(s.CollectorHeads));
  dataText_->setTextCursor(cursor);
}

void Info::AppendToCollector(const std::string& text) {
  QTextCursor end(dataText_->document());
  end.movePosition(QTextCursor::End);
  end.insertText(QString::fromStdString(text));
  dataText_->setTextCursor(end);
  dataText_->ensureCursorVisible();
}

std::string Info::Text() const {
  QString text = dataText_->toPlainText();
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return text.toStdString();
}

void Info::OnCommand1Click(int index) {
  if (index == 0) {
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(QString::fromStdString(Text()));
  }
  ResetCollector();
}

}  // namespace vq::wb

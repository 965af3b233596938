#include "tools/data_collector_window.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QScreen>
#include <QStatusBar>
#include <QTextCursor>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <optional>
#include <tuple>
#include <vector>

#include "busy_operation.h"
#include "core/main_form.h"
#include "core/work_windows.h"
#include "core/workbench_state.h"
#include "keyed_toolbar.h"
#include "picture_box.h"
#include "screen_room.h"
#include "results/new_analyse.h"
#include "tools/status_line.h"

namespace vq::wb {

namespace {

// The size of the window's outer frame, and its place when there is no
// main window to keep clear of.
constexpr QRect kOuterFrame(10, 10, 850, 300);
const QString kPickingHint = QStringLiteral("Close Info windows to stop the picking");

// Where the user last left a collector in this session (its outer frame),
// once the user has moved or sized one.
std::optional<QRect>& UserPlace() {
  static std::optional<QRect> place;
  return place;
}

// The screen rectangle of a widget, empty when it is hidden.
QRect OnScreen(const QWidget* w) {
  if (!w || !w->isVisible()) return {};
  return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// Whether most of `frame` lies on a screen: a place left on a screen that
// is gone is not taken again.
bool OnAScreen(const QRect& frame) {
  for (const QScreen* screen : QGuiApplication::screens()) {
    const QRect common = screen->availableGeometry().intersected(frame);
    if (common.width() * 2 >= frame.width() && common.height() * 2 >= frame.height()) return true;
  }
  return false;
}

// The picture as the analysis window shows it on the screen: the picture's
// pixels 0..Lima, 0..Hima in the field picture's scale (the whole field
// picture while the size is not known), within the window.
QRect ShownPicture(const NewAnalyse& analysis) {
  const vq::PictureBox* pic = analysis.PicAna;
  QRect shown = OnScreen(pic);
  const WorkbenchState& s = State();
  if (!shown.isEmpty() && s.Lima > 0 && s.Hima > 0) {
    const QPoint a = pic->mapToGlobal(QPoint(qRound(pic->toPixelX(0)), qRound(pic->toPixelY(0))));
    const QPoint b = pic->mapToGlobal(QPoint(qRound(pic->toPixelX(s.Lima)), qRound(pic->toPixelY(s.Hima))));
    shown = shown.intersected(QRect(a, b).normalized());
  }
  return shown.intersected(OnScreen(&analysis));
}

// The lower edge of the band the collector keeps clear of: everything from
// the main window's top down to its button bar's lower edge, and to the
// analysis toolbar's when that window shows.
int ClearBottom(const MDIForm1& main) {
  int clearBottom = main.frameGeometry().y();
  for (const QToolBar* bar : main.findChildren<QToolBar*>()) {
    const QRect r = OnScreen(bar);
    if (!r.isEmpty()) clearBottom = std::max(clearBottom, r.y() + r.height());
  }
  if (const auto* analysis = dynamic_cast<const NewAnalyse*>(WorkWindowInstance(WorkWindow::Analysis))) {
    const QRect r = OnScreen(analysis->Toolbar1);
    if (!r.isEmpty()) clearBottom = std::max(clearBottom, r.y() + r.height());
  }
  return clearBottom;
}

// The bars of the minimised windows of the main window's client area, on
// the screen.
std::vector<QRect> MinimisedBars(const MDIForm1& main) {
  std::vector<QRect> bars;
  const QMdiArea* mdi = main.ClientMdi();
  if (!mdi) return bars;
  for (const QMdiSubWindow* frame : mdi->subWindowList()) {
    if (!frame->isMinimized()) continue;
    const QRect r = OnScreen(frame);
    if (!r.isEmpty()) bars.push_back(r);
  }
  return bars;
}

}  // namespace

QRect CollectorClearOfBars(const QRect& place, const std::vector<QRect>& bars, const QRect& screen, int clearBottom) {
  const auto hidesNone = [&bars](const QRect& r) {
    return std::none_of(bars.begin(), bars.end(), [&r](const QRect& bar) { return r.intersects(bar); });
  };
  if (hidesNone(place)) return place;
  const int screenTop = screen.y(), screenBottom = screen.y() + screen.height();
  const int screenRight = screen.x() + screen.width();
  const int w = place.width(), h = place.height();
  int barsTop = screenBottom, barsRight = screen.x(), barsBottom = screenTop;
  for (const QRect& bar : bars) {
    if (bar.x() < place.x() + w && place.x() < bar.x() + bar.width()) barsTop = std::min(barsTop, bar.y());
    barsRight = std::max(barsRight, bar.x() + bar.width());
    barsBottom = std::max(barsBottom, bar.y() + bar.height());
  }
  std::vector<QRect> places;
  const int above = std::min(h, barsTop - std::max(screenTop, clearBottom));
  if (above >= std::min(h, kCollectorLeastHeight)) places.emplace_back(place.x(), barsTop - above, w, above);
  if (barsRight + w <= screenRight) places.emplace_back(barsRight, place.y(), w, h);
  if (barsBottom + h <= screenBottom) places.emplace_back(place.x(), barsBottom, w, h);
  for (const QRect& r : places)
    if (hidesNone(r)) return r;
  return place;
}

QRect CollectorPlacement(QSize size, const QRect& screen, const QRect& mainFrame, int clearBottom, int lowest,
                         const QRect& picture) {
  const int screenTop = screen.y(), screenBottom = screen.y() + screen.height();
  const int screenLeft = screen.x(), screenRight = screen.x() + screen.width();
  // On the screen: no wider than it, and no higher than the room below the
  // buttons and toolbars, as long as a few rows of the table still show.
  const int w = std::min(size.width(), screen.width());
  const int room = screenBottom - std::max(screenTop, clearBottom);
  const int h = std::min(size.height(), std::max(room, std::min(size.height(), kCollectorLeastHeight)));
  const int mainTop = mainFrame.y(), mainBottom = mainFrame.y() + mainFrame.height();
  const int mainLeft = mainFrame.x(), mainRight = mainFrame.x() + mainFrame.width();
  const auto fitX = [&](int left) { return std::max(screenLeft, std::min(left, screenRight - w)); };
  const auto fitY = [&](int top) { return std::max(screenTop, std::min(top, screenBottom - h)); };
  if (screenBottom - mainBottom >= h) return {fitX(mainLeft), mainBottom, w, h};
  if (mainTop - screenTop >= h) return {fitX(mainLeft), mainTop - h, w, h};
  if (screenRight - mainRight >= w) return {mainRight, fitY(mainTop), w, h};
  if (mainLeft - screenLeft >= w) return {mainLeft - w, fitY(mainTop), w, h};

  // Over the main window, below its band of buttons and toolbars.
  const int lowTop = std::max(clearBottom, screenTop);
  const int highTop = std::max(lowTop, screenBottom - h);
  const int usualTop = std::max(lowTop, std::min(lowest, screenBottom) - h);
  const int usualLeft = fitX(mainLeft);
  if (picture.isEmpty()) return {usualLeft, usualTop, w, h};

  // The part of the picture hidden is the product of the overlaps across and
  // down, so each is made least on its own; each is least at an end of its
  // range or where the window's edge meets the picture's, and among equal
  // overlaps the place nearest the usual one wins.
  const int pl = picture.x(), pr = picture.x() + picture.width();
  const int pt = picture.y(), pb = picture.y() + picture.height();
  const auto overlap = [](int start, int length, int from, int to) {
    return std::max(0, std::min(start + length, to) - std::max(start, from));
  };
  const auto best = [&](int usual, int lo, int hi, int length, int from, int to) {
    usual = std::max(lo, std::min(usual, hi));
    int chosen = usual;
    int least = overlap(usual, length, from, to);
    for (int c : {lo, hi, from - length, to}) {
      c = std::max(lo, std::min(c, hi));
      const int o = overlap(c, length, from, to);
      if (o < least || (o == least && std::abs(c - usual) < std::abs(chosen - usual))) {
        chosen = c;
        least = o;
      }
    }
    return chosen;
  };
  const int rightmost = std::max(screenLeft, screenRight - w);
  const int left = best(usualLeft, screenLeft, rightmost, w, pl, pr);
  std::vector<QRect> places;
  // Its full size, bottom above `lowest` where the screen allows, then
  // anywhere below the buttons; beside the picture one way is enough, the
  // other way stays usual.
  const int bottomsAbove = std::max(lowTop, std::min(highTop, lowest - h));
  for (const int highest : {bottomsAbove, highTop}) {
    const int top = best(usualTop, lowTop, highest, h, pt, pb);
    if (overlap(left, w, pl, pr) == 0)
      places.emplace_back(left, std::max(lowTop, std::min(usualTop, highest)), w, h);
    else if (overlap(top, h, pt, pb) == 0)
      places.emplace_back(usualLeft, top, w, h);
    else
      places.emplace_back(left, top, w, h);
  }
  // Lower, in the room above or below the picture, while a few rows of the
  // table still show (the user can make it higher): below down to `lowest`,
  // above, then below down to the screen's bottom, over the colour scale's
  // strip on its right, where the scale's choices are not.
  const int belowTop = std::max(pb, lowTop);
  const int roomToLowest = std::min(lowest, screenBottom) - belowTop;
  const int roomAbove = pt - lowTop;
  const int roomToBottom = screenBottom - belowTop;
  if (roomToLowest >= kCollectorLeastHeight) places.emplace_back(usualLeft, belowTop, w, std::min(h, roomToLowest));
  if (roomAbove >= kCollectorLeastHeight)
    places.emplace_back(usualLeft, lowTop + std::max(0, roomAbove - h), w, std::min(h, roomAbove));
  if (roomToBottom >= kCollectorLeastHeight) places.emplace_back(rightmost, belowTop, w, std::min(h, roomToBottom));

  // The least of the picture hidden; then above `lowest`; then the higher.
  const auto hidden = [&picture](const QRect& r) {
    const QRect common = r.intersected(picture);
    return static_cast<long long>(common.width()) * common.height();
  };
  const auto rank = [&](const QRect& r) {
    return std::tuple(hidden(r), r.y() + r.height() > lowest, -r.height());
  };
  return *std::min_element(places.begin(), places.end(),
                           [&](const QRect& a, const QRect& b) { return rank(a) < rank(b); });
}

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
    // Reached by Tab, where its focus frame shows, never left focused by a
    // click: a key pressed in the collector afterwards clicks no button the
    // user did not see chosen (a second "Paste to clipboard" would put the
    // bare heads over the table just pasted).
    button->setFocusPolicy(Qt::TabFocus);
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
  // The window is active when it opens and whenever the user moves or sizes
  // it: its keys go to the table, never to an unseen "Paste to clipboard"
  // that would empty the table.
  dataText_->setFocus();
  resize(kOuterFrame.size());
  OnFormResize();
  // The collector acts on the analysis window: its close ends the picking
  // there (the crack, the selection, the gauges), its buttons start the
  // table again under a work that is listing its rows. While that window
  // refuses input to its work, the gate keeps the user's input and the
  // close from the collector too (a play's yield between two files takes
  // them, as the window's own); its scroll bars pass, so that the rows can
  // be read meanwhile.
  vq::BusyOperation::GateWith(this, [] {
    const QWidget* analysis = WorkWindowInstance(WorkWindow::Analysis);
    return analysis && vq::BusyOperation::InputRefused(analysis);
  });
  vq::BusyOperation::AllowDuringWork(dataText_->verticalScrollBar());
  vq::BusyOperation::AllowDuringWork(dataText_->horizontalScrollBar());
}

Info::~Info() { EndCollectorPicking(); }

void Info::ForgetUserPlace() { UserPlace().reset(); }

// Every closing (the user's, or another window unloading the collector)
// passes here; a collector deleted with the main window at the program's
// end does not, and touches nothing of it.
void Info::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  // The place the user gave the window is the place of the next one. Its
  // frame as the window manager draws it (which the toolkit may no longer
  // know while the window closes).
  const QRect frame = geometry().marginsAdded(FrameMargins(this));
  if (loaded_ && frame != placed_) UserPlace() = frame;
  // The hint of the opening no longer holds.
  ReplaceStatusIfShown(kPickingHint);
}

void Info::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!loaded_) OnFormLoad();
}

void Info::OnFormLoad() {
  loaded_ = true;
  // The outer frame, the window manager's frame included, covers the place
  // found for it, also when that frame is known only once it is drawn.
  const QRect place = FirstPlace(kOuterFrame.size());
  PlaceFrame(this, place);
  placed_ = ownPlace_ = place;
  OnFormResize();
  ShowStatus(kPickingHint);
  WatchClientFrames();
  KeepClearOfMinimisedBars();
}

void Info::WatchClientFrames() {
  const MDIForm1* main = MDIForm1::Instance();
  QMdiArea* mdi = main ? main->ClientMdi() : nullptr;
  if (!mdi) return;
  clearTimer_ = new QTimer(this);
  clearTimer_->setSingleShot(true);
  clearTimer_->setInterval(0);
  connect(clearTimer_, &QTimer::timeout, this, &Info::KeepClearOfMinimisedBars);
  // A frame is followed from when it is first activated (every frame is,
  // when it is shown); installing the filter again changes nothing.
  for (QMdiSubWindow* frame : mdi->subWindowList()) frame->installEventFilter(this);
  connect(mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* frame) {
    if (frame) frame->installEventFilter(this);
  });
}

bool Info::eventFilter(QObject* watched, QEvent* event) {
  // The client area lays its minimised frames out after their state has
  // changed: the collector looks once the events at hand are done.
  const auto* frame = qobject_cast<const QMdiSubWindow*>(watched);
  if (frame && clearTimer_) {
    const QEvent::Type type = event->type();
    if (type == QEvent::WindowStateChange || ((type == QEvent::Move || type == QEvent::Resize) && frame->isMinimized()))
      clearTimer_->start();
  }
  return QWidget::eventFilter(watched, event);
}

void Info::KeepClearOfMinimisedBars() {
  const MDIForm1* main = MDIForm1::Instance();
  if (!main || !main->isVisible() || !isVisible()) return;
  const QRect frame = geometry().marginsAdded(FrameMargins(this));
  // Moved or sized by the user since it last placed itself: that is its
  // own place now.
  if (frame != placed_) ownPlace_ = frame;
  const QScreen* screen = main->screen();
  const QRect area = screen ? screen->availableGeometry() : main->frameGeometry();
  const QRect clear = CollectorClearOfBars(ownPlace_, MinimisedBars(*main), area, ClearBottom(*main));
  if (clear == frame) return;
  PlaceFrame(this, clear);
  placed_ = clear;
}

QRect Info::FirstPlace(QSize frame) const {
  if (UserPlace() && OnAScreen(*UserPlace())) return *UserPlace();
  const MDIForm1* main = MDIForm1::Instance();
  if (!main || !main->isVisible()) return kOuterFrame;
  const QRect mainFrame = main->frameGeometry();
  const QScreen* screen = main->screen();
  const QRect area = screen ? screen->availableGeometry() : mainFrame;
  const int clearBottom = ClearBottom(*main);
  const auto* analysis = dynamic_cast<const NewAnalyse*>(WorkWindowInstance(WorkWindow::Analysis));
  // Its bottom above the colour scale when the room above it is enough, else
  // above the status line.
  const QRect status = OnScreen(main->statusBar());
  int lowest = status.isEmpty() ? mainFrame.y() + mainFrame.height() : status.y();
  // The field picture as it shows: within the analysis window and the screen.
  QRect picture;
  if (analysis) {
    const QRect scale = OnScreen(analysis->CadreIso);
    if (!scale.isEmpty() && scale.y() - clearBottom >= frame.height()) lowest = scale.y();
    picture = ShownPicture(*analysis).intersected(mainFrame).intersected(area);
  }
  return CollectorPlacement(frame, area, mainFrame, clearBottom, lowest, picture);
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

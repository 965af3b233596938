#include "core/main_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>

#include "core/analysis_window.h"
#include "core/common_dialog.h"
#include "core/data_collector.h"
#include "core/editor_operations.h"
#include "core/shared_routines.h"
#include "core/splash_window.h"
#include "core/work_windows.h"
#include "core/workbench_state.h"
#include "about_box.h"
#include "data_file_text.h"
#include "dialog_service.h"
#include "profile.h"
#include "screen_room.h"
#include "text_file.h"


namespace vq::wb {

const char* const kHelpLine =
    "Input data : generates data files,  Manage jobs : generates batch files,  Analyse : examines results";
const char* const kExePathMessage = "Please, verify ExePath variable in 'dazeve.ini' file";
const char* const kEraseQuestion = "Do you really want to erase the previous data input ?";

namespace {

QPointer<MDIForm1>& TheMainForm() {
  static QPointer<MDIForm1> form;
  return form;
}

constexpr int kStartWidth = 800, kStartHeight = 600;
constexpr int kMinWidth = 640, kMinHeight = 480;
// 50 twips at 15 twips per pixel.
constexpr int kCursorStatusMargin = 50 / 15;

// The emblem: the initials over a small colour scale, on a rounded card that
// fills `size`. `scale` is where the colour scale stands; its five cells share
// its width.
QPixmap EmblemPixmap(QSize size, QRectF scale) {
  QPixmap pm(size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(30, 60, 120), 1.5));
  p.setBrush(QColor(235, 240, 250));
  p.drawRoundedRect(QRectF(1, 1, size.width() - 2, size.height() - 2), 5, 5);
  const QColor colours[] = {QColor(0, 0, 255), QColor(0, 200, 255), QColor(0, 220, 60), QColor(255, 220, 0),
                            QColor(255, 40, 0)};
  const qreal cell = scale.width() / 5;
  for (int i = 0; i < 5; ++i) {
    p.setPen(Qt::NoPen);
    p.setBrush(colours[i]);
    p.drawRect(QRectF(scale.x() + i * cell, scale.y(), cell, scale.height()));
  }
  QFont f = p.font();
  f.setBold(true);
  f.setPixelSize(12);
  p.setFont(f);
  p.setPen(QColor(30, 60, 120));
  p.drawText(QRectF(0, 3, size.width(), 16), Qt::AlignCenter, QStringLiteral("VQ"));
  return pm;
}

// The small logo at the right end of the button bar.
QPixmap LogoPixmap() { return EmblemPixmap(QSize(44, 30), QRectF(6, 19, 32, 5)); }

// The program's icon.
QIcon ProgramIcon() { return QIcon(EmblemPixmap(QSize(32, 32), QRectF(4, 21, 24, 6))); }

// The first status line: one text line high, or two when its message is
// longer than the line (the editor's counts of patterns), so that the
// status bar shows every message whole at the main window's first size; and
// never lower than the room a work window asked for (the editor asks for
// two lines, so that the client area above keeps its height, and the
// editor its pictures' size, as its messages come and go).
class StatusLine : public QLabel {
 public:
  explicit StatusLine(QWidget* parent) : QLabel(parent) { setWordWrap(true); }
  QSize sizeHint() const override { return {QLabel::sizeHint().width(), LinesHeight()}; }
  QSize minimumSizeHint() const override { return {1, LinesHeight()}; }
  // Its height follows its own width, not the layout's trial widths.
  bool hasHeightForWidth() const override { return false; }
  void SetLeastLines(int lines) {
    leastLines_ = std::clamp(lines, 1, 2);
    updateGeometry();
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    if (LinesHeight() != height()) updateGeometry();
  }

 private:
  int LinesHeight() const {
    const QFontMetrics metrics = fontMetrics();
    const int width = contentsRect().width();
    const int needed = width > 0 && metrics.horizontalAdvance(text()) > width ? 2 : 1;
    const QMargins m = contentsMargins();
    return std::max(needed, leastLines_) * metrics.lineSpacing() + m.top() + m.bottom();
  }

  int leastLines_ = 1;
};

// A text value of [PATH] in the configuration file at `iniPath`; nothing
// when the file or the key is missing or the value is "not found".
std::optional<std::string> PathValue(const std::string& iniPath, std::string_view key) {
  Profile p;
  p.Load(iniPath);
  return FindTextValue(p, "PATH", key);
}

}  // namespace

std::string ReadExePath(const std::string& iniPath) {
  const std::optional<std::string> exePath = PathValue(iniPath, "ExePath");
  return exePath ? NormaliseSeparators(*exePath) : std::string();
}

bool ReadConfiguration(WorkbenchState& s) {
  // LastDir: the whole value; missing key, missing file or an empty value
  // give the start folder.
  const std::optional<std::string> lastDir = PathValue(s.IniPath, "LastDir");
  s.LastDir = (!lastDir || lastDir->empty()) ? s.StartDir : NormaliseSeparators(*lastDir);

  std::string exePath = ReadExePath(s.IniPath);
  if (exePath.empty()) return false;
  s.ExePath = exePath;

  long clf = GetProfileInt(s.IniPath, "CLFSEC", "CLF", -2);
  s.FlcDefined = clf != 0 ? -1 : 0;
  return true;
}

MDIForm1::MDIForm1(QWidget* parent) : QMainWindow(parent) {
  setObjectName(QStringLiteral("MDIForm1"));
  TheMainForm() = this;
  QApplication::setWindowIcon(ProgramIcon());
  setWindowIcon(ProgramIcon());

  // Button bar: the three entry points, and the logo at its right end.
  auto* bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("ButtonBar"));
  bar->setMovable(false);
  bar->setFloatable(false);
  bar->setContextMenuPolicy(Qt::PreventContextMenu);
  auto* barContent = new QWidget(bar);
  auto* barLayout = new QHBoxLayout(barContent);
  barLayout->setContentsMargins(6, 3, 6, 3);
  barLayout->setSpacing(8);
  const char* captions[] = {"Input Data", "Manage Jobs", "Analyse"};
  for (int i = 0; i < 3; ++i) {
    auto* button = new QPushButton(QString::fromLatin1(captions[i]), barContent);
    button->setObjectName(QStringLiteral("Command1_%1").arg(i));
    button->setMinimumWidth(112);
    button->setMinimumHeight(30);
    connect(button, &QPushButton::clicked, this, [this, i] { ClickCommand(i); });
    barLayout->addWidget(button);
    command1_[static_cast<std::size_t>(i)] = button;
  }
  barLayout->addStretch(1);
  picture3_ = new QLabel(barContent);
  picture3_->setObjectName(QStringLiteral("Picture3"));
  picture3_->setPixmap(LogoPixmap());
  picture3_->setCursor(Qt::PointingHandCursor);
  picture3_->setToolTip(QStringLiteral("About Velquin"));
  picture3_->installEventFilter(this);
  barLayout->addWidget(picture3_);
  bar->addWidget(barContent);
  addToolBar(Qt::TopToolBarArea, bar);

  // Client area of the work windows, with the splash window in its middle.
  mdi_ = new QMdiArea(this);
  mdi_->setObjectName(QStringLiteral("ClientArea"));
  mdi_->setBackground(QColor(128, 136, 148));
  mdi_->viewport()->setMouseTracking(true);
  mdi_->viewport()->installEventFilter(this);
  setCentralWidget(mdi_);
  SetClientArea(mdi_);

  // Status bar: help and messages on the left, cursor read-outs on the right.
  label1_ = new StatusLine(this);
  label1_->setObjectName(QStringLiteral("Label1"));
  label1_->setMinimumWidth(1);
  label2_ = new QLabel(this);
  label2_->setObjectName(QStringLiteral("Label2"));
  label2_->setMinimumWidth(220);
  label2_->setFrameShape(QFrame::StyledPanel);
  label2_->setContentsMargins(0, 0, kCursorStatusMargin, 0);
  statusBar()->addWidget(label1_, 1);
  statusBar()->addPermanentWidget(label2_);
  statusBar()->setSizeGripEnabled(true);
  label2_->hide();

  // 640 x 480 is the smallest window with its frame.
  KeepOuterMinimum(this, QSize(kMinWidth, kMinHeight));
}

MDIForm1::~MDIForm1() {
  if (ClientArea() == mdi_) SetClientArea(nullptr);
}

MDIForm1* MDIForm1::Instance() { return TheMainForm().data(); }

bool MDIForm1::Load() {
  WorkbenchState& s = State();
  SetStartupDefaults(s);
  setWindowTitle(QString::fromStdString(s.TitleLine));
  s.StartDir = QDir::currentPath().toStdString();
  s.IniPath = (std::filesystem::path(s.StartDir) / "dazeve.ini").string();
  if (!ReadConfiguration(s)) {
    Dialogs().message(nullptr, QString::fromLatin1(kExePathMessage));
    return false;
  }
  ShowStatus(QString::fromLatin1(kHelpLine));

  // 800 x 600 with its frame, centred on its screen, and wholly on the
  // screen's available area, so that the status lines show on a small one.
  resize(kStartWidth, kStartHeight);
  if (QScreen* screen = this->screen()) {
    const QRect geometry = screen->geometry();
    const QRect centred(geometry.x() + (geometry.width() - kStartWidth) / 2,
                        geometry.y() + (geometry.height() - kStartHeight) / 2, kStartWidth, kStartHeight);
    PlaceFrame(this, FitFrameIn(centred, screen->availableGeometry()));
  }

  pub_ = new Pub(mdi_->viewport());
  pub_->lower();
  pub_->show();
  pub_->CentreInParent();
  return true;
}

void MDIForm1::ClickCommand(int index) {
  if (index < 0 || index > 2) return;
  WorkbenchState& s = State();
  CloseInfo();
  if (s.DataInputActive == -1) {
    MsgResult answer = Dialogs().message(this, QString::fromLatin1(kEraseQuestion), QStringLiteral("WARNING"),
                                         MsgButtons::YesNo, MsgIcon::Question);
    if (answer != MsgResult::Yes) return;
    s.DataInputActive = 0;
    s.AnalysisActive = 0;
  }
  auto closeWorkWindows = [] {
    CloseWorkWindow(WorkWindow::JobQueue);
    CloseWorkWindow(WorkWindow::Parameters);
    CloseNewAnalyse();
    CloseAreaForm();
    CloseWorkWindow(WorkWindow::InputData);
  };
  if (index == 0 || index == 1) {
    s.AnalysisActive = 0;
    s.DataInputActive = 0;
    closeWorkWindows();
    ShowWorkWindow(index == 0 ? WorkWindow::InputData : WorkWindow::JobQueue);
    return;
  }

  s.DataInputActive = 0;
  closeWorkWindows();
  CommonDialog& d = CMD1();
  d.InitDir = QString::fromStdString(s.LastDir);
  // One file: a result or a sequence.
  d.Flags = CommonDialog::kExplorer | CommonDialog::kFileMustExist | CommonDialog::kNoChangeDir |
            CommonDialog::kHideReadOnly;
  d.FileName.clear();
  d.DefaultExt = QStringLiteral("res");
  d.Filter = QStringLiteral("Data|*.res|Sequence|*.seq");
  d.DialogTitle = QStringLiteral("Reading result file or sequence file");
  d.ShowOpen();
  s.CurrentFile = d.FileName.toStdString();
  s.CurrentFileTitle = d.FileTitle.toStdString();
  if (s.CurrentFile.empty()) {
    s.AnalysisActive = 0;
    return;
  }
  s.LastDir = QFileInfo(d.FileName).absolutePath().toStdString();
  std::string message;
  if (!StoreLastDir(&message)) Dialogs().message(this, QString::fromStdString(message));
  s.AnalysisActive = -1;
  ShowNewAnalyse();
}

bool MDIForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == picture3_ && event->type() == QEvent::MouseButtonDblClick) {
    logoDoubleClicked_ = true;
  } else if (watched == picture3_ && event->type() == QEvent::MouseButtonRelease) {
    auto* me = static_cast<QMouseEvent*>(event);
    const bool click = !logoDoubleClicked_;
    logoDoubleClicked_ = false;
    if (click && me->button() == Qt::LeftButton && picture3_->rect().contains(me->position().toPoint()))
      ShowAboutBox();
  } else if (mdi_ && watched == mdi_->viewport()) {
    if (event->type() == QEvent::MouseMove) ShowStatus(QString::fromLatin1(kHelpLine));
    else if (event->type() == QEvent::Resize) LayoutClientArea();
  }
  return QMainWindow::eventFilter(watched, event);
}

void MDIForm1::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // The outer minimum keeps the window at 640 x 480 or more, frame
  // included; the client area follows in its own resize.
}

void MDIForm1::LayoutClientArea() {
  if (pub_) pub_->CentreInParent();
  WorkbenchState& s = State();
  if (s.AnalysisActive == -1 && IsNewAnalyseLoaded()) FitToClientArea(WorkWindowInstance(WorkWindow::Analysis));
  if (s.DataInputActive == -1 && IsAreaFormLoaded()) FitToClientArea(WorkWindowInstance(WorkWindow::Editor));
  // The other child windows stay whole and in the middle at every size.
  CentreChildWindows();
}

void MDIForm1::closeEvent(QCloseEvent* event) {
  // Ends the program at once: no window is asked and nothing is saved.
  const std::string& startDir = State().StartDir;
  if (!startDir.empty()) QDir::setCurrent(QString::fromStdString(startDir));
  CloseWorkWindow(WorkWindow::DataCollector);
  event->accept();
  QCoreApplication::quit();
}

void ShowStatus(const QString& text) {
  if (MDIForm1* form = MDIForm1::Instance()) form->Label1()->setText(u' ' + text);
}

WaitStatus::WaitStatus(const QString& text, Shown shown) : text_(text) {
  if (shown == Shown::Now) ShowStatus(text_);
}

WaitStatus::~WaitStatus() {
  const MDIForm1* form = MDIForm1::Instance();
  if (form && form->Label1()->text() == u' ' + text_) ShowStatus({});
}

void ShowCursorStatus(const QString& text) {
  if (MDIForm1* form = MDIForm1::Instance()) form->Label2()->setText(u' ' + text);
}

void ClearCursorStatus() {
  if (MDIForm1* form = MDIForm1::Instance()) form->Label2()->clear();
}

void SetStatusLineRoom(int lines) {
  if (MDIForm1* form = MDIForm1::Instance()) static_cast<StatusLine*>(form->Label1())->SetLeastLines(lines);
}

void SetCursorStatusVisible(bool visible) {
  if (MDIForm1* form = MDIForm1::Instance()) form->Label2()->setVisible(visible);
}

void ShowAboutBox() { vq::APropos::showAbout(MDIForm1::Instance()); }

}  // namespace vq::wb

/*
 * Shows the job queue as a tree (computer, queue, file-name node, trash), fills it through a file
 * dialog opened by a click on the queue or file-name node, and turns the queued data files into
 * the engine's job list. Data files become children of the file-name node; a sequence file becomes
 * a node whose children are the data files it lists. Dragging one queued node onto another swaps
 * what they show, dragging onto the trash removes it, and a right-button release opens the file in
 * a text editor. The continue button writes the list from every node whose tag ends in ".don", in
 * creation order, starts the engine and closes the window; busy_ shuts out other actions while a
 * dialog is open or the close is pending.
 */
#include "jobs/manage_jobs_window.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>
#include <algorithm>

#include "core/common_dialog.h"
#include "core/main_form.h"
#include "core/work_windows.h"
#include "core/workbench_state.h"
#include "dialog_service.h"
#include "jobs/continue_hint.h"
#include "jobs/job_icons.h"
#include "jobs/keyed_tree.h"
#include "jobs/natural_order.h"
#include "jobs/process_start.h"
#include "jobs/set_files.h"
#include "jobs/shell_links.h"
#include "line_values.h"
#include "lower_cased_name.h"
#include "number_format.h"
#include "screen_room.h"
#include "text_file.h"
#include "text_file_opener.h"
#include "text_routines.h"

namespace vq::wb {

namespace {

// These are 1-based positions in the image list set in BuildLayout, so the two orders must match.
enum {
  kIconQueue = 1,
  kIconFileName = 2,
  kIconTrash = 3,
  kIconNoResult = 4,
  kIconSequence = 5,
  kIconComputer = 6,
  kIconHasResult = 7
};

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

}  // namespace

// The prefixes of these fixed keys ("Se", "Ro", "Tr") are what the drag filter and OnDropped test,
// and queued nodes get "FicSeq" keys.
ManageJobs::ManageJobs(QWidget* parent) : QWidget(parent) {
  setObjectName("ManageJobs");
  setWindowTitle("Manage Jobs");
  BuildLayout();

  Tree1->addNode({}, "Computer", "My computer", kIconComputer);
  Tree1->ensureVisible("Computer");
  Tree1->addNode("Computer", "Root", "Queue of jobs", kIconQueue);
  Tree1->ensureVisible("Root");
  Tree1->addNode("Root", "Seq", "Data or Sequence File Name", kIconFileName);
  Tree1->ensureVisible("Seq");
  Tree1->addNode("Root", "Trash", "Trash for file", kIconTrash);
  Tree1->ensureVisible("Trash");
  NodeCounter = 0;

  CommonDialog& d = CMD1();
  d.MaxFileSize = 31000;
  d.InitDir = Q(State().LastDir);
}

ManageJobs::~ManageJobs() = default;

void ManageJobs::BuildLayout() {
  Tree1 = new KeyedTree(this);
  Tree1->setObjectName("Tree1");
  Tree1->setToolTip("Click on right button to edit file");
  Tree1->setImageList({jobs::MakeJobIcon(jobs::JobIcon::Notepad), jobs::MakeJobIcon(jobs::JobIcon::Document),
                       jobs::MakeJobIcon(jobs::JobIcon::Trash), jobs::MakeJobIcon(jobs::JobIcon::DataFile),
                       jobs::MakeJobIcon(jobs::JobIcon::Sequence), jobs::MakeJobIcon(jobs::JobIcon::Computer),
                       jobs::MakeJobIcon(jobs::JobIcon::DataWithResult)});
  // Keys starting with these prefixes cannot be dragged; every other key can, including
  // "Computer".
  Tree1->setDragFilter([](const QString& key) {
    return !key.startsWith("Se") && !key.startsWith("Ro") && !key.startsWith("Tr");
  });

  const jobs::JobIcon legendIcons[2] = {jobs::JobIcon::DataFile, jobs::JobIcon::DataWithResult};
  const char* legendTexts[2] = {"= No result file exist for this data file",
                                "= WARNING ! Result file already exist in the same directory"};
  for (int i = 0; i < 2; ++i) {
    LegendIcon[i] = new QLabel(this);
    LegendIcon[i]->setPixmap(jobs::JobPixmap(legendIcons[i], 20));
    LegendText[i] = new QLabel(legendTexts[i], this);
  }
  LegendIcon[0]->setObjectName("LegendNoResult");
  LegendIcon[1]->setObjectName("LegendHasResult");

  // This creates Command1, FlashInfo and Timer1, which the connect and the layout below use.
  jobs::MakeContinueHint(this, Command1, FlashInfo, Timer1);
  connect(Command1, &QPushButton::clicked, this, &ManageJobs::RunJobQueue);

  // About 10965 x 7000 twips outside. A smaller window (the main window at
  // its smallest) takes the difference from the tree; the legend and the
  // button stay whole below it.
  const int legendWidth = 34 + std::max(LegendText[0]->sizeHint().width(), LegendText[1]->sizeHint().width());
  // These are the hint icon's 38 pixels, the button and a 13-pixel right margin, as in
  // LayoutControls; with a 101-pixel button the row is 152.
  const int buttonRow = 38 + ButtonWidth() + 13;
  setMinimumSize(10 + legendWidth + 8 + buttonRow, 60 + 120);
  resize(sizeHint());
  LayoutControls();

  connect(Tree1, &KeyedTree::nodeClicked, this, &ManageJobs::AddJobFiles);
  connect(Tree1, &KeyedTree::nodePressed, this, [this](const QString& key, Qt::MouseButton) { DragNode = key; });
  connect(Tree1, &KeyedTree::dragStarted, this, [this](const QString&) { InDrag = -1; });
  connect(Tree1, &KeyedTree::dropped, this, &ManageJobs::OnDropped);
  connect(Tree1, &KeyedTree::rightReleased, this, &ManageJobs::OnRightReleased);
}

QSize ManageJobs::sizeHint() const { return QSize(723, 455); }

int ManageJobs::ButtonWidth() const { return std::max(101, Command1->sizeHint().width()); }

void ManageJobs::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutControls();
}

// For 723×455, the tree is 702×395 at (8,8) with its bottom at 402, the legend rows start at 406
// and 429, rowMiddle is 427, the button sits at y 416, and the hint is at y 411.
void ManageJobs::LayoutControls() {
  // The tree fills the window but for the legend of the two result icons,
  // one per line, and at the right the hint icon and the button.
  Tree1->setGeometry(8, 8, width() - 21, height() - 60);
  const int legendTop = Tree1->geometry().bottom() + 4;
  for (int i = 0; i < 2; ++i) {
    const int top = legendTop + i * 23;
    LegendIcon[i]->setGeometry(10, top, 20, 20);
    const QSize hint = LegendText[i]->sizeHint();
    LegendText[i]->setGeometry(34, top + (20 - hint.height()) / 2, hint.width(), hint.height());
  }
  const int buttonWidth = ButtonWidth();
  const int rowMiddle = legendTop + 21;
  Command1->setGeometry(width() - 13 - buttonWidth, rowMiddle - 11, buttonWidth, 22);
  FlashInfo->setGeometry(Command1->x() - 38, rowMiddle - 16, 32, 32);
}

void ManageJobs::ArmContinue(bool on) { jobs::ArmContinueHint(Command1, FlashInfo, Timer1, on); }

// One counter serves every prefix. A sequence's children get the sequence key plus "-", so they
// start with "FicSeq" too, and drops and right-clicks treat them like queued files.
QString ManageJobs::NextKey(const QString& prefix) {
  ++NodeCounter;
  return prefix + Q(FormatPattern(NodeCounter, "0000"));
}

// The result file is the data path's stem plus ".res".
int ManageJobs::ResultIcon(const QString& dataFilePath) const {
  std::string result = jobs::Stem(S(dataFilePath)) + ".res";
  // The engine writes result names in lower case: find them in any case.
  return FileExists(ResolveCaseInsensitive(result)) != 0 ? kIconHasResult : kIconNoResult;
}

// A click on a queued file only re-arms the continue hint; only the queue and file-name nodes open
// the dialog. busy_ keeps a second click from opening another while this one runs.
void ManageJobs::AddJobFiles(const QString& key) {
  if (key == "Computer" || key == "Trash" || busy_) return;
  WorkbenchState& s = State();
  CommonDialog& d = CMD1();
  d.InitDir = Q(s.LastDir);
  if (key != "Root" && key != "Seq") {
    ArmContinue(true);
    return;
  }
  busy_ = true;
  ArmContinue(false);
  d.Flags = CommonDialog::kExplorer | CommonDialog::kFileMustExist | CommonDialog::kAllowMultiSelect |
            CommonDialog::kNoChangeDir | CommonDialog::kHideReadOnly;
  d.FileName.clear();
  d.DefaultExt = "don";
  d.Filter = "Data|*.don|Sequence|*.seq";
  d.DialogTitle = "Reading data file or sequence file";
  d.ShowOpen();
  // This is stored even when the dialog was cancelled.
  s.CurrentFileTitle = S(d.FileTitle);
  const QStringList files = d.FileNames;
  if (d.FileName.isEmpty() || files.isEmpty()) {
    busy_ = false;
    return;
  }

  // A data file that the job list could not name in a line of its own is
  // refused where it is chosen, and not queued. Files of a folder whose
  // name no line can hold are refused whole, before the folder becomes the
  // jobs folder.
  if (!FitsInALine(jobs::FolderOf(S(files.front())))) {
    // Called for its warning on the first chosen path; nothing of the selection is queued.
    FitsTheJobList(S(files.front()));
    busy_ = false;
    return;
  }
  bool added = false;
  if (files.size() > 1) {
    s.LastDir = jobs::FolderOf(S(files.front()));
    StoreLastDirInConfiguration(this);
    d.InitDir = Q(s.LastDir);
    // In the order of the names, numbers by their value, so that the pairs
    // of an incremental set run one after the other.
    QStringList ordered = files;
    // stable_sort keeps the dialog's order for names that compare equal; "set2.don" comes before
    // "set10.don".
    std::stable_sort(ordered.begin(), ordered.end(), [](const QString& a, const QString& b) {
      return jobs::NaturalLess(jobs::NameOf(S(a)), jobs::NameOf(S(b)));
    });
    // The call comes before "|| added" so every file is still tried after one has been added.
    for (const QString& path : ordered) added = AddOneFile(path, Q(jobs::NameOf(S(path)))) || added;
    ShowStatus(kSortHint);
  } else {
    const QString& path = files.front();
    s.LastDir = jobs::FolderOf(S(path));
    StoreLastDirInConfiguration(this);
    d.InitDir = Q(s.LastDir);
    added = AddOneFile(path, Q(jobs::NameOf(S(path))));
  }
  if (added) ArmContinue(true);
  busy_ = false;
}

// Data files are checked before any node is made. A sequence node is made first and removed again
// if its expansion is refused. The tag is the bare file name, which JobEntries tests for ".don".
bool ManageJobs::AddOneFile(const QString& fullPath, const QString& tag) {
  const bool sequence = IsSequenceFile(S(fullPath));
  if (!sequence && (!FitsTheJobList(S(tag)) || !LowerCaseNameKeepsItsFile(S(fullPath)))) return false;
  QString key = NextKey("FicSeq");
  if (sequence) {
    Tree1->addNode("Seq", key, fullPath, kIconSequence);
    Tree1->setTag(key, tag);
    Tree1->ensureVisible(key);
    if (!ExpandSequence(key, fullPath)) {
      Tree1->removeNode(key);
      return false;
    }
    return true;
  }
  Tree1->addNode("Seq", key, fullPath, ResultIcon(fullPath));
  Tree1->setTag(key, tag);
  Tree1->ensureVisible(key);
  return true;
}

// Every check runs before any child is added, so a refused sequence leaves no partial children
// behind.
bool ManageJobs::ExpandSequence(const QString& seqKey, const QString& seqPath) {
  const jobs::SequenceRead seq = jobs::ReadSequenceFile(S(seqPath), jobs::FolderOf(S(seqPath)));
  if (!seq.opened) {
    Dialogs().message(this, "Can't read the sequence file " + seqPath, {}, MsgButtons::Ok, MsgIcon::Warning);
    return false;
  }
  if (seq.overCapacity) {
    Dialogs().message(this,
                      QString("The sequence file %1 holds more than %2 data files: it is not queued.")
                          .arg(seqPath)
                          .arg(jobs::kMaxSetFiles),
                      {}, MsgButtons::Ok, MsgIcon::Warning);
    return false;
  }
  for (const std::string& name : seq.names)
    if (!FitsTheJobList(name)) return false;
  for (const std::string& path : seq.paths)
    if (!LowerCaseNameKeepsItsFile(path, seqPath)) return false;
  for (std::size_t i = 0; i < seq.names.size(); ++i) {
    const QString path = Q(seq.paths[i]);
    QString key = NextKey(seqKey + "-");
    Tree1->addNode(seqKey, key, path, ResultIcon(path));
    Tree1->ensureVisible(key);
    Tree1->setTag(key, Q(seq.names[i]));
  }
  return true;
}

bool ManageJobs::FitsTheJobList(const std::string& entry) {
  if (FitsInALine(entry)) return true;
  Dialogs().message(this, Q(LineValueRefusal("The file name", entry, "the job list")), {}, MsgButtons::Ok,
                    MsgIcon::Warning);
  return false;
}

bool ManageJobs::LowerCaseNameKeepsItsFile(const std::string& path, const QString& sequencePath) {
  const LetterCaseClash clash = LetterCaseClashOf(path);
  // With no letter-case clash the file is accepted and no message is shown.
  if (!clash) return true;
  const QString otherName = Q(jobs::NameOf(clash.other));
  const bool inSequence = !sequencePath.isEmpty();
  const QString named = Q(clash.named);
  Dialogs().message(this,
                    "The data file " + named + (inSequence ? " of the sequence file " + sequencePath : QString()) +
                        " and the file " + otherName +
                        " of the same folder differ only in letter case. The engine reads the names of the job "
                        "list in lower case, so it could compute " + otherName +
                        " in its place.\nRename one of the two files to queue " +
                        (inSequence ? QString("the sequence file") : Q(jobs::NameOf(clash.named))) + ".",
                    {}, MsgButtons::Ok, MsgIcon::Warning);
  return false;
}

// Keys stay where they are, so the job order follows the swap: if FicSeq0001 held A and FicSeq0002
// held B, dropping B on A puts B first in the job list.
void ManageJobs::SwapNode(const QString& first, const QString& second) {
  QString text = Tree1->text(first);
  QString tag = Tree1->tag(first);
  int icon = Tree1->icon(first);
  Tree1->setText(first, Tree1->text(second));
  Tree1->setTag(first, Tree1->tag(second));
  Tree1->setIcon(first, Tree1->icon(second));
  Tree1->setText(second, text);
  Tree1->setTag(second, tag);
  Tree1->setIcon(second, icon);
}

// Only nodes whose keys start with "FicSeq" are swapped or trashed; a drop on the queue node or on
// a node with the same text changes nothing.
void ManageJobs::OnDropped(const QString& dragged, const QString& target) {
  if (dragged.isEmpty() || dragged.startsWith("Ro") || dragged.startsWith("Tr")) return;
  if (target.isEmpty()) {
    InDrag = 0;
    return;
  }
  DropNode = target;
  if (target.startsWith("Ro") || Tree1->text(target) == Tree1->text(dragged)) return;
  if (dragged.startsWith("FicSeq") && target.startsWith("FicSeq")) {
    InDrag = 0;
    SwapNode(dragged, target);
  } else if (dragged.startsWith("FicSeq") && target.startsWith("Trash")) {
    // The children go too, so a sequence dropped on the trash leaves with all its data files.
    Tree1->removeNode(dragged);
  }
}

void ManageJobs::OnRightReleased(const QString& key) {
  DragNode = key;
  // Only queued files are opened; the fixed nodes name no file.
  if (!key.startsWith("FicSeq")) return;
  QString path = Tree1->text(key);
  vq::OpenTextFileOrWarn(this, path);
}

// A sequence node's tag is the sequence file's own name, so it adds no line itself; its data-file
// children do.
QStringList ManageJobs::JobEntries() const {
  QStringList entries;
  const std::string& jobsFolder = State().LastDir;
  for (const QString& key : Tree1->keysInCreationOrder()) {
    if (!jobs::HasEnding(S(Tree1->tag(key)), ".don")) continue;
    entries << Q(jobs::JobListEntry(jobsFolder, S(Tree1->text(key))));
  }
  return entries;
}

// Every check that fails before the engine starts leaves the queue and the window as they are. The
// list is written only after the engine program has passed its check, and the engine is started
// only after the list is written.
void ManageJobs::RunJobQueue() {
  if (busy_) return;
  WorkbenchState& s = State();
  const QStringList entries = JobEntries();
  if (entries.isEmpty()) {
    Dialogs().message(this, "There is no job in the queue: add data or sequence files before continuing.",
                      "W A R N I N G", MsgButtons::Ok, MsgIcon::Warning);
    return;
  }
  std::vector<std::string> lines;
  for (const QString& e : entries) {
    // Each entry is a line of the job list: one that would add a line (or
    // cut its own) is refused, and nothing is written or started.
    const std::string entry = S(e);
    if (!FitsTheJobList(entry)) return;
    lines.push_back(entry);
  }
  // The engine named by the configuration file as it is now: a corrected
  // ExePath is used without a restart. Without the key the start-up's stays.
  const std::string exePath = ReadExePath(s.IniPath);
  if (!exePath.empty()) s.ExePath = exePath;
  const QString program = jobs::EngineProgram(Q(s.StartDir), Q(s.ExePath));
  // Nothing is written for an engine that cannot run, and the queue stays.
  const QString problem = jobs::ProgramProblem(program);
  if (!problem.isEmpty()) {
    CannotRun(program, problem);
    return;
  }
  const std::string listPath = jobs::JobListPath(s.LastDir);
  std::string error;
  if (!WriteTextLinesAtomic(listPath, lines, &error)) {
    Dialogs().message(this, "Can't run " + Q(s.ExePath) + "\nThe job list could not be written: " + Q(error), {},
                      MsgButtons::Ok, MsgIcon::Warning);
    return;
  }
  QString why;
  if (!jobs::StartEngine(program, Q(s.LastDir), Q(s.StartDir), &why)) {
    CannotRun(program, why);
    return;
  }
  // The workbench stays in front of the engine's window.
  const QString title = Q(s.TitleLine);
  QWidget* front = nullptr;
  // A window whose title matches exactly wins; otherwise the first one whose title starts with it
  // is used, and an empty title searches nothing.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isWindow() || title.isEmpty()) continue;
    if (w->windowTitle() == title) {
      front = w;
      break;
    }
    if (!front && w->windowTitle().startsWith(title)) front = w;
  }
  if (front) {
    front->raise();
    front->activateWindow();
  }
  {
    // The engine's window opens in the middle of the screen: the message
    // keeps clear of it, so that neither hides the other.
    const vq::DialogsKeepClearOf clear(
        vq::EngineRoom(vq::ScreenArea(this), vq::AvailableArea(this), vq::FrameMargins(window())));
    Dialogs().message(this, Q(s.ExePath) + " is running", "Velquin", MsgButtons::Ok, MsgIcon::None);
  }
  CloseSoon();
}

void ManageJobs::CannotRun(const QString& program, const QString& why) {
  const WorkbenchState& s = State();
  Dialogs().message(this,
                    "Can't run " + Q(s.ExePath) + "\nThe program " + program + " could not be started: " + why +
                        ".\nThe queue is kept: correct ExePath in " + Q(s.IniPath) + " and click again.",
                    {}, MsgButtons::Ok, MsgIcon::Warning);
}

// busy_ stays set so later clicks do nothing. qApp as the timer's context means the close does not
// need this widget to still exist.
void ManageJobs::CloseSoon() {
  busy_ = true;
  Timer1->stop();
  // Closed once the click that got here is over.
  QTimer::singleShot(0, qApp, [] { CloseWorkWindow(WorkWindow::JobQueue); });
}

}  // namespace vq::wb

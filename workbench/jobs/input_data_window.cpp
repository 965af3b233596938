/*
 * The input-data window, where a set is built or reopened. Clicking the root, reference (Rp) or
 * deformed (Dp) node opens a file dialog. The picked files are checked for names that a file line
 * can hold, for letter-case clashes in their folder, and for BMP format and size. They are then
 * placed in the shared state, in the 1-based DefNames and DefPaths, and as tree nodes whose tags
 * hold the paths. ExistingSet tells SauveSeq whether a reopened set stands unchanged (-1) or must
 * be written (0), busy_ keeps one road or save running at a time, and Continue writes the set
 * before the area form opens.
 */
#include "jobs/input_data_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QPainter>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <set>
#include <utility>

#include "bmp_file.h"
#include "core/editor_operations.h"
#include "core/common_dialog.h"
#include "core/work_windows.h"
#include "core/workbench_state.h"
#include "data_file_text.h"
#include "name_eliding.h"
#include "dialog_service.h"
#include "jobs/continue_hint.h"
#include "jobs/existing_set.h"
#include "jobs/job_icons.h"
#include "jobs/keyed_tree.h"
#include "jobs/set_files.h"
#include "jobs/shell_links.h"
#include "line_values.h"
#include "lower_cased_name.h"
#include "number_format.h"
#include "picture_box.h"
#include "text_file.h"
#include "text_file_opener.h"
#include "text_routines.h"

namespace vq::wb {

namespace {

// Tree icons of this window.
enum { kIconRoot = 1, kIconReference = 2, kIconDeformed = 3, kIconPicture = 4 };

// Conversions between the standard strings of the shared state and Qt's strings, as UTF-8.
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

// Key of the deformed node at position `number` of the sequence; nodes keep their keys when their
// pictures swap, so DefKey(i) names position i whatever the order.
QString DefKey(int number) { return "FicDef" + Q(FormatPattern(number, "0000")); }

// The hourglass while the window works, whatever way the work ends.
struct BusyPointer {
  // The override cursor is restored in the destructor, so every early return of the caller puts
  // the pointer back.
  BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyPointer() { QApplication::restoreOverrideCursor(); }
};

// Background of the preview and of its caption.
const QColor kPreviewBack(255, 255, 192);

// What the engine will find in a chosen picture: its size, or why it cannot
// read it.
struct PictureCheck {
  bool ok = false;
  int width = 0, height = 0;
  std::string why;
};

// The path is resolved without regard to letter case before reading; width and height stay 0 when
// the read fails.
PictureCheck CheckPicture(const std::string& path) {
  PictureCheck check;
  GreyPicture picture;
  std::string why;
  if (ReadGreyBmp(ResolveCaseInsensitive(path), picture, &why) != BmpStatus::Ok) {
    check.why = "it is not an 8-bit BMP picture that the engine can read (" + why + ")";
    return check;
  }
  check.ok = true;
  check.width = picture.width;
  check.height = picture.height;
  return check;
}

QString SizeText(int width, int height) { return QString("%1 x %2 pixels").arg(width).arg(height); }

// Geometry in pixels of a design given in twips (15 twips a pixel).
QRect Twips(int left, int top, int width, int height) {
  // Integer division truncates: a width of 6390 twips gives a 426-pixel tree.
  return QRect(left / 15, top / 15, width / 15, height / 15);
}

// The design, in pixels, at the window's own width: 10965 x 4485 twips
// outside. A narrower window (the main window at its smallest) takes the
// difference from the tree; the preview and the button keep their size at
// the right edge.
constexpr int kDesignWidth = 727;
constexpr int kNarrowestTree = 260;
const QRect kTreePlace = Twips(120, 180, 6390, 3195);
const QRect kPreviewPlace = Twips(6570, 0, 4320, 3870);
// Each option is 30 pixels wider than its design, 110 pixels instead of 80.
const QRect kOptionPlaces[2] = {Twips(1290, 3525, 1200, 285).adjusted(0, 0, 30, 0),
                                Twips(3720, 3525, 1200, 285).adjusted(0, 0, 30, 0)};
// The edit icon, the hint and the button lie in a row of their own under
// the preview, not on it: the summary of an opened file takes the panel's
// whole height, and no control hides a line of it.
constexpr int kHintSize = 32;
// The preview ends at pixel 257 (QRect's bottom is top + height - 1), so the button row starts at
// 260 and the help line at 294.
const int kButtonRowTop = kPreviewPlace.bottom() + 3;
const int kHelpTop = kButtonRowTop + kHintSize + 2;

}  // namespace

// BuildLayout comes first, because help2 and the tree calls need the controls it makes. The mode
// is reset to 0, matching the Sequential option that BuildLayout checks.
MiseEnDonne::MiseEnDonne(QWidget* parent) : QWidget(parent) {
  setObjectName("MiseEnDonne");
  setWindowTitle("Input data");
  BuildLayout();

  help2(kGeneralHint);
  Tree1->addNode({}, "Root", "Data File Name", kIconRoot);
  Tree1->addNode("Root", "Rp", "Reference Picture", kIconReference);
  Tree1->ensureVisible("Rp");
  State().SequenceMode = 0;

  CommonDialog& d = CMD1();
  d.MaxFileSize = 31000;
  d.InitDir = Q(State().LastDir);
}

MiseEnDonne::~MiseEnDonne() = default;

void MiseEnDonne::BuildLayout() {
  setAutoFillBackground(true);

  Label2 = new WrappingLabel(this);
  Label2->setObjectName("Label2");
  Label2->setAutoFillBackground(true);
  QPalette pal = Label2->palette();
  pal.setColor(QPalette::Window, kPreviewBack);
  pal.setColor(QPalette::WindowText, Qt::black);
  Label2->setPalette(pal);
  Label2->setFrameShape(QFrame::Panel);
  Label2->setFrameShadow(QFrame::Sunken);
  Label2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  Label2->setWordWrap(false);
  Label2->setMargin(2);

  // The picture box is a child of the panel, so its design position is taken relative to the
  // panel: (495, 32) minus (438, 0) gives (57, 32), for a 180-pixel square.
  Image2 = new PictureBox(Label2);
  Image2->setObjectName("Image2");
  QRect img = Twips(7425, 480, 2700, 2700);
  Image2->setGeometry(img.translated(-kPreviewPlace.x(), -kPreviewPlace.y()));
  Image2->setSurfaceSize(img.width(), img.height());
  Image2->setBackColor(kPreviewBack);
  Image2->cls();

  Tree1 = new KeyedTree(this);
  Tree1->setObjectName("Tree1");
  Tree1->setImageList({jobs::MakeJobIcon(jobs::JobIcon::Document), jobs::MakeJobIcon(jobs::JobIcon::ReferenceNode),
                       jobs::MakeJobIcon(jobs::JobIcon::DeformedNode), jobs::MakeJobIcon(jobs::JobIcon::Picture)});
  // Only picture nodes can be dragged; root, Rp and Dp stay in place.
  Tree1->setDragFilter([](const QString& key) { return !IsFixedNode(key); });

  auto* group = new QButtonGroup(this);
  const char* captions[2] = {"Sequential", "Incremental"};
  for (int k = 0; k < 2; ++k) {
    Option1[k] = new QRadioButton(captions[k], this);
    Option1[k]->setObjectName(QString("Option1_%1").arg(k));
    group->addButton(Option1[k], k);
    // k is captured by value, so each option reports its own index.
    connect(Option1[k], &QRadioButton::clicked, this, [this, k] { OnOptionClicked(k); });
  }
  Option1[0]->setChecked(true);

  EditButton = new QToolButton(this);
  EditButton->setObjectName("EditButton");
  EditButton->setIcon(jobs::MakeJobIcon(jobs::JobIcon::Edit));
  EditButton->setIconSize(QSize(16, 16));
  EditButton->setAutoRaise(true);
  EditButton->setToolTip("Click to edit the data file with notepad");
  EditButton->hide();
  connect(EditButton, &QToolButton::clicked, this, &MiseEnDonne::OnEditButton);

  jobs::MakeContinueHint(this, Command1, FlashInfo, Timer1);
  // The button is made disabled; only ArmContinue enables it.
  connect(Command1, &QPushButton::clicked, this, &MiseEnDonne::ContinueToEditor);

  // The help line takes two lines when the text needs them.
  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  QPalette red = Label1->palette();
  red.setColor(QPalette::WindowText, QColor(255, 0, 0));
  Label1->setPalette(red);
  Label1->setIndent(4);
  Label1->setWordWrap(true);
  Label1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  // Two lines of help text below kHelpTop, plus 6 pixels. The height is fixed, so only the width
  // can change.
  const int height = kHelpTop + 2 * Label1->fontMetrics().height() + 6;
  ownSize_ = QSize(kDesignWidth, height);
  // With the 426-pixel tree and kNarrowestTree at 260, the window narrows to 727 - 166 = 561
  // pixels, where the tree is 260 pixels wide.
  setMinimumSize(kDesignWidth - (kTreePlace.width() - kNarrowestTree), height);
  setMaximumHeight(height);
  resize(ownSize_);
  LayoutControls();

  connect(Tree1, &KeyedTree::nodeClicked, this, &MiseEnDonne::SelectSetFiles);
  connect(Tree1, &KeyedTree::nodePressed, this, &MiseEnDonne::OnNodePressed);
  // InDrag is -1 while a drag runs; OnDropped sets it back to 0 on a drop on no node or on an
  // accepted swap.
  connect(Tree1, &KeyedTree::dragStarted, this, [this](const QString&) { InDrag = -1; });
  connect(Tree1, &KeyedTree::dropped, this, &MiseEnDonne::OnDropped);
  connect(Tree1, &KeyedTree::keyReleased, this, &MiseEnDonne::OnKeyReleased);
}

QSize MiseEnDonne::sizeHint() const { return ownSize_; }

void MiseEnDonne::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutControls();
}

void MiseEnDonne::LayoutControls() {
  // dx is negative in a narrower window. At 561 pixels it is -166: the tree loses 166 pixels, and
  // the preview and button move left by the same amount.
  const int dx = width() - kDesignWidth;
  Label2->setGeometry(kPreviewPlace.translated(dx, 0));
  const QRect tree = kTreePlace.adjusted(0, 0, dx, 0);
  Tree1->setGeometry(tree);
  // The options keep their places under the tree in proportion to its width.
  for (int k = 0; k < 2; ++k) {
    QRect place = kOptionPlaces[k];
    // Example with a 260-pixel tree: the second option's offset of 240 from the tree's left
    // becomes 240 * 260 / 426 = 146, so the option sits at 154.
    place.moveLeft(tree.left() + (place.left() - tree.left()) * tree.width() / kTreePlace.width());
    Option1[k]->setGeometry(place);
  }
  const int rowMiddle = kButtonRowTop + kHintSize / 2;
  // The 22-pixel edit icon sits 18 pixels right of the tree, centred on the button row.
  EditButton->setGeometry(tree.right() + 18, rowMiddle - 11, 22, 22);

  QRect button = Twips(9270, 3450, 1515, 330);
  // The button widens to its text if needed, then its right edge is held at kDesignWidth - 8
  // before dx moves it with the window.
  button.setWidth(std::max(button.width(), Command1->sizeHint().width()));
  if (button.right() > kDesignWidth - 8) button.moveRight(kDesignWidth - 8);
  button.moveTop(rowMiddle - button.height() / 2);
  Command1->setGeometry(button.translated(dx, 0));
  // The hint blinks just left of the button.
  QRect hint = Twips(8625, 3345, 480, 480);
  // A widened button pushes the hint left, so the hint's right edge stays at most at button.left -
  // 4.
  if (hint.right() > button.left() - 4) hint.moveRight(button.left() - 4);
  hint.moveTop(kButtonRowTop);
  FlashInfo->setGeometry(hint.translated(dx, 0));

  // The help line takes all the height left below kHelpTop.
  Label1->setGeometry(0, kHelpTop, width(), height() - kHelpTop);
}

bool MiseEnDonne::IsFixedNode(const QString& key) {
  // These are prefixes, not whole keys: "Ro" covers "Root", and any key starting with one of them
  // counts as fixed.
  return key.startsWith("Ro") || key.startsWith("Rp") || key.startsWith("Dp");
}

void MiseEnDonne::help2(const QString& text) { Label1->setText(text); }

// Keys stay where they are and only the caption and path move, so the node positions keep their
// DefKey order.
void MiseEnDonne::SwapNode(const QString& first, const QString& second) {
  QString text = Tree1->text(first);
  QString tag = Tree1->tag(first);
  Tree1->setText(first, Tree1->text(second));
  Tree1->setTag(first, Tree1->tag(second));
  Tree1->setText(second, text);
  Tree1->setTag(second, tag);
}

void MiseEnDonne::SortPictureNames(std::vector<std::string>& list) {
  // Element 0 is the folder and stays first; with fewer than three elements there is at most one
  // name and nothing to sort.
  if (list.size() < 3) return;
  // Character codes, upper case before lower case, "a10" before "a9".
  std::stable_sort(list.begin() + 1, list.end(), [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      // Bytes are compared as unsigned, so characters above 127 sort after ASCII ones.
      return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
  });
}

QString MiseEnDonne::DeformedText() const {
  return State().SequenceMode == 0 ? "Deformed Picture" : "Other Pictures";
}

void MiseEnDonne::ArmContinue(bool on) { jobs::ArmContinueHint(Command1, FlashInfo, Timer1, on); }

// The dialog's start folder follows LastDir before LastDir is stored in the configuration.
void MiseEnDonne::StoreLastDir() {
  WorkbenchState& s = State();
  CMD1().InitDir = Q(s.LastDir);
  StoreLastDirInConfiguration(this);
}

void MiseEnDonne::HidePreview() {
  Image2->hide();
  Image2->cls();
  previewLoaded_ = false;
}

// With `show` false the box keeps its current visibility; only the caption and the picture change.
void MiseEnDonne::ShowPreview(const QString& name, const QString& path, bool show) {
  if (show) Image2->show();
  Label2->setWordWrap(false);  // the picture's name on the one line above the picture
  Label2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  // A name wider than the panel gives way in its middle: its ends, where
  // the names of a set differ, stay.
  QString caption = "\n" + ElidedName(name, Label2->fontMetrics(), Label2->textRoom().width());
  QImage picture;
  if (!path.isEmpty()) {
    picture = ReadPictureFile(Q(ResolveCaseInsensitive(S(path))));
    // A path that gives no picture leaves previewLoaded_ false and the box empty, with the note
    // under the name; an empty path gives the name alone.
    if (picture.isNull()) caption += "\n(this picture cannot be read)";
  }
  Label2->setText(caption);
  Image2->cls();
  previewLoaded_ = !picture.isNull();
  if (!previewLoaded_) return;
  // The whole picture in the frame, its proportions kept, centred.
  const QSize box(Image2->pixelWidth(), Image2->pixelHeight());
  // Example: a 1000 x 500 picture in a 180 x 180 surface fits as 180 x 90, placed 45 pixels from
  // the top.
  const QSize fit = picture.size().scaled(box, Qt::KeepAspectRatio);
  const QRect target(QPoint((box.width() - fit.width()) / 2, (box.height() - fit.height()) / 2), fit);
  Image2->paintWith([&](QPainter& p) {
    // Smooth scaling is used only when the picture is shrunk; enlarged pixels stay sharp.
    p.setRenderHint(QPainter::SmoothPixmapTransform, fit.width() < picture.width());
    p.drawImage(target, picture);
  });
}

void MiseEnDonne::SetSummary(const QString& text) {
  // The summary and a refused file's reason wrap within the panel, at
  // blanks and after "/" and, inside a name wider than the panel, anywhere,
  // so that every character of them can be read there.
  Label2->setWordWrap(true);
  Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Label2->setText(text);
}

void MiseEnDonne::RemoveReferenceAndDeformed() {
  // Rp gets a child only when a reference is placed, and Dp is added right after it, so both are
  // removed together.
  if (Tree1->childCount("Rp") > 0) {
    Tree1->removeNode("FicRef");
    Tree1->removeNode("Dp");
  }
}

void MiseEnDonne::AddDeformedNode(int number, const QString& name, const QString& path) {
  QString key = DefKey(number);
  Tree1->addNode("Dp", key, name, kIconPicture);
  Tree1->ensureVisible(key);
  // The tag holds the full path, which the preview and SauveSeq read.
  Tree1->setTag(key, path);
}

void MiseEnDonne::NameSetFile(const std::string& lastName) {
  WorkbenchState& s = State();
  const std::string_view ending = jobs::SequenceEnding(s.SequenceMode);
  // The set is named after the reference and the last picture of the sequence, with the ending of
  // the current mode: <reference stem>-<last stem><ending>.
  s.CurrentFile = jobs::Stem(s.PicRefPath) + "-" + jobs::Stem(lastName) + std::string(ending);
  s.CurrentFileTitle = jobs::Stem(s.PicRefName) + "-" + jobs::Stem(lastName) + std::string(ending);
  Tree1->setText("Root", Q(s.CurrentFile));
}

void MiseEnDonne::FolderError() {
  Dialogs().message(this, "Error, The deformed and the reference\npictures must be in the same directory", {},
                    MsgButtons::Ok, MsgIcon::Critical);
  // The root falls back to the reference's stem and a dash, the state of a set still waiting for
  // its deformed pictures.
  Tree1->setText("Root", Q(jobs::Stem(State().PicRefPath) + "-"));
}

bool MiseEnDonne::PictureNamesFit(const std::vector<std::string>& names) {
  std::vector<std::string> refused;
  for (const std::string& name : names)
    if (!FitsInALine(name)) refused.push_back(name);
  if (refused.empty()) return true;
  QString text;
  if (refused.size() == 1) {
    text = Q(LineValueRefusal("The picture name", refused.front())) + "\nRename the picture to use it in a set.";
  } else {
    // Up to ten names are listed: with 13 refused, there are 10 lines and "... and 3 more".
    constexpr std::size_t kShown = 10;
    text = "These picture names cannot be written into a line of a file:\n";
    for (std::size_t i = 0; i < std::min(kShown, refused.size()); ++i)
      text += "   \"" + Q(VisibleText(refused[i])) + "\": it holds " + Q(LineBreakingContent(refused[i])) + ".\n";
    if (refused.size() > kShown) text += QString("   ... and %1 more\n").arg(refused.size() - kShown);
    text += "Rename the pictures to use them in a set.";
  }
  Dialogs().message(this, text, {}, MsgButtons::Ok, MsgIcon::Critical);
  return false;
}

bool MiseEnDonne::LowerCaseNamesKeepTheirPictures(const std::vector<std::string>& paths) {
  std::vector<std::pair<QString, QString>> pairs;  // the picture, the other file
  for (const std::string& path : paths) {
    if (const LetterCaseClash clash = LetterCaseClashOf(path))
      pairs.emplace_back(Q(jobs::NameOf(clash.named)), Q(jobs::NameOf(clash.other)));
  }
  if (pairs.empty()) return true;
  QString text;
  if (pairs.size() == 1) {
    const auto& [picture, other] = pairs.front();
    text = "The picture " + picture + " and the file " + other +
           " of the same folder differ only in letter case. The set's data files name their pictures in lower "
           "case, so the set could use " + other + " in its place.\nRename one of the two files to use " + picture +
           " in a set.";
  } else {
    constexpr std::size_t kShown = 10;
    text = "These pictures and other files of the same folder differ only in letter case:\n";
    for (std::size_t i = 0; i < std::min(kShown, pairs.size()); ++i)
      text += "   " + pairs[i].first + " and " + pairs[i].second + "\n";
    if (pairs.size() > kShown) text += QString("   ... and %1 more\n").arg(pairs.size() - kShown);
    text += "The set's data files name their pictures in lower case, so the set could use the other files in their "
            "place.\nRename one file of each pair to use the pictures in a set.";
  }
  Dialogs().message(this, text, {}, MsgButtons::Ok, MsgIcon::Warning);
  // Any clash refuses the whole choice, after the warning.
  return false;
}

bool MiseEnDonne::DeformedPicturesFit(const std::vector<std::string>& paths) {
  const WorkbenchState& s = State();
  BusyPointer busy;
  QStringList refused;
  const PictureCheck reference = CheckPicture(s.PicRefPath);
  // An unreadable reference stops the check. No deformed picture is read, and the single refusal
  // line gets the plural heading because reference.ok is false.
  if (!reference.ok) {
    refused << "The reference picture " + Q(s.PicRefPath) + ": " + Q(reference.why) + ".";
  } else {
    for (const std::string& path : paths) {
      const PictureCheck picture = CheckPicture(path);
      if (!picture.ok) {
        refused << Q(jobs::NameOf(path)) + ": " + Q(picture.why) + ".";
      } else if (picture.width != reference.width || picture.height != reference.height) {
        refused << Q(jobs::NameOf(path)) + ": it is " + SizeText(picture.width, picture.height) +
                       ", the reference picture " + SizeText(reference.width, reference.height) + ".";
      }
    }
  }
  if (refused.isEmpty()) return true;
  constexpr int kShown = 10;
  QString text = refused.size() == 1 && reference.ok ? "This picture cannot be a deformed picture of the set:\n"
                                                     : "The deformed pictures cannot be used:\n";
  for (int i = 0; i < std::min<int>(kShown, static_cast<int>(refused.size())); ++i) text += "   " + refused[i] + "\n";
  if (refused.size() > kShown) text += QString("   ... and %1 more\n").arg(refused.size() - kShown);
  text += "Every picture of a set is an 8-bit BMP picture of the reference picture's size.";
  Dialogs().message(this, text, {}, MsgButtons::Ok, MsgIcon::Critical);
  // The root falls back to "<stem>-" here, so callers only need to return.
  Tree1->setText("Root", Q(jobs::Stem(s.PicRefPath) + "-"));
  return false;
}

void MiseEnDonne::SelectSetFiles(const QString& key) {
  // The roads open modal dialogs, whose event loops can deliver another click, and busy_ turns
  // that click away. QPointer tells whether the window still exists after the road before busy_ is
  // touched.
  if (busy_) return;
  busy_ = true;
  QPointer<MiseEnDonne> alive(this);
  CMD1().InitDir = Q(State().LastDir);
  EditButton->hide();
  // Only the three fixed nodes start a road; a picture node only shows its preview, through
  // OnNodePressed.
  if (key == "Rp") {
    ReferenceRoad();
  } else if (key == "Dp") {
    DeformedRoad();
  } else if (key == "Root") {
    ExistingFileRoad();
  }
  if (alive) busy_ = false;
}

void MiseEnDonne::ReferenceRoad() {
  WorkbenchState& s = State();
  // A new reference starts a new set. It will be written on Continue, Continue is disabled, and
  // the options wait for several deformed pictures.
  ExistingSet = 0;
  ArmContinue(false);
  s.SeqCount = 0;
  Tree1->setText("Rp", s.SequenceMode == 0 ? "Reference Picture" : "First Picture");
  help2(kGeneralHint);
  Option1[0]->setEnabled(false);
  Option1[1]->setEnabled(false);
  Label2->clear();
  RemoveReferenceAndDeformed();

  CommonDialog& d = CMD1();
  d.Flags = CommonDialog::kExplorer | CommonDialog::kFileMustExist | CommonDialog::kHideReadOnly;
  d.FileName.clear();
  d.DefaultExt = "bmp";
  d.Filter = "Image|*.bmp";
  d.DialogTitle = "Reading reference picture file";
  d.ShowOpen();
  // An empty name means the dialog was cancelled: the preview and panel are cleared and the root
  // shows its placeholder.
  if (d.FileName.isEmpty()) {
    HidePreview();
    Label2->clear();
    Tree1->setText("Root", "Data File Name");
    return;
  }
  // A name that no line of the set's files can hold is refused before the
  // picture is read, as if the dialog had been cancelled, with the reason.
  if (!PictureNamesFit({S(d.FileTitle)}) || !LowerCaseNamesKeepTheirPictures({S(d.FileName)})) {
    HidePreview();
    Label2->clear();
    Tree1->setText("Root", "Data File Name");
    return;
  }
  // The picture is read only after its name has passed, so a refused name costs no file read.
  const PictureCheck reference = CheckPicture(S(d.FileName));
  if (!reference.ok) {
    // Refused as if the dialog had been cancelled, with the reason.
    Dialogs().message(this, "The picture " + d.FileName + " cannot be the reference picture: " +
                                Q(reference.why) + ".",
                      {}, MsgButtons::Ok, MsgIcon::Critical);
    HidePreview();
    Label2->clear();
    Tree1->setText("Root", "Data File Name");
    return;
  }
  s.PicRefPath = S(d.FileName);
  s.PicRefName = S(d.FileTitle);
  // Every deformed picture must lie in this folder; DeformedRoad compares against it.
  s.LastDir = jobs::FolderOf(s.PicRefPath);
  StoreLastDir();

  Tree1->setText("Root", Q(jobs::Stem(s.PicRefPath) + "-"));
  Tree1->addNode("Rp", "FicRef", Q(s.PicRefName), kIconPicture);
  ShowPreview(Q(s.PicRefName), Q(s.PicRefPath), true);
  Tree1->addNode("Root", "Dp", DeformedText(), kIconDeformed);
  Tree1->ensureVisible("Dp");
  Tree1->setExpanded("Rp", true);
  Tree1->setTag("FicRef", Q(s.PicRefPath));
  help2("Click on the Deformed Picture node to load one or more picture(s)");
}

void MiseEnDonne::DeformedRoad() {
  WorkbenchState& s = State();
  ExistingSet = 0;
  Option1[0]->setEnabled(false);
  Option1[1]->setEnabled(false);
  help2(kGeneralHint);
  ArmContinue(false);
  // A Dp that holds pictures is rebuilt empty, so a new choice never adds to an old one.
  if (Tree1->childCount("Dp") > 0) {
    Tree1->removeNode("Dp");
    Tree1->addNode("Root", "Dp", DeformedText(), kIconDeformed);
  }

  CommonDialog& d = CMD1();
  // The dialog opens in the reference's folder.
  d.InitDir = Q(s.LastDir);
  d.Flags = CommonDialog::kExplorer | CommonDialog::kFileMustExist | CommonDialog::kAllowMultiSelect |
            CommonDialog::kNoChangeDir | CommonDialog::kHideReadOnly;
  d.FileName.clear();
  d.DefaultExt = "bmp";
  d.Filter = "Image|*.bmp";
  d.DialogTitle = "Reading deformed picture file";
  d.ShowOpen();
  // The dialog was cancelled: Dp stays empty and Continue stays disabled.
  if (d.FileName.isEmpty() || d.FileNames.isEmpty()) return;

  if (d.FileNames.size() > 1) {
    // Element 0 the folder, then the names, sorted by character codes.
    std::vector<std::string> list{jobs::FolderOf(S(d.FileNames.front()))};
    for (const auto& f : d.FileNames) {
      // Every picked file must share the first file's folder before the names are gathered.
      if (jobs::FolderOf(S(f)) != list[0]) {
        FolderError();
        return;
      }
      list.push_back(jobs::NameOf(S(f)));
    }
    SortPictureNames(list);
    // Sorting leaves element 0 in place, so it is still the folder, which must be the reference's
    // folder.
    if (list[0] != s.LastDir) {
      FolderError();
      return;
    }
    if (!PictureNamesFit({list.begin() + 1, list.end()})) {
      Tree1->setText("Root", Q(jobs::Stem(s.PicRefPath) + "-"));
      return;
    }
    const int n = static_cast<int>(list.size()) - 1;
    // The count is checked before any picture is read, so too many choices are refused at once.
    if (n > jobs::kMaxSetFiles) {
      Dialogs().message(this,
                        QString("%1 pictures were chosen: a set holds at most %2 deformed pictures.\n"
                                "Please choose fewer pictures.")
                            .arg(n)
                            .arg(jobs::kMaxSetFiles),
                        {}, MsgButtons::Ok, MsgIcon::Warning);
      Tree1->setText("Root", Q(jobs::Stem(s.PicRefPath) + "-"));
      return;
    }
    std::vector<std::string> paths;
    // Paths are built in sorted order, so sequence position i holds the i-th name by byte order.
    for (int i = 1; i <= n; ++i) paths.push_back(jobs::JoinFolder(list[0], list[static_cast<std::size_t>(i)]));
    if (!LowerCaseNamesKeepTheirPictures(paths)) {
      Tree1->setText("Root", Q(jobs::Stem(s.PicRefPath) + "-"));
      return;
    }
    // DeformedPicturesFit gives the reason and resets the root itself.
    if (!DeformedPicturesFit(paths)) return;
    s.SeqCount = n;
    // The set is named after the last name in sorted order.
    NameSetFile(list[static_cast<std::size_t>(n)]);
    // Element 0 stays empty, so DefNames[i] matches DefKey(i) and the SeqCount positions counted
    // from 1.
    DefNames.assign(1, std::string());
    DefPaths.assign(1, std::string());
    for (int i = 1; i <= n; ++i) {
      const std::string& path = paths[static_cast<std::size_t>(i - 1)];
      AddDeformedNode(i, Q(list[static_cast<std::size_t>(i)]), Q(path));
      DefNames.push_back(list[static_cast<std::size_t>(i)]);
      DefPaths.push_back(path);
    }
    // Only a sequence of several pictures has a mode to choose.
    Option1[0]->setEnabled(true);
    Option1[1]->setEnabled(true);
    help2("Drag and drop picture node to sort the sequence");
    ArmContinue(true);
    return;
  }

  if (!PictureNamesFit({S(d.FileTitle)})) {
    Tree1->setText("Root", Q(jobs::Stem(s.PicRefPath) + "-"));
    return;
  }
  s.PicDefPath = S(d.FileName);
  s.PicDefName = S(d.FileTitle);
  if (jobs::FolderOf(s.PicDefPath) != s.LastDir) {
    FolderError();
    return;
  }
  if (!LowerCaseNamesKeepTheirPictures({s.PicDefPath})) {
    Tree1->setText("Root", Q(jobs::Stem(s.PicRefPath) + "-"));
    return;
  }
  if (!DeformedPicturesFit({s.PicDefPath})) return;
  // One deformed picture makes a single data file, named with ".don" whatever the mode.
  s.CurrentFile = jobs::Stem(s.PicRefPath) + "-" + jobs::Stem(s.PicDefName) + ".don";
  s.CurrentFileTitle = jobs::Stem(s.PicRefName) + "-" + jobs::Stem(s.PicDefName) + ".don";
  Tree1->setText("Root", Q(s.CurrentFile));
  s.SeqCount = 1;
  DefNames = {std::string(), s.PicDefName};
  DefPaths = {std::string(), s.PicDefPath};
  AddDeformedNode(1, Q(s.PicDefName), Q(s.PicDefPath));
  ShowPreview(Q(s.PicDefName), Q(s.PicDefPath), true);
  ArmContinue(true);
}

void MiseEnDonne::ExistingFileRoad() {
  WorkbenchState& s = State();
  help2(kGeneralHint);
  ArmContinue(false);
  // The edit button is shown before the dialog and hidden again only by the next node click; with
  // no file chosen, OnEditButton does nothing.
  EditButton->show();

  CommonDialog& d = CMD1();
  d.Flags = CommonDialog::kExplorer | CommonDialog::kFileMustExist | CommonDialog::kHideReadOnly;
  d.FileName.clear();
  d.DefaultExt = "don";
  d.Filter = "Data|*.don|Sequence|*.seq";
  d.DialogTitle = "Reading data file or sequence file";
  d.ShowOpen();
  // The chosen file becomes the current set file even when it then fails to read; cancelling
  // leaves it empty.
  s.CurrentFile = S(d.FileName);
  s.CurrentFileTitle = S(d.FileTitle);
  if (s.CurrentFile.empty()) {
    Tree1->setText("Root", "Data File Name");
    return;
  }
  s.LastDir = jobs::FolderOf(s.CurrentFile);
  StoreLastDir();

  BusyPointer busy;
  jobs::ExistingSet set = jobs::ReadExistingSet(s.CurrentFile, s.CurrentFileTitle, s.LastDir, s.SequenceMode);
  Tree1->setText("Root", Q(s.CurrentFile));
  // The set counts as reopened unchanged, so SauveSeq writes nothing until a mode change, a
  // reordering or a new road sets ExistingSet to 0.
  ExistingSet = -1;
  HidePreview();

  if (set.outcome != jobs::ExistingSet::Outcome::Read) {
    QString text;
    // Over capacity and a too-long value also raise a warning; an empty sequence or an unreadable
    // file is shown only in the panel. Continue stays disabled either way.
    switch (set.outcome) {
      case jobs::ExistingSet::Outcome::OverCapacity:
        text = QString("The sequence file %1 holds more than %2 data files: it cannot be opened.")
                   .arg(Q(set.failedPath))
                   .arg(jobs::kMaxSetFiles);
        Dialogs().message(this, text, {}, MsgButtons::Ok, MsgIcon::Warning);
        break;
      case jobs::ExistingSet::Outcome::TooLongValue:
        text = Q(RefusedDataFileText("data file", set.failedPath, set.refused));
        Dialogs().message(this, text, {}, MsgButtons::Ok, MsgIcon::Warning);
        break;
      case jobs::ExistingSet::Outcome::EmptySequence:
        text = QString("The sequence file %1 names no data file.").arg(Q(set.failedPath));
        break;
      default:
        text = Q(jobs::NotRightFormatted(set.failedPath));
        break;
    }
    SetSummary(text);
    RemoveReferenceAndDeformed();
    Option1[0]->setEnabled(false);
    Option1[1]->setEnabled(false);
    return;
  }

  const int count = static_cast<int>(set.seqPaths.size());
  s.SeqCount = count;
  // The set list is copied 1-based, matching the DefKey positions.
  for (int k = 1; k <= count; ++k) {
    s.SeqFileName[static_cast<std::size_t>(k)] = set.seqNames[static_cast<std::size_t>(k - 1)];
    s.SeqFilePath[static_cast<std::size_t>(k)] = set.seqPaths[static_cast<std::size_t>(k - 1)];
  }
  // DataFilePath is the last data file of the list.
  s.DataFilePath = set.seqPaths.back();
  s.PicRefName = set.picRefName;
  s.PicRefPath = set.picRefPath;
  s.PicDefName = set.picDefName;
  DefNames.assign(1, std::string());
  DefPaths.assign(1, std::string());
  DefNames.insert(DefNames.end(), set.defNames.begin(), set.defNames.end());
  DefPaths.insert(DefPaths.end(), set.defPaths.begin(), set.defPaths.end());

  RemoveReferenceAndDeformed();
  Tree1->addNode("Rp", "FicRef", Q(s.PicRefName), kIconPicture);
  Tree1->setTag("FicRef", Q(s.PicRefPath));
  Tree1->addNode("Root", "Dp", DeformedText(), kIconDeformed);
  Tree1->ensureVisible("Dp");
  Tree1->setExpanded("Rp", true);
  for (int i = 1; i <= count; ++i) {
    AddDeformedNode(i, Q(DefNames[static_cast<std::size_t>(i)]), Q(DefPaths[static_cast<std::size_t>(i)]));
  }

  s.SequenceMode = set.mode;
  // set.mode is taken whatever the count, but the options and the Rp and Dp captions follow it
  // only for a list of several files.
  if (count != 1) {
    Option1[0]->setEnabled(true);
    Option1[1]->setEnabled(true);
    // Mode 0 checks Sequential; any other value checks Incremental.
    Option1[s.SequenceMode == 0 ? 0 : 1]->setChecked(true);
    Tree1->setText("Rp", s.SequenceMode == 0 ? "Reference Picture" : "First Picture");
    Tree1->setText("Dp", DeformedText());
  }
  SetSummary(Q(set.summary));
  ArmContinue(true);
}

void MiseEnDonne::OnOptionClicked(int index) {
  WorkbenchState& s = State();
  // The option's index is the mode: 0 for sequential, 1 for incremental.
  s.SequenceMode = index;
  // A change of mode makes even a reopened set one to write.
  ExistingSet = 0;
  Tree1->setText("Rp", index == 1 ? "First Picture" : "Reference Picture");
  if (Tree1->exists("Dp")) Tree1->setText("Dp", DeformedText());
  // The set's file is named while the root shows its name (formed from the
  // pictures or reopened); its ending tells the mode its lines are written
  // in, so that the sets of both modes of the same pictures live side by
  // side. A name of another ending is the user's own and stays.
  if (s.CurrentFile.empty() || Tree1->text("Root") != Q(s.CurrentFile)) return;
  s.CurrentFile = jobs::WithSequenceEnding(s.CurrentFile, index);
  s.CurrentFileTitle = jobs::WithSequenceEnding(s.CurrentFileTitle, index);
  Tree1->setText("Root", Q(s.CurrentFile));
}

void MiseEnDonne::OnNodePressed(const QString& key, Qt::MouseButton) {
  DragNode = key;
  // DragNode keeps any pressed key, but only picture nodes are previewed.
  if (!key.isEmpty() && !IsFixedNode(key)) ShowPreview(Tree1->text(key), Tree1->tag(key), true);
}

void MiseEnDonne::OnKeyReleased(const QString& key) {
  if (key.isEmpty()) return;
  // Keyboard moves update the preview without making a hidden box visible.
  ShowPreview(Tree1->text(key), Tree1->tag(key), false);
}

void MiseEnDonne::OnDropped(const QString& dragged, const QString& target) {
  if (dragged.isEmpty() || IsFixedNode(dragged)) return;
  // A drop on no node ends the drag with nothing changed.
  if (target.isEmpty()) {
    InDrag = 0;
    return;
  }
  DropNode = target;
  // Only a deformed node dropped on another deformed node with a different caption swaps; other
  // drops leave InDrag as it is.
  if (IsFixedNode(target) || Tree1->text(target) == Tree1->text(dragged) || !target.startsWith("FicDef") ||
      !dragged.startsWith("FicDef")) {
    return;
  }
  InDrag = 0;
  SwapNode(dragged, target);
  // A new order is a new set: it is written again on continuing.
  ExistingSet = 0;
  // When a swap touches the last position, the set is renamed after the picture now there:
  // dragging the first of three onto the third names the set after the old first picture.
  const QString last = DefKey(State().SeqCount);
  for (const QString& key : {target, dragged}) {
    if (key == last) NameSetFile(S(Tree1->text(key)));
  }
}

void MiseEnDonne::OnEditButton() {
  // The current set file, whether reopened or named from the pictures.
  const std::string& file = State().CurrentFile;
  if (file.empty()) return;
  vq::OpenTextFileOrWarn(this, Q(file));
}

bool MiseEnDonne::SauveSeq() {
  WorkbenchState& s = State();
  // The pictures are checked again on every Continue, a set reopened as it
  // stands included: data files written by hand or by another program may
  // name a picture with capitals, which the editor writes back in lower
  // case, and the folder may have changed since the pictures were chosen.
  std::vector<std::string> picturePaths{S(Tree1->tag("FicRef"))};
  // The reference and each deformed picture in position order, read from the node tags.
  for (int i = 1; i <= s.SeqCount; ++i) picturePaths.push_back(S(Tree1->tag(DefKey(i))));
  if (!LowerCaseNamesKeepTheirPictures(picturePaths)) return false;
  // A reopened set left unchanged since opening is used as it stands, and nothing is written.
  if (ExistingSet != 0) return true;
  jobs::SetPicture reference{s.PicRefName, s.PicRefPath};
  std::vector<jobs::SetPicture> deformed;
  const int n = s.SeqCount;
  // A single picture comes from the state, a sequence from the tree in node order, so a reordering
  // is written.
  if (n <= 1) {
    deformed.push_back({s.PicDefName, s.PicDefPath});
  } else {
    for (int i = 1; i <= n; ++i) {
      QString key = DefKey(i);
      deformed.push_back({S(Tree1->text(key)), S(Tree1->tag(key))});
    }
  }
  // All the checks below run on this plan before anything is written.
  jobs::SetPlan plan = jobs::PlanSet(s.CurrentFile, reference, deformed, s.SequenceMode, ReleaseHeadLines());

  // A name the folder cannot hold is never created: no question about it,
  // and no editor on a file that is not there.
  std::size_t longest = 0;
  const std::string tooLong = jobs::NameTooLongForFolder(plan, &longest);
  if (!tooLong.empty()) {
    Dialogs().message(this,
                      "The set could not be written:\n   " + Q(jobs::NameOf(tooLong)) +
                          "\nThis name is too long for the folder (at most " + QString::number(longest) +
                          " bytes). Choose pictures with shorter names.",
                      {}, MsgButtons::Ok, MsgIcon::Critical);
    return false;
  }

  // A name that a line of the set's files cannot hold (a set reopened from
  // files edited by hand) is told before anything is asked or written.
  if (const std::string unwritable = jobs::UnwritableSetLine(plan); !unwritable.empty()) {
    Dialogs().message(this, "The set could not be written:\n" + Q(unwritable), {}, MsgButtons::Ok, MsgIcon::Critical);
    return false;
  }

  // Data files that the editor has filled already, and those that cannot be
  // read to tell, are not replaced unasked.
  std::vector<std::string> prepared;
  std::set<std::string> unreadable;
  for (const auto& file : plan.dataFiles) {
    bool cannotRead = false;
    if (!jobs::HoldsPreparedData(file.path, &cannotRead)) continue;
    prepared.push_back(file.path);
    if (cannotRead) unreadable.insert(file.path);
  }
  std::set<std::string> keep;
  if (!prepared.empty()) {
    QString list;
    // At most ten names are listed; the rest are counted.
    const std::size_t shown = std::min<std::size_t>(prepared.size(), 10);
    for (std::size_t i = 0; i < shown; ++i)
      list += "   " + Q(jobs::NameOf(prepared[i])) + (unreadable.count(prepared[i]) ? " (cannot be read)" : "") + "\n";
    if (prepared.size() > shown) list += QString("   ... and %1 more\n").arg(prepared.size() - shown);
    // No is the default answer, so Enter keeps the prepared files.
    MsgResult answer = Dialogs().message(
        this,
        "These data files already hold areas of interest or start points:\n" + list +
            "\nReplace them with new data files ?\n(No keeps them as they are, Cancel writes nothing.)",
        "WARNING", MsgButtons::YesNoCancel, MsgIcon::Question, MsgResult::No);
    if (answer == MsgResult::Cancel) return false;
    // Yes leaves keep empty, so every prepared file is replaced; No keeps all of them.
    if (answer == MsgResult::No) keep.insert(prepared.begin(), prepared.end());
  }

  std::string error;
  if (!jobs::WriteSet(plan, keep, &error)) {
    Dialogs().message(this, "The set could not be written:\n" + Q(error), {}, MsgButtons::Ok, MsgIcon::Critical);
    return false;
  }
  return true;
}

void MiseEnDonne::ContinueToEditor() {
  // The isEnabled check turns away calls made while Continue is not armed.
  if (busy_ || !Command1->isEnabled()) return;
  busy_ = true;
  if (!SauveSeq()) {
    busy_ = false;
    return;
  }
  // The hint stops blinking before the window goes.
  Timer1->stop();
  // Closed once the click that got here is over.
  QTimer::singleShot(0, qApp, [] {
    CloseWorkWindow(WorkWindow::InputData);
    ShowAreaForm();
  });
}

}  // namespace vq::wb

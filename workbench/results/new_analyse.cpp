// The analysis window's frame: its panels and controls, what opening it does
// and in which order, the layout of every resize, the analysis picture's own
// resize and the "Show Picture" option.
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHideEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QAbstractItemView>
#include <QScopeGuard>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "busy_operation.h"
#include "core/main_form.h"
#include "core/work_windows.h"
#include "core/workbench_state.h"
#include "jauge_host.h"
#include "keyed_toolbar.h"
#include "results/analysis_keys.h"
#include "results/analysis_layout.h"
#include "results/analysis_quantities.h"
#include "results/distortion_fit.h"
#include "results/new_analyse.h"
#include "results/result_reader.h"

namespace vq::wb {

namespace {

constexpr int kToolbarHeight = AnalysisFrameSizes::kToolbarHeight;
constexpr int kMenuWidth = AnalysisFrameSizes::kOptionsWidth;
constexpr int kScalePanelHeight = AnalysisFrameSizes::kScaleHeight;
constexpr int kRepereSize = 65;
// The colour-scale panel: the frame of the range options, right of it the
// bar, whose first label (centred under the bar's left end) keeps clear of
// that frame.
constexpr int kRangeFrameLeft = 140, kRangeFrameWidth = 226;
constexpr int kScaleLabelWidth = 64;
constexpr int kBarLeft = kRangeFrameLeft + kRangeFrameWidth + kScaleLabelWidth / 2 + 2;
constexpr int kFirstLoadDelayMs = 500;
// A character cell of the old design: 120 x 240 twips, 8 x 16 pixels.
constexpr int kCharWidth = 8, kCharHeight = 16;
const QColor kLightYellow(255, 255, 192);

QCheckBox* Check(QWidget* parent, const char* name, const QString& caption, bool checked) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(name);
  box->setChecked(checked);
  return box;
}

QRadioButton* Radio(QWidget* parent, const QString& name, const QString& caption, const QString& tip = {}) {
  auto* button = new QRadioButton(caption, parent);
  button->setObjectName(name);
  if (!tip.isEmpty()) button->setToolTip(tip);
  return button;
}

}  // namespace

NewAnalyse::NewAnalyse(QWidget* parent, const std::string& registryFile) : QWidget(parent) {
  setObjectName(QStringLiteral("NewAnalyse"));
  setWindowTitle(QStringLiteral("Analyse"));
  QFont small = font();
  small.setPointSizeF(8);
  setFont(small);
  BuildFrame();
  BuildOptionsPanel();
  BuildScalePanel();
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  Timer1->setSingleShot(true);
  Timer1->setInterval(kFirstLoadDelayMs);
  connect(Timer1, &QTimer::timeout, this, [this] { OnTimer1Timer(); });
  std::string error;
  JaugeCtrl1 = vq::jauge::JaugeControl::Create(this, &error, registryFile);
  if (JaugeCtrl1) {
    JaugeCtrl1->AttachPicture(PicAna);
    // The control cleared the picture: the one redraw draws it again.
    connect(JaugeCtrl1.get(), &vq::jauge::JaugeControl::JPaint, this, [this] { PicAnaRefresh(); });
  }
  resize(1000, 700);
}

// What the window's going changes outside it is done at its close: a window
// unloaded during its work is deleted late, maybe after another analysis
// window was opened.
NewAnalyse::~NewAnalyse() { Timer1->stop(); }

void NewAnalyse::BuildFrame() {
  PicAna = new PictureBox(this);
  PicAna->setObjectName(QStringLiteral("PicAna"));
  PicAna->setBackColor(kLightYellow);
  PicAna->installEventFilter(this);

  Repere = new PictureBox(PicAna);
  Repere->setObjectName(QStringLiteral("Repere"));
  Repere->setGeometry(0, 0, kRepereSize, kRepereSize);
  Repere->setToolTip(QStringLiteral("Left Click to change backcolor, Richt Click to change 1 axis"));
  connect(Repere, &PictureBox::mouseUp, this,
          [this](int button, int shift, double x, double y) { OnRepereMouseUp(button, shift, x, y); });

  Label1 = new QLabel(PicAna);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setAutoFillBackground(true);
  Label1->setAlignment(Qt::AlignCenter);

  Command1 = new QPushButton(QStringLiteral("1:1"), PicAna);
  Command1->setObjectName(QStringLiteral("Command1"));
  Command1->setFixedSize(36, 22);
  connect(Command1, &QPushButton::clicked, this, [this] { OnCommand1Click(); });

  // The graph panel's place: its content is the graph tool's.
  GrapheAna = new QWidget(this);
  GrapheAna->setObjectName(QStringLiteral("GrapheAna"));
  GrapheAna->setAutoFillBackground(true);
  Image1 = new QLabel(GrapheAna);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setToolTip(QStringLiteral("Click to show graph"));
  Image1->setPixmap(vq::DrawnIcon(24, [](QPainter& p, const QRectF& r) {
                      p.setPen(QPen(QColor(30, 30, 120), 1.5));
                      p.drawRect(r.adjusted(2, 2, -2, -2));
                      p.drawPolyline(QPolygonF({QPointF(5, 18), QPointF(10, 10), QPointF(14, 14), QPointF(19, 5)}));
                    }).pixmap(24, 24));
  Image1->installEventFilter(this);

  CadreMenu = new QWidget(this);
  CadreMenu->setObjectName(QStringLiteral("CadreMenu"));
  CadreMenu->resize(kMenuWidth, 400);
  CadreIso = new QWidget(this);
  CadreIso->setObjectName(QStringLiteral("CadreIso"));
  CadreIso->resize(600, kScalePanelHeight);

  // Never shown: the pictures of the current result and the capture buffer.
  PicAnaTemp = new PictureBox(this);
  PicAnaTemp->setObjectName(QStringLiteral("PicAnaTemp"));
  PicAnaTemp->hide();
  PicAnaTemp->setSurfaceSize(100, 100);
  PicAnaTemp2 = new PictureBox(this);
  PicAnaTemp2->setObjectName(QStringLiteral("PicAnaTemp2"));
  PicAnaTemp2->hide();
  PicAnaTemp2->setSurfaceSize(100, 100);
  CopieEcran = new PictureBox(this);
  CopieEcran->setObjectName(QStringLiteral("CopieEcran"));
  CopieEcran->hide();

  Combo1 = new QComboBox();
  Combo1->setObjectName(QStringLiteral("Combo1"));
  Combo1->setEditable(true);
  // The step list: result names, a long one shown with both its ends.
  Combo4 = new vq::NameElidingComboBox();
  Combo4->setObjectName(QStringLiteral("Combo4"));
  connect(Combo4, QOverload<int>::of(&QComboBox::activated), this, [this](int) { OnCombo4Click(); });
}

void NewAnalyse::BuildOptionsPanel() {
  // The panel keeps its designed width; when the window is too short for
  // its content, the content scrolls rather than being squeezed.
  auto* frame = new QVBoxLayout(CadreMenu);
  frame->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(CadreMenu);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  frame->addWidget(scroll);
  auto* content = new QWidget(scroll);
  scroll->setWidget(content);
  auto* outer = new QVBoxLayout(content);
  outer->setContentsMargins(1, 1, 1, 1);
  auto* options = new QGroupBox(QStringLiteral("Options"), content);
  outer->addWidget(options);
  outer->addStretch(1);
  // Tight rows: at the main window's default size the whole column, down
  // to the calibration, is in view without scrolling.
  auto* v = new QVBoxLayout(options);
  v->setContentsMargins(1, 0, 1, 2);
  v->setSpacing(1);

  Combo2 = new QComboBox(options);
  Combo2->setObjectName(QStringLiteral("Combo2"));
  Combo2->setMaxVisibleItems(kQuantityEntryCount);
  // The closed list fits the panel; the open list shows whole names.
  Combo2->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  Combo2->setMinimumContentsLength(6);
  Combo2->view()->setMinimumWidth(230);
  connect(Combo2, QOverload<int>::of(&QComboBox::activated), this, [this](int) { OnCombo2Click(); });
  Label4 = new QLabel(QStringLiteral("Current Isovalue"), options);
  Label4->setObjectName(QStringLiteral("Label4"));
  v->addWidget(Label4);
  v->addWidget(Combo2);

  auto* distor = new QGroupBox(QStringLiteral("Distorsions"), options);
  auto* dv = new QVBoxLayout(distor);
  dv->setContentsMargins(2, 0, 2, 0);
  OkDistor = Check(distor, "OkDistor", QStringLiteral("Click to load file"), false);
  dv->addWidget(OkDistor);
  v->addWidget(distor);

  auto* magni = new QGroupBox(options);
  auto* mg = new QVBoxLayout(magni);
  mg->setContentsMargins(2, 0, 2, 0);
  mg->setSpacing(0);
  Amplification = Check(magni, "Amplification", QStringLiteral("Amplification"), false);
  TextMagni = new QLineEdit(QStringLiteral("10"), magni);
  TextMagni->setObjectName(QStringLiteral("TextMagni"));
  TextMagni->setFixedWidth(26);
  LabMul = new QLabel(QStringLiteral("x"), magni);
  LabMul->setObjectName(QStringLiteral("LabMul"));
  Interpolation = Check(magni, "Interpolation", QStringLiteral("Smoothing"), false);
  SmoothCombo = new QComboBox(magni);
  SmoothCombo->setObjectName(QStringLiteral("SmoothCombo"));
  SmoothCombo->setEditable(false);  // only the listed subdivisions
  SmoothCombo->setFixedWidth(40);
  SubMeanCheck = Check(magni, "SubMeanCheck", QStringLiteral("Substract mean"), false);
  // The factor beside its box: the column keeps one row for both.
  auto* factor = new QHBoxLayout();
  factor->setSpacing(1);
  factor->addWidget(Amplification);
  factor->addStretch(1);
  factor->addWidget(LabMul);
  factor->addWidget(TextMagni);
  mg->addLayout(factor);
  auto* smooth = new QHBoxLayout();
  smooth->setSpacing(1);
  smooth->addWidget(Interpolation);
  smooth->addStretch(1);
  smooth->addWidget(SmoothCombo);
  mg->addLayout(smooth);
  mg->addWidget(SubMeanCheck);
  v->addWidget(magni);

  auto* config = new QGroupBox(options);
  auto* cv = new QVBoxLayout(config);
  cv->setContentsMargins(2, 0, 2, 0);
  cv->setSpacing(0);
  Option2[0] = Radio(config, "Option2_0", QStringLiteral("Intial -> Final"));
  Option2[1] = Radio(config, "Option2_1", QStringLiteral("Final -> Initial"));
  Option2[0]->setChecked(true);
  for (QRadioButton* b : Option2) cv->addWidget(b);
  v->addWidget(config);

  auto* back = new QGroupBox(options);
  auto* bv = new QVBoxLayout(back);
  bv->setContentsMargins(2, 0, 2, 0);
  bv->setSpacing(0);
  Bad = Check(back, "Bad", QStringLiteral("Show Bad Pattern"), false);
  Option3[0] = Radio(back, "Option3_0", QStringLiteral("on initial picture"));
  Option3[1] = Radio(back, "Option3_1", QStringLiteral("on final picture"));
  Option3[0]->setChecked(true);
  bv->addWidget(Bad);
  bv->addWidget(Option3[1]);
  bv->addWidget(Option3[0]);
  v->addWidget(back);

  ShowReference = Check(options, "ShowReference", QStringLiteral("Show Reference"), true);
  PictureShow = Check(options, "PictureShow", QStringLiteral("Show Picture"), true);
  ShowIsoCheck = Check(options, "ShowIsoCheck", QStringLiteral("Show IsoValue"), true);
  v->addWidget(ShowReference);
  v->addWidget(PictureShow);
  v->addWidget(ShowIsoCheck);
  EditButton = new QPushButton(QStringLiteral("Edit"), options);
  EditButton->setObjectName(QStringLiteral("EditButton"));
  EditButton->setToolTip(QStringLiteral("Click to edit the data file with notepad"));
  v->addWidget(EditButton);

  // The extra values and the calibration of the result read.
  ExtraFrame = new QGroupBox(QStringLiteral("Extra values"), content);
  ExtraFrame->setObjectName(QStringLiteral("ExtraFrame"));
  auto* ev = new QGridLayout(ExtraFrame);
  ev->setContentsMargins(3, 0, 3, 1);
  ev->setVerticalSpacing(1);
  Combo3 = new QComboBox(ExtraFrame);
  Combo3->setObjectName(QStringLiteral("Combo3"));
  Combo3->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  Combo3->setMinimumContentsLength(3);
  List3 = new QListWidget(ExtraFrame);
  List3->setObjectName(QStringLiteral("List3"));
  List3->hide();  // the values paired with Combo3's names
  Text3 = new QLineEdit(ExtraFrame);
  Text3->setObjectName(QStringLiteral("Text3"));
  Text3->setReadOnly(true);
  Text3->setMinimumWidth(24);
  UnitPixX = new QLineEdit(ExtraFrame);
  UnitPixX->setObjectName(QStringLiteral("UnitPixX"));
  UnitX = new QLineEdit(ExtraFrame);
  UnitX->setObjectName(QStringLiteral("UnitX"));
  UnitPixY = new QLineEdit(ExtraFrame);
  UnitPixY->setObjectName(QStringLiteral("UnitPixY"));
  UnitY = new QLineEdit(ExtraFrame);
  UnitY->setObjectName(QStringLiteral("UnitY"));
  for (QLineEdit* e : {UnitPixX, UnitX, UnitPixY, UnitY}) {
    e->setReadOnly(true);
    e->setMinimumWidth(24);
  }
  // A name and its value on one row, then the calibration of each axis.
  ev->addWidget(Combo3, 0, 0);
  ev->addWidget(Text3, 0, 1);
  ev->addWidget(UnitPixX, 1, 0);
  ev->addWidget(UnitX, 1, 1);
  ev->addWidget(UnitPixY, 2, 0);
  ev->addWidget(UnitY, 2, 1);
  ev->setColumnStretch(0, 1);
  ev->setColumnStretch(1, 1);
  outer->insertWidget(1, ExtraFrame);
  connect(Combo3, QOverload<int>::of(&QComboBox::activated), this, [this](int i) {
    if (i >= 0 && i < List3->count()) Text3->setText(List3->item(i)->text());
  });

  connect(OkDistor, &QCheckBox::clicked, this, [this] { OnOkDistorClick(); });
  connect(Amplification, &QCheckBox::clicked, this, [this] { OnAmplificationClick(); });
  connect(Interpolation, &QCheckBox::clicked, this, [this] { OnInterpolationClick(); });
  connect(SubMeanCheck, &QCheckBox::clicked, this, [this] { OnSubMeanCheckClick(); });
  connect(SmoothCombo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int) { OnSmoothComboClick(); });
  connect(TextMagni, &QLineEdit::returnPressed, this, [this] { OnTextMagniEnter(); });
  connect(Bad, &QCheckBox::clicked, this, [this] { OnBadClick(); });
  connect(ShowReference, &QCheckBox::clicked, this, [this] { OnShowReferenceClick(); });
  connect(PictureShow, &QCheckBox::clicked, this, [this] { OnPictureShowClick(); });
  connect(ShowIsoCheck, &QCheckBox::clicked, this, [this] { OnShowIsoCheckClick(); });
  connect(EditButton, &QPushButton::clicked, this, [this] { OnEditButtonClick(); });
  for (int i = 0; i < 2; ++i) {
    connect(Option2[static_cast<std::size_t>(i)], &QRadioButton::clicked, this, [this, i] { OnOption2Click(i); });
    connect(Option3[static_cast<std::size_t>(i)], &QRadioButton::clicked, this, [this, i] { OnOption3Click(i); });
  }
}

void NewAnalyse::BuildScalePanel() {
  Deborde = new QCheckBox(CadreIso);
  Deborde->setObjectName(QStringLiteral("Deborde"));
  Deborde->setToolTip(QStringLiteral("Change the colors of the out of range values"));
  Deborde->setGeometry(4, 26, 18, 18);
  connect(Deborde, &QCheckBox::clicked, this, [this] { OnDebordeClick(); });

  VScroll1 = new QScrollBar(Qt::Vertical, CadreIso);
  VScroll1->setObjectName(QStringLiteral("VScroll1"));
  VScroll1->setRange(3, 100);
  VScroll1->setSingleStep(1);
  VScroll1->setPageStep(10);
  VScroll1->setValue(50);
  VScroll1->setToolTip(QStringLiteral("Number of colour levels"));
  VScroll1->setGeometry(24, 3, 16, kScalePanelHeight - 6);
  connect(VScroll1, &QScrollBar::valueChanged, this, [this](int) { OnVScroll1Change(); });

  auto* style = new QGroupBox(CadreIso);
  style->setGeometry(42, 0, 96, kScalePanelHeight);
  auto* sv = new QVBoxLayout(style);
  sv->setContentsMargins(3, 1, 1, 1);
  sv->setSpacing(0);
  const char* captions[3] = {"Classical", "Grey Level", "Enhanced"};
  const char* tips[3] = {"Classical colors Blue to Red", "Only grey colors", "Classical colors plus black and white"};
  for (int i = 0; i < 3; ++i) {
    QRadioButton*& b = StyleColor[static_cast<std::size_t>(i)];
    b = Radio(style, QStringLiteral("StyleColor_%1").arg(i), captions[i], tips[i]);
    sv->addWidget(b);
    connect(b, &QRadioButton::clicked, this, [this, i] { OnStyleColorClick(i); });
  }
  StyleColor[0]->setChecked(true);

  auto* range = new QGroupBox(CadreIso);
  range->setGeometry(kRangeFrameLeft, 0, kRangeFrameWidth, kScalePanelHeight);
  auto* rv = new QVBoxLayout(range);
  rv->setContentsMargins(3, 1, 1, 1);
  rv->setSpacing(0);
  const char* rangeCaptions[3] = {"Find Min-Max every time", "Keep Min-Max between sequence", "Auto adjust Min-Max"};
  const char* rangeTips[3] = {"For each configuration, Min and Max values would be searched",
                              "The Min and Max values are not changed between sequences",
                              "For each configuration,Optimal Min and Max values would be searched"};
  for (int i = 0; i < 3; ++i) {
    QRadioButton*& b = OptionMinMax[static_cast<std::size_t>(i)];
    b = Radio(range, QStringLiteral("OptionMinMax_%1").arg(i), rangeCaptions[i], rangeTips[i]);
    rv->addWidget(b);
    connect(b, &QRadioButton::clicked, this, [this, i] { OnOptionMinMaxClick(i); });
  }
  OptionMinMax[0]->setChecked(true);

  Titre = new QLabel(CadreIso);
  Titre->setObjectName(QStringLiteral("Titre"));
  IsoPic = new PictureBox(CadreIso);
  IsoPic->setObjectName(QStringLiteral("IsoPic"));
  IsoPic->setToolTip(QStringLiteral("The line shows the distribution of isovalue"));
  Line2 = IsoPic->addOverlay(OverlayKind::Line, QStringLiteral("Line2"));
  Line2->setColor(Qt::black);
  Label3 = new QLabel(QStringLiteral("L3"), IsoPic);
  Label3->setObjectName(QStringLiteral("Label3"));
  Label3->setAutoFillBackground(true);
  Label3->hide();
  connect(IsoPic, &PictureBox::mouseDown, this,
          [this](int b, int sh, double x, double y) { OnIsoPicMouseDown(b, sh, x, y); });
  connect(IsoPic, &PictureBox::mouseMove, this,
          [this](int b, int sh, double x, double y) { OnIsoPicMouseMove(b, sh, x, y); });
  connect(IsoPic, &PictureBox::mouseUp, this, [this](int b, int sh, double x, double y) { OnIsoPicMouseUp(b, sh, x, y); });
  for (int i = 0; i < 5; ++i) {
    QLabel*& label = LabEchelle[static_cast<std::size_t>(i)];
    label = new QLabel(QStringLiteral("0.0"), CadreIso);
    label->setObjectName(QStringLiteral("LabEchelle_%1").arg(i));
    label->setAlignment(Qt::AlignCenter);
    label->installEventFilter(this);
  }
  LabEchelle[0]->setToolTip(QStringLiteral("Click to change Min value"));
  LabEchelle[4]->setToolTip(QStringLiteral("Click to change Max value"));
  FitColourScale();
  SetNormalScaleLook();
}

void NewAnalyse::SetScaleLook(const QColor& background, const QColor& text) {
  for (QWidget* widget : {CadreIso, static_cast<QWidget*>(Titre), static_cast<QWidget*>(LabEchelle[0]),
                          static_cast<QWidget*>(LabEchelle[1]), static_cast<QWidget*>(LabEchelle[2]),
                          static_cast<QWidget*>(LabEchelle[3]), static_cast<QWidget*>(LabEchelle[4])}) {
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::WindowText, text);
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
  }
}

void NewAnalyse::SetNormalScaleLook() { SetScaleLook(Qt::black, Qt::white); }

void NewAnalyse::OnFormLoad() {
  WorkbenchState& s = State();
  PicAna->cls();
  PicAna->update();
  Repere->setBackColor(kLightYellow);
  s.AxisAngle = 0;
  s.AxisCos2 = 1;
  s.AxisSin2 = 0;
  AfficheRepere();
  // A new window shows nothing of an earlier one until its first load.
  ForgetResult();
  s.InitialConfig = -1;
  s.OnInitialPicture = -1;
  s.ViewZoom = 1.0;
  s.PickMode = kNoPick;
  s.AxisPickMode = 0;
  s.AutoMinMax = 0;
  s.KeepMinMax = 0;
  s.ColorPalette = 0;
  OptionsAsTheirBoxesShow();
  s.AnalysisActive = -1;
  SetCursorStatusVisible(true);
  ClearCursorStatus();
  if (QWidget* area = ClientArea()) resize(area->size());
  s.GraphViewShown = 0;
  InitToolbar();
  AfficheEchelleNew();
  const bool listed = LecSeq();
  if (Tools.InitAos) Tools.InitAos();
  s.StepIndex = 1;
  if (!YieldToEvents(this)) return;
  s.DisplayCode = CodeU;
  // The first quantity, selected with the list disabled: its click handler
  // then only deletes the working selection of an earlier opening.
  Combo2->setEnabled(false);
  Combo2->setCurrentIndex(0);
  OnCombo2Click();
  Combo2->setEnabled(true);
  if (listed) Timer1->start();
}

// The options that the view reads from the shared state, as the window's
// boxes show them; the distortion correction has no surfaces until its box
// is ticked and a file chosen.
void NewAnalyse::OptionsAsTheirBoxesShow() {
  WorkbenchState& s = State();
  s.SubtractMean = SubMeanCheck->isChecked() ? 1 : 0;
  s.ShowOutOfRange = Deborde->isChecked() ? -1 : 0;
  ForgetDistortion();
  OkDistor->setChecked(false);
  s.InitialConfig = Option2[0]->isChecked() ? -1 : 0;
  s.OnInitialPicture = Option3[0]->isChecked() ? -1 : 0;
}

void NewAnalyse::SelectQuietly(QComboBox* box, int index) {
  const bool was = box->isEnabled();
  box->setEnabled(false);
  box->setCurrentIndex(index);
  box->setEnabled(was);
}

void NewAnalyse::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  OnFormResize();
}

// Every step is taken on its own; a size the window cannot give (a window
// narrower than the options panel) is kept at zero and the others still run.
void NewAnalyse::OnFormResize() {
  WorkbenchState& s = State();
  // The shared flag says that the window lays itself out; what it was comes
  // back at the end, whichever way the layout ends.
  const int16_t resizing = s.ResizeBusy;
  s.ResizeBusy = -1;
  const auto laidOut = qScopeGuard([&s, resizing] { s.ResizeBusy = resizing; });
  const AnalysisFrameLayout l = LayoutAnalysisFrame(width(), height(), s.GraphViewShown != 0, kMenuWidth,
                                                    kToolbarHeight, kScalePanelHeight);
  if (Toolbar1) {
    Toolbar1->setGeometry(l.toolbar);
    FitToolbarLists();
  }
  CadreMenu->setGeometry(l.options);
  CadreIso->setGeometry(l.scale);
  FitColourScale();
  const QSize before = PicAna->size();
  {
    // One redraw for the whole change, below, rather than one per side.
    const RedrawGuard hold;
    PicAna->setGeometry(l.picture);
  }
  GrapheAna->setGeometry(l.graph);
  Image1->move(2, 0);
  Repere->move(0, 0);
  if (PicAna->size() == before) return;
  // A change of height alone that the user watches, and that leaves the
  // drawing covering the whole picture, does not draw the picture again:
  // the picture got lower. What is drawn stays where it is: the scale keeps
  // its units per pixel, so that a point picked or an overlay placed falls
  // on the field drawn under it. A taller picture is drawn again, since the
  // box keeps only the part of its image that fitted the lower one (the
  // band below would hold nothing), and so is a picture that comes back
  // from a minimised frame in another size.
  if (PicAna->width() == before.width() && PicAna->height() < before.height() && !PictureOffScreen) {
    if (PicAna->scaleMode() == ScaleMode::User && before.height() > 0 && PicAna->height() > 0)
      PicAna->setScaleHeight(PicAna->scaleHeight() * PicAna->height() / before.height());
    PlaceLabel1();
    PlaceCommand1();
    return;
  }
  OnPicAnaResize();
}

// The colour bar keeps its designed width where the panel has room for it
// and its end labels, and narrows otherwise (down to a floor), so that the
// bar and its five labels stay whole beside the options column.
void NewAnalyse::FitColourScale() {
  constexpr int kBarTop = 20, kBarWidth = 309, kBarHeight = 27, kMinBarWidth = 160;
  constexpr int kTitleWidth = 420;
  const int room = CadreIso->width() - kBarLeft - kScaleLabelWidth / 2 - 2;
  const int barWidth = std::clamp(room, kMinBarWidth, kBarWidth);
  Titre->setGeometry(kBarLeft, 2, std::clamp(CadreIso->width() - kBarLeft, kMinBarWidth, kTitleWidth), 17);
  // Neighbouring labels never overlap.
  const int labelWidth = std::min(kScaleLabelWidth, barWidth / 4);
  for (int i = 0; i < 5; ++i)
    LabEchelle[static_cast<std::size_t>(i)]->setGeometry(kBarLeft + i * barWidth / 4 - labelWidth / 2,
                                                         kBarTop + kBarHeight + 2, labelWidth, 16);
  if (IsoPic->width() == barWidth && IsoPic->height() == kBarHeight) return;
  IsoPic->setGeometry(kBarLeft, kBarTop, barWidth, kBarHeight);
  if (Toolbar1) AfficheEchelleNew();  // the bar drawn again in its width, once the window is loaded
}

// The two lists of the toolbar keep their designed widths where the bar has
// room for every button, and share the shortfall otherwise (down to a
// floor each), so that no button goes into the bar's overflow.
void NewAnalyse::FitToolbarLists() {
  struct List {
    const char* key;
    int design, floor;
  };
  const List lists[2] = {{analysis_key::kCombo1, 150, 80}, {analysis_key::kCombo4, 200, 100}};
  int current = 0, design = 0;
  for (const List& l : lists) {
    current += Toolbar1->button(l.key).placeholder()->width();
    design += l.design;
  }
  // What the bar needs besides the two lists, and what it needs in all.
  const int others = Toolbar1->sizeHint().width() - current;
  const int shortfall = std::max(0, others + design - Toolbar1->width());
  for (const List& l : lists) {
    const int width = std::max(l.floor, l.design - (shortfall * l.design + design - 1) / design);
    QWidget* slot = Toolbar1->button(l.key).placeholder();
    if (slot->width() != width || slot->minimumWidth() != width) slot->setFixedWidth(width);
  }
}

void NewAnalyse::OnPicAnaResize() {
  const WorkbenchState& s = State();
  if (PicAna->isEnabled() && !s.DataFilePath.empty()) RedrawForNewSize();
  PlaceLabel1();
  PlaceCommand1();
}

// Label1 takes as many character cells as its caption has (wider when the
// font needs it, so that the name is never cut), centred on the top edge
// unless that would lay it over the axes symbol.
void NewAnalyse::PlaceLabel1() {
  const QString text = Label1->text();
  const int width = std::max<int>(kCharWidth * static_cast<int>(text.size()),
                                  Label1->fontMetrics().horizontalAdvance(text) + 6);
  const int height = std::max(kCharHeight, Label1->fontMetrics().height() + 2);
  Label1->setGeometry(PictureTitleLeft(PicAna->width(), width, Repere->geometry().right() + 1), 0, width, height);
}

void NewAnalyse::PlaceCommand1() {
  Command1->move(PicAna->width() - Command1->width(), PicAna->height() - Command1->height());
}

void NewAnalyse::OnPictureShowClick() { PicAnaRefresh(); }

bool NewAnalyse::eventFilter(QObject* watched, QEvent* event) {
  if (watched == PicAna && event->type() == QEvent::Resize) {
    if (!RedrawGuard::Held()) OnPicAnaResize();
    return false;
  }
  if (event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (watched == Image1 && mouse->button() == Qt::LeftButton) {
      if (Tools.ToggleGraphView) Tools.ToggleGraphView();  // the graph panel opens and closes
      return true;
    }
    for (int i = 0; i < 5; ++i)
      if (watched == LabEchelle[static_cast<std::size_t>(i)] && mouse->button() == Qt::LeftButton) {
        OnLabEchelleClick(i);
        return true;
      }
  }
  return QWidget::eventFilter(watched, event);
}

// A minimised frame hides its window; a main window minimised only covers it.
void NewAnalyse::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (!event->spontaneous()) PictureOffScreen = true;
}

// A frame shown again gives its window the frame's size after the show:
// the picture counts as off the screen until the events of the show are
// done.
void NewAnalyse::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!PictureOffScreen) return;
  QMetaObject::invokeMethod(
      this,
      [self = QPointer<NewAnalyse>(this)] {
        if (self && self->isVisible()) self->PictureOffScreen = false;
      },
      Qt::QueuedConnection);
}

void NewAnalyse::closeEvent(QCloseEvent* event) {
  Timer1->stop();
  SetCursorStatusVisible(false);
  State().AnalysisActive = 0;
  QWidget::closeEvent(event);
}

void NewAnalyse::SetBackgrounds(const QColor& colour) {
  for (QWidget* w : {static_cast<QWidget*>(Label1), GrapheAna, static_cast<QWidget*>(ExtraFrame)}) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
  }
  PicAna->setBackColor(colour);
  Repere->setBackColor(colour);
}

}  // namespace vq::wb

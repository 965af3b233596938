// The name box Combo1 of the analysis toolbar over the stored selections:
// the names of [AOS] in the configuration file, newest first; picking a name
// reads its selection back with its values, Enter (or "SaveAOS") stores the
// selection on the picture under the box's text, the Delete key takes the
// shown name off the list (its file stays).
//
// The box's enabled state is its guard: while the program changes its list
// or its selection it is disabled, and a pick then loads nothing; the
// keyboard's focus stays with it.
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

#include "core/main_form.h"
#include "core/workbench_state.h"
#include "dialog_service.h"
#include "keyed_toolbar.h"
#include "results/analysis_keys.h"
#include "results/new_analyse.h"
#include "tools/analysis_tools.h"

namespace vq::wb {

namespace {

// Enter (also the keypad's) and Delete in the name box, each taken once
// and kept from the box's text field. The box is the focus widget and hands
// its keys to its text field by a direct call that no filter sees, so the
// keys are taken on the box; a key that reaches the text field itself is
// taken there (the field would hand Enter on to the box a second time).
class NameBoxKeys : public QObject {
 public:
  NameBoxKeys(AnalysisTools& tools, QObject* parent) : QObject(parent), tools_(tools) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Delete) {
        tools_.OnCombo1Delete();
        return true;
      }
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        tools_.StoreNamedAosFromBox();
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  AnalysisTools& tools_;
};

// The box disabled while the program changes its list, its selection or
// its text, so that a selection made meanwhile loads nothing. A box that
// had the keyboard's focus gets it back, so that the user's next keys still
// go to it (disabling it sends the focus on to the next control).
class QuietBox {
 public:
  explicit QuietBox(QComboBox* box) : box_(box), focused_(box->hasFocus()) { box_->setEnabled(false); }
  ~QuietBox() {
    box_->setEnabled(true);
    if (focused_) box_->setFocus(Qt::OtherFocusReason);
  }
  QuietBox(const QuietBox&) = delete;
  QuietBox& operator=(const QuietBox&) = delete;

 private:
  QComboBox* box_;
  bool focused_;
};

void FillBox(QComboBox* box, const std::vector<std::string>& names) {
  box->clear();
  for (const std::string& n : names) box->addItem(QString::fromStdString(n));
}

}  // namespace

void AnalysisTools::InitAos() {
  QComboBox* box = form_.Combo1;
  if (!box) return;
  if (!box->property("vqAosWired").toBool()) {
    box->setProperty("vqAosWired", true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setToolTip(QStringLiteral("An AOS is an Area Of Selection"));
    connect(box, QOverload<int>::of(&QComboBox::activated), this, [this](int index) { OnCombo1Click(index); });
    connect(box, &QComboBox::editTextChanged, this, [this] { OnCombo1Change(); });
    auto* keys = new NameBoxKeys(*this, this);
    box->installEventFilter(keys);
    if (QLineEdit* edit = box->lineEdit()) edit->installEventFilter(keys);
  }
  AosNames = vq::NamedSetList(State().IniPath, "AOS");
  AosNames.Load();
  const QuietBox quiet(box);
  FillBox(box, AosNames.Names());
  box->setCurrentIndex(-1);
  // Set by the program, the text counts as a change: "SaveAOS" is enabled.
  box->setEditText(QString::fromLatin1(kAosNamePrompt));
  if (QLineEdit* edit = box->lineEdit()) edit->home(false);  // the prompt shows from its start
  NoteAosBoxShown();
}

void AnalysisTools::NoteAosBoxShown() { aosBoxKept_.keep(); }

void AnalysisTools::StoreNamedAosFromBox() {
  QComboBox* box = form_.Combo1;
  if (!box) return;
  const AosStored stored =
      StoreNamedAos(AosNames, box->currentText().toStdString(), CurrentSelection(State(), GaugeAccess()));
  if (!stored.ok) {
    // Nothing stored: the box shows again what it showed before the
    // typing, then why.
    aosBoxKept_.refuse(&form_, QString::fromStdString(stored.message));
    ShowStatus(QString::fromStdString(stored.message));
    return;
  }
  if (stored.added) {
    // The new list, its first name selected quietly.
    const QuietBox quiet(box);
    FillBox(box, AosNames.Names());
    if (box->count() > 0) box->setCurrentIndex(0);
  }
  NoteAosBoxShown();  // the name stored, new or listed
}

void AnalysisTools::OnCombo1Click(int index) {
  QComboBox* box = form_.Combo1;
  if (!box || !box->isEnabled() || index < 0 || index >= box->count()) return;
  NoteAosBoxShown();
  QPointer<AnalysisTools> self(this);
  PickStoredSelection(box->itemText(index).toStdString(), ReadingHooks(), GaugeAccess());
  // The stored selection, whole pixels, is the working one now.
  if (self) KeepWorkingPoints();
}

void AnalysisTools::OnCombo1Delete() {
  QComboBox* box = form_.Combo1;
  if (!box || box->count() == 0) return;
  const int selected = box->currentIndex();
  std::string message;
  {
    const QuietBox quiet(box);
    if (selected < 0 || box->currentText() != box->itemText(selected)) {
      // Typed text, no name shown: the box shows the oldest name; nothing goes.
      box->setEditText(box->itemText(box->count() - 1));
      NoteAosBoxShown();
      return;
    }
    if (AosNames.Remove(selected, &message)) {
      box->removeItem(selected);
      box->setEditText(box->count() > 0 ? box->itemText(box->count() - 1) : QString());
      NoteAosBoxShown();
      return;
    }
  }
  if (!message.empty()) {
    vq::Dialogs().message(&form_, QString::fromStdString(message));
    ShowStatus(QString::fromStdString(message));
  }
}

void AnalysisTools::OnCombo1Change() {
  if (form_.Toolbar1) form_.Toolbar1->button(analysis_key::kSaveAos).setEnabled(true);
}

}  // namespace vq::wb

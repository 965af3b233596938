// The parameters window Param ("Computational parameters"): shows and edits
// the correlation parameters and the material of the current data file.
// ParamsToForm and ParamsFromForm carry the values between the state and the
// fields and keep them inside their limits (parameter_limits.h) on the way.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>

#include "core/parameter_limits.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;

namespace vq::wb {

struct WorkbenchState;

class Param : public QWidget {
  Q_OBJECT
 public:
  Param();

  QTabWidget* SSTab1() const { return tabs_; }
  QLineEdit* Text1() const { return text1_; }  // smallest pattern size
  QLineEdit* Text2() const { return text2_; }  // largest pattern size
  QLineEdit* Text3() const { return text3_; }  // grid step
  QLineEdit* Text4() const { return text4_; }  // precision
  QLineEdit* TextYoung() const { return young_; }
  QLineEdit* TextPoisson() const { return poisson_; }
  QRadioButton* Option1(int index) const { return option1_.at(static_cast<std::size_t>(index)); }
  QRadioButton* Option2(int index) const { return option2_.at(static_cast<std::size_t>(index)); }
  QCheckBox* Check1() const { return check1_; }

  // The six text fields.
  std::array<QLineEdit*, 6> TextFields() const { return {text1_, text2_, text3_, text4_, young_, poisson_}; }

  // Marks a field as holding an entry not yet taken (yellow) or taken.
  static void SetPending(QLineEdit* field, bool pending);

  // True once the user has typed into the precision field (while this window
  // is loaded): ParamsToForm then takes the field's value instead of the
  // precision of the file shown.
  bool PrecisionEdited() const { return precisionEdited_; }

  // The fields, option buttons and check box as they stand now are those
  // last shown from the state or taken into it; HoldsChangeNotTaken tells
  // whether the user has changed any of them since.
  void NoteTaken();
  bool HoldsChangeNotTaken() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnEnter(QLineEdit* field);

  QTabWidget* tabs_ = nullptr;
  QLineEdit* text1_ = nullptr;
  QLineEdit* text2_ = nullptr;
  QLineEdit* text3_ = nullptr;
  QLineEdit* text4_ = nullptr;
  QLineEdit* young_ = nullptr;
  QLineEdit* poisson_ = nullptr;
  std::array<QRadioButton*, 2> option1_{};
  std::array<QRadioButton*, 2> option2_{};
  QCheckBox* check1_ = nullptr;
  bool entering_ = false;  // an Enter is being taken (the grid rebuild yields)
  bool precisionEdited_ = false;
  // The entries as values, as ParamsFromForm reads them: a field retyped
  // with other blanks or zeros around the same number holds no change.
  struct Entries {
    std::array<int32_t, 4> wholes{};  // Text1 .. Text4
    std::array<double, 2> reals{};    // TextYoung, TextPoisson
    std::array<bool, 3> checked{};  // Option1(1), Option2(1), Check1
    bool operator==(const Entries&) const = default;
  };
  Entries Current() const;
  Entries taken_;  // as of the last NoteTaken
};

// The parameters window, loaded when needed (not shown).
Param* ParamWindow();

// State -> fields (loads the window when needed). Reals are shown in the
// plain number form; the precision of the state is kept unless the user has
// typed one (see Param::PrecisionEdited).
void ParamsToForm();
// Fields -> state.
void ParamsFromForm();
// The parameters window is loaded and holds an entry that has not gone into
// the state: a field typed without Enter, an option button or the check box
// changed (they are read by the next ParamsFromForm).
bool ParamsHoldChangeNotTaken();
// Every text field, option button and check box enabled (-1) or not (0);
// labels, frames and the tabs stay usable.
void SetParamsEnabled(int16_t flag);

}  // namespace vq::wb

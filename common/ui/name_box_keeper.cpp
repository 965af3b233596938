/*
 * keep() records a name box's text and combo entry; putBack() restores them with signals blocked;
 * refuse() restores, then warns.
 */
#include "name_box_keeper.h"

#include <QSignalBlocker>

#include "dialog_service.h"

namespace vq {

void NameBoxKeeper::keep() {
  if (combo_) {
    index_ = combo_->currentIndex();
    text_ = combo_->currentText();
  } else if (line_) {
    text_ = line_->text();
  }
}

void NameBoxKeeper::putBack() const {
  QLineEdit* edit = line_;
  if (combo_) {
    const QSignalBlocker quiet(combo_);
    combo_->setCurrentIndex(index_);
    combo_->setEditText(text_);
    // The cursor moves in the combo's own line edit; a non-editable combo has none, so nothing
    // moves then.
    edit = combo_->lineEdit();
  } else if (line_) {
    const QSignalBlocker quiet(line_);
    line_->setText(text_);
  }
  if (edit) edit->home(false);
}

void NameBoxKeeper::refuse(QWidget* parent, const QString& why) const {
  putBack();
  Dialogs().message(parent, why, {}, MsgButtons::Ok, MsgIcon::Warning);
}

}  // namespace vq

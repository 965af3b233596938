#include "tools/status_line.h"

#include <QLabel>

#include "core/main_form.h"

namespace vq::wb {

void ReplaceStatusIfShown(const QString& shown, const QString& text) {
  const MDIForm1* main = MDIForm1::Instance();
  if (!main || !main->Label1()) return;
  // ShowStatus writes a blank before every text.
  if (main->Label1()->text().trimmed() == shown.trimmed()) ShowStatus(text);
}

}  // namespace vq::wb

// A one-line label for a file name (or a text that ends with one) that may
// be wider than the label. Names of one set (the pictures of a sequence, its
// numbered data files) share their beginning and differ near their end, so
// where the text does not fit its beginning gives way to "…" and its end
// stays readable. text() stays the whole text; shownText() is what shows.
#pragma once

#include <QFontMetrics>
#include <QLabel>
#include <QString>

namespace vq {

// The text as it shows in `width` pixels: whole when it fits, else "…"
// followed by as much of its end as fits.
QString ElidedKeepingEnd(const QString& text, const QFontMetrics& metrics, int width);

class EndElidingLabel : public QLabel {
  Q_OBJECT

 public:
  explicit EndElidingLabel(QWidget* parent = nullptr);

  // The text as the label shows it at its present width.
  QString shownText() const;
  // Where the text is drawn: the contents less the margin and the indent.
  QRect textRoom() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace vq

// The one rule for a name shown in less room than it needs: whole where it
// fits; else its beginning and its end around "…", a path's folders giving
// way before its file name. Every row fits its room and shows pieces of the
// text in their order.
#include "name_eliding.h"

#include <gtest/gtest.h>

#include <QApplication>

namespace {

TEST(NameEliding, ANameKeepsItsEndsAndAPathItsFileName) {
  const QFontMetrics metrics(QApplication::font());
  const auto width = [&](const QString& text) { return metrics.horizontalAdvance(text); };
  const QString name = "left_camera_speckle_tensile_specimen_batch_2024_step_0001.bmp";
  const QString file = "/" + name;
  const QString path = "/home/user/measurements/tensile_tests/2024" + file;
  const struct {
    const char* what;
    QString text;
    int room;
    QString start, end;  // what the text shown begins and ends with
    bool whole;
  } cases[] = {
      {"a name that fits", name, width(name), name, name, true},
      {"a long name", name, width(name) / 2, "left_cam", "0001.bmp", false},
      {"a path whose file name fits", path, width(file) + width("/home…"), "/h", file, false},
      {"a path whose file name alone does not fit", path, width(file) / 2, QString(QChar(0x2026)) + "/left",
       "0001.bmp", false},
      {"a short name without room", "a.bmp", 0, "", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QString shown = vq::ElidedName(c.text, metrics, c.room);
    SCOPED_TRACE(shown.toStdString());
    EXPECT_LE(width(shown), c.room);
    EXPECT_EQ(shown == c.text, c.whole);
    EXPECT_TRUE(c.start.isEmpty() || shown.startsWith(c.start));
    EXPECT_TRUE(c.end.isEmpty() || shown.endsWith(c.end));
    // Between the cuts, pieces of the text in their order.
    qsizetype at = 0;
    for (const QString& piece : shown.split(QChar(0x2026))) {
      at = c.text.indexOf(piece, at);
      ASSERT_GE(at, 0) << piece.toStdString();
      at += piece.size();
    }
  }
}

}  // namespace

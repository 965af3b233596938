// Gives the offscreen platform the screens a test program needs: writes
// `screensJson` (the platform's configuration, {"screens": [...]}) into
// `folder` and points QT_QPA_PLATFORM at it. Called before the QApplication
// is made; under any other platform it does nothing.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace vqtest {

inline void UseOffscreenScreens(const QString& folder, const QByteArray& screensJson) {
  if (qgetenv("QT_QPA_PLATFORM") != "offscreen") return;
  QDir().mkpath(folder);
  const QString path = folder + QStringLiteral("/screens.json");
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
  file.write(screensJson);
  file.close();
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + path).toLocal8Bit());
}

}  // namespace vqtest

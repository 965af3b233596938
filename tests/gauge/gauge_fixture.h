// A host form with a picture and the gauge control loaded through the
// control registry, as the workbench's windows hold it.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "dialog_service.h"
#include "jauge_host.h"
#include "picture_box.h"

namespace gauge_test {

using vq::PictureBox;
using vq::jauge::JaugeControl;
using vq::jauge::Value;
namespace J = vq::jauge;

inline std::string RegistryFile() { return VQ_BIN_DIR "/controls.ini"; }

class GaugeHost : public testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<QWidget>();
    pic = new PictureBox(form.get());
    pic->setSurfaceSize(400, 300);
    pic->cls();
    std::string error;
    ctrl = JaugeControl::Create(form.get(), &error, RegistryFile());
    ASSERT_TRUE(ctrl) << error;
    QObject::connect(ctrl.get(), &JaugeControl::JPaint, [this] {
      ++paints;
      // The control has just cleared the picture.
      clearedAtPaint = CountNot(pic->image(), pic->backColor()) == 0;
      if (onPaint) onPaint();
    });
  }

  // Adds a gauge on `pic`; returns its index (0 on error).
  int Add(int type, double x1, double y1, double x2, double y2, const char* name = nullptr) {
    int index = 0;
    QString n = name ? QString::fromUtf8(name) : QString();
    EXPECT_EQ(ctrl->Add(pic->hDC(), type, x1, y1, x2, y2, name ? &n : nullptr, &index), 0);
    return index;
  }

  // A host's write of the Enabled field of gauge `index`.
  int32_t PutEnabled(int index, bool enabled) {
    return ctrl->Put(J::kEnabled, Value::MakeInt32(index), Value::MakeBool(enabled));
  }

  static int CountNot(const QImage& img, QColor c, QRect area = {}) {
    if (area.isNull()) area = img.rect();
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        if (img.rect().contains(x, y) && QColor(img.pixel(x, y)) != c) ++n;
    return n;
  }

  static int Count(const QImage& img, QColor c, QRect area = {}) {
    if (area.isNull()) area = img.rect();
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        if (img.rect().contains(x, y) && QColor(img.pixel(x, y)) == c) ++n;
    return n;
  }

  std::unique_ptr<QWidget> form;
  PictureBox* pic = nullptr;
  std::unique_ptr<JaugeControl> ctrl;
  vq::ScriptedDialogService dialogs;
  vq::ScopedDialogService scope{&dialogs};
  int paints = 0;
  bool clearedAtPaint = false;
  std::function<void()> onPaint;
};

}  // namespace gauge_test

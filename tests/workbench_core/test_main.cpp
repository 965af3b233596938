// One QApplication for every test of the workbench shell (offscreen). Besides
// its usual screen (800 x 800, the primary one, where every window opens),
// the offscreen platform gets the smallest screen the workbench is made
// for, 640 x 480, beside it.
#include <QApplication>
#include <gtest/gtest.h>

#include "offscreen_screens.h"

namespace {

void AddTheSmallestScreen() {
  vqtest::UseOffscreenScreens(QStringLiteral(VQ_TEST_OUTPUT_DIR "/workbench_core"),
                              R"({"screens": [
  {"name": "usual", "primary": true, "x": 0, "y": 0, "width": 800, "height": 800, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
  {"name": "640x480", "x": 800, "y": 0, "width": 640, "height": 480, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
]})");
}

}  // namespace

int main(int argc, char** argv) {
  AddTheSmallestScreen();
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

// One QApplication for every test of the analysis tools (offscreen). Besides
// its usual screen (800 x 800, the primary one, where every window opens),
// the offscreen platform gets a row of screens of the sizes users have, on
// which the data collector's place is tried.
#include <QApplication>
#include <gtest/gtest.h>

#include "offscreen_screens.h"

namespace {

void AddTheScreensOfUsers() {
  // Side by side, none over another; the first stays the primary screen.
  vqtest::UseOffscreenScreens(QStringLiteral(VQ_TEST_OUTPUT_DIR "/workbench_tools_window"),
                              R"({"screens": [
  {"name": "usual", "primary": true, "x": 0, "y": 0, "width": 800, "height": 800, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
  {"name": "800x600", "x": 0, "y": 800, "width": 800, "height": 600, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
  {"name": "1920x1080", "x": 800, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
  {"name": "1366x768", "x": 2720, "y": 0, "width": 1366, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
  {"name": "1024x768", "x": 800, "y": 1080, "width": 1024, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
]})");
}

}  // namespace

int main(int argc, char** argv) {
  AddTheScreensOfUsers();
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

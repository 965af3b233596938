// The editor's pictures: grey levels through the system's BMP reader, the
// refusals that take nothing, and the geometry of the views.
#include <QTemporaryDir>

#include <fstream>

#include "bmp_file.h"
#include "editor/editor_pictures.h"
#include "editor_fixture.h"
#include "grey_bmp.h"

using namespace editor_test;
using namespace vq::wb;

namespace {

class PicturesTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    ASSERT_TRUE(dir_.isValid());
    State().Lgrid = 10;
    State().GridStep = 10;
  }
  std::string Path(const std::string& name) const { return dir_.path().toStdString() + "/" + name; }
  // A picture whose grey level tells its pixel: (3 x + 7 y) mod 256.
  static vq::GreyPicture Ramp(int w, int h, int offset = 0) {
    vq::GreyPicture p{w, h, std::vector<uint8_t>(static_cast<std::size_t>(w) * h)};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) p.pixels[static_cast<std::size_t>(y) * w + x] = static_cast<uint8_t>((3 * x + 7 * y + offset) % 256);
    return p;
  }
  void Write(const std::string& name, const vq::GreyPicture& p) { ASSERT_TRUE(vqtest::WriteGreyBmp(Path(name), p)); }
  QTemporaryDir dir_;
};

}  // namespace

TEST_F(PicturesTest, RowsOfA101PixelPictureArePaddedTo104Bytes) {
  Write("ref.bmp", Ramp(101, 13));
  Write("def.bmp", Ramp(101, 13, 5));
  std::ifstream in(Path("ref.bmp"), std::ios::binary | std::ios::ate);
  EXPECT_EQ(static_cast<long long>(in.tellg()), 1078 + 104 * 13);
  State().PicRefPath = Path("ref.bmp");
  State().PicDefPath = Path("def.bmp");
  std::string message;
  ASSERT_TRUE(TakePictures(&message)) << message;
  const WorkbenchState& s = State();
  EXPECT_EQ(s.Lima, 101);
  EXPECT_EQ(s.Hima, 13);
  EXPECT_EQ(s.RefGrey.MaxX(), 101);  // column Lima and row Hima exist, and stay 0
  EXPECT_EQ(s.RefGrey.MaxY(), 13);
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 101; ++x) {
      ASSERT_EQ(s.RefGrey(x, y), (3 * x + 7 * y) % 256) << x << "," << y;
      ASSERT_EQ(s.DefGrey(x, y), (3 * x + 7 * y + 5) % 256) << x << "," << y;
    }
  EXPECT_EQ(s.RefGrey(101, 0), 0);
  EXPECT_EQ(s.DefGrey(0, 13), 0);
  EXPECT_GT(s.MaxPat, 0);  // the grid tables are sized
}

// A pair that cannot be taken is refused with the reason, gives no
// picture, and leaves the pictures the editor holds as they were.
TEST_F(PicturesTest, RefusedPairsAreToldAndTakeNothing) {
  Write("ref.bmp", Ramp(64, 48));
  Write("def.bmp", Ramp(64, 48, 1));
  Write("small.bmp", Ramp(60, 48));
  {
    std::ofstream out(Path("text.bmp"), std::ios::binary);
    out << "BM this is no picture";
  }
  struct Case {
    const char* ref;
    const char* def;
    const char* words;  // in the message
  };
  const Case cases[] = {
      {"ref.bmp", "small.bmp", "must have the same size"},
      {"ref.bmp", "text.bmp", "can't be read"},
      {"text.bmp", "def.bmp", "can't be read"},
      {"ref.bmp", "missing.bmp", "can't be read"},
  };
  State().PicRefPath = Path("ref.bmp");
  State().PicDefPath = Path("def.bmp");
  std::string message;
  ASSERT_TRUE(TakePictures(&message)) << message;
  const WorkbenchState& s = State();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ref) + " / " + c.def);
    PicturePair pair;
    message.clear();
    EXPECT_FALSE(ReadPicturePair(Path(c.ref), Path(c.def), s.GridStep, pair, &message));
    EXPECT_NE(message.find(c.words), std::string::npos) << message;
    EXPECT_TRUE(pair.ref.pixels.empty());
    EXPECT_TRUE(pair.def.pixels.empty());
    EXPECT_EQ(s.Lima, 64);
    EXPECT_EQ(s.Hima, 48);
    EXPECT_EQ(s.RefGrey(5, 7), (3 * 5 + 7 * 7) % 256);
    EXPECT_EQ(s.DefGrey(5, 7), (3 * 5 + 7 * 7 + 1) % 256);
  }
}

TEST_F(PicturesTest, ViewScaleSpansTheLargerSideOverTheBoxHeight) {
  struct Case {
    int boxW, boxH;
    double picW, picH, zoom;
    bool ok;
    double width, height;
  };
  const Case cases[] = {
      {800, 400, 640, 480, 1.0, true, 1280, 640},
      {400, 400, 640, 480, 0.5, true, 1280, 1280},
      {300, 600, 200, 200, 1.0, true, 100, 200},  // equal sides: the height
      {0, 400, 640, 480, 1.0, false, 0, 0},       // a view of zero size draws nothing
      {800, 0, 640, 480, 1.0, false, 0, 0},
      {800, 400, 0, 0, 1.0, false, 0, 0},         // before the first picture
      {800, 400, 640, 480, 0.0, false, 0, 0},
  };
  for (const Case& c : cases) {
    ViewExtent e;
    EXPECT_EQ(ViewScale(c.boxW, c.boxH, c.picW, c.picH, c.zoom, e), c.ok);
    if (!c.ok) continue;
    EXPECT_DOUBLE_EQ(e.width, c.width);
    EXPECT_DOUBLE_EQ(e.height, c.height);
  }
}

TEST_F(PicturesTest, ALoadedViewStartsAThirdOfTheUncoveredWidthLeftAndTwoAndAHalfTimesThatUp) {
  struct Case {
    int boxW, boxH;
    double picW, picH;
    double left, top;
  };
  const Case cases[] = {
      {400, 300, 240, 180, -80.0 / 3, -200.0 / 3},  // r d = 320 is wider than the picture
      {300, 600, 200, 100, -100.0 / 3, -250.0 / 3},  // r d = 100 is narrower
      {500, 500, 100, 100, 0, 0},                    // the box's shape is the picture's
      {400, 0, 240, 180, 0, 0},                      // a view of zero size
      {400, 300, 0, 0, 0, 0},                        // no picture
  };
  for (const Case& c : cases) {
    const ViewOrigin o = LoadedViewOrigin(c.boxW, c.boxH, c.picW, c.picH);
    EXPECT_DOUBLE_EQ(o.left, c.left) << c.boxW << "x" << c.boxH;
    EXPECT_DOUBLE_EQ(o.top, c.top) << c.boxW << "x" << c.boxH;
  }
}

TEST_F(PicturesTest, ZoomedCopyStartsAtThePannedColumn) {
  CopyRects r;
  // Box 400 x 200 showing 800 x 400 picture pixels: 2 pixels per device pixel.
  ASSERT_TRUE(ZoomedCopyRects(400, 200, 20, -10, 800, 400, 640, 480, r));
  EXPECT_EQ(r.srcX, 20);
  EXPECT_EQ(r.srcW, 620);
  EXPECT_EQ(r.dstX, 0);
  EXPECT_EQ(r.dstW, 310);
  EXPECT_EQ(r.srcY, 0);
  EXPECT_EQ(r.srcH, 480);
  EXPECT_EQ(r.dstY, 5);
  EXPECT_EQ(r.dstH, 240);
  EXPECT_FALSE(ZoomedCopyRects(0, 200, 0, 0, 800, 400, 640, 480, r));
  EXPECT_FALSE(ZoomedCopyRects(400, 200, 700, 0, 800, 400, 640, 480, r));  // panned past the picture
}

TEST_F(PicturesTest, ZoomButtonAlternatesBetweenFullAndReducedView) {
  ZoomState v;  // after a data file is read: 0.65, "1:1"
  v.left = 33;
  v.top = 44;
  const std::pair<double, const char*> expected[] = {{1.0, "1:x"}, {0.76, "1:1"}, {1.0, "1:x"}};
  for (const auto& e : expected) {
    ToggleZoom(v);
    EXPECT_EQ(v.zoom, e.first);
    EXPECT_EQ(v.caption, e.second);
    EXPECT_EQ(v.left, -10);
    EXPECT_EQ(v.top, -10);
  }
}

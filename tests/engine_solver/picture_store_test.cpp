// Reading the job's pictures: BMP checks, grey tables with their margin,
// spline tables where the job needs them, views and log lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "bmp_file.h"
#include "grey_bmp.h"
#include "picture_store.h"
#include "recording_host.h"
#include "solver_fixture.h"
#include "speckle.h"

namespace {

using vq::BmpStatus;
using vq::GreyPicture;
using solvertest::PictureOf;
using solvertest::RecordingHost;

// Every file this suite writes goes to the test output directory under a "store_" prefix, and a
// test that reuses a name overwrites the earlier file.
std::string OutPath(const std::string& name) { return std::string(VQ_TEST_OUTPUT_DIR) + "/store_" + name; }

void WriteBytes(const std::string& path, const std::string& bytes) {
  // The file is opened in binary mode so no byte is translated, and truncated so that a shortened
  // spoiled file fully replaces a longer one from an earlier case.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Writes v lowest byte first, the order BMP header fields use; for example, 118 becomes the bytes
// 118, 0, 0, 0, and s must already hold the four bytes from at onward.
void Put32(std::string& s, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) s[at + k] = static_cast<char>((v >> (8 * k)) & 0xFF);
}
void Put16(std::string& s, size_t at, uint16_t v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>(v >> 8);
}

// The grey levels stay in 0..250, so each fits a byte; for example, (3, 2) gives 21 + 6 = 27.
GreyPicture Gradient(int w, int h) { return PictureOf(w, h, [](int x, int y) { return (x * 7 + y * 3) % 251; }); }

// Each case names a spoiled file, which becomes part of its path and of the test name, gives an
// edit applied in place to a good encoded picture, and gives the status the reader must return.
struct BadBmpCase {
  const char* name;
  std::function<void(std::string&)> spoil;
  BmpStatus expected;
};

class BmpChecks : public ::testing::TestWithParam<BadBmpCase> {};

// A spoiled file is checked twice: once by the BMP reader alone, and once through the job's
// reference load, which must fail, log two lines and leave the job untouched.
TEST_P(BmpChecks, BadFileIsRefusedAndFailsTheJobWithItsLine) {
  // A width of 21 is not a multiple of 4, so each row carries three fill bytes, and the
  // row-cutting case also meets them.
  std::string bytes = vqtest::EncodeGreyBmp(Gradient(21, 9));
  GetParam().spoil(bytes);
  const std::string path = OutPath(std::string("bad_") + GetParam().name + ".bmp");
  WriteBytes(path, bytes);
  GreyPicture p;
  EXPECT_EQ(vq::ReadGreyBmp(path, p), GetParam().expected);
  // A refused read leaves the picture with no pixels.
  EXPECT_TRUE(p.pixels.empty());

  RecordingHost host;
  dz::EngineJob job;
  job.settings.params.GridStep = 8;
  // A return of 0 means the load failed, and -1 means it succeeded.
  EXPECT_EQ(dz::LoadRefPicture(job, host, path), 0);
  ASSERT_EQ(host.log.size(), 2u);
  EXPECT_EQ(host.log[0], "Erreur " + path + " is not a BMP file");
  std::string why;
  // Reading again with the reason out-parameter gives the reader's own explanation, which the
  // second log line must repeat after "* ".
  vq::ReadGreyBmp(path, p, &why);
  EXPECT_EQ(host.log[1], "* " + why);  // the reader's reason
  EXPECT_TRUE(job.RefPixels.Empty());
  EXPECT_EQ(job.W, 0);
  EXPECT_TRUE(host.events.empty());  // nothing shown
}

// The offsets are standard BMP header fields: 10 is the pixel-data offset, 14 the info header
// size, 18 the width, 22 the height, 28 the bits per pixel and 30 the compression. The huge case
// overflows 32 bits when multiplied out, while 16000 x 16000 = 256,000,000 pixels does not
// overflow but is still refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, BmpChecks,
    ::testing::Values(
        BadBmpCase{"type", [](std::string& s) { s[1] = 'X'; }, BmpStatus::NotBmp},
        BadBmpCase{"empty", [](std::string& s) { s.clear(); }, BmpStatus::NotBmp},
        BadBmpCase{"headers_cut", [](std::string& s) { s.resize(30); }, BmpStatus::Truncated},
        BadBmpCase{"bits24", [](std::string& s) { Put16(s, 28, 24); }, BmpStatus::Unsupported},
        BadBmpCase{"compressed", [](std::string& s) { Put32(s, 30, 1); }, BmpStatus::Unsupported},
        BadBmpCase{"info_small", [](std::string& s) { Put32(s, 14, 12); }, BmpStatus::Unsupported},
        BadBmpCase{"width0", [](std::string& s) { Put32(s, 18, 0); }, BmpStatus::BadSize},
        BadBmpCase{"height_negative", [](std::string& s) { Put32(s, 22, static_cast<uint32_t>(-9)); },
                   BmpStatus::Unsupported},  // top down
        BadBmpCase{"huge", [](std::string& s) { Put32(s, 18, 0x7FFFFFFF); Put32(s, 22, 0x7FFFFFFF); },
                   BmpStatus::BadSize},
        BadBmpCase{"too_many_pixels", [](std::string& s) { Put32(s, 18, 16000); Put32(s, 22, 16000); },
                   BmpStatus::BadSize},
        BadBmpCase{"rows_cut", [](std::string& s) { s.resize(s.size() - 1); }, BmpStatus::Truncated},
        BadBmpCase{"offset_beyond", [](std::string& s) { Put32(s, 10, 0xFFFFFFF0u); }, BmpStatus::Truncated},
        BadBmpCase{"offset_in_header", [](std::string& s) { Put32(s, 10, 20); }, BmpStatus::Truncated}),
    [](const auto& info) { return std::string(info.param.name); });

// A file that cannot be opened is reported as not being a BMP, and the reason is given in the
// log's second line.
TEST(BmpFile, MissingFileIsNotABmp) {
  GreyPicture p;
  EXPECT_EQ(vq::ReadGreyBmp(OutPath("no_such_file.bmp"), p), BmpStatus::NotBmp);
  RecordingHost host;
  dz::EngineJob job;
  const std::string path = OutPath("no_such_file.bmp");
  EXPECT_EQ(dz::LoadDefPicture(job, host, path), 0);
  ASSERT_EQ(host.log.size(), 2u);
  EXPECT_EQ(host.log[0], "Error " + path + " is not a BMP file");
  EXPECT_EQ(host.log[1], "* the file cannot be opened");
}

TEST(BmpFile, RowsWithFillBytesAndExtraBytesAfterTheLastRow) {
  const GreyPicture g = Gradient(641, 480);
  std::string bytes = vqtest::EncodeGreyBmp(g);
  // 1078 = 14 file header bytes + 40 info header bytes + 256 palette entries of 4 bytes each, and
  // each 641-byte row is padded to 644.
  EXPECT_EQ(bytes.size(), 1078u + 644u * 480u);  // three fill bytes per row
  // Bytes after the last row must be ignored rather than refused.
  bytes += "xy";
  const std::string path = OutPath("fill641.bmp");
  WriteBytes(path, bytes);
  GreyPicture back;
  ASSERT_EQ(vq::ReadGreyBmp(path, back), BmpStatus::Ok);
  EXPECT_EQ(back.pixels, g.pixels);
}

TEST(BmpFile, PixelDataIsReadAtTheHeadersOwnOffset) {
  // A 16-entry palette: the rows begin at byte 118, not 1078.
  const GreyPicture g = Gradient(6, 3);
  std::string bytes = vqtest::EncodeGreyBmp(g);
  std::string rows = bytes.substr(1078);
  // Keeps the 54 header bytes and the first 16 palette entries of 4 bytes, which gives 54 + 64 =
  // 118.
  bytes.resize(54 + 64);
  Put32(bytes, 10, 118);
  // The colours-used field is set to 16 so that the shorter palette is consistent with the header.
  Put32(bytes, 46, 16);
  bytes += rows;
  // The file-size field at byte 2 is rewritten to match the shortened file.
  Put32(bytes, 2, static_cast<uint32_t>(bytes.size()));
  const std::string path = OutPath("palette16.bmp");
  WriteBytes(path, bytes);
  GreyPicture back;
  ASSERT_EQ(vq::ReadGreyBmp(path, back), BmpStatus::Ok);
  EXPECT_EQ(back.pixels, g.pixels);
}

class PictureStore : public ::testing::Test {
 protected:
  // The deformed picture is the same speckle moved by a translation of (0.5, 0.25). As the tests
  // below show, Interpolation 1 makes the deformed spline table hold real coefficients.
  void SetUp() override {
    job.settings.params.GridStep = 8;
    job.settings.params.Interpolation = 1;
    ref = vqtest::MakeSpeckle(50, 40, 9);
    def = vqtest::MakeSpeckle(50, 40, 9, vqtest::Translation(0.5, 0.25));
    ASSERT_TRUE(vqtest::WriteGreyBmp(refPath, ref));
    ASSERT_TRUE(vqtest::WriteGreyBmp(defPath, def));
  }
  dz::EngineJob job;
  RecordingHost host;
  GreyPicture ref, def;
  std::string refPath = OutPath("ref.bmp"), defPath = OutPath("def.bmp");
};

TEST_F(PictureStore, DirectJobReadsBothPicturesWithTheirMargin) {
  ASSERT_EQ(dz::LoadRefPicture(job, host, refPath), -1);
  ASSERT_EQ(dz::LoadDefPicture(job, host, defPath), -1);
  EXPECT_TRUE(host.log.empty());
  EXPECT_EQ(job.W, 50);
  EXPECT_EQ(job.H, 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 50; ++x) {
      ASSERT_EQ(job.RefPixels.At(x, y), ref.At(x, y));
      ASSERT_EQ(job.DefPixels.At(x, y), def.At(x, y));
    }
  // The margin: 40 columns to the right and 40 rows below, all 0.
  EXPECT_TRUE(job.RefPixels.Holds(90, 80));
  // One column past 90 lies outside the table.
  EXPECT_FALSE(job.RefPixels.Holds(91, 80));
  EXPECT_EQ(job.RefPixels.At(90, 80), 0);
  EXPECT_EQ(job.DefPixels.At(50, 10), 0);
  EXPECT_EQ(job.DefPixels.At(10, 40), 0);
  // Direct job: no reference spline table; the deformed one built.
  EXPECT_TRUE(job.RefBicubic.Empty());
  EXPECT_FALSE(job.DefBicubic.Empty());
  EXPECT_NE(job.DefBicubic.Coefficient(10, 10, 3), 0.0f);
  // A yield comes before each picture is shown, and busy then idle follow once the pictures are
  // read.
  EXPECT_EQ(host.events, (std::vector<std::string>{"yield", "ref", "yield", "def", "yield", "busy", "idle"}));
  EXPECT_EQ(host.refShown, ref.pixels);
  // Node capacity nearest((40 / 8) * (50 / 8)) = nearest(31.25).
  EXPECT_EQ(job.NodeCapacity, 31);
}

// The pictures are copied into their tables in bands of columns: widths
// of less than a band, of whole bands and with a part band, and pictures
// large enough for tables in mappings of their own, each pixel in place
// and the margin 0.
TEST(PictureCopy, EveryPixelInPlaceAndTheMarginZeroWhateverTheWidth) {
  const int sizes[][2] = {{50, 40}, {64, 5}, {131, 37}, {1300, 900}};
  for (const auto& size : sizes) {
    const int w = size[0], h = size[1];
    SCOPED_TRACE(::testing::Message() << w << " x " << h);
    const GreyPicture ref = Gradient(w, h);
    // The deformed levels run from 1 to 250 and are never 0, so a pixel overwritten by the
    // margin's 0 cannot pass the check.
    const GreyPicture def = PictureOf(w, h, [](int x, int y) { return 1 + (x * 5 + y * 11) % 250; });
    ASSERT_TRUE(vqtest::WriteGreyBmp(OutPath("copy_ref.bmp"), ref));
    ASSERT_TRUE(vqtest::WriteGreyBmp(OutPath("copy_def.bmp"), def));
    dz::EngineJob job;
    job.settings.params.GridStep = 8;
    job.settings.params.Interpolation = 1;
    RecordingHost host;
    ASSERT_EQ(dz::LoadRefPicture(job, host, OutPath("copy_ref.bmp")), -1);
    ASSERT_EQ(dz::LoadDefPicture(job, host, OutPath("copy_def.bmp")), -1);
    // The loops cover the whole table, margin included, not just the picture.
    for (int x = 0; x < job.RefPixels.Columns(); ++x)
      for (int y = 0; y < job.RefPixels.Rows(); ++y) {
        const bool inside = x < w && y < h;
        ASSERT_EQ(job.RefPixels.At(x, y), inside ? ref.At(x, y) : 0) << x << ", " << y;
        ASSERT_EQ(job.DefPixels.At(x, y), inside ? def.At(x, y) : 0) << x << ", " << y;
      }
  }
}

// The deformed table's pages are provided in the background while the
// pictures are read: on any number of threads, the block is all 0 after it,
// every page of it, and what is written to it then stays.
TEST(PageProvision, LeavesTheBlockAllZeroAndReadyForUse) {
  // The block is 5 MiB plus 12345 bytes, an odd size, so it cannot be a whole number of any
  // power-of-two page size and its last page is only partly used.
  constexpr std::size_t kBytes = (std::size_t{5} << 20) + 12345;
  // Each thread count is tried, including 0.
  for (int threads : {0, 1, 3}) {
    SCOPED_TRACE(threads);
    const dz::ZeroedArray<unsigned char> block(static_cast<unsigned char*>(dz::ZeroedBytes(kBytes)),
                                               dz::ZeroedRelease{kBytes});
    dz::PageProvision pages(block.get(), kBytes, threads);
    pages.Finish();
    for (std::size_t b = 0; b < kBytes; ++b) ASSERT_EQ(block[b], 0) << b;
    // Every 997th byte is set to 1 + b % 251, which is never 0; for example, byte 997 gets 1 + 244
    // = 245, so a lost write shows up.
    for (std::size_t b = 0; b < kBytes; b += 997) block[b] = static_cast<unsigned char>(1 + b % 251);
    pages.Finish();  // a second Finish changes nothing
    for (std::size_t b = 0; b < kBytes; ++b) ASSERT_EQ(block[b], b % 997 == 0 ? 1 + b % 251 : 0) << b;
  }
}

// With Interpolation 0 the deformed spline table is still allocated, but every coefficient must
// stay 0.
TEST_F(PictureStore, BilinearJobKeepsAZeroDeformedSplineTable) {
  job.settings.params.Interpolation = 0;
  ASSERT_EQ(dz::LoadRefPicture(job, host, refPath), -1);
  ASSERT_EQ(dz::LoadDefPicture(job, host, defPath), -1);
  ASSERT_FALSE(job.DefBicubic.Empty());
  // The bounds are inclusive, covering x 0..50, y 0..40 and coefficients 0..14.
  for (int x = 0; x <= 50; ++x)
    for (int y = 0; y <= 40; ++y)
      for (int k = 0; k < 15; ++k) ASSERT_EQ(job.DefBicubic.Coefficient(x, y, k), 0.0f);
}

TEST_F(PictureStore, IncrementalJobShowsTheInitialPictureWhenItExists) {
  // An incremental job also builds the reference spline table, which a direct job leaves empty.
  job.settings.IncrementalJob = -1;
  const GreyPicture initial = Gradient(50, 40);
  const std::string initialPath = OutPath("initial.bmp");
  ASSERT_TRUE(vqtest::WriteGreyBmp(initialPath, initial));
  // The fourth argument names the picture to show: the host sees the initial picture, while the
  // grey table is filled from the reference.
  ASSERT_EQ(dz::LoadRefPicture(job, host, refPath, initialPath), -1);
  EXPECT_EQ(host.refShown, initial.pixels);
  EXPECT_EQ(job.RefPixels.At(7, 7), ref.At(7, 7));  // grey levels from the reference
  EXPECT_FALSE(job.RefBicubic.Empty());
  EXPECT_NE(job.RefBicubic.Coefficient(10, 10, 3), 0.0f);

  RecordingHost other;
  // When the initial picture is missing, the load still succeeds and shows the reference instead.
  ASSERT_EQ(dz::LoadRefPicture(job, other, refPath, OutPath("missing_initial.bmp")), -1);
  EXPECT_EQ(other.refShown, ref.pixels);
}

TEST_F(PictureStore, DeformedPictureOfAnotherSizeFailsTheJob) {
  const std::string otherPath = OutPath("other_size.bmp");
  // The deformed picture is one column wider than the reference.
  ASSERT_TRUE(vqtest::WriteGreyBmp(otherPath, vqtest::MakeSpeckle(51, 40, 9)));
  ASSERT_EQ(dz::LoadRefPicture(job, host, refPath), -1);
  EXPECT_EQ(dz::LoadDefPicture(job, host, otherPath), 0);
  ASSERT_EQ(host.log.size(), 2u);
  EXPECT_EQ(host.log[0], "Error " + otherPath + " is not a BMP file");
  // The second log line gives both sizes, the deformed picture's first.
  EXPECT_EQ(host.log[1], "* it is 51 x 40 pixels, the reference picture " + std::to_string(job.W) + " x " +
                             std::to_string(job.H));
}

TEST_F(PictureStore, NextJobReplacesTheTablesAndEmptiesTheCaches) {
  ASSERT_EQ(dz::LoadRefPicture(job, host, refPath), -1);
  // The caches are marked filled by hand so the next load can be seen to empty them.
  job.scratch.PixelCache.filled = true;
  job.scratch.PointCache.filled = true;
  int calls = 0;
  // The hook is installed after the first load, so only the second load is counted; it must run
  // once and see a node capacity already set.
  job.AllocNodeTables = [&calls](dz::EngineJob& j) {
    ++calls;
    EXPECT_EQ(j.NodeCapacity, 31);
  };
  ASSERT_EQ(dz::LoadRefPicture(job, host, refPath), -1);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(job.scratch.PixelCache.filled);
  EXPECT_FALSE(job.scratch.PointCache.filled);
  // A failing reference picture leaves no picture of the earlier job behind.
  EXPECT_EQ(dz::LoadRefPicture(job, host, OutPath("missing.bmp")), 0);
  EXPECT_TRUE(job.RefPixels.Empty());
  // With no reference picture held, the deformed picture is refused too.
  EXPECT_EQ(dz::LoadDefPicture(job, host, defPath), 0);
}

}  // namespace

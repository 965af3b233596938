// Routines of the control that hosts do not reach by identifier.
#include <gtest/gtest.h>

#include <QApplication>
#include <cmath>
#include <filesystem>

#include "gauge_table.h"
#include "jauge_ctrl.h"
#include "jauge_host.h"
#include "comma_locale.h"
#include "profile.h"
#include "profile_values.h"

// Entry points with C linkage that add or remove the control's entry in the given registry file;
// the tests expect 0 on success.
extern "C" int32_t JaugeRegisterServer(const char* registryFile);
extern "C" int32_t JaugeUnregisterServer(const char* registryFile);

namespace {

namespace J = vq::jauge;

// Angles run from the downward y axis towards x, and a segment of zero length gives 0.
TEST(SegmentAngle, FromTheDownwardAxisTowardsX) {
  const double pi = 4.0 * std::atan(1.0);
  EXPECT_DOUBLE_EQ(J::SegmentAngle(0, 0, 0, 10), 0);
  EXPECT_NEAR(J::SegmentAngle(0, 0, 10, 0), 90.0027, 5e-5);
  // The expected values scale pi by 3.1415, so a segment pointing straight up reads slightly more
  // than 180.
  EXPECT_NEAR(J::SegmentAngle(0, 0, 0, -10), pi / 3.1415 * 180, 1e-12);
  EXPECT_DOUBLE_EQ(J::SegmentAngle(5, 5, 5, 5), 0);
  EXPECT_NEAR(J::SegmentAngle(0, 0, 10, 10), 45 * pi / 3.1415, 1e-12);
}

TEST(Registration, WritesAndEmptiesTheEntry) {
  const std::string file = VQ_TEST_OUTPUT_DIR "/registration_test.ini";
  // Removing the file first means registration starts from no file at all.
  std::filesystem::remove(file);
  ASSERT_EQ(JaugeRegisterServer(file.c_str()), 0);
  std::string error;
  const std::string lib = J::FindRegisteredLibrary("Jauges.JaugeCtrl", file, &error);
  EXPECT_TRUE(std::filesystem::exists(lib)) << lib << " " << error;
  EXPECT_EQ(std::filesystem::path(lib).filename(), "libjauge.so");
  EXPECT_EQ(vq::test::GetProfileString(file, "Jauges.JaugeCtrl", "interface", ""), "_JaugeCtrl");
  ASSERT_EQ(JaugeUnregisterServer(file.c_str()), 0);
  EXPECT_EQ(J::FindRegisteredLibrary("Jauges.JaugeCtrl", file, &error), "");
  // Registering into a folder that does not exist must report an error.
  EXPECT_NE(JaugeRegisterServer(VQ_TEST_OUTPUT_DIR "/no/such/folder/reg.ini"), 0);
}

TEST(Conversions, NumbersTextsAndTruthValues) {
  using V = J::Value;
  int32_t i = 0;
  // -2.5 becomes -2, and text with blanks around an exponent is still read as a number.
  EXPECT_EQ(J::ToInt32(V::MakeReal(-2.5), &i), 0);
  EXPECT_EQ(i, -2);
  EXPECT_EQ(J::ToInt32(V::MakeText(" 1e3 "), &i), 0);
  EXPECT_EQ(i, 1000);
  // A comma is not taken as a decimal separator.
  EXPECT_EQ(J::ToInt32(V::MakeText("1,5"), &i), J::kTypeMismatch);
  EXPECT_EQ(J::ToInt32(V::MakeText("1e999"), &i), J::kOverflow);
  EXPECT_EQ(J::ToInt32(V::MakeMissing(), &i), J::kArgumentNotOptional);
  // Empty converts to 0 without error, unlike Missing.
  EXPECT_EQ(J::ToInt32(V::MakeEmpty(), &i), 0);
  EXPECT_EQ(i, 0);
  int16_t s = 0;
  EXPECT_EQ(J::ToInt16(V::MakeInt32(32768), &s), J::kOverflow);
  // -32768.4 still fits in 16 bits once its fraction is dropped.
  EXPECT_EQ(J::ToInt16(V::MakeReal(-32768.4), &s), 0);
  EXPECT_EQ(s, -32768);
  EXPECT_EQ(J::ToTruth(V::MakeText("FALSE"), &s), 0);
  EXPECT_EQ(s, 0);
  // Any nonzero number is true, stored as -1.
  EXPECT_EQ(J::ToTruth(V::MakeReal(0.1), &s), 0);
  EXPECT_EQ(s, -1);
  EXPECT_EQ(J::ToText(V::MakeBool(true)), "True");
  EXPECT_EQ(J::ToText(V::MakeInt16(-4)), "-4");
  EXPECT_EQ(J::ToText(V::MakeReal(0.1)), "0.1");
}

TEST(Conversions, RealNamesIgnoreTheLocale) {
  // The printed line shows whether the C locale really got a decimal comma, since only then does
  // this test exercise it.
  vq::test::CommaLocale comma;
  std::printf("C locale with a decimal comma: %s\n", comma.cLocaleHasComma() ? "yes" : "no");
  using V = J::Value;
  EXPECT_EQ(J::ToText(V::MakeReal(1.5)), "1.5");
  EXPECT_EQ(J::ToText(V::MakeReal(-0.25)), "-0.25");
  EXPECT_EQ(J::ToText(V::MakeReal(2.0)), "2");
  EXPECT_EQ(J::ToText(V::MakeReal(0.1 + 0.2)), "0.3");
}

}  // namespace

int main(int argc, char** argv) {
  // The QApplication exists for the whole run, before any test starts.
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

// A text value of exactly "not found" is a missing key in every reader of
// the system's sectioned files, as the old readers' default made it: a gauge
// named so is skipped alike by the readers of data files, of selection files
// and of result files, while a name that only holds those words is a name.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/workbench_state.h"
#include "editor/data_file_reader.h"
#include "results/result_reader.h"
#include "synthetic_result.h"
#include "test_files.h"
#include "text_file.h"
#include "tools/selection_file.h"

namespace {

namespace fs = std::filesystem;
using namespace vq::wb;

// Four complete gauges, the second and third named "not found" (the third
// with blanks around it, which no value keeps).
std::vector<std::string> GaugeLines() {
  std::vector<std::string> lines = {"[GAGES]", "  Number=4"};
  const char* names[] = {"J1", "not found", "   not found   ", "not found yet"};
  for (int i = 1; i <= 4; ++i) {
    const std::string n = std::to_string(i);
    lines.insert(lines.end(), {"  name" + n + "=" + names[i - 1], "  type" + n + "=0", "  xdep" + n + "=50",
                               "  ydep" + n + "=60", "  xarr" + n + "=90", "  yarr" + n + "=60"});
  }
  return lines;
}

TEST(TextValues, AGaugeNamedNotFoundIsSkippedByEveryReaderOfGauges) {
  const fs::path dir = vq::test::FreshDir("workbench_results", "not_found_gauges");
  struct Reader {
    const char* name;
    // The names of the gauges read from a file of `lines`.
    std::function<std::vector<std::string>(const std::vector<std::string>& lines)> read;
  };
  const Reader readers[] = {
      {"data file",
       [&](const std::vector<std::string>& gauges) {
         std::vector<std::string> lines = {"[PICTURES]", "  PicRef=ref.bmp", "  PicDef=def.bmp"};
         lines.insert(lines.end(), gauges.begin(), gauges.end());
         EXPECT_TRUE(vq::WriteTextLinesAtomic((dir / "a.don").string(), lines));
         ResetState();
         DataFileContent content;
         std::string message;
         EXPECT_EQ(ReadDataFile((dir / "a.don").string(), content, &message), DataFileRead::Ok) << message;
         std::vector<std::string> names;
         for (const GaugeSlot& g : content.body.gauges) names.push_back(g.name);
         return names;
       }},
      {"selection file",
       [&](const std::vector<std::string>& gauges) {
         EXPECT_TRUE(vq::WriteTextLinesAtomic((dir / "s-AOS.ini").string(), gauges));
         const AosRead read = ReadAosFile((dir / "s-AOS.ini").string());
         EXPECT_TRUE(read.ok) << read.message;
         std::vector<std::string> names;
         for (const SelectionGauge& g : read.selection.gauges) names.push_back(g.name);
         return names;
       }},
      {"result file",
       [&](const std::vector<std::string>& gauges) {
         vqtest::SyntheticResult r;
         r.extraHead = gauges;
         vqtest::FreshAnalysisState(vqtest::WriteSyntheticResult(dir, "r.res", r));
         EXPECT_TRUE(LecSeq());
         ResultSections sections;
         EXPECT_TRUE(LecRes(1, 0, {}, &sections)) << sections.failure;
         std::vector<std::string> names;
         for (const FileGauge& g : sections.gauges) names.push_back(g.name);
         return names;
       }},
  };
  for (const Reader& reader : readers) {
    SCOPED_TRACE(reader.name);
    EXPECT_EQ(reader.read(GaugeLines()), (std::vector<std::string>{"J1", "not found yet"}));
  }
  ResetState();
}

}  // namespace

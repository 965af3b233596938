// The batch run over a job list: log lines, failing steps, stop flag, safety net.
#include "test_files.h"
#include "batch_driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "recording_host.h"

namespace fs = std::filesystem;
using dz::test::RecordingHost;

namespace {

fs::path FreshDir(const std::string& name) { return vq::test::FreshDir("engine_batch", name); }

using vq::test::WriteLines;

const std::vector<std::string> kGoodData = {"[PICTURES]", "  PicRef=ref.bmp", "  PicDef=def.bmp",
                                            "[STARTPOINTS]", "  Number=00  "};

const char* kFinal = "Completed ! Press OK to exit";

}  // namespace

TEST(BatchDriver, EveryEntryIsTriedInOrderWithItsLines) {
  fs::path dir = FreshDir("list");
  WriteLines(dir / "a.don", kGoodData);
  WriteLines(dir / "B.DON", kGoodData);
  WriteLines(dir / "test 1,5.don", kGoodData);
  WriteLines(dir / "nopics.don", {"[PARAMETERS]", "  Lgrid=10"});
  WriteLines(dir / "entre.dat", {"a.don", "", "B.DON", "missing.don", "nopics.don", "test 1,5.don"});
  RecordingHost host;
  dz::BatchDriver driver(host);  // the engine's own steps
  driver.RunJobs({dir.string(), "/start"});
  // The pictures are not there: each good job ends at its reference picture.
  const std::string noBmp = "Erreur " + dir.string() + "/ref.bmp is not a BMP file";
  const std::vector<std::string> expected = {
      "Calcul of a.don in progress",        noBmp, "Error during loading reference picture",
      "Calcul of b.don in progress",        noBmp, "Error during loading reference picture",
      "Calcul of missing.don in progress",  "Error during loading *.don file",
      "Calcul of nopics.don in progress",   "Error during loading *.don file",
      "Calcul of test 1,5.don in progress", noBmp, "Error during loading reference picture"};
  EXPECT_EQ(host.log, expected);
  ASSERT_EQ(host.messages.size(), 2u);
  EXPECT_EQ(host.messages[0], "This file :" + dir.string() +
                                  "/nopics.don is not right formatted, no data could be retrieved from this file");
  EXPECT_EQ(host.messages[1], kFinal);
  EXPECT_EQ(driver.JobsFolder, dir.string() + "/");
  EXPECT_EQ(driver.StartDir, "/start");
  EXPECT_FALSE(host.busy);
}

TEST(BatchDriver, UnreadableJobListGivesItsLineAndTheFinalMessage) {
  fs::path dir = FreshDir("nolist");
  struct Case {
    const char* name;
    int lines;  // -1: no file
    std::vector<std::string> log;
  };
  const std::vector<Case> cases = {
      {"missing", -1, {"Can't read 'entre.dat' file"}},
      {"empty", 0, {"Can't read 'entre.dat' file"}},
      {"over capacity", 5001,
       {"* The job list holds more than 5000 entries", "Can't read 'entre.dat' file"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir / "entre.dat");
    if (c.lines >= 0) WriteLines(dir / "entre.dat", std::vector<std::string>(c.lines, ""));
    RecordingHost host;
    dz::BatchDriver driver(host);
    driver.RunJobs({dir.string(), ""});
    EXPECT_EQ(host.log, c.log);
    EXPECT_EQ(host.messages, std::vector<std::string>{kFinal});
  }
  // 5000 empty entries are a list: no job runs, no line.
  WriteLines(dir / "entre.dat", std::vector<std::string>(5000, ""));
  RecordingHost host;
  dz::BatchDriver driver(host);
  driver.RunJobs({dir.string(), ""});
  EXPECT_TRUE(host.log.empty());
  EXPECT_EQ(driver.JobList.size(), 5000u);
}

TEST(BatchDriver, FoldersAndEntries) {
  using D = dz::BatchDriver;
  EXPECT_EQ(D::NormaliseJobsFolder("/data"), "/data/");
  EXPECT_EQ(D::NormaliseJobsFolder("/data/"), "/data/");
  EXPECT_EQ(D::NormaliseJobsFolder(""), "./");
  EXPECT_EQ(D::NormaliseJobsFolder("\"/x y\""), "/x y/");
  EXPECT_EQ(D::NormaliseJobsFolder("C:\\data"), "C:/data/");
  EXPECT_TRUE(D::IsAbsoluteEntry("/data/a.don"));
  EXPECT_FALSE(D::IsAbsoluteEntry("sub/a.don"));
  EXPECT_EQ(D::FolderOfAbsoluteEntry("/data/sub/a.don"), "/data/sub/");
  EXPECT_EQ(D::FolderOfAbsoluteEntry("/a.don"), "/");
  EXPECT_EQ(D::FolderOfAbsoluteEntry("/data/"), "/");  // the last character is not searched
  EXPECT_EQ(D::NormaliseEntry("Sub\\Dir/Test1.DON"), "Sub/Dir/test1.don");
  EXPECT_EQ(D::NormaliseEntry("A.DON"), "a.don");

  // A relative entry with a folder: the data file there, its pictures in the
  // jobs folder; an absolute entry: its own folder.
  fs::path dir = FreshDir("folders");
  fs::create_directories(dir / "Sub");
  WriteLines(dir / "Sub" / "a.don", kGoodData);
  WriteLines(dir / "Sub" / "b.don", kGoodData);
  WriteLines(dir / "entre.dat", {"Sub\\A.don", (dir / "Sub" / "b.don").string()});
  RecordingHost host;
  std::vector<std::string> refPaths;
  dz::JobSteps steps = dz::DefaultJobSteps();
  steps.loadRefPicture = [&](dz::JobContext& job) -> int16_t {
    refPaths.push_back(job.RefPath);
    return 0;
  };
  dz::BatchDriver driver(host, steps);
  driver.RunJobs({dir.string(), ""});
  ASSERT_EQ(refPaths.size(), 2u);
  EXPECT_EQ(refPaths[0], dir.string() + "/ref.bmp");
  EXPECT_EQ(refPaths[1], dir.string() + "/Sub/ref.bmp");
  EXPECT_EQ(host.log[0], "Calcul of Sub/a.don in progress");
}

namespace {

// Steps that stand in for the calculation: every picture and grid step
// succeeds; the calculation has ten progress steps, each a yield and a test
// of the stop flag, as the engine's calculation does.
dz::JobSteps FakeCalculation(int* jobsRun) {
  dz::JobSteps steps;
  auto ok = [](dz::JobContext&) -> int16_t { return -1; };
  steps.loadRefPicture = ok;
  steps.loadDefPicture = ok;
  steps.buildPatternGrid = ok;
  steps.propagateGrid = [jobsRun](dz::JobContext& job) -> int16_t {
    ++*jobsRun;
    for (int i = 0; i < 10; ++i) {
      if (job.host.StopFlag()) {
        job.host.AppendLog("Calculus stopped by user");
        return 0;
      }
      job.host.YieldToEvents();
    }
    job.host.AppendLog("End of jobs");
    return -1;
  };
  steps.runIncremental = steps.propagateGrid;
  return steps;
}

}  // namespace

TEST(BatchDriver, StopEndsTheCurrentAndEveryLaterJob) {
  fs::path dir = FreshDir("stop");
  for (const char* n : {"j1.don", "j2.don", "j3.don", "j4.don"}) WriteLines(dir / n, kGoodData);
  WriteLines(dir / "entre.dat", {"j1.don", "j2.don", "j3.don", "j4.don"});
  RecordingHost host;
  int jobsRun = 0;
  host.onYield = [&] {
    if (jobsRun == 2 && host.yields > 13) host.stop = true;  // during job 2
  };
  dz::BatchDriver driver(host, FakeCalculation(&jobsRun));
  driver.RunJobs({dir.string(), ""});
  const std::vector<std::string> expected = {
      "Calcul of j1.don in progress", "End of jobs",
      "Calcul of j2.don in progress", "Calculus stopped by user", "Error during propagation",
      "Calcul of j3.don in progress", "Calculus stopped by user", "Error during propagation",
      "Calcul of j4.don in progress", "Calculus stopped by user", "Error during propagation"};
  EXPECT_EQ(host.log, expected);
  EXPECT_EQ(jobsRun, 4);
  EXPECT_EQ(host.messages, std::vector<std::string>{kFinal});
}

TEST(BatchDriver, AnUnexpectedFailureEndsOnlyItsJobAndIsLogged) {
  fs::path dir = FreshDir("safety");
  WriteLines(dir / "a.don", kGoodData);
  WriteLines(dir / "b.don", kGoodData);
  WriteLines(dir / "entre.dat", {"a.don", "b.don"});
  RecordingHost host;
  int calls = 0;
  dz::JobSteps steps = dz::DefaultJobSteps();
  steps.loadRefPicture = [&](dz::JobContext&) -> int16_t {
    if (++calls == 1) throw std::runtime_error("disk gone");
    return 0;
  };
  dz::BatchDriver driver(host, steps);
  driver.RunJobs({dir.string(), ""});
  const std::vector<std::string> expected = {
      "Calcul of a.don in progress", "* Unexpected failure in job a.don: disk gone",
      "Calcul of b.don in progress", "Error during loading reference picture"};
  EXPECT_EQ(host.log, expected);
  EXPECT_EQ(host.messages, std::vector<std::string>{kFinal});
}

TEST(BatchDriver, ADataFileIsNeverReplacedByItsOwnResult) {
  fs::path dir = FreshDir("own_result");
  WriteLines(dir / "job.res", kGoodData);
  WriteLines(dir / "entre.dat", {"JOB.RES"});
  RecordingHost host;
  dz::BatchDriver driver(host);
  driver.RunJobs({dir.string(), ""});
  ASSERT_EQ(host.log.size(), 3u);
  EXPECT_EQ(host.log[1], "* " + dir.string() + "/job.res would be replaced by its own result file");
  EXPECT_EQ(host.log[2], "Error during loading *.don file");
  std::ifstream in(dir / "job.res", std::ios::binary);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, "[PICTURES]\r");
}

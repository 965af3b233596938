// The batch run over a job list: log lines, failing steps, stop flag, safety net.
#include "test_files.h"
#include "batch_driver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>

#include "bmp_file.h"
#include "grey_bmp.h"
#include "job_data.h"
#include "recording_host.h"
#include "speckle.h"
#include "text_file.h"

namespace fs = std::filesystem;
using dz::test::RecordingHost;

namespace {

fs::path FreshDir(const std::string& name) { return vq::test::FreshDir("engine_batch", name); }

using vq::test::WriteLines;

const std::vector<std::string> kGoodData = {
    "[PICTURES]",    "  PicRef=ref.bmp", "  PicDef=def.bmp", "[OUTLINES]",  "  Number=01  ",
    "  Nbox1= 01 ",  "  x1-1=0010",      "  y1-1=0010",      "[STARTPOINTS]", "  Number=01  ",
    "  x1=0010  ",   "  y1=0010  ",      "  du1=0000  ",     "  dv1=0000  "};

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
  const std::string why = "* the file cannot be opened";
  const std::vector<std::string> expected = {
      "Calcul of a.don in progress",        noBmp, why, "Error during loading reference picture",
      "Calcul of b.don in progress",        noBmp, why, "Error during loading reference picture",
      "Calcul of missing.don in progress",  "Error during loading *.don file: No such file or directory",
      "Calcul of nopics.don in progress",   "Error during loading *.don file",
      "Calcul of test 1,5.don in progress", noBmp, why, "Error during loading reference picture"};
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

TEST(BatchDriver, AJobListBeginningWithAByteOrderMarkFindsItsFirstEntry) {
  fs::path dir = FreshDir("bom");
  WriteLines(dir / "a.don", kGoodData);
  std::ofstream(dir / "entre.dat", std::ios::binary) << "\xEF\xBB\xBF" "a.don\r\n";
  RecordingHost host;
  int jobsRun = 0;
  dz::BatchDriver driver(host, FakeCalculation(&jobsRun));
  driver.RunJobs({dir.string(), ""});
  EXPECT_EQ(host.log, (std::vector<std::string>{"Calcul of a.don in progress", "End of jobs"}));
  EXPECT_EQ(jobsRun, 1);
}

TEST(BatchDriver, AResultThatCannotBeWrittenIsFoundBeforeComputing) {
  fs::path dir = FreshDir("unwritable");
  WriteLines(dir / "a.don", kGoodData);
  fs::create_directories(dir / "a.res");  // the result's name is taken by a folder
  WriteLines(dir / "entre.dat", {"a.don"});
  RecordingHost host;
  int jobsRun = 0;
  dz::BatchDriver driver(host, FakeCalculation(&jobsRun));
  driver.RunJobs({dir.string(), ""});
  ASSERT_EQ(host.log.size(), 3u);
  EXPECT_EQ(host.log[1].rfind("* Can't write the result " + dir.string() + "/a.res: ", 0), 0u) << host.log[1];
  EXPECT_EQ(host.log[2], "Error during propagation");
  EXPECT_EQ(jobsRun, 0);
}

TEST(BatchDriver, AJobWithoutOutlineOrStartPointSaysWhyNothingWasComputed) {
  // The engine's own steps on two small pictures: the result is written
  // with its head and no record, and the last line says why.
  fs::path dir = FreshDir("nothing");
  const vq::GreyPicture picture = vqtest::MakeSpeckle(64, 64, 7);
  ASSERT_TRUE(vqtest::WriteGreyBmp((dir / "ref.bmp").string(), picture));
  ASSERT_TRUE(vqtest::WriteGreyBmp((dir / "def.bmp").string(), picture));
  const std::vector<std::string> pictures = {"[PICTURES]", "  PicRef=ref.bmp", "  PicDef=def.bmp"};
  const std::vector<std::string> outline = {"[OUTLINES]", "  Number=01  ", "  Nbox1= 05 ",
                                            "  x1-1=0010", "  y1-1=0010",  "  x1-2=0050", "  y1-2=0010",
                                            "  x1-3=0050", "  y1-3=0050",  "  x1-4=0010", "  y1-4=0050",
                                            "  x1-5=0010", "  y1-5=0010"};
  struct Case {
    const char* name;
    std::vector<std::string> extra;
    const char* line;
  };
  const Case cases[] = {
      {"no outline, no start point", {"[STARTPOINTS]", "  Number=00  "}, "* The job has no outline, so nothing was computed"},
      {"no start point", outline, "* The job has no start point, so nothing was computed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> data = pictures;
    data.insert(data.end(), c.extra.begin(), c.extra.end());
    WriteLines(dir / "a.don", data);
    fs::remove(dir / "a.res");
    WriteLines(dir / "entre.dat", {"a.don"});
    RecordingHost host;
    dz::BatchDriver driver(host);
    driver.RunJobs({dir.string(), ""});
    ASSERT_FALSE(host.log.empty());
    EXPECT_EQ(host.log.back(), c.line);
    std::vector<std::string> result;
    ASSERT_TRUE(vq::ReadTextLines((dir / "a.res").string(), result));
    std::vector<std::string> expected = data;
    expected.insert(expected.end(), {"[MODULE]", dz::kModuleBanner, "[RESULTS]"});
    EXPECT_EQ(result, expected);
  }
}

TEST(BatchDriver, APictureThatIsNotReadGivesTheReadersReason) {
  fs::path dir = FreshDir("bmp_reason");
  WriteLines(dir / "a.don", kGoodData);
  WriteLines(dir / "ref.bmp", {"not a picture"});
  vq::GreyPicture small = vqtest::MakeSpeckle(40, 30, 3);
  WriteLines(dir / "entre.dat", {"a.don"});
  {
    RecordingHost host;
    dz::BatchDriver driver(host);
    driver.RunJobs({dir.string(), ""});
    EXPECT_EQ(host.log, (std::vector<std::string>{"Calcul of a.don in progress",
                                                  "Erreur " + dir.string() + "/ref.bmp is not a BMP file",
                                                  "* no \"BM\" type", "Error during loading reference picture"}));
  }
  // A deformed picture that is not one (its file is read while the
  // reference picture is; its lines come after the reference picture's).
  ASSERT_TRUE(vqtest::WriteGreyBmp((dir / "ref.bmp").string(), vqtest::MakeSpeckle(64, 64, 3)));
  WriteLines(dir / "def.bmp", {"not a picture"});
  {
    RecordingHost host;
    dz::BatchDriver driver(host);
    driver.RunJobs({dir.string(), ""});
    EXPECT_EQ(host.log, (std::vector<std::string>{"Calcul of a.don in progress",
                                                  "Error " + dir.string() + "/def.bmp is not a BMP file",
                                                  "* no \"BM\" type", "Error during loading deformed picture"}));
  }
  // A deformed picture of another size than the reference.
  ASSERT_TRUE(vqtest::WriteGreyBmp((dir / "def.bmp").string(), small));
  RecordingHost host;
  dz::BatchDriver driver(host);
  driver.RunJobs({dir.string(), ""});
  ASSERT_EQ(host.log.size(), 4u);
  EXPECT_EQ(host.log[1], "Error " + dir.string() + "/def.bmp is not a BMP file");
  EXPECT_EQ(host.log[2], "* it is 40 x 30 pixels, the reference picture 64 x 64");
  EXPECT_EQ(host.log[3], "Error during loading deformed picture");
}

namespace {

// A job that the engine's own steps compute: two small speckle pictures,
// an outline and a start point.
void WriteSmallJob(const fs::path& dir) {
  const vq::GreyPicture picture = vqtest::MakeSpeckle(64, 64, 7);
  ASSERT_TRUE(vqtest::WriteGreyBmp((dir / "ref.bmp").string(), picture));
  ASSERT_TRUE(vqtest::WriteGreyBmp((dir / "def.bmp").string(), picture));
  WriteLines(dir / "a.don", {"[PICTURES]",   "  PicRef=ref.bmp", "  PicDef=def.bmp", "[OUTLINES]",
                             "  Number=01  ", "  Nbox1= 05 ",     "  x1-1=0010",      "  y1-1=0010",
                             "  x1-2=0050",   "  y1-2=0010",      "  x1-3=0050",      "  y1-3=0050",
                             "  x1-4=0010",   "  y1-4=0050",      "  x1-5=0010",      "  y1-5=0010",
                             "[STARTPOINTS]", "  Number=01  ",    "  x1=0030  ",      "  y1=0030  ",
                             "  du1=0000  ",  "  dv1=0000  "});
}

}  // namespace

// What went wrong is said: a picture stored top down, a data file whose
// path the system refuses, one that is not there, a result that cannot be
// written (its folder taken away during the calculation), its path named
// once. The messages of the job's steps stand as they are, the reason
// after them.
TEST(BatchDriver, FailuresSayWhatHappened) {
  struct Case {
    const char* name;
    std::function<std::string(const fs::path& dir)> prepare;  // the job list's entry
    std::function<std::vector<std::string>(const fs::path& dir)> lines;  // the job's lines after the first
    bool takeFolderAway = false;  // once the calculation runs
  };
  const std::string longName = std::string(300, 'n') + ".don";
  // An entry the list takes (at most the longest path), too long once the
  // jobs folder stands before it.
  std::string longPath;
  for (int i = 0; i < 1020; ++i) longPath += "dir/";
  longPath += "a.don";
  ASSERT_LE(longPath.size(), dz::kMaxPathBytes);
  const Case cases[] = {
      {"top-down reference picture",
       [](const fs::path& dir) {
         WriteSmallJob(dir);
         // The same picture, its rows given top down: a negative height.
         std::string bytes = vq::test::ReadBytes(dir / "ref.bmp");
         const int32_t height = -64;
         std::memcpy(bytes.data() + 22, &height, 4);  // little-endian, as the file
         std::ofstream(dir / "ref.bmp", std::ios::binary | std::ios::trunc) << bytes;
         return std::string("a.don");
       },
       [](const fs::path& dir) {
         return std::vector<std::string>{"Erreur " + dir.string() + "/ref.bmp is not a BMP file",
                                         "* a top-down picture (negative height)",
                                         "Error during loading reference picture"};
       }},
      {"data file name too long", [&](const fs::path&) { return longName; },
       [](const fs::path&) { return std::vector<std::string>{"Error during loading *.don file: File name too long"}; }},
      {"data file path too long", [&](const fs::path&) { return longPath; },
       [](const fs::path&) { return std::vector<std::string>{"Error during loading *.don file: File name too long"}; }},
      {"data file missing", [](const fs::path&) { return std::string("missing.don"); },
       [](const fs::path&) {
         return std::vector<std::string>{"Error during loading *.don file: No such file or directory"};
       }},
      {"result folder taken away",
       [](const fs::path& dir) {
         WriteSmallJob(dir);
         return std::string("a.don");
       },
       [](const fs::path& dir) {
         return std::vector<std::string>{
             "* Can't write " + dir.string() + "/a.res: cannot create a file in its folder (No such file or directory)",
             "Error during propagation"};
       },
       true},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = FreshDir("reasons" + std::to_string(k++)), away = dir.string() + "_away";
    fs::remove_all(away);
    WriteLines(dir / "entre.dat", {c.prepare(dir)});
    const std::vector<std::string> expected = c.lines(dir);
    RecordingHost host;
    host.onYield = [&] {
      if (c.takeFolderAway && !host.progress.empty() && fs::exists(dir)) fs::rename(dir, away);
    };
    dz::BatchDriver driver(host);
    driver.RunJobs({dir.string(), ""});
    ASSERT_GT(host.log.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(host.log.begin() + 1, host.log.begin() + 1 + expected.size()), expected);
    if (c.takeFolderAway) {
      EXPECT_FALSE(fs::exists(away / "a.res"));
    }
    fs::remove_all(away);
  }
}

// An entry of the job list or a file name inside a data file that is longer
// than any path the system opens names no file. The entry is refused on a
// line of its own, which shows the start of it, and the list goes on; a
// picture of such a name fails as a picture that is not there; a previous
// result or first picture of such a name refuses its job. Neither the list
// nor the job keeps more of such a name than the longest path and one byte.
TEST(BatchDriver, ANameLongerThanAnyPathIsRefusedAndTheListGoesOn) {
  const std::string longName = std::string(5000, 'n') + ".bmp";
  const std::string shown = std::string(80, 'n') + "...";
  const std::string limit = "(" + std::to_string(dz::kMaxPathBytes) + " bytes)";
  struct Case {
    const char* name;
    std::vector<std::string> data;  // the data file; none: the entry itself is the long name
    std::function<std::vector<std::string>(const fs::path& dir)> lines;  // the long job's lines
  };
  auto pictures = [](const std::string& ref, const std::string& def, std::vector<std::string> more = {}) {
    std::vector<std::string> lines = {"[PICTURES]", "  PicRef=" + ref, "  PicDef=" + def};
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
  };
  const Case cases[] = {
      {"job list entry", {},
       [&](const fs::path&) {
         return std::vector<std::string>{"* Entry 1 of the job list is longer than any path the system can open " +
                                         limit + ", so it is no job: " + shown};
       }},
      {"reference picture", pictures(longName, "def.bmp"),
       [&](const fs::path& dir) {
         return std::vector<std::string>{"Calcul of a.don in progress",
                                         "Erreur " + dir.string() + "/" + shown + " is not a BMP file",
                                         "* the name is longer than any path the system can open " + limit,
                                         "Error during loading reference picture"};
       }},
      {"deformed picture", pictures("ref.bmp", longName),
       [&](const fs::path& dir) {
         return std::vector<std::string>{"Calcul of a.don in progress",
                                         "Error " + dir.string() + "/" + shown + " is not a BMP file",
                                         "* the name is longer than any path the system can open " + limit,
                                         "Error during loading deformed picture"};
       }},
      {"previous result", pictures("ref.bmp", "def.bmp", {"[INCREMENTAL]", "  ResultFrom=" + longName}),
       [&](const fs::path&) {
         return std::vector<std::string>{"Calcul of a.don in progress",
                                         "* The name of the previous result is longer than any path the system "
                                         "can open " + limit + ": " + shown,
                                         "Error during loading *.don file"};
       }},
      {"first picture of an incremental job",
       pictures("ref.bmp", "def.bmp", {"  PicRefini=" + longName, "[INCREMENTAL]", "  ResultFrom=a0.res"}),
       [&](const fs::path&) {
         return std::vector<std::string>{"Calcul of a.don in progress",
                                         "* The name of the first picture is longer than any path the system "
                                         "can open " + limit + ": " + shown,
                                         "Error during loading *.don file"};
       }},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = FreshDir("long_name" + std::to_string(k++));
    ASSERT_TRUE(vqtest::WriteGreyBmp((dir / "ref.bmp").string(), vqtest::MakeSpeckle(32, 32, 3)));
    if (c.data.empty()) {
      WriteLines(dir / "entre.dat", {longName, "missing.don"});
    } else {
      WriteLines(dir / "a.don", c.data);
      WriteLines(dir / "entre.dat", {"a.don", "missing.don"});
    }
    RecordingHost host;
    dz::BatchDriver driver(host);
    driver.RunJobs({dir.string(), ""});
    std::vector<std::string> expected = c.lines(dir);
    expected.insert(expected.end(), {"Calcul of missing.don in progress",
                                     "Error during loading *.don file: No such file or directory"});
    EXPECT_EQ(host.log, expected);
    EXPECT_EQ(host.messages, std::vector<std::string>{kFinal});
    for (const std::string& entry : driver.JobList) EXPECT_LE(entry.size(), dz::kMaxPathBytes + 1);
  }
}

// A name is opened through its C string and written into a line of the
// result: one holding a NUL or a line end (a data file edited by hand)
// would open another file than it says and carry its bytes into the
// result. The job is refused as its data file is read, with a line that
// names the key and shows the value whole, and no result is written; so is
// a direct job whose data file holds such a line anywhere, as its result
// begins with the data file's lines.
TEST(BatchDriver, ANameOrLineHoldingANulOrALineEndRefusesItsJob) {
  using namespace std::string_literals;
  const struct {
    const char* name;
    std::string line;      // replaces the data file's line `replaced`
    std::size_t replaced;  // 1 PicRef, 2 PicDef
    std::string logLine;   // after the file's path, for a line of the file
  } cases[] = {
      {"NUL in PicRef", "  PicRef=ref.bmp\0missing.bmp"s, 1,
       "* The value of PicRef in [PICTURES] holds a NUL character, so it names no file: "
       "\"ref.bmp\\0missing.bmp\""},
      {"CR in PicDef", "  PicDef=def.bmp\rmissing.bmp", 2,
       "* The value of PicDef in [PICTURES] holds a line end (CR), so it names no file: "
       "\"def.bmp\\rmissing.bmp\""},
      {"NUL in a comment line", "  PicDef=def.bmp\r\n; note\0x"s, 2,
       " cannot begin its result: its line 4 (\"; note\\0x\") holds a NUL character and cannot be written"},
  };
  int k = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = FreshDir("nul_value" + std::to_string(k++));
    WriteSmallJob(dir);
    std::vector<std::string> data;
    ASSERT_TRUE(vq::ReadTextLines((dir / "a.don").string(), data));
    data[c.replaced] = c.line;
    WriteLines(dir / "a.don", data);
    WriteLines(dir / "entre.dat", {"a.don"});
    RecordingHost host;
    dz::BatchDriver driver(host);
    driver.RunJobs({dir.string(), ""});
    const std::string logLine = c.logLine[0] == '*' ? c.logLine : "* " + (dir / "a.don").string() + c.logLine;
    EXPECT_EQ(host.log, (std::vector<std::string>{"Calcul of a.don in progress", logLine,
                                                  "Error during loading *.don file"}));
    EXPECT_FALSE(fs::exists(dir / "a.res"));
  }
  // An incremental job's previous result of such a name.
  const fs::path dir = FreshDir("nul_value_incremental");
  WriteSmallJob(dir);
  std::vector<std::string> data;
  ASSERT_TRUE(vq::ReadTextLines((dir / "a.don").string(), data));
  data.insert(data.end(), {"[INCREMENTAL]", "  ResultFrom=a0.res\0b.res"s});
  WriteLines(dir / "a.don", data);
  WriteLines(dir / "entre.dat", {"a.don"});
  RecordingHost host;
  dz::BatchDriver driver(host);
  driver.RunJobs({dir.string(), ""});
  EXPECT_EQ(host.log, (std::vector<std::string>{"Calcul of a.don in progress",
                                                "* The value of ResultFrom in [INCREMENTAL] holds a NUL character, "
                                                "so it names no file: \"a0.res\\0b.res\"",
                                                "Error during loading *.don file"}));
  EXPECT_FALSE(fs::exists(dir / "a.res"));
}

// The entries of the job list are taken lower-cased, and a data file is read
// under its lower-case name first. On a file system that tells letter case
// apart, an entry with capitals could so run another data file of its
// folder: Shift.don beside shift.don would compute shift.don twice. Such an
// entry is no job: one line names it as written and the other file, says
// why, and the list goes on. An entry whose lower-case name can only lead to
// its own file runs as before; only the file name is lower-cased, never a
// folder.
TEST(BatchDriver, AnEntryWhoseLowerCaseNameLeadsToAnotherFileIsNoJob) {
  const fs::path dir = FreshDir("letter_case");
  const std::string folder = dir.string() + "/";
  struct Case {
    const char* name;
    std::vector<std::string> files;          // data files, below the jobs folder
    std::vector<std::string> links;          // hard links to the first file, below the jobs folder
    std::vector<std::string> entries;        // the job list
    std::vector<std::string> log;            // "run <entry as read>", or a refusal's line
    std::vector<std::string> read;           // the data files read, in order
  };
  auto refused = [](int k, const std::string& written, const std::string& other) {
    return "* Entry " + std::to_string(k) + " of the job list, " + written + ", differs only in letter case from " +
           other + ", another file of its folder, and entries are read in lower case: it is no job (rename one of "
           "the two files)";
  };
  auto matchesTwo = [](int k, const std::string& written, const std::string& one, const std::string& other) {
    return "* Entry " + std::to_string(k) + " of the job list, " + written +
           ", names no file, and two different files of its folder, " + one + " and " + other +
           ", match it without regard to letter case: it is no job (rename one of the two files)";
  };
  const Case cases[] = {
      {"both spellings listed", {"shift.don", "Shift.don", "next.don"}, {},
       {"shift.don", "Shift.don", "next.don"},
       {"run shift.don", refused(2, "Shift.don", "shift.don"), "run next.don"},
       {"shift.don", "next.don"}},
      {"capitals written in the list only", {"shift.don"}, {}, {"SHIFT.DON"}, {"run shift.don"}, {"shift.don"}},
      {"capitals in the only file", {"Shift.don"}, {}, {"Shift.don"}, {"run shift.don"}, {"Shift.don"}},
      {"the lower-case entry beside a capitalised file", {"shift.don", "Shift.don"}, {}, {"shift.don"},
       {"run shift.don"}, {"shift.don"}},
      {"two capitalised spellings and no lower-case file", {"Shift.don", "SHIFT.DON"}, {},
       {"Shift.don", "SHIFT.DON"},
       {refused(1, "Shift.don", "SHIFT.DON"), refused(2, "SHIFT.DON", "Shift.don")}, {}},
      {"an absolute entry", {"shift.don", "Shift.don"}, {}, {folder + "Shift.don"},
       {refused(1, folder + "Shift.don", "shift.don")}, {}},
      {"a relative entry with a folder, written with \"\\\"", {"Sub/shift.don", "Sub/Shift.don"}, {},
       {"Sub\\Shift.don"}, {refused(1, "Sub/Shift.don", "shift.don")}, {}},
      {"a folder in capitals is not lower-cased", {"Sub/Shift.don", "sub/shift.don"}, {}, {"Sub/Shift.don"},
       {"run Sub/shift.don"}, {"Sub/Shift.don"}},
      {"two names of one file", {"shift.don"}, {"Shift.don"}, {"Shift.don"}, {"run shift.don"}, {"shift.don"}},
      // A name of no file that matches several: which the folder lists first
      // would decide.
      {"a lower-case entry of no file, two capitalised spellings", {"Two/Shift.don", "Two/SHIFT.DON", "next.don"}, {},
       {"Two/shift.don", "next.don"}, {matchesTwo(1, "Two/shift.don", "SHIFT.DON", "Shift.don"), "run next.don"},
       {"next.don"}},
      {"an entry of no file in capitals, two spellings", {"shift.don", "Shift.don"}, {}, {"SHIFT.DON"},
       {matchesTwo(1, "SHIFT.DON", "Shift.don", "shift.don")}, {}},
      {"a lower-case entry of no file, two names of one file", {"Shift.don"}, {"SHIFT.DON"}, {"shift.don"},
       {"run shift.don"}, {"Shift.don"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Each data file names itself as its reference picture: the picture
    // read tells which data file the job read.
    for (const std::string& file : c.files) {
      fs::create_directories((dir / file).parent_path());
      WriteLines(dir / file, {"[PICTURES]", "  PicRef=" + file, "  PicDef=def.bmp"});
    }
    for (const std::string& link : c.links) fs::create_hard_link(dir / c.files.front(), dir / link);
    WriteLines(dir / "entre.dat", c.entries);
    RecordingHost host;
    std::vector<std::string> read;
    dz::JobSteps steps = dz::DefaultJobSteps();
    steps.loadRefPicture = [&](dz::JobContext& job) -> int16_t {
      read.push_back(job.settings.PicRef);
      return 0;
    };
    dz::BatchDriver driver(host, steps);
    driver.RunJobs({dir.string(), ""});
    std::vector<std::string> expected;
    for (const std::string& line : c.log) {
      if (line.rfind("run ", 0) == 0) {
        expected.insert(expected.end(), {"Calcul of " + line.substr(4) + " in progress",
                                         "Error during loading reference picture"});
      } else {
        expected.push_back(line);
      }
    }
    EXPECT_EQ(host.log, expected);
    EXPECT_EQ(read, c.read);
    EXPECT_EQ(host.messages, std::vector<std::string>{kFinal});
  }
}

// A picture or previous result that the data file names by a name of no
// file, where several different files of its folder match it without regard
// to letter case: the job would run on whichever the folder lists first.
// It is refused with one line that names the name and two of the files, and
// the step's line; no result is written. Two names of one file are one
// file: the job runs.
TEST(BatchDriver, ADataFileNameThatMatchesSeveralFilesRefusesItsJob) {
  const auto matches = [](const std::string& what, const std::string& name, const std::string& one,
                          const std::string& other) {
    return "* The " + what + " " + name + " names no file, and two different files of its folder, " + one + " and " +
           other + ", match it without regard to letter case: the job does not choose between them (rename one of "
           "the two files)";
  };
  const struct {
    const char* name;
    std::string picRef, picDef, picRefini;  // picRefini empty: none
    std::string resultFrom;                 // empty: a direct job
    std::vector<std::string> copies;        // of ref.bmp, each another file
    std::vector<std::string> links;         // hard links to the first copy
    std::vector<std::string> log;           // after the job's first line; empty: computed
  } cases[] = {
      {"the reference picture", "pic.bmp", "def.bmp", "", "", {"Pic.bmp", "PIC.BMP"}, {},
       {matches("reference picture", "pic.bmp", "PIC.BMP", "Pic.bmp"), "Error during loading reference picture"}},
      {"the deformed picture", "ref.bmp", "Pic.BMP", "", "", {"pic.bmp", "PIC.bmp"}, {},
       {matches("deformed picture", "Pic.BMP", "PIC.bmp", "pic.bmp"), "Error during loading deformed picture"}},
      {"the first picture of an incremental job", "ref.bmp", "def.bmp", "pic.bmp", "a0.res", {"Pic.bmp", "PIC.BMP"},
       {}, {matches("first picture", "pic.bmp", "PIC.BMP", "Pic.bmp"), "Error during loading reference picture"}},
      {"the previous result", "ref.bmp", "def.bmp", "ref.bmp", "A0.res", {}, {},
       {matches("previous result", "A0.res", "A0.RES", "a0.res"), "Error during loading *.don file"}},
      {"two names of one picture", "pic.bmp", "def.bmp", "", "", {"Pic.bmp"}, {"PIC.BMP"}, {}},
  };
  int k = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = FreshDir("several_spellings" + std::to_string(k++));
    WriteSmallJob(dir);
    std::vector<std::string> data;
    ASSERT_TRUE(vq::ReadTextLines((dir / "a.don").string(), data));
    // A previous result of two spellings, for the incremental rows.
    std::vector<std::string> previous = data;
    previous.push_back("[RESULTS]");
    WriteLines(dir / "a0.res", previous);
    WriteLines(dir / "A0.RES", previous);
    ASSERT_EQ(data[1], "  PicRef=ref.bmp");
    ASSERT_EQ(data[2], "  PicDef=def.bmp");
    data[1] = "  PicRef=" + c.picRef;
    data[2] = "  PicDef=" + c.picDef;
    if (!c.picRefini.empty()) data.insert(data.begin() + 3, "  PicRefini=" + c.picRefini);
    if (!c.resultFrom.empty()) data.insert(data.end(), {"[INCREMENTAL]", "  ResultFrom=" + c.resultFrom});
    WriteLines(dir / "a.don", data);
    for (const std::string& copy : c.copies) fs::copy_file(dir / "ref.bmp", dir / copy);
    for (const std::string& link : c.links) fs::create_hard_link(dir / c.copies.front(), dir / link);
    WriteLines(dir / "entre.dat", {"a.don"});
    RecordingHost host;
    dz::BatchDriver driver(host);
    driver.RunJobs({dir.string(), ""});
    ASSERT_FALSE(host.log.empty());
    EXPECT_EQ(host.log.front(), "Calcul of a.don in progress");
    if (c.log.empty()) {
      for (const std::string& line : host.log) EXPECT_NE(line.rfind("Error", 0), 0u) << line;
      EXPECT_TRUE(fs::exists(dir / "a.res"));
    } else {
      EXPECT_EQ(std::vector<std::string>(host.log.begin() + 1, host.log.end()), c.log);
      EXPECT_FALSE(fs::exists(dir / "a.res"));
    }
  }
}

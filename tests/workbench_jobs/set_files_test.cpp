// Set files without windows: naming, skeleton data files and sequence files
// byte for byte, reading sets back, job-list entries, starting the engine.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include <sys/stat.h>

#include "core/shared_routines.h"
#include "core/workbench_state.h"
#include "jobs/existing_set.h"
#include "jobs/natural_order.h"
#include "jobs/process_start.h"
#include "jobs/set_files.h"
#include "text_file.h"

using namespace vq::jobs;

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The head of data files as the workbench writes it, on a fixed date.
std::vector<std::string> GoldenHead() {
  vq::wb::ResetState();
  vq::wb::SetStartupDefaults(vq::wb::State());
  std::vector<std::string> lines;
  vq::wb::WriteReleaseSection(lines, "20261214");
  return lines;
}

std::vector<std::string> Files(const QString& dir) {
  std::vector<std::string> out;
  for (const auto& n : QDir(dir).entryList(QDir::Files, QDir::Name)) out.push_back(n.toStdString());
  return out;
}

}  // namespace

TEST(SetNames, StemCutsExactlyFourCharacters) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"a1.bmp", "a1"}, {"/F/Ref.BMP", "/F/Ref"}, {"pic.tiff", "pic."}, {"x.b", ""}, {"abcd", ""}};
  for (const auto& c : cases) EXPECT_EQ(Stem(c.in), c.out) << c.in;
  EXPECT_EQ(FolderOf("/data/set/a.bmp"), "/data/set");
  EXPECT_EQ(FolderOf("/a.bmp"), "");
  EXPECT_EQ(JoinFolder("", "a.bmp"), "/a.bmp");
  EXPECT_EQ(JoinFolder("/x", "/abs/a.don"), "/abs/a.don");
  EXPECT_TRUE(HasEnding("/x/S.SEQ", ".seq"));
  EXPECT_FALSE(HasEnding("/x/S.seqx", ".seq"));
}

// A set's file ends in the mode of its lines; only the other mode's ending,
// in its own letter case, is exchanged, and any other name is the user's.
TEST(SetNames, TheSequenceEndingFollowsTheMode) {
  struct Case {
    const char* name;
    int mode;
    const char* out;
  } cases[] = {{"/F/Ref-a3-S.seq", 1, "/F/Ref-a3-I.seq"}, {"/F/Ref-a3-I.seq", 0, "/F/Ref-a3-S.seq"},
               {"/F/Ref-a3-S.seq", -1, "/F/Ref-a3-I.seq"},  // any mode but 0 is incremental
               {"/F/Ref-a3-I.seq", 1, "/F/Ref-a3-I.seq"},   {"/F/Ref-a3-i.seq", 0, "/F/Ref-a3-i.seq"},
               {"/F/mine.seq", 1, "/F/mine.seq"},           {"/F/Ref-a1.don", 1, "/F/Ref-a1.don"},
               {"-S.seq", 1, "-I.seq"},                     {"S.seq", 1, "S.seq"}};
  for (const auto& c : cases) EXPECT_EQ(WithSequenceEnding(c.name, c.mode), c.out) << c.name << " " << c.mode;
}

// The worked example of a set: Ref.bmp with a1, a2, a3, written in both
// modes and compared byte for byte with the expected files.
TEST(SetWriter, WorkedExampleMatchesGoldenFiles) {
  struct Case {
    int mode;
    const char* setName;
    const char* goldenDir;
  } cases[] = {{0, "Ref-a3-S.seq", "sequential"}, {1, "Ref-a3-I.seq", "incremental"}};
  for (const auto& c : cases) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    std::string f = tmp.path().toStdString();
    SetPicture ref{"Ref.bmp", f + "/Ref.bmp"};
    std::vector<SetPicture> defs{{"a1.bmp", f + "/a1.bmp"}, {"a2.bmp", f + "/a2.bmp"}, {"a3.bmp", f + "/a3.bmp"}};
    SetPlan plan = PlanSet(f + "/" + c.setName, ref, defs, c.mode, GoldenHead());
    std::string error;
    ASSERT_TRUE(WriteSet(plan, {}, &error)) << error;
    QString golden = QString(VQ_JOBS_GOLDEN_DIR) + "/" + c.goldenDir;
    ASSERT_EQ(Files(tmp.path()), Files(golden)) << c.goldenDir;
    for (const auto& name : Files(golden)) {
      EXPECT_EQ(ReadAll(f + "/" + name), ReadAll(golden.toStdString() + "/" + name)) << c.goldenDir << "/" << name;
    }
  }
}

TEST(SetWriter, SinglePairIsOneDataFileEvenInIncrementalMode) {
  SetPicture ref{"Ref.bmp", "/F/Ref.bmp"};
  SetPlan plan = PlanSet("/F/Ref-a1.don", ref, {{"a1.bmp", "/F/a1.bmp"}}, 1, {"[RELEASE]"});
  EXPECT_FALSE(plan.isSequence);
  ASSERT_EQ(plan.dataFiles.size(), 1u);
  EXPECT_EQ(plan.dataFiles[0].path, "/F/Ref-a1.don");
  std::vector<std::string> expected{"[RELEASE]",
                                    "[PICTURES]",
                                    "; PicRef= filename of the reference picture",
                                    "  PicRef=ref.bmp",
                                    "; PicDef= filename of the deformed picture",
                                    "  PicDef=a1.bmp"};
  EXPECT_EQ(plan.dataFiles[0].lines, expected);
}

TEST(SetWriter, NamesKeepCaseValuesAreLowerCasedAndOrderIsFollowed) {
  // Reordered pictures in incremental mode: references and the previous
  // results follow the new order; an odd extension still loses four characters.
  SetPicture ref{"REF.BMP", "/F/REF.BMP"};
  std::vector<SetPicture> defs{{"B2.bmp", "/F/B2.bmp"}, {"A1.tiff", "/F/A1.tiff"}};
  SetPlan plan = PlanSet("/F/REF-A1.-I.seq", ref, defs, 1, {});
  ASSERT_TRUE(plan.isSequence);
  EXPECT_EQ(plan.sequenceLines, (std::vector<std::string>{"REF-B2.don", "B2-A1..don"}));
  EXPECT_EQ(plan.dataFiles[1].path, "/F/B2-A1..don");
  const auto& l = plan.dataFiles[1].lines;
  ASSERT_EQ(l.size(), 10u);
  EXPECT_EQ(l[2], "  PicRef=b2.bmp");
  EXPECT_EQ(l[4], "  PicDef=a1.tiff");
  EXPECT_EQ(l[6], "  PicRefini=ref.bmp");
  EXPECT_EQ(l[9], "  ResultFrom=ref-b2.res");
  // A mode other than 0 or 1 counts as incremental.
  EXPECT_EQ(PlanSet("/F/s.seq", ref, defs, -1, {}).sequenceLines[1], "B2-A1..don");
}

// What stands at a data file's path but cannot be read may hold anything:
// it counts as prepared (and is told apart as unreadable); only a path where
// nothing stands, or a readable skeleton, is free to be written unasked.
TEST(SetWriter, WhatCannotBeReadCountsAsPrepared) {
  QTemporaryDir tmp;
  const std::string f = tmp.path().toStdString();
  ASSERT_TRUE(vq::WriteTextLinesAtomic(f + "/skel.don", {"[PICTURES]"}));
  ASSERT_TRUE(vq::WriteTextLinesAtomic(f + "/full.don", {"[OUTLINES]"}));
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(f + "/folder.don")));
  ASSERT_EQ(::mkfifo((f + "/fifo.don").c_str(), 0644), 0);
  struct Case {
    const char* name;
    bool prepared;
    bool unreadable;
  } cases[] = {{"skel.don", false, false}, {"missing.don", false, false}, {"full.don", true, false},
               {"folder.don", true, true}, {"fifo.don", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool unreadable = !c.unreadable;
    EXPECT_EQ(HoldsPreparedData(f + "/" + c.name, &unreadable), c.prepared);
    EXPECT_EQ(unreadable, c.unreadable);
  }
}

TEST(SetWriter, PreparedDataIsRecognisedAndKeptFilesAreNotTouched) {
  QTemporaryDir tmp;
  std::string f = tmp.path().toStdString();
  ASSERT_TRUE(vq::WriteTextLinesAtomic(f + "/full.don", {"[PICTURES]", "[outlines]", "  Number=01  "}));
  ASSERT_TRUE(vq::WriteTextLinesAtomic(f + "/start.don", {"  [StartPoints]  "}));
  ASSERT_TRUE(vq::WriteTextLinesAtomic(f + "/skel.don", {"[PICTURES]", "; [OUTLINES] in a comment"}));
  EXPECT_TRUE(HoldsPreparedData(f + "/full.don"));
  EXPECT_TRUE(HoldsPreparedData(f + "/start.don"));
  EXPECT_FALSE(HoldsPreparedData(f + "/skel.don"));
  EXPECT_FALSE(HoldsPreparedData(f + "/missing.don"));

  SetPicture ref{"r.bmp", f + "/r.bmp"};
  SetPlan plan = PlanSet(f + "/r-b-S.seq", ref, {{"full.bmp", f + "/full.bmp"}, {"b.bmp", f + "/b.bmp"}}, 0, {});
  // Make the first planned file the prepared one.
  plan.dataFiles[0].path = f + "/full.don";
  std::string before = ReadAll(f + "/full.don");
  std::string error;
  ASSERT_TRUE(WriteSet(plan, {f + "/full.don"}, &error)) << error;
  EXPECT_EQ(ReadAll(f + "/full.don"), before);
  EXPECT_TRUE(QFile::exists(QString::fromStdString(f + "/r-b.don")));
}

TEST(SetWriter, UnwritableFolderFailsWithTheFileNamed) {
  QTemporaryDir tmp;
  std::string f = tmp.path().toStdString() + "/no-such-folder";
  SetPicture ref{"r.bmp", f + "/r.bmp"};
  SetPlan plan = PlanSet(f + "/r-a-S.seq", ref, {{"a.bmp", f + "/a.bmp"}, {"b.bmp", f + "/b.bmp"}}, 0, {});
  std::string error;
  EXPECT_FALSE(WriteSet(plan, {}, &error));
  EXPECT_NE(error.find("r-a.don"), std::string::npos) << error;
  EXPECT_FALSE(QFile::exists(QString::fromStdString(f + "/r-a-S.seq")));
}

// A picture whose name holds a line end or a NUL would put lines of its own
// into the data files and the sequence file (a "picdef=" line, an
// "[OUTLINES]" section that makes a skeleton look prepared). Such a set is
// refused whole, wherever the name stands in it: no file of the set is
// written (not even the pairs before it), and every file already in the
// folder keeps its bytes. The reason names the line and its file.
TEST(SetWriter, ASetWithANameNoLineCanHoldWritesNoFile) {
  using namespace std::string_literals;
  const struct {
    const char* name;
    std::string picture;
    const char* holds;
  } names[] = {
      {"LF", "a\nPicDef=evil.bmp", "a line end (LF)"},
      {"CR LF", "a2\r\n[OUTLINES]\r\nx.bmp", "a line end (CR and LF)"},
      {"CR", "a\rb.bmp", "a line end (CR)"},
      {"NUL", "a\0b.bmp"s, "a NUL character"},
  };
  const struct {
    const char* name;
    int deformedCount;  // 1: a pair
    int mode;
    int bad;  // which picture holds the name: 0 the reference, else that deformed picture
  } sets[] = {
      {"a pair, the deformed picture", 1, 0, 1},
      {"a pair, the reference", 1, 0, 0},
      {"sequential, the last picture", 3, 0, 3},
      {"incremental, the second picture", 3, 1, 2},
      {"incremental, the first picture", 3, 1, 0},
  };
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const std::string f = tmp.path().toStdString();
  // What the folder holds already: a data file of an earlier set under the
  // name the first pair takes, and an old sequence file.
  ASSERT_TRUE(vq::WriteFileAtomic(f + "/r-a1.don", "[PICTURES]\r\n  PicRef=r.bmp\r\n  PicDef=a1.bmp\r\n"));
  ASSERT_TRUE(vq::WriteFileAtomic(f + "/old-S.seq", "r-a1.don\r\n"));
  const auto snapshot = [&f] {
    std::map<std::string, std::string> bytes;
    for (const std::string& name : Files(QString::fromStdString(f))) bytes[name] = ReadAll(f + "/" + name);
    return bytes;
  };
  const auto before = snapshot();
  for (const auto& n : names) {
    for (const auto& c : sets) {
      SCOPED_TRACE(std::string(n.name) + ", " + c.name);
      std::vector<SetPicture> pictures;
      for (int i = 0; i <= c.deformedCount; ++i) {
        const std::string name = i == c.bad ? n.picture : (i == 0 ? "r.bmp" : "a" + std::to_string(i) + ".bmp");
        pictures.push_back({name, f + "/" + name});
      }
      const std::vector<SetPicture> deformed(pictures.begin() + 1, pictures.end());
      const std::string setFile = c.deformedCount == 1 ? f + "/" + Stem(pictures[0].name) + "-" + Stem(deformed[0].name) + ".don"
                                                       : f + "/set-S.seq";
      const SetPlan plan = PlanSet(setFile, pictures[0], deformed, c.mode, GoldenHead());
      const std::string unwritable = UnwritableSetLine(plan);
      EXPECT_NE(unwritable.find(std::string("holds ") + n.holds + " and cannot be written: " + f + "/"),
                std::string::npos)
          << unwritable;
      std::string error;
      EXPECT_FALSE(WriteSet(plan, {}, &error));
      EXPECT_EQ(error, unwritable);
      EXPECT_EQ(snapshot(), before);
    }
  }
  // The same set with names a line can hold is written.
  const SetPlan plan = PlanSet(f + "/set-S.seq", {"r.bmp", f + "/r.bmp"},
                               {{"a1.bmp", f + "/a1.bmp"}, {"a 2;=[x].bmp", f + "/a 2;=[x].bmp"}}, 0, GoldenHead());
  EXPECT_EQ(UnwritableSetLine(plan), "");
  std::string error;
  ASSERT_TRUE(WriteSet(plan, {}, &error)) << error;
  EXPECT_EQ(ReadAll(f + "/set-S.seq"), "r-a1.don\r\nr-a 2;=[x].don\r\n");
}

TEST(SequenceReader, TrimsLinesJoinsFolderAndChecksCapacity) {
  QTemporaryDir tmp;
  std::string f = tmp.path().toStdString();
  ASSERT_TRUE(vq::WriteFileAtomic(f + "/s.seq", "  a.don \r\nsub\\b.don\n/abs/c.don\r\n"));
  SequenceRead r = ReadSequenceFile(f + "/s.seq", f);
  ASSERT_TRUE(r.opened);
  EXPECT_FALSE(r.overCapacity);
  EXPECT_EQ(r.names, (std::vector<std::string>{"a.don", "sub\\b.don", "/abs/c.don"}));
  EXPECT_EQ(r.paths, (std::vector<std::string>{f + "/a.don", f + "/sub/b.don", "/abs/c.don"}));

  std::vector<std::string> many(kMaxSetFiles, "x.don");
  ASSERT_TRUE(vq::WriteTextLinesAtomic(f + "/full.seq", many));
  EXPECT_FALSE(ReadSequenceFile(f + "/full.seq", f).overCapacity);
  many.push_back("one-too-many.don");
  ASSERT_TRUE(vq::WriteTextLinesAtomic(f + "/over.seq", many));
  EXPECT_TRUE(ReadSequenceFile(f + "/over.seq", f).overCapacity);
  EXPECT_TRUE(ReadSequenceFile(f + "/over.seq", f).names.empty());
  EXPECT_FALSE(ReadSequenceFile(f + "/missing.seq", f).opened);
}

TEST(SequenceReader, BlankLinesNameNoFile) {
  QTemporaryDir tmp;
  std::string f = tmp.path().toStdString();
  ASSERT_TRUE(vq::WriteFileAtomic(f + "/B.don", "x"));
  // A blank line would otherwise name the folder itself.
  ASSERT_TRUE(vq::WriteFileAtomic(f + "/s.seq", "\r\na.don\r\n   \r\n\tb.don\r\n\r\n"));
  SequenceRead r = ReadSequenceFile(f + "/s.seq", f);
  ASSERT_TRUE(r.opened);
  EXPECT_EQ(r.names, (std::vector<std::string>{"a.don", "b.don"}));
  EXPECT_EQ(r.paths, (std::vector<std::string>{f + "/a.don", f + "/B.don"}));  // found in any case

  // The capacity counts names, not blank lines.
  std::vector<std::string> many(kMaxSetFiles, "x.don");
  many.insert(many.begin() + 5, 3, "");
  ASSERT_TRUE(vq::WriteTextLinesAtomic(f + "/full.seq", many));
  r = ReadSequenceFile(f + "/full.seq", f);
  EXPECT_FALSE(r.overCapacity);
  EXPECT_EQ(r.names.size(), static_cast<std::size_t>(kMaxSetFiles));

  // A folder named as the sequence file is not opened.
  ASSERT_TRUE(QDir(tmp.path()).mkdir("folder.seq"));
  EXPECT_FALSE(ReadSequenceFile(f + "/folder.seq", f).opened);
}

TEST(JobList, EntriesAreBareInTheJobsFolderAndAbsoluteElsewhere) {
  struct Case {
    const char* folder;
    const char* path;
    const char* entry;
  } cases[] = {
      {"/data/jobs", "/data/jobs/a.don", "a.don"},
      {"/data/jobs/", "/data/jobs/A.DON", "A.DON"},
      {"/data/jobs", "/data/other/a.don", "/data/other/a.don"},
      {"/data/jobs", "/data/jobs/sub/a.don", "/data/jobs/sub/a.don"},
      {"/data/jobs", "/data/jobs/../jobs/a.don", "a.don"},
      {"", "/a.don", "a.don"},
      {"/", "/a.don", "a.don"},
  };
  for (const auto& c : cases) EXPECT_EQ(JobListEntry(c.folder, c.path), c.entry) << c.folder << " " << c.path;
  EXPECT_EQ(JobListPath("/data/jobs"), "/data/jobs/entre.dat");
  EXPECT_EQ(JobListPath(""), "/entre.dat");
}

TEST(ExistingSetReader, DerivesModeAndSummaryFromTheDataFiles) {
  QTemporaryDir tmp;
  std::string f = tmp.path().toStdString();
  SetPicture ref{"Ref.bmp", f + "/Ref.bmp"};
  std::vector<SetPicture> defs{{"a1.bmp", f + "/a1.bmp"}, {"a2.bmp", f + "/a2.bmp"}, {"a3.bmp", f + "/a3.bmp"}};
  struct Case {
    int mode;
    const char* file;
  } cases[] = {{0, "Ref-a3-S.seq"}, {1, "Ref-a3-I.seq"}};
  for (const auto& c : cases) {
    ASSERT_TRUE(WriteSet(PlanSet(f + "/" + c.file, ref, defs, c.mode, GoldenHead()), {}, nullptr));
    for (int prior : {0, 1}) {
      ExistingSet s = ReadExistingSet(f + "/" + c.file, c.file, f, prior);
      ASSERT_EQ(s.outcome, ExistingSet::Outcome::Read) << c.file;
      EXPECT_EQ(s.mode, c.mode) << c.file;
      EXPECT_EQ(s.picRefName, c.mode == 0 ? "ref.bmp" : "ref.bmp");
      EXPECT_EQ(s.defNames, (std::vector<std::string>{"a1.bmp", "a2.bmp", "a3.bmp"}));
      EXPECT_EQ(s.summary, " \n    -> a1.bmp\n    -> a2.bmp\n    -> a3.bmp\n");
    }
  }
  // One data file: its own summary; the mode before the opening changes sign.
  ExistingSet one = ReadExistingSet(f + "/Ref-a1.don", "Ref-a1.don", f, 1);
  ASSERT_EQ(one.outcome, ExistingSet::Outcome::Read);
  EXPECT_EQ(one.mode, -1);
  EXPECT_EQ(one.summary,
            "\n   Date :  20261214,  Version n\xC2\xB0 Velquin - Version 4.65.0 - Orvalis - Keldor - velquin.example.org\n"
            "   Reference picture : ref.bmp\n"
            "   Deformed picture  : a1.bmp\n\n"
            "     -> LpatMin= 9\n     -> Lgrid= 9\n     -> Interpolation  :  1\n"
            "     -> Dazeveation  :  1\n     -> LargeStrain  :  0\n     -> Precision  :  100\n");
  EXPECT_EQ(ReadExistingSet(f + "/Ref-a1.don", "Ref-a1.don", f, 0).mode, 0);

  // A sequence whose last line names a missing file fails on that file;
  // ".SEQ" in capitals is still a sequence file.
  ASSERT_TRUE(vq::WriteTextLinesAtomic(f + "/BROKEN.SEQ", {" Ref-a1.don ", "gone.don"}));
  ExistingSet broken = ReadExistingSet(f + "/BROKEN.SEQ", "BROKEN.SEQ", f, 0);
  EXPECT_EQ(broken.outcome, ExistingSet::Outcome::BadFile);
  EXPECT_EQ(broken.failedPath, f + "/gone.don");
  EXPECT_EQ(NotRightFormatted(broken.failedPath),
            "This file :" + f + "/gone.don is not right formatted, no data could be retrieved from this file");
  ASSERT_TRUE(vq::WriteFileAtomic(f + "/empty.seq", ""));
  EXPECT_EQ(ReadExistingSet(f + "/empty.seq", "empty.seq", f, 0).outcome, ExistingSet::Outcome::EmptySequence);
}

// The mode of a reopened sequence of two data files follows the reference
// picture each names: a file without PicRef (or with "not found", the value
// of a missing key) counts as naming the reference of the file before it;
// "PicRef=" names "", a reference of its own.
TEST(ExistingSetReader, EachFileNamesItsReferenceAsWritten) {
  QTemporaryDir tmp;
  const std::string f = tmp.path().toStdString();
  const auto dataFile = [](const std::string& pictures) {
    return "[RELEASE]\r\n  Name=Velquin\r\n[PICTURES]\r\n" + pictures + "  PicDef=d.bmp\r\n";
  };
  const struct {
    const char* name;
    const char* first;   // the [PICTURES] lines before PicDef of each file
    const char* second;
    int mode;
    const char* picRefName;
  } cases[] = {
      {"the same reference", "  PicRef=r.bmp\r\n", "  PicRef=r.bmp\r\n", 0, "r.bmp"},
      {"another reference", "  PicRef=r.bmp\r\n", "  PicRef=s.bmp\r\n", 1, "r.bmp"},
      {"none in the second", "  PicRef=r.bmp\r\n", "", 0, "r.bmp"},
      {"not found in the second", "  PicRef=r.bmp\r\n", "  PicRef=not found\r\n", 0, "r.bmp"},
      {"an empty one in the second", "  PicRef=r.bmp\r\n", "  PicRef=\r\n", 1, "r.bmp"},
      {"an empty one in both", "  PicRef=\r\n", "  PicRef=\r\n", 0, ""},
      {"not found in the first", "  PicRef=not found\r\n", "", 0, ""},
      {"not found in the first, an empty one in the second", "  PicRef=not found\r\n", "  PicRef=\r\n", 0, ""},
  };
  ASSERT_TRUE(vq::WriteFileAtomic(f + "/set.seq", "a.don\r\nb.don\r\n"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(vq::WriteFileAtomic(f + "/a.don", dataFile(c.first)));
    ASSERT_TRUE(vq::WriteFileAtomic(f + "/b.don", dataFile(c.second)));
    const ExistingSet s = ReadExistingSet(f + "/set.seq", "set.seq", f, 0);
    ASSERT_EQ(s.outcome, ExistingSet::Outcome::Read);
    EXPECT_EQ(s.mode, c.mode);
    EXPECT_EQ(s.picRefName, c.picRefName);
  }
  // One file: "not found" is no reference picture, "" one that is shown.
  ASSERT_TRUE(vq::WriteFileAtomic(f + "/a.don", dataFile("  PicRef=not found\r\n")));
  EXPECT_EQ(ReadExistingSet(f + "/a.don", "a.don", f, 0).summary.find("Reference picture"), std::string::npos);
  ASSERT_TRUE(vq::WriteFileAtomic(f + "/a.don", dataFile("  PicRef=\r\n")));
  EXPECT_NE(ReadExistingSet(f + "/a.don", "a.don", f, 0).summary.find("   Reference picture : \n"), std::string::npos);
}

// The data files name their pictures in lower case; reopening finds the
// user's own files whatever their case (a name with no such file stays as
// written).
TEST(ExistingSetReader, ResolvesPictureNamesToTheUsersFiles) {
  QTemporaryDir tmp;
  std::string f = tmp.path().toStdString();
  for (const char* name : {"Ref.bmp", "A1.bmp", "a2.BMP"}) ASSERT_TRUE(vq::WriteFileAtomic(f + "/" + name, "BM"));
  SetPicture ref{"Ref.bmp", f + "/Ref.bmp"};
  std::vector<SetPicture> defs{{"A1.bmp", f + "/A1.bmp"}, {"a2.BMP", f + "/a2.BMP"}, {"A3.bmp", f + "/A3.bmp"}};
  ASSERT_TRUE(WriteSet(PlanSet(f + "/Ref-A3-S.seq", ref, defs, 0, GoldenHead()), {}, nullptr));
  ExistingSet s = ReadExistingSet(f + "/Ref-A3-S.seq", "Ref-A3-S.seq", f, 0);
  ASSERT_EQ(s.outcome, ExistingSet::Outcome::Read);
  EXPECT_EQ(s.picRefName, "Ref.bmp");
  EXPECT_EQ(s.picRefPath, f + "/Ref.bmp");
  EXPECT_EQ(s.picDefName, "A1.bmp");
  EXPECT_EQ(s.defNames, (std::vector<std::string>{"A1.bmp", "a2.BMP", "a3.bmp"}));  // A3.bmp does not exist
  EXPECT_EQ(s.defPaths, (std::vector<std::string>{f + "/A1.bmp", f + "/a2.BMP", f + "/a3.bmp"}));
  EXPECT_EQ(s.summary, " \n    -> a1.bmp\n    -> a2.bmp\n    -> a3.bmp\n");  // as the files give them
  EXPECT_EQ(s.mode, 0);
}

// The engine is started with an argument list: folder names that a shell
// would interpret reach the program unchanged and run nothing.
TEST(EngineStart, ArgumentsReachTheProgramUnchanged) {
  QTemporaryDir tmp;
  QString base = tmp.path();
  QString jobs = base + "/jobs \"quoted\" $(touch pwned) ; `touch pwned2` 'x'";
  QString start = base + "/start dir;echo $HOME";
  ASSERT_TRUE(QDir().mkpath(jobs));
  ASSERT_TRUE(QDir().mkpath(start));
  QString record = base + "/args.txt";
  qputenv("VQ_ARG_RECORD", record.toLocal8Bit());
  ASSERT_TRUE(StartEngine(VQ_ARG_RECORDER, jobs, start));
  ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(record); }, 20000));
  QFile f(record);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QString text = QString::fromLocal8Bit(f.readAll());
  EXPECT_EQ(text, "argc=3\n" + jobs + "\n" + start + "\ncwd=" + start + "\n");
  EXPECT_FALSE(QFile::exists(start + "/pwned"));
  EXPECT_FALSE(QFile::exists(jobs + "/pwned"));
  EXPECT_FALSE(QFile::exists(start + "/pwned2"));
  EXPECT_FALSE(QFile::exists(base + "/pwned"));
  qunsetenv("VQ_ARG_RECORD");

  QString why;
  EXPECT_FALSE(StartEngine(base + "/no-such-engine", jobs, start, &why));
  EXPECT_EQ(why, "there is no such file");
  EXPECT_FALSE(StartEngine(VQ_ARG_RECORDER, jobs, base + "/no-such-start", &why));
  EXPECT_EQ(why, "the start folder " + base + "/no-such-start does not exist");
  EXPECT_EQ(EngineProgram("/opt/start", "bin/dazeve"), "/opt/start/bin/dazeve");
  EXPECT_EQ(EngineProgram("/opt/start/", "/usr/bin/dazeve"), "/usr/bin/dazeve");
}

// Numbered names in the order a person reads them.
TEST(NaturalOrder, NumbersByTheirValueLettersWithoutCase) {
  struct Case {
    const char* before;
    const char* after;
  } cases[] = {
      {"inc-2.don", "inc-10.don"}, {"inc-9.don", "inc-010.don"}, {"a.don", "B.don"},
      {"a1b2", "a1b10"},           {"x", "x1"},                  {"p-9.don", "p-a.don"},
      {"a01", "a1"},  // the same value: told apart by the bytes
      {"A", "a"},
      {"n-99999999999999999999999998", "n-99999999999999999999999999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " < " + c.after);
    EXPECT_TRUE(vq::jobs::NaturalLess(c.before, c.after));
    EXPECT_FALSE(vq::jobs::NaturalLess(c.after, c.before));
  }
  EXPECT_FALSE(vq::jobs::NaturalLess("same-1", "same-1"));
}

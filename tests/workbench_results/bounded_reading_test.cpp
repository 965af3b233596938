// Every reader of sectioned files holds memory in proportion to what it
// keeps, or refuses the file with a reason: a file of a few keys followed by
// millions of empty lines is read (or refused) by each of them in a child
// process whose address space is held to a little more than it uses at the
// start, and nothing escapes as an exception. The engine's readers and the
// workbench's are both here: this program links them all.
#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "address_sanitizer.h"
#include "calculation.h"
#include "core/main_form.h"
#include "core/sequence_file.h"
#include "core/workbench_state.h"
#include "editor/data_file_reader.h"
#include "job_data.h"
#include "jobs/existing_set.h"
#include "jauge_host.h"
#include "named_set_list.h"
#include "profile.h"
#include "recording_host.h"
#include "results/distortion_fit.h"
#include "result_text.h"
#include "results/result_reader.h"
#include "synthetic_result.h"
#include "test_files.h"
#include "tools/selection_file.h"

namespace {

namespace fs = std::filesystem;

// 8 Mi empty lines after the keys.
constexpr std::size_t kEmptyLines = std::size_t{8} << 20;
// Mapped by the child beyond its heap whatever it reads.
constexpr rlim_t kStackRoom = rlim_t{1} << 20;
// What the child may take beyond what it uses when the reader starts:
// a few times the largest file (16 MiB), far less than 16 bytes a line.
constexpr rlim_t kHeadroom = rlim_t{96} << 20;

// What a reader made of a file: read, or refused with a reason.
struct Outcome {
  bool read = true;
  std::string reason;
};
Outcome Read() { return {}; }
Outcome Refused(std::string reason) { return {false, std::move(reason)}; }

std::string LastLogLine(const dz::test::RecordingHost& host) { return host.log.empty() ? "" : host.log.back(); }

// `head` (its lines ended by "\n"), then the empty lines, every line ended by `end`.
void WriteKeysThenEmptyLines(const fs::path& path, const std::string& head, const std::string& end) {
  std::string text;
  for (char c : head) text += c == '\n' ? end : std::string(1, c);
  std::string blanks;
  blanks.reserve(kEmptyLines * end.size());
  for (std::size_t i = 0; i < kEmptyLines; ++i) blanks += end;
  std::ofstream out(path, std::ios::binary);
  out << text << blanks;
}

unsigned long long MappedBytes() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmSize:", 0) == 0) return std::stoull(line.substr(7)) * 1024;
  return 0;
}

// Runs `reader` in a child process that may take `headroom` bytes beyond
// what it uses at the start (its mapped size, less the heap's free part).
// The child's exit: 0 read or refused with a reason, 1 refused without one,
// 2 an exception escaped; its words come back through `told`.
int ReadInChild(const std::function<Outcome()>& reader, std::string& told, rlim_t headroom = kHeadroom) {
  int channel[2];
  if (::pipe(channel) != 0) return -1;
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(channel[0]);
    int code = 0;
    std::string words;
    // What the heap holds free is mapped already and taken first: it
    // counts in the headroom, but for a little room that the stack and
    // the reading itself map.
    ::malloc_trim(0);
    const std::size_t freeHeap = mallinfo2().fordblks;
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = MappedBytes() + kStackRoom + headroom - std::min<rlim_t>(headroom, freeHeap);
    ::setrlimit(RLIMIT_AS, &limit);
    try {
      const Outcome o = reader();
      words = o.read ? "read" : "refused: " + o.reason;
      code = !o.read && o.reason.empty() ? 1 : 0;
    } catch (const std::exception& e) {
      words = std::string("threw ") + e.what();
      code = 2;
    } catch (...) {
      words = "threw";
      code = 2;
    }
    (void)!::write(channel[1], words.data(), words.size());
    ::_exit(code);
  }
  ::close(channel[1]);
  char buffer[512];
  ssize_t got = 0;
  while ((got = ::read(channel[0], buffer, sizeof buffer)) > 0) told.append(buffer, static_cast<std::size_t>(got));
  ::close(channel[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) told += " (ended by signal " + std::to_string(WTERMSIG(status)) + ")";
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct ReaderCase {
  const char* what;
  const char* fileName;
  std::string head;  // keys before the empty lines
  std::function<Outcome(const fs::path& file)> read;
};

const std::string kPictures = "[PICTURES]\n  PicRef=r.bmp\n  PicDef=d.bmp\n  Lima=64\n  Hima=48\n";

std::vector<ReaderCase> Readers() {
  using namespace vq::wb;
  return {
      {"dazeve.ini", "dazeve.ini", "[PATH]\nExePath=/opt/dazeve\n",
       [](const fs::path& f) {
         WorkbenchState s;
         s.IniPath = f.string();
         s.StartDir = f.parent_path().string();
         if (!ReadConfiguration(s)) return Refused("");
         return s.ExePath == "/opt/dazeve" ? Read() : Refused("");
       }},
      {"controls.ini", "controls.ini", "[Gauge]\nlibrary=/opt/libgauge.so\n",
       [](const fs::path& f) {
         std::string error;
         const std::string library = vq::jauge::FindRegisteredLibrary("Gauge", f.string(), &error);
         return library == "/opt/libgauge.so" ? Read() : Refused(error);
       }},
      {"named list", "dazeve.ini", "[AOS]\nNUMBEROFAOS=1\nNAME1=first\n",
       [](const fs::path& f) {
         vq::NamedSetList list(f.string(), "AOS");
         std::string message;
         if (!list.Load(&message)) return Refused(message);
         return list.Names() == std::vector<std::string>{"first"} ? Read() : Refused("");
       }},
      {"selection", "sel.aos", "[OUTLINES]\nNboxAOS=0\n",
       [](const fs::path& f) {
         const AosRead r = ReadAosFile(f.string());
         return r.ok ? Read() : Refused(r.message);
       }},
      {"data file (editor)", "a.don", kPictures,
       [](const fs::path& f) {
         DataFileContent content;
         std::string message;
         return ReadDataFile(f.string(), content, &message) == DataFileRead::Ok ? Read() : Refused(message);
       }},
      {"area set", "a.aoi", "[OUTLINES]\nNumber=0\n",
       [](const fs::path& f) {
         DataFileContent content;
         std::string message;
         return ReadAreaSetFile(f.string(), content, &message) == DataFileRead::Ok ? Read() : Refused(message);
       }},
      {"set of one data file", "a.don", "[RELEASE]\nname=x\n" + kPictures,
       [](const fs::path& f) {
         const vq::jobs::ExistingSet set =
             vq::jobs::ReadExistingSet(f.string(), f.filename().string(), f.parent_path().string(), 0);
         return set.outcome == vq::jobs::ExistingSet::Outcome::Read ? Read()
                                                                    : Refused(vq::jobs::NotRightFormatted(f.string()));
       }},
      {"sequence file", "a-S.seq", "a.don\n",
       [](const fs::path& f) {
         const SequenceRead seq = ReadSequenceFile(f.string(), f.parent_path().string());
         return seq.opened && seq.names.size() == 1 ? Read() : Refused("");
       }},
      {"data file (engine)", "a.don", kPictures,
       [](const fs::path& f) {
         dz::test::RecordingHost host;
         dz::JobSettings settings;
         if (dz::ReadJobData(f.string(), f.parent_path().string() + "/", settings, host) == -1) return Read();
         return Refused(LastLogLine(host));
       }},
      {"previous result, its head", "prev.res", kPictures,
       [](const fs::path& f) {
         const fs::path job = f.parent_path() / "job.don";
         std::ofstream(job, std::ios::binary) << kPictures << "[INCREMENTAL]\n  ResultFrom=prev.res\n";
         dz::test::RecordingHost host;
         dz::JobSettings settings;
         if (dz::ReadJobData(job.string(), f.parent_path().string() + "/", settings, host) == -1) return Read();
         return Refused(LastLogLine(host));
       }},
      {"previous result, its records", "prev.res", kPictures + "[RESULTS]\n",
       [](const fs::path& f) {
         dz::test::RecordingHost host;
         dz::JobSettings settings;
         settings.ResultFromPath = f.string();
         std::vector<std::string> head;
         dz::RecordLines records;
         if (!dz::WriteIncrementalHeader(settings, host, head, records)) return Refused(LastLogLine(host));
         return records.empty() || !records[0].empty() ? Read() : Refused("");  // no blank line kept
       }},
      {"result text (every reader's)", "a.res", kPictures + "[RESULTS]\n",
       [](const fs::path& f) {
         dz::ResultText text;
         std::string why;
         return dz::ReadResultText(f.string(), text, &why) == dz::ResultTextRead::Ok ? Read() : Refused(why);
       }},
      {"result (analysis window)", "a.res", kPictures + "[RESULTS]\n",
       [](const fs::path& f) {
         vqtest::FreshAnalysisState(f);
         LecSeq();
         ResultSections out;
         return LecRes(1, 0, {}, &out) ? Read() : Refused(out.failure);
       }},
      {"result (analysis window), its head", "a.res", kPictures,
       [](const fs::path& f) {
         vqtest::FreshAnalysisState(f);
         LecSeq();
         ResultSections out;
         return LecRes(1, 0, {}, &out) ? Read() : Refused(out.failure);
       }},
      {"result (distortion fit)", "a.res", "[PARAMETERS]\nLgrid=9\n[OUTLINES]\nNumber=0\n[RESULTS]\n",
       [](const fs::path& f) {
         std::string message;
         ReadDataResults(f.string(), [&](const std::string& m) { message = m; });
         return message.empty() ? Read() : Refused(message);
       }},
  };
}

TEST(BoundedReading, EveryReaderReadsOrRefusesMillionsOfEmptyLinesInBoundedMemory) {
#ifdef VQ_UNDER_ADDRESS_SANITIZER
  GTEST_SKIP() << "the address sanitizer's shadow memory does not fit under a small address-space limit";
#endif
  const fs::path dir = vq::test::FreshDir("workbench_results", "bounded_reading");
  for (const ReaderCase& c : Readers()) {
    for (const char* end : {"\n", "\r\n"}) {
      SCOPED_TRACE(std::string(c.what) + (end[0] == '\r' ? ", CR LF" : ", LF"));
      const fs::path file = dir / c.fileName;
      WriteKeysThenEmptyLines(file, c.head, end);
      std::string told;
      const int exit = ReadInChild([&] { return c.read(file); }, told);
      EXPECT_EQ(exit, 0) << told;
      fs::remove(file);
    }
  }
  fs::remove_all(dir);
}

// A file of short lines that carry something (sections, keys, lines after
// [RESULTS]) costs each reader at most about 4 times the file: every reader
// above, in a child held to 4 times the file beyond what it has mapped at
// the start, reads such a file or refuses it for what it holds, never for
// the memory it took. A sequence file of one line of many megabytes is
// refused before the line is held.
constexpr std::size_t kShortLinesBytes = std::size_t{4} << 20;

// `head` (its lines ended by "\n"), then short lines made by `line` up to
// kShortLinesBytes, every line ended by CR LF. Returns the file's size.
std::size_t WriteHeadThenShortLines(const fs::path& path, const std::string& head,
                                    const std::function<std::string(std::size_t)>& line) {
  std::string text;
  for (char c : head) text += c == '\n' ? std::string("\r\n") : std::string(1, c);
  text.reserve(kShortLinesBytes + 64);
  for (std::size_t n = 0; text.size() < kShortLinesBytes; ++n) text += line(n) + "\r\n";
  std::ofstream(path, std::ios::binary) << text;
  return text.size();
}

// Runs `reader` in a child that may take 4 times `fileBytes` beyond what it
// uses at the start: it reads the file, or, when `mayRefuse`, refuses it
// with a reason other than memory.
void ExpectReadInAFewTimesTheFile(const std::function<Outcome()>& reader, std::size_t fileBytes, bool mayRefuse) {
  std::string told;
  const int exit = ReadInChild(reader, told, 4 * static_cast<rlim_t>(fileBytes));
  EXPECT_EQ(exit, 0) << told;
  if (mayRefuse)
    EXPECT_EQ(told.find("memory"), std::string::npos) << told;
  else
    EXPECT_EQ(told, "read");
}

TEST(BoundedReading, EveryReaderHoldsAFileOfShortLinesInAFewTimesItsSize) {
#ifdef VQ_UNDER_ADDRESS_SANITIZER
  GTEST_SKIP() << "the address sanitizer's shadow memory does not fit under a small address-space limit";
#endif
  const fs::path dir = vq::test::FreshDir("workbench_results", "bounded_reading_short_lines");
  const struct {
    const char* what;
    std::function<std::string(std::size_t)> line;
  } sections{"sections", [](std::size_t n) { return "[s" + std::to_string(n) + "]"; }},
      keys{"keys", [](std::size_t n) { return "k" + std::to_string(n) + "="; }},
      records{"record lines", [](std::size_t) { return std::string("x"); }};
  // These refuse such a file for what it holds: more lines than a data
  // file or a result's head has, too few good patterns to fit.
  const std::set<std::string> refusers = {"data file (engine)", "previous result, its head",
                                          "result (analysis window), its head", "result (distortion fit)"};
  for (const ReaderCase& c : Readers()) {
    if (std::string(c.fileName).ends_with(".seq")) continue;  // its lines are names: below
    const bool result = c.head.find("[RESULTS]") != std::string::npos;
    const bool mayRefuse = refusers.count(c.what) > 0;
    for (const auto* kind : result ? std::vector{&records, &sections} : std::vector{&sections, &keys}) {
      SCOPED_TRACE(std::string(c.what) + ", " + kind->what);
      const fs::path file = dir / c.fileName;
      const std::size_t bytes = WriteHeadThenShortLines(file, c.head, kind->line);
      ExpectReadInAFewTimesTheFile([&] { return c.read(file); }, bytes, mayRefuse);
      fs::remove(file);
    }
  }
  {
    SCOPED_TRACE("sequence file of one long line");
    const fs::path file = dir / "a-S.seq";
    const std::string line(std::size_t{32} << 20, 'x');
    std::ofstream(file, std::ios::binary) << "a.don\r\n" << line << "\r\n";
    ExpectReadInAFewTimesTheFile(
        [&] {
          const vq::wb::SequenceRead seq = vq::wb::ReadSequenceFile(file.string(), dir.string());
          return seq.opened ? Refused("") : Refused(seq.why);
        },
        line.size() + 7, true);
    fs::remove(file);
  }
  fs::remove_all(dir);
}

// What a reader must keep may still be more than the memory left holds:
// keys by the million in a profile, lines by the million after [RESULTS].
// The reader then refuses the file with a reason; nothing escapes.
TEST(BoundedReading, AFileTooLargeForTheMemoryLeftIsRefusedWithAReason) {
#ifdef VQ_UNDER_ADDRESS_SANITIZER
  GTEST_SKIP() << "the address sanitizer's shadow memory does not fit under a small address-space limit";
#endif
  const fs::path dir = vq::test::FreshDir("workbench_results", "bounded_reading_memory");
  constexpr std::size_t kLines = std::size_t{4} << 20;
  struct Case {
    const char* what;
    std::function<std::string(std::size_t)> line;  // the n-th line
    std::function<Outcome(const fs::path&)> read;
  } cases[] = {
      {"profile of distinct keys",
       [](std::size_t n) { return n == 0 ? std::string("[S]") : "k" + std::to_string(n) + "="; },
       [](const fs::path& f) {
         vq::Profile p;
         std::string why;
         return p.Load(f.string(), &why) ? Read() : Refused(why);
       }},
      // Lines after [RESULTS] of 100 MiB and more: more than one heap of the
      // allocator holds, so that what earlier tests left free never takes them.
      {"result of record lines",
       [](std::size_t n) { return n == 0 ? std::string("[RESULTS]") : std::string(24, 'x'); },
       [](const fs::path& f) {
         dz::ResultText text;
         std::string why;
         return dz::ReadResultText(f.string(), text, &why) == dz::ResultTextRead::Ok ? Read() : Refused(why);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path file = dir / "big.txt";
    {
      std::ofstream out(file, std::ios::binary);
      for (std::size_t n = 0; n < kLines; ++n) out << c.line(n) << "\r\n";
    }
    // Held to what it uses at the start: the file's text does not fit.
    std::string told;
    EXPECT_EQ(ReadInChild([&] { return c.read(file); }, told, 0), 0) << told;
    EXPECT_NE(told.find("refused: "), std::string::npos) << told;
    fs::remove(file);
  }
  fs::remove_all(dir);
}


// Reopening a data file whose version or picture name is of megabytes, as
// the input-data window does: the value is read as the engine reads it, so
// the file is refused (the summary and the tree's names empty) in a child
// held to 4 times the file beyond what it has mapped at the start. A value
// as long as the longest path is read whole and shown. (The opening once
// copied each value several times, and the summary and the tree held it
// whole: seconds and hundreds of megabytes for a file of a few.)
TEST(BoundedReading, AnExistingDataFileOfLongTextValuesIsOpenedInAFewTimesItsSize) {
#ifdef VQ_UNDER_ADDRESS_SANITIZER
  GTEST_SKIP() << "the address sanitizer's shadow memory does not fit under a small address-space limit";
#endif
  const fs::path dir = vq::test::FreshDir("workbench_results", "bounded_reading_long_values");
  const fs::path file = dir / "a.don";
  const char* keys[] = {"Version", "PicRef", "PicDef"};
  const std::size_t mb = std::size_t{1} << 20;
  const std::size_t sizes[] = {dz::kMaxPathBytes, dz::kMaxPathBytes + 1, mb, 8 * mb, 25 * mb};
  for (const char* key : keys) {
    for (const std::size_t size : sizes) {
      SCOPED_TRACE(std::string(key) + ", " + std::to_string(size) + " bytes");
      const std::string value(size, 'v');
      std::map<std::string, std::string> values = {{"Version", "4.21"}, {"PicRef", "r.bmp"}, {"PicDef", "d.bmp"}};
      values[key] = value;
      const std::string text = "[RELEASE]\r\n  Name=x\r\n  Date=20261215\r\n  Version=" + values["Version"] +
                               "\r\n[PICTURES]\r\n  PicRef=" + values["PicRef"] + "\r\n  PicDef=" +
                               values["PicDef"] + "\r\n[PARAMETERS]\r\n  LpatMin=16\r\n  Lgrid=8\r\n";
      std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
      const bool whole = size <= dz::kMaxPathBytes;
      std::string told;
      const int exit = ReadInChild(
          [&] {
            const vq::jobs::ExistingSet set =
                vq::jobs::ReadExistingSet(file.string(), file.filename().string(), dir.string(), 0);
            const std::size_t names = set.picRefName.size() + set.picDefName.size() +
                                      (set.defNames.empty() ? 0 : set.defNames[0].size());
            if (set.outcome == vq::jobs::ExistingSet::Outcome::Read) {
              if (set.summary.find(value) == std::string::npos || set.summary.size() > value.size() + 512 ||
                  names > 2 * value.size() + 16)
                return Refused("read, the summary of " + std::to_string(set.summary.size()) + " bytes, names of " +
                               std::to_string(names));
              return Read();
            }
            if (!set.summary.empty() || names != 0) return Refused("refused, yet a summary or names kept");
            return Refused("the file");
          },
          told, whole ? kHeadroom : 4 * static_cast<rlim_t>(text.size()));
      EXPECT_EQ(exit, 0) << told;
      EXPECT_EQ(told, whole ? "read" : "refused: the file");
    }
  }
  fs::remove_all(dir);
}

// A result or a data file that names a picture by a name of megabytes, as
// the analysis window and the editor read it: the name is read as the
// engine reads it, so the file is refused with the reason in a child held
// to 6 times the file beyond what it has mapped at the start (the line
// reader holds a long line in a buffer that grows by doubling, beside the
// copy the head keeps). A name as long as the longest path is read. (The
// analysis window once kept such a name whole and copied it many times:
// half a gigabyte for a file of 63 MB.)
TEST(BoundedReading, APictureNameOfMegabytesIsRefusedInAFewTimesTheFile) {
#ifdef VQ_UNDER_ADDRESS_SANITIZER
  GTEST_SKIP() << "the address sanitizer's shadow memory does not fit under a small address-space limit";
#endif
  using namespace vq::wb;
  const fs::path dir = vq::test::FreshDir("workbench_results", "bounded_reading_long_picture_names");
  const struct {
    const char* what;
    const char* fileName;
    std::vector<const char*> keys;
    std::function<void(const fs::path&)> prepare;  // before the limit: the state a window has
    std::function<Outcome(const fs::path&)> read;
  } readers[] = {
      {"result (analysis window)", "a.res", {"PicRef", "PicRefini", "PicDef"},
       [](const fs::path& f) {
         vqtest::FreshAnalysisState(f);
         LecSeq();
       },
       [](const fs::path&) {
         ResultSections out;
         return LecRes(1, 0, {}, &out) ? Read() : Refused(out.failure);
       }},
      {"data file (editor)", "a.don", {"PicRef", "PicDef"}, [](const fs::path&) {},
       [](const fs::path& f) {
         DataFileContent content;
         std::string message;
         return ReadDataFile(f.string(), content, &message) == DataFileRead::Ok ? Read() : Refused(message);
       }},
  };
  const std::size_t mb = std::size_t{1} << 20;
  for (const auto& reader : readers) {
    for (const char* key : reader.keys) {
      for (const std::size_t size : {dz::kMaxPathBytes, 8 * mb, 25 * mb}) {
        SCOPED_TRACE(std::string(reader.what) + ", " + key + ", " + std::to_string(size) + " bytes");
        std::map<std::string, std::string> names = {{"PicRef", "r.bmp"}, {"PicDef", "d.bmp"}};
        names[key] = std::string(size, 'n');
        std::string text = "[PICTURES]\r\n  PicRef=" + names["PicRef"] + "\r\n  PicDef=" + names["PicDef"] + "\r\n";
        if (names.count("PicRefini")) text += "  PicRefini=" + names["PicRefini"] + "\r\n";
        text += "  Lima=64\r\n  Hima=48\r\n[RESULTS]\r\n";
        const fs::path file = dir / reader.fileName;
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        const bool whole = size <= dz::kMaxPathBytes;
        reader.prepare(file);
        std::string told;
        const int exit = ReadInChild([&] { return reader.read(file); }, told,
                                     whole ? kHeadroom : 6 * static_cast<rlim_t>(text.size()));
        EXPECT_EQ(exit, 0) << told;
        if (whole) {
          EXPECT_EQ(told, "read");
        } else {
          EXPECT_NE(told.find(std::string("refused: The ") + (reader.fileName[2] == 'r' ? "result" : "data") +
                              " file " + file.string() + " cannot be opened: "),
                    std::string::npos)
              << told.substr(0, 300);
          EXPECT_NE(told.find(std::string("(") + key + " in [PICTURES]) is longer than any path"), std::string::npos)
              << told.substr(0, 300);
        }
      }
    }
  }
  fs::remove_all(dir);
}

}  // namespace

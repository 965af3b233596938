#include "text_file.h"

#include "bmp_file.h"
#include "profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("vq_text_file_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(TextFileTest, ReadsCrLfAndLf) {
  std::ofstream(dir / "a.txt", std::ios::binary) << "one\r\ntwo\nthree";
  std::vector<std::string> lines;
  ASSERT_TRUE(vq::ReadTextLines((dir / "a.txt").string(), lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_FALSE(vq::ReadTextLines((dir / "missing.txt").string(), lines));
  bool truncated = false;
  ASSERT_TRUE(vq::ReadTextLines((dir / "a.txt").string(), lines, 2, truncated));
  EXPECT_TRUE(truncated);
  EXPECT_EQ(lines.size(), 2u);
}

TEST_F(TextFileTest, OnlyRegularFilesAreRead) {
  fs::create_directories(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  struct Case {
    std::string path;
    vq::FileRead expected;
  };
  const Case cases[] = {{(dir / "folder").string(), vq::FileRead::NotAFile},
                        {(dir / "fifo").string(), vq::FileRead::NotAFile},
                        {"/dev/zero", vq::FileRead::NotAFile},
                        {(dir / "missing").string(), vq::FileRead::Missing},
                        {(dir / "missing" / "x").string(), vq::FileRead::Missing}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::string content = "old";
    EXPECT_EQ(vq::ReadWholeFile(c.path, content, 1000), c.expected);
    EXPECT_TRUE(content.empty());
    std::vector<std::string> lines;
    EXPECT_FALSE(vq::ReadTextLines(c.path, lines));
    vq::GreyPicture picture;
    std::string why;
    EXPECT_EQ(vq::ReadGreyBmp(c.path, picture, &why), vq::BmpStatus::NotBmp);
    EXPECT_FALSE(why.empty());
  }
}

TEST_F(TextFileTest, AWholeReadRefusesAFileBeyondItsCapacity) {
  std::ofstream(dir / "a.txt", std::ios::binary) << "0123456789";
  std::string content;
  EXPECT_EQ(vq::ReadWholeFile((dir / "a.txt").string(), content, 10), vq::FileRead::Ok);
  EXPECT_EQ(content, "0123456789");
  std::string why;
  EXPECT_EQ(vq::ReadWholeFile((dir / "a.txt").string(), content, 9, &why), vq::FileRead::TooLarge);
  EXPECT_TRUE(content.empty());
  EXPECT_FALSE(why.empty());
}

TEST_F(TextFileTest, LinesEndAtLfCrLfAndABareCrAtTheEnd) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"a\r\nb\r", {"a", "b"}}, {"a\rb\n", {"a\rb"}}, {"\n\n", {"", ""}}, {"", {}}, {"\r", {""}}};
  for (const auto& [bytes, expected] : cases) {
    std::ofstream(dir / "l.txt", std::ios::binary | std::ios::trunc) << bytes;
    std::vector<std::string> lines;
    ASSERT_TRUE(vq::ReadTextLines((dir / "l.txt").string(), lines));
    EXPECT_EQ(lines, expected) << bytes.size();
  }
}

TEST_F(TextFileTest, AWritableResultIsFoundBeforeItIsWritten) {
  EXPECT_TRUE(vq::CanWriteFileAtomic((dir / "r.res").string()));
  EXPECT_FALSE(fs::exists(dir / "r.res"));
  std::string error;
  fs::create_directories(dir / "d.res");
  EXPECT_FALSE(vq::CanWriteFileAtomic((dir / "d.res").string(), &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(vq::CanWriteFileAtomic((dir / "nofolder" / "r.res").string(), &error));
  int count = 0;
  for (auto& e : fs::directory_iterator(dir)) { (void)e; ++count; }
  EXPECT_EQ(count, 1);  // only d.res: nothing left behind
}

TEST_F(TextFileTest, AtomicWriteReplacesWholeOrNothing) {
  fs::path f = dir / "r.res";
  ASSERT_TRUE(vq::WriteTextLinesAtomic(f.string(), {"a", "b"}));
  std::ifstream in(f, std::ios::binary);
  std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(all, "a\r\nb\r\n");
  std::string error;
  EXPECT_FALSE(vq::WriteTextLinesAtomic((dir / "nofolder" / "r.res").string(), {"x"}, &error));
  EXPECT_FALSE(error.empty());
  // No temporary file is left behind.
  int count = 0;
  for (auto& e : fs::directory_iterator(dir)) { (void)e; ++count; }
  EXPECT_EQ(count, 1);
  // Pieces are written one after the other; empty ones add nothing, and a
  // failed write leaves the old file as it was.
  ASSERT_TRUE(vq::WriteFileAtomic(f.string(), std::vector<std::string>{"[HEAD]\r\n", "", "1 2\r\n", "3"}));
  std::ifstream again(f, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()),
            "[HEAD]\r\n1 2\r\n3");
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  const bool refused = !vq::WriteFileAtomic(f.string(), std::vector<std::string>{"x"}, &error);
  fs::permissions(dir, fs::perms::owner_all);
  if (refused) {
    std::ifstream kept(f, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>()),
              "[HEAD]\r\n1 2\r\n3");
  }
}

namespace {

std::string FileText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A process that has ended (and been waited for): its pid names no process.
pid_t EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// A process that runs until the object goes.
class RunningProcess {
 public:
  RunningProcess() {
    if (::pipe(fds_) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds_[1]);
      char c;
      while (::read(fds_[0], &c, 1) > 0) {
      }
      ::_exit(0);
    }
    ::close(fds_[0]);
  }
  ~RunningProcess() {
    ::close(fds_[1]);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  pid_t pid() const { return pid_; }

 private:
  int fds_[2] = {-1, -1};
  pid_t pid_ = -1;
};

}  // namespace

// A writer killed during its write leaves its temporary file: the next write
// in the same folder removes it once its process has gone, and only that.
TEST_F(TextFileTest, AWriteRemovesTheTemporaryFilesOfEndedWriters) {
  const RunningProcess running;
  ASSERT_GT(running.pid(), 0);
  const std::string ended = std::to_string(EndedProcess());
  const std::string live = std::to_string(running.pid()), self = std::to_string(::getpid());
  struct Case {
    std::string name;
    bool removed;
  };
  const std::string tmp = ".velquin.tmp";
  const Case cases[] = {
      {tmp + ended + "_0", true},
      {tmp + ended + "_17", true},
      {tmp + live + "_0", false},    // its writer still runs
      {tmp + self + "_90", false},   // another thread of this process may be writing
      {tmp + ended + "_0.bak", false},
      {"velquin.tmp" + ended + "_0", false},
      {".r.res.tmp" + ended + "_0", false},
      {tmp + "0" + ended + "_0", false},
      {tmp + ended + "_", false},
      {tmp + ended, false},
      {tmp + "0_0", false},
      {tmp + "x_0", false},
  };
  for (const Case& c : cases) std::ofstream(dir / c.name) << "partial";
  fs::create_directories(dir / (tmp + ended + "_3"));  // a folder is never a temporary file

  ASSERT_TRUE(vq::WriteFileAtomic((dir / "r.res").string(), "whole"));
  EXPECT_EQ(FileText(dir / "r.res"), "whole");
  for (const Case& c : cases) EXPECT_EQ(fs::exists(dir / c.name), !c.removed) << c.name;
  EXPECT_TRUE(fs::is_directory(dir / (tmp + ended + "_3")));
}

// A write that fails part-way (the file-size limit stops it) still leaves
// the old file as it was and no temporary file of its own, and it has
// removed what an ended writer left.
TEST_F(TextFileTest, AFailedWriteKeepsTheOldFileAndRemovesStaleTemporaries) {
  const fs::path f = dir / "r.res";
  ASSERT_TRUE(vq::WriteFileAtomic(f.string(), "old"));
  const std::string stale = ".velquin.tmp" + std::to_string(EndedProcess()) + "_0";
  std::ofstream(dir / stale) << "partial";

  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit small = before;
  small.rlim_cur = 4;
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string error;
  const bool written = vq::WriteFileAtomic(f.string(), std::string(64, 'x'), &error);
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(written);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(FileText(f), "old");
  int count = 0;
  for (auto& e : fs::directory_iterator(dir)) {
    (void)e;
    ++count;
  }
  EXPECT_EQ(count, 1);  // r.res alone
}

namespace {

// The number n of the next temporary name ".velquin.tmp<pid>_<n>" that this
// process takes (one name is taken beside `target` and given back to learn it).
unsigned long NextTemporaryNumber(const fs::path& target) {
  std::string tmp;
  const int fd = vq::CreateTemporaryBeside(target.string(), tmp, nullptr);
  if (fd < 0) return 0;
  ::close(fd);
  ::unlink(tmp.c_str());
  return std::stoul(tmp.substr(tmp.rfind('_') + 1)) + 1;
}

fs::path TemporaryName(const fs::path& target, unsigned long n) {
  return target.parent_path() / (".velquin.tmp" + std::to_string(::getpid()) + "_" + std::to_string(n));
}

// Every writer of the system's files goes through one of these.
struct Writer {
  const char* name;
  std::function<bool(const std::string& path, std::string* error)> write;
  std::string bytes;  // what the file holds after the write
};

std::vector<Writer> Writers() {
  vq::Profile profile(std::vector<std::string>{"[PATH]", "ExePath=/opt"});
  return {
      {"whole text", [](const std::string& p, std::string* e) { return vq::WriteFileAtomic(p, "new", e); }, "new"},
      {"pieces",
       [](const std::string& p, std::string* e) {
         return vq::WriteFileAtomic(p, std::vector<std::string>{"[A]\r\n", "b"}, e);
       },
       "[A]\r\nb"},
      {"lines", [](const std::string& p, std::string* e) { return vq::WriteTextLinesAtomic(p, {"x", "y"}, e); },
       "x\r\ny\r\n"},
      {"profile save", [profile](const std::string& p, std::string* e) { return profile.Save(p, e); },
       "[PATH]\r\nExePath=/opt\r\n"},
      {"profile key",
       [](const std::string& p, std::string* e) { return vq::WriteProfileString(p, "PATH", "ExePath", "/usr", e); },
       "old\r\n[PATH]\r\nExePath=/usr\r\n"},
  };
}

}  // namespace

// A link or a file planted under a temporary name is never written: the
// write takes a name under which nothing stands, the link's target outside
// the folder and the planted files keep their bytes, and the file written
// is a file of its own, not a link. With every name taken, the write fails
// with a message and the old file stays.
TEST_F(TextFileTest, ATemporaryFileIsNeverWrittenThroughALinkOrOverAnotherFile) {
  const fs::path data = dir / "data", outside = dir / "outside";
  fs::create_directories(data);
  fs::create_directories(outside);
  const fs::path victim = outside / "victim.txt";
  for (const Writer& w : Writers()) {
    SCOPED_TRACE(w.name);
    for (const bool everyNameTaken : {false, true}) {
      SCOPED_TRACE(everyNameTaken ? "every name taken" : "some names taken");
      const fs::path target = data / "r.res";
      std::ofstream(victim, std::ios::binary | std::ios::trunc) << "outside";
      std::ofstream(target, std::ios::binary | std::ios::trunc) << "old";
      // Links (dangling ones too) and files, one after the other, under the
      // names the write tries first; with every name taken, under all.
      const unsigned long first = NextTemporaryNumber(target);
      const int planted = everyNameTaken ? vq::kTemporaryAttempts : 12;
      for (int i = 0; i < planted; ++i) {
        const fs::path name = TemporaryName(target, first + i);
        if (i % 3 == 0) fs::create_symlink(victim, name);
        else if (i % 3 == 1) fs::create_symlink(outside / "nothing.txt", name);
        else std::ofstream(name, std::ios::binary) << "planted";
      }

      std::string error;
      const bool written = w.write(target.string(), &error);

      EXPECT_EQ(FileText(victim), "outside");
      EXPECT_FALSE(fs::exists(outside / "nothing.txt"));
      for (int i = 0; i < planted; ++i) {
        const fs::path name = TemporaryName(target, first + i);
        if (i % 3 == 2) EXPECT_EQ(FileText(name), "planted") << name;
        else EXPECT_TRUE(fs::is_symlink(name)) << name;
      }
      EXPECT_FALSE(fs::is_symlink(target));
      if (everyNameTaken) {
        EXPECT_FALSE(written);
        EXPECT_NE(error.find("r.res"), std::string::npos) << error;
        EXPECT_EQ(FileText(target), "old");
      } else {
        EXPECT_TRUE(written) << error;
        EXPECT_EQ(FileText(target), w.bytes);
      }
      // Nothing of the write's own is left; what was planted is all there is.
      int entries = 0;
      for (auto& e : fs::directory_iterator(data)) {
        (void)e;
        ++entries;
      }
      EXPECT_EQ(entries, planted + 1);
      for (auto& e : fs::directory_iterator(data)) fs::remove(e.path());
    }
  }
}

// Every name the folder accepts can be written, up to the longest: the
// temporary name does not grow with the target's. Each file is made by a
// whole write, then replaced by each writer, and the probe finds it
// writable; nothing else is left in the folder.
TEST_F(TextFileTest, TheLongestNamesTheFolderAcceptsAreWrittenAndReplaced) {
  for (const std::size_t length : {255u, 251u, 243u}) {
    SCOPED_TRACE(length);
    const fs::path target = dir / (std::string(length - 4, 'n') + ".res");
    ASSERT_EQ(target.filename().string().size(), length);
    std::string error;
    EXPECT_TRUE(vq::WriteFileAtomic(target.string(), "old", &error)) << error;
    EXPECT_EQ(FileText(target), "old");
    EXPECT_TRUE(vq::CanWriteFileAtomic(target.string(), &error)) << error;
    for (const Writer& w : Writers()) {
      SCOPED_TRACE(w.name);
      std::ofstream(target, std::ios::binary | std::ios::trunc) << "old";
      EXPECT_TRUE(w.write(target.string(), &error)) << error;
      EXPECT_EQ(FileText(target), w.bytes);
    }
    int entries = 0;
    for (auto& e : fs::directory_iterator(dir)) {
      (void)e;
      ++entries;
    }
    EXPECT_EQ(entries, 1);
    fs::remove(target);
  }
}

// The probe that finds a result writable before the calculation takes the
// same care: it steps over planted names and leaves them as they are.
// A new file takes 0644 less the umask; a file replaced keeps its mode.
TEST_F(TextFileTest, AReplacedFileKeepsItsModeAndANewOneTakesTheUsualMode) {
  const mode_t mask = ::umask(022);
  const fs::path fresh = dir / "new.res", kept = dir / "kept.res";
  ASSERT_TRUE(vq::WriteFileAtomic(fresh.string(), "a"));
  std::ofstream(kept) << "old";
  ::chmod(kept.c_str(), 0600);
  ASSERT_TRUE(vq::WriteFileAtomic(kept.string(), "b"));
  ::umask(mask);
  struct stat st {};
  ASSERT_EQ(::stat(fresh.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0644u);
  ASSERT_EQ(::stat(kept.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(FileText(kept), "b");
}

TEST_F(TextFileTest, TheWritableProbeStepsOverPlantedNames) {
  const fs::path target = dir / "r.res", victim = dir / "victim.txt";
  std::ofstream(victim, std::ios::binary) << "outside";
  const unsigned long first = NextTemporaryNumber(target);
  for (int i = 0; i < 4; ++i) fs::create_symlink(victim, TemporaryName(target, first + i));
  EXPECT_TRUE(vq::CanWriteFileAtomic(target.string()));
  EXPECT_EQ(FileText(victim), "outside");
  EXPECT_FALSE(fs::exists(target));
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(fs::is_symlink(TemporaryName(target, first + i)));
  const unsigned long next = NextTemporaryNumber(target);
  for (int i = 0; i < vq::kTemporaryAttempts; ++i) fs::create_symlink(victim, TemporaryName(target, next + i));
  std::string error;
  EXPECT_FALSE(vq::CanWriteFileAtomic(target.string(), &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(FileText(victim), "outside");
}

// What each program does at its start: with SIGXFSZ ignored, a write beyond
// the file-size limit fails like one to a full disk instead of ending the
// process. Run in a child whose disposition starts at the default.
TEST_F(TextFileTest, BeyondTheFileSizeLimitAProgramThatIgnoresTheSignalGetsAFailedWrite) {
  const fs::path f = dir / "r.res";
  ASSERT_TRUE(vq::WriteFileAtomic(f.string(), "old"));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_DFL);
    vq::IgnoreFileSizeSignal();
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 1024;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
    std::string error;
    const bool written = vq::WriteFileAtomic(f.string(), std::string(1 << 16, 'x'), &error);
    ::_exit(written ? 1 : error.find("File too large") == std::string::npos ? 2 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(FileText(f), "old");
  int count = 0;
  for (auto& e : fs::directory_iterator(dir)) {
    (void)e;
    ++count;
  }
  EXPECT_EQ(count, 1);  // r.res alone: the child's temporary file was removed
}

TEST_F(TextFileTest, ResolvesNamesWithoutRegardToCase) {
  std::ofstream(dir / "Pic1.BMP") << "x";
  EXPECT_EQ(vq::ResolveCaseInsensitive((dir / "pic1.bmp").string()), (dir / "Pic1.BMP").string());
  EXPECT_EQ(vq::ResolveCaseInsensitive((dir / "other.bmp").string()), (dir / "other.bmp").string());
  EXPECT_EQ(vq::NormaliseSeparators("a\\b\\c.don"), "a/b/c.don");
}

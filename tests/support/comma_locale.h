// A process locale whose decimal sign is a comma, for the tests that prove a
// conversion does not depend on the locale. The C locale comes from the
// machine (de_DE or fr_FR) or, when the machine has none, from one built for
// the test with localedef under the test output folder; the C++ global
// locale always gets a comma. Both are restored at the end of the scope.
#pragma once

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <locale>
#include <string>

namespace vq::test {

class CommaLocale {
 public:
  CommaLocale() {
    const char* current = std::setlocale(LC_ALL, nullptr);
    saved_ = current ? current : "C";
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8", "fr_FR.utf8"}) {
      if (std::setlocale(LC_ALL, name)) {
        active_ = true;
        break;
      }
    }
    if (!active_) {
      namespace fs = std::filesystem;
      const fs::path dir = fs::path(VQ_TEST_OUTPUT_DIR) / "locale";
      fs::create_directories(dir);
      const std::string cmd = "localedef -i fr_FR -f UTF-8 " + (dir / "fr_FR.UTF-8").string() + " >/dev/null 2>&1";
      if (fs::exists(dir / "fr_FR.UTF-8") || std::system(cmd.c_str()) == 0) {
        setenv("LOCPATH", dir.string().c_str(), 1);
        active_ = std::setlocale(LC_ALL, "fr_FR.UTF-8") != nullptr;
      }
    }
    struct Comma : std::numpunct<char> {
      char do_decimal_point() const override { return ','; }
    };
    savedCpp_ = std::locale::global(std::locale(std::locale::classic(), new Comma));
  }
  ~CommaLocale() {
    std::setlocale(LC_ALL, saved_.c_str());
    std::locale::global(savedCpp_);
  }
  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;

  // True when the C library's own conversions (printf, strtod) now use a comma.
  bool cLocaleHasComma() const { return active_ && *std::localeconv()->decimal_point == ','; }

 private:
  std::string saved_;
  std::locale savedCpp_;
  bool active_ = false;
};

}  // namespace vq::test

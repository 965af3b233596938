// A decimal comma for C and C++ number formatting while a test runs, so that
// tests can show that the system's texts do not follow the locale. The C
// locale is switched when the machine has (or can build) a comma locale; the
// C++ global locale always.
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
    saved_ = std::setlocale(LC_ALL, nullptr);
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8", "fr_FR.utf8"}) {
      if (std::setlocale(LC_ALL, name)) {
        active_ = true;
        break;
      }
    }
    if (!active_) {
      // Build one for this test when the machine has the locale sources.
      std::filesystem::path dir = std::filesystem::path(VQ_TEST_OUTPUT_DIR) / "locale";
      std::filesystem::create_directories(dir);
      std::string cmd = "localedef -i fr_FR -f UTF-8 " + (dir / "fr_FR.UTF-8").string() + " >/dev/null 2>&1";
      if (std::filesystem::exists(dir / "fr_FR.UTF-8") || std::system(cmd.c_str()) == 0) {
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
  bool cLocaleHasComma() const { return active_ && *std::localeconv()->decimal_point == ','; }

 private:
  std::string saved_;
  std::locale savedCpp_;
  bool active_ = false;
};

}  // namespace vq::test

/*
 * Turns typed text into forming-limit points and points back into text: ParseFlcCouples reads "x ;
 * y ;" couples, and the two Enter routines store them in the workbench state, either as
 * whole-number diagram points that are also written to an ini profile, or as the abscissae and
 * values of one strain of the profile. The List routines write the same layout, so their text can
 * be read back by ParseFlcCouples. Every routine clamps the counts it reads to the state's array
 * capacity, and arrays are used from index 1.
 */
#include "flc_points_text.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "number_format.h"
#include "profile.h"
#include "text_routines.h"
#include "tools/typed_number.h"

namespace vq::tools {

namespace {

constexpr const char* kDiagramSection = "CLFSEC";
constexpr const char* kCoupleSeparator = " ; ";
constexpr const char* kLineEnd = "\r\n";

// The value without the blanks, tabs and line breaks around it.
std::string Stripped(const std::string& text) {
  const char* space = " \t\r\n";
  const std::size_t first = text.find_first_not_of(space);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

}  // namespace

bool ParseFlcCouples(const std::string& text, std::size_t capacity, std::vector<std::pair<double, double>>& couples,
                     std::string* message) {
  // Each couple ends with its own ';', so the count must be even: "1;2;3;4;" has 4 and gives 2
  // couples, while "1;2;3;4" has 3 and is refused.
  const auto separators = static_cast<std::size_t>(std::count(text.begin(), text.end(), ';'));
  if (separators % 2 != 0) {
    if (message) *message = "You must enter couple of point separate by ';'";
    return false;
  }
  const std::size_t n = separators / 2;
  if (n > capacity) {
    if (message)
      *message = "Only " + std::to_string(capacity) + " couples of points can be kept; " + std::to_string(n) +
                 " were entered";
    return false;
  }
  // Only the first 2n items are read, so whatever follows the last ';' is ignored.
  const std::vector<std::string> items = SplitText(text, ";");
  std::vector<std::pair<double, double>> read;
  read.reserve(n);
  for (std::size_t k = 0; k < n; ++k) {
    double v[2];
    for (int j = 0; j < 2; ++j) {
      const std::string item = Stripped(items[2 * k + j]);
      // The values are separated by ";": a comma can only be a decimal sign.
      const std::optional<double> number = TypedNumber(item, true);
      if (!number) {
        if (message)
          *message = "The " + std::string(j == 0 ? "first" : "second") + " value of couple " +
                     std::to_string(k + 1) + ", \"" + item + "\", is not a number";
        return false;
      }
      v[j] = *number;
    }
    read.emplace_back(v[0], v[1]);
  }
  // `couples` is changed only once every value has been read; on any failure it keeps what it
  // held.
  couples = std::move(read);
  return true;
}

std::string ListFlcDiagramPoints(const wb::WorkbenchState& s) {
  std::string text;
  // A count beyond the arrays, or below zero, lists only what the arrays can hold.
  const int32_t n = std::clamp(s.FlcPtCount, 0, wb::kMaxFlcPoint);
  for (int32_t i = 1; i <= n; ++i)
    text += Str(s.FlcPtX[i]) + kCoupleSeparator + Str(s.FlcPtY[i]) + kCoupleSeparator + kLineEnd;
  return text;
}

std::string ListFlcProfile(const wb::WorkbenchState& s, FlcQuantity q) {
  std::string text;
  const auto& E = FlcValues(s, q);
  const int32_t n = std::clamp(s.FlcSampleCount, 0, wb::kMaxFlcSample);
  for (int32_t i = 1; i <= n; ++i)
    text += StrReal(s.FlcAbscissa[i]) + kCoupleSeparator + FormatPattern(E[i], s.ValueFormat) + kCoupleSeparator +
            kLineEnd;
  return text;
}

void WidenFlcDiagramBounds(wb::WorkbenchState& s) {
  // Starting from the fixed bounds means the points can only widen the range, never narrow it.
  s.FlcPtBounds = wb::kFlcDiagramBounds;
  const int32_t n = std::clamp(s.FlcPtCount, 0, wb::kMaxFlcPoint);
  for (int32_t i = 1; i <= n; ++i) {
    s.FlcPtBounds.xmin = std::min(s.FlcPtBounds.xmin, s.FlcPtX[i]);
    s.FlcPtBounds.xmax = std::max(s.FlcPtBounds.xmax, s.FlcPtX[i]);
    s.FlcPtBounds.ymin = std::min(s.FlcPtBounds.ymin, s.FlcPtY[i]);
    s.FlcPtBounds.ymax = std::max(s.FlcPtBounds.ymax, s.FlcPtY[i]);
  }
}

bool EnterFlcDiagramPoints(wb::WorkbenchState& s, const std::string& text, const std::string& iniPath,
                           std::string* message) {
  std::vector<std::pair<double, double>> couples;
  if (!ParseFlcCouples(text, wb::kMaxFlcPoint, couples, message)) return false;
  constexpr double kLargest = std::numeric_limits<int32_t>::max();
  std::vector<std::pair<int32_t, int32_t>> points;
  for (const auto& [x, y] : couples) {
    // Half-even rounding: 2.5 becomes 2 and 3.5 becomes 4.
    const double rx = RoundHalfEven(x), ry = RoundHalfEven(y);
    // The check comes before the cast, so each stored value fits an int32_t. A refusal here leaves
    // the state untouched, because nothing is stored until every couple passes.
    if (std::fabs(rx) > kLargest || std::fabs(ry) > kLargest) {
      if (message) *message = "A point of the diagram lies beyond the range of whole numbers";
      return false;
    }
    points.emplace_back(static_cast<int32_t>(rx), static_cast<int32_t>(ry));
  }
  s.FlcPtCount = static_cast<int32_t>(points.size());
  for (std::size_t k = 0; k < points.size(); ++k) {
    s.FlcPtX[k + 1] = points[k].first;
    s.FlcPtY[k + 1] = points[k].second;
  }
  WidenFlcDiagramBounds(s);

  Profile ini;
  std::string why;
  std::error_code ec;
  // A file that does not exist is created from a fresh profile. A file that exists but fails to
  // load is left alone; the points stay in the state and the call still returns true, with only
  // the message telling that storing failed.
  if (std::filesystem::exists(iniPath, ec) && !ini.Load(iniPath, &why)) {
    if (message) *message = "The points could not be stored in " + iniPath + ": " + why;
    return true;
  }
  ini.Set(kDiagramSection, "NUMBER", Str(s.FlcPtCount));
  for (int32_t i = 1; i <= s.FlcPtCount; ++i) {
    ini.Set(kDiagramSection, "X" + std::to_string(i), Str(s.FlcPtX[i]));
    ini.Set(kDiagramSection, "Y" + std::to_string(i), Str(s.FlcPtY[i]));
  }
  if (!ini.Save(iniPath, &why) && message) *message = "The points could not be stored in " + iniPath + ": " + why;
  return true;
}

bool EnterFlcProfilePoints(wb::WorkbenchState& s, FlcQuantity q, const std::string& text, std::string* message) {
  std::vector<std::pair<double, double>> couples;
  if (!ParseFlcCouples(text, wb::kMaxFlcSample, couples, message)) return false;
  auto& E = q == FlcQuantity::Major ? s.FlcEpsI : s.FlcEpsII;
  // Samples up to the old count keep their used flag; only the ones added past it are switched on.
  const int32_t before = std::clamp(s.FlcSampleCount, 0, wb::kMaxFlcSample);
  const auto n = static_cast<int32_t>(couples.size());
  for (int32_t k = 1; k <= n; ++k) {
    s.FlcAbscissa[k] = couples[k - 1].first;
    E[k] = couples[k - 1].second;
    s.FlcProfile.Valued[k] = true;
    if (k > before) s.FlcUsed[k] = 1;  // a new sample has a value and counts
  }
  // The count becomes the number typed, so fewer couples than before shorten the profile.
  s.FlcSampleCount = n;
  // The graph's range takes in the typed values, so that every point shows.
  if (n > 0) {
    double high = E[1], low = E[1];
    for (int32_t k = 2; k <= n; ++k) high = std::max(high, E[k]), low = std::min(low, E[k]);
    (q == FlcQuantity::Major ? s.FlcBounds.EpsIMax : s.FlcBounds.EpsIIMax) = high + 10.0;
    (q == FlcQuantity::Major ? s.FlcBounds.EpsIMin : s.FlcBounds.EpsIIMin) = low - 10.0;
  }
  return true;
}

}  // namespace vq::tools

#include "job_data.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string_view>

#include "data_file_text.h"
#include "line_values.h"
#include "number_format.h"
#include "profile.h"
#include "result_text.h"
#include "text_file.h"
#include "text_routines.h"

namespace dz {

namespace {

// Whole-number keys of a job feed 32-bit fields, tables and coordinates: a
// value beyond that range refuses the job with a line naming the key, where
// it would otherwise wrap or saturate into a wild coordinate.
class KeyReader {
 public:
  KeyReader(const vq::Profile& source, const std::string& path, EngineHost& host)
      : source_(source), path_(path), host_(host) {}

  int Get(const char* section, const std::string& key, int def) {
    std::optional<std::string> text = source_.Find(section, key);
    if (!text) return def;
    const long v = vq::ParseProfileInt(*text);
    if (v < INT_MIN || v > INT_MAX) {
      OutOfRange(section, key, *text);
      return def;
    }
    return static_cast<int>(v);
  }
  // Refuses the job for `text`, the value of `key`: the first refusal is
  // logged.
  void OutOfRange(const char* section, const std::string& key, const std::string& text) {
    if (ok_)
      host_.AppendLog("* " + path_ + ": the value " + text + " of " + key + " in [" + section + "] is out of range");
    ok_ = false;
  }
  bool ok() const { return ok_; }

 private:
  const vq::Profile& source_;
  const std::string& path_;
  EngineHost& host_;
  bool ok_ = true;
};

}  // namespace

int16_t ReadJobData(const std::string& path, const std::string& jobFolder, JobSettings& s,
                    EngineHost& host, std::string* unreadable) {
  std::vector<std::string> lines;
  bool truncated = false;
  if (!vq::ReadTextLines(vq::ResolveCaseInsensitive(path), lines, kMaxDataLines, truncated, unreadable))
    return 0;
  if (lines.empty()) {
    if (unreadable) *unreadable = "the file is empty";
    return 0;
  }
  if (truncated) {
    host.AppendLog("* " + path + " holds more than " + std::to_string(kMaxDataLines) + " lines");
    return 0;
  }
  // A result renamed to a data file: its result would hold two record sections.
  if (std::any_of(lines.begin(), lines.end(), IsResultsLine)) {
    host.AppendLog("* " + path + " holds a [RESULTS] line: it is a result file, not a data file");
    return 0;
  }
  vq::Profile data(lines);
  s.DataLines = std::move(lines);

  // File names are read only to one byte beyond the longest path: a longer
  // one names no file and is refused where it would be used. A name given
  // as "not found" is a missing one (FindDataFileText).
  std::optional<std::string> picRef = vq::FindDataFileText(data, "PICTURES", "PicRef");
  std::optional<std::string> picDef;
  if (picRef) {
    s.PicRef = *picRef;
    s.PicRefini = vq::FindDataFileText(data, "PICTURES", "PicRefini").value_or(*picRef);
    picDef = vq::FindDataFileText(data, "PICTURES", "PicDef");
    if (picDef) s.PicDef = *picDef;
  }
  if (!picRef || !picDef) {
    host.ShowMessage("This file :" + path +
                     " is not right formatted, no data could be retrieved from this file");
    return 0;
  }

  std::optional<std::string> resultFrom = vq::FindDataFileText(data, "INCREMENTAL", "ResultFrom");
  // A name is opened through its C string, which ends at a NUL, and written
  // into a line of the result, which a line end would cut in two: a name
  // that holds either names no file and refuses the job. A direct job's
  // result begins with the data file's lines, so each of them must fit in
  // a line as well.
  const std::pair<const char*, const std::string*> names[] = {
      {"PicRef", &s.PicRef}, {"PicDef", &s.PicDef}, {"PicRefini", &s.PicRefini}};
  for (const auto& [key, name] : names) {
    if (vq::FitsInALine(*name)) continue;
    host.AppendLog(std::string("* The value of ") + key + " in [PICTURES] holds " + vq::LineBreakingContent(*name) +
                   ", so it names no file: \"" + vq::VisibleText(*name) + "\"");
    return 0;
  }
  if (resultFrom && !vq::FitsInALine(*resultFrom)) {
    host.AppendLog("* The value of ResultFrom in [INCREMENTAL] holds " + vq::LineBreakingContent(*resultFrom) +
                   ", so it names no file: \"" + vq::VisibleText(*resultFrom) + "\"");
    return 0;
  }
  if (!resultFrom) {
    if (const std::string unwritable = vq::UnwritableLines(s.DataLines); !unwritable.empty()) {
      host.AppendLog("* " + path + " cannot begin its result: its " + unwritable);
      return 0;
    }
  }
  vq::Profile previous;
  const vq::Profile* source = &data;
  if (resultFrom) {
    // Names written into the result must be whole: one that names no file
    // refuses the job.
    for (const auto& [name, what] : {std::pair{*resultFrom, "previous result"}, {s.PicRefini, "first picture"}}) {
      if (name.size() > kMaxPathBytes) {
        host.AppendLog("* The name of the " + std::string(what) + " is " + vq::LongerThanAnyPath() + ": " +
                       vq::ShownPart(name));
        return 0;
      }
    }
    s.ResultFrom = *resultFrom;
    s.ResultFromPath = jobFolder + vq::NormaliseSeparators(*resultFrom);
    s.IncrementalJob = 1;
    // Only the head is read here; the records are read when the job runs. A
    // previous result that cannot be read gives no keys (the run then says
    // so); one refused for its size ends the job here.
    ResultText head;
    std::string why;
    if (ReadResultText(vq::ResolveCaseInsensitive(s.ResultFromPath), head, &why, true) == ResultTextRead::Refused) {
      host.AppendLog("* The previous result " + s.ResultFromPath + " " + why);
      return 0;
    }
    previous = vq::Profile(std::move(head.head));
    source = &previous;
  } else {
    s.ResultFrom.clear();
    s.ResultFromPath.clear();
    s.IncrementalJob = 0;
  }

  KeyReader keys(*source, resultFrom ? s.ResultFromPath : path, host);
  DazeveationParameters& p = s.params;
  std::optional<vq::WideParameter> wide;
  static_cast<vq::CorrelationParameters&>(p) = vq::ReadCorrelationParameters(*source, &wide);
  if (wide) {
    keys.OutOfRange("PARAMETERS", wide->key, wide->text);
    return 0;
  }
  if (p.Precision <= 0) {
    host.AppendLog("* Precision " + std::to_string(p.Precision) +
                   " is not valid: it must be a whole number of 1 or more");
    return 0;
  }
  s.PrecisionStep = 1.0 / vq::ParseNumber(std::string_view(std::to_string(p.Precision)));
  s.ConvergenceLimit = s.PrecisionStep * s.PrecisionStep;

  s.outlines.clear();
  int nOutlines = keys.Get("OUTLINES", "Number", 0);
  if (!keys.ok()) return 0;
  if (nOutlines > kMaxOutlines) {
    host.AppendLog("* " + std::to_string(nOutlines) + " outlines: at most " +
                   std::to_string(kMaxOutlines) + " are allowed");
    return 0;
  }
  for (int i = 1; i <= nOutlines; ++i) {
    const std::string is = std::to_string(i);
    int nb = keys.Get("OUTLINES", "Nbox" + is, 0);
    if (!keys.ok()) return 0;
    if (nb > kMaxOutlinePoints) {
      host.AppendLog("* Outline " + is + " has " + std::to_string(nb) + " points: at most " +
                     std::to_string(kMaxOutlinePoints) + " are allowed");
      return 0;
    }
    Outline o;
    for (int j = 1; j <= nb; ++j) {
      const std::string ij = is + "-" + std::to_string(j);
      OutlinePoint pt;
      pt.x = keys.Get("OUTLINES", "x" + ij, -10000);
      if (pt.x != -10000) pt.y = keys.Get("OUTLINES", "y" + ij, -10000);
      o.points.push_back(pt);
    }
    if (!keys.ok()) return 0;
    s.outlines.push_back(std::move(o));
  }

  s.startPoints.clear();
  int nStart = keys.Get("STARTPOINTS", "Number", 0);
  if (!keys.ok()) return 0;
  if (nStart > kMaxStartPoints) {
    host.AppendLog("* " + std::to_string(nStart) + " start points: at most " +
                   std::to_string(kMaxStartPoints) + " are allowed");
    return 0;
  }
  for (int k = 1; k <= nStart; ++k) {
    const std::string ks = std::to_string(k);
    StartPoint sp;
    sp.x = keys.Get("STARTPOINTS", "x" + ks, -1);
    if (sp.x != -1) sp.y = keys.Get("STARTPOINTS", "y" + ks, -1);
    if (sp.y != -1) sp.du = keys.Get("STARTPOINTS", "du" + ks, -10000);
    if (sp.du != -10000) sp.dv = keys.Get("STARTPOINTS", "dv" + ks, -10000);
    if (!keys.ok()) return 0;
    s.startPoints.push_back(sp);
  }
  host.SetBusyPointer(false);
  return -1;
}

void NormaliseParams(DazeveationParameters& p) {
  vq::EvenPatternSizes(p.LpatMin, p.LpatMax);
  p.Lgrid = vq::LimitGrid(p.Lgrid);
  p.GridStep = vq::GridStepOf(p.Lgrid);
}

std::string ResultPathFor(const std::string& jobPath) {
  std::size_t slash = jobPath.find_last_of('/');
  std::string folder = slash == std::string::npos ? std::string() : jobPath.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? jobPath : jobPath.substr(slash + 1);
  std::string stem = name.size() >= 3 ? name.substr(0, name.size() - 3) : name;
  return folder + vq::ToLower(stem + "res");
}

namespace {

bool IsFinite(const PatternRecord& r) {
  const BilinearField& f = r.field;
  for (double v : {r.d1, r.d2, f.au, f.bu, f.cu, f.du, f.av, f.bv, f.cv, f.dv})
    if (!std::isfinite(v)) return false;
  return true;
}

}  // namespace

std::vector<std::string> PatternRecordLines(const PatternRecord& r) {
  using vq::FormatResultNumber;
  std::vector<std::string> out;
  out.reserve(4);
  // A record with a value that is not finite is no solved pattern.
  const int16_t flag = IsFinite(r) ? r.flag : int16_t{0};
  out.push_back(std::to_string(flag) + " " + std::to_string(r.x) + " " + std::to_string(r.y) +
                " " + FormatResultNumber(r.d1) + " " + FormatResultNumber(r.d2));
  const BilinearField& f = r.field;
  out.push_back(FormatResultNumber(f.au) + " " + FormatResultNumber(f.bu) + " " +
                FormatResultNumber(f.cu) + " " + FormatResultNumber(f.du));
  out.push_back(FormatResultNumber(f.av) + " " + FormatResultNumber(f.bv) + " " +
                FormatResultNumber(f.cv) + " " + FormatResultNumber(f.dv));
  out.push_back(vq::Str(r.startPoint) + " " + vq::Str(r.size) + " " + vq::Str(r.badCount));
  return out;
}

std::vector<std::string> DirectResultHead(const JobSettings& settings) {
  std::vector<std::string> out = settings.DataLines;
  out.push_back("[MODULE]");
  out.push_back(kModuleBanner);
  out.push_back("[RESULTS]");
  return out;
}

namespace {

// A number field of a record: an optional sign, digits, and at most one
// decimal sign ("." or ",") with digits after it. `whole`: no decimal sign.
bool IsNumberField(std::string_view f, bool whole) {
  std::size_t i = 0;
  if (i < f.size() && (f[i] == '-' || f[i] == '+')) ++i;
  bool digit = false, point = false;
  for (; i < f.size(); ++i) {
    const char c = f[i];
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if ((c == '.' || c == ',') && !whole && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digit;
}

// Line 1 of a record: fields separated by single blanks (blanks before the
// first field and after the last are allowed). Empty when two blanks meet.
std::vector<std::string_view> SingleBlankFields(std::string_view line) {
  const std::size_t b = line.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  line = line.substr(b, line.find_last_not_of(' ') - b + 1);
  std::vector<std::string_view> out;
  for (;;) {
    const std::size_t blank = line.find(' ');
    out.push_back(line.substr(0, blank));
    if (out.back().empty()) return {};
    if (blank == std::string_view::npos) return out;
    line.remove_prefix(blank + 1);
  }
}

// Lines 2 to 4: fields separated by runs of blanks.
std::vector<std::string_view> BlankFields(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while ((i = line.find_first_not_of(' ', i)) != std::string_view::npos) {
    std::size_t e = line.find(' ', i);
    if (e == std::string_view::npos) e = line.size();
    out.push_back(line.substr(i, e - i));
    i = e;
  }
  return out;
}

bool AllNumbers(const std::vector<std::string_view>& fields, std::size_t count, bool whole) {
  return fields.size() == count &&
         std::all_of(fields.begin(), fields.end(), [&](std::string_view f) { return IsNumberField(f, whole); });
}

// A real field that must be finite (a number of hundreds of digits is not).
bool RealField(std::string_view f, double& out) {
  out = vq::ParseNumber(f);
  return std::isfinite(out);
}

// A whole-number field stored in a 32-bit field.
bool WholeField(std::string_view f, int& out) {
  const long v = vq::ParseProfileInt(f);
  if (v < INT_MIN || v > INT_MAX) return false;
  out = static_cast<int>(v);
  return true;
}

// A pixel coordinate of line 1, read as a number and rounded like the
// other readers of that line do.
bool CoordinateField(std::string_view f, int& out) {
  const double v = vq::ParseNumber(f);
  if (!std::isfinite(v)) return false;
  const double r = vq::RoundHalfEven(v);
  if (r < INT_MIN || r > INT_MAX) return false;
  out = static_cast<int>(r);
  return true;
}

}  // namespace

bool ParsePatternRecord(const std::vector<std::string>& lines, std::size_t first, PatternRecord& r) {
  if (first + 4 > lines.size()) return false;
  return ParsePatternRecord(lines[first], lines[first + 1], lines[first + 2], lines[first + 3], r);
}

bool ParsePatternRecord(std::string_view line1, std::string_view line2, std::string_view line3,
                        std::string_view line4, PatternRecord& r) {
  const std::vector<std::string_view> f = SingleBlankFields(line1);
  const std::vector<std::string_view> u = BlankFields(line2);
  const std::vector<std::string_view> v = BlankFields(line3);
  const std::vector<std::string_view> w = BlankFields(line4);
  if (!AllNumbers(f, 5, false) || !AllNumbers(u, 4, false) || !AllNumbers(v, 4, false) ||
      !AllNumbers(w, 3, true))
    return false;
  if (!IsNumberField(f[0], true)) return false;
  const long flag = vq::ParseProfileInt(f[0]);
  if (flag != -1 && flag != 0) return false;
  PatternRecord out;
  out.flag = static_cast<int16_t>(flag);
  bool ok = CoordinateField(f[1], out.x) && CoordinateField(f[2], out.y) && RealField(f[3], out.d1) &&
            RealField(f[4], out.d2);
  BilinearField& g = out.field;
  ok = ok && RealField(u[0], g.au) && RealField(u[1], g.bu) && RealField(u[2], g.cu) && RealField(u[3], g.du);
  ok = ok && RealField(v[0], g.av) && RealField(v[1], g.bv) && RealField(v[2], g.cv) && RealField(v[3], g.dv);
  ok = ok && WholeField(w[0], out.startPoint) && WholeField(w[1], out.size) && WholeField(w[2], out.badCount);
  if (!ok) return false;
  r = out;
  return true;
}

bool IsResultsLine(std::string_view line) {
  return line.size() >= 9 && vq::ToUpper(line.substr(0, 9)) == "[RESULTS]";
}

}  // namespace dz

#include "job_data.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <optional>
#include <sstream>

#include "number_format.h"
#include "profile.h"
#include "text_file.h"
#include "text_routines.h"

namespace dz {

namespace {

int ClampInt(long v) {
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

int GetInt(const vq::Profile& p, const char* section, const std::string& key, int def) {
  return ClampInt(p.GetInt(section, key, def));
}

// The lines of a previous result up to, not including, its "[RESULTS]" line.
vq::Profile PreviousResultHead(const std::string& path) {
  std::vector<std::string> lines;
  if (!vq::ReadTextLines(vq::ResolveCaseInsensitive(path), lines)) return vq::Profile();
  auto end = std::find_if(lines.begin(), lines.end(), IsResultsLine);
  lines.erase(end, lines.end());
  return vq::Profile(std::move(lines));
}

}  // namespace

int16_t ReadJobData(const std::string& path, const std::string& jobFolder, JobSettings& s,
                    EngineHost& host) {
  std::vector<std::string> lines;
  bool truncated = false;
  if (!vq::ReadTextLines(vq::ResolveCaseInsensitive(path), lines, kMaxDataLines, truncated) ||
      lines.empty()) {
    return 0;
  }
  if (truncated) {
    host.AppendLog("* " + path + " holds more than " + std::to_string(kMaxDataLines) + " lines");
    return 0;
  }
  vq::Profile data(lines);
  s.DataLines = std::move(lines);

  std::optional<std::string> picRef = data.Find("PICTURES", "PicRef");
  std::optional<std::string> picDef;
  if (picRef) {
    s.PicRef = *picRef;
    s.PicRefini = data.GetString("PICTURES", "PicRefini", *picRef);
    picDef = data.Find("PICTURES", "PicDef");
    if (picDef) s.PicDef = *picDef;
  }
  if (!picRef || !picDef) {
    host.ShowMessage("This file :" + path +
                     " is not right formatted, no data could be retrieved from this file");
    return 0;
  }

  std::optional<std::string> resultFrom = data.Find("INCREMENTAL", "ResultFrom");
  vq::Profile previous;
  const vq::Profile* source = &data;
  if (resultFrom) {
    s.ResultFrom = *resultFrom;
    s.ResultFromPath = jobFolder + vq::NormaliseSeparators(*resultFrom);
    s.IncrementalJob = 1;
    previous = PreviousResultHead(s.ResultFromPath);
    source = &previous;
  } else {
    s.ResultFrom.clear();
    s.ResultFromPath.clear();
    s.IncrementalJob = 0;
  }

  DazeveationParameters& p = s.params;
  p.LpatMin = GetInt(*source, "PARAMETERS", "LpatMin", 9);
  p.LpatMax = GetInt(*source, "PARAMETERS", "LpatMax", 9);
  p.Lgrid = GetInt(*source, "PARAMETERS", "Lgrid", 9);
  p.Interpolation = GetInt(*source, "PARAMETERS", "Interpolation", 1);
  p.Dazeveation = GetInt(*source, "PARAMETERS", "Dazeveation", 1);
  p.LargeStrain = GetInt(*source, "PARAMETERS", "LargeStrain", 0);
  p.Precision = GetInt(*source, "PARAMETERS", "Precision", 100);
  if (p.Precision <= 0) {
    host.AppendLog("* Precision " + std::to_string(p.Precision) +
                   " is not valid: it must be a whole number of 1 or more");
    return 0;
  }
  s.PrecisionStep = 1.0 / vq::ParseNumber(std::string_view(std::to_string(p.Precision)));
  s.ConvergenceLimit = s.PrecisionStep * s.PrecisionStep;

  s.outlines.clear();
  int nOutlines = GetInt(*source, "OUTLINES", "Number", 0);
  if (nOutlines > kMaxOutlines) {
    host.AppendLog("* " + std::to_string(nOutlines) + " outlines: at most " +
                   std::to_string(kMaxOutlines) + " are allowed");
    return 0;
  }
  for (int i = 1; i <= nOutlines; ++i) {
    const std::string is = std::to_string(i);
    int nb = GetInt(*source, "OUTLINES", "Nbox" + is, 0);
    if (nb > kMaxOutlinePoints) {
      host.AppendLog("* Outline " + is + " has " + std::to_string(nb) + " points: at most " +
                     std::to_string(kMaxOutlinePoints) + " are allowed");
      return 0;
    }
    Outline o;
    for (int j = 1; j <= nb; ++j) {
      const std::string ij = is + "-" + std::to_string(j);
      OutlinePoint pt;
      pt.x = GetInt(*source, "OUTLINES", "x" + ij, -10000);
      if (pt.x != -10000) pt.y = GetInt(*source, "OUTLINES", "y" + ij, -10000);
      o.points.push_back(pt);
    }
    s.outlines.push_back(std::move(o));
  }

  s.startPoints.clear();
  int nStart = GetInt(*source, "STARTPOINTS", "Number", 0);
  if (nStart > kMaxStartPoints) {
    host.AppendLog("* " + std::to_string(nStart) + " start points: at most " +
                   std::to_string(kMaxStartPoints) + " are allowed");
    return 0;
  }
  for (int k = 1; k <= nStart; ++k) {
    const std::string ks = std::to_string(k);
    StartPoint sp;
    sp.x = GetInt(*source, "STARTPOINTS", "x" + ks, -1);
    if (sp.x != -1) sp.y = GetInt(*source, "STARTPOINTS", "y" + ks, -1);
    if (sp.y != -1) sp.du = GetInt(*source, "STARTPOINTS", "du" + ks, -10000);
    if (sp.du != -10000) sp.dv = GetInt(*source, "STARTPOINTS", "dv" + ks, -10000);
    s.startPoints.push_back(sp);
  }
  host.SetBusyPointer(false);
  return -1;
}

int16_t NormaliseParams(DazeveationParameters& p) {
  if (p.LpatMin > p.LpatMax) std::swap(p.LpatMin, p.LpatMax);
  p.LpatMin = std::clamp(p.LpatMin, kMinPatternSize, kMaxPatternSize);
  p.LpatMax = std::clamp(p.LpatMax, kMinPatternSize, kMaxPatternSize);
  p.LpatMin = 2 * static_cast<int>(vq::RoundHalfEven(p.LpatMin / 2.0));
  p.LpatMax = 2 * static_cast<int>(vq::RoundHalfEven(p.LpatMax / 2.0));
  if (p.Lgrid > 20) {
    p.Lgrid = 20;
  } else if (p.Lgrid < 2) {
    p.Lgrid = 2;
  }
  p.GridStep = 2 * (p.Lgrid / 2);
  return -1;
}

std::string ResultPathFor(const std::string& jobPath) {
  std::size_t slash = jobPath.find_last_of('/');
  std::string folder = slash == std::string::npos ? std::string() : jobPath.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? jobPath : jobPath.substr(slash + 1);
  std::string stem = name.size() >= 3 ? name.substr(0, name.size() - 3) : name;
  return folder + vq::ToLower(stem + "res");
}

std::vector<std::string> PatternRecordLines(const PatternRecord& r) {
  using vq::FormatResultNumber;
  std::vector<std::string> out;
  out.reserve(4);
  out.push_back(std::to_string(r.flag) + " " + std::to_string(r.x) + " " + std::to_string(r.y) +
                " " + FormatResultNumber(r.d1) + " " + FormatResultNumber(r.d2));
  out.push_back(FormatResultNumber(r.au) + " " + FormatResultNumber(r.bu) + " " +
                FormatResultNumber(r.cu) + " " + FormatResultNumber(r.du));
  out.push_back(FormatResultNumber(r.av) + " " + FormatResultNumber(r.bv) + " " +
                FormatResultNumber(r.cv) + " " + FormatResultNumber(r.dv));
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

// Blank-separated items of a line.
std::vector<std::string> Items(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  std::string item;
  while (in >> item) out.push_back(item);
  return out;
}

}  // namespace

bool ParsePatternRecord(const std::vector<std::string>& lines, std::size_t first, PatternRecord& r) {
  if (first + 4 > lines.size()) return false;
  std::string t = vq::ToUpper(lines[first]);
  t.erase(0, t.find_first_not_of(' ') == std::string::npos ? t.size() : t.find_first_not_of(' '));
  if (t.empty() || t[0] == '[') return false;
  std::vector<std::string> f = vq::SplitText(t, " ");
  if (f.size() < 5) return false;
  r.flag = static_cast<int16_t>(vq::ParseProfileInt(f[0]));
  r.x = static_cast<int>(vq::CLng(vq::ParseNumber(std::string_view(f[1]))));
  r.y = static_cast<int>(vq::CLng(vq::ParseNumber(std::string_view(f[2]))));
  r.d1 = vq::ParseNumber(std::string_view(f[3]));
  r.d2 = vq::ParseNumber(std::string_view(f[4]));
  std::vector<std::string> u = Items(lines[first + 1]);
  std::vector<std::string> v = Items(lines[first + 2]);
  std::vector<std::string> w = Items(lines[first + 3]);
  if (u.size() < 4 || v.size() < 4 || w.size() < 3) return false;
  auto num = [](const std::string& s) { return vq::ParseNumber(std::string_view(s)); };
  r.au = num(u[0]); r.bu = num(u[1]); r.cu = num(u[2]); r.du = num(u[3]);
  r.av = num(v[0]); r.bv = num(v[1]); r.cv = num(v[2]); r.dv = num(v[3]);
  r.startPoint = static_cast<int>(vq::ParseProfileInt(w[0]));
  r.size = static_cast<int>(vq::ParseProfileInt(w[1]));
  r.badCount = static_cast<int>(vq::ParseProfileInt(w[2]));
  return true;
}

bool IsResultsLine(const std::string& line) {
  return line.size() >= 9 && vq::ToUpper(std::string_view(line).substr(0, 9)) == "[RESULTS]";
}

bool ReadResultRecords(const std::string& path, std::vector<PatternRecord>& records) {
  records.clear();
  std::vector<std::string> lines;
  if (!vq::ReadTextLines(path, lines)) return false;
  auto results = std::find_if(lines.begin(), lines.end(), IsResultsLine);
  if (results == lines.end()) return false;
  for (std::size_t i = static_cast<std::size_t>(results - lines.begin()) + 1; i + 4 <= lines.size(); i += 4) {
    PatternRecord r;
    if (!ParsePatternRecord(lines, i, r)) break;
    records.push_back(r);
  }
  return true;
}

}  // namespace dz

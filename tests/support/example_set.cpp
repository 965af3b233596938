/*
 * Builds example job sets for the engine. DataFileLines turns a DataFileSpec into a data file's
 * lines section by section, and the Write functions save those lines, or a cut-down copy for later
 * incremental pairs, with WriteTextLinesAtomic. WriteExampleSet makes speckle pictures from the
 * known fields of ExampleJobs, one data file per job and the entre.dat job list. SummariseResult
 * then measures a job's result file against the same field. WriteExampleSet pairs jobs with
 * picture names by index, so the two lists must stay in the same order.
 */
#include "example_set.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "job_data.h"
#include "number_format.h"
#include "result_records.h"
#include "text_file.h"
#include "text_routines.h"

namespace vqtest {

namespace {

// Every number in a data file goes through vq::FormatPattern with its key's pattern, so integer
// fields and counts are passed as doubles.
std::string Pad(double v, const char* pattern) { return vq::FormatPattern(v, pattern); }

}  // namespace

std::vector<std::string> DataFileLines(const DataFileSpec& s) {
  // The sections always come in this order, and [PARAMETERS] is always written, which
  // WriteLaterPairDataFile relies on to cut the file there. Picture and result names are
  // lower-cased.
  std::vector<std::string> l = {
      "; Velquin RESULTS",
      "; Example set made by the project's example maker",
      "; Laboratory of Experimental Mechanics",
      "; Institute of Engineering Sciences",
      "; 1 Campus Road, 00000 University Town",
      "; contact@velquin.example.org",
      "; ",
      "; Please report faults to contact@velquin.example.org",
      "[RELEASE]",
      ";Don't modify this section",
      "  name=Velquin",
      "  version=Velquin example",
      "  date=20261214",
      "[PICTURES]",
      "; PicRef= filename of the reference picture",
      "  PicRef=" + vq::ToLower(s.picRef),
      "; PicDef= filename of the deformed picture",
      "  PicDef=" + vq::ToLower(s.picDef)};
  // PicRefini is written only for a non-empty name, and the whole [INCREMENTAL] section below only
  // for a non-empty resultFrom, so a direct job's file has neither.
  if (!s.picRefini.empty()) {
    l.push_back("; PicRefini= filename of the first picture in an incremental sequence");
    l.push_back("  PicRefini=" + vq::ToLower(s.picRefini));
  }
  if (!s.resultFrom.empty()) {
    l.push_back("[INCREMENTAL]");
    l.push_back("; ResultFrom= filename of the previous result");
    l.push_back("  ResultFrom=" + vq::ToLower(s.resultFrom));
  }
  l.insert(l.end(),
           {"[PARAMETERS]", "; LpatMin= width and height in pixel of one pattern",
            "  LpatMin=" + Pad(s.lpatMin, "00  "),
            "; LpatMax= width and height in pixel of one pattern which",
            ";          used if there is no valid solution with LpatMin value",
            "  LpatMax=" + Pad(s.lpatMax, "00  "),
            "; Lgrid= step in pixel which is used to displace one pattern in the work area",
            "  Lgrid=" + Pad(s.lgrid, "00  "), "; Interpolation=0 for bilinear interpolation ",
            "; Interpolation=1 for spline interpolation ", "  Interpolation=" + Pad(s.interpolation, "00  "),
            "; Dazeveation=0 for square dazeveation coefficient",
            "; Dazeveation=1 for crossed dazeveation coefficient", "  Dazeveation=" + Pad(s.criterion, "00  "),
            "; LargeStrain=0 if strain are lower than 50 %", "; LargeStrain=1 if strain are greater than 50 %",
            "  LargeStrain=" + Pad(s.largeStrain, "00  "),
            "; Precision=the inverse displacement calulation accuracy in pixel (between 1 and 100)",
            "  Precision=" + Pad(s.precision, "0000  "), "[OUTLINES]",
            "; This section describes the bounding box of the work area",
            "  Number=" + Pad(static_cast<double>(s.outlines.size()), "00  ")});
  // Boxes and their points are numbered from 1: one closed rectangle of five points gives Nbox1=5
  // and keys x1-1/y1-1 through x1-5/y1-5.
  for (std::size_t i = 0; i < s.outlines.size(); ++i) {
    const std::string is = std::to_string(i + 1);
    l.push_back("  Nbox" + is + "=" + Pad(static_cast<double>(s.outlines[i].size()), " 00 "));
    for (std::size_t j = 0; j < s.outlines[i].size(); ++j) {
      const std::string ij = is + "-" + std::to_string(j + 1);
      l.push_back("  x" + ij + "=" + Pad(s.outlines[i][j].first, "0000"));
      l.push_back("  y" + ij + "=" + Pad(s.outlines[i][j].second, "0000"));
    }
  }
  l.push_back("[STARTPOINTS]");
  l.push_back("; This section describes the startpoint for initial solution");
  l.push_back("  Number=" + Pad(static_cast<double>(s.startPoints.size()), "00  "));
  for (std::size_t k = 0; k < s.startPoints.size(); ++k) {
    const std::string ks = std::to_string(k + 1);
    l.push_back("  x" + ks + "=" + Pad(s.startPoints[k].x, "0000  "));
    l.push_back("  y" + ks + "=" + Pad(s.startPoints[k].y, "0000  "));
    l.push_back("  du" + ks + "=" + Pad(s.startPoints[k].du, "0000  ;-000  "));
    l.push_back("  dv" + ks + "=" + Pad(s.startPoints[k].dv, "0000  ;-000  "));
  }
  return l;
}

bool WriteDataFile(const std::string& path, const DataFileSpec& spec) {
  return vq::WriteTextLinesAtomic(path, DataFileLines(spec));
}

bool WriteLaterPairDataFile(const std::string& path, const std::string& picRef, const std::string& picDef,
                            const std::string& picRefini, const std::string& resultFrom) {
  DataFileSpec later;
  later.picRef = picRef;
  later.picDef = picDef;
  later.picRefini = picRefini;
  later.resultFrom = resultFrom;
  std::vector<std::string> l = DataFileLines(later);
  // The spec starts from defaults. Every line from [PARAMETERS] to the end is dropped, so the file
  // keeps only its head, [PICTURES] and, when resultFrom is set, [INCREMENTAL].
  l.erase(std::find(l.begin(), l.end(), std::string("[PARAMETERS]")), l.end());
  return vq::WriteTextLinesAtomic(path, l);
}

bool WriteDirectThenIncremental(const std::string& folder, const DataFileSpec& direct,
                                const std::string& nextPicture) {
  const std::filesystem::path dir(folder);
  // The && chain writes d.don, i.don and entre.dat in that order and stops at the first failed
  // write. i.don names d.res as its previous result and the direct job's reference as the set's
  // first picture.
  return WriteDataFile((dir / "d.don").string(), direct) &&
         WriteLaterPairDataFile((dir / "i.don").string(), direct.picDef, nextPicture, direct.picRef, "d.res") &&
         vq::WriteTextLinesAtomic((dir / "entre.dat").string(), {"d.don", "i.don"});
}

// The four corners in turn, then the first again, so the outline is closed.
std::vector<std::pair<int, int>> Rectangle(int x0, int y0, int x1, int y1) {
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
}

std::vector<ExampleJob> ExampleJobs(const ExampleOptions& o) {
  // For the default size of 512, c is 256, the picture's centre; it is passed as the strain
  // field's last two arguments.
  const double c = o.size / 2.0;
  const double pi = std::acos(-1.0);
  // u = sin(2πx/256) repeats every 256 px with an amplitude of 1 px: u is 0 at x = 0, 1 at x = 64
  // and 0 again at x = 128.
  const DisplacementField sine{[=](double x, double, double& u, double& v) {
    u = std::sin(2 * pi * x / 256.0);
    v = 0;
  }};
  return {{"shift.don", "rigid shift (0.4, -0.3) px", Translation(0.4, -0.3)},
          {"strain.don", "uniform strain 2 % in x and y", Affine(0, 0, 0.02, 0, 0, 0.02, c, c)},
          {"sine.don", "sinusoid u, wavelength 256 px, amplitude 1 px", sine},
          {"inc-1.don", "incremental pair 1: shift (0.35, 0.25) px", Translation(0.35, 0.25)},
          {"inc-2.don", "incremental pair 2: (0.7, 0.5) px from picture 1", Translation(0.7, 0.5)},
          {"inc-3.don", "incremental pair 3: (1.05, 0.75) px from picture 1", Translation(1.05, 0.75)}};
}

std::vector<ExampleJob> WriteExampleSet(const std::string& folder, const ExampleOptions& o) {
  namespace fs = std::filesystem;
  fs::create_directories(folder);
  const int n = o.size;
  const int c = n / 2;
  const std::vector<ExampleJob> jobs = ExampleJobs(o);
  const char* pictures[] = {"shift.bmp", "strain.bmp", "sine.bmp", "inc1.bmp", "inc2.bmp", "inc3.bmp"};
  // Every picture, ref.bmp included, uses the same seed, so the pictures differ only by their
  // job's field; ref.bmp gets the zero field.
  WriteSpeckleBmp((fs::path(folder) / "ref.bmp").string(), MakeSpeckle(n, n, o.seed, ZeroField()));
  for (std::size_t i = 0; i < jobs.size(); ++i)
    WriteSpeckleBmp((fs::path(folder) / pictures[i]).string(), MakeSpeckle(n, n, o.seed, jobs[i].truth));

  DataFileSpec base;
  base.lpatMin = base.lpatMax = o.lpat;
  base.lgrid = o.lgrid;
  // With the defaults, the outline runs from 48 to 464 in x and y, and the single start point sits
  // at (256, 256) with zero start displacement.
  base.outlines = {Rectangle(o.margin, o.margin, n - o.margin, n - o.margin)};
  base.startPoints = {{c, c, 0, 0}};
  // The first four jobs, inc-1 among them, are direct pairs against ref.bmp that carry the full
  // parameter set.
  for (std::size_t i = 0; i < 4; ++i) {
    DataFileSpec s = base;
    s.picRef = "ref.bmp";
    s.picDef = pictures[i];
    WriteDataFile((fs::path(folder) / jobs[i].dataFile).string(), s);
  }
  // Pairs 2 and 3 of the incremental set (inc1 -> inc2, inc2 -> inc3):
  // skeleton files as written for the later pairs of a set, whose sections
  // come from the previous pair's result.
  for (std::size_t i = 4; i < 6; ++i)
    WriteLaterPairDataFile((fs::path(folder) / jobs[i].dataFile).string(), pictures[i - 1], pictures[i], "ref.bmp",
                           dz::ResultPathFor(jobs[i - 1].dataFile));
  // The job list keeps the order of ExampleJobs, so each later incremental pair comes after the
  // job whose result it reads.
  std::vector<std::string> list;
  for (const ExampleJob& j : jobs) list.push_back(j.dataFile);
  vq::WriteTextLinesAtomic((fs::path(folder) / "entre.dat").string(), list);
  return jobs;
}

ResultSummary SummariseResult(const std::string& resultPath, const DisplacementField& truth) {
  ResultSummary s;
  std::vector<dz::PatternRecord> records;
  // When the file can't be read, read stays false and every count stays zero.
  if (!vqtest::ReadResultRecords(resultPath, records)) return s;
  s.read = true;
  double sum = 0;
  for (const auto& r : records) {
    ++s.records;
    // Only flag -1 counts as good; any other flag is counted as bad and left out of the error.
    if (r.flag != -1) {
      ++s.bad;
      continue;
    }
    ++s.good;
    double u = 0, v = 0;
    truth(r.x, r.y, u, v);
    // Example: a record with (d1, d2) = (0.41, -0.29) against a shift of (0.4, -0.3) has an error
    // of hypot(0.01, 0.01) ≈ 0.0141 px.
    const double e = std::hypot(r.d1 - u, r.d2 - v);
    sum += e;
    s.maxError = std::max(s.maxError, e);
  }
  // With no good records, the mean stays 0 rather than dividing by zero.
  s.meanError = s.good > 0 ? sum / s.good : 0;
  return s;
}

}  // namespace vqtest

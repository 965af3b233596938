// The example maker: writes a small job set for the engine into a folder
// (speckle pictures with a known field, data files, entre.dat), or, with
// --summary, reads the set's result files and compares them with the field.
//   make_example FOLDER
//   make_example --summary FOLDER
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "example_set.h"
#include "job_data.h"

int main(int argc, char** argv) {
  const bool summary = argc == 3 && std::strcmp(argv[1], "--summary") == 0;
  if (argc != 2 && !summary) {
    std::fprintf(stderr, "usage: make_example FOLDER | make_example --summary FOLDER\n");
    return 2;
  }
  const std::string folder = argv[argc - 1];
  vqtest::ExampleOptions options;
  if (!summary) {
    const auto jobs = vqtest::WriteExampleSet(folder, options);
    std::printf("Example set written to %s: %zu data files and entre.dat\n", folder.c_str(), jobs.size());
    return 0;
  }
  const auto jobs = vqtest::ExampleJobs(options);
  int failures = 0;
  std::printf("%-12s %-58s %8s %5s %10s %10s\n", "result", "known field", "patterns", "bad", "mean err", "max err");
  for (const auto& job : jobs) {
    const std::string res = dz::ResultPathFor((std::filesystem::path(folder) / job.dataFile).string());
    const vqtest::ResultSummary s = vqtest::SummariseResult(res, job.truth);
    const std::string name = std::filesystem::path(res).filename().string();
    if (!s.read) {
      std::printf("%-12s %-58s %s\n", name.c_str(), job.title.c_str(), "no result file");
      ++failures;
      continue;
    }
    std::printf("%-12s %-58s %8d %5d %9.4f  %9.4f  px\n", name.c_str(), job.title.c_str(), s.records, s.bad,
                s.meanError, s.maxError);
  }
  return failures == 0 ? 0 : 1;
}

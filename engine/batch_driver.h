// The batch run: the command line, the job list "entre.dat" and the steps of
// one job, each failing step logged. No Qt: the window is an EngineHost.
#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine_host.h"
#include "engine_job.h"
#include "job_settings.h"
#include "pattern_grid.h"
#include "picture_store.h"

namespace dz {

// Everything one job works with: its host, its settings, pictures and
// grid, and its paths. The grid's node table is sized when the pictures
// size the job's tables.
struct JobContext {
  explicit JobContext(EngineHost& h);
  JobContext(const JobContext&) = delete;
  JobContext& operator=(const JobContext&) = delete;
  EngineHost& host;
  std::unique_ptr<EngineJob> engine;
  JobSettings& settings;  // engine->settings
  PatternGrid grid;
  std::string JobPath;      // the data file
  std::string JobFolder;    // folder of the names inside the data file
  std::string ResultPath;   // the result file
  std::string RefPath, DefPath, IniPath;  // JobFolder + PicRef, PicDef, PicRefini
  // The deformed picture's file, read while the reference picture is read
  // and shown (the engine's own steps; no other step waits for it).
  std::future<PictureFile> DefPictureFile;
};

// The steps of a job after its data file: each returns -1 done, 0 failed
// (after logging its own lines, if any). The driver logs its line for a
// failing step.
struct JobSteps {
  std::function<int16_t(JobContext&)> loadRefPicture;
  std::function<int16_t(JobContext&)> loadDefPicture;
  std::function<int16_t(JobContext&)> buildPatternGrid;
  std::function<int16_t(JobContext&)> propagateGrid;   // direct job
  std::function<int16_t(JobContext&)> runIncremental;  // incremental job
};

// The steps the engine uses.
JobSteps DefaultJobSteps();

// Thrown out of a yield when the window is being closed: the run ends at
// once, without its final message.
struct RunAborted {};

class BatchDriver {
 public:
  explicit BatchDriver(EngineHost& host, JobSteps steps = DefaultJobSteps());

  // The whole run over `args` (jobs folder, start folder; missing ones empty).
  // Returns after the final message has been answered. The stop flag is
  // the host's: the host clears it before the run begins.
  void RunJobs(const std::vector<std::string>& args);
  // Reads the list into JobList; false when missing, unreadable, empty or
  // over capacity (the last after a log line).
  bool ReadJobList(const std::string& path);
  // -1 when every step succeeded, 0 when one failed.
  int16_t RunJob(const std::string& path);

  // "C:\data" -> "C:/data/", "" -> "./", surrounding quotes dropped.
  static std::string NormaliseJobsFolder(std::string folder);
  // Folder of an absolute entry, up to and including its last "/" before
  // its last character; empty when there is none.
  static std::string FolderOfAbsoluteEntry(const std::string& entry);
  static bool IsAbsoluteEntry(const std::string& entry);
  // The entry as a path: "\" becomes "/", the file name lower-cased.
  static std::string NormaliseEntry(const std::string& line);

  std::string JobsFolder;
  std::string StartDir;
  std::vector<std::string> JobList;
  // The entries as the list writes them ("\" as "/"), one for each of
  // JobList: what the list names, before it is lower-cased.
  std::vector<std::string> WrittenEntries;
  std::string JobPath;
  std::string JobFolder;

 private:
  EngineHost& host_;
  JobSteps steps_;
};

}  // namespace dz

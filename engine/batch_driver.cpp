#include "batch_driver.h"

#include <exception>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "data_file_text.h"
#include "job_data.h"
#include "lower_cased_name.h"
#include "text_file.h"
#include "text_routines.h"

namespace dz {

JobContext::JobContext(EngineHost& h)
    : host(h), engine(std::make_unique<EngineJob>()), settings(engine->settings) {
  engine->AllocNodeTables = [this](EngineJob& job) { grid.Allocate(job); };
}

BatchDriver::BatchDriver(EngineHost& host, JobSteps steps) : host_(host), steps_(std::move(steps)) {}

std::string BatchDriver::NormaliseJobsFolder(std::string folder) {
  if (!folder.empty() && folder.front() == '"') folder.erase(0, 1);
  if (!folder.empty() && folder.back() == '"') folder.pop_back();
  folder = vq::NormaliseSeparators(folder);
  if (folder.empty()) folder = "./";
  if (folder.back() != '/') folder += '/';
  return folder;
}

bool BatchDriver::IsAbsoluteEntry(const std::string& entry) {
  return !entry.empty() && entry[0] == '/';
}

std::string BatchDriver::FolderOfAbsoluteEntry(const std::string& entry) {
  // Searched from the end, the last character excluded. The leading "/" of an
  // absolute path counts: "/a.don" lies in "/".
  if (entry.size() < 2) return std::string();
  std::size_t i = entry.find_last_of('/', entry.size() - 2);
  return i == std::string::npos ? std::string() : entry.substr(0, i + 1);
}

std::string BatchDriver::NormaliseEntry(const std::string& line) {
  std::string entry = vq::NormaliseSeparators(line);
  std::size_t slash = entry.find_last_of('/');
  std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  return entry.substr(0, nameStart) + vq::ToLower(std::string_view(entry).substr(nameStart));
}

bool BatchDriver::ReadJobList(const std::string& path) {
  JobList.clear();
  WrittenEntries.clear();
  bool overCapacity = false;
  // An entry longer than any path is kept only to one byte beyond that
  // length (RunJobs refuses it), however long its line: the list costs
  // little more than its entries that can be jobs.
  const bool read = vq::ForEachTextLine(vq::ResolveCaseInsensitive(path), [&](std::string_view line) {
    if (JobList.size() >= static_cast<std::size_t>(kMaxJobEntries)) {
      overCapacity = true;
      return false;
    }
    // A leading byte-order mark was skipped by the line reader.
    const std::string kept(line.substr(0, kMaxPathBytes + 1));
    JobList.push_back(NormaliseEntry(kept));
    WrittenEntries.push_back(vq::NormaliseSeparators(kept));
    return true;
  });
  if (!read || JobList.empty()) {
    JobList.clear();
    WrittenEntries.clear();
    return false;
  }
  if (overCapacity) {
    JobList.clear();
    WrittenEntries.clear();
    host_.AppendLog("* The job list holds more than " + std::to_string(kMaxJobEntries) +
                    " entries");
    return false;
  }
  return true;
}

int16_t BatchDriver::RunJob(const std::string& path) {
  JobContext job(host_);
  job.JobPath = path;
  job.JobFolder = JobFolder;
  std::string unreadable;
  if (ReadJobData(path, JobFolder, job.settings, host_, &unreadable) == 0) {
    host_.AppendLog("Error during loading *.don file" + (unreadable.empty() ? std::string() : ": " + unreadable));
    return 0;
  }
  NormaliseParams(job.settings.params);
  job.ResultPath = ResultPathFor(path);
  {
    // A data file whose name already ends in "res" would be replaced by its
    // own result.
    std::error_code ec;
    if (std::filesystem::equivalent(vq::ResolveCaseInsensitive(path), job.ResultPath, ec) && !ec) {
      host_.AppendLog("* " + path + " would be replaced by its own result file");
      host_.AppendLog("Error during loading *.don file");
      return 0;
    }
  }
  // A name of the data file that matches several different files of its
  // folder, none exactly, names none of them: the job is refused rather
  // than computed on whichever the folder lists first.
  {
    const bool incremental = job.settings.IncrementalJob != 0;
    const struct {
      bool used;
      const char* what;
      const std::string& name;
      const char* driverLine;
    } names[] = {
        {true, "reference picture", job.settings.PicRef, "Error during loading reference picture"},
        {incremental, "first picture", job.settings.PicRefini, "Error during loading reference picture"},
        {incremental, "previous result", job.settings.ResultFrom, "Error during loading *.don file"},
        {true, "deformed picture", job.settings.PicDef, "Error during loading deformed picture"},
    };
    for (const auto& n : names) {
      if (!n.used) continue;
      const vq::CaseInsensitiveLookup found = vq::LookUpCaseInsensitive(JobFolder + vq::NormaliseSeparators(n.name));
      if (!found.Ambiguous()) continue;
      host_.AppendLog(std::string("* The ") + n.what + " " + n.name + " " +
                      vq::NamesNoFileButMatchesText(found.spelling, found.otherSpelling) +
                      ": the job does not choose between them (rename one of the two files)");
      host_.AppendLog(n.driverLine);
      return 0;
    }
  }
  // A picture name longer than any path names no picture: the job fails as
  // for a picture that is not there, its log line showing part of the name.
  auto refuseLongName = [&](const char* prefix, const std::string& name, const char* driverLine) -> int16_t {
    host_.AppendLog(prefix + JobFolder + vq::ShownPart(vq::NormaliseSeparators(name)) + " is not a BMP file");
    host_.AppendLog("* the name is " + vq::LongerThanAnyPath());
    host_.AppendLog(driverLine);
    return 0;
  };
  if (job.settings.PicRef.size() > kMaxPathBytes)
    return refuseLongName("Erreur ", job.settings.PicRef, "Error during loading reference picture");
  job.RefPath = JobFolder + vq::NormaliseSeparators(job.settings.PicRef);
  job.IniPath = JobFolder + vq::NormaliseSeparators(job.settings.PicRefini);
  job.DefPath = JobFolder + vq::NormaliseSeparators(job.settings.PicDef);
  if (!steps_.loadRefPicture || steps_.loadRefPicture(job) == 0) {
    host_.AppendLog("Error during loading reference picture");
    return 0;
  }
  if (job.settings.PicDef.size() > kMaxPathBytes)
    return refuseLongName("Error ", job.settings.PicDef, "Error during loading deformed picture");
  if (!steps_.loadDefPicture || steps_.loadDefPicture(job) == 0) {
    host_.AppendLog("Error during loading deformed picture");
    return 0;
  }
  // A direct job without an outline or a start point has no pattern to
  // compute; it still runs and writes its result, and the log says why the
  // result holds no record.
  std::string nothingToCompute;
  if (job.settings.IncrementalJob == 0) {
    if (job.settings.outlines.empty()) {
      nothingToCompute = "* The job has no outline, so nothing was computed";
    } else if (job.settings.startPoints.empty()) {
      nothingToCompute = "* The job has no start point, so nothing was computed";
    }
  }
  if (!steps_.buildPatternGrid || steps_.buildPatternGrid(job) == 0) {
    if (!nothingToCompute.empty()) host_.AppendLog(nothingToCompute);
    host_.AppendLog("Error during area creation");
    return 0;
  }
  const bool incremental = job.settings.IncrementalJob != 0;
  const char* calculationFailed = incremental ? "Error during Incremental calculation" : "Error during propagation";
  {
    // Found before the calculation, not after it.
    std::string error;
    if (!vq::CanWriteFileAtomic(job.ResultPath, &error)) {
      host_.AppendLog("* Can't write the result " + job.ResultPath + ": " + error);
      host_.AppendLog(calculationFailed);
      return 0;
    }
  }
  const auto& calculate = incremental ? steps_.runIncremental : steps_.propagateGrid;
  if (!calculate || calculate(job) != -1) {
    host_.AppendLog(calculationFailed);
    return 0;
  }
  if (!nothingToCompute.empty()) host_.AppendLog(nothingToCompute);
  return -1;
}

void BatchDriver::RunJobs(const std::vector<std::string>& args) {
  host_.SetBusyPointer(true);
  JobsFolder = NormaliseJobsFolder(args.size() > 0 ? args[0] : std::string());
  StartDir = args.size() > 1 ? args[1] : std::string();
  if (!ReadJobList(JobsFolder + "entre.dat")) {
    host_.AppendLog("Can't read 'entre.dat' file");
  } else {
    for (std::size_t k = 0; k < JobList.size(); ++k) {
      const std::string& entry = JobList[k];
      if (entry.empty()) continue;
      try {
        if (entry.size() > kMaxPathBytes) {
          host_.AppendLog("* Entry " + std::to_string(k + 1) + " of the job list is " + vq::LongerThanAnyPath() +
                          ", so it is no job: " + vq::ShownPart(entry));
          continue;
        }
        // The entry is taken lower-cased: where that makes it another file
        // than the one the list names, or one of several, none is computed
        // in its place.
        const std::string& written = WrittenEntries[k];
        const vq::LetterCaseClash clash =
            vq::LetterCaseClashOf(IsAbsoluteEntry(written) ? written : JobsFolder + written);
        if (clash) {
          const std::string why =
              clash.namesNoFile ? vq::NamesNoFileButMatchesText(clash.named, clash.other)
                                : "differs only in letter case from " +
                                      std::filesystem::path(clash.other).filename().string() +
                                      ", another file of its folder, and entries are read in lower case";
          host_.AppendLog("* Entry " + std::to_string(k + 1) + " of the job list, " + written + ", " + why +
                          ": it is no job (rename one of the two files)");
          continue;
        }
        JobPath = entry;
        host_.AppendLog("Calcul of " + entry + " in progress");
        if (IsAbsoluteEntry(entry)) {
          JobFolder = FolderOfAbsoluteEntry(entry);
        } else {
          JobPath = JobsFolder + entry;
          JobFolder = JobsFolder;
        }
        RunJob(JobPath);
      } catch (const RunAborted&) {
        throw;
      } catch (const std::exception& e) {
        host_.AppendLog("* Unexpected failure in job " + entry + ": " + e.what());
      } catch (...) {
        host_.AppendLog("* Unexpected failure in job " + entry);
      }
      // What the job freed goes back to the system (once it adds up to a
      // few MiB) before the next job begins.
      GiveBackFreedMemory();
    }
  }
  host_.SetBusyPointer(false);
  host_.ShowMessage("Completed ! Press OK to exit");
}

}  // namespace dz

// The engine's job list: any list is read or refused; the entries read are
// at most the list's capacity, the first without its byte-order mark, as paths.
#include "batch_driver.h"
#include "engine_host.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = vqfuzz::WriteInput(data, size, "entre.dat");
  dz::NullEngineHost host;
  dz::BatchDriver driver(host, dz::JobSteps{});
  if (!driver.ReadJobList(path)) return 0;
  vqfuzz::Check(!driver.JobList.empty() && driver.JobList.size() <= static_cast<size_t>(dz::kMaxJobEntries));
  // One byte-order mark at the start is skipped, and nothing else of the line.
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) {
    std::string first = bytes.substr(3, bytes.find('\n') == std::string::npos ? std::string::npos : bytes.find('\n') - 3);
    if (!first.empty() && first.back() == '\r') first.pop_back();
    vqfuzz::Check(driver.JobList.front() == dz::BatchDriver::NormaliseEntry(first));
  }
  for (const std::string& entry : driver.JobList) {
    vqfuzz::Check(entry.find('\\') == std::string::npos);
    vqfuzz::Check(dz::BatchDriver::NormaliseEntry(entry) == entry);
    if (dz::BatchDriver::IsAbsoluteEntry(entry)) {
      const std::string folder = dz::BatchDriver::FolderOfAbsoluteEntry(entry);
      vqfuzz::Check(entry.rfind(folder, 0) == 0);
    }
  }
  return 0;
}

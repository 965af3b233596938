// The one sequence reader: any sequence file is read or refused; the names
// read are at most a set's capacity, none blank, each with its path.
#include "fuzz_input.h"
#include "core/sequence_file.h"
#include "core/workbench_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = vqfuzz::WriteInput(data, size, "a-S.seq");
  const vq::wb::SequenceRead r = vq::wb::ReadSequenceFile(path, vqfuzz::Folder());
  vqfuzz::Check(r.names.size() == r.paths.size());
  vqfuzz::Check(r.names.size() <= static_cast<size_t>(vq::wb::kMaxSeq));
  if (!r.opened || r.overCapacity) vqfuzz::Check(r.names.empty());
  for (const std::string& name : r.names) {
    vqfuzz::Check(!name.empty() && name.front() != ' ' && name.back() != ' ');
    vqfuzz::Check(name.find('\n') == std::string::npos);
  }
  return 0;
}

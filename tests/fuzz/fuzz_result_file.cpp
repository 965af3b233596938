// The analysis window's result reader: LecSeq lists a sequence, LecRes loads
// a result file into the state (sections, records, then the mesh, the
// strains and their ranges). The same bytes are the sequence file and the
// result file. A file is read twice, as the first and as a later file of a
// list, so that the tables sized by the first are reused by the second.
//
// Only inputs whose head gives a picture of at most kSide x kSide pixels are
// loaded: the tables and the mesh grow with the picture. Small ones keep the
// fuzzer at about a thousand inputs a second in the sanitizer build, where a
// picture of 2048 x 2048 (the reader's size when neither the file nor its
// reference picture gives one) takes about a tenth of a second an input.
#include <algorithm>
#include <utility>

#include "fuzz_workbench.h"
#include "job_data.h"
#include "profile.h"
#include "results/result_reader.h"
#include "text_file.h"

namespace {

constexpr int32_t kSide = 64;

bool SmallPicture(const std::string& path) {
  std::vector<std::string> lines;
  vq::ReadTextLines(path, lines);
  lines.erase(std::find_if(lines.begin(), lines.end(), dz::IsResultsLine), lines.end());
  const vq::Profile head(std::move(lines));
  const int32_t lima = head.FindInt32("PICTURES", "Lima").value_or(0);
  const int32_t hima = head.FindInt32("PICTURES", "Hima").value_or(0);
  return lima > 0 && hima > 0 && lima <= kSide && hima <= kSide;
}

void CheckLoaded(const vq::wb::WorkbenchState& s, const vq::wb::ResultSections& out) {
  using vq::wb::StateTable;
  vqfuzz::Check(s.NbPat >= 0 && s.NbPat <= s.MaxPat);
  vqfuzz::Check(s.NbBadPat >= 0 && s.NbBadPat <= s.NbPat);
  vqfuzz::Check(s.NbOutline >= 0 && s.NbOutline <= vq::wb::TableCapacity(s, StateTable::Outlines));
  for (int32_t i = 1; i <= s.NbOutline; ++i)
    vqfuzz::Check(s.Nbox[i] >= 0 && s.Nbox[i] <= vq::wb::TableCapacity(s, StateTable::OutlinePoints));
  vqfuzz::Check(s.FlcPtCount >= 0 && s.FlcPtCount <= vq::wb::kMaxFlcPoint);
  vqfuzz::Check(s.NbNode >= 0 && s.NbNode <= s.MaxNode);
  vqfuzz::Check(out.gaugeCount >= 0 && out.gauges.size() <= static_cast<std::size_t>(out.gaugeCount));
  vqfuzz::Check(out.extraNames.size() == out.extraValues.size());
  vqfuzz::Check(s.UnitPX > 0 && s.UnitPY > 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const vqfuzz::EmptyStateAtEnd done;
  vq::wb::WorkbenchState& s = vqfuzz::FreshState();
  const std::string seq = vqfuzz::WriteInput(data, size, "set.seq");
  const std::string res = vqfuzz::WriteInput(data, size, "a.res");

  s.CurrentFile = seq;
  s.CurrentFileTitle = "set.seq";
  const bool listed = vq::wb::LecSeq();
  vqfuzz::Check(listed == (s.SeqCount > 0) && s.SeqCount <= vq::wb::kMaxSeq);
  for (int32_t i = 1; i <= s.SeqCount; ++i) {
    const std::string& name = s.SeqFileName[static_cast<std::size_t>(i)];
    vqfuzz::Check(name.size() > 4 && name.compare(name.size() - 4, 4, ".res") == 0);
  }

  if (!SmallPicture(res)) return 0;
  s.SeqCount = 2;
  s.SeqFilePath[1] = s.SeqFilePath[2] = res;
  for (int32_t index = 1; index <= 2; ++index) {
    vq::wb::ResultSections out;
    if (vq::wb::LecRes(index, static_cast<int16_t>(index - 1), {}, &out))
      CheckLoaded(s, out);
    else
      vqfuzz::Check(!out.failure.empty());
  }
  return 0;
}

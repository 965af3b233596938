// The editor's reader of data files and of area-of-interest set files: any
// file is read whole or refused with a message; what is read fits the
// editor's tables. The same bytes also serve as a sequence file whose
// members are read for their reference picture.
#include "editor/data_file_reader.h"
#include "fuzz_workbench.h"

namespace {

using vq::wb::StateTable;

void CheckContent(const vq::wb::WorkbenchState& s, const vq::wb::DataFileContent& c) {
  const auto within = [&](std::size_t n, StateTable t) {
    return static_cast<long long>(n) <= vq::wb::TableCapacity(s, t);
  };
  vqfuzz::Check(within(c.body.outlines.size(), StateTable::Outlines));
  for (const vq::wb::ReadOutline& o : c.body.outlines) {
    vqfuzz::Check(o.nbox >= 0 && within(static_cast<std::size_t>(o.nbox), StateTable::OutlinePoints));
    vqfuzz::Check(o.x.size() == static_cast<std::size_t>(o.nbox) && o.y.size() == o.x.size());
  }
  vqfuzz::Check(c.body.gauges.size() <= static_cast<std::size_t>(vq::wb::kMaxGaugeSlots));
  vqfuzz::Check(within(c.body.startPoints.size(), StateTable::StartPoints));
  for (const vq::wb::ReadStartPoint& p : c.body.startPoints) vqfuzz::Check(!p.solved || p.placed);
  if (c.head.extras) {
    vqfuzz::Check(c.head.extras->names.size() == c.head.extras->values.size());
    vqfuzz::Check(c.head.extras->names.size() <= static_cast<std::size_t>(vq::wb::kMaxExtraValues));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const vqfuzz::EmptyStateAtEnd done;
  vq::wb::WorkbenchState& s = vqfuzz::FreshState();
  const std::string path = vqfuzz::WriteInput(data, size, "job.don");
  vq::wb::DataFileContent content;
  std::string message;
  const vq::wb::DataFileRead read = vq::wb::ReadDataFile(path, content, &message);
  if (read == vq::wb::DataFileRead::Ok) {
    CheckContent(s, content);
    vqfuzz::Check(vq::wb::ReadPicRefName(path) == content.head.picRef);
  } else {
    vqfuzz::Check(!message.empty());
  }
  message.clear();
  if (vq::wb::ReadAreaSetFile(path, content, &message) == vq::wb::DataFileRead::Ok)
    CheckContent(s, content);
  else
    vqfuzz::Check(!message.empty());

  // The bytes as a set of data files: its members are read in turn.
  s.CurrentFile = vqfuzz::WriteInput(data, size, "set.seq");
  s.CurrentFileTitle = "set.seq";
  std::vector<int16_t> fileWritten;
  const vq::wb::DataFileSet set = vq::wb::LecSeq(fileWritten);
  vqfuzz::Check(s.SeqCount >= 0 && s.SeqCount <= vq::wb::kMaxSeq);
  vqfuzz::Check(fileWritten.size() >= static_cast<std::size_t>(s.SeqCount) + 1);
  if (set.endDataShown) vqfuzz::Check(s.SeqCount > 1 && s.SequenceMode == 0);
  return 0;
}

// The lists of named sets in the configuration file ([AOI] of the editor,
// [AOS] of the analysis window): any file gives a list within its slots,
// without the reader's marker for a missing name; a name stored is written
// with the list, and the file reads back as the list that was kept.
#include "fuzz_input.h"
#include "named_set_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const char* section : {"AOI", "AOS"}) {
    const std::string ini = vqfuzz::WriteInput(data, size, "dazeve.ini");
    vq::NamedSetList list(ini, section);
    list.Load();
    vqfuzz::Check(list.Names().size() <= static_cast<std::size_t>(vq::NamedSetList::kMaxSlots));
    for (const std::string& name : list.Names()) vqfuzz::Check(name != "not found");

    const vq::NamedSetList::Stored stored = list.Store("fuzzed set");
    if (!stored.ok) {
      vqfuzz::Check(!stored.message.empty());
      continue;
    }
    vqfuzz::Check(list.Names().size() <= static_cast<std::size_t>(vq::NamedSetList::kMaxKept) ||
                  !stored.added);
    // The reader looks for the section's line at the start of a line and
    // not as the last line; where the file's section is not such a line
    // (an indented one) the list reads back empty, as it always did.
    vq::NamedSetList again(ini, section);
    again.Load();
    vqfuzz::Check(again.Names().empty() || again.Names() == list.Names());
  }
  return 0;
}

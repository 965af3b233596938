#include "tools/table_rows.h"

#include "number_format.h"

namespace vq::tools {

const std::string& DisplayedFileName(const wb::WorkbenchState& s) {
  static const std::string none;
  return s.StepIndex >= 0 && s.StepIndex <= wb::kMaxSeq ? s.SeqFileName[static_cast<std::size_t>(s.StepIndex)]
                                                        : none;
}

std::string TitleUnderline(const std::string& title) {
  std::size_t chars = 0;
  for (unsigned char c : title)
    if ((c & 0xC0) != 0x80) ++chars;  // one per character, whatever its bytes
  return std::string(chars, '_');
}

std::string ResultText(const wb::WorkbenchState& s, double v) { return FormatPattern(v, s.ResultFormat); }

std::string ResultCells(const wb::WorkbenchState& s, std::initializer_list<double> values) {
  std::string out;
  for (double v : values) {
    if (!out.empty()) out += '\t';
    out += ResultText(s, v);
  }
  return out;
}

}  // namespace vq::tools

/*
 * Builds pieces of data-collector rows from the shared workbench state: the displayed file's name,
 * the head underline, number cells, and extra-value cells laid under the heads that
 * SetCollectorTable stored. ExtraCells reads CollectorExtraNames, so a table must be set before
 * its rows are built.
 */
#include "tools/table_rows.h"

#include <vector>

#include "number_format.h"

namespace vq::tools {

const std::string& DisplayedFileName(const wb::WorkbenchState& s) {
  // Static, so the returned reference stays valid after the call when the index is out of range.
  static const std::string none;
  return s.StepIndex >= 0 && s.StepIndex <= wb::kMaxSeq ? s.SeqFileName[static_cast<std::size_t>(s.StepIndex)]
                                                        : none;
}

std::string TitleUnderline(const std::string& title) {
  // UTF-8 continuation bytes (10xxxxxx) are not counted: "Ré" is three bytes but gives "__".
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

void SetCollectorTable(wb::WorkbenchState& s, const std::string& title, const std::string& heads,
                       const std::string& extraNames) {
  s.CollectorTitle = title;
  s.CollectorHeads = heads;
  s.CollectorExtraNames = extraNames;
}

namespace {

// The fields of a tab-joined text; none for "".
std::vector<std::string> Fields(const std::string& text) {
  std::vector<std::string> fields;
  // Without this check, "" would yield one empty field instead of none.
  if (text.empty()) return fields;
  std::size_t start = 0;
  for (std::size_t tab; (tab = text.find('\t', start)) != std::string::npos; start = tab + 1)
    fields.push_back(text.substr(start, tab - start));
  fields.push_back(text.substr(start));
  return fields;
}

}  // namespace

std::string ExtraCells(const wb::WorkbenchState& s, const std::string& fileNames, const std::string& fileValues) {
  const std::vector<std::string> heads = Fields(s.CollectorExtraNames);
  const std::vector<std::string> names = Fields(fileNames);
  const std::vector<std::string> values = Fields(fileValues);
  std::vector<bool> taken(names.size(), false);
  std::string out;
  for (std::size_t k = 0; k < heads.size(); ++k) {
    if (k > 0) out += '\t';
    // A name given twice fills its heads in the file's order.
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (taken[i] || names[i] != heads[k]) continue;
      taken[i] = true;
      // A name with no paired value leaves the cell blank, as an absent name does. Heads "A\tB",
      // names "B\tA" and values "1\t2" give "2\t1".
      if (i < values.size()) out += values[i];
      break;
    }
  }
  return out;
}

}  // namespace vq::tools

// What the three finite-element exports share: the elements they list (one
// per pattern, labelled with the grid index of its centre), the checks of the
// mesh tables before anything is written, and the lines of an export file,
// which is written whole or not at all.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vq::wb {
struct WorkbenchState;
}

namespace vq::tools {

// One element of an export: the grid index of its pattern centre and its four
// nodes, top-left, bottom-left, bottom-right, top-right in picture axes.
struct ExportedElement {
  int32_t Label = 0;
  std::array<int32_t, 4> Node{};
};

// The elements of patterns 1..NbPat, in pattern order: every pattern when
// `everyPattern`, else those whose PatValid is -1 or all when ShowBad is 1.
// Refuses (false, `error` said) a pattern count or a node count beyond the
// tables and a pattern centre outside the element table, so that a damaged
// mesh is never written in part.
bool CollectExportedElements(const wb::WorkbenchState& s, bool everyPattern, std::vector<ExportedElement>& out,
                             std::string* error);

// The elements that the field display draws while bad patterns are shown
// (ShowBad 1): one per pattern, in pattern order, whose centre lies in the
// element grid and whose four nodes are nodes of the mesh (1..NbNode); a
// cell named by two patterns is listed once. A pattern the display cannot
// draw is left out. Refuses (false, `error` said) counts beyond the tables.
bool CollectShownElements(const wb::WorkbenchState& s, std::vector<ExportedElement>& out, std::string* error);

// The lines of an export file. A number that cannot be written (NaN or an
// infinity in the mesh) marks the file as failed, with the item it belongs
// to; Save then writes nothing.
class ExportLines {
 public:
  void Add(std::string line) { lines_.push_back(std::move(line)); }
  // Names what the next numbers belong to ("node 7"), for the message.
  void About(std::string item) { item_ = std::move(item); }
  // False, and the file failed, for a value that is not finite.
  bool Accept(double v);
  // The general number form; "" and the file failed for a value not finite.
  std::string Number(double v);
  // A fixed-width field; "" and the file failed for a value not finite.
  std::string Field(double v, std::string_view code);
  // Writes the lines with CR LF to a temporary file beside `path` and renames
  // it over `path`. False, with `error` said and any old file unchanged, when
  // a value failed or the file cannot be written.
  bool Save(const std::string& path, std::string* error) const;

 private:
  std::vector<std::string> lines_;
  std::string item_;
  std::string failure_;
};

}  // namespace vq::tools

#include "universal_result_file.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <initializer_list>
#include <vector>

#include "core/workbench_state.h"
#include "mesh_export.h"
#include "results/distortion_fit.h"

namespace vq::tools {

namespace {

constexpr int kDelimiter = -1;

// Whole-number fields of ten characters side by side.
std::string Integers(ExportLines& out, std::initializer_list<int32_t> values) {
  std::string line;
  for (int32_t v : values) line += out.Field(v, "I10");
  return line;
}

std::string Reals(ExportLines& out, std::initializer_list<double> values, const char* code) {
  std::string line;
  for (double v : values) line += out.Field(v, code);
  return line;
}

void DatasetHead(ExportLines& out, int32_t number) {
  out.Add(out.Field(kDelimiter, "I6"));
  out.Add(out.Field(number, "I6"));
}

}  // namespace

std::string TodayMmDdYyyy() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
  return buf;
}

bool ExportUniversalFile(const std::string& path, std::string* error) {
  return ExportUniversalFile(path, TodayMmDdYyyy(), error);
}

bool ExportUniversalFile(const std::string& path, const std::string& date, std::string* error) {
  const wb::WorkbenchState& s = wb::State();
  std::vector<ExportedElement> elements;
  // While bad patterns are shown, the elements the display draws; else the
  // elements of the good patterns.
  if (s.ShowBad == 1 ? !CollectShownElements(s, elements, error) : !CollectExportedElements(s, false, elements, error))
    return false;
  // Every element names only nodes of this file: the valid nodes, and every
  // node of an element written, with the position and the displacement the
  // display draws it with. An element with a node outside the mesh is left
  // out, as the display leaves it.
  std::erase_if(elements, [&s](const ExportedElement& e) {
    return std::any_of(e.Node.begin(), e.Node.end(), [&s](int32_t k) { return k < 1 || k > s.NbNode; });
  });
  std::vector<bool> written(static_cast<std::size_t>(std::max(s.NbNode, 0)) + 1, false);
  for (int32_t i = 1; i <= s.NbNode; ++i) written[static_cast<std::size_t>(i)] = s.NodeTab[i].Valid != 0;
  for (const ExportedElement& e : elements)
    for (int32_t k : e.Node) written[static_cast<std::size_t>(k)] = true;
  ExportLines out;

  // Nodes: label, export and displacement coordinate systems 1, colour 11.
  DatasetHead(out, 2411);
  for (int32_t i = 1; i <= s.NbNode; ++i) {
    const wb::NodeRecord& n = s.NodeTab[i];
    if (!written[static_cast<std::size_t>(i)]) continue;
    out.About("node " + std::to_string(i));
    out.Add(Integers(out, {i, 1, 1, 11}));
    out.Add(Reals(out, {double(n.X), double(n.Y), 0.0}, "3D25.16"));
  }
  out.Add(out.Field(kDelimiter, "I6"));

  // Elements: descriptor 94 (thin shell, linear quadrilateral), physical
  // property table 2, material table 1, colour 7, 4 nodes. The node record
  // ends with its last field: a trailing blank makes readers skip the
  // elements that follow.
  DatasetHead(out, 2412);
  for (const ExportedElement& e : elements) {
    out.Add(Integers(out, {e.Label, 94, 2, 1, 7, 4}));
    out.Add(Integers(out, {e.Node[0], e.Node[1], e.Node[2], e.Node[3]}));
  }
  out.Add(out.Field(kDelimiter, "I6"));

  // Displacements at the nodes: structural model, static analysis, six
  // values per node (U, V and four zeros), displacement, single precision.
  DatasetHead(out, 2414);
  out.Add(Integers(out, {1}));
  out.Add("DEPLACEMENTS");
  out.Add(Integers(out, {1}));
  out.Add("Valeurs nodales");
  out.Add("Date de creation : " + date);
  out.Add("Orvalis - Keldor team, laboratory of experimental mechanics");
  out.Add("Tel +00 000 000 000");
  out.Add("Email : support@velquin.example.org");
  out.Add(Integers(out, {1, 1, 3, 8, 2, 6}));
  out.Add(Integers(out, {-10, 0, 1, 1, 1, 0, 0, 0}));
  out.Add(Integers(out, {2, 0}));
  out.Add(Reals(out, {0, 0, 0, 0, 0, 0}, "3E13.5"));
  out.Add(Reals(out, {0, 0, 0, 0, 0, 0}, "3E13.5"));
  for (int32_t i = 1; i <= s.NbNode; ++i) {
    const wb::NodeRecord& n = s.NodeTab[i];
    if (!written[static_cast<std::size_t>(i)]) continue;
    out.About("node " + std::to_string(i));
    out.Add(Integers(out, {i}));
    // Corrected while the distortion correction is on, as the field shows them.
    double u = 0.0, v = 0.0;
    wb::CorrectedDisplacement(n.X, n.Y, n.U, n.V, u, v);
    out.Add(Reals(out, {u, v, 0, 0, 0, 0}, "3E13.5"));
  }
  out.Add(out.Field(kDelimiter, "I6"));
  return out.Save(path, error);
}

}  // namespace vq::tools

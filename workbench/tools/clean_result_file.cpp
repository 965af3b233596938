#include "clean_result_file.h"

#include <vector>

#include "core/workbench_state.h"
#include "mesh_export.h"

namespace vq::tools {

bool ExportCleanFile(const std::string& path, std::string* error) {
  const wb::WorkbenchState& s = wb::State();
  std::vector<ExportedElement> elements;
  if (!CollectExportedElements(s, false, elements, error)) return false;

  ExportLines out;
  // The node's label, and the node named in a message about its values.
  auto label = [&](int32_t i) {
    out.About("node " + std::to_string(i));
    return out.Field(i, "I10");
  };
  out.Add("*NODE Num X Y");
  for (int32_t i = 1; i <= s.NbNode; ++i) {
    const wb::NodeRecord& n = s.NodeTab[i];
    if (n.Valid == 0) continue;
    std::string line = label(i);
    out.Add(line + "  " + out.Number(n.X) + "  " + out.Number(n.Y));
  }
  out.Add("*ELEMENT Num N1 N2 N3 N4");
  for (const ExportedElement& e : elements) {
    std::string line = out.Field(e.Label, "I10");
    for (int32_t node : e.Node) line += out.Field(node, "I10");
    out.Add(line + " ");
  }
  out.Add("*DISPLACEMENT U1 U2");
  for (int32_t i = 1; i <= s.NbNode; ++i) {
    const wb::NodeRecord& n = s.NodeTab[i];
    if (n.Valid == 0) continue;
    std::string line = label(i);
    out.Add(line + "  " + out.Number(n.U) + "  " + out.Number(n.V));
  }
  // The head names eight columns; the lines hold nine values, the sixth
  // (EIII) without a name, as users' readers of this file expect.
  out.Add("*STRAIN E11 E22 E12 H1 H2 TETA PSI GAMMA");
  for (int32_t i = 1; i <= s.NbNode; ++i) {
    const wb::NodeRecord& n = s.NodeTab[i];
    if (n.Valid == 0) continue;
    std::string line = label(i);
    for (double v : {n.E11, n.E22, n.E12, n.E1, n.E2, n.E3, n.Teta, n.Rotation, n.Shear}) line += "  " + out.Number(v);
    out.Add(line);
  }
  return out.Save(path, error);
}

}  // namespace vq::tools

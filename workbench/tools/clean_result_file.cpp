#include "clean_result_file.h"

#include <vector>

#include "core/workbench_state.h"
#include "mesh_export.h"
#include "results/distortion_fit.h"

namespace vq::tools {

bool ExportCleanFile(const std::string& path, std::string* error) {
  const wb::WorkbenchState& s = wb::State();
  std::vector<ExportedElement> elements;
  if (!CollectExportedElements(s, false, elements, error)) return false;

  ExportLines out;
  // One line per valid node: its label, then what `rest` writes of it.
  auto eachValidNode = [&](auto rest) {
    for (int32_t i = 1; i <= s.NbNode; ++i) {
      const wb::NodeRecord& n = s.NodeTab[i];
      if (n.Valid == 0) continue;
      out.About("node " + std::to_string(i));
      std::string line = out.Field(i, "I10");
      out.Add(line + rest(n));
    }
  };
  out.Add("*NODE Num X Y");
  eachValidNode([&](const wb::NodeRecord& n) { return "  " + out.Number(n.X) + "  " + out.Number(n.Y); });
  out.Add("*ELEMENT Num N1 N2 N3 N4");
  for (const ExportedElement& e : elements) {
    std::string line = out.Field(e.Label, "I10");
    for (int32_t node : e.Node) line += out.Field(node, "I10");
    out.Add(line + " ");
  }
  // The displacements the strains were computed from: corrected while the
  // distortion correction is on.
  out.Add("*DISPLACEMENT U1 U2");
  eachValidNode([&](const wb::NodeRecord& n) {
    double u = 0.0, v = 0.0;
    wb::CorrectedDisplacement(n.X, n.Y, n.U, n.V, u, v);
    return "  " + out.Number(u) + "  " + out.Number(v);
  });
  // The head names eight columns; the lines hold nine values, the sixth
  // (EIII) without a name, as users' readers of this file expect.
  out.Add("*STRAIN E11 E22 E12 H1 H2 TETA PSI GAMMA");
  eachValidNode([&](const wb::NodeRecord& n) {
    std::string values;
    for (double v : {n.E11, n.E22, n.E12, n.E1, n.E2, n.E3, n.Teta, n.Rotation, n.Shear}) values += "  " + out.Number(v);
    return values;
  });
  return out.Save(path, error);
}

}  // namespace vq::tools

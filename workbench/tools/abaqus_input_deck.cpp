#include "abaqus_input_deck.h"

#include <vector>

#include "core/workbench_state.h"
#include "mesh_export.h"
#include "number_format.h"
#include "results/distortion_fit.h"

namespace vq::tools {

namespace {

// A whole number with a blank in front when it is not negative.
std::string S(int32_t n) { return n >= 0 ? " " + std::to_string(n) : std::to_string(n); }

// At least four digits before the point, two decimals: "0012.00", "-0034.00".
std::string P(ExportLines& out, double v) {
  return out.Accept(v) ? FormatPattern(v, "0000.00") : std::string();
}

}  // namespace

bool ExportAbaqusDeck(const std::string& path, std::string* error) {
  const wb::WorkbenchState& s = wb::State();
  std::vector<ExportedElement> elements;
  if (!CollectExportedElements(s, true, elements, error)) return false;
  ExportLines out;
  // The title is the data line of *HEADING: it must come right after it.
  out.Add("*HEADING");
  out.Add("Velquin - Orvalis - Keldor team, laboratory of experimental mechanics - "
          "Institute of materials and structures, Keldor");
  out.Add("*PREPRINT,ECHO=NO,HISTORY=NO,MODEL=NO");
  out.Add("*NODE, SYSTEM=R");
  // Every node, valid or not: bad patterns stay part of the mesh.
  for (int32_t i = 1; i <= s.NbNode; ++i) {
    const wb::NodeRecord& n = s.NodeTab[i];
    out.About("node " + std::to_string(i));
    out.Add(S(i) + "," + P(out, n.X) + "," + P(out, -double(n.Y)) + ",0.0");
  }
  // Top-left, bottom-left, bottom-right, top-right in picture axes is
  // counter-clockwise once y points upwards.
  out.Add("*ELEMENT,TYPE=S4R,ELSET=MAIN");
  for (const ExportedElement& e : elements) {
    std::string line = S(e.Label);
    for (int32_t node : e.Node) line += "," + S(node);
    out.Add(line);
  }
  out.Add("*SHELL SECTION,ELSET=MAIN,MATERIAL=M0000001");
  out.Add("1.000E-03 ,   3");
  out.Add("*MATERIAL,NAME=M0000001");
  out.Add("*ELASTIC,TYPE=ISOTROPIC");
  out.Add("2.0E+1 , 2.900E-01");
  out.Add("*RESTART,WRITE");
  out.Add("*STEP,NLGEOM");
  out.Add("*STATIC");
  out.Add("*BOUNDARY,OP=NEW");
  for (int32_t i = 1; i <= s.NbNode; ++i) {
    const wb::NodeRecord& n = s.NodeTab[i];
    if (n.Valid == 0) continue;
    out.About("node " + std::to_string(i));
    // Corrected while the distortion correction is on, as the field shows them.
    double u = 0.0, v = 0.0;
    wb::CorrectedDisplacement(n.X, n.Y, n.U, n.V, u, v);
    out.Add(S(i) + ",1,1," + P(out, u));
    out.Add(S(i) + ",2,2," + P(out, -v));
  }
  out.Add("*END STEP");
  return out.Save(path, error);
}

}  // namespace vq::tools

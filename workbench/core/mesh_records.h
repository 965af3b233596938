// The records of the result mesh kept in the workbench state: one node record
// per mesh node (NodeTab) and one element record per grid cell (ElemTab).
// Record 0 of each table is never part of the mesh; element 0 means "none".
#pragma once

#include <array>
#include <cstdint>

namespace vq::wb {

struct NodeRecord {
  int32_t X = 0;  // node position on the reference picture, pixels
  int32_t Y = 0;  // y grows downwards
  double E11 = 0.0;  // Green-Lagrange strains, percent
  double E12 = 0.0;
  double E22 = 0.0;
  double E1 = 0.0;  // principal Hencky strains, percent (E3 = -(E1 + E2))
  double E2 = 0.0;
  double E3 = 0.0;
  double Teta = 0.0;      // angle between axis 1 and the first principal axis, degrees
  double Rotation = 0.0;  // local rotation, degrees
  double Shear = 0.0;     // shear angle, degrees
  double U = 0.0;  // displacement, pixels
  double V = 0.0;
  int32_t NbCorner = 0;  // element corners gathered for the node, 1..4
  std::array<double, 5> CornerU{};  // entries 1..NbCorner used
  std::array<double, 5> CornerV{};
  int16_t Valid = 0;  // -1 valid node
  double Accuracy = 0.0;  // spread of the gathered corner displacements, pixels
};

struct ElementRecord {
  int32_t Pattern = 0;  // pattern whose centre lies in the cell; 0 none
  int32_t X = 0;        // cell centre, pixels
  int32_t Y = 0;
  std::array<int32_t, 9> Neighbour{};  // entries 1..8: above, upper-left, left, lower-left,
                                       // below, lower-right, right, upper-right; 0 outside
  std::array<int32_t, 5> Node{};  // entries 1..4: top-left, bottom-left, bottom-right, top-right
  // Value of quantity q (0 U, 1 V, 2 E11, 3 E12, 4 E22, 5 E1, 6 E2, 7 E3,
  // 8 Teta, 9 Rotation, 10 Shear) at corner c (1..4): CornerValue[c][q].
  std::array<std::array<double, 11>, 5> CornerValue{};
};

}  // namespace vq::wb

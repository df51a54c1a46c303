#pragma once
// The city's road graph as the generator reads it ("City/RoadGraph"): lane nodes and directed
// edges, with the few questions the layout asks: the nearest node, the shortest way along the
// lanes, and points and headings along a way.
#include <string>
#include <vector>

#include "Ui.h"

namespace missiongen {

struct P3 {
  float x = 0, y = 0, z = 0;
};
P3 operator+(P3 a, P3 b);
P3 operator-(P3 a, P3 b);
P3 operator*(P3 a, float s);
float Length(P3 a);
float Flat(P3 a);  // length on the ground plane
// Degrees about +y that turn +z towards `d` (the engine's heading of a direction).
float Heading(P3 d);

struct Roads {
  std::vector<P3> nodes;
  struct Edge {
    int from, to;
    float width;
  };
  std::vector<Edge> edges;
  std::vector<std::vector<int>> out;  // edge indices by start node

  bool Read(const Json& graph, std::string& why);
  int Nearest(float x, float z) const;
  // The nearest node with a lane leaving it within 90 degrees of (dx, dz): the lane of that
  // direction of travel; the nearest node when none qualifies.
  int Nearest(float x, float z, float dx, float dz) const;
  // Node indices of the shortest way, both ends included; empty when there is none.
  std::vector<int> Path(int from, int to) const;
  // The lane width of the edge from `a` to `b` (4 when there is none).
  float Width(int a, int b) const;
};

// A way through the city as a polyline of points on the lanes.
struct Way {
  std::vector<P3> points;
  float length() const;
  // The point `s` metres along, and the direction there.
  P3 At(float s) const;
  P3 Direction(float s) const;
  // The tightest turn radius met within `ahead` metres after `s` (large on straights).
  float TurnRadius(float s, float ahead) const;
};

}  // namespace missiongen

#pragma once
// The roads of the city as junctions joined by straight roads of a few kinds. Building it
// trims every road back from its junctions, paves the roads (markings in their textures) and
// the junctions between them, adds zebra crossings in town and turning pads at dead ends, and
// lays the lanes: one polyline per lane along each road, joined through every junction from
// each incoming lane to the outgoing lanes it may turn into (right-hand traffic).
#include <functional>
#include <string>
#include <vector>

#include "tools/citygen/Materials.h"
#include "tools/citygen/World.h"

namespace citygen {

struct RoadKind {
  float width;      // kerb to kerb, medians included
  int lanes;        // per direction
  float laneWidth;  // metres
  float median;     // raised strip between the two directions (0: none)
  MaterialUse surface;
  float period;    // metres of road per repeat of the surface texture
  bool crossings;  // zebra crossings where it meets other roads
};

class RoadNetwork {
 public:
  using AreaOf = std::function<std::string(Vec2)>;
  explicit RoadNetwork(AreaOf areaOf) : areaOf_(std::move(areaOf)) {}

  // The junction at `p` (made on first use; points within a few centimetres are one).
  int Junction(Vec2 p);
  // A straight road between two junctions.
  // Kinds are kept by reference: they must outlive the network.
  void Road(int a, int b, const RoadKind& kind);
  // Roads along a polyline, a junction at every point.
  void Road(const std::vector<Vec2>& points, const RoadKind& kind);

  struct Median {
    Vec2 a, b;  // the trimmed ends of its centre line
    float width;
  };
  // Paves and lays the lanes into `world`; `problems` gets roads too short for their
  // junctions. The raised medians are returned for the trees and lamps on them.
  std::vector<Median> Build(World& world, std::vector<std::string>& problems);

  // The trimmed edges of every road, for the lamps along them: left and right kerb lines.
  struct Edge {
    Vec2 a, b;     // along the kerb, in the road's direction
    Vec2 outward;  // away from the road
    std::string area;
    const RoadKind* kind;
    bool right;  // the kerb on the right of the road's direction
  };
  const std::vector<Edge>& kerbs() const { return kerbs_; }

 private:
  struct Node {
    Vec2 p;
    std::vector<int> roads;
  };
  struct Way {
    int a, b;
    const RoadKind& kind;
    float setbackA = 0, setbackB = 0;
  };
  Vec2 Out(int road, int junction) const;  // unit direction leaving the junction along it
  float Setback(int road, int junction) const;

  AreaOf areaOf_;
  std::vector<Node> nodes_;
  std::vector<Way> ways_;
  std::vector<Edge> kerbs_;
};

}  // namespace citygen

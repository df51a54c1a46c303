#pragma once
// Collects the lanes of the city as directed polylines and turns them into the road graph's
// nodes and edges: points that meet (to the millimetre) become one node, so a lane that ends
// where another starts joins it, and long straight pieces get a node every few metres.
#include <map>
#include <tuple>
#include <vector>

#include "tools/citygen/Json.h"
#include "tools/citygen/MeshBuilder.h"

namespace citygen {

class RoadGraphBuilder {
 public:
  // The nodes of a lane are never further apart than this.
  static constexpr float kSpacing = 20;

  // A lane through `points` in the direction of travel.
  void Lane(const std::vector<Vec3>& points, float width);

  const std::vector<Vec3>& nodes() const { return nodes_; }
  struct Edge {
    int from, to;
    float width;
  };
  const std::vector<Edge>& edges() const { return edges_; }

  Json ToJson(const std::string& minimapImage, Vec2 min, Vec2 max) const;

 private:
  int Node(Vec3 p);
  std::vector<Vec3> nodes_;
  std::vector<Edge> edges_;
  std::map<std::tuple<long, long, long>, int> index_;
  std::map<std::pair<int, int>, std::size_t> edgeIndex_;
};

}  // namespace citygen

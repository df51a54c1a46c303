#pragma once
// The city's roads as lanes a car can follow: nodes on lane centre lines at road surface
// height, joined by directed edges in the direction of travel, each carrying its lane's width.
// Generated with the city (tools/citygen) into "City/RoadGraph"; the route follower, the
// minimap and traffic read it. Also names the minimap picture of the roads and the world
// rectangle it covers.
//
// Content: {"type": "RoadGraph",
//   "minimap": {"image": "City/Minimap", "min": [x, z], "max": [x, z]},
//   "nodes": [x, y, z, ...], "edges": [from, to, width, ...]}
// The picture shows +x to the right and +z up; "min" is the world x, z of its bottom-left
// corner, "max" of its top-right corner. Damaged data refuses the whole graph with a reason.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/Asset.h"
#include "engine/content/BindContext.h"
#include "engine/content/Json.h"
#include "engine/math/Vec.h"

namespace vx {

class Engine;

class RoadGraph : public Asset {
 public:
  static constexpr std::string_view kResourcePath = "City/RoadGraph";

  struct Edge {
    int from = 0, to = 0;
    float width = 0;   // of the lane, metres
    float length = 0;  // from node to node, metres (set by Build)
  };

  std::vector<Vec3> nodes;
  std::vector<Edge> edges;
  std::string minimapImage;  // resource path of the picture, empty when there is none
  Vec2 minimapMin, minimapMax;

  // Indexes the edges by their start node and measures them; call after changing the lists.
  // False (with the reason) when an edge names no node or has no width.
  bool Build(std::string* why = nullptr);

  // Edges leaving `node`, as indices into `edges`.
  std::span<const int> OutEdges(int node) const;
  // The node nearest to `position`, or -1 for an empty graph.
  int NearestNode(Vec3 position) const;
  // The nearest node with a lane leaving it within 90 degrees of `heading` (on the horizontal),
  // so a car finds its own side of the road; the nearest node when none qualifies.
  int NearestNode(Vec3 position, Vec3 heading) const;
  // The nodes of the shortest way along the lanes from `from` to `to`, both included; empty
  // when `to` cannot be reached or either is no node.
  std::vector<int> ShortestPath(int from, int to) const;

  static std::shared_ptr<RoadGraph> FromJson(const Json& j, BindContext& ctx);
  // The run's graph, kept by the engine's resources; an empty one (logged) when the content
  // has none, so a caller finds no path rather than failing.
  static std::shared_ptr<RoadGraph> Instance(Engine& engine);

 private:
  std::vector<int> firstOut_;  // per node, into outEdges_; one extra entry at the end
  std::vector<int> outEdges_;
};

}  // namespace vx

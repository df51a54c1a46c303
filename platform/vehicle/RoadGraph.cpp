/*
 * Turns a JSON list of nodes and directed lanes into a graph that can be searched for the nearest
 * node and the shortest way. FromJson checks the numbers, fills the two lists and calls Build,
 * which measures the edges and groups their indices by start node. OutEdges reads that index, and
 * the heading search and ShortestPath walk the lanes through it. Instance fetches the graph
 * through the engine's resources and puts an empty one there when loading fails.
 */
#include "platform/vehicle/RoadGraph.h"

#include <cmath>
#include <limits>
#include <queue>

#include "engine/content/Resources.h"
#include "engine/core/Engine.h"

namespace vx {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// A graph past this size is refused rather than allocated.
constexpr std::size_t kMaxNodes = 1'000'000;
constexpr std::size_t kMaxEdges = 4'000'000;

// Leaves height out, so the result is at most the 3D length Build stores for an edge; ShortestPath
// needs that for its estimate.
float Flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// A missing key counts as an empty list and succeeds. In groups of 3, a list of 7 numbers is
// refused. On failure `out` may hold the numbers read so far.
bool ReadNumbers(const Json& j, const char* key, std::size_t group, std::size_t max,
                 std::vector<double>& out, std::string& why) {
  out.clear();
  if (!j.contains(key)) return true;
  const Json& a = j[key];
  if (!a.is_array() || a.size() % group != 0 || a.size() / group > max) {
    why = std::string("\"") + key + "\" must be a list of numbers in groups of " +
          std::to_string(group) + ", at most " + std::to_string(max) + " groups";
    return false;
  }
  out.reserve(a.size());
  for (const Json& v : a) {
    if (!v.is_number() || !std::isfinite(v.get<double>())) {
      why = std::string("\"") + key + "\" holds something that is not a finite number";
      return false;
    }
    out.push_back(v.get<double>());
  }
  return true;
}

}  // namespace

bool RoadGraph::Build(std::string* why) {
  const int n = static_cast<int>(nodes.size());
  // The edges are grouped by a counting sort. With three nodes and edges starting at 0, 2, 0, the
  // counts stored one place up are {0, 2, 0, 1} and the running sum makes them {0, 2, 2, 3}: node
  // 0 owns places 0 and 1 of outEdges_, node 1 none, node 2 place 2.
  firstOut_.assign(static_cast<std::size_t>(n) + 1, 0);
  outEdges_.clear();
  for (std::size_t i = 0; i < edges.size(); ++i) {
    Edge& e = edges[i];
    if (e.from < 0 || e.from >= n || e.to < 0 || e.to >= n || e.from == e.to) {
      if (why) *why = "edge " + std::to_string(i) + " does not join two nodes";
      // All zeros give each node an empty range, so OutEdges stays within the cleared outEdges_
      // after a refusal.
      firstOut_.assign(static_cast<std::size_t>(n) + 1, 0);
      return false;
    }
    // Written as a negated test so that a NaN width is refused too.
    if (!(e.width > 0)) {
      if (why) *why = "edge " + std::to_string(i) + " has no width";
      firstOut_.assign(static_cast<std::size_t>(n) + 1, 0);
      return false;
    }
    e.length = Vec3::Distance(nodes[static_cast<std::size_t>(e.from)],
                              nodes[static_cast<std::size_t>(e.to)]);
    ++firstOut_[static_cast<std::size_t>(e.from) + 1];
  }
  for (int i = 0; i < n; ++i)
    firstOut_[static_cast<std::size_t>(i) + 1] += firstOut_[static_cast<std::size_t>(i)];
  outEdges_.resize(edges.size());
  // The next free place of each node; it moves on as edges are placed, while firstOut_ must keep
  // the starts.
  std::vector<int> fill(firstOut_.begin(), firstOut_.end() - 1);
  for (std::size_t i = 0; i < edges.size(); ++i)
    outEdges_[static_cast<std::size_t>(fill[static_cast<std::size_t>(edges[i].from)]++)] =
        static_cast<int>(i);
  return true;
}

std::span<const int> RoadGraph::OutEdges(int node) const {
  if (node < 0 || static_cast<std::size_t>(node) + 1 >= firstOut_.size()) return {};
  const auto b = static_cast<std::size_t>(firstOut_[static_cast<std::size_t>(node)]);
  const auto e = static_cast<std::size_t>(firstOut_[static_cast<std::size_t>(node) + 1]);
  return std::span<const int>(outEdges_).subspan(b, e - b);
}

int RoadGraph::NearestNode(Vec3 position) const {
  int best = -1;
  float bestD = kInfinity;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const float d = (nodes[i] - position).SqrLength();
    if (d < bestD) {
      bestD = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

int RoadGraph::NearestNode(Vec3 position, Vec3 heading) const {
  int best = -1;
  float bestD = kInfinity;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const float d = (nodes[i] - position).SqrLength();
    if (d >= bestD) continue;
    for (int e : OutEdges(static_cast<int>(i))) {
      const Vec3 along =
          nodes[static_cast<std::size_t>(edges[static_cast<std::size_t>(e)].to)] - nodes[i];
      // Only the sign matters, so neither vector needs unit length. A zero heading qualifies no
      // node and leaves the answer to the plain search.
      if (along.x * heading.x + along.z * heading.z > 0) {
        bestD = d;
        best = static_cast<int>(i);
        break;
      }
    }
  }
  return best >= 0 ? best : NearestNode(position);
}

std::vector<int> RoadGraph::ShortestPath(int from, int to) const {
  const int n = static_cast<int>(nodes.size());
  if (from < 0 || from >= n || to < 0 || to >= n) return {};
  // A* over the lane lengths; the straight distance to the goal never overestimates.
  const Vec3 goal = nodes[static_cast<std::size_t>(to)];
  std::vector<float> cost(static_cast<std::size_t>(n), kInfinity);
  std::vector<int> came(static_cast<std::size_t>(n), -1);
  using Item = std::pair<float, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
  cost[static_cast<std::size_t>(from)] = 0;
  open.push({Flat(nodes[static_cast<std::size_t>(from)], goal), from});
  while (!open.empty()) {
    auto [f, at] = open.top();
    open.pop();
    // The estimate does not exceed the real way, so the goal's cost is final when it is first
    // taken out.
    if (at == to) break;
    const float here = cost[static_cast<std::size_t>(at)];
    // A node is pushed again when its cost falls, and the old entry stays queued. Pushed at cost
    // 50 and later at 40, with 10 left to the goal, it has entries 60 and 50; the 60 exceeds 40 +
    // 10 and is dropped. The margin allows for rounding.
    if (f > here + Flat(nodes[static_cast<std::size_t>(at)], goal) + 1e-3f) continue;  // stale
    for (int ei : OutEdges(at)) {
      const Edge& e = edges[static_cast<std::size_t>(ei)];
      const float c = here + e.length;
      if (c < cost[static_cast<std::size_t>(e.to)]) {
        cost[static_cast<std::size_t>(e.to)] = c;
        came[static_cast<std::size_t>(e.to)] = at;
        open.push({c + Flat(nodes[static_cast<std::size_t>(e.to)], goal), e.to});
      }
    }
  }
  if (cost[static_cast<std::size_t>(to)] == kInfinity) return {};
  std::vector<int> path;
  // No cost falls below the start's 0, so its `came` stays -1 and the walk back ends there.
  for (int at = to; at != -1; at = came[static_cast<std::size_t>(at)]) path.push_back(at);
  return {path.rbegin(), path.rend()};
}

std::shared_ptr<RoadGraph> RoadGraph::FromJson(const Json& j, BindContext& ctx) {
  std::vector<double> xyz, lanes;
  std::string why;
  if (!ReadNumbers(j, "nodes", 3, kMaxNodes, xyz, why) ||
      !ReadNumbers(j, "edges", 3, kMaxEdges, lanes, why)) {
    ctx.Error(why);
    return nullptr;
  }
  auto g = std::make_shared<RoadGraph>();
  g->nodes.reserve(xyz.size() / 3);
  for (std::size_t i = 0; i < xyz.size(); i += 3)
    g->nodes.push_back(Vec3(static_cast<float>(xyz[i]), static_cast<float>(xyz[i + 1]),
                            static_cast<float>(xyz[i + 2])));
  g->edges.reserve(lanes.size() / 3);
  for (std::size_t i = 0; i < lanes.size(); i += 3) {
    if (lanes[i] != std::floor(lanes[i]) || lanes[i + 1] != std::floor(lanes[i + 1])) {
      ctx.Error("edge " + std::to_string(i / 3) + " names its nodes with fractions");
      return nullptr;
    }
    // Out-of-range values become -1 and are refused by Build.
    auto node = [&](double v) {
      // The range is tested on the double, before the cast, because converting a value that int
      // cannot hold is undefined.
      return v >= 0 && v < static_cast<double>(g->nodes.size()) ? static_cast<int>(v) : -1;
    };
    g->edges.push_back({node(lanes[i]), node(lanes[i + 1]), static_cast<float>(lanes[i + 2])});
  }
  if (!g->Build(&why)) {
    ctx.Error(why);
    return nullptr;
  }
  if (j.contains("minimap")) {
    const Json& m = j["minimap"];
    auto corner = [&](const char* key, Vec2& out) {
      if (!m.contains(key)) return false;
      const Json& c = m[key];
      if (!c.is_array() || c.size() != 2 || !c[0].is_number() || !c[1].is_number()) return false;
      out = {c[0].get<float>(), c[1].get<float>()};
      return true;
    };
    // A corner may already be stored when a later test fails, which is why both are reset below.
    // An empty or reversed rectangle is refused, so a stored image comes with one of positive
    // width and height.
    if (!m.is_object() || !m.contains("image") || !m["image"].is_string() ||
        !corner("min", g->minimapMin) || !corner("max", g->minimapMax) ||
        !(g->minimapMax.x > g->minimapMin.x) || !(g->minimapMax.y > g->minimapMin.y)) {
      // The roads are still good to drive on; only the picture is left out.
      ctx.Error("\"minimap\" must name an \"image\" and a \"min\" and \"max\" corner [x, z]");
      g->minimapMin = g->minimapMax = {};
    } else {
      g->minimapImage = m["image"].get<std::string>();
    }
  }
  return g;
}

std::shared_ptr<RoadGraph> RoadGraph::Instance(Engine& engine) {
  const std::string path(kResourcePath);
  if (auto g = engine.resources().Load<RoadGraph>(path)) return g;
  engine.log().Error("RoadGraph: no roads to follow");
  auto made = std::make_shared<RoadGraph>();
  // With no nodes, NearestNode returns -1 and ShortestPath an empty path.
  made->Build();
  engine.resources().Put(path, made);
  return made;
}

}  // namespace vx

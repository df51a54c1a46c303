/*
 * Turns a flat list of numbers into a graph of road nodes and directed edges, then answers
 * questions about it: which node lies closest to a point, the shortest chain of nodes between two,
 * and the shape of the line they form. Read has to run first, on an empty graph, since it appends
 * and the searches index `out` by node. Callers snap points with Nearest, join the indices with
 * Path and copy those nodes into a Way, which measures by metres along its points.
 */
#include "Roads.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

namespace missiongen {

P3 operator+(P3 a, P3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
P3 operator-(P3 a, P3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
P3 operator*(P3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float Length(P3 a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }
float Flat(P3 a) { return std::hypot(a.x, a.z); }
// Degrees from +z turning towards +x, so {1, 0, 0} gives 90 and {0, 0, -1} gives 180.
float Heading(P3 d) { return std::atan2(d.x, d.z) * 57.2957795f; }

bool Roads::Read(const Json& graph, std::string& why) {
  const Json& n = graph.at("nodes");
  const Json& e = graph.at("edges");
  if (n.size() % 3 || e.size() % 3) {
    why = "the road graph's lists are not in threes";
    return false;
  }
  for (std::size_t i = 0; i < n.size(); i += 3)
    nodes.push_back({n[i].get<float>(), n[i + 1].get<float>(), n[i + 2].get<float>()});
  // One list per node, holding indices into `edges`; an edge is listed only at the node it leaves,
  // so travel is one way.
  out.assign(nodes.size(), {});
  for (std::size_t i = 0; i < e.size(); i += 3) {
    Edge edge{e[i].get<int>(), e[i + 1].get<int>(), e[i + 2].get<float>()};
    if (edge.from < 0 || edge.to < 0 || edge.from >= static_cast<int>(nodes.size()) ||
        edge.to >= static_cast<int>(nodes.size())) {
      why = "an edge names no node";
      return false;
    }
    out[static_cast<std::size_t>(edge.from)].push_back(static_cast<int>(edges.size()));
    edges.push_back(edge);
  }
  return !nodes.empty() || (why = "the road graph is empty", false);
}

int Roads::Nearest(float x, float z) const {
  int best = -1;
  float bestD = std::numeric_limits<float>::max();
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const float d = std::hypot(nodes[i].x - x, nodes[i].z - z);
    if (d < bestD) bestD = d, best = static_cast<int>(i);
  }
  return best;
}

// A node counts when at least one edge leaving it points less than 90 degrees off (dx, dz), which
// picks the lane going that way over a closer one going against it. If none does, as with a zero
// direction, the plain nearest is taken; -1 means there are no nodes.
int Roads::Nearest(float x, float z, float dx, float dz) const {
  int best = -1;
  float bestD = std::numeric_limits<float>::max();
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    bool along = false;
    for (int ei : out[i]) {
      const P3 d =
          nodes[static_cast<std::size_t>(edges[static_cast<std::size_t>(ei)].to)] - nodes[i];
      along = along || d.x * dx + d.z * dz > 0;
    }
    const float dist = std::hypot(nodes[i].x - x, nodes[i].z - z);
    if (along && dist < bestD) bestD = dist, best = static_cast<int>(i);
  }
  return best >= 0 ? best : Nearest(x, z);
}

// Dijkstra's search by length in metres. Both indices must be valid; the result includes both
// ends, is a single node when they are equal, and is empty when `to` cannot be reached.
std::vector<int> Roads::Path(int from, int to) const {
  const std::size_t n = nodes.size();
  std::vector<float> dist(n, std::numeric_limits<float>::max());
  std::vector<int> prev(n, -1);
  using Item = std::pair<float, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
  dist[static_cast<std::size_t>(from)] = 0;
  open.push({0, from});
  while (!open.empty()) {
    auto [d, u] = open.top();
    open.pop();
    // A node is queued again whenever a shorter way to it turns up, so older, longer entries are
    // dropped here.
    if (d > dist[static_cast<std::size_t>(u)]) continue;
    if (u == to) break;
    for (int ei : out[static_cast<std::size_t>(u)]) {
      const Edge& e = edges[static_cast<std::size_t>(ei)];
      const float nd =
          d + Length(nodes[static_cast<std::size_t>(e.to)] - nodes[static_cast<std::size_t>(u)]);
      if (nd < dist[static_cast<std::size_t>(e.to)]) {
        dist[static_cast<std::size_t>(e.to)] = nd;
        prev[static_cast<std::size_t>(e.to)] = u;
        open.push({nd, e.to});
      }
    }
  }
  if (from != to && prev[static_cast<std::size_t>(to)] < 0) return {};
  std::vector<int> path{to};
  while (path.back() != from) path.push_back(prev[static_cast<std::size_t>(path.back())]);
  std::reverse(path.begin(), path.end());
  return path;
}

float Roads::Width(int a, int b) const {
  for (int ei : out[static_cast<std::size_t>(a)])
    if (edges[static_cast<std::size_t>(ei)].to == b)
      return edges[static_cast<std::size_t>(ei)].width;
  return 4;
}

float Way::length() const {
  float l = 0;
  for (std::size_t i = 1; i < points.size(); ++i) l += Length(points[i] - points[i - 1]);
  return l;
}

P3 Way::At(float s) const {
  for (std::size_t i = 1; i < points.size(); ++i) {
    const float seg = Length(points[i] - points[i - 1]);
    // The last segment takes whatever distance is left, and the ratio is capped at 1, so going
    // past the end gives the last point.
    if (s <= seg || i + 1 == points.size())
      return points[i - 1] + (points[i] - points[i - 1]) * (seg > 0 ? std::min(s / seg, 1.0f) : 0);
    s -= seg;
  }
  return points.empty() ? P3{} : points.back();
}

P3 Way::Direction(float s) const {
  // Taken over up to 4 m around `s`, so a corner between two points is spread out instead of
  // jumping.
  const P3 a = At(std::max(0.0f, s - 2)), b = At(std::min(length(), s + 2));
  const float l = Flat(b - a);
  return l > 0 ? P3{(b.x - a.x) / l, 0, (b.z - a.z) / l} : P3{0, 0, 1};
}

float Way::TurnRadius(float s, float ahead) const {
  float tightest = 1e6f;
  for (float t = s; t < std::min(length(), s + ahead); t += 4) {
    const P3 d0 = Direction(t), d1 = Direction(t + 8);
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN.
    const float turn = std::acos(std::clamp(d0.x * d1.x + d0.z * d1.z, -1.0f, 1.0f));
    // Radius is arc over angle: a quarter turn within 8 m gives 8 / 1.57, about 5.1 m. Near-zero
    // angles are skipped, leaving 1e6 for a straight.
    if (turn > 1e-3f) tightest = std::min(tightest, 8 / turn);
  }
  return tightest;
}

}  // namespace missiongen

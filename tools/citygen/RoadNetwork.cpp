/*
 * Keeps the layout as junctions and roads that refer to each other by index, then turns it into
 * paving, collision, map outlines and lanes in one Build call. Build goes over the roads first: it
 * trims them, lays their surfaces and lanes, and notes which lane ends arrive at and leave each
 * junction. A second pass over the junctions paves the gaps and links those lane ends. Junctions
 * and roads must therefore all be added before Build, and the kerb lines are there only after it.
 */
#include "tools/citygen/RoadNetwork.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "tools/citygen/Shapes2D.h"

namespace citygen {
namespace {

constexpr float kCrossing = 4;   // length of a zebra crossing along the road
constexpr float kPiece = 50;     // roads are paved in pieces of at most this length
constexpr float kKerb = 0.15f;   // height of medians above the road
constexpr float kPadMargin = 5;  // a dead end's turning pad reaches this far past the road
const std::array<std::uint8_t, 4> kRoadColour{196, 200, 206, 255};

Vec3 At(Vec2 p, float y = 0) { return {p.x, y, p.y}; }

// Serves both for a lane arriving at a junction and for one leaving it; `dir` is the way the
// traffic moves in both cases. Lane 0 is the one nearest the centre line.
struct LaneEnd {
  int road, lane, lanes;
  Vec2 p, dir;  // the end point and the direction of travel
  float width;
};

// The points of a lane through a junction from `in` to `out`.
std::vector<Vec2> Connector(const LaneEnd& in, const LaneEnd& out, float padRadius) {
  // The signed angle between the two directions in radians: positive is a left turn, negative a
  // right turn, near pi a turn back.
  const float turn = std::atan2(Cross(in.dir, out.dir), Vec2::Dot(in.dir, out.dir));
  if (std::fabs(turn) > 2.6f) {
    // Round a turning pad: out ahead of the junction and back on the other side.
    const Vec2 c = (in.p + out.p) * 0.5f, r = RightOf(in.dir);
    // Keeps the path 3 m inside the pad's radius. The factors 0.8 and 0.6 below put the side
    // points on the same circle as the point ahead, since 0.64 + 0.36 = 1.
    const float rho = std::max(padRadius - 3.0f, 2.0f);
    return {in.p, c + r * rho * 0.8f + in.dir * rho * 0.6f, c + in.dir * rho,
            c - r * rho * 0.8f + in.dir * rho * 0.6f, out.p};
  }
  float s = 0;
  const auto p = Meet(in.p, in.dir, out.p, out.dir * -1.0f, &s);
  // A straight line does for turns under about 10 degrees, for parallel lanes, and where the two
  // lanes' lines cross behind the incoming end, which would make the curve double back.
  if (std::fabs(turn) < 0.17f || !p || s <= 0) return {in.p, out.p};
  // A quadratic Bezier curve with the crossing point as its control point, so it leaves along
  // `in.dir` and arrives along `out.dir`.
  auto bezier = [&](float t) {
    return in.p * ((1 - t) * (1 - t)) + *p * (2 * t * (1 - t)) + out.p * (t * t);
  };
  return {in.p, bezier(1.0f / 3), bezier(2.0f / 3), out.p};
}

// Whether a lane may turn from `in` into `out` (right-hand traffic): straight on keeps its
// lane, right turns go from the outer lanes, left turns from the inner ones.
bool Allowed(const LaneEnd& in, const LaneEnd& out, bool deadEnd) {
  const float turn = std::atan2(Cross(in.dir, out.dir), Vec2::Dot(in.dir, out.dir));
  // Turning back onto the same road is for dead ends only, into the lane of the same number.
  if (in.road == out.road) return deadEnd && in.lane == out.lane;
  if (std::fabs(turn) > 2.6f) return false;
  if (std::fabs(turn) < 0.6f) {
    // Where the road narrows, surplus lanes merge into the outermost one: from three lanes to two,
    // lanes 1 and 2 both go to lane 1. Where it widens, the outermost lane also feeds the new
    // ones: from one lane to three, lane 0 leads to 0, 1 and 2.
    const int to = std::min(in.lane, out.lanes - 1);
    return out.lane == to || (in.lane == in.lanes - 1 && out.lane > to);
  }
  if (turn < 0) return in.lane == in.lanes - 1 && out.lane == out.lanes - 1;  // right
  return in.lane == 0 && out.lane == 0;                                       // left
}

}  // namespace

int RoadNetwork::Junction(Vec2 p) {
  // A linear search; the first point given for a junction stays its position. Junctions are only
  // ever appended, so an index once returned stays valid.
  for (std::size_t i = 0; i < nodes_.size(); ++i)
    if (Vec2::Distance(nodes_[i].p, p) < 0.05f) return static_cast<int>(i);
  nodes_.push_back({p, {}});
  return static_cast<int>(nodes_.size()) - 1;
}

void RoadNetwork::Road(int a, int b, const RoadKind& kind) {
  const int id = static_cast<int>(ways_.size());
  // `a` and `b` must be indices from Junction. The setbacks stay 0 until Build, because they
  // depend on all the roads that meet at each end.
  ways_.push_back({a, b, kind, 0, 0});
  nodes_[static_cast<std::size_t>(a)].roads.push_back(id);
  nodes_[static_cast<std::size_t>(b)].roads.push_back(id);
}

void RoadNetwork::Road(const std::vector<Vec2>& points, const RoadKind& kind) {
  // Neighbouring pieces share the junction between them, and so do polylines that pass through the
  // same point. Fewer than two points add no road.
  for (std::size_t i = 0; i + 1 < points.size(); ++i)
    Road(Junction(points[i]), Junction(points[i + 1]), kind);
}

Vec2 RoadNetwork::Out(int road, int junction) const {
  const Way& w = ways_[static_cast<std::size_t>(road)];
  const Vec2 a = nodes_[static_cast<std::size_t>(w.a)].p,
             b = nodes_[static_cast<std::size_t>(w.b)].p;
  return w.a == junction ? Unit(b - a) : Unit(a - b);
}

float RoadNetwork::Setback(int road, int junction) const {
  const Node& n = nodes_[static_cast<std::size_t>(junction)];
  const float w = ways_[static_cast<std::size_t>(road)].kind.width;
  // A dead end is not trimmed; its turning pad overlaps the road's end instead.
  if (n.roads.size() == 1) return 0;
  const Vec2 d = Out(road, junction);
  float back = 0;
  for (int other : n.roads) {
    if (other == road) continue;
    const Vec2 e = Out(other, junction);
    const float wo = ways_[static_cast<std::size_t>(other)].kind.width;
    const float cosA = Vec2::Dot(d, e), sinA = std::fabs(Cross(d, e));
    // Two roads within 60 degrees of straight on count as a bend; the rest are handled as
    // crossings below.
    if (n.roads.size() == 2 && cosA < -0.5f) {
      // A bend: back far enough for the outer edges to meet.
      const float half = std::acos(std::clamp(-cosA, -1.0f, 1.0f)) / 2;
      // `half` is half the change of direction. Two 10 m roads bending by 40 degrees are each cut
      // back 5 * tan(20) + 1, about 2.8 m. The clamp above keeps rounding from handing acos a
      // value beyond 1.
      back = std::max(back, std::max(w, wo) / 2 * std::tan(half) + 1);
    } else if (sinA > 0.34f) {
      // Far enough to clear the other road's edge: an 8 m road meeting a 12 m one at right angles
      // stops 6 + 0.5 m short. Roads within about 20 degrees of parallel are passed over, as
      // dividing by a small sine would trim far too much.
      back = std::max(back, (wo / 2 + w / 2 * std::fabs(cosA)) / sinA + 0.5f);
    }
  }
  return back;
}

std::vector<RoadNetwork::Median> RoadNetwork::Build(World& world,
                                                    std::vector<std::string>& problems) {
  std::vector<Median> medians;
  std::map<int, std::vector<LaneEnd>> incoming, outgoing;
  for (std::size_t i = 0; i < ways_.size(); ++i) {
    Way& w = ways_[i];
    const int id = static_cast<int>(i);
    // Stored before the length check, because the junction pass reads the setbacks even of roads
    // that are skipped here.
    w.setbackA = Setback(id, w.a);
    w.setbackB = Setback(id, w.b);
    const Vec2 A = nodes_[static_cast<std::size_t>(w.a)].p,
               B = nodes_[static_cast<std::size_t>(w.b)].p;
    const Vec2 d = Unit(B - A), r = RightOf(d);
    const float length = Vec2::Distance(A, B) - w.setbackA - w.setbackB;
    const Vec2 pa = A + d * w.setbackA, pb = B - d * w.setbackB;
    // Room for a zebra crossing at both ends and a metre between, 9 m in all, asked of roads
    // without crossings too. A shorter road is reported and gets no surface, kerbs or lanes,
    // though its junctions are still paved.
    if (length < 2 * kCrossing + 1) {
      problems.push_back("the road from " + std::to_string(A.x) + ", " + std::to_string(A.y) +
                         " to " + std::to_string(B.x) + ", " + std::to_string(B.y) +
                         " is too short for its junctions");
      continue;
    }
    const RoadKind& k = w.kind;
    const float half = k.width / 2;
    // Three roads make a real junction; bends and dead ends get no zebra.
    const bool crossA = k.crossings && nodes_[static_cast<std::size_t>(w.a)].roads.size() >= 3;
    const bool crossB = k.crossings && nodes_[static_cast<std::size_t>(w.b)].roads.size() >= 3;
    // The carriageways, each textured across its own width.
    std::vector<std::pair<float, float>> ways;
    // Offsets from the centre line, negative on the left of the direction from a to b. A 20 m road
    // with a 4 m median gives -10 to -2 and 2 to 10.
    if (k.median > 0)
      ways = {{-half, -k.median / 2}, {k.median / 2, half}};
    else
      ways = {{-half, half}};
    const float from = crossA ? kCrossing : 0, to = length - (crossB ? kCrossing : 0);
    // With crossings at both ends, a 120 m road leaves 112 m to pave: three pieces of about 37 m.
    const int pieces = std::max(1, static_cast<int>(std::ceil((to - from) / kPiece)));
    for (auto [l, rr] : ways) {
      for (int p = 0; p < pieces; ++p) {
        const float s0 = from + (to - from) * static_cast<float>(p) / static_cast<float>(pieces);
        const float s1 =
            from + (to - from) * static_cast<float>(p + 1) / static_cast<float>(pieces);
        const Vec2 a = pa + d * s0, b = pa + d * s1;
        // Area and position come from the middle of each piece, so a long road is divided among
        // the areas it runs through.
        const std::string area = areaOf_((a + b) * 0.5f);
        // The last argument starts the texture where the previous piece left off, so the markings
        // run on across the joint.
        world.grid.Render(area, k.surface, At((a + b) * 0.5f))
            .Strip(a, b, l, rr, 0, k.period, s0 / k.period);
        world.grid.Solid(area, At((a + b) * 0.5f)).Strip(a, b, l, rr, 0, k.period, 0);
      }
      auto zebra = [&](float s0) {
        const Vec2 a = pa + d * s0, b = pa + d * (s0 + kCrossing);
        const std::string area = areaOf_(a);
        // Stripes run along the road: u across the carriageway in metres.
        MeshBuilder& m = world.grid.Render(area, mat::kCrossing, At(a));
        const auto first = m.mesh.uv0.size();
        m.Strip(a, b, l, rr, 0, kCrossing, 0);
        // Only the vertices this strip added are scaled. A 9 m carriageway multiplies u by 3, so
        // the stripes keep their width on roads of different width.
        for (auto t = first; t < m.mesh.uv0.size(); ++t) m.mesh.uv0[t].x *= (rr - l) / 3;
        world.grid.Solid(area, At(a)).Strip(a, b, l, rr, 0, 1, 0);
      };
      if (crossA) zebra(0);
      if (crossB) zebra(length - kCrossing);
    }
    if (k.median > 0) {
      for (int p = 0; p < pieces; ++p) {
        // Medians run the whole trimmed length, between the zebras too, unlike the carriageway
        // pieces. They start 5 cm below the road so that no gap shows at their foot.
        const float s0 = length * static_cast<float>(p) / static_cast<float>(pieces);
        const float s1 = length * static_cast<float>(p + 1) / static_cast<float>(pieces);
        const auto outline = Band(pa + d * s0, pa + d * s1, k.median / 2);
        const Vec2 c = pa + d * ((s0 + s1) / 2);
        world.grid.Render(areaOf_(c), mat::kPavement, At(c)).Prism(outline, -0.05f, kKerb, 2);
        world.grid.Solid(areaOf_(c), At(c)).Prism(outline, -0.05f, kKerb, 2);
      }
      medians.push_back({pa, pb, k.median});
    }
    world.map.push_back({layer::kRoads, Band(pa, pb, half), kRoadColour});
    // The kerb keeps a pointer to the caller's RoadKind, one more reason why the kinds must
    // outlive the network.
    kerbs_.push_back(
        {pa - r * half, pb - r * half, r * -1.0f, areaOf_((pa + pb) * 0.5f), &k, false});
    kerbs_.push_back({pa + r * half, pb + r * half, r, areaOf_((pa + pb) * 0.5f), &k, true});

    // The lanes, inner lane first, on the right of their direction of travel.
    for (int dir = 0; dir < 2; ++dir) {
      const Vec2 start = dir == 0 ? pa : pb, end = dir == 0 ? pb : pa;
      const Vec2 travel = dir == 0 ? d : d * -1.0f, right = RightOf(travel);
      for (int lk = 0; lk < k.lanes; ++lk) {
        // The middle of the lane, measured from the centre line: with a 2 m median and 3 m lanes,
        // lane 0 runs at 2.5 m and lane 1 at 5.5 m.
        const float off = k.median / 2 + k.laneWidth * (static_cast<float>(lk) + 0.5f);
        const Vec2 s = start + right * off, e = end + right * off;
        world.roads.Lane({At(s), At(e)}, k.laneWidth);
        const int endJ = dir == 0 ? w.b : w.a, startJ = dir == 0 ? w.a : w.b;
        // The connectors later start and end on these very points, which is how the road graph
        // comes to join them to the lanes.
        incoming[endJ].push_back({id, lk, k.lanes, e, travel, k.laneWidth});
        outgoing[startJ].push_back({id, lk, k.lanes, s, travel, k.laneWidth});
      }
    }
  }

  // The junctions: paved between the trimmed road ends, lanes joined across them.
  for (std::size_t j = 0; j < nodes_.size(); ++j) {
    const Node& n = nodes_[j];
    const int jid = static_cast<int>(j);
    std::vector<Vec2> pts;
    float padRadius = 0;
    if (n.roads.size() == 1) {
      const Way& w = ways_[static_cast<std::size_t>(n.roads[0])];
      padRadius = w.kind.width / 2 + kPadMargin;
      // The pad's centre lies 5 m past the road's end. For a 10 m road the radius is 10 m and the
      // road's end corners are 7.1 m from the centre, so the pad covers them without a gap.
      pts = Disc(n.p + Out(n.roads[0], jid) * -(padRadius - w.kind.width / 2), padRadius, 16);
    } else {
      struct Leg {
        float angle;
        Vec2 d;
        float half, back;
      };
      std::vector<Leg> legs;
      for (int r : n.roads) {
        const Way& w = ways_[static_cast<std::size_t>(r)];
        const Vec2 d = Out(r, jid);
        const float back = w.a == jid ? w.setbackA : w.setbackB;
        legs.push_back({std::atan2(d.y, d.x), d, w.kind.width / 2, back});
        const Vec2 e = n.p + d * back;
        pts.push_back(e + LeftOf(d) * (w.kind.width / 2));
        pts.push_back(e + RightOf(d) * (w.kind.width / 2));
      }
      // Sorted by angle, each leg is followed by its neighbour counter-clockwise; the modulo below
      // pairs the last with the first.
      std::sort(legs.begin(), legs.end(),
                [](const Leg& a, const Leg& b) { return a.angle < b.angle; });
      for (std::size_t i = 0; i < legs.size(); ++i) {
        // Edges of nearly opposite legs can cross far away, so a meeting point is used only if it
        // is close to the junction compared with the setbacks and widths.
        const Leg &a = legs[i], &b = legs[(i + 1) % legs.size()];
        // Between one leg and the next counter-clockwise: the first's left edge meets the
        // second's right edge.
        if (auto m = Meet(n.p + LeftOf(a.d) * a.half, a.d, n.p + RightOf(b.d) * b.half, b.d))
          if (Vec2::Distance(*m, n.p) < std::max(a.back, b.back) + std::max(a.half, b.half) + 1)
            pts.push_back(*m);
      }
    }
    // The hull sorts the points itself, so the order in which corners were collected does not
    // matter.
    const auto outline = Hull(pts);
    const std::string area = areaOf_(n.p);
    world.grid.Render(area, mat::kAsphalt, At(n.p)).Flat(outline, 0, 6);
    world.grid.Solid(area, At(n.p)).Flat(outline, 0, 1);
    world.map.push_back({layer::kRoads, outline, kRoadColour});

    // Skipped roads left no lane ends, so nothing is joined to them here.
    for (const LaneEnd& in : incoming[jid])
      for (const LaneEnd& out : outgoing[jid])
        if (Allowed(in, out, n.roads.size() == 1)) {
          std::vector<Vec3> line;
          for (Vec2 p : Connector(in, out, padRadius)) line.push_back(At(p));
          // The link takes the width of the narrower of its two lanes.
          world.roads.Lane(line, std::min(in.width, out.width));
        }
  }
  return medians;
}

}  // namespace citygen

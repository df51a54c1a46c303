/*
 * Turns an "AnimationStates" JSON document into the tables an Animator runs on, with names
 * resolved to indices. FromJson reads parameters, then states, then the start state, then
 * transitions, because the later parts look up names in the earlier ones. ReadTarget and
 * ReadCondition each decode one member and return false after reporting a fault. A faulty entry is
 * left out or keeps its defaults, while missing states or an unknown start state reject the whole
 * asset.
 */
#include "engine/animation/AnimationStates.h"

#include <string_view>

#include "engine/content/FieldCodec.h"

namespace vx {
namespace {

// One row ties a property's name in content to its enum value and to the shape of its value;
// ReadTarget picks its parsing branch by count.
struct PropertyName {
  std::string_view name;
  AnimProperty property;
  int count;  // numbers in the value; 0: a bool
};
constexpr PropertyName kProperties[] = {
    {"position", AnimProperty::Position, 3},     {"rotation", AnimProperty::Rotation, 3},
    {"scale", AnimProperty::Scale, 3},           {"alpha", AnimProperty::Alpha, 1},
    {"color", AnimProperty::Color, 4},           {"groupAlpha", AnimProperty::GroupAlpha, 1},
    {"uiPosition", AnimProperty::UiPosition, 2}, {"uiSize", AnimProperty::UiSize, 2},
    {"shown", AnimProperty::Shown, 0},
};

// Splits the key into child path and property, then parses the value in the form that property
// needs. On false, t may be partly filled and must be dropped.
bool ReadTarget(const std::string& key, const Json& v, AnimTarget& t, BindContext& ctx) {
  // The last slash separates the two, so "Title/Icon/scale" gives path "Title/Icon" and property
  // "scale", while plain "alpha" gives an empty path, meaning the animator's own object.
  auto slash = key.rfind('/');
  t.path = slash == std::string::npos ? "" : key.substr(0, slash);
  std::string prop = slash == std::string::npos ? key : key.substr(slash + 1);
  const PropertyName* p = nullptr;
  for (const auto& k : kProperties)
    if (k.name == prop) p = &k;
  if (!p) {
    ctx.Error("unknown property \"" + prop + "\"");
    return false;
  }
  t.property = p->property;
  if (p->count == 0) {
    if (!v.is_boolean()) return detail::TypeError(ctx, "true or false", v);
    // Stored as 1 or 0, so that a bool fits the same float array as the other values.
    t.value[0] = v.get<bool>() ? 1 : 0;
    return true;
  }
  // Colors go through the field codec, so they take the same forms here as in other content; this
  // has to come before the plain float list below.
  if (p->property == AnimProperty::Color) {
    Color c;
    if (!FieldCodec<Color>::Read(v, c, ctx)) return false;
    t.value = {c.r, c.g, c.b, c.a};
    return true;
  }
  if (p->count == 1) {
    if (!v.is_number()) return detail::TypeError(ctx, "a number", v);
    t.value[0] = v.get<float>();
    return true;
  }
  if (!detail::ReadFloats(v, t.value.data(), p->count, ctx,
                          p->count == 2 ? "two numbers" : "three numbers"))
    return false;
  // The quaternion is worked out once at load, since the animator blends rotations between
  // quaternions and not between Euler degrees.
  if (p->property == AnimProperty::Rotation)
    t.rotation = Quat::Euler(t.value[0], t.value[1], t.value[2]);
  return true;
}

// The kind of the named parameter decides which JSON forms are accepted and which test results, so
// a.parameters must be filled before this is called.
bool ReadCondition(const AnimationStates& a, const std::string& name, const Json& v,
                   AnimCondition& c, BindContext& ctx) {
  c.parameter = a.FindParameter(name);
  if (c.parameter < 0) {
    ctx.Error("no parameter \"" + name + "\"");
    return false;
  }
  switch (a.parameters[static_cast<std::size_t>(c.parameter)].kind) {
    case AnimParamKind::Trigger:
      // Only true is accepted: a transition can wait for a trigger to be set, but not for it to be
      // unset.
      if (!v.is_boolean() || !v.get<bool>()) return detail::TypeError(ctx, "true (a trigger)", v);
      c.test = AnimCondition::Test::Set;
      return true;
    case AnimParamKind::Bool:
      if (!v.is_boolean()) return detail::TypeError(ctx, "true or false", v);
      c.test = AnimCondition::Test::Is;
      c.flag = v.get<bool>();
      return true;
    case AnimParamKind::Int:
      if (v.is_number_integer()) {
        c.test = AnimCondition::Test::Equals;
        c.number = v.get<int>();
        return true;
      }
      // The comparison form is an object with exactly one member: {"above": 3} gives test Above
      // with number 3. A second member, or an unknown word, ends in the type error after the
      // switch.
      if (v.is_object() && v.size() == 1 && v.begin().value().is_number_integer()) {
        const std::string& op = v.begin().key();
        c.number = v.begin().value().get<int>();
        if (op == "not")
          c.test = AnimCondition::Test::NotEquals;
        else if (op == "above")
          c.test = AnimCondition::Test::Above;
        else if (op == "below")
          c.test = AnimCondition::Test::Below;
        else
          break;
        return true;
      }
      break;
  }
  return detail::TypeError(ctx, "a whole number or {\"not\" | \"above\" | \"below\": n}", v);
}

}  // namespace

// Linear search that returns the first match, or -1. The index stays meaningful only while the
// list keeps its order, and the animator's values use the same index.
int AnimationStates::FindParameter(std::string_view name) const {
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimationStates::FindState(std::string_view name) const {
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

std::shared_ptr<AnimationStates> AnimationStates::FromJson(const Json& j, BindContext& ctx) {
  auto a = std::make_shared<AnimationStates>();
  // Returns null both for an absent member and for one of the wrong type, but reports only the
  // second, so optional members can be left out silently.
  auto member = [&](const char* key, bool (Json::*is)() const noexcept,
                    const char* what) -> const Json* {
    if (!j.contains(key)) return nullptr;
    if (!(j[key].*is)()) {
      ctx.Error(std::string("\"") + key + "\" must be " + what);
      return nullptr;
    }
    return &j[key];
  };

  if (const Json* ps = member("parameters", &Json::is_object, "an object of parameters"))
    for (auto it = ps->begin(); it != ps->end(); ++it) {
      AnimParam p;
      p.name = it.key();
      const Json& v = it.value();
      if (v.is_boolean()) {
        p.kind = AnimParamKind::Bool;
        p.startBool = v.get<bool>();
      } else if (v.is_number_integer()) {
        p.kind = AnimParamKind::Int;
        p.startInt = v.get<int>();
      } else if (v.is_string() && v.get<std::string>() == "trigger") {
        p.kind = AnimParamKind::Trigger;
      } else {
        ctx.Error("parameter \"" + p.name + "\" must be a whole number, a bool or \"trigger\"");
        // The parameter is left out, so a condition that names it will fail too and take its
        // transition with it.
        continue;
      }
      a->parameters.push_back(std::move(p));
    }

  const Json* ss = member("states", &Json::is_object, "an object of states");
  if (!ss || ss->empty()) {
    // A wrong type has been reported by member() already; this line covers the two other cases, an
    // absent member and an empty object.
    if (!j.contains("states") || ss) ctx.Error("there are no \"states\"");
    return nullptr;
  }
  for (auto it = ss->begin(); it != ss->end(); ++it) {
    AnimState s;
    s.name = it.key();
    const Json& sj = it.value();
    // Each PushField needs its PopField on every path, which is why faults inside a state do not
    // return early.
    ctx.PushField(s.name);
    if (!sj.is_object()) {
      detail::TypeError(ctx, "an object", sj);
    } else {
      if (sj.contains("duration")) {
        // A refused duration leaves the default of 0, which makes the state take its values at
        // once.
        if (sj["duration"].is_number() && sj["duration"].get<float>() >= 0)
          s.duration = sj["duration"].get<float>();
        else
          detail::TypeError(ctx, "a duration of 0 or more seconds", sj["duration"]);
      }
      if (sj.contains("ease")) {
        if (sj["ease"] == "smooth")
          s.ease = AnimEase::Smooth;
        else if (sj["ease"] != "linear")
          detail::TypeError(ctx, "\"linear\" or \"smooth\"", sj["ease"]);
      }
      if (sj.contains("values")) {
        if (!sj["values"].is_object()) {
          detail::TypeError(ctx, "an object of values", sj["values"]);
        } else {
          for (auto v = sj["values"].begin(); v != sj["values"].end(); ++v) {
            AnimTarget t;
            ctx.PushField(v.key());
            // A faulty value is dropped on its own; the other values of the state are kept.
            if (ReadTarget(v.key(), v.value(), t, ctx)) s.targets.push_back(std::move(t));
            ctx.PopField();
          }
        }
      }
    }
    ctx.PopField();
    // The state is added even when its body was faulty, so that "start" and the transitions can
    // still name it.
    a->states.push_back(std::move(s));
  }

  if (j.contains("start")) {
    // Without "start" the index stays 0, the first state in the JSON object's iteration order.
    a->start = j["start"].is_string() ? a->FindState(j["start"].get<std::string>()) : -1;
    if (a->start < 0) {
      ctx.Error("\"start\" names no state");
      return nullptr;
    }
  }

  if (const Json* ts = member("transitions", &Json::is_array, "a list of transitions"))
    for (std::size_t i = 0; i < ts->size(); ++i) {
      const Json& tj = (*ts)[i];
      ctx.PushField("transitions[" + std::to_string(i) + "]");
      AnimTransition t;
      // Gives a state's index, -1 for "any" where that is allowed, or -2 for a fault. FindState's
      // own -1 has to become -2, or a misspelled name in "from" would be taken for "any".
      auto state = [&](const char* key, bool anyAllowed) {
        if (!tj.is_object() || !tj.contains(key) || !tj[key].is_string()) return -2;
        std::string n = tj[key].get<std::string>();
        if (anyAllowed && n == "any") return -1;
        int s = a->FindState(n);
        return s < 0 ? -2 : s;
      };
      t.from = state("from", true);
      t.to = state("to", false);
      bool good = t.from != -2 && t.to >= 0;
      if (!good) ctx.Error("\"from\" and \"to\" must name states (\"from\" may be \"any\")");
      // From here on good gates each check, so a transition whose states are wrong is not examined
      // further.
      if (good && tj.contains("done")) {
        good = tj["done"].is_boolean();
        if (good)
          t.done = tj["done"].get<bool>();
        else
          ctx.Error("\"done\" must be true or false");
      }
      if (good && tj.contains("when")) {
        if (!tj["when"].is_object()) {
          good = detail::TypeError(ctx, "an object of conditions", tj["when"]);
        } else {
          for (auto c = tj["when"].begin(); c != tj["when"].end(); ++c) {
            AnimCondition cond;
            ctx.PushField(c.key());
            if (ReadCondition(*a, c.key(), c.value(), cond, ctx))
              t.conditions.push_back(cond);
            else
              good = false;
            // The loop goes on after a bad condition, so that one load reports all the faulty
            // conditions of a transition.
            ctx.PopField();
          }
        }
      }
      // With no condition and no wait for the blend, the transition would hold on every step. An
      // empty "when" object is caught here as well.
      if (good && t.conditions.empty() && !t.done) {
        ctx.Error("a transition needs \"when\" or \"done\"");
        good = false;
      }
      ctx.PopField();
      // A transition is kept whole or not at all: dropping just its bad condition would let it
      // fire more often than the content says.
      if (good) a->transitions.push_back(std::move(t));
    }
  // Faults were logged; what was understood still runs, so one bad line does not freeze a menu.
  return a;
}

}  // namespace vx

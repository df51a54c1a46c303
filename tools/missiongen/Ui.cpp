/*
 * Stateless builders that turn arguments into JSON for the scene format. The small ones each
 * return one component, Obj gathers components and children into an object, and Label, Button and
 * PriceBadge combine both into widgets. Several optional keys are written only when they differ
 * from the usual case, which keeps the output short.
 */
#include "Ui.h"

namespace missiongen {

namespace {
constexpr const char* kGame = "game";  // the id GAME carries in the driving part
constexpr const char* kRounded = "Garage/Sprites/Rounded";
}  // namespace

Json Obj(const std::string& name, Json components, Json children, const std::string& id,
         bool shown) {
  Json o = {{"name", name}};
  if (!id.empty()) o["id"] = id;
  if (!shown) o["shown"] = false;
  // A braced {} arrives as null: no components.
  o["components"] = components.is_null() ? Json::array() : std::move(components);
  if (!children.is_null() && !children.empty()) o["children"] = std::move(children);
  return o;
}

// Rebuilds the object so that "name" comes first, as ordered_json keeps insertion order. A
// position already present is overwritten; with yaw 0 an existing rotation stays as it was. The
// object must have a name.
Json Placed(Json object, float x, float y, float z, float yaw) {
  Json out = {{"name", object["name"]}};
  for (auto& [k, v] : object.items())
    if (k != "name") out[k] = v;
  out["position"] = {x, y, z};
  if (yaw != 0) out["rotation"] = {0, yaw, 0};
  return out;
}

// Both anchors are the same point, so the size is absolute and does not follow the parent's.
Json Rect(float ax, float ay, float x, float y, float w, float h) {
  return {{"type", "UiRect"},
          {"anchorMin", {ax, ay}},
          {"anchorMax", {ax, ay}},
          {"position", {x, y}},
          {"size", {w, h}}};
}

// The anchors span the parent, and size is what is added to that span: zero means an exact fit,
// not an empty box.
Json Stretch() {
  return {{"type", "UiRect"},
          {"anchorMin", {0, 0}},
          {"anchorMax", {1, 1}},
          {"position", {0, 0}},
          {"size", {0, 0}}};
}

Json Image(const std::string& color, const std::string& sprite, bool blocks) {
  Json j = {{"type", "Image"}, {"color", color}};
  if (!sprite.empty()) j["sprite"] = sprite;
  if (!blocks) j["blocksPointer"] = false;
  // Pictures keep their proportions, but the rounded background has to fill whatever shape it is
  // given, such as 840 by 230.
  if (!sprite.empty() && sprite != kRounded) j["preserveAspect"] = true;
  return j;
}

// Never blocks the pointer, so a caption lying over a button does not take its clicks.
Json Text(const std::string& text, int size, const std::string& align, const std::string& color) {
  return {{"type", "Text"},     {"text", text},   {"fontSize", size},
          {"alignment", align}, {"color", color}, {"blocksPointer", false}};
}

Json Outline() { return {{"type", "TextOutline"}, {"color", "#000000c0"}, {"distance", {2, -2}}}; }

Json Animator(const std::string& states, bool unscaled) {
  Json j = {{"type", "Animator"}, {"states", states}};
  if (unscaled) j["unscaledTime"] = true;
  return j;
}

Json Call(const std::string& target, const std::string& op) {
  return {{"target", target}, {"op", op}};
}

Json Key(const std::string& key, const std::string& target, const std::string& op) {
  return {{"type", "KeyBinding"}, {"key", key}, {"onPressed", {Call(target, op)}}};
}

Json Canvas(int sortOrder) { return {{"type", "Canvas"}, {"sortOrder", sortOrder}}; }

Json Label(const std::string& name, float ax, float ay, float x, float y, float w, float h,
           const std::string& text, int size, const std::string& id, const std::string& align,
           const std::string& color) {
  return Obj(name, {Rect(ax, ay, x, y, w, h), Text(text, size, align, color), Outline()}, {}, id);
}

Json Button(const std::string& name, float ax, float ay, float x, float y, float w, float h,
            const std::string& caption, const std::string& op, const std::string& color,
            const std::string& id) {
  // The caption covers the whole button, and its font size follows the height alone, rounded down:
  // 76 high gives 30, 64 gives 25. A long caption needs a wider button.
  Json label = Label("Label", 0.5f, 0.5f, 0, 0, w, h, caption, static_cast<int>(h * 0.4f));
  return Obj(name,
             {Rect(ax, ay, x, y, w, h),
              Image(color, kRounded, true),
              {{"type", "Button"}, {"onClick", {Call(kGame, op)}}},
              {{"type", "ButtonSound"}, {"soundIndex", 1}}},
             {label}, id);
}

Json PriceBadge(const std::string& name, float ax, float ay, float x, float y, float size,
                const std::string& id, const std::string& amountId) {
  // Written out because Rect sets no pivot. With the pivot at the left middle, the position is the
  // text's left edge, so longer amounts grow away from the icon. A 56 badge gets a gap of 11.2, a
  // width of 224 and font size 39.
  Json amount = Obj("Amount",
                    {{{"type", "UiRect"},
                      {"anchorMin", {1, 0.5}},
                      {"anchorMax", {1, 0.5}},
                      {"pivot", {0, 0.5}},
                      {"position", {size * 0.2f, 0}},
                      {"size", {size * 4, size}}},
                     Text("0", static_cast<int>(size * 0.7f), "middleLeft"),
                     Outline()},
                    {}, amountId);
  return Obj(name, {Rect(ax, ay, x, y, size, size), Image("#ffffffff", "Garage/Sprites/Gold")},
             {amount}, id);
}

}  // namespace missiongen

#pragma once
// Builders for the scene format's objects and the interface widgets the mission screens are
// made of, so a panel reads as a short list of its parts.
#include <nlohmann/json.hpp>
#include <string>

namespace missiongen {

using Json = nlohmann::ordered_json;

// A scene object; `id` and `shown` only when they matter.
Json Obj(const std::string& name, Json components = Json::array(), Json children = Json::array(),
         const std::string& id = "", bool shown = true);
Json Placed(Json object, float x, float y, float z, float yaw = 0);

// --- interface ---
// A rectangle anchored at (ax, ay) of its parent, its centre `x`, `y` units from there.
Json Rect(float ax, float ay, float x, float y, float w, float h);
Json Stretch();  // the parent's whole rectangle
Json Image(const std::string& color, const std::string& sprite = "", bool blocks = false);
Json Text(const std::string& text, int size, const std::string& align = "middleCenter",
          const std::string& color = "#e8ecf2ff");
Json Outline();
Json Animator(const std::string& states, bool unscaled = false);
Json Call(const std::string& target, const std::string& op);
Json Key(const std::string& key, const std::string& target, const std::string& op);
Json Canvas(int sortOrder);

// A label: a rectangle with a text and its outline.
Json Label(const std::string& name, float ax, float ay, float x, float y, float w, float h,
           const std::string& text, int size, const std::string& id = "",
           const std::string& align = "middleCenter", const std::string& color = "#e8ecf2ff");
// A rounded button calling `op` on GAME, with its caption.
Json Button(const std::string& name, float ax, float ay, float x, float y, float w, float h,
            const std::string& caption, const std::string& op, const std::string& color,
            const std::string& id = "");
// A price badge as the world's price labels fill it: a currency icon with the amount text as
// its first child.
Json PriceBadge(const std::string& name, float ax, float ay, float x, float y, float size,
                const std::string& id, const std::string& amountId = "");

}  // namespace missiongen

#pragma once
// The HUD's speedometer: the player's car's speed in whole km/h and a bar filled up to it.
#include "engine/content/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace vx {

class VX_GameManager;

class Speedometer : public Component {
 public:
  VX_GameManager* game = nullptr;
  Text* speedText = nullptr;
  Image* speedBar = nullptr;
  float fullScaleSpeed = 300;  // km/h at which the bar is full

  void OnFrame() override;

  template <class B>
  static void Describe(B& t) {
    t.field("game", &Speedometer::game)
        .field("speedText", &Speedometer::speedText)
        .field("speedBar", &Speedometer::speedBar)
        .field("fullScaleSpeed", &Speedometer::fullScaleSpeed);
  }

 private:
  int shown_ = -1;  // the number on show, so the text changes only when it does
};

}  // namespace vx

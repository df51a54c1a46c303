#pragma once
// The full-screen advert the service shows: a picture, a countdown and a close button. It sits
// above every other canvas and survives scene changes, as the platform's own advert would.
#include "engine/core/Component.h"

namespace vx {

class AdvertService;
class Text;

class AdvertScreen : public Component {
 public:
  AdvertService* service = nullptr;
  Text* countdown = nullptr;
  Text* closeLabel = nullptr;

  // Builds the screen's objects for an advert of the service.
  static SceneObject& Open(Engine& engine, AdvertService& service, bool testMode);

  void OnFrame() override;
  void OnDestroyed() override;
};

}  // namespace vx

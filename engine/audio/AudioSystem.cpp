#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"

namespace vx {

void AudioSystem::SetListenerVolume(float v) {
  volume_ = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0;
}

void AudioSystem::EndFrame(Engine& engine) {
  const float dt = engine.time().unscaledDeltaTime();
  // Advancing may end a source; its listeners are not called, so the list cannot change here.
  for (AudioSource* s : sources_) s->Advance(dt);
}

}  // namespace vx

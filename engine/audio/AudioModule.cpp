/*
 * Connects audio to the engine: its components and clip type become known to the type registry,
 * ".wav" files get their loader, and the system that advances active sources is added.
 */
#include "engine/audio/AudioModule.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/Resources.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Engine.h"

namespace vx {

void RegisterAudio(Engine& engine) {
  engine.types().AddComponent<AudioSource>("AudioSource");
  engine.types().AddComponent<AudioListener>("AudioListener");
  engine.types().Name(typeid(AudioClip), "AudioClip");
  engine.resources().AddFileLoader(".wav", &AudioClip::LoadWavFile);
  engine.AddSystem<AudioSystem>();
}

}  // namespace vx

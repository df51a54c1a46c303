/*
 * Registers the "QualityLevels" asset type and adds the Application and QualitySettings systems,
 * each constructed with the engine it serves.
 */
#include "engine/app/AppModule.h"

#include "engine/app/Application.h"
#include "engine/app/QualitySettings.h"
#include "engine/content/TypeRegistry.h"
#include "engine/core/Engine.h"

namespace vx {

void RegisterAppServices(Engine& engine) {
  engine.types().AddAsset<QualityLevels>("QualityLevels");
  engine.AddSystem<Application>(engine);
  engine.AddSystem<QualitySettings>(engine);
}

}  // namespace vx

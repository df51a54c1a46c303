// The vinyl screen: one button per decal of the decal catalogue, the selected decal previewed on
// the body's detail layer (shared by every copy of the car, so the city shows the last one put
// on), bought with Apply. The screen always works with a decal's first pattern.
#include "core/DataFactoryManager.h"
#include "customisation/VX_CarMod.h"
#include "engine/core/Engine.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Sprite.h"
#include "garage/VX_MainMenuManager.h"

namespace vx {

namespace {
constexpr float kSelectedDecalScale = 1.2f;
}  // namespace

void VX_MainMenuManager::OpenVinylScreen() {
  const DataCars* rec = CurrentRecord();
  if (!rec) return;
  CloseCustomizeScreen();
  if (vinylScreen) vinylScreen->Show();
  // Each button shows its decal's own artwork, so the buttons follow the catalogue. The tint
  // marks the equipped decal for as long as the screen is open; browsing moves only the
  // enlargement.
  const std::size_t decals = Decals ? Decals->decals.size() : 0;
  for (std::size_t i = 0; i < decalButtons.size(); ++i) {
    Image* image = decalButtons[i] ? decalButtons[i]->Get<Image>() : nullptr;
    if (!image) continue;
    const auto& art = i < decals ? Decals->decals[i].mainTexture : nullptr;
    if (art && (!image->sprite || image->sprite->texture != art))
      image->SetSprite(std::make_shared<Sprite>(art));
    image->color =
        static_cast<int>(i) == rec->equipedDecalIndex ? equipedDecalButtonTint : Color::White();
  }
  DecalApply(rec->equipedDecalIndex);
  CameraView(1);
}

void VX_MainMenuManager::DecalApply(int decalIndex) {
  const DataCars* rec = CurrentRecord();
  const auto* decals = Decals ? &Decals->decals : nullptr;
  if (!rec || !decals || decalIndex < 0 || decalIndex >= static_cast<int>(decals->size())) {
    log().Error("garage: there is no decal " + std::to_string(decalIndex) + " to show");
    return;
  }
  const auto& decal = (*decals)[static_cast<std::size_t>(decalIndex)];
  currentDecalIndex = decalIndex;
  for (std::size_t i = 0; i < decalButtons.size(); ++i) {
    if (!decalButtons[i]) continue;
    const float s = static_cast<int>(i) == decalIndex ? kSelectedDecalScale : 1;
    decalButtons[i]->transform().SetLocalScale({s, s, s});
  }
  const bool other = decalIndex != rec->equipedDecalIndex;
  if (vinylPriceImage) vinylPriceImage->object().SetShown(other);
  if (vinylApply) vinylApply->SetShown(other);
  if (other) UpdatePriceText(decal.price, vinylPriceImage);

  if (decal.decalPatterns.empty()) {
    log().Error("garage: decal " + std::to_string(decalIndex) + " has no pattern");
    return;
  }
  if (currentCarMod) LayDecal(*currentCarMod, decal.mainTexture, decal.decalPatterns.front());
}

void VX_MainMenuManager::LayDecal(VX_CarMod& mod, const std::shared_ptr<Texture>& texture,
                                  const VX_Decals::Decal::DecalPattern& pattern) {
  Material* body = mod.carBody ? mod.carBody->sharedMaterial().get() : nullptr;
  if (!body) return;
  // The detail layer multiplies by two: its mid-grey leaves the paint as it is.
  body->EnableKeyword("_DETAIL_MULX2");
  body->SetTexture("_DetailAlbedoMap", texture);
  body->SetTextureScale("_DetailAlbedoMap", pattern.tiling);
  body->SetFloat("_UVSec", pattern.uvSet);
}

void VX_MainMenuManager::ApplyDecal() {
  DataCars* rec = CurrentRecord();
  const auto* decals = Decals ? &Decals->decals : nullptr;
  if (!rec || !decals || currentDecalIndex < 0 ||
      currentDecalIndex >= static_cast<int>(decals->size()))
    return;
  const VX_Price& price = (*decals)[static_cast<std::size_t>(currentDecalIndex)].price;
  if (!HaveEnough(price)) return;  // the preview stays
  ReductAmount(price);
  rec->equipedDecalIndex = currentDecalIndex;
  rec->equipedDecalPattern = 0;
  DataFactoryManager::data->Save();
  BackToCustomizeScreen();
}

}  // namespace vx

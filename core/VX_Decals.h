#pragma once
// The vinyl decal catalogue; an index is a car's equipedDecalIndex.
#include <memory>
#include <vector>

#include "core/VX_Price.h"
#include "engine/content/TypeRegistry.h"
#include "engine/graphics/Texture.h"

namespace vx {

class VX_Decals : public Asset {
 public:
  struct Decal {
    struct DecalPattern {
      Vec2 tiling{1, 1};  // texture scale of the body's detail layer
      float uvSet = 0;    // which texture-coordinate set of the body mesh it uses
      static void Describe(Fields<DecalPattern>& f) {
        f.field("tiling", &DecalPattern::tiling).field("uvSet", &DecalPattern::uvSet);
      }
    };
    std::shared_ptr<Texture> mainTexture;
    std::vector<DecalPattern> decalPatterns;
    VX_Price price;
    static void Describe(Fields<Decal>& f) {
      f.field("mainTexture", &Decal::mainTexture)
          .field("decalPatterns", &Decal::decalPatterns)
          .field("price", &Decal::price);
    }
  };

  std::vector<Decal> decals;

  template <class B>
  static void Describe(B& t) {
    t.field("decals", &VX_Decals::decals);
  }
};

}  // namespace vx

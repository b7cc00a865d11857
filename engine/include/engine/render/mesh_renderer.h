#pragma once
// MeshRenderer: draws its object's MeshFilter mesh with a simple material.
//
//   { "type": "MeshRenderer", "color": [1, 0.2, 0.2, 1], "lit": true,
//     "texture": "textures/wood.png", "tiling": [2, 2] }
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/mesh_filter.h"
#include "engine/registry.h"

namespace zw {

class Texture;

class MeshRenderer : public Component {
 public:
  Color color{1, 1, 1, 1};
  std::string texture;      // image under the assets folder ("" for none)
  Vec2 tiling{1, 1};        // texture repeats
  Vec2 offset{0, 0};        // texture offset
  bool lit = true;          // false: colour (and texture) as is
  bool transparent = false; // blended with what is behind, using the alpha
                            // (a colour alpha below 1 blends as well)
  bool greyscale = false;   // shown in shades of grey
  bool visible = true;      // false: not drawn (the object keeps working)
  bool castShadows = true;
  bool receiveShadows = true;
  float specular = 0;       // strength of highlights (0: none)
  float shininess = 32;     // highlight sharpness

  // Uses this image instead of the texture path (for example a render
  // texture's image); null returns to the path.
  void SetTexture(std::shared_ptr<const Texture> image);
  // The image to draw with, loaded through the renderer on first use; null
  // when there is none or it could not be loaded.
  const Texture* mainTexture();

  // The MeshFilter on the same object, or nullptr.
  MeshFilter* filter();

  // Enabled renderers on active objects, in the order they were enabled.
  static const std::vector<MeshRenderer*>& AllEnabled();

  void OnEnable() override;
  void OnDisable() override;
  ~MeshRenderer() override;

  static void Reflect(FieldBuilder<MeshRenderer>& f);

 private:
  Handle<MeshFilter> filter_;
  std::shared_ptr<const Texture> override_;
  std::shared_ptr<const Texture> loaded_;
  std::string loadedPath_;
};

}  // namespace zw

#pragma once
// The interface skin: rounded panels and buttons with a darker rim and a
// soft drop shadow, a focus ring, and a set of icons, all drawn from one
// small atlas image the skin paints at start from vector shapes (signed
// distances, so every edge is smooth at any size). Nothing is read from
// disk.
//
// A skinned rectangle is a nine-slice: its corners keep their shape at any
// size and its edges and middle stretch, so a panel costs 9 quads, its
// shadow 9 more. Every quad samples the same atlas, so the overlay draws a
// whole page's skin in a few batches.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/ui/ui_rect.h"

namespace zw {

class Texture;
class UiDrawContext;

enum class UiIcon : uint8_t {
  None,
  Play,
  Pause,
  Restart,
  Levels,
  Next,
  Previous,
  Settings,
  Sound,
  Help,
  Back,
  Lock,
  Star,
  Count
};

// The icon of a name ("play", "pause", "restart", "levels", "next",
// "previous", "settings", "sound", "help", "back", "lock", "star"), or none.
std::optional<UiIcon> UiIconFromName(std::string_view name);
const char* UiIconName(UiIcon icon);

class UiSkin {
 public:
  static constexpr int kAtlasWidth = 512;
  static constexpr int kAtlasHeight = 256;
  static constexpr int kCell = 64;

  // The atlas's pixels (RGBA, rows from the top): the same every time.
  static std::vector<uint8_t> PaintAtlas();
  // The atlas image, made the first time it is asked for while the renderer
  // is ready; null before that.
  const std::shared_ptr<const Texture>& atlas(const UiDrawContext& ctx);

  // A rounded rectangle (design units) filled with fill, its rim a darker
  // shade of it; radius in design units (clamped to half the short side);
  // shadow: how far below it its shadow falls (0: none).
  void Panel(UiDrawContext& ctx, const UiRect& rect, Color fill, float radius, float shadow, float alpha = 1);
  // A ring just outside a rounded rectangle (the keyboard focus).
  void Ring(UiDrawContext& ctx, const UiRect& rect, Color color, float radius, float thickness);
  // A soft round blot of colour (a puff of dust), filling the largest
  // square inside rect.
  void Puff(UiDrawContext& ctx, const UiRect& rect, Color color);
  // An icon filling the largest square inside rect, centred, turned
  // rotationDeg clockwise.
  void Icon(UiDrawContext& ctx, const UiRect& rect, UiIcon icon, Color color, float rotationDeg = 0);

  // Where an icon sits in the atlas (pixels).
  static UiRect IconCell(UiIcon icon);

 private:
  // Draws a nine-slice of the atlas cell at (cellX, cellY) whose corners are
  // corner texels wide onto a pixel rectangle with corners of cornerPx;
  // without its middle when that is hidden or empty (a shadow under its
  // panel, a ring), so no pixel is blended for nothing.
  void NineSlice(UiDrawContext& ctx, const UiRect& px, int cellX, int cellY, float corner, float cornerPx,
                 Color color, bool middle = true);
  std::shared_ptr<Texture> atlas_;
  std::shared_ptr<const Texture> shown_;
  bool tried_ = false;
};

}  // namespace zw

#pragma once
// FloatingText: numbers that float up from a point and fade, for points won
// or lost. Put one on the interface root's object; it covers the whole
// canvas and draws over the ordinary widgets.
//
// Show(point, value, colour, stay) writes "+N" for a positive value, "-N" for
// a negative one and "0" for zero, centred on the point: it holds still for
// the stay, then rises by driftDistance design units over floatDuration
// seconds while it fades out in the second half of the rise. The texts come from a pool made when the component wakes (poolSize
// entries, the oldest reused when all are busy), so showing a number
// allocates nothing.
//
//   { "type": "FloatingText", "fontSize": 44, "poolSize": 16 }
#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/math.h"
#include "engine/ui/bursts.h"
#include "engine/ui/glyph_atlas.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/widget.h"

namespace zw {

class Camera;

// Writes the signed text of a value into buf ("+12", "-5", "0"); returns its length.
int FormatSignedValue(int value, char* buf, int bufSize);

class FloatingText : public Widget {
 public:
  FloatingText();

  float fontSize = 44;
  bool bold = true;
  float driftDistance = 90;     // design units risen after the stay
  float floatDuration = 0.75f;  // seconds of rising and fading after the stay
  bool ignoreTimeScale = false; // true: keeps moving while the game is paused
  int poolSize = 16;
  Color shadowColor{0, 0, 0, 0.6f};

  // The first enabled floating text in the world, or nullptr.
  static FloatingText* Find();

  // At a screen point (pixels, origin top left, y down).
  void Show(Vec2 screenPoint, int value, Color color, float stayDuration);
  // At a world point seen by a camera; nothing when the point is behind it.
  void Show(Vec3 worldPoint, const Camera& camera, int value, Color color, float stayDuration);
  // A burst at a screen point (pixels): little stars for a success, a puff
  // for a miss (bursts.h), under the numbers.
  void ShowBurst(Vec2 screenPoint, BurstKind kind);
  int burstPieces() const { return bursts_.live(); }
  // A short text (up to 31 bytes, longer is cut) instead of a number, rising
  // by drift design units (a negative drift: driftDistance).
  void ShowText(Vec2 screenPoint, std::string_view text, Color color, float stayDuration, float drift = -1);

  int activeCount() const;
  // The text of a live entry (tests), "" for none.
  const char* EntryText(int index) const;

  void Awake() override;
  void Update() override;
  void Prepare(float pixelsPerUnit) override;
  void Draw(UiDrawContext& ctx, const UiFrame& frame) override;

  static void Reflect(FieldBuilder<FloatingText>& f);

  // Advances the texts by dt seconds (Update calls it with the frame time).
  void Advance(float dt);

 private:
  struct Entry {
    bool active = false;
    Vec2 start{0, 0};  // design units
    float age = 0;
    float stay = 1;
    Color color;
    std::array<char, 32> text{};
    int textLength = 0;
    float drift = -1;  // design units; negative: driftDistance
    uint64_t serial = 0;
    int builtSize = 0;  // pixel size the mesh was laid out at (0: not yet)
    TextMesh mesh;
  };
  void EnsurePool();
  Entry& TakeSlot(Vec2 screenPoint, Color color, float stayDuration);
  std::vector<Entry> pool_;
  std::shared_ptr<GlyphAtlas> atlas_;
  int atlasSize_ = 0;
  float pixelsPerUnit_ = 1;
  uint64_t serial_ = 0;
  Bursts bursts_;
};

}  // namespace zw

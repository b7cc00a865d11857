/*
 * Draws a PNG avatar: one or two white initials centred on a coloured background. The id alone
 * picks the colour and the display name gives the letters, so renaming an account keeps its
 * colour. When the font cannot be used or the name has no letters to show, the picture is the
 * plain background. Font data is cached for the whole process behind a mutex; the rest works on
 * local data.
 */
#include "server/avatar.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <vector>

namespace zws {
namespace {

struct Rgb {
  uint8_t r, g, b;
};
// The colour index is a hash modulo the number of entries, so adding, removing or reordering
// entries changes the colours of existing accounts.
constexpr Rgb kPalette[] = {{0xE0, 0x5D, 0x44}, {0x3D, 0x8E, 0xC9}, {0x4C, 0xA8, 0x6A}, {0x9B, 0x59, 0xB6},
                            {0xE6, 0x9F, 0x1E}, {0x1A, 0xA3, 0xA3}, {0xD4, 0x4C, 0x8A}, {0x5D, 0x6D, 0x7E}};

// The font file, read once per path; empty when it cannot be read.
const std::vector<unsigned char>& Font(const std::string& path) {
  static std::mutex mutex;
  static std::map<std::string, std::vector<unsigned char>> cache;
  // Held during the file read too, so two threads do not load the same path twice. The returned
  // reference stays valid after unlocking, because map entries do not move on later inserts and
  // nothing here erases or changes them.
  std::lock_guard lock(mutex);
  auto it = cache.find(path);
  if (it == cache.end()) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes;
    if (in) bytes.assign(std::istreambuf_iterator<char>(in), {});
    // A failed read is stored as an empty entry, so a font file that appears later is not noticed
    // until the process restarts.
    it = cache.emplace(path, std::move(bytes)).first;
  }
  return it->second;
}

// The first code point of a UTF-8 text, upper-cased when it is ASCII.
int FirstCodepoint(const std::string& s, size_t at) {
  const auto c = static_cast<unsigned char>(s[at]);
  int cp = c;
  int extra = 0;
  if (c >= 0xF0) cp = c & 0x07, extra = 3;
  else if (c >= 0xE0) cp = c & 0x0F, extra = 2;
  else if (c >= 0xC0) cp = c & 0x1F, extra = 1;
  // For bytes C3 89 the lead leaves 3, and (3 << 6) | 9 = 201, which is U+00C9. The size check
  // ends the loop when the text stops in the middle of a sequence.
  for (int i = 1; i <= extra && at + i < s.size(); ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[at + i]) & 0x3F);
  if (cp >= 'a' && cp <= 'z') cp -= 'a' - 'A';
  return cp;
}

// A word starts at a non-space at the beginning or after a space, so repeated spaces add nothing.
// "Ada B Cole" gives A and C, a single word gives one letter, and a blank name gives none.
std::vector<int> Initials(const std::string& name) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < name.size(); ++i)
    if (name[i] != ' ' && (i == 0 || name[i - 1] == ' ')) starts.push_back(i);
  std::vector<int> out;
  if (starts.empty()) return out;
  out.push_back(FirstCodepoint(name, starts.front()));
  if (starts.size() > 1) out.push_back(FirstCodepoint(name, starts.back()));
  return out;
}

// Appends because stb may hand over the image in several pieces; context is the string passed to
// stbi_write_png_to_func.
void WriteToString(void* context, void* data, int size) {
  static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

}  // namespace

std::string AvatarPng(const std::string& id, const std::string& displayName, int width, int height,
                      const std::string& fontPath) {
  uint32_t h = 2166136261u;  // FNV-1a of the id picks the colour
  for (char c : id) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  const Rgb bg = kPalette[h % std::size(kPalette)];
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  for (size_t i = 0; i < rgb.size(); i += 3) rgb[i] = bg.r, rgb[i + 1] = bg.g, rgb[i + 2] = bg.b;

  const std::vector<unsigned char>& font = Font(fontPath);
  stbtt_fontinfo info;
  const std::vector<int> letters = Initials(displayName);
  if (!font.empty() && !letters.empty() && stbtt_InitFont(&info, font.data(), stbtt_GetFontOffsetForIndex(font.data(), 0))) {
    const float scale = stbtt_ScaleForPixelHeight(&info, 0.45f * static_cast<float>(std::min(width, height)));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // The advances are added up before drawing, since centring needs the full width: letters 40
    // wide in a 100 pixel image start at 30.
    float total = 0;
    for (int cp : letters) {
      int advance = 0, lsb = 0;
      stbtt_GetCodepointHMetrics(&info, cp, &advance, &lsb);
      total += static_cast<float>(advance) * scale;
    }
    float x = (static_cast<float>(width) - total) / 2;
    // Capital letters sit on the baseline and rise about 0.73 of the ascent.
    const float capHeight = static_cast<float>(ascent) * scale * 0.73f;
    // With height 100 and capitals 30 high the baseline is at 65, so the letters fill 35 to 65.
    const int baseline = static_cast<int>((static_cast<float>(height) + capHeight) / 2);
    for (int cp : letters) {
      int advance = 0, lsb = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
      stbtt_GetCodepointHMetrics(&info, cp, &advance, &lsb);
      stbtt_GetCodepointBitmapBox(&info, cp, scale, scale, &x0, &y0, &x1, &y1);
      const int gw = x1 - x0, gh = y1 - y0;
      if (gw > 0 && gh > 0) {
        std::vector<unsigned char> glyph(static_cast<size_t>(gw) * gh);
        stbtt_MakeCodepointBitmap(&info, glyph.data(), gw, gh, gw, scale, scale, cp);
        // The box is relative to the pen position on the baseline, and y grows downwards, so y0 is
        // negative for the part above it.
        const int ox = static_cast<int>(x) + x0, oy = baseline + y0;
        for (int gy = 0; gy < gh; ++gy) {
          for (int gx = 0; gx < gw; ++gx) {
            const int px = ox + gx, py = oy + gy;
            // Glyph parts beyond the edges are skipped, which keeps the write below inside rgb.
            if (px < 0 || py < 0 || px >= width || py >= height) continue;
            const int a = glyph[static_cast<size_t>(gy) * gw + gx];
            uint8_t* p = &rgb[(static_cast<size_t>(py) * width + px) * 3];
            // Blends towards white by coverage: 0 keeps the background, 255 gives white, and 128
            // over 68 gives 161.
            for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>((p[k] * (255 - a) + 255 * a) / 255);
          }
        }
      }
      x += static_cast<float>(advance) * scale;
    }
  }
  std::string png;
  stbi_write_png_to_func(WriteToString, &png, width, height, 3, rgb.data(), width * 3);
  return png;
}

}  // namespace zws

/*
 * Turns label text with inline tags into a flat list of items, and turns such a list back into
 * plain UTF-8. ParseMarkup walks the text once, keeping a colour stack and a count of open [c]
 * tags; tags produce no items but set the colour and tint flag copied into each item that follows.
 * What is neither tag, symbol nor line break is decoded as one UTF-8 character, with malformed
 * bytes becoming U+FFFD, so bad input never stops the parse.
 */
#include "engine/ui/markup.h"

#include <array>
#include <string>

#include "engine/ui/text_symbols.h"

namespace zw {
namespace {

constexpr uint32_t kReplacement = 0xFFFD;
constexpr size_t kMaxColourDepth = 32;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "[RRGGBB]" at text[i]: the colour, or false.
bool ReadColourTag(std::string_view text, size_t i, Color& out) {
  // The whole tag is eight characters, so the length test must come first to keep text[i + 7] in
  // range. On failure out is left untouched.
  if (i + 8 > text.size() || text[i] != '[' || text[i + 7] != ']') return false;
  int v[6];
  for (int k = 0; k < 6; ++k) {
    v[k] = HexValue(text[i + 1 + static_cast<size_t>(k)]);
    if (v[k] < 0) return false;
  }
  // Each pair of hex digits makes one channel: "[FF8000]" gives 255, 128 and 0, so about (1.0,
  // 0.5, 0.0), and alpha is always 1.
  out = Color(static_cast<float>(v[0] * 16 + v[1]) / 255.0f, static_cast<float>(v[2] * 16 + v[3]) / 255.0f,
              static_cast<float>(v[4] * 16 + v[5]) / 255.0f, 1.0f);
  return true;
}

// The index must not exceed text.size(), or the unsigned subtraction wraps round and the length
// test passes.
bool StartsWith(std::string_view text, size_t i, std::string_view tag) {
  return text.size() - i >= tag.size() && text.compare(i, tag.size(), tag) == 0;
}

// Decodes one UTF-8 sequence at text[i]; advances i past it.
uint32_t DecodeUtf8(std::string_view text, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int extra = 0;
  uint32_t cp = 0;
  uint32_t min = 0;
  // The lead byte tells how many bytes follow and holds the top bits; min is the smallest value
  // that needs this length. For C3 A9, extra is 1 and cp starts as 3, then (3 << 6) | 0x29 gives
  // 0xE9.
  if ((b0 & 0xE0) == 0xC0) { extra = 1; cp = b0 & 0x1F; min = 0x80; }
  else if ((b0 & 0xF0) == 0xE0) { extra = 2; cp = b0 & 0x0F; min = 0x800; }
  else if ((b0 & 0xF8) == 0xF0) { extra = 3; cp = b0 & 0x07; min = 0x10000; }
  else { ++i; return kReplacement; }
  if (i + static_cast<size_t>(extra) >= text.size()) {  // cut short
    ++i;
    return kReplacement;
  }
  for (int k = 1; k <= extra; ++k) {
    const unsigned char b = byte(i + static_cast<size_t>(k));
    // Only the lead byte is skipped, so the byte that broke the sequence is decoded in its own
    // right next time.
    if ((b & 0xC0) != 0x80) { ++i; return kReplacement; }
    cp = (cp << 6) | (b & 0x3F);
  }
  i += static_cast<size_t>(extra) + 1;
  // Overlong forms, surrogates and values past the Unicode range are refused after the whole
  // sequence is consumed, so C0 80 yields one replacement, not two.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return kReplacement;
  return cp;
}

}  // namespace

void ParseMarkup(std::string_view text, std::vector<TextItem>& out) {
  out.clear();
  std::array<Color, kMaxColourDepth> stack;
  size_t depth = 0;  // colours pushed above the base white
  Color current = Color::White();
  int untinted = 0;  // open [c] tags

  size_t i = 0;
  while (i < text.size()) {
    const char ch = text[i];
    if (ch == '[') {
      Color c;
      if (ReadColourTag(text, i, c)) {
        if (depth < kMaxColourDepth) stack[depth++] = current;
        current = c;  // a very deep stack replaces its top
        i += 8;
        continue;
      }
      if (StartsWith(text, i, "[-]")) {
        // Returns to the colour in force before the matching tag; a surplus [-] changes nothing.
        if (depth > 0) current = stack[--depth];
        i += 3;
        continue;
      }
      if (StartsWith(text, i, "[c]")) {
        // These tags nest by counting, so text is tinted again only when every [c] has been
        // closed. The colour itself is still recorded in the items.
        ++untinted;
        i += 3;
        continue;
      }
      if (StartsWith(text, i, "[/c]")) {
        if (untinted > 0) --untinted;
        i += 4;
        continue;
      }
    } else if ((ch == ':' || ch == '!') && i + 1 < text.size() &&
               FindTextSymbol(SymbolCode(ch, text[i + 1])) != nullptr) {
      TextItem item;
      item.kind = TextItem::Kind::Symbol;
      item.code = SymbolCode(ch, text[i + 1]);
      item.color = current;
      item.tinted = untinted == 0;
      out.push_back(item);
      i += 2;
      continue;
    } else if (ch == '\n') {
      TextItem item;
      item.kind = TextItem::Kind::LineBreak;
      item.code = '\n';
      item.color = current;
      item.tinted = untinted == 0;
      out.push_back(item);
      ++i;
      continue;
    } else if (ch == '\r') {
      ++i;  // "\r\n" counts as one break
      continue;
    }
    // Ordinary characters end up here, and so do a '[' that opens no known tag and a ':' or '!'
    // that starts no known symbol; they are shown as written.
    TextItem item;
    item.kind = TextItem::Kind::Glyph;
    item.code = DecodeUtf8(text, i);
    item.color = current;
    item.tinted = untinted == 0;
    out.push_back(item);
  }
}

std::vector<TextItem> ParseMarkup(std::string_view text) {
  std::vector<TextItem> out;
  ParseMarkup(text, out);
  return out;
}

// Rebuilds the text without colour or [c] tags, which left no items behind. Symbols are written as
// their two characters again, and glyphs are encoded as UTF-8 in one to four bytes by the size of
// the code point.
std::string PlainText(const std::vector<TextItem>& items) {
  std::string s;
  for (const TextItem& it : items) {
    switch (it.kind) {
      case TextItem::Kind::LineBreak: s += '\n'; break;
      case TextItem::Kind::Symbol:
        // One flag bit tells which prefix the symbol had, and the low byte holds its second
        // character.
        s += (it.code & kBangSymbol) ? '!' : ':';
        s += static_cast<char>(it.code & 0xFF);
        break;
      case TextItem::Kind::Glyph: {
        const uint32_t cp = it.code;
        if (cp < 0x80) {
          s += static_cast<char>(cp);
        } else if (cp < 0x800) {
          s += static_cast<char>(0xC0 | (cp >> 6));
          s += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
          s += static_cast<char>(0xE0 | (cp >> 12));
          s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
          s += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
          s += static_cast<char>(0xF0 | (cp >> 18));
          s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
          s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
          s += static_cast<char>(0x80 | (cp & 0x3F));
        }
        break;
      }
    }
  }
  return s;
}

}  // namespace zw

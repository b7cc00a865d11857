#pragma once
// Inline text markup of labels, parsed into a flat list of items.
//
//   [RRGGBB]   six hexadecimal digits: later text takes this colour
//   [-]        back to the colour before the last [RRGGBB]
//   [c] [/c]   the enclosed text is not tinted by the label's own colour
//   :K         the symbol registered for the character K (text_symbols.h),
//              for example :* for a star; without one it is shown as written
//   !K         the same for the symbols of the "!" family, for example !>
//   \n         a line break
//
// Text starts white and tinted. Anything that is not one of the forms above
// (for example "[12345]", "[zz]" or a lone "[") is shown as it is written.
// Text is UTF-8; a byte sequence that is not valid UTF-8 shows U+FFFD.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace zw {

struct TextItem {
  enum class Kind : uint8_t { Glyph, Symbol, LineBreak };
  Kind kind = Kind::Glyph;
  uint32_t code = 0;     // the Unicode code point (Glyph) or the symbol's code (Symbol, SymbolCode)
  Color color{1, 1, 1, 1};
  bool tinted = true;    // false inside [c] ... [/c]

  bool operator==(const TextItem&) const = default;
};

// Parses into out (cleared first; its capacity is reused, so parsing a text
// no longer than the last one allocates nothing).
void ParseMarkup(std::string_view text, std::vector<TextItem>& out);
std::vector<TextItem> ParseMarkup(std::string_view text);

// The shown text without markup (symbols as their prefix and key), mostly for tests
// and logs.
std::string PlainText(const std::vector<TextItem>& items);

}  // namespace zw

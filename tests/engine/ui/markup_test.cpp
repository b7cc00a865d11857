// The label markup parser: colours, "[-]", "[c]", symbols, line breaks and
// malformed markup shown as written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/markup.h"
#include "engine/ui/text_symbols.h"

namespace zw {
namespace {

constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kYellow{1, 1, 0, 1};
const Color kGrey{128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1};

// One item in a compact form: the character ('*' star, '#' lock, '\n'),
// its colour and whether it is tinted.
struct Want {
  char ch;
  Color color;
  bool tinted;
};

void ExpectItems(const std::string& text, const std::vector<Want>& want) {
  SCOPED_TRACE("text: \"" + text + "\"");
  const std::vector<TextItem> got = ParseMarkup(text);
  ASSERT_EQ(got.size(), want.size()) << PlainText(got);
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE("item " + std::to_string(i));
    const TextItem& g = got[i];
    const Want& w = want[i];
    if (w.ch == '*' || w.ch == '#') {
      EXPECT_EQ(g.kind, TextItem::Kind::Symbol);
      EXPECT_EQ(g.code, static_cast<uint32_t>(w.ch));  // a symbol's code is its key
    } else if (w.ch == '\n') {
      EXPECT_EQ(g.kind, TextItem::Kind::LineBreak);
    } else {
      EXPECT_EQ(g.kind, TextItem::Kind::Glyph);
      EXPECT_EQ(g.code, static_cast<uint32_t>(static_cast<unsigned char>(w.ch)));
    }
    EXPECT_NEAR(g.color.r, w.color.r, 1e-6f);
    EXPECT_NEAR(g.color.g, w.color.g, 1e-6f);
    EXPECT_NEAR(g.color.b, w.color.b, 1e-6f);
    EXPECT_EQ(g.tinted, w.tinted);
  }
}

TEST(Markup, ColoursNestAndPopBack) {
  ExpectItems("ab", {{'a', kWhite, true}, {'b', kWhite, true}});
  ExpectItems("[FF0000]r[-]w", {{'r', kRed, true}, {'w', kWhite, true}});
  // Nesting: each [-] returns to the colour before the matching push.
  ExpectItems("[FF0000]a[FFFF00]b[-]c[-]d",
              {{'a', kRed, true}, {'b', kYellow, true}, {'c', kRed, true}, {'d', kWhite, true}});
  // A [-] with nothing pushed is dropped and keeps the base colour.
  ExpectItems("[-]a", {{'a', kWhite, true}});
  // Lower-case hex digits count too.
  ExpectItems("[ff0000]a", {{'a', kRed, true}});
}

TEST(Markup, UntintedSpansAndTheStarTable) {
  ExpectItems("a[c]b[/c]c", {{'a', kWhite, true}, {'b', kWhite, false}, {'c', kWhite, true}});
  // The star label's texts.
  ExpectItems("[c][FFFF00]:*[808080]:*:*[/c]",
              {{'*', kYellow, false}, {'*', kGrey, false}, {'*', kGrey, false}});
  ExpectItems("[c][808080]:#[/c]", {{'#', kGrey, false}});
  ExpectItems("[c][FF0000]???[/c]", {{'?', kRed, false}, {'?', kRed, false}, {'?', kRed, false}});
  // Nested [c]: tinting comes back only after the last [/c]; a stray [/c] is dropped.
  ExpectItems("[c][c]a[/c]b[/c]c[/c]d",
              {{'a', kWhite, false}, {'b', kWhite, false}, {'c', kWhite, true}, {'d', kWhite, true}});
}

TEST(Markup, SymbolsAndLineBreaks) {
  ExpectItems("1:*2", {{'1', kWhite, true}, {'*', kWhite, true}, {'2', kWhite, true}});
  ExpectItems(":#", {{'#', kWhite, true}});
  ExpectItems("a\nb", {{'a', kWhite, true}, {'\n', kWhite, true}, {'b', kWhite, true}});
  ExpectItems("a\r\nb", {{'a', kWhite, true}, {'\n', kWhite, true}, {'b', kWhite, true}});
  // A colon not followed by * or # is an ordinary character.
  ExpectItems("a:b:", {{'a', kWhite, true}, {':', kWhite, true}, {'b', kWhite, true}, {':', kWhite, true}});
}

TEST(Markup, BangSymbolsAreTheirOwnFamily) {
  // "!>" is registered, ":>" and "!*" are not: the prefix is part of the code.
  const std::vector<TextItem> items = ParseMarkup("!> => :* !* :> !");
  ASSERT_GE(items.size(), 1u);
  EXPECT_EQ(items[0].kind, TextItem::Kind::Symbol);
  EXPECT_EQ(items[0].code, kBangSymbol | '>');
  int symbols = 0;
  for (const TextItem& it : items) symbols += it.kind == TextItem::Kind::Symbol ? 1 : 0;
  EXPECT_EQ(symbols, 2) << "only !> and :* are symbols";
  EXPECT_EQ(PlainText(items), "!> => :* !* :> !");
  EXPECT_EQ(FindTextSymbol(SymbolCode(':', '>')), nullptr);
  EXPECT_NE(FindTextSymbol(SymbolCode('!', '>')), nullptr);
  EXPECT_FALSE(AddTextSymbol('?', '>', FindTextSymbol(SymbolCode('!', '>')))) << "no third prefix";
}

TEST(Markup, MalformedMarkupIsShownAsWritten) {
  const char* cases[] = {"[12345]", "[GGGGGG]", "[FF00001]", "[FF0000", "[", "[]", "[c", "[/c", "[--]", "[ff 000]"};
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    const std::vector<TextItem> items = ParseMarkup(text);
    EXPECT_EQ(PlainText(items), text);
    for (const TextItem& it : items) {
      EXPECT_EQ(it.color, kWhite);
      EXPECT_TRUE(it.tinted);
    }
  }
  // A good tag right after a broken one still works.
  ExpectItems("[x[FF0000]y", {{'[', kWhite, true}, {'x', kWhite, true}, {'y', kRed, true}});
}

TEST(Markup, Utf8AndBadBytes) {
  const std::vector<TextItem> items = ParseMarkup("\xC3\xA9\xE2\x88\x92\xF0\x9F\x98\x80");  // é − 😀
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].code, 0xE9u);
  EXPECT_EQ(items[1].code, 0x2212u);
  EXPECT_EQ(items[2].code, 0x1F600u);
  // A lone continuation byte, a cut-short sequence and an overlong form each show U+FFFD.
  for (const char* bad : {"\x80", "\xE2\x88", "\xC0\xAF"}) {
    const std::vector<TextItem> b = ParseMarkup(bad);
    ASSERT_FALSE(b.empty()) << bad;
    EXPECT_EQ(b[0].code, 0xFFFDu);
  }
}

TEST(Markup, ReparsingReusesTheList) {
  std::vector<TextItem> items;
  ParseMarkup("Score 12345", items);
  const TextItem* data = items.data();
  ParseMarkup("Score 99", items);
  EXPECT_EQ(items.data(), data) << "a shorter text fits the same storage";
  EXPECT_EQ(PlainText(items), "Score 99");
}

}  // namespace
}  // namespace zw

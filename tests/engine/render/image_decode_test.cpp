// Downloaded pictures: PNG and JPEG bytes decode to RGBA; other formats,
// broken data and oversized images fail with a reason and leave nothing.
#include "engine/render/image_decode.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/qr_code.h"

namespace {

// Encodes a picture of one flat colour in memory. A flat colour keeps the JPEG loss small enough
// for the tolerance of 8 used when it is read back.
std::vector<uint8_t> Encode(int w, int h, bool jpeg) {
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = 200;
    pixels[i + 1] = 40;
    pixels[i + 2] = 10;
    pixels[i + 3] = 255;
  }
  std::vector<uint8_t> out;
  // The writer may hand over its output in several pieces, so each is appended. The lambda
  // captures nothing because it must convert to a plain function pointer; the vector travels
  // through ctx.
  auto sink = [](void* ctx, void* data, int size) {
    auto* v = static_cast<std::vector<uint8_t>*>(ctx);
    v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  };
  if (jpeg) {
    stbi_write_jpg_to_func(sink, &out, w, h, 4, pixels.data(), 90);
  } else {
    // The last argument is the row stride in bytes, 4 per pixel, whereas the JPEG call ends with
    // its quality.
    stbi_write_png_to_func(sink, &out, w, h, 4, pixels.data(), w * 4);
  }
  return out;
}

TEST(ImageDecode, PngAndJpegDecodeToRgba) {
  for (bool jpeg : {false, true}) {
    const std::vector<uint8_t> bytes = Encode(20, 10, jpeg);
    zw::DecodedImage img;
    std::string error;
    ASSERT_TRUE(zw::DecodeImage(bytes.data(), bytes.size(), img, error)) << error;
    EXPECT_EQ(img.width, 20);
    EXPECT_EQ(img.height, 10);
    ASSERT_EQ(img.rgba.size(), 20u * 10u * 4u);
    EXPECT_NEAR(img.rgba[0], 200, 8);
    EXPECT_NEAR(img.rgba[1], 40, 8);
    // JPEG stores no alpha, so the decoder has to fill in full opacity itself.
    EXPECT_EQ(img.rgba[3], 255);
  }
}

TEST(ImageDecode, BadInputFailsWithAReasonAndLeavesNothing) {
  const std::vector<uint8_t> png = Encode(8, 8, false);
  const std::vector<uint8_t> jpeg = Encode(8, 8, true);
  // A complete, valid PNG, so only its width of 1100 can be the reason for refusal.
  const std::vector<uint8_t> big = Encode(1100, 2, false);
  const std::string gif = "GIF89a\x01\x00\x01\x00";
  const std::string html = "<html>Not found</html>";
  struct Case {
    const char* what;
    const uint8_t* data;
    size_t size;
  } cases[] = {
      {"empty", png.data(), 0},
      {"truncated png", png.data(), 40},
      {"truncated jpeg", jpeg.data(), 30},
      {"gif", reinterpret_cast<const uint8_t*>(gif.data()), gif.size()},
      {"html error page", reinterpret_cast<const uint8_t*>(html.data()), html.size()},
      {"too wide", big.data(), big.size()},
  };
  for (const Case& c : cases) {
    zw::DecodedImage img;
    // A leftover width shows that a failed decode resets the result instead of leaving it
    // untouched.
    img.width = 5;
    std::string error;
    EXPECT_FALSE(zw::DecodeImage(c.data, c.size, img, error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_EQ(img.width, 0) << c.what;
    EXPECT_TRUE(img.rgba.empty()) << c.what;
  }
}

TEST(QrCode, AnAddressBecomesASquareWithAQuietZone) {
  zw::QrImage qr;
  ASSERT_TRUE(zw::MakeQrImage("https://localhost:8443/device", 3, qr));
  // 21 modules a side is the smallest QR code there is.
  EXPECT_GE(qr.modules, 21);
  // Four light modules on either side add 8, at 3 pixels each: 21 modules would give (21 + 8) * 3
  // = 87 pixels.
  EXPECT_EQ(qr.side, (qr.modules + 8) * 3);
  ASSERT_EQ(qr.rgba.size(), static_cast<size_t>(qr.side) * qr.side * 4);
  EXPECT_EQ(qr.rgba[0], 255);  // quiet zone
  // The finder pattern's top-left module is dark.
  const size_t corner = (static_cast<size_t>(4 * 3) * qr.side + 4 * 3) * 4;
  // Past the quiet zone the code starts at pixel (12, 12); with a side of 87 that is byte (12 * 87
  // + 12) * 4 = 4224.
  EXPECT_EQ(qr.rgba[corner], 0);
  EXPECT_EQ(qr.rgba[corner + 3], 255);
  // The image still holds the first code here, so the failure must also empty it.
  EXPECT_FALSE(zw::MakeQrImage("", 3, qr));
  EXPECT_TRUE(qr.rgba.empty());
}

}  // namespace

namespace {

// JPEG files whose Huffman tables list more codes than a table holds (found
// by fuzzing): refused before the decoder would write past its table.
TEST(ImageDecode, OverlongHuffmanTablesAreRefused) {
  const char* assets = std::getenv("ZW_TEST_ASSETS");
  // Building a std::string from a null pointer is undefined, so the test stops here when the
  // variable is not set.
  ASSERT_NE(assets, nullptr);
  for (const char* name : {"jpeg-huffman-table-too-long", "jpeg-huffman-table-after-garbage"}) {
    std::ifstream in(std::string(assets) + "/../fuzz/corpus/picture_decode/" + name, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened reads as empty and would be refused too, for the wrong reason.
    ASSERT_FALSE(bytes.empty()) << name;
    zw::DecodedImage img;
    std::string error;
    EXPECT_FALSE(zw::DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), img, error)) << name;
    // The exact text proves that the table check refused the file, not some later decoding error.
    EXPECT_EQ(error, "unreadable image (bad Huffman table)") << name;
  }
}

}  // namespace

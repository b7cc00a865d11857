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
#include "support/test_env.h"
#include <turbojpeg.h>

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

// Files found by fuzzing that a decoder without its own checks would
// mishandle: JPEG Huffman tables listing more codes than a table holds, a
// PNG chunk claiming gigabytes. Each is refused with a reason.
TEST(ImageDecode, HostileFilesFromTheCorpusAreRefused) {
  const std::string corpus = zw_test::AssetsDir() + "/../fuzz/corpus/picture_decode/";
  const std::pair<const char*, const char*> cases[] = {
      {"jpeg-huffman-table-too-long", "unreadable image ("},
      {"jpeg-huffman-table-after-garbage", "unreadable image ("},
      {"jpeg-huffman-table-past-the-end", "unreadable image ("},
      {"jpeg-huffman-table-one-byte-left", "unreadable image ("},
      {"png-huge-chunk", "unreadable image (a chunk runs past the end)"},
  };
  for (const auto& [name, want] : cases) {
    std::ifstream in(corpus + name, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty()) << name;
    zw::DecodedImage img;
    std::string error;
    EXPECT_FALSE(zw::DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), img, error)) << name;
    EXPECT_EQ(error.rfind(want, 0), 0u) << name << ": " << error;
    EXPECT_TRUE(img.rgba.empty()) << name;
  }
}

// A progressive JPEG, as an encoder writes it.
std::vector<uint8_t> ProgressiveJpeg(int w, int h) {
  std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4, 128);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7);
  tjhandle tj = tjInitCompress();
  unsigned char* jpeg = nullptr;
  unsigned long size = 0;
  const int rc = tjCompress2(tj, pixels.data(), w, w * 4, h, TJPF_RGBA, &jpeg, &size, TJSAMP_420, 90,
                             TJFLAG_PROGRESSIVE);
  std::vector<uint8_t> out;
  if (rc == 0) out.assign(jpeg, jpeg + size);
  tjFree(jpeg);
  tjDestroy(tj);
  return out;
}

// The offset of the first byte after a marker's two bytes, or npos.
size_t AfterMarker(const std::vector<uint8_t>& d, uint8_t marker) {
  for (size_t i = 0; i + 1 < d.size(); ++i)
    if (d[i] == 0xff && d[i + 1] == marker) return i + 2;
  return std::string::npos;
}

// Headers crafted to reach a decoder's arithmetic and buffers: a scan whose
// successive-approximation shift (Al = 15) would shift a coefficient out of
// its 16 bits (a 32-bit shift inside the decoder this replaced), and a frame
// claiming 65000 x 65000 pixels in a few hundred bytes, refused from its
// header before any buffer is made.
TEST(ImageDecode, CraftedJpegHeadersAreRefusedBeforeDecoding) {
  const std::vector<uint8_t> good = ProgressiveJpeg(16, 16);
  ASSERT_FALSE(good.empty());
  {
    zw::DecodedImage img;
    std::string error;
    ASSERT_TRUE(zw::DecodeImage(good.data(), good.size(), img, error)) << error;
  }
  std::vector<uint8_t> shift = good;
  const size_t sos = AfterMarker(shift, 0xda);
  ASSERT_NE(sos, std::string::npos);
  const size_t sosLength = (static_cast<size_t>(shift[sos]) << 8) | shift[sos + 1];
  shift[sos + sosLength - 1] = 0x0f;  // Ah = 0, Al = 15

  std::vector<uint8_t> huge = good;
  const size_t sof = AfterMarker(huge, 0xc2);  // progressive frame header
  ASSERT_NE(sof, std::string::npos);
  huge[sof + 3] = 0xfd, huge[sof + 4] = 0xe8;  // height 65000
  huge[sof + 5] = 0xfd, huge[sof + 6] = 0xe8;  // width 65000

  const std::pair<const std::vector<uint8_t>*, const char*> cases[] = {
      {&shift, "unreadable image ("},
      {&huge, "image is 65000 x 65000, over 1024 pixels a side"},
  };
  for (const auto& [bytes, want] : cases) {
    zw::DecodedImage img;
    std::string error;
    EXPECT_FALSE(zw::DecodeImage(bytes->data(), bytes->size(), img, error)) << want;
    EXPECT_EQ(error.rfind(want, 0), 0u) << error;
    EXPECT_TRUE(img.rgba.empty());
  }
}

}  // namespace

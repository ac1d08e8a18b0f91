/*
 * Tests the GIF decoder: readGif loads a fixture file and decodeGif takes bytes, and both give
 * back an optional picture with width, height, a pixels vector of width times height entries and
 * at(x, y) returning a 32-bit colour with alpha in the top byte and red, green and blue below it.
 * Fixture pictures are compared pixel by pixel against raw RGBA reference bytes. The byte tests
 * start from a built-in one-pixel GIF and patch or cut it to check transparency, the memory spent
 * on inflated sizes, and the rejection of malformed input.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "AllocationProbe.h"
#include "ui/forms/GifPicture.h"

namespace pelmo::forms {
namespace {

// PELMO_FIXTURES_DIR must be defined when this test is compiled; every fixture path here hangs off
// it.
const std::filesystem::path kGifs = std::filesystem::path(PELMO_FIXTURES_DIR) / "gif";

std::vector<std::uint8_t> bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened yields an empty vector, so a missing reference fails the size
    // assertion below rather than reading past the data.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// close.rgba: the same caption button decoded by another program (ImageMagick),
// 54 x 18 pixels of red, green, blue, alpha.
void expectSameAsReference(const GifPicture& picture, int left, int top) {
    const std::vector<std::uint8_t> rgba = bytesOf(kGifs / "close.rgba");
    // 54 by 18 pixels at 4 bytes each is 3,888 bytes.
    ASSERT_EQ(rgba.size(), 54u * 18u * 4u);
    int transparent = 0;
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t got = picture.at(x, y);
            // Shifts picture coordinates into reference coordinates: for offset.gif (left 3, top
            // 2) picture pixel (3, 2) is reference (0, 0), and picture pixel (2, 5) has rx = -1,
            // so it must be fully transparent.
            const int rx = x - left;
            const int ry = y - top;
            if (rx < 0 || ry < 0 || rx >= 54 || ry >= 18) {
                ASSERT_EQ(got >> 24, 0u) << "outside the picture at " << x << "," << y;
                continue;
            }
            // Four bytes per pixel in rows of 54: reference (rx 1, ry 1) starts at (54 + 1) * 4 =
            // 220.
            const std::uint8_t* p = &rgba[static_cast<std::size_t>(ry * 54 + rx) * 4];
            // Only alpha is compared for a transparent reference pixel, because its colour carries
            // no meaning.
            if (p[3] == 0) {
                ++transparent;
                ASSERT_EQ(got >> 24, 0u) << x << "," << y;
            } else {
                // Any non-zero reference alpha is expected fully opaque; reference bytes 0x12,
                // 0x34, 0x56 become 0xFF123456.
                const std::uint32_t want =
                    0xFF000000u | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
                ASSERT_EQ(got, want) << x << "," << y;
            }
        }
    }
    // Without this, a fixture with no transparent pixels would pass without ever testing the
    // transparent path.
    EXPECT_GT(transparent, 0) << "the button's corners are transparent";
}

TEST(GifPictureTest, DecodesASkinButtonAsAnotherDecoderDoes) {
    struct Case {
        const char* file;
        int width, height, left, top;
    } cases[] = {
        {"close.gif", 54, 18, 0, 0},
        {"close-interlaced.gif", 54, 18, 0, 0},
        {"offset.gif", 60, 24, 3, 2},  // a picture inside a larger screen
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto picture = readGif(kGifs / c.file);
        ASSERT_TRUE(picture);
        ASSERT_EQ(picture->width, c.width);
        ASSERT_EQ(picture->height, c.height);
        // For offset.gif this is 60 * 24 = 1,440 pixels, which counts the screen around the
        // picture as well.
        ASSERT_EQ(picture->pixels.size(), static_cast<std::size_t>(c.width * c.height));
        expectSameAsReference(*picture, c.left, c.top);
    }
}

// The smallest GIF there is: one transparent pixel, a two-colour table.
const std::vector<std::uint8_t> kOnePixel = {
    'G',  'I', 'F', '8', '9',  'a',  1, 0, 1, 0,    0x80, 0, 0,    0xFF, 0xFF,
    0xFF, 0,   0,   0,   0x21, 0xF9, 4, 1, 0, 0,    0,    0, 0x2C, 0,    0,
    0,    0,   1,   0,   1,    0,    0, 2, 2, 0x44, 0x01, 0, 0x3B};

TEST(GifPictureTest, OnePixelAndItsTransparency) {
    auto picture = decodeGif(kOnePixel);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 1);
    EXPECT_EQ(picture->at(0, 0) >> 24, 0u) << "index 0 is the transparent one";

    auto opaque = kOnePixel;
    opaque[22] = 0;  // graphic control without a transparent colour
    picture = decodeGif(opaque);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->at(0, 0), 0xFFFFFFFFu) << "index 0 is white";
}

// A few bytes cannot make the decoder spend megabytes: neither a picture that claims
// more pixels than its code stream holds nor a screen far larger than its picture.
TEST(GifPictureTest, MemoryIsSpentOnlyAsFarAsTheFileCanFillIt) {
    // The one pixel with some of its 16-bit sizes changed.
    const auto sized = [](std::initializer_list<std::size_t> words, std::uint16_t value) {
        auto bytes = kOnePixel;
        for (const std::size_t at : words) {
            // Writes the value low byte first: 4096 becomes 0x00 then 0x10, and 200 becomes 0xC8
            // then 0x00.
            bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
            bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
        }
        return bytes;
    };
    const auto bigScreen = sized({6, 8}, 4096);
    // bigScreen changes only the words at offsets 6 and 8; bigPicture also changes those at 32 and
    // 34. At 4096 by 4096 a full result would be 16,777,216 pixels.
    const auto bigPicture = sized({6, 8, 32, 34}, 4096);
    for (const auto* bytes : {&bigScreen, &bigPicture}) {
        std::optional<GifPicture> picture;
        const std::size_t largest =
            testing::largestAllocation([&] { picture = decodeGif(*bytes); });
        // Both files are refused, because their few bytes cannot fill the sizes they claim.
        EXPECT_FALSE(picture);
        // No single allocation reported by the probe may reach 65,536 bytes.
        EXPECT_LT(largest, std::size_t{64} << 10) << bytes->size() << " bytes";
    }
    // A picture in a screen a little larger than itself is still one.
    const auto picture = decodeGif(sized({6, 8}, 200));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixels.size(), 200u * 200u);
}

// Whatever the bytes, a clear answer and no read beyond them.
TEST(GifPictureTest, AnythingElseIsNoPicture) {
    const auto with = [](std::size_t at, std::uint8_t value) {
        auto bytes = kOnePixel;
        bytes[at] = value;
        return bytes;
    };
    // Keeps only the first size bytes of the one-pixel file.
    const auto cut = [](std::size_t size) {
        return std::vector<std::uint8_t>(kOnePixel.begin(), kOnePixel.begin() + size);
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"a bitmap", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"GIF90a", with(4, '0')},
        {"zero width", with(6, 0)},
        {"wider than 4096", with(7, 0x20)},
        {"cut in the colour table", cut(16)},
        {"cut in the code stream", cut(39)},
        {"no picture before the trailer",
         [&] {
             // Keeps 27 bytes and appends 0x3B, the byte this case treats as the trailer.
             auto bytes = cut(27);
             bytes.push_back(0x3B);
             return bytes;
         }()},
        {"no colour table",
         [&] {
             // Clears byte 10 and erases the six bytes at offsets 13 through 18, so the file lacks
             // a colour table but is otherwise unchanged.
             auto bytes = with(10, 0);
             bytes.erase(bytes.begin() + 13, bytes.begin() + 19);
             return bytes;
         }()},
        {"code size 0", with(37, 0)},
        {"code size 12", with(37, 12)},
        {"first code is not a colour", with(39, 0x07)},
        {"an unknown block", with(19, 0x99)},
        {"end code before the pixels", with(39, 0x2C)},
    };
    for (const auto& c : cases) EXPECT_FALSE(decodeGif(c.bytes)) << c.what;
    // A path that does not exist also gives no picture instead of throwing.
    EXPECT_FALSE(readGif(kGifs / "no-such.gif"));
}

}  // namespace
}  // namespace pelmo::forms

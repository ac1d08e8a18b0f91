/*
 * Decodes the first image of a GIF file into a screen-sized array of 32-bit colours. A
 * bounds-checked Reader walks the header, palettes and blocks, and a graphic control extension
 * sets the transparent index. The first image descriptor's LZW data is expanded by decompress and
 * written into the screen at the image's offset, with interlaced rows placed through
 * interlacedRow. Pixels left uncovered or transparent stay 0. Each side is capped at 4096, and the
 * screen may exceed the image only within the margin kMaxMargin sets.
 */
#include "ui/forms/GifPicture.h"

#include <array>
#include <iterator>
#include <string_view>

#include "platform/FileBytes.h"

namespace pelmo::forms {

namespace {

constexpr int kMaxSide = 4096;
// LZW codes are at most 12 bits wide, so the table holds at most 4096 entries.
constexpr int kMaxCodes = 4096;
// The transparent margin a screen may add around its first picture, beyond three
// times the picture's own size: the screen costs memory that no byte of the file
// pays for.
constexpr std::size_t kMaxMargin = 256 * 256;

// Reads bytes in order; any read past the end marks the reader failed.
class Reader {
  public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool ok() const { return ok_; }
    // A read past the end returns 0 and leaves ok_ false for good, so callers check ok() after a
    // run of reads rather than after each byte.
    std::uint8_t byte() {
        if (pos_ >= bytes_.size()) {
            ok_ = false;
            return 0;
        }
        return bytes_[pos_++];
    }
    int word() {
        const int low = byte();
        // Little-endian, low byte first, which is how GIF stores its 16-bit fields.
        return low | (byte() << 8);
    }
    void skip(std::size_t n) {
        // pos_ never passes size, so this subtraction cannot wrap.
        if (bytes_.size() - pos_ < n) {
            ok_ = false;
            pos_ = bytes_.size();
            return;
        }
        pos_ += n;
    }
    // Data sub-blocks up to their empty terminator, appended to out (or skipped).
    void subBlocks(std::vector<std::uint8_t>* out) {
        while (ok_) {
            const std::uint8_t size = byte();
            // A failed size read returns here with ok_ already false.
            if (!ok_ || size == 0) return;
            if (bytes_.size() - pos_ < size) {
                ok_ = false;
                return;
            }
            if (out) out->insert(out->end(), bytes_.begin() + pos_, bytes_.begin() + pos_ + size);
            pos_ += size;
        }
    }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

using Palette = std::vector<std::uint32_t>;

Palette readPalette(Reader& in, int sizeBits) {
    // The flags give the size as a power of two: 7 in the three bits makes 256 entries, and 0
    // makes 2.
    Palette colours(std::size_t{1} << (sizeBits + 1));
    for (auto& c : colours) {
        const std::uint32_t r = in.byte();
        const std::uint32_t g = in.byte();
        const std::uint32_t b = in.byte();
        // Opaque alpha in the top byte, then red, green and blue.
        c = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
    return colours;
}

// The colour indices of a picture of count pixels from its LZW code stream. The
// output grows only as the stream yields it, so a picture that claims more pixels
// than its bytes can make costs no more than those bytes do.
std::optional<std::vector<std::uint8_t>> decompress(const std::vector<std::uint8_t>& data,
                                                    int minCodeSize, std::size_t count) {
    // Minimum code sizes outside 2..8 reject the image.
    if (minCodeSize < 2 || minCodeSize > 8) return std::nullopt;
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    std::array<std::uint16_t, kMaxCodes> prefix{};
    std::array<std::uint8_t, kMaxCodes> suffix{};
    std::array<std::uint8_t, kMaxCodes> first{};
    for (int i = 0; i < clear; ++i) {
        suffix[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
        first[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    }
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> stack;
    // Codes start one bit wider than the minimum so that clear and end fit: for minCodeSize 2,
    // clear is 4, end is 5, the first new code is 6, and codes are read as 3 bits.
    int codeSize = minCodeSize + 1;
    int next = end + 1;
    int previous = -1;
    std::uint32_t bits = 0;
    int held = 0;
    std::size_t pos = 0;
    while (out.size() < count) {
        while (held < codeSize) {
            if (pos >= data.size()) return std::nullopt;
            // Bits are packed least significant first across bytes; running out before count
            // pixels fails the image.
            bits |= static_cast<std::uint32_t>(data[pos++]) << held;
            held += 8;
        }
        const int code = static_cast<int>(bits & ((1u << codeSize) - 1));
        bits >>= codeSize;
        held -= codeSize;
        if (code == clear) {
            codeSize = minCodeSize + 1;
            next = end + 1;
            previous = -1;
            continue;
        }
        // An end code before count pixels falls through to the short-output failure below.
        if (code == end) break;
        if (previous < 0) {
            // The first code after a clear must be a literal index.
            if (code >= clear) return std::nullopt;
            out.push_back(static_cast<std::uint8_t>(code));
            previous = code;
            continue;
        }
        // A code beyond the next free slot cannot be built and rejects the image.
        if (code > next) return std::nullopt;
        // A code not yet in the table is the previous string and its own first index.
        stack.clear();
        if (code == next) stack.push_back(first[static_cast<std::size_t>(previous)]);
        int c = code < next ? code : previous;
        // Walks the prefix chain from the last index back to the literal root; the stack is then
        // read in reverse to give the string in order.
        for (; c >= clear; c = prefix[static_cast<std::size_t>(c)])
            stack.push_back(suffix[static_cast<std::size_t>(c)]);
        stack.push_back(static_cast<std::uint8_t>(c));
        // Once 4096 entries exist, the table stops growing and codes stay 12 bits wide until a
        // clear.
        if (next < kMaxCodes) {
            prefix[static_cast<std::size_t>(next)] = static_cast<std::uint16_t>(previous);
            suffix[static_cast<std::size_t>(next)] = stack.back();
            first[static_cast<std::size_t>(next)] = first[static_cast<std::size_t>(previous)];
            ++next;
            // Code width grows when next reaches the current limit: with codeSize 3, adding code 7
            // makes next 8, so later codes are 4 bits.
            if (next == (1 << codeSize) && codeSize < 12) ++codeSize;
        }
        // Output stops at count even if a string runs past it.
        for (auto it = stack.rbegin(); it != stack.rend() && out.size() < count; ++it)
            out.push_back(*it);
        previous = code;
    }
    if (out.size() < count) return std::nullopt;
    return out;
}

// Row of the picture that the n-th stored row of an interlaced picture is.
int interlacedRow(int n, int height) {
    constexpr int kStart[4] = {0, 4, 2, 1};
    constexpr int kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        // The number of rows stored in this pass is (height - start) / step, rounded up. For
        // height 10 the passes hold 2, 1, 2 and 5 rows, so stored row 3 is picture row 2.
        const int rows =
            height > kStart[pass] ? (height - kStart[pass] + kStep[pass] - 1) / kStep[pass] : 0;
        if (n < rows) return kStart[pass] + n * kStep[pass];
        n -= rows;
    }
    return -1;
}

}  // namespace

std::optional<GifPicture> decodeGif(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 6) return std::nullopt;
    const std::string_view signature(reinterpret_cast<const char*>(bytes.data()), 6);
    if (signature != "GIF87a" && signature != "GIF89a") return std::nullopt;
    Reader in(bytes);
    in.skip(6);
    GifPicture picture;
    picture.width = in.word();
    picture.height = in.word();
    const std::uint8_t screenFlags = in.byte();
    in.skip(2);  // background colour, aspect ratio
    if (!in.ok() || picture.width <= 0 || picture.height <= 0 || picture.width > kMaxSide ||
        picture.height > kMaxSide)
        return std::nullopt;
    Palette global;
    // Bit 7 flags a global palette, and the low three bits give its size.
    if (screenFlags & 0x80) global = readPalette(in, screenFlags & 7);
    int transparent = -1;
    while (in.ok()) {
        const std::uint8_t block = in.byte();
        if (block == 0x21) {
            const std::uint8_t label = in.byte();
            if (label == 0xF9) {
                std::vector<std::uint8_t> control;
                in.subBlocks(&control);
                // Bit 0 of the packed byte flags transparency and byte 3 holds the index; a later
                // control block replaces an earlier one.
                if (control.size() >= 4) transparent = (control[0] & 1) ? control[3] : -1;
            } else {
                in.subBlocks(nullptr);
            }
            continue;
        }
        // Only 0x21 and 0x2C blocks are read; anything else ends decoding without a picture.
        if (block != 0x2C) return std::nullopt;  // the trailer, or no GIF block at all
        const int left = in.word();
        const int top = in.word();
        const int width = in.word();
        const int height = in.word();
        const std::uint8_t flags = in.byte();
        const Palette local = (flags & 0x80) ? readPalette(in, flags & 7) : Palette{};
        // A local palette takes precedence over the global one; with neither, the image is
        // rejected.
        const Palette& colours = local.empty() ? global : local;
        const int minCodeSize = in.byte();
        std::vector<std::uint8_t> data;
        in.subBlocks(&data);
        if (!in.ok() || colours.empty() || width <= 0 || height <= 0 || width > kMaxSide ||
            height > kMaxSide)
            return std::nullopt;
        const std::size_t area = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        const std::size_t screen =
            static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
        // For example, a 100x100 image allows a screen of up to 40000 + 65536 = 105536 pixels:
        // 320x320 passes, while 400x400 is rejected.
        if (screen > 4 * area + kMaxMargin) return std::nullopt;
        const auto indices = decompress(data, minCodeSize, area);
        if (!indices) return std::nullopt;
        // The screen starts all zero, so anything the image leaves uncovered is fully transparent
        // black.
        picture.pixels.assign(screen, 0u);
        for (int row = 0; row < height; ++row) {
            const int y = top + ((flags & 0x40) ? interlacedRow(row, height) : row);
            // Rows outside the screen are dropped, and a column past the right edge ends its row.
            if (y < 0 || y >= picture.height) continue;
            for (int col = 0; col < width; ++col) {
                const int x = left + col;
                if (x >= picture.width) break;
                const std::uint8_t index =
                    (*indices)[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                               static_cast<std::size_t>(col)];
                // transparent is -1 when none is set, which no uint8 index equals; indices beyond
                // the palette leave their pixel at 0.
                if (index == transparent || index >= colours.size()) continue;
                picture
                    .pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                            static_cast<std::size_t>(x)] = colours[index];
            }
        }
        // Only the first image is decoded; any later frames are ignored.
        return picture;
    }
    return std::nullopt;
}

std::optional<GifPicture> readGif(const std::filesystem::path& file) {
    const auto read = platform::readFileBytes(file);
    // A file that cannot be read gives no picture, the same result as undecodable bytes.
    if (!read) return std::nullopt;
    const std::vector<std::uint8_t> bytes(read->begin(), read->end());
    return decodeGif(bytes);
}

}  // namespace pelmo::forms

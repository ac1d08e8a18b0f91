/*
 * Turns skin files and decoded GIFs into GDI bitmaps and draws parts of them with pure magenta
 * left out. All drawing goes through draw, which selects the bitmap into a memory DC and stretches
 * a source rectangle into a destination with TransparentBlt. drawNineSlice and drawThreeSlice only
 * work out the grid of source and destination rectangles and call draw for each piece. colours
 * reads the pixels back as a sorted set of distinct colours. An image whose load failed stays
 * empty, and then draw and colours do nothing.
 */
#include "ui/win32/SkinImage.h"

#include <algorithm>
#include <cstdint>

namespace pelmo::win32ui {

SkinImage::SkinImage(const std::filesystem::path& folder, const wchar_t* fileName) {
    const auto file = folder / fileName;
    // LR_CREATEDIBSECTION keeps the file's own pixel format in a DIB section. A missing or
    // unreadable file leaves bitmap_ empty and the size at zero.
    bitmap_.reset(static_cast<HBITMAP>(LoadImageW(nullptr, file.c_str(), IMAGE_BITMAP, 0, 0,
                                                  LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
    if (!bitmap_) return;
    BITMAP info{};
    GetObjectW(bitmap_.get(), sizeof info, &info);
    // bmHeight is negative for a top-down bitmap, so its absolute value is the row count.
    size_ = {info.bmWidth, std::abs(info.bmHeight)};
}

SkinImage::SkinImage(const forms::GifPicture& picture) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = picture.width;
    // The negative height makes a top-down DIB, so pixel i lands at row i / width, column i %
    // width, the same order as picture.pixels.
    info.bmiHeader.biHeight = -picture.height;  // top row first, as the picture's
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap_ || !bits) {
        bitmap_.reset();
        return;
    }
    // A 32-bit DIB holds each pixel as 0x00RRGGBB, as the picture does without alpha.
    auto* out = static_cast<std::uint32_t*>(bits);
    constexpr std::uint32_t kMagenta = 0x00FF00FFu;
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        const std::uint32_t p = picture.pixels[i];
        // Any nonzero alpha byte counts as visible and keeps its RGB, for example 0xFF336699
        // becomes 0x00336699. Alpha 0 becomes magenta, which draw then skips.
        out[i] = (p >> 24) ? (p & 0x00FFFFFFu) : kMagenta;
    }
    size_ = {picture.width, picture.height};
}

void SkinImage::draw(HDC dc, const RECT& dst, const RECT& src) const {
    const int dw = dst.right - dst.left;
    const int dh = dst.bottom - dst.top;
    const int sw = src.right - src.left;
    const int sh = src.bottom - src.top;
    // A zero or inverted width or height on either rectangle draws nothing.
    if (!bitmap_ || dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
    // The bitmap is selected into a memory DC compatible with dc only for the length of the blit.
    MemoryDc mem(dc);
    Selection keep(mem.get(), bitmap_.get());
    // Every source pixel equal to kSkinTransparent is skipped, whatever the stretch.
    TransparentBlt(dc, dst.left, dst.top, dw, dh, mem.get(), src.left, src.top, sw, sh,
                   kSkinTransparent);
}

std::vector<COLORREF> SkinImage::colours(const RECT& part) const {
    std::vector<COLORREF> out;
    if (!bitmap_) return out;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = size_.cx;
    info.bmiHeader.biHeight = -size_.cy;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // The whole bitmap is read as 32-bit top-down rows whatever its stored format; GetDIBits
    // converts it. part is applied afterwards.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size_.cx) * size_.cy);
    WindowDc screen(nullptr);
    if (GetDIBits(screen.get(), bitmap_.get(), 0, size_.cy, pixels.data(), &info, DIB_RGB_COLORS) ==
        0) {
        return out;
    }
    // part is clamped to the image. On an 8x8 image, part {-5,0,10,4} reads columns 0..7 of rows
    // 0..3, and a part wholly outside gives an empty result.
    for (LONG y = std::max<LONG>(0, part.top); y < std::min<LONG>(size_.cy, part.bottom); ++y) {
        for (LONG x = std::max<LONG>(0, part.left); x < std::min<LONG>(size_.cx, part.right); ++x) {
            const std::uint32_t p = pixels[static_cast<std::size_t>(y) * size_.cx + x];
            // GetDIBits gives 0x00RRGGBB but a COLORREF is 0x00BBGGRR, so the channels are
            // reordered before the comparison with the transparency colour.
            const COLORREF c = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
            if (c != kSkinTransparent) out.push_back(c);
        }
    }
    // Sorting and then unique leaves each colour once, in ascending COLORREF order.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

RECT SkinImage::verticalStrip(int index, int count) const {
    // Integer division drops the leftover rows. With height 100 and count 3, h is 33 and strip 2
    // is rows 66..98, so row 99 is never in a strip. A count of 0 or less gives a zero-height
    // rectangle, which draw skips.
    const int h = count > 0 ? size_.cy / count : 0;
    return {0, index * h, size_.cx, index * h + h};
}

RECT SkinImage::horizontalStrip(int index, int count) const {
    const int w = count > 0 ? size_.cx / count : 0;
    return {index * w, 0, index * w + w, size_.cy};
}

void SkinImage::drawNineSlice(HDC dc, const RECT& d, const RECT& s, int c, bool drawCentre) const {
    const int sw = s.right - s.left;
    const int sh = s.bottom - s.top;
    // The corner is clamped to half of every side of both rectangles so the three bands never
    // overlap. For example c 10, source 16x40 and destination 100x12 give c 6. A negative c
    // becomes 0.
    c = std::max(0, std::min({c, sw / 2, sh / 2, static_cast<int>(d.right - d.left) / 2,
                              static_cast<int>(d.bottom - d.top) / 2}));
    // Four cut lines per axis; piece (row, col) spans cut lines col..col+1 and row..row+1.
    const LONG dx[4] = {d.left, d.left + c, d.right - c, d.right};
    const LONG dy[4] = {d.top, d.top + c, d.bottom - c, d.bottom};
    const LONG sx[4] = {s.left, s.left + c, s.right - c, s.right};
    const LONG sy[4] = {s.top, s.top + c, s.bottom - c, s.bottom};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1 && !drawCentre) continue;
            draw(dc, RECT{dx[col], dy[row], dx[col + 1], dy[row + 1]},
                 RECT{sx[col], sy[row], sx[col + 1], sy[row + 1]});
        }
    }
}

void drawThreeSlice(HDC dc, const RECT& d, const SkinImage& left, const SkinImage& centre,
                    const SkinImage& right) {
    // A missing end piece takes zero width, so the centre then stretches over that side too.
    const LONG lw = left ? left.width() : 0;
    const LONG rw = right ? right.width() : 0;
    if (left) left.draw(dc, RECT{d.left, d.top, d.left + lw, d.bottom}, {0, 0, lw, left.height()});
    // The centre is always passed to draw, which returns at once for an empty image.
    centre.draw(dc, RECT{d.left + lw, d.top, d.right - rw, d.bottom},
                {0, 0, centre.width(), centre.height()});
    if (right)
        right.draw(dc, RECT{d.right - rw, d.top, d.right, d.bottom}, {0, 0, rw, right.height()});
}

void fillRect(HDC dc, const RECT& r, COLORREF colour) {
    const Brush brush(CreateSolidBrush(colour));
    FillRect(dc, &r, brush.get());
}

}  // namespace pelmo::win32ui

#pragma once

// The skin folder's bitmaps: loaded from the file, drawn with the skin's
// transparency colour (pure magenta) left out, cut into equal strips, stretched as
// nine or three slices.

#include <windows.h>

#include <filesystem>
#include <vector>

#include "ui/forms/GifPicture.h"
#include "ui/win32/Gdi.h"

namespace pelmo::win32ui {

inline constexpr COLORREF kSkinTransparent = RGB(255, 0, 255);

class SkinImage {
  public:
    SkinImage() = default;
    // Loads folder/fileName; an empty image when missing or unreadable.
    SkinImage(const std::filesystem::path& folder, const wchar_t* fileName);
    // A decoded GIF; its transparent pixels become the transparency colour.
    explicit SkinImage(const forms::GifPicture& picture);

    explicit operator bool() const { return static_cast<bool>(bitmap_); }
    int width() const { return size_.cx; }
    int height() const { return size_.cy; }

    // Draws the part src of the image stretched into dst, magenta left out.
    void draw(HDC dc, const RECT& dst, const RECT& src) const;
    // The colours of the part of the image (clipped to it), each once, the
    // transparency colour left out; empty for an empty image.
    std::vector<COLORREF> colours(const RECT& part) const;
    // Strip index of count equal strips stacked top to bottom.
    RECT verticalStrip(int index, int count) const;
    RECT horizontalStrip(int index, int count) const;
    // Corners of size corner unscaled, edges stretched along their length, the
    // centre stretched both ways (left out when drawCentre is false).
    void drawNineSlice(HDC dc, const RECT& dst, const RECT& src, int corner,
                       bool drawCentre = true) const;

  private:
    Bitmap bitmap_;
    SIZE size_{};
};

// Left and right pieces at their own width, the centre stretched between them.
void drawThreeSlice(HDC dc, const RECT& dst, const SkinImage& left, const SkinImage& centre,
                    const SkinImage& right);

// Fills a rectangle with one colour.
void fillRect(HDC dc, const RECT& r, COLORREF colour);

}  // namespace pelmo::win32ui

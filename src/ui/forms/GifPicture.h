#pragma once

// The skins' caption buttons are GIF files, which GDI cannot load: their first
// picture decoded here into plain pixels, for any toolkit to draw.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace pelmo::forms {

struct GifPicture {
    int width = 0;
    int height = 0;
    // Row by row from the top, each 0xAARRGGBB; alpha is 0 (transparent) or 255.
    std::vector<std::uint32_t> pixels;

    std::uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

// The first picture of a GIF (87a or 89a) on its logical screen: its own colour
// table or the global one, the transparent colour of the graphic control block
// before it, interlaced or not. Pixels outside the picture are transparent.
// nullopt for anything that is no such GIF: wrong signature, cut short, no
// picture, no colour table, a screen above 4096 x 4096, a broken code stream, a
// screen more than four times the size of its picture (and 64K pixels besides).
// Memory is spent only as far as the file's bytes can fill it.
std::optional<GifPicture> decodeGif(std::span<const std::uint8_t> bytes);
// The file read whole and decoded; nullopt when it cannot be read either.
std::optional<GifPicture> readGif(const std::filesystem::path& file);

}  // namespace pelmo::forms

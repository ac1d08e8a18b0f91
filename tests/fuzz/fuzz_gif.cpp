// The skins' GIF decoder on arbitrary bytes: a picture, when there is one, is whole
// and no larger than the file can fill.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "ui/forms/GifPicture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto picture = pelmo::forms::decodeGif(std::span<const std::uint8_t>(data, size));
    if (!picture) return 0;
    if (picture->width <= 0 || picture->height <= 0 || picture->width > 4096 ||
        picture->height > 4096)
        std::abort();
    if (picture->pixels.size() !=
        static_cast<std::size_t>(picture->width) * static_cast<std::size_t>(picture->height))
        std::abort();
    for (std::uint32_t pixel : picture->pixels) {
        const std::uint32_t alpha = pixel >> 24;
        if (alpha != 0 && alpha != 0xFF) std::abort();
    }
    return 0;
}

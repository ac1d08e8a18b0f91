#pragma once

// Windows colour values (red + 256 * green + 65536 * blue, as Settings.ini and the
// style tables give them) to QColor and back.

#include <QColor>
#include <cstdint>

namespace pelmo::ui {

// Only the low 24 bits count; higher bits (system-colour flags) are dropped.
inline QColor winColor(std::int64_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    return QColor(static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                  static_cast<int>((v >> 16) & 0xFF));
}

inline std::uint32_t toWinColor(const QColor& color) {
    return static_cast<std::uint32_t>(color.red()) |
           (static_cast<std::uint32_t>(color.green()) << 8) |
           (static_cast<std::uint32_t>(color.blue()) << 16);
}

}  // namespace pelmo::ui

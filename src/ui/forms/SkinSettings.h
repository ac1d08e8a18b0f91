#pragma once

// The colours and offsets a skin folder's Settings.ini gives. Each value is read
// as a number (see NumberText.h); a missing file or key gives 0, which as a colour
// is black.

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace pelmo::forms {

struct SkinSettings {
    std::int32_t formBackColor = 0;             // [SkinableForm] BackColor
    std::int16_t captionTop = 0;                // [SkinableForm] CaptionTop
    std::int32_t captionColor = 0;              // [SkinableForm] CaptionColor
    std::int32_t buttonForeColor = 0;           // [SkinableButton] ForeColor
    std::int32_t menuForeColor = 0;             // [PullDownMenu] ForeColor
    std::int32_t listForeColor = 0;             // [ListObject] ForeColor
    std::int32_t listMouseDownColor = 0;        // [ListObject] MouseDownColor
    std::int32_t listMouseMoveColor = 0;        // [ListObject] MouseMoveColor
    std::int32_t channelMouseDownColor = 0;     // [ChannelBar] MouseDownColor
    std::int32_t channelMouseMoveColor = 0;     // [ChannelBar] MouseMoveColor
    std::int32_t channelSubMouseDownColor = 0;  // [ChannelBar] SubMouseDownColor
    std::int32_t channelSubMouseMoveColor = 0;  // [ChannelBar] SubMouseMoveColor
    friend bool operator==(const SkinSettings&, const SkinSettings&) = default;
};

// Reads skinFolder/Settings.ini. Never fails: what cannot be read is 0.
SkinSettings readSkinSettings(const std::filesystem::path& skinFolder);
// The same from the text of a Settings.ini.
SkinSettings skinSettingsFrom(std::string_view ini);

}  // namespace pelmo::forms

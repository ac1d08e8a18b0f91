/*
 * Reads a skin folder's Settings.ini into the twelve numbers of a SkinSettings. readSkinSettings
 * only fetches the file's text and passes it to skinSettingsFrom, which looks each value up by
 * section and key in that text, reads it as a number and narrows it to the field's width.
 */
#include "ui/forms/SkinSettings.h"

#include "ui/forms/NumberText.h"
#include "ui/forms/ProfileReader.h"

namespace pelmo::forms {

SkinSettings readSkinSettings(const std::filesystem::path& skinFolder) {
    return skinSettingsFrom(profileText(skinFolder / "Settings.ini"));
}

SkinSettings skinSettingsFrom(std::string_view ini) {
    // Captures the view by value, which copies only its pointer and length, so the ini text must
    // live until this call returns.
    const auto value = [ini](const char* section, const char* key) {
        return readNumber(profileString(ini, section, key));
    };
    const auto colour = [&value](const char* section, const char* key) {
        return toInt32(value(section, key));
    };
    SkinSettings s;
    s.formBackColor = colour("SkinableForm", "BackColor");
    // Only CaptionTop is an offset and goes through toInt16; every other key is a colour narrowed
    // to 32 bits.
    s.captionTop = toInt16(value("SkinableForm", "CaptionTop"));
    s.captionColor = colour("SkinableForm", "CaptionColor");
    s.buttonForeColor = colour("SkinableButton", "ForeColor");
    s.menuForeColor = colour("PullDownMenu", "ForeColor");
    s.listForeColor = colour("ListObject", "ForeColor");
    s.listMouseDownColor = colour("ListObject", "MouseDownColor");
    s.listMouseMoveColor = colour("ListObject", "MouseMoveColor");
    s.channelMouseDownColor = colour("ChannelBar", "MouseDownColor");
    s.channelMouseMoveColor = colour("ChannelBar", "MouseMoveColor");
    s.channelSubMouseDownColor = colour("ChannelBar", "SubMouseDownColor");
    s.channelSubMouseMoveColor = colour("ChannelBar", "SubMouseMoveColor");
    return s;
}

}  // namespace pelmo::forms

#pragma once

// Where a style's skin lives: <program folder>/Skins/<style name>. The folder is
// spelled "Skins" everywhere, so it is found on case-sensitive file systems too.

#include <QString>
#include <filesystem>

namespace pelmo::ui {

inline constexpr const char* kSkinsFolderName = "Skins";
inline constexpr const char* kDefaultStyleName = "Titanium";

inline std::filesystem::path skinFolder(const std::filesystem::path& programFolder,
                                        const QString& styleName) {
    return programFolder / kSkinsFolderName / styleName.toStdString();
}

inline QString skinFolderQ(const std::filesystem::path& programFolder, const QString& styleName) {
    return QString::fromStdString(skinFolder(programFolder, styleName).string());
}

}  // namespace pelmo::ui

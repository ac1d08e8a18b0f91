/*
 * Builds the text the owner is told when a settings change failed.
 */
#include "shell/SettingsChange.h"

namespace pelmo::shell {

std::string SettingsOutcome::message() const {
    if (!refusal.empty()) return refusal;
    if (unsaved.empty()) return {};
    // A refusal wins; otherwise unsaved ["A","B"] reads "A、B" plus a "(error)" line.
    std::string text = "以下设置未能保存，仍按原设置运行：";
    for (std::size_t i = 0; i < unsaved.size(); ++i) {
        if (i > 0) text += "、";
        text += unsaved[i];
    }
    if (!storeError.empty()) text += "\n(" + storeError + ")";
    return text;
}

}  // namespace pelmo::shell

#pragma once

// The styles as the Qt windows name them; the table itself is the form logic's.

#include <QString>

#include "ui/forms/Styles.h"

namespace pelmo::ui::style {

using forms::kBlack;
using forms::kCyan;
using forms::kStyleCount;
using forms::kWhite;
using forms::mainWindowColours;
using forms::MainWindowColours;
using forms::styleFor;

inline QString styleName(int index) {
    const std::string_view name = forms::styleName(index);
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

}  // namespace pelmo::ui::style

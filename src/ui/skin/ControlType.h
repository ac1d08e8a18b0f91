#pragma once

// The type name a control answers to when a skin is applied to its window
// ("Label", "Frame", "OptionButton", "CheckBox", "ctrl_SkinableButton", ...). It is
// kept as the dynamic property "pelmoType"; controls without one are left alone.

#include <QObject>
#include <QString>
#include <QVariant>

namespace pelmo::ui {

inline constexpr const char* kControlTypeProperty = "pelmoType";

inline void setControlType(QObject* control, const QString& type) {
    if (control) control->setProperty(kControlTypeProperty, type);
}

// The control's type name; empty when it has none.
inline QString controlType(const QObject* control) {
    return control ? control->property(kControlTypeProperty).toString() : QString();
}

// Tags a control and hands it back, for one-line creation:
// auto* l = tagged(new QLabel(text, this), "Label");
template <typename T>
T* tagged(T* control, const QString& type) {
    setControlType(control, type);
    return control;
}

}  // namespace pelmo::ui

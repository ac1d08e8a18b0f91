#pragma once

#include <QPalette>
#include <QString>
#include <QWidget>
#include <functional>

#include "shell/Application.h"
#include "shell/MainView.h"

namespace pelmo::ui {

class ctrl_SkinableForm;

// A check box or option button that takes the window's colours like a label: the
// skin's background and text colour (buttons otherwise draw in the button colours).
template <typename Button>
Button* windowColoured(Button* button) {
    button->setBackgroundRole(QPalette::Window);
    button->setForegroundRole(QPalette::WindowText);
    return button;
}

// What the dialogs need of the running program: the core with its settings, store,
// counters and host; the main window's status frames; the current style name.
struct DialogEnv {
    shell::Application& app;
    shell::MainView& mainView;
    // Empty: the default style.
    std::function<QString()> currentStyle;
};

// A frameless top-level window of the program drawn by the skin kit: caption bar
// and border come from its ctrl_SkinableForm, which is created first so that it lies
// below every other control. Closing it deletes it (the window is "unloaded").
class DialogWindow : public QWidget {
    Q_OBJECT
  public:
    DialogWindow(DialogEnv env, const QString& title, QWidget* parent = nullptr);

    ctrl_SkinableForm* caption() const { return caption_; }

  protected:
    // Window size in twips, kept fixed.
    void setSizeTwips(int width, int height);
    void setTopmost(bool topmost);
    void centreOnScreen();
    // The skin step of every window's load: caption control from the current style's
    // folder, then the style's colours on the controls.
    void skin();
    // Position and size of a control in twips.
    void placeTwips(QWidget* control, int left, int top, int width, int height);

    DialogEnv env_;

  private:
    ctrl_SkinableForm* caption_;
};

}  // namespace pelmo::ui

#pragma once

#include <string_view>

namespace pelmo::shell {

enum class Button { Command2, Command3 };

// What the application core tells its main window. The Qt window and the
// headless runner implement it.
class MainView {
  public:
    virtual ~MainView() = default;

    // Caption of Label(index) of the main window's label array.
    virtual void setLabel(int index, std::string_view caption) = 0;
    // Shows the status frame of the channel (0: Frame1; 1: Frame2 at Frame1's top;
    // 2: Frame3 at Frame1's top and left) and hides the other two.
    virtual void showChannelFrame(int channel) = 0;
    virtual void setButtonCaption(Button button, std::string_view caption) = 0;
    // Check mark and caption of the tray menu's trayDog.
    virtual void setTrayDog(bool checked, std::string_view caption) = 0;
    // Check mark of the menu entry "记录日志".
    virtual void setWriteLogChecked(bool checked) = 0;

    // The status box Text1.
    virtual void clearStatusBox() = 0;
    // Appends one status line (ending in CR LF) and puts the caret after it.
    virtual void appendStatusLine(std::string_view line) = 0;
};

}  // namespace pelmo::shell

#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "shell/MainView.h"

namespace pelmo::shell {

// A main window that only remembers what it was told: for tests and for the
// headless runner. Starts as the window does before start-up.
class RecordingView : public MainView {
  public:
    RecordingView();

    void setLabel(int index, std::string_view caption) override;
    void showChannelFrame(int channel) override;
    void setButtonCaption(Button button, std::string_view caption) override;
    void setTrayDog(bool checked, std::string_view caption) override;
    void setWriteLogChecked(bool checked) override;
    void clearStatusBox() override;
    void appendStatusLine(std::string_view line) override;

    // Caption of Label(index); empty when never set.
    std::string label(int index) const;
    std::string caption(Button button) const;

    std::map<int, std::string> labels;
    std::map<Button, std::string> captions;
    // The channel whose frame shows (0 Frame1, 1 Frame2, 2 Frame3).
    int channelFrame = 0;
    bool trayDogChecked = false;
    std::string trayDogCaption = "启用Pelmo监视";
    bool writeLogChecked = false;
    // The text of the status box, as the user sees it.
    std::string statusBox;
    // Every status line ever appended, without its CR LF, across emptyings of the box.
    std::vector<std::string> statusLines;
    int statusBoxClears = 0;
    // Called with each appended line (without its CR LF).
    std::function<void(std::string_view line)> onStatusLine;
};

}  // namespace pelmo::shell

#include "shell/RecordingView.h"

namespace pelmo::shell {

RecordingView::RecordingView()
    : labels{{1, "Pelmo状态"}},
      captions{{Button::Command2, "显示短信窗口"}, {Button::Command3, "启动Pelmo监视"}} {}

void RecordingView::setLabel(int index, std::string_view caption) {
    labels[index] = std::string(caption);
}

void RecordingView::showChannelFrame(int channel) { channelFrame = channel; }

void RecordingView::setButtonCaption(Button button, std::string_view caption) {
    captions[button] = std::string(caption);
}

void RecordingView::setTrayDog(bool checked, std::string_view caption) {
    trayDogChecked = checked;
    trayDogCaption = std::string(caption);
}

void RecordingView::setWriteLogChecked(bool checked) { writeLogChecked = checked; }

void RecordingView::clearStatusBox() {
    statusBox.clear();
    ++statusBoxClears;
}

void RecordingView::appendStatusLine(std::string_view line) {
    statusBox += line;
    std::string_view bare = line;
    if (bare.ends_with("\r\n")) bare.remove_suffix(2);
    statusLines.emplace_back(bare);
    if (onStatusLine) onStatusLine(bare);
}

std::string RecordingView::label(int index) const {
    auto it = labels.find(index);
    return it == labels.end() ? std::string() : it->second;
}

std::string RecordingView::caption(Button button) const {
    auto it = captions.find(button);
    return it == captions.end() ? std::string() : it->second;
}

}  // namespace pelmo::shell

#pragma once

// The program's dialogs: skinned windows like the main window, their controls
// described as data (kind, caption, place in twips) and built by one function.
// Closing the caption bar's box or "退出"/"关闭" closes them; their owner destroys
// them afterwards. The keys work as in any Windows dialog: Tab and Shift+Tab go
// through the controls in the order they are built, Enter presses the default button
// (or the button that has the focus), Esc closes, and the focus starts on the first
// control that takes it.

#include <windows.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "ui/win32/SkinControls.h"
#include "ui/win32/SkinnedWindow.h"

namespace pelmo::win32ui {

// List: a list in report view (columns with headers), one row selected at a time.
enum class ControlKind { Label, Edit, CheckBox, OptionButton, Button, Frame, List };

struct ControlSpec {
    ControlKind kind;
    int id;  // the control's id; the tests find controls by it too
    std::string_view caption;
    int left, top, width, height;  // twips, in the dialog's client area
    int parentFrame = 0;           // id of the Frame it lies in (0: the dialog)
};

class DialogWindow : public SkinnedWindow {
  public:
    // A dialog with the title and size (twips), owned by owner.
    DialogWindow(HWND owner, std::string_view title, int widthTwips, int heightTwips, HFONT font);
    ~DialogWindow() override;

    // Builds the controls in order; frames first, so their children find them.
    void build(std::span<const ControlSpec> controls);
    // The skin of the folder on the dialog and every control (after build).
    void skin(const std::filesystem::path& skinFolder);
    HWND control(int id) const;
    void onButton(int id, std::function<void()> handler);
    // The button closes the dialog.
    void closeOn(int buttonId);
    // The button Enter presses (the first button built unless set).
    void setDefaultButton(int id) { defaultButton_ = id; }
    // Gives a key message meant for the active dialog of this thread to the dialog
    // keys; true when they took it (the message loop then dispatches nothing).
    static bool takeKeys(MSG& msg);
    // Runs when the dialog closes; the last thing it does.
    void onClosed(std::function<void()> handler) { closed_ = std::move(handler); }
    // Keeps a window of ours that lies in the dialog for as long as the dialog.
    void keep(std::unique_ptr<Window> window) { kept_.push_back(std::move(window)); }
    // Draws over the skinned background, below the controls.
    void onPainted(std::function<void(HDC)> painter) { painted_ = std::move(painter); }
    void close();
    // Shows it centred in front.
    void showCentred();

    // Text of an edit or label, and check state of a check or option box.
    std::string text(int id) const;
    void setText(int id, std::string_view utf8);
    bool checked(int id) const;
    void setChecked(int id, bool on);

  protected:
    void paintOver(HDC dc) override;

  private:
    // The first control the focus can go to, or the dialog itself.
    HWND firstStop() const;
    HFONT font_;
    int defaultButton_ = 0;
    HWND focus_ = nullptr;  // where the focus was when the dialog lost it
    std::vector<std::pair<int, HWND>> controls_;
    std::vector<std::pair<int, SkinButton*>> buttons_;
    std::vector<std::pair<int, std::unique_ptr<StatusFrame>>> frames_;
    std::function<void()> closed_;
    std::function<void(HDC)> painted_;
    std::vector<std::unique_ptr<Window>> kept_;
};

}  // namespace pelmo::win32ui

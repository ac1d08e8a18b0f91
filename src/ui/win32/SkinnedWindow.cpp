/*
 * Behaviour shared by the skinned frameless windows, wired as message handlers in the constructor.
 * Painting runs through an off-screen buffer: the frame first, then the subclass's paintOver, with
 * children drawn on top. createSkinned must run before frame() or loadSkin, because frame_ is only
 * made there. loadSkin reads the folder's settings once and hands them to the frame and to every
 * button added so far.
 */
#include "ui/win32/SkinnedWindow.h"

#include "ui/forms/Twips.h"

namespace pelmo::win32ui {

SkinnedWindow::SkinnedWindow() : dpi_(screenDpi()) {
    // Erasing is reported as done; the buffered paint draws the whole area itself.
    on(WM_ERASEBKGND, [](WPARAM, LPARAM) { return 1; });
    on(WM_PAINT, [this](WPARAM, LPARAM) {
        paintBuffered(hwnd(), [this](HDC dc, const RECT&) {
            // frame_ is null until createSkinned, so a paint before that draws only paintOver.
            if (frame_) frame_->paint(dc);
            paintOver(dc);
        });
        return 0;
    });
    // Dragged by its background.
    on(WM_LBUTTONDOWN, [this](WPARAM, LPARAM) {
        ReleaseCapture();
        // Releasing the capture and faking a caption click hands the drag to the system's move
        // loop, as if the background were a title bar.
        SendMessageW(hwnd(), WM_NCLBUTTONDOWN, HTCAPTION, 0);
        return 0;
    });
    // The pointer left a button for the window: its hover look goes.
    on(WM_MOUSEMOVE, [this](WPARAM, LPARAM) {
        // This window gets mouse moves only while the pointer is outside its child windows, so
        // reaching it means the pointer left every button.
        for (auto& b : buttons_) b->dropHover();
        return 0;
    });
}

SkinnedWindow::~SkinnedWindow() = default;

void SkinnedWindow::createSkinned(const wchar_t* className, const std::wstring& title, DWORD style,
                                  DWORD exStyle, int widthTwips, int heightTwips, HWND owner,
                                  std::string_view caption, HFONT font) {
    registerClass(className);
    // The window is made at 0,0; centre moves it afterwards.
    create(className, title, style, exStyle, 0, 0, forms::twipsToPixels(widthTwips, dpi_),
           forms::twipsToPixels(heightTwips, dpi_), owner);
    frame_ = std::make_unique<SkinFrame>(*this, caption, font);
}

RECT SkinnedWindow::twips(int left, int top, int width, int height) const {
    const int l = forms::twipsToPixels(left, dpi_);
    const int t = forms::twipsToPixels(top, dpi_);
    return {l, t, l + forms::twipsToPixels(width, dpi_), t + forms::twipsToPixels(height, dpi_)};
}

void SkinnedWindow::centre(UINT flags) {
    RECT r{};
    GetWindowRect(hwnd(), &r);
    const int w = r.right - r.left;
    const int h = r.bottom - r.top;
    SetWindowPos(hwnd(), HWND_TOP, (GetSystemMetrics(SM_CXSCREEN) - w) / 2,
                 (GetSystemMetrics(SM_CYSCREEN) - h) / 2, 0, 0, SWP_NOSIZE | flags);
}

SkinButton& SkinnedWindow::addButton(std::string_view caption, const RECT& place, HFONT font,
                                     HWND parent) {
    // Every button is kept here, even one parented elsewhere, so that loadSkin reaches it.
    buttons_.push_back(
        std::make_unique<SkinButton>(parent ? parent : hwnd(), caption, place, font));
    return *buttons_.back();
}

forms::SkinSettings SkinnedWindow::loadSkin(const std::filesystem::path& skinFolder) {
    const forms::SkinSettings skin = forms::readSkinSettings(skinFolder);
    // The form's back colour serves both as the frame's background and as the colour behind the
    // buttons' transparent corners.
    const COLORREF back = skinColour(skin.formBackColor);
    frame_->loadSkin(skinFolder, back, skin.captionTop, skinColour(skin.captionColor));
    for (auto& b : buttons_) b->loadSkin(skinFolder, skinColour(skin.buttonForeColor), back);
    return skin;
}

std::optional<std::pair<COLORREF, COLORREF>> SkinnedWindow::ownColours() const {
    // Before createSkinned there is no frame, so no colours of its own are reported.
    if (!frame_) return std::nullopt;
    return std::make_pair(frame_->captionColor(), frame_->backColor());
}

}  // namespace pelmo::win32ui

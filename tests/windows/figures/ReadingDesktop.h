#pragma once

#include "figures/CountingDispatch.h"
#include "platform/Desktop.h"
#include "platform/win32/WinDesktop.h"

// The real desktop as the figures read pages from it, the calls on every page counted:
// signals (the system's window events heard and a page read only when its element
// count moved, as Pelmo reads them now), kept (pages kept between reads, members
// invoked by id, every page checked every tick: as before there were signals) or
// direct (every page fetched afresh and every member looked up by name each time: the
// plain way, kept for reference).
namespace pelmo::figures {

enum class Reading { Signals, Kept, Direct };

class ReadingDesktop final : public platform::Desktop {
  public:
    ReadingDesktop(Reading reading, CallCount& count);

    std::vector<platform::WindowHandle> topLevelWindows() override;
    std::string windowTitle(platform::WindowHandle window) override;
    std::string shownInTitle(std::string_view utf8) override;
    std::uint32_t windowProcessId(platform::WindowHandle window) override;
    platform::ProcessSnapshot processSnapshot() override;
    std::vector<platform::WindowHandle> descendants(platform::WindowHandle window) override;
    std::string className(platform::WindowHandle window) override;
    int textLength(platform::WindowHandle control) override;
    std::string text(platform::WindowHandle control) override;
    bool setText(platform::WindowHandle control, std::string_view text) override;
    void postEnter(platform::WindowHandle control) override;
    void postLeftClick(platform::WindowHandle window, int x, int y) override;
    void showWindow(platform::WindowHandle window, bool show) override;
    bool isWindow(platform::WindowHandle window) override;
    bool answers(platform::WindowHandle window) override;
    platform::WindowChanges takeWindowChanges() override;
    platform::HtmlDocumentPtr htmlDocument(platform::WindowHandle browserWindow) override;

  private:
    Reading reading_;
    CallCount& count_;
    win32::WinDesktop desktop_;
};

}  // namespace pelmo::figures

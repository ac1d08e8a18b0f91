// Window titles as customers and Fetion contacts can shape them: the title parsing
// on its own, and whole watch passes over a simulated desktop whose chat client and
// Fetion windows carry the titles, opening and closing between passes.
//
// Input: lines. The first three are the shop's account, the local and the remote
// Fetion account; each further line is a window title, of the chat client when it
// starts with "a", of Fetion with "f", of another program otherwise.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "simulation/desktop/SimDesktop.h"
#include "store/Settings.h"
#include "winaccess/Discovery.h"
#include "winaccess/WatchContext.h"
#include "winaccess/WindowModel.h"

namespace {

using namespace pelmo;

std::vector<std::string_view> linesOf(std::string_view input) {
    std::vector<std::string_view> lines;
    while (!input.empty() && lines.size() < 64) {
        const auto end = input.find('\n');
        lines.push_back(input.substr(0, end));
        input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string_view> lines =
        linesOf(std::string_view(reinterpret_cast<const char*>(data), size));
    store::Settings settings;
    if (lines.size() > 0) settings.taobaoid = lines[0];
    if (lines.size() > 1) settings.fetionlocal = lines[1];
    if (lines.size() > 2) settings.fetionremote = lines[2];

    sim::SimDesktop desktop;
    const auto client = desktop.startProcess("aliim.exe");
    const auto fetion = desktop.startProcess("fetionfx.exe");
    const auto other = desktop.startProcess("explorer.exe");
    std::vector<platform::WindowHandle> windows;
    for (std::size_t i = 3; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const std::string_view title = line.empty() ? line : line.substr(1);
        const auto pid = line.starts_with('a') ? client : line.starts_with('f') ? fetion : other;
        (void)winaccess::CustomerNameFromTitle(title, settings.taobaoid);
        (void)winaccess::ClientTitleShapes(title, settings.taobaoid);
        const auto window = desktop.createWindow(pid, "StandardFrame", title);
        // Some with the controls that tell the SMS window and the main window apart.
        if (i % 3 == 0) desktop.createWindow(pid, "ComboBoxComponent", "", window);
        if (i % 4 == 0) desktop.createWindow(pid, "FixedToolBar", "", window);
        windows.push_back(window);
    }

    winaccess::WindowModel model;
    winaccess::WatchContext watch{desktop, model, settings, [](std::string_view) {}, {}};
    for (int pass = 0; pass < 3; ++pass) {
        ++model.scanPass;
        winaccess::ScanWindows(watch);
        winaccess::SweepClosedWindows(watch);
        // Every other window closes, then the titles change under the rest.
        for (std::size_t i = pass; i < windows.size(); i += 2) desktop.destroyWindow(windows[i]);
        for (std::size_t i = 0; i < windows.size(); ++i)
            desktop.setTitle(windows[i], lines[(i + pass) % lines.size()]);
        desktop.pump();
    }
    return 0;
}

// pelmo.exe: the Windows desktop program. One instance per program folder; a
// second start brings the running one to the front and ends.
#include <windows.h>

#include "platform/win32/WinDesktop.h"
#include "platform/win32/WinHost.h"
#include "shell/Application.h"
#include "ui/win32/Form1.h"
#include "ui/win32/SingleInstance.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    pelmo::win32::WinHost host;
    const auto folder = host.programFolder();
    pelmo::win32ui::SingleInstance instance(folder);
    if (!instance.first()) {
        instance.bringRunningToFront(pelmo::win32ui::Form1::kClass);
        return 0;
    }
    pelmo::win32::WinDesktop desktop;
    pelmo::win32ui::Form1 form(folder);
    instance.mark(form.hwnd());
    pelmo::shell::Application app(host, desktop, form);
    form.attach(&app);
    form.start();

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}

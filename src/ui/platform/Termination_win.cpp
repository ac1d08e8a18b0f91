#include <windows.h>

#include <QCoreApplication>
#include <QMetaObject>

#include "ui/platform/Termination.h"

namespace pelmo::ui {

namespace {

// Runs on a thread of its own: the quit is posted to the event loop.
BOOL WINAPI onConsoleEvent(DWORD event) {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
    }
    switch (event) {
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            // The process ends as soon as this returns; wait for main() to finish
            // closing instead (its exit ends this thread, the system's own time
            // limit ends the wait otherwise).
            Sleep(INFINITE);
            return TRUE;
        default:
            return TRUE;
    }
}

}  // namespace

// A log-off without a console reaches the program as the session's end, which Qt
// already turns into the end of the event loop.
void quitOnTermination(QCoreApplication&) { SetConsoleCtrlHandler(onConsoleEvent, TRUE); }

}  // namespace pelmo::ui

// pelmo: the desktop program. On Windows it drives the real chat programs; where
// they cannot be driven (every other system, or with --simulate) it works on the
// simulated desktop.
//
//   --simulate        use the simulated desktop
//   --sim-chats N     on the simulated desktop, open N customer chats at start
//   --demo [file]     play the demo scenario (or the file) on the simulated desktop

#include <QApplication>
#include <QStringList>
#include <cstdio>

#include "ui/AppController.h"
#include "ui/main/Fonts.h"
#include "ui/platform/DesktopChoice.h"
#include "ui/platform/Termination.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pelmo"));
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setFont(pelmo::ui::chineseFont(9));
    const QStringList args = QApplication::arguments();

    QString why;
    const auto choice = pelmo::ui::chooseDesktop(args, why);
    if (!choice) {
        std::fprintf(stderr, "pelmo: %s\n", why.toLocal8Bit().constData());
        return 2;
    }
    pelmo::ui::AppController controller(choice->desktop(), choice->options());
    choice->attach(controller);
    if (!controller.acquireInstance()) return 0;
    choice->prepare();

    pelmo::ui::quitOnTermination(app);
    QObject::connect(&controller, &pelmo::ui::AppController::finished, &app, &QApplication::quit);
    if (!controller.start()) return 0;
    return QApplication::exec();
}

// pelmo: the desktop program. Where the real chat programs cannot be driven (every
// system but Windows, or with --simulate) it works on the simulated desktop.
//
//   --simulate        use the simulated desktop
//   --sim-chats N     on the simulated desktop, open N customer chats at start
//   --demo [file]     play the demo scenario (or the file) on the simulated desktop

#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QStringList>
#include <csignal>

#include "platform/Text.h"
#include "shell/Application.h"
#include "store/ConfigStore.h"
#include "ui/AppController.h"
#include "ui/QtHost.h"
#include "ui/main/Fonts.h"
#include "ui/main/Form1.h"
#include "ui/main/SimWorld.h"
#include "ui/simwindow/PlayableDesktop.h"

namespace {

int signalPipe[2] = {-1, -1};

void onTerminate(int) {
    const char c = 1;
    [[maybe_unused]] auto n = ::write(signalPipe[1], &c, 1);
}

// A kill or a log-off ends the program without a question: the event loop ends
// and everything closes in order. Nothing is half-written in the store, whose
// writes are transactions.
void quitOnTermination(QApplication& app) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
        char c;
        [[maybe_unused]] auto n = ::read(signalPipe[0], &c, 1);
        app.quit();
    });
    struct sigaction action {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

int simChats(const QStringList& args) {
    const int at = static_cast<int>(args.indexOf(QStringLiteral("--sim-chats")));
    if (at < 0 || at + 1 >= args.size()) return 0;
    return std::max(0, args[at + 1].toInt());
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pelmo"));
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setFont(pelmo::ui::chineseFont(9));
    const QStringList args = QApplication::arguments();

    // Only the simulated desktop exists here; --simulate asks for it explicitly.
    pelmo::ui::SimWorld world;
    // The main menu, the window of the simulated programs and the demo.
    pelmo::ui::PlayableDesktop playable(world, args);
    pelmo::ui::AppController controller(world.desktop(), playable.options());
    playable.attach(controller);
    if (!controller.acquireInstance()) return 0;

    if (!playable.demo()) {
        // The simulated programs log in with the accounts the owner has set.
        pelmo::ui::QtHost host;
        pelmo::store::ConfigStore store(host);
        store.OpenConfigDb(host.programFolder());
        if (store.isOpen()) {
            pelmo::sim::ChatClient::LoginOptions options;
            if (auto phone = store.ReadConfig("taobao", "phonenumber"); !phone.empty()) {
                options.phoneNumber = phone;
            }
            if (auto x = pelmo::platform::text::parseWholeNumber(
                    store.ReadConfig("taobao", "SMSPosx"))) {
                options.smsIconX = *x;
            }
            world.loginPrograms(store.ReadConfig("taobao", "taobaoid"), options,
                                store.ReadConfig("taobao", "fetionlocal"),
                                store.ReadConfig("taobao", "fetionremote"));
        }
    }
    world.openChats(simChats(args));
    world.startClock();

    quitOnTermination(app);
    QObject::connect(&controller, &pelmo::ui::AppController::finished, &app, &QApplication::quit);
    if (!controller.start()) return 0;
    return QApplication::exec();
}

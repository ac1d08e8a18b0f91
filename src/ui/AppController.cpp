#include "ui/AppController.h"

#include <QCryptographicHash>
#include <QDir>
#include <QGuiApplication>
#include <QLockFile>
#include <QUrl>

#include "shell/Application.h"
#include "ui/main/Form1.h"
#include "ui/forms/MakerAddresses.h"

namespace pelmo::ui {

namespace {
constexpr int kIntervals[4] = {5000, 10000, 500, 60000};
constexpr HandlerGate::Kind kKinds[4] = {HandlerGate::Watch, HandlerGate::Forward,
                                         HandlerGate::Relay, HandlerGate::Minute};
}  // namespace

QString instanceLockPath(const std::filesystem::path& programFolder) {
    const QString folder = QDir(QString::fromStdString(programFolder.string())).absolutePath();
    const QByteArray hash =
        QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QDir(QDir::tempPath()).filePath(QStringLiteral("pelmo-%1.lock").arg(hash));
}

AppController::AppController(platform::Desktop& desktop) : AppController(desktop, Options{}) {}

AppController::AppController(platform::Desktop& desktop, Options options)
    : desktop_(desktop), options_(std::move(options)), host_(options_.programFolder) {}

AppController::~AppController() {
    for (auto& t : timers_) {
        if (t) t->stop();
    }
    // The window goes first: the dialogs it owns may still use the core while they
    // close, and the core never calls its view while it is destroyed.
    form_.reset();
    app_.reset();
}

void AppController::endSession() {
    if (!app_) return;
    shell::Application* app = app_.get();
    gate_.run(HandlerGate::Click, [app] { app->EndSession(); });
}

bool AppController::acquireInstance() {
    if (lock_) return true;
    auto lock = std::make_unique<QLockFile>(instanceLockPath(host_.programFolder()));
    lock->setStaleLockTime(0);  // a lock is stale only when its process has gone
    if (!lock->tryLock(0)) return false;
    lock_ = std::move(lock);
    return true;
}

QTimer* AppController::timer(int number) const {
    if (number < 1 || number > 4) return nullptr;
    return timers_[number - 1].get();
}

void AppController::onTimer(HandlerGate::Kind kind) {
    if (!app_) return;
    shell::Application* app = app_.get();
    gate_.run(kind, [app, kind] {
        switch (kind) {
            case HandlerGate::Watch:
                app->onWatchTimer();
                break;
            case HandlerGate::Forward:
                app->onForwardTimer();
                break;
            case HandlerGate::Relay:
                app->onRelayTimer();
                break;
            case HandlerGate::Minute:
                app->onMinuteTimer();
                break;
            default:
                break;
        }
    });
}

bool AppController::start() {
    if (form_) return true;
    // 1. One instance: a second one ends here, before anything exists.
    if (!acquireInstance()) return false;

    form_ = std::make_unique<Form1>();
    connect(form_.get(), &Form1::unloaded, this, &AppController::finished);
    for (int i = 0; i < 4; ++i) {
        timers_[i] = std::make_unique<QTimer>();
        timers_[i]->setInterval(kIntervals[i]);
        const HandlerGate::Kind kind = kKinds[i];
        connect(timers_[i].get(), &QTimer::timeout, this, [this, kind] { onTimer(kind); });
    }
    // Timer4 runs from the window's creation.
    timers_[3]->start();
    app_ = std::make_unique<shell::Application>(host_, desktop_, *form_);
    form_->attach(app_.get(), &gate_);

    // 3. The other timers; their first ticks come after start-up has finished.
    for (int i = 0; i < 3; ++i) timers_[i]->start();
    // 4. Caption and size.
    form_->sizeToDesign();
    // 5. The menu bar.
    if (options_.buildMenu) options_.buildMenu(*form_, *app_);
    // 2, 6-12: labels, store, version, stored style, settings, switch, startupPass.
    gate_.run(HandlerGate::Click, [this] {
        app_->startUp([this] {
            form_->applyStoredStyle();
            form_->refreshButtons();
        });
    });
    const forms::MakerAddresses addresses(app_->storedValues());
    const QUrl home(QString::fromStdString(addresses.homePage()));
    form_->setFooter(home.host().isEmpty() ? home.toString() : home.host(),
                     QString::fromStdString(addresses.contactMail()));
    // 13. Tray icon and tooltip.
    form_->installTrayIcon();
    // 14. Centred; then shown.
    form_->centreOnScreen();
    if (options_.showWindow) form_->show();
    // The boxes of start-up come once the window is up, outside the handler gate,
    // so the timers go on while one is open.
    QTimer::singleShot(0, this, [this] {
        if (app_) app_->showStartUpNotices();
    });
    // Every orderly end keeps the counts: a signal or the session's end quits the
    // event loop without the exit question.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
            &AppController::endSession, Qt::UniqueConnection);
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(gui, &QGuiApplication::commitDataRequest, this, &AppController::endSession,
                Qt::UniqueConnection);
    }
    if (options_.started) options_.started(*form_, *app_);
    return true;
}

}  // namespace pelmo::ui

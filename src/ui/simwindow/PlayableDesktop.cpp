/*
 * Connects the simulated desktop to the application. options() gives the controller a menu
 * builder, a start-up hook and, in demo mode, a fresh temporary program folder seeded with the
 * installed skins. Once the main window is shown, started() places the simulated-programs window
 * beside it. In demo mode it then loads the scenario file, or the built-in resource, into a
 * DemoPlayer and starts it.
 */
#include "ui/simwindow/PlayableDesktop.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <sstream>

#include "shell/Application.h"
#include "ui/main/Form1.h"
#include "ui/menu/frm_Menu.h"
#include "ui/simwindow/DemoPlayer.h"
#include "ui/simwindow/SimDesktopWindow.h"
#include "ui/skin/SkinFolder.h"

// Resources of a static library are registered by hand.
static void initDemoResource() { Q_INIT_RESOURCE(demo); }

namespace pelmo::ui {

namespace {

constexpr char kDemoResource[] = ":/pelmo/demo.jsonl";

// Copies a folder tree recursively; a missing source does nothing, and files already at the target
// stay as they are because QFile::copy does not overwrite.
void copyFolder(const QString& from, const QString& to) {
    QDir source(from);
    if (!source.exists()) return;
    QDir().mkpath(to);
    for (const QFileInfo& entry :
         source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = QDir(to).filePath(entry.fileName());
        if (entry.isDir()) {
            copyFolder(entry.filePath(), target);
        } else {
            QFile::copy(entry.filePath(), target);
        }
    }
}

}  // namespace

PlayableDesktop::PlayableDesktop(simworld::SimWorld& world, const QStringList& args)
    : world_(world) {
    initDemoResource();
    const auto at = args.indexOf(QStringLiteral("--demo"));
    demo_ = at >= 0;
    // The word after "--demo" is the scenario file unless it is another flag: "--demo run.jsonl"
    // plays that file, while "--demo --sim-chats 2" plays the built-in one.
    if (demo_ && at + 1 < args.size() && !args[at + 1].startsWith(QStringLiteral("--")))
        scenarioFile_ = args[at + 1];
}

PlayableDesktop::~PlayableDesktop() {
    // The player holds a raw pointer to the window, so it is destroyed first.
    player_.reset();
    window_.reset();
}

std::filesystem::path PlayableDesktop::demoFolder() {
    // The temporary folder lives in demoDir_ as long as this object and is removed with it; if it
    // cannot be created, an empty path is returned.
    demoDir_.emplace(QDir::temp().filePath(QStringLiteral("pelmo-demo-XXXXXX")));
    if (!demoDir_->isValid()) return {};
    // The demo's folder gets the skins of the program's own.
    copyFolder(QDir(QCoreApplication::applicationDirPath()).filePath(kSkinsFolderName),
               QDir(demoDir_->path()).filePath(kSkinsFolderName));
    return demoDir_->path().toStdString();
}

AppController::Options PlayableDesktop::options() {
    AppController::Options options;
    if (demo_) options.programFolder = demoFolder();
    options.buildMenu = [this](Form1& form, shell::Application& app) {
        new frm_Menu(form, app, controller_ ? &controller_->gate() : nullptr);
    };
    options.started = [this](Form1& form, shell::Application& app) { started(form, app); };
    return options;
}

void PlayableDesktop::started(Form1& form, shell::Application& app) {
    window_ = std::make_unique<SimDesktopWindow>(world_, [&app] { return &app.settings(); });
    // Side by side with the main window where the screen has room for both.
    if (const QScreen* screen = form.screen()) {
        const QRect area = screen->availableGeometry();
        const QRect main = form.frameGeometry();
        constexpr int gap = 12;
        const int total = main.width() + gap + window_->width();
        // Centres the pair when both fit: on a 1920-wide area with a 600-wide main window and the
        // 940-wide window, the total is 1552 and the pair starts 184 px in; otherwise the window
        // goes to the area's top-left corner.
        if (total <= area.width()) {
            const int left = area.left() + (area.width() - total) / 2;
            form.move(left, form.y());
            window_->move(left + main.width() + gap, form.y());
        } else {
            window_->move(area.topLeft());
        }
    }
    window_->show();
    // Where the two overlap, Pelmo's own window stays in front.
    form.raise();
    form.activateWindow();
    if (!demo_) return;

    // Commands run through the controller's gate as clicks when a controller is attached, and run
    // at once otherwise.
    auto runClick = [this](std::function<void()> fn) {
        if (controller_) {
            controller_->gate().run(HandlerGate::Click, std::move(fn));
        } else {
            fn();
        }
    };
    player_ = std::make_unique<DemoPlayer>(world_, window_.get(), app, runClick);
    QFile file(scenarioFile_.isEmpty() ? QString(kDemoResource) : scenarioFile_);
    std::optional<std::string> problem;
    if (file.open(QIODevice::ReadOnly)) {
        std::istringstream in(file.readAll().toStdString());
        problem = player_->load(in);
    } else {
        problem = "cannot read " + file.fileName().toStdString();
    }
    if (problem) {
        window_->setDemoStatus(QStringLiteral("演示无法播放：") + QString::fromStdString(*problem));
        return;
    }
    player_->start();
}

}  // namespace pelmo::ui

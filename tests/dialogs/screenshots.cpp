// Takes the screenshots of the dialogs, the open menu and the playable desktop for
// the README. Runs the desktop program's demo on a real X server:
//   xvfb-run -a -s "-screen 0 1600x1000x24" dialogs_screenshots docs/screenshots

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <vector>

#include "shell/Application.h"
#include "simworld/SimWorld.h"
#include "ui/AppController.h"
#include "ui/main/Fonts.h"
#include "ui/main/Form1.h"
#include "ui/menu/frm_Menu.h"
#include "ui/simwindow/PlayableDesktop.h"
#include "ui/simwindow/SimClock.h"
#include "ui/simwindow/SimDesktopWindow.h"

namespace {

using pelmo::ui::Form1;
using pelmo::ui::frm_Menu;

// Copies the tree under from into to, recursing into folders and creating each target folder
// first. A file already at the target is removed before copying, because QFile::copy does not
// overwrite. Files found only in to are left in place, and failed copies are not reported.
void copyFolder(const QString& from, const QString& to) {
    QDir().mkpath(to);
    for (const QFileInfo& e :
         QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = QDir(to).filePath(e.fileName());
        if (e.isDir()) {
            copyFolder(e.filePath(), target);
        } else {
            QFile::remove(target);
            QFile::copy(e.filePath(), target);
        }
    }
}

// Grabs the area from the whole primary screen (window 0) rather than from one widget, so frames
// and menus of other top-level windows come out as drawn. It prints "wrote" or "FAILED" with the
// path and returns whether the save worked; the image format follows the file's suffix.
bool save(const QRect& area, const QString& file) {
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(),
                                                                      area.width(), area.height());
    const bool ok = shot.save(file);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(file));
    return ok;
}

// The frame grown by 4 pixels on every side: a frame at 20,20 of size 300x200 becomes 16,16 of
// size 308x208.
QRect around(const QWidget* w) { return w->frameGeometry().adjusted(-4, -4, 4, 4); }

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Closing the dialogs one by one between steps must not end the event loop; only the last
    // step's quit does.
    QApplication::setQuitOnLastWindowClosed(false);
    // A fixed style and font make the shots look the same whatever the host desktop's theme is.
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setFont(pelmo::ui::chineseFont(9));
    // The first argument, read in the local 8-bit encoding, names the output folder; without one
    // the current folder is used.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);
    // The demo's program folder takes the skins from beside the program.
    copyFolder(QStringLiteral(PELMO_SOURCE_DIR "/skins/Skins"),
               QDir(QCoreApplication::applicationDirPath()).filePath("Skins"));

    pelmo::simworld::SimWorld world;
    pelmo::ui::SimClock clock(world.desktop());
    pelmo::ui::PlayableDesktop playable(world, {QStringLiteral("pelmo"), QStringLiteral("--demo")});
    pelmo::ui::AppController controller(world.desktop(), playable.options());
    playable.attach(controller);
    clock.start();
    // The controller starts only after the clock runs and the playable desktop is attached. If it
    // fails, no step is scheduled and the program exits with 1.
    if (!controller.start()) return 1;
    Form1* form = controller.form();
    // The menu is looked up by type among the form's children.
    frm_Menu* menu = form->findChild<frm_Menu*>();
    form->move(20, 20);
    // The playable desktop goes 20 pixels right of the form's frame, so the final shots of the two
    // windows do not overlap.
    playable.window()->move(form->frameGeometry().right() + 20, 20);

    // Each step runs a moment after the one before, so that windows are drawn.
    std::vector<std::pair<int, std::function<void()>>> steps = {
        {1500, [&] { menu->itemClicked(2); }},
        {800,
         [&] {
             // The union with the open top menu's frame takes in the part of the dropped menu that
             // reaches outside the form.
             save(around(form).united(menu->mnuTop(1)->frameGeometry()), out + "/menu.png");
             menu->mnuTop(1)->close();
             menu->showSettings()->move(40, 60);
         }},
        {800,
         [&] {
             save(around(menu->settingsDialog()), out + "/settings.png");
             // Switches the settings dialog to its second platform button; the next step's shot,
             // 500 ms later, is settings-fetion.png.
             menu->settingsDialog()->radioPlatform[1]->setChecked(true);
         }},
        {500,
         [&] {
             save(around(menu->settingsDialog()), out + "/settings-fetion.png");
             menu->settingsDialog()->close();
             menu->showAdFilter()->move(40, 60);
         }},
        {800,
         [&] {
             save(around(menu->adFilterDialog()), out + "/adfilter.png");
             menu->adFilterDialog()->close();
             menu->showAbout()->move(80, 120);
         }},
        {800,
         [&] {
             save(around(menu->aboutBox()), out + "/about.png");
             menu->aboutBox()->close();
         }},
        // By now the demo has forwarded by SMS and by Fetion, taken the replies,
        // filtered the advertising and counted a minute of monitoring.
        {88000, [&] { menu->showReport()->move(40, 60); }},
        {800,
         [&] {
             save(around(menu->reportDialog()), out + "/report.png");
             menu->reportDialog()->close();
         }},
        {500,
         [&] {
             save(around(playable.window()), out + "/simdesktop.png");
             save(around(form), out + "/main.png");
             QApplication::quit();
         }},
    };
    // Delays are relative to the step before and add up to absolute times: 1500, 2300, 3100, 3600
    // and so on, so the 88000 step runs at 93200 and the quit at 94500.
    int at = 0;
    for (auto& [delay, step] : steps) {
        at += delay;
        // Every timer is set before the loop runs, with app as the context object.
        QTimer::singleShot(at, &app, step);
    }
    return QApplication::exec();
}

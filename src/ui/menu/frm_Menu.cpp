/*
 * Builds the main menu for Form1: four QMenus that pop up under the skinned menu bar's items, the
 * commands behind their entries, and the dialogs they open. Each dialog is held in a QPointer, so
 * once it has been deleted the next opening builds a new one. Commands that touch the core go
 * through runClick, which hands them to the HandlerGate when one is given. The write-log and style
 * actions belong to Form1 and are only added here, so their check marks follow the window.
 */
#include "ui/menu/frm_Menu.h"

#include "shell/Application.h"
#include "ui/dialogs/frmAbout.h"
#include "ui/dialogs/frmAdSet.h"
#include "ui/dialogs/frmReport.h"
#include "ui/dialogs/frmSet.h"
#include "ui/main/Form1.h"
#include "ui/forms/HandlerGate.h"
#include "ui/menu/DesktopFiles.h"
#include "ui/skin/Twips.h"
#include "ui/skin/ctrl_PullDownMenu.h"
#include "ui/skin/ctrl_SkinableForm.h"
#include "ui/style/Styles.h"
#include "ui/forms/MakerAddresses.h"
#include "ui/version/VersionCheck.h"

namespace pelmo::ui {

namespace {

// Pop-up offsets from the menu bar's left edge, in twips, for bar items 1..4.
constexpr int kPopupLeft[] = {90, 680, 1270, 1900};
// Example: item 3 opens 1270 twips right of the bar's left edge and 300 twips below its top.
constexpr int kPopupTop = 300;

// Shows a loaded dialog again in front, or loads a new one.
template <typename Dialog>
Dialog* showModeless(QPointer<Dialog>& slot, const DialogEnv& env) {
    // A null QPointer means the dialog was never created or was already deleted; either way a new
    // one is built with the current env().
    if (!slot) slot = new Dialog(env);
    slot->show();
    slot->raise();
    slot->activateWindow();
    return slot;
}

}  // namespace

frm_Menu::frm_Menu(Form1& form, shell::Application& app, HandlerGate* gate)
    : QObject(&form), form_(form), app_(app), gate_(gate) {
    setObjectName("frm_Menu");
    versionCheck_ = std::make_unique<VersionCheck>(
        OwnVersion{shell::kVersionMajor, shell::kVersionMinor, shell::kVersionRevision},
        [&app] { return MakerAddresses(app.storedValues()).versionQueryUrl(); },
        [this](std::string_view line) {
            const std::string text(line);
            // text is captured by value, so the call handed to the gate does not depend on the
            // storage behind line.
            runClick([this, text] { app_.showstatus(text); });
        });
    buildMenus();

    form.skinForm()->LoadSkin(&form);
    ctrl_PullDownMenu* bar = form.pullDownMenu();
    for (const char* caption : {"菜单", "工具", "风格", "帮助"})
        bar->AddItem(QString::fromUtf8(caption));
    // itemClicked receives the bar's item number and maps it to mnuTop_[n - 1].
    connect(bar, &ctrl_PullDownMenu::itemClicked, this, &frm_Menu::itemClicked);
    // The window's settings button and the settings entry both reach showSettings, so they share
    // one dialog instance.
    connect(&form, &Form1::settingsRequested, this, &frm_Menu::showSettings);
}

frm_Menu::~frm_Menu() {
    // The dialogs work on the core, which ends with the main window.
    delete set_.data();
    delete adSet_.data();
    delete report_.data();
    delete about_.data();
}

void frm_Menu::buildMenus() {
    auto menu = [this](int index, const char* caption) {
        // Menus are parented to the form, which deletes them; mnuTop_ only keeps pointers.
        auto* m = new QMenu(QString::fromUtf8(caption), &form_);
        m->setObjectName(QStringLiteral("mnuTop_%1").arg(index));
        mnuTop_[static_cast<std::size_t>(index)] = m;
        return m;
    };
    // slot is generic so that each entry can connect its own lambda; the action is returned to
    // fill the public mnu* members.
    auto entry = [this](QMenu* m, const char* caption, const char* name, auto slot) {
        QAction* a = m->addAction(QString::fromUtf8(caption));
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };

    QMenu* top0 = menu(0, "菜单");
    mnuSave = entry(top0, "账号设置", "mnuSave", [this] { showSettings(); });
    top0->addSeparator();
    mnuExit = entry(top0, "退出", "mnuExit", [this] { form_.ExitApp(); });

    QMenu* top1 = menu(1, "工具");
    mnuAd = entry(top1, "广告过滤器", "mnuAd", [this] { showAdFilter(); });
    mnuReport = entry(top1, "使用报告", "mnuReport", [this] { showReport(); });
    top1->addSeparator();
    mnuWriteLog = form_.writeLogAction();  // the main window keeps its check mark
    top1->addAction(mnuWriteLog);
    mnuViewLog = entry(top1, "查看日志", "mnuViewLog", [this] { viewLog(); });
    mnuClearLog = entry(top1, "清空日志", "mnuClearLog",
                        [this] { runClick([this] { app_.clearLogCommand(); }); });

    QMenu* top2 = menu(2, "风格");
    // Form1 holds four style actions, so style::kStyleCount must not exceed four.
    for (int i = 0; i < style::kStyleCount; ++i) top2->addAction(form_.styleAction(i));

    QMenu* top3 = menu(3, "帮助");
    mnuHelpFiel = entry(top3, "帮助", "mnuHelpFiel", [this] { openHelp(); });
    mnuHomePage = entry(top3, "主页", "mnuHomePage", [this] { openHomePage(); });
    mnuVer = entry(top3, "最新版本", "mnuVer", [this] { checkVersion(); });
    mnuAbout = entry(top3, "关于", "mnuAbout", [this] { showAbout(); });
}

QPoint frm_Menu::popupPosition(int n) const {
    // An out-of-range n gives a null QPoint; itemClicked checks the range too before indexing
    // mnuTop_.
    if (n < 1 || n > 4) return {};
    const ctrl_PullDownMenu* bar = form_.pullDownMenu();
    // Example: a bar at 0,0 twips and item 2 give (680, 300) twips, which twipsPoint converts to
    // pixels for form_.
    return twipsPoint(bar->leftTwips() + kPopupLeft[n - 1], bar->topTwips() + kPopupTop, &form_);
}

void frm_Menu::itemClicked(int n) {
    if (n < 1 || n > 4) return;
    // The position is in form coordinates, so it is mapped to screen coordinates for popup.
    mnuTop_[static_cast<std::size_t>(n - 1)]->popup(form_.mapToGlobal(popupPosition(n)));
}

DialogEnv frm_Menu::env() const {
    Form1* form = &form_;
    // The style name is fetched through a callback, so a dialog reads the style that is current
    // when it asks, not the one at opening.
    return {app_, form_, [form] { return form->currentStyleName(); }};
}

frmSet* frm_Menu::showSettings() { return showModeless(set_, env()); }

frmAdSet* frm_Menu::showAdFilter() { return showModeless(adSet_, env()); }

frmReport* frm_Menu::showReport() { return showModeless(report_, env()); }

frmAbout* frm_Menu::showAbout() {
    // Modal: a new box on each opening, taking all input until it is closed.
    if (!about_) about_ = new frmAbout(env());
    about_->show();
    about_->raise();
    about_->activateWindow();
    return about_;
}

void frm_Menu::viewLog() {
    runClick([this] {
        // The opener is passed in: the core picks the log file, and this layer decides how that
        // file is shown.
        app_.viewLogCommand(
            [this](const std::filesystem::path& file) { return OpenTextFile(app_.host(), file); });
    });
}

// Runs directly, without runClick; a false result is ignored.
void frm_Menu::openHelp() { OpenHelpPage(app_.host()); }

void frm_Menu::openHomePage() {
    const std::string home = MakerAddresses(app_.storedValues()).homePage();
    // Only an address that IsWebAddress accepts is opened; anything else does nothing.
    if (IsWebAddress(home)) app_.host().openUrl(home);
}

void frm_Menu::checkVersion() { versionCheck_->CheckVer(); }

void frm_Menu::runClick(const std::function<void()>& fn) {
    // Without a gate, the command runs at once on the caller's stack.
    if (gate_) {
        gate_->run(HandlerGate::Click, fn);
    } else {
        fn();
    }
}

}  // namespace pelmo::ui

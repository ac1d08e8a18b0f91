#pragma once

#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <array>
#include <memory>

#include "ui/dialogs/DialogWindow.h"
#include "ui/dialogs/frmAbout.h"
#include "ui/dialogs/frmAdSet.h"
#include "ui/dialogs/frmReport.h"
#include "ui/dialogs/frmSet.h"

namespace pelmo::shell {
class Application;
}

namespace pelmo::forms {
class HandlerGate;
}

namespace pelmo::ui {

class Form1;
using forms::HandlerGate;
class VersionCheck;

// The main menu: the four captions of the main window's menu bar and their pop-up
// menus mnuTop(0..3), every command behind them, and the dialogs they open. It also
// opens the settings dialog for the main window's "参数设置" button. Lives as long as
// the main window (a child of it).
class frm_Menu : public QObject {
    Q_OBJECT
  public:
    // Builds the menu bar (the caption control loads its skin, then the four items
    // are added) and connects the main window's hooks. gate may be null.
    frm_Menu(Form1& form, shell::Application& app, HandlerGate* gate);
    ~frm_Menu() override;

    // Pops up mnuTop(n - 1) for bar item n (1..4) at the bar's left + 90 / 680 /
    // 1270 / 1900 twips and top + 300 twips; any other n does nothing.
    void itemClicked(int n);
    // Where item n's pop-up opens, in the main window's pixels; null for another n.
    QPoint popupPosition(int n) const;

    QMenu* mnuTop(int index) const { return mnuTop_[static_cast<std::size_t>(index)]; }
    QAction* mnuSave = nullptr;
    QAction* mnuExit = nullptr;
    QAction* mnuAd = nullptr;
    QAction* mnuReport = nullptr;
    QAction* mnuWriteLog = nullptr;
    QAction* mnuViewLog = nullptr;
    QAction* mnuClearLog = nullptr;
    QAction* mnuHelpFiel = nullptr;
    QAction* mnuHomePage = nullptr;
    QAction* mnuVer = nullptr;
    QAction* mnuAbout = nullptr;

    // Commands (also what the entries trigger).
    frmSet* showSettings();
    frmAdSet* showAdFilter();
    frmReport* showReport();
    frmAbout* showAbout();
    void viewLog();
    void openHelp();
    void openHomePage();
    void checkVersion();
    VersionCheck& versionCheck() { return *versionCheck_; }

    // The loaded dialogs; null when not loaded.
    frmSet* settingsDialog() const { return set_; }
    frmAdSet* adFilterDialog() const { return adSet_; }
    frmReport* reportDialog() const { return report_; }
    frmAbout* aboutBox() const { return about_; }

  private:
    DialogEnv env() const;
    void buildMenus();
    // Runs a command of the core so that it never overlaps a timer handler.
    void runClick(const std::function<void()>& fn);

    Form1& form_;
    shell::Application& app_;
    HandlerGate* gate_;
    std::array<QMenu*, 4> mnuTop_{};
    std::unique_ptr<VersionCheck> versionCheck_;
    QPointer<frmSet> set_;
    QPointer<frmAdSet> adSet_;
    QPointer<frmReport> report_;
    QPointer<frmAbout> about_;
};

}  // namespace pelmo::ui

#pragma once

// Form1: the main window. A view of the application core: it shows what the core
// tells it (shell::MainView) and passes clicks on; no engine logic lives here.
//
// Controls (objectName): the skin caption "ctrl_SkinableForm", the menu bar
// "ctrl_PullDownMenu", "Label_0" .. "Label_25" (the Label array), "Frame1" ..
// "Frame3", "Command3", "cmdSet", "Command2", "Command4", "Command1" (out of
// sight), the status box "Text1" inside the panel "ctrl_Panel" between
// "Picture1_0" and "Picture1_1", "Label5" ("版本:"), the footer "footerWeb" and
// "footerMail". The tray menu "mnuTray" holds "trayDog" and "trayExit"; the window
// also owns the style entries "mnuStyle_0" .. "mnuStyle_3" and "mnuWriteLog" for
// the main menu to show.

#include <QAction>
#include <QList>
#include <QString>
#include <QWidget>
#include <array>
#include <filesystem>
#include <memory>

#include "shell/MainView.h"
#include "ui/skin/WindowDrag.h"

class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;

namespace pelmo::shell {
class Application;
}

namespace pelmo::forms {
class HandlerGate;
}

namespace pelmo::ui {

class ctrl_Panel;
class ctrl_PullDownMenu;
class ctrl_SkinableButton;
class ctrl_SkinableForm;
using forms::HandlerGate;
class SystemTray;

class Form1 : public QWidget, public shell::MainView {
    Q_OBJECT
  public:
    inline static const QString kTrayTip = QStringLiteral("Pelmo-淘宝旺旺伙伴");
    static constexpr int kWidthTwips = 8200;
    static constexpr int kHeightTwips = 7000;

    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    // Connects the core. Clicks run through gate (when given) so that they never
    // overlap a timer handler. Until attached, clicks do nothing.
    void attach(shell::Application* app, HandlerGate* gate);
    shell::Application* application() const { return app_; }

    // --- shell::MainView ----------------------------------------------------
    // Each text goes to its value label: version Label(0), monitoring state
    // Label(1), shop account Label(3), (16) and (19), bound phone Label(4), SMS left
    // Label(9), client state Label(7), Fetion accounts Label(15) and (10), Fetion
    // state Label(12), QQ accounts Label(20) and (25).
    void showVersion(std::string_view version) override;
    void showMonitoringState(std::string_view text) override;
    void showShopAccount(std::string_view account) override;
    void showBoundPhone(std::string_view phone) override;
    void showSmsLeft(std::string_view count) override;
    void showClientState(std::string_view state) override;
    void showFetionAccounts(std::string_view local, std::string_view remote) override;
    void showFetionState(std::string_view state) override;
    void showQqAccounts(std::string_view local, std::string_view remote) override;
    // Channel 0 shows Frame1; 1 Frame2 at Frame1's top; 2 Frame3 at Frame1's place.
    void showChannelFrame(int channel) override;
    // Monitoring: Command3; SMS window: Command2.
    void setButtonCaption(shell::Button button, std::string_view caption) override;
    // trayDog of mnuTray.
    void setTrayMonitoringItem(bool checked, std::string_view caption) override;
    void setWriteLogChecked(bool checked) override;
    void clearStatusBox() override;
    void appendStatusLine(std::string_view line) override;

    // --- start-up steps -----------------------------------------------------
    // Empty window caption, 8200 x 7000 twips at the screen's DPI.
    void sizeToDesign();
    // Moves the window to the middle of its screen.
    void centreOnScreen();
    // Reads newstyle2 (property type "global") and applies it; a missing or
    // unreadable value counts as 0.
    void applyStoredStyle();
    // AddTrayIcon with mnuTray and SetTrayTip("Pelmo-淘宝旺旺伙伴").
    void installTrayIcon();
    // Shows the maker's addresses in the footer.
    void setFooter(const QString& web, const QString& mail);

    // --- for the main menu and the dialogs ----------------------------------
    // The style switch (mnuStyle_Click): skins the window with the style (1 Blue,
    // 2 BoilerRoom, 3 Valentine, any other Titanium), puts the style's fixed
    // colours on, makes it the current style, stores newstyle2 = index unchanged and
    // checks the style's entry. Never fails; a store error is told in a box when the
    // owner chose the style, in the status box at start-up.
    void applyStyle(int index, bool byHand);
    QString currentStyleName() const { return currentStyleName_; }
    int currentStyleIndex() const { return currentStyleIndex_; }
    // Checkable entries "Titanium", "Blue", "BoilerRoom", "Valentine" (0..3);
    // triggering one applies its style.
    QAction* styleAction(int index) const;
    // "记录日志": checkable; triggering it toggles writelog in the core.
    QAction* writeLogAction() const { return writeLog_; }
    ctrl_PullDownMenu* pullDownMenu() const { return menuBar_; }
    ctrl_SkinableForm* skinForm() const { return skinForm_; }
    // The tray menu mnuTray ("启用Pelmo监视"/"停止Pelmo监视", "退出").
    QMenu* trayMenu() const { return trayMenu_; }
    QAction* trayDog() const { return trayDog_; }
    QAction* trayExit() const { return trayExit_; }
    // Opens mnuTray at a global screen position (as a right click does).
    void showTrayMenu(QPoint globalPos);
    SystemTray* systemTray() const { return tray_.get(); }
    // Form_MouseMove: every skinned button drops its hover look.
    void refreshButtons();
    // Where the program's files are (db/, log/, Skins/).
    std::filesystem::path programFolder() const;

    QLabel* label(int index) const;
    QPlainTextEdit* statusBox() const { return text1_; }
    QGroupBox* frame(int number) const;  // 1..3
    ctrl_SkinableButton* button(const QString& objectName) const;

  public slots:
    // The confirmed exit: "确认退出程序吗？"; on Yes closes the other windows of
    // the program, then this one, and the program ends. Returns false on No.
    bool ExitApp();

  signals:
    // cmdSet clicked: the settings dialog should open.
    void settingsRequested();
    // A style was applied (index 0..3 of the style shown).
    void styleApplied(int index, const QString& name);
    // The window was unloaded (ExitApp or closed from outside): the program ends.
    void unloaded();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildControls();
    void buildMenus();
    void place(QWidget* control, int left, int top, int width, int height);
    void runClick(const std::function<void()>& fn);
    void setLabel(int index, std::string_view caption);

    shell::Application* app_ = nullptr;
    HandlerGate* gate_ = nullptr;
    ctrl_SkinableForm* skinForm_ = nullptr;
    ctrl_PullDownMenu* menuBar_ = nullptr;
    std::array<QLabel*, 26> labels_{};
    std::array<QGroupBox*, 3> frames_{};
    ctrl_SkinableButton* command3_ = nullptr;
    ctrl_SkinableButton* cmdSet_ = nullptr;
    ctrl_SkinableButton* command2_ = nullptr;
    ctrl_SkinableButton* command4_ = nullptr;
    ctrl_SkinableButton* command1_ = nullptr;
    ctrl_Panel* panel_ = nullptr;
    std::array<QWidget*, 2> pictures_{};
    QPlainTextEdit* text1_ = nullptr;
    QLabel* label5_ = nullptr;
    QLabel* footerWeb_ = nullptr;
    QLabel* footerMail_ = nullptr;
    QMenu* trayMenu_ = nullptr;
    QAction* trayDog_ = nullptr;
    QAction* trayExit_ = nullptr;
    QAction* writeLog_ = nullptr;
    std::array<QAction*, 4> styleActions_{};
    std::unique_ptr<SystemTray> tray_;
    QString currentStyleName_;
    int currentStyleIndex_ = 0;
    WindowDrag drag_;
};

}  // namespace pelmo::ui

#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <array>
#include <string>

#include "ui/dialogs/DialogWindow.h"

namespace pelmo::ui {

class ctrl_SkinableButton;

// The settings dialog "参数设置": account, start-up switch, forwarding channel and
// its phone number or accounts, the SMS icon position. Modeless and topmost; filled
// when it loads. Saving goes through the core's settings operation: every check
// first, then all values stored together and applied; success is said only when
// everything was stored.
class frmSet : public DialogWindow {
    Q_OBJECT
  public:
    explicit frmSet(DialogEnv env, QWidget* parent = nullptr);

    // Checks and stores the fields; a failed check or write shows its message and
    // changes nothing.
    void cmdSave_Click();
    // Shows the channel's frame at 720/2640 twips and hides the other two.
    void showPlatformFrame(int channel);

    QLineEdit* txtTaobaoID;
    QCheckBox* chkEnableDogOnStart;
    std::array<QRadioButton*, 3> radioPlatform{};
    std::array<QRadioButton*, 2> smsOption{};
    QLineEdit* txtPhoneNumber;
    QLineEdit* txtFetionLocal;
    QLineEdit* txtFetionRemote;
    QLineEdit* txtQQLocal;
    QLineEdit* txtQQRemote;
    std::array<QGroupBox*, 3> framePlatform{};
    ctrl_SkinableButton* cmdSave;
    ctrl_SkinableButton* cmdExit;

  protected:
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    void buildControls();
    void fill();
    void message(const std::string& text);

    bool buttonsNeedRefresh_ = false;
};

}  // namespace pelmo::ui

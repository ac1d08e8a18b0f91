#pragma once

#include <QCheckBox>
#include <QLineEdit>

#include "ui/dialogs/DialogWindow.h"

namespace pelmo::ui {

class ctrl_SkinableButton;

// The advertising filter dialog "广告过滤设置": the long-message and offline-notice
// filters and the length limit. Modeless and topmost; a save puts the values into
// the store and into the running filters at once.
class frmAdSet : public DialogWindow {
    Q_OBJECT
  public:
    explicit frmAdSet(DialogEnv env, QWidget* parent = nullptr);

    // With the long filter on, checks the length first (a whole number above 20);
    // a failed check or write shows its message and changes nothing. Otherwise
    // stores and applies both switches and the length (with the filter off, a
    // length that is no usable number is left as it was).
    void cmdSave_Click();

    QCheckBox* chkLongAd;
    QLineEdit* txtLongAdLength;
    QCheckBox* chkOfflineMsg;
    ctrl_SkinableButton* cmdSave;
    ctrl_SkinableButton* cmdExit;

  protected:
    void mouseMoveEvent(QMouseEvent* event) override;
};

}  // namespace pelmo::ui

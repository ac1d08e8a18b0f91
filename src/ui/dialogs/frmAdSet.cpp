/*
 * Ad filter dialog. The constructor places two check boxes, the length field and a note inside a
 * frame, then sizes the window, makes it topmost, centres and skins it, and loads the current
 * values from the core's adFilterForm. Saving gathers the three fields into a single
 * saveAdFilterForm call, and only a failure is reported, in a message box.
 */
#include "ui/dialogs/frmAdSet.h"

#include <QGroupBox>
#include <QLabel>

#include "shell/Application.h"
#include "ui/skin/ControlType.h"
#include "ui/skin/ctrl_SkinableButton.h"

namespace pelmo::ui {

frmAdSet::frmAdSet(DialogEnv env, QWidget* parent)
    : DialogWindow(std::move(env), QStringLiteral("广告过滤设置"), parent) {
    setObjectName("frmAdSet");
    // Controls created with frame as parent are positioned relative to the frame, not the window.
    auto* frame = tagged(new QGroupBox(this), "Frame");
    placeTwips(frame, 480, 720, 7110, 4200);

    chkLongAd =
        windowColoured(tagged(new QCheckBox(QStringLiteral("过滤超过"), frame), "CheckBox"));
    chkLongAd->setObjectName("chkLongAd");
    placeTwips(chkLongAd, 480, 720, 1500, 360);
    // Starts at 100 and is overwritten with the stored length once the form is loaded.
    txtLongAdLength = new QLineEdit(QStringLiteral("100"), frame);
    txtLongAdLength->setObjectName("txtLongAdLength");
    placeTwips(txtLongAdLength, 1980, 705, 900, 330);
    auto* unit = tagged(new QLabel(QStringLiteral("字的信息"), frame), "Label");
    placeTwips(unit, 3000, 735, 1500, 300);

    chkOfflineMsg =
        windowColoured(tagged(new QCheckBox(QStringLiteral("过滤离线消息"), frame), "CheckBox"));
    chkOfflineMsg->setObjectName("chkOfflineMsg");
    placeTwips(chkOfflineMsg, 480, 1500, 3000, 360);

    auto* note =
        tagged(new QLabel(QStringLiteral("注：过滤信息长度请填入大于20的数字。"), frame), "Label");
    placeTwips(note, 480, 2700, 6200, 300);

    cmdSave = tagged(new ctrl_SkinableButton(QStringLiteral("保存"), this), "ctrl_SkinableButton");
    cmdSave->setObjectName("cmdSave");
    placeTwips(cmdSave, 2100, 5300, 1400, 420);
    cmdExit = tagged(new ctrl_SkinableButton(QStringLiteral("退出"), this), "ctrl_SkinableButton");
    cmdExit->setObjectName("cmdExit");
    placeTwips(cmdExit, 4560, 5300, 1400, 420);
    connect(cmdSave, &QAbstractButton::clicked, this, &frmAdSet::cmdSave_Click);
    connect(cmdExit, &QAbstractButton::clicked, this, &QWidget::close);

    // Load: size, topmost, centred; skin; buttons in their normal look; fields.
    setSizeTwips(8070, 6400);
    setTopmost(true);
    centreOnScreen();
    skin();
    cmdSave->Refresh();
    cmdExit->Refresh();
    const shell::AdFilterForm form = env_.app.adFilterForm();
    // Boxes are only ever checked here; since they start unchecked, a false value leaves them
    // unchecked.
    if (form.longAd) chkLongAd->setChecked(true);
    if (form.offlineMsg) chkOfflineMsg->setChecked(true);
    // The stored length is shown as text exactly as stored; it is not checked here.
    txtLongAdLength->setText(QString::fromStdString(form.length));
}

void frmAdSet::cmdSave_Click() {
    // The field text goes over unchanged; all checking happens in saveAdFilterForm.
    const shell::SettingsOutcome outcome =
        env_.app.saveAdFilterForm({chkLongAd->isChecked(), chkOfflineMsg->isChecked(),
                                   txtLongAdLength->text().toStdString()});
    // A successful save is not confirmed.
    if (!outcome.ok()) env_.app.host().messageBox(outcome.message(), platform::MessageButtons::Ok);
}

void frmAdSet::mouseMoveEvent(QMouseEvent* event) {
    // Both buttons are refreshed on every mouse move over the dialog.
    cmdSave->Refresh();
    cmdExit->Refresh();
    DialogWindow::mouseMoveEvent(event);
}

}  // namespace pelmo::ui

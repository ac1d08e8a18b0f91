#include "ui/dialogs/frmAdSet.h"

#include <QGroupBox>
#include <QLabel>

#include "platform/Text.h"
#include "store/SettingKeys.h"
#include "ui/skin/ControlType.h"
#include "ui/skin/ctrl_SkinableButton.h"

namespace pelmo::ui {

namespace keys = store::keys;

frmAdSet::frmAdSet(DialogEnv env, QWidget* parent)
    : DialogWindow(std::move(env), QStringLiteral("广告过滤设置"), parent) {
    setObjectName("frmAdSet");
    auto* frame = tagged(new QGroupBox(this), "Frame");
    placeTwips(frame, 480, 720, 7110, 4200);

    chkLongAd =
        windowColoured(tagged(new QCheckBox(QStringLiteral("过滤超过"), frame), "CheckBox"));
    chkLongAd->setObjectName("chkLongAd");
    placeTwips(chkLongAd, 480, 720, 1500, 360);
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
    const store::Settings& s = env_.app.settings();
    if (s.filterlongad == 1) chkLongAd->setChecked(true);
    if (s.filterofflinemsg == 1) chkOfflineMsg->setChecked(true);
    txtLongAdLength->setText(QString::number(s.longadlength));
}

void frmAdSet::cmdSave_Click() {
    shell::Application& app = env_.app;
    store::Settings& s = app.settings();
    auto write = [&app](const store::SettingKey& key, std::string_view value) {
        app.store().WriteConfig(key.propertyType, key.written, value);
    };
    auto message = [&app](const char* text) {
        app.host().messageBox(text, platform::MessageButtons::Ok);
    };

    s.filterlongad = chkLongAd->isChecked() ? 1 : 0;
    write(keys::filterlongad, std::to_string(s.filterlongad));
    s.filterofflinemsg = chkOfflineMsg->isChecked() ? 1 : 0;
    write(keys::filterofflinemsg, std::to_string(s.filterofflinemsg));

    const std::string length = txtLongAdLength->text().toStdString();
    const auto number = platform::text::parseWholeNumber(length);
    if (s.filterlongad == 1) {
        if (!number) return message("过滤信息长度请填入数字！");
        if (*number <= 20) return message("过滤信息长度请填入大于20的数字！");
    }
    // With the filter off a length that is no number cannot become the running
    // threshold, so neither it nor the stored one changes.
    if (!number) return;
    write(keys::longadlength, length);
    s.longadlength = *number;
}

void frmAdSet::mouseMoveEvent(QMouseEvent* event) {
    cmdSave->Refresh();
    cmdExit->Refresh();
    DialogWindow::mouseMoveEvent(event);
}

}  // namespace pelmo::ui

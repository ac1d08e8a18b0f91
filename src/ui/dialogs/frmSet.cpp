/*
 * Builds and runs the settings dialog. buildControls creates every widget at fixed twip positions,
 * and the constructor then sizes, skins and fills the dialog from the core's account form. The
 * platform radio buttons swap which of three stacked channel frames is visible. Saving reads every
 * widget back onto a fresh copy of the account form and hands it to the core, then shows either
 * the success text or the core's message. The two skinable buttons share one flag with
 * mouseMoveEvent, so their hover look is cleared on the next move over the dialog.
 */
#include "ui/dialogs/frmSet.h"

#include <QButtonGroup>
#include <QLabel>
#include <QMouseEvent>

#include "shell/Application.h"
#include "ui/dialogs/ToolStripPicture.h"
#include "ui/skin/ControlType.h"
#include "ui/skin/ctrl_SkinableButton.h"

namespace pelmo::ui {

namespace {

// buildControls and showPlatformFrame both use these, so the three channel frames always sit
// exactly on top of one another.
constexpr int kFrameLeft = 720;
constexpr int kFrameTop = 2640;
constexpr int kFrameWidth = 6060;
constexpr int kFrameHeight = 2880;

// Qt's toStdString gives the box text as UTF-8.
std::string text(const QLineEdit* box) { return box->text().toStdString(); }

}  // namespace

frmSet::frmSet(DialogEnv env, QWidget* parent)
    : DialogWindow(std::move(env), QStringLiteral("参数设置"), parent) {
    setObjectName("frmSet");
    // The controls must exist before the size, skin, button refreshes and fill below touch them.
    buildControls();
    // Load: size, topmost, centred; skin; buttons in their normal look; fields.
    setSizeTwips(7500, 6400);
    setTopmost(true);
    centreOnScreen();
    skin();
    cmdSave->Refresh();
    cmdExit->Refresh();
    fill();
}

void frmSet::buildControls() {
    // Each helper places its widget in twips inside parent, which is either the dialog or a
    // channel frame; every line edit is 330 twips high.
    auto label = [this](QWidget* parent, const QString& caption, int l, int t, int w, int h) {
        auto* lbl = tagged(new QLabel(caption, parent), "Label");
        placeTwips(lbl, l, t, w, h);
        return lbl;
    };
    auto lineEdit = [this](QWidget* parent, const char* name, int l, int t, int w) {
        auto* box = new QLineEdit(parent);
        box->setObjectName(name);
        placeTwips(box, l, t, w, 330);
        return box;
    };

    label(this, QStringLiteral("淘宝账号"), 720, 700, 1300, 300);
    txtTaobaoID = lineEdit(this, "txtTaobaoID", 2040, 660, 3600);

    chkEnableDogOnStart = windowColoured(tagged(new QCheckBox(this), "CheckBox"));
    chkEnableDogOnStart->setObjectName("chkEnableDogOnStart");
    placeTwips(chkEnableDogOnStart, 720, 1150, 300, 300);
    auto* dogLabel = label(this, QStringLiteral("启动即启用Pelmo监视"), 1040, 1150, 3600, 300);
    dogLabel->setBuddy(chkEnableDogOnStart);

    label(this, QStringLiteral("信息转发方式"), 720, 1620, 2400, 300);
    // A borderless group holding the three channel options.
    auto* platforms = new QWidget(this);
    platforms->setObjectName("radioPlatformGroup");
    placeTwips(platforms, 720, 1960, kFrameWidth, 380);
    // Parented to the dialog rather than the container, the group keeps the three options
    // exclusive.
    auto* platformGroup = new QButtonGroup(this);
    const QString captions[] = {QStringLiteral("基于淘宝短信平台"),
                                QStringLiteral("基于飞信平台(推荐)"), QStringLiteral("基于QQ平台")};
    // Options 0 and 2 share left 0, but option 2 is hidden below, so only two options show side by
    // side.
    const int lefts[] = {0, 2880, 0};
    for (int i = 0; i < 3; ++i) {
        auto* option =
            windowColoured(tagged(new QRadioButton(captions[i], platforms), "OptionButton"));
        option->setObjectName(QStringLiteral("radioPlatform%1").arg(i));
        placeTwips(option, lefts[i], 0, 2880, 360);
        platformGroup->addButton(option, i);
        // Only the option turning on reacts, so each change of channel calls showPlatformFrame
        // once and not a second time for the option turning off.
        connect(option, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) showPlatformFrame(i);
        });
        radioPlatform[static_cast<std::size_t>(i)] = option;
    }
    radioPlatform[2]->setVisible(false);  // the QQ channel is never offered

    const QString titles[] = {QStringLiteral("淘宝平台设置"), QStringLiteral("飞信平台设置"),
                              QStringLiteral("QQ平台设置")};
    for (int i = 0; i < 3; ++i) {
        auto* frame = tagged(new QGroupBox(titles[i], this), "Frame");
        frame->setObjectName(QStringLiteral("framePlatform%1").arg(i));
        placeTwips(frame, kFrameLeft, kFrameTop, kFrameWidth, kFrameHeight);
        // All frames start hidden; fill shows the stored channel's frame.
        frame->setVisible(false);
        framePlatform[static_cast<std::size_t>(i)] = frame;
    }

    auto note = [&](QWidget* frame, const QString& caption, int top) {
        // A note fills the rest of its frame below top, with 240 twips on each side and 120 at the
        // bottom; at top 1800 it is 5580 by 960 twips.
        QLabel* lbl = label(frame, caption, 240, top, kFrameWidth - 480, kFrameHeight - top - 120);
        lbl->setWordWrap(true);
        lbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    };

    // Channel 0: the chat client's SMS window.
    QGroupBox* sms = framePlatform[0];
    label(sms, QStringLiteral("移动旺旺图标位置(旺旺主界面)"), 240, 330, 5400, 300);
    // A second group keeps the icon choice independent of the channel choice.
    auto* iconGroup = new QButtonGroup(this);
    const int optionLefts[] = {240, 3000};
    for (int i = 0; i < 2; ++i) {
        auto* option = windowColoured(tagged(new QRadioButton(sms), "OptionButton"));
        option->setObjectName(QStringLiteral("smsOption%1").arg(i));
        placeTwips(option, optionLefts[i], 720, 300, 330);
        iconGroup->addButton(option, i);
        smsOption[static_cast<std::size_t>(i)] = option;
        auto* picture = new ToolStripPicture(i == 1, sms);
        // Each picture sits just right of its option, and the second picture is wider.
        placeTwips(picture, optionLefts[i] + 330, 660, i == 0 ? 1900 : 2500, 450);
    }
    smsOption[1]->setChecked(true);  // as designed
    label(sms, QStringLiteral("手机账号"), 240, 1290, 1100, 300);
    txtPhoneNumber = lineEdit(sms, "txtPhoneNumber", 1380, 1260, 3000);
    note(sms,
         QStringLiteral("基于淘宝短信平台，转发信息是通过与淘宝账户绑定的手机号，会产生费用。"),
         1800);

    // Channel 1: Fetion.
    QGroupBox* fetion = framePlatform[1];
    label(fetion, QStringLiteral("飞信本地账号"), 240, 450, 1500, 300);
    txtFetionLocal = lineEdit(fetion, "txtFetionLocal", 1800, 420, 3000);
    label(fetion, QStringLiteral("飞信移动账号"), 240, 930, 1500, 300);
    txtFetionRemote = lineEdit(fetion, "txtFetionRemote", 1800, 900, 3000);
    note(fetion,
         QStringLiteral("采用飞信方式，需两个飞信账号，并分别与手机绑定，其中一个用于与Pelmo配合"
                        "转发信息（免费），另一个账号与您手机账号绑定，用于接收转发短信或者消息。"
                        "请确保本地飞信账号已登录并打开与飞信移动账号的聊天窗口。"),
         1440);

    // Channel 2: QQ.
    QGroupBox* qq = framePlatform[2];
    label(qq, QStringLiteral("QQ本地账号"), 240, 450, 1500, 300);
    txtQQLocal = lineEdit(qq, "txtQQLocal", 1800, 420, 3000);
    label(qq, QStringLiteral("QQ移动账号"), 240, 930, 1500, 300);
    txtQQRemote = lineEdit(qq, "txtQQRemote", 1800, 900, 3000);
    note(qq,
         QStringLiteral("采用QQ方式，需两个QQ账号，其中一个用于与Pelmo配合转发信息（免费），"
                        "另一个账号通过您手机的移动QQ登录，用于接收回复消息。"
                        "请确保本地QQ账号已登录并打开与QQ移动账号的聊天窗口。"),
         1440);

    // Save runs cmdSave_Click and Exit closes the dialog; a mouse move over either button marks
    // both buttons for a refresh.
    cmdSave = tagged(new ctrl_SkinableButton(QStringLiteral("保存"), this), "ctrl_SkinableButton");
    cmdSave->setObjectName("cmdSave");
    placeTwips(cmdSave, 1980, 5700, 1400, 420);
    cmdExit = tagged(new ctrl_SkinableButton(QStringLiteral("退出"), this), "ctrl_SkinableButton");
    cmdExit->setObjectName("cmdExit");
    placeTwips(cmdExit, 4140, 5700, 1400, 420);
    connect(cmdSave, &QAbstractButton::clicked, this, &frmSet::cmdSave_Click);
    connect(cmdExit, &QAbstractButton::clicked, this, &QWidget::close);
    for (auto* button : {cmdSave, cmdExit})
        connect(button, &ctrl_SkinableButton::mouseMoved, this,
                [this] { buttonsNeedRefresh_ = true; });
}

void frmSet::fill() {
    const shell::AccountForm form = env_.app.accountForm();
    txtTaobaoID->setText(QString::fromStdString(form.taobaoid));
    // Any iconOption other than 0 checks the second position.
    smsOption[form.iconOption == 0 ? 0 : 1]->setChecked(true);
    txtPhoneNumber->setText(QString::fromStdString(form.phonenumber));
    // With no stored value, the box keeps its unchecked built state.
    if (form.enableDogOnStart) chkEnableDogOnStart->setChecked(*form.enableDogOnStart);
    radioPlatform[static_cast<std::size_t>(form.channel)]->setChecked(true);
    txtFetionLocal->setText(QString::fromStdString(form.fetionlocal));
    txtFetionRemote->setText(QString::fromStdString(form.fetionremote));
    txtQQLocal->setText(QString::fromStdString(form.qqlocal));
    txtQQRemote->setText(QString::fromStdString(form.qqremote));
    // Called directly as well: if the stored channel's option was already checked, setChecked
    // emits no toggled signal and the frames would not change.
    showPlatformFrame(form.channel);
}

void frmSet::showPlatformFrame(int channel) {
    for (int i = 0; i < 3; ++i) {
        QGroupBox* frame = framePlatform[static_cast<std::size_t>(i)];
        // A channel outside 0..2 leaves every frame hidden.
        if (i == channel) {
            placeTwips(frame, kFrameLeft, kFrameTop, kFrameWidth, kFrameHeight);
            frame->setVisible(true);
        } else {
            frame->setVisible(false);
        }
    }
}

void frmSet::message(const std::string& text) {
    // Both the success text and any failure message go through the host's OK-only box.
    env_.app.host().messageBox(text, platform::MessageButtons::Ok);
}

void frmSet::cmdSave_Click() {
    // This dialog has no box for the channel-failure notice: it keeps what runs.
    shell::AccountForm form = env_.app.accountForm();
    form.taobaoid = text(txtTaobaoID);
    form.enableDogOnStart = chkEnableDogOnStart->isChecked();
    // Anything other than the first two options, including no option checked, counts as channel 2.
    form.channel = radioPlatform[0]->isChecked() ? 0 : radioPlatform[1]->isChecked() ? 1 : 2;
    form.iconOption = smsOption[0]->isChecked() ? 0 : 1;
    form.phonenumber = text(txtPhoneNumber);
    form.fetionlocal = text(txtFetionLocal);
    form.fetionremote = text(txtFetionRemote);
    form.qqlocal = text(txtQQLocal);
    form.qqremote = text(txtQQRemote);
    const shell::SettingsOutcome outcome = env_.app.saveAccountForm(form);
    // The success text appears only when outcome.ok(); otherwise the core's own message is shown.
    message(outcome.ok() ? std::string("参数设置成功!") : outcome.message());
}

void frmSet::mouseMoveEvent(QMouseEvent* event) {
    // A kit button keeps its hover look after the pointer left it; the next move
    // over the dialog itself draws both in their normal look again.
    if (buttonsNeedRefresh_) {
        cmdSave->Refresh();
        cmdExit->Refresh();
        // Clearing the flag makes Refresh run once per hover instead of on every move.
        buttonsNeedRefresh_ = false;
    }
    // Passing the event on lets DialogWindow's own handling still run.
    DialogWindow::mouseMoveEvent(event);
}

}  // namespace pelmo::ui

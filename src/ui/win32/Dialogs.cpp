/*
 * Builds and keeps the main window's dialogs. Each show method goes through open, which brings
 * back the open dialog of that kind or calls a make method. Most make methods describe their
 * controls as ControlSpec arrays, pass them to makeDialog to build and skin, fill them from the
 * application's forms and attach handlers. Save buttons read the controls back into a form and
 * hand the save to the main window's gate, which reports the outcome later against the dialog's
 * window. A closing dialog posts kClosedMessage to the main window, and release then destroys the
 * object once its window is hidden.
 */
#include "ui/win32/Dialogs.h"

#include "shell/Application.h"
#include "shell/SettingsForms.h"
#include "ui/forms/MakerAddresses.h"
#include "ui/forms/ReportNumbers.h"
#include "ui/win32/MainWindow.h"
#include "ui/win32/RecordWindow.h"
#include "ui/win32/ToolStripPicture.h"

namespace pelmo::win32ui {

namespace {

using K = ControlKind;
using D = Dialogs;

// The settings dialog, 7500 x 6400 twips. Only the chosen channel's frame shows;
// all stand at the same place. The QQ channel is never offered: its option is
// hidden, and checked only when it is the stored channel.
constexpr ControlSpec kSettings[] = {
    {K::Label, 0, "淘宝账号", 720, 700, 1300, 300},
    {K::Edit, D::kShopAccountBox, "", 2040, 660, 3600, 330},
    {K::CheckBox, D::kMonitorOnStartBox, "启动即启用Pelmo监视", 720, 1150, 2900, 300},
    {K::CheckBox, D::kNotifyOwnerBox, "通知手机通道故障", 3720, 1150, 3000, 300},
    {K::CheckBox, D::kAnswerRefusedBox, "回复未送出时告知手机", 720, 1500, 2900, 300},
    {K::CheckBox, D::kStartAtLogonBox, "开机时自动启动 Pelmo", 3720, 1500, 3000, 300},
    {K::Label, 0, "信息转发方式", 720, 1970, 2400, 300},
    {K::OptionButton, D::kSmsChannelOption, "基于淘宝短信平台", 720, 2310, 2880, 360},
    {K::OptionButton, D::kFetionChannelOption, "基于飞信平台(推荐)", 3600, 2310, 2880, 360},
    {K::Frame, D::kSmsChannelFrame, "淘宝平台设置", 720, 2990, 6060, 2880},
    {K::Frame, D::kFetionChannelFrame, "飞信平台设置", 720, 2990, 6060, 2880},
    {K::OptionButton, D::kQqChannelOption, "基于QQ平台", 720, 2310, 2880, 360},
    {K::Frame, D::kQqChannelFrame, "QQ平台设置", 720, 2990, 6060, 2880},
    {K::Label, 0, "移动旺旺图标位置(旺旺主界面)", 240, 330, 5400, 300, D::kSmsChannelFrame},
    {K::OptionButton, D::kIconLeftOption, "左侧", 240, 720, 720, 330, D::kSmsChannelFrame},
    {K::OptionButton, D::kIconRightOption, "右侧", 3000, 720, 720, 330, D::kSmsChannelFrame},
    {K::Label, 0, "手机账号", 240, 1290, 1100, 300, D::kSmsChannelFrame},
    {K::Edit, D::kPhoneNumberBox, "", 1380, 1260, 3000, 330, D::kSmsChannelFrame},
    // What each switch costs on this channel: every answer to the phone is a message.
    {K::Label, 0,
     "基于淘宝短信平台，转发信息是通过与淘宝账户绑定的手机号，会产生费用。每条转发的消息、"
     "“回复未送出时告知手机”的每条告知和“通知手机通道故障”的每次通知各是一条短信。",
     240, 1680, 5580, 1080, D::kSmsChannelFrame},
    {K::Label, 0, "飞信本地账号", 240, 450, 1500, 300, D::kFetionChannelFrame},
    {K::Edit, D::kFetionLocalBox, "", 1800, 420, 3000, 330, D::kFetionChannelFrame},
    {K::Label, 0, "飞信移动账号", 240, 930, 1500, 300, D::kFetionChannelFrame},
    {K::Edit, D::kFetionRemoteBox, "", 1800, 900, 3000, 330, D::kFetionChannelFrame},
    {K::Label, 0,
     "采用飞信方式，需两个飞信账号，并分别与手机绑定，其中一个用于与Pelmo配合转发信息（免费），"
     "另一个账号与您手机账号绑定，用于接收转发短信或者消息。请确保本地飞信账号已登录并打开与飞信"
     "移动账号的聊天窗口。",
     240, 1440, 5580, 1320, D::kFetionChannelFrame},
    {K::Label, 0, "QQ本地账号", 240, 450, 1500, 300, D::kQqChannelFrame},
    {K::Edit, D::kQqLocalBox, "", 1800, 420, 3000, 330, D::kQqChannelFrame},
    {K::Label, 0, "QQ移动账号", 240, 930, 1500, 300, D::kQqChannelFrame},
    {K::Edit, D::kQqRemoteBox, "", 1800, 900, 3000, 330, D::kQqChannelFrame},
    {K::Label, 0,
     "采用QQ方式，需两个QQ账号，其中一个用于与Pelmo配合转发信息（免费），另一个账号通过您手机的"
     "移动QQ登录，用于接收回复消息。请确保本地QQ账号已登录并打开与QQ移动账号的聊天窗口。",
     240, 1440, 5580, 1320, D::kQqChannelFrame},
    {K::Button, D::kSaveButton, "保存", 1980, 6050, 1400, 420},
    {K::Button, D::kExitButton, "退出", 4140, 6050, 1400, 420},
};

// The QQ option is tested first, then Fetion, and Sms is the result when neither is checked.
// makeSettings indexes its option and frame arrays by this enum's integer value, so those arrays
// must stay in Sms, Fetion, Qq order.
store::Channel channelOf(const DialogWindow& d) {
    return d.checked(D::kQqChannelOption)       ? store::Channel::Qq
           : d.checked(D::kFetionChannelOption) ? store::Channel::Fetion
                                                : store::Channel::Sms;
}

// Size of each report group frame, in twips. The groups are placed from it: with the dialog 10350
// wide, the totals start at (10350 - 4560) / 2 = 2895, and the day group at 10350 - 390 - 4560 =
// 5400.
constexpr int kReportFrameWidth = 4560;
constexpr int kReportFrameHeight = 2520;
// Close button id shared by the report and about boxes. It must not clash with their other ids:
// 300 to 302 for frames, 3000 to 3023 for values and 401 to 404 for the about labels.
constexpr int kCloseButton = 900;

}  // namespace

Dialogs::~Dialogs() = default;

// The closed handler posts a message instead of resetting open_ directly, because it runs inside
// the dialog being closed. The main window is re-enabled before the post, so a modal box never
// leaves it disabled.
DialogWindow* Dialogs::open(Kind kind, std::unique_ptr<DialogWindow> (Dialogs::*make)()) {
    if (open_[kind]) {
        open_[kind]->showCentred();
        return open_[kind].get();
    }
    open_[kind] = (this->*make)();
    DialogWindow* dialog = open_[kind].get();
    const bool modal = kind == About;
    dialog->onClosed([this, kind, modal] {
        if (modal) EnableWindow(main_.hwnd(), TRUE);
        PostMessageW(main_.hwnd(), kClosedMessage, kind, 0);
    });
    // Modal: the main window takes no input until the box is closed.
    if (modal) EnableWindow(main_.hwnd(), FALSE);
    dialog->showCentred();
    return dialog;
}

// kind comes from a message's wParam, so it is range-checked before indexing. A dialog that was
// closed and then reopened through open before the message arrived is visible again, so it is
// kept.
void Dialogs::release(WPARAM kind) {
    if (kind < kKinds && open_[kind] && !IsWindowVisible(open_[kind]->hwnd())) open_[kind].reset();
}

DialogWindow* Dialogs::showSettings() { return open(Settings, &Dialogs::makeSettings); }
DialogWindow* Dialogs::showAdFilter() { return open(AdFilter, &Dialogs::makeAdFilter); }
DialogWindow* Dialogs::showReport() { return open(Report, &Dialogs::makeReport); }
DialogWindow* Dialogs::showAbout() { return open(About, &Dialogs::makeAbout); }
DialogWindow* Dialogs::showRecord() { return open(Record, &Dialogs::makeRecord); }

// Skinning comes after build so the skin reaches every control. The dialog uses the main window as
// owner and the main window's font.
std::unique_ptr<DialogWindow> Dialogs::makeDialog(std::string_view title, int widthTwips,
                                                  int heightTwips,
                                                  std::span<const ControlSpec> controls) {
    auto d =
        std::make_unique<DialogWindow>(main_.hwnd(), title, widthTwips, heightTwips, main_.font());
    d->build(controls);
    d->skin(main_.skinFolder());
    return d;
}

// The form is read once here. Later changes to stored settings do not reach a dialog that is
// already open.
std::unique_ptr<DialogWindow> Dialogs::makeSettings() {
    auto d = makeDialog("参数设置", 7500, 6750, kSettings);
    const shell::AccountForm v = main_.application()->accountForm();
    d->setText(kShopAccountBox, v.taobaoid);
    // An empty monitorOnStart shows as unchecked.
    d->setChecked(kMonitorOnStartBox, v.monitorOnStart.value_or(false));
    d->setChecked(kNotifyOwnerBox, v.notifyOwner);
    d->setChecked(kAnswerRefusedBox, v.answerRefusedReplies);
    // Where the system cannot start Pelmo at logon there is nothing to offer.
    d->setChecked(kStartAtLogonBox, v.startAtLogon.value_or(false));
    // An empty startAtLogon hides the box. saveSettings reads the box only while it is visible, so
    // the value stays empty on save.
    if (!v.startAtLogon) ShowWindow(d->control(kStartAtLogonBox), SW_HIDE);
    ShowWindow(d->control(kQqChannelOption), SW_HIDE);
    const int options[] = {kSmsChannelOption, kFetionChannelOption, kQqChannelOption};
    // Checks the option for the stored channel, which can be the hidden QQ option.
    d->setChecked(options[static_cast<int>(v.channel)], true);
    // An iconOption of 0 means left. Any other value shows as right.
    d->setChecked(v.iconOption == 0 ? kIconLeftOption : kIconRightOption, true);
    d->setText(kPhoneNumberBox, v.phonenumber);
    d->setText(kFetionLocalBox, v.fetionlocal);
    d->setText(kFetionRemoteBox, v.fetionremote);
    d->setText(kQqLocalBox, v.qqlocal);
    d->setText(kQqRemoteBox, v.qqremote);
    // The handlers below capture this raw pointer, because d is moved out when the function
    // returns.
    DialogWindow* dialog = d.get();
    // All three frames share one rectangle. Only the frame at the chosen channel's index is shown;
    // the other two are hidden.
    const auto showFrame = [dialog] {
        const int frames[] = {kSmsChannelFrame, kFetionChannelFrame, kQqChannelFrame};
        const int chosen = static_cast<int>(channelOf(*dialog));
        for (int f = 0; f < 3; ++f)
            ShowWindow(dialog->control(frames[f]), f == chosen ? SW_SHOW : SW_HIDE);
    };
    showFrame();
    // Pictures of the chat client's two toolbars beside the icon options.
    const struct {
        int left, width;
        bool service;
    } pictures[] = {{960, 1900, false}, {3720, 2160, true}};
    for (const auto& p : pictures) {
        d->keep(std::make_unique<ToolStripPicture>(d->control(kSmsChannelFrame),
                                                   d->twips(p.left, 660, p.width, 450), p.service,
                                                   main_.font()));
    }
    // A click on one of the two offered channels shows its frame.
    for (const int option : {kSmsChannelOption, kFetionChannelOption}) {
        // After either click the QQ option is cleared, so a stored QQ channel is saved as QQ only
        // if neither visible option is clicked.
        d->onCommand(option, [dialog, showFrame](int) {
            // The hidden option is no member of the visible pair's group.
            dialog->setChecked(kQqChannelOption, false);
            showFrame();
        });
    }
    // Saving leaves the dialog open; only the exit button closes it.
    d->onButton(kSaveButton, [this] { saveSettings(); });
    d->closeOn(kExitButton);
    return d;
}

// Returns without saving if the settings dialog is already gone or there is no application.
void Dialogs::saveSettings() {
    DialogWindow* d = open_[Settings].get();
    shell::Application* app = main_.application();
    if (!d || !app) return;
    shell::AccountForm v;
    v.taobaoid = d->text(kShopAccountBox);
    v.monitorOnStart = d->checked(kMonitorOnStartBox);
    v.notifyOwner = d->checked(kNotifyOwnerBox);
    v.answerRefusedReplies = d->checked(kAnswerRefusedBox);
    // This tests the control's own WS_VISIBLE style rather than IsWindowVisible, which also needs
    // the parent visible. A box hidden in makeSettings leaves startAtLogon empty.
    if (GetWindowLongW(d->control(kStartAtLogonBox), GWL_STYLE) & WS_VISIBLE)
        v.startAtLogon = d->checked(kStartAtLogonBox);
    v.channel = channelOf(*d);
    v.qqlocal = d->text(kQqLocalBox);
    v.qqremote = d->text(kQqRemoteBox);
    // Left gives 0 and anything else gives 1, the same mapping makeSettings reads.
    v.iconOption = d->checked(kIconLeftOption) ? 0 : 1;
    v.phonenumber = d->text(kPhoneNumberBox);
    v.fetionlocal = d->text(kFetionLocalBox);
    v.fetionremote = d->text(kFetionRemoteBox);
    // The box comes after the save, so the relay goes on while it is open.
    MainWindow& main = main_;
    HWND from = d->hwnd();
    main_.gate().run(forms::HandlerGate::Click, [app, v, &main, from] {
        const shell::SettingsOutcome outcome = app->saveAccountForm(v);
        // Success reports a fixed message, and failure reports the outcome's own message.
        main.tellLater(outcome.ok() ? std::string("参数设置成功!") : outcome.message(), from);
    });
}

std::unique_ptr<DialogWindow> Dialogs::makeAdFilter() {
    // The frame id 200 is the parentFrame of every control except the two buttons. The edit's
    // default "100" is replaced by the stored length.
    static constexpr ControlSpec kAdFilter[] = {
        {K::Frame, 200, "", 480, 720, 7110, 4200},
        {K::CheckBox, D::kLongAdBox, "过滤超过", 480, 720, 1500, 360, 200},
        {K::Edit, D::kLongAdLengthBox, "100", 1980, 705, 900, 330, 200},
        {K::Label, 0, "字的信息", 3000, 735, 1500, 300, 200},
        {K::CheckBox, D::kOfflineMsgBox, "过滤离线消息", 480, 1500, 3000, 360, 200},
        {K::Label, 0, "注：过滤信息长度请填入大于20的数字。", 480, 2700, 6200, 300, 200},
        {K::Button, D::kSaveButton, "保存", 2100, 5300, 1400, 420},
        {K::Button, D::kExitButton, "退出", 4560, 5300, 1400, 420},
    };
    // The dialog is 8070 by 6400 twips, and the buttons sit at top 5300 below the 4200-tall frame.
    auto d = makeDialog("广告过滤设置", 8070, 6400, kAdFilter);
    const shell::AdFilterForm v = main_.application()->adFilterForm();
    d->setChecked(kLongAdBox, v.longAd);
    d->setText(kLongAdLengthBox, v.length);
    d->setChecked(kOfflineMsgBox, v.offlineMsg);
    d->onButton(kSaveButton, [this] { saveAdFilter(); });
    d->closeOn(kExitButton);
    return d;
}

// Unlike the settings save, success is silent and only a failure is reported. The length goes as
// the text typed; the dialog itself does not check the number its label asks for.
void Dialogs::saveAdFilter() {
    DialogWindow* d = open_[AdFilter].get();
    shell::Application* app = main_.application();
    if (!d || !app) return;
    shell::AdFilterForm v;
    v.longAd = d->checked(kLongAdBox);
    v.length = d->text(kLongAdLengthBox);
    v.offlineMsg = d->checked(kOfflineMsgBox);
    MainWindow& main = main_;
    HWND from = d->hwnd();
    main_.gate().run(forms::HandlerGate::Click, [app, v, &main, from] {
        const shell::SettingsOutcome outcome = app->saveAdFilterForm(v);
        if (!outcome.ok()) main.tellLater(outcome.message(), from);
    });
}

// The report's specs are built at run time: three group frames, each with four rows of name, value
// and unit labels, and a close button.
std::unique_ptr<DialogWindow> Dialogs::makeReport() {
    const store::UsageCounters& c = main_.application()->counters();
    struct Group {
        const char* title;
        const store::CounterGroup* counters;
        int left, top;
    };
    const Group groups[] = {
        {"总统计数据", &c.total, (10350 - kReportFrameWidth) / 2, 540},
        {"本月度统计数据", &c.curmonth, 390, 3720},
        {"本日统计数据", &c.today, 10350 - 390 - kReportFrameWidth, 3720},
    };
    const char* rows[] = {"监控总时长", "转发用户信息总数", "转发回复总数", "过滤垃圾信息总数"};
    // Each spec's caption is a view into this vector, so it must never reallocate. Three groups of
    // four rows need 12 strings, and the reserve of 24 covers that; more rows or groups past 24
    // would leave earlier captions dangling.
    std::vector<std::string> texts;  // the specs point into these
    texts.reserve(24);
    std::vector<ControlSpec> specs;
    // The frames get ids 300, 301 and 302. A value label's id is frameId * 10 + row, so the day
    // group's last value is 3023.
    int frameId = 300;
    for (const Group& g : groups) {
        specs.push_back(
            {K::Frame, frameId, g.title, g.left, g.top, kReportFrameWidth, kReportFrameHeight});
        const std::int32_t values[] = {g.counters->time, g.counters->customerMsg,
                                       g.counters->responseMsg, g.counters->filteredAd};
        for (int row = 0; row < 4; ++row) {
            // Rows sit at 480, 960, 1440 and 1920 twips inside a frame 2520 tall.
            const int top = 480 + row * 480;
            // Row 0 holds the monitoring time, formatted as hours. The other rows are counts.
            texts.push_back(row == 0 ? forms::ReportHours(values[row])
                                     : forms::ReportCount(values[row]));
            specs.push_back({K::Label, 0, rows[row], 240, top, 2100, 300, frameId});
            specs.push_back(
                {K::Label, frameId * 10 + row, texts.back(), 2400, top, 1200, 300, frameId});
            specs.push_back({K::Label, 0, row == 0 ? "小时" : "条", 3720, top, 600, 300, frameId});
        }
        ++frameId;
    }
    // The button is centred: (10350 - 1400) / 2 = 4475.
    specs.push_back({K::Button, kCloseButton, "关闭", (10350 - 1400) / 2, 6480, 1400, 420});
    auto d = makeDialog("使用报告", 10350, 7290, specs);
    // Right alignment is added to each value label's style after the controls are built, since
    // ControlSpec has no style field.
    for (int f = 300; f < frameId; ++f) {
        for (int row = 0; row < 4; ++row) {
            HWND value = d->control(f * 10 + row);
            SetWindowLongPtrW(value, GWL_STYLE, GetWindowLongPtrW(value, GWL_STYLE) | SS_RIGHT);
        }
    }
    DialogWindow* dialog = d.get();
    // Green lines between the totals and the month and day groups.
    d->onPainted([dialog](HDC dc) {
        const RECT across = dialog->twips(390, 3300, 10350 - 780, 0);
        const RECT down = dialog->twips(10350 / 2, 3720, 0, kReportFrameHeight);
        fillRect(dc, {across.left, across.top, across.right, across.top + 5}, RGB(0, 128, 0));
        fillRect(dc, {down.left - 2, down.top, down.left + 3, down.bottom}, RGB(0, 128, 0));
    });
    d->closeOn(kCloseButton);
    return d;
}

// The record window is built by its own class rather than from specs. It is skinned first and then
// filled by refresh.
std::unique_ptr<DialogWindow> Dialogs::makeRecord() {
    auto d =
        std::make_unique<RecordWindow>(main_.hwnd(), main_.font(), main_.application()->host());
    d->skin(main_.skinFolder());
    d->refresh();
    return d;
}

std::unique_ptr<DialogWindow> Dialogs::makeAbout() {
    shell::Application* app = main_.application();
    // The link captions and targets both come from the stored values. The captions are read once
    // here, while the click handlers below read again at each click.
    const forms::MakerAddresses addresses(app->storedValues());
    const std::string version = "Pelmo" + shell::versionText();
    const std::string mail = "写信给作者：" + addresses.contactMail();
    const std::string forum = "访问软件论坛:" + addresses.forum();
    const std::string home = "访问软件主页:" + addresses.homePage();
    // The captions are views into the local strings above, which live until makeDialog has
    // finished building.
    const ControlSpec specs[] = {
        {K::Label, kAboutVersionLabel, version, 600, 660, 5400, 480},
        {K::Label, kMailLink, mail, 600, 1380, 5700, 330},
        {K::Label, kForumLink, forum, 600, 1800, 5700, 330},
        {K::Label, kHomePageLink, home, 600, 2220, 5700, 330},
        {K::Button, kCloseButton, "关闭", (6600 - 1400) / 2, 3120, 1400, 420},
    };
    auto d = makeDialog("关于", 6600, 3900, specs);
    DialogWindow* dialog = d.get();
    // The version large and bold; the links underlined, with a hand over them, and
    // a click opens them through the host (web pages and mail only).
    if (!titleFont_ || !linkFont_) {
        LOGFONTW lf{};
        GetObjectW(main_.font(), sizeof lf, &lf);
        LOGFONTW title = lf;
        // The title is 8/5 the base height: a height of -12 gives -96 / 5 = -19. The underline is
        // set on lf only after title is copied, so the title is not underlined.
        title.lfHeight = lf.lfHeight * 8 / 5;
        title.lfWeight = FW_BOLD;
        titleFont_.reset(CreateFontIndirectW(&title));
        lf.lfUnderline = TRUE;
        linkFont_.reset(CreateFontIndirectW(&lf));
    }
    // FALSE skips the redraw, because the box is not yet shown.
    SendMessageW(d->control(kAboutVersionLabel), WM_SETFONT,
                 reinterpret_cast<WPARAM>(titleFont_.get()), FALSE);
    const std::pair<int, forms::AboutLink> links[] = {{kMailLink, forms::AboutLink::Mail},
                                                      {kForumLink, forms::AboutLink::Forum},
                                                      {kHomePageLink, forms::AboutLink::HomePage}};
    for (const auto& [id, link] : links) {
        HWND label = d->control(id);
        // A static control sends STN_CLICKED only with SS_NOTIFY.
        SetWindowLongPtrW(label, GWL_STYLE, GetWindowLongPtrW(label, GWL_STYLE) | SS_NOTIFY);
        SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(linkFont_.get()), FALSE);
        // Other notification codes are ignored. The target is looked up at click time, and nothing
        // opens when linkTarget gives none.
        d->onCommand(id, [this, link](int code) {
            if (code != STN_CLICKED) return;
            shell::Application* a = main_.application();
            if (!a) return;
            if (const auto target = forms::MakerAddresses(a->storedValues()).linkTarget(link))
                a->host().openUrl(*target);
        });
    }
    // For WM_SETCURSOR, wParam is the window under the cursor. Over a link label the hand is set
    // and TRUE stops further processing; elsewhere the default handling runs.
    d->on(WM_SETCURSOR, [dialog, links](WPARAM w, LPARAM l) {
        for (const auto& [id, link] : links) {
            if (reinterpret_cast<HWND>(w) == dialog->control(id)) {
                SetCursor(LoadCursorW(nullptr, IDC_HAND));
                return LRESULT{TRUE};
            }
        }
        return DefWindowProcW(dialog->hwnd(), WM_SETCURSOR, w, l);
    });
    d->closeOn(kCloseButton);
    return d;
}

}  // namespace pelmo::win32ui

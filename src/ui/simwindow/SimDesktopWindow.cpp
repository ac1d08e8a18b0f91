/*
 * Builds the window through which a person acts as the simulated customers and the owner's phone,
 * and keeps it in step with the simulated world. A 250 ms timer calls refresh(), which first
 * reconciles the client and Fetion logins with the checkbox switches and the current settings. It
 * then redraws the chat list, transcript, phone messages and status labels from the world. Buttons
 * call into the world and then refresh; showClientSwitch and showFetionSwitch set a switch without
 * triggering a login.
 */
#include "ui/simwindow/SimDesktopWindow.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

namespace pelmo::ui {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

const QColor kCustomerColour(26, 95, 180);
const QColor kOwnerColour(38, 130, 80);

}  // namespace

SimDesktopWindow::SimDesktopWindow(simworld::SimWorld& world,
                                   std::function<const store::Settings*()> settings,
                                   QWidget* parent)
    : QWidget(parent, Qt::Window), world_(world), settings_(std::move(settings)) {
    setObjectName("SimDesktopWindow");
    setWindowTitle(QStringLiteral("模拟桌面 - Pelmo 试用"));
    buildControls();
    connect(&refreshTimer_, &QTimer::timeout, this, &SimDesktopWindow::refresh);
    refreshTimer_.start(250);
    refresh();
}

void SimDesktopWindow::buildControls() {
    auto* root = new QVBoxLayout(this);

    // The programs' switches.
    auto* programsBox = new QGroupBox(QStringLiteral("模拟的程序"), this);
    auto* switches = new QGridLayout(programsBox);
    clientSwitch = new QCheckBox(QStringLiteral("阿里旺旺已登录"), programsBox);
    clientSwitch->setObjectName("clientSwitch");
    // Both switches start on, so the first refresh logs the programs in as soon as the settings
    // name the accounts.
    clientSwitch->setChecked(true);
    clientState = new QLabel(programsBox);
    clientState->setObjectName("clientState");
    fetionSwitch = new QCheckBox(QStringLiteral("飞信已登录"), programsBox);
    fetionSwitch->setObjectName("fetionSwitch");
    fetionSwitch->setChecked(true);
    fetionState = new QLabel(programsBox);
    fetionState->setObjectName("fetionState");
    demoState = new QLabel(programsBox);
    demoState->setObjectName("demoState");
    demoState->setVisible(false);
    demoState->setStyleSheet("color: #8a4b00; font-weight: bold;");
    switches->addWidget(clientSwitch, 0, 0);
    switches->addWidget(clientState, 0, 1);
    switches->addWidget(fetionSwitch, 1, 0);
    switches->addWidget(fetionState, 1, 1);
    switches->addWidget(demoState, 2, 0, 1, 2);
    switches->setColumnStretch(1, 1);
    root->addWidget(programsBox);
    // A toggle by the person forces reconciling even while auto-login is off, so the switch still
    // works during a demo.
    connect(clientSwitch, &QCheckBox::toggled, this, [this] {
        reconcileClient(true);
        refresh();
    });
    connect(fetionSwitch, &QCheckBox::toggled, this, [this] {
        reconcileFetion(true);
        refresh();
    });

    auto* columns = new QHBoxLayout;
    root->addLayout(columns, 1);

    // The customers' chats.
    auto* chatsBox = new QGroupBox(QStringLiteral("买家的聊天窗口（阿里旺旺）"), this);
    auto* chats = new QGridLayout(chatsBox);
    chatList = new QListWidget(chatsBox);
    chatList->setObjectName("chatList");
    chatList->setMaximumWidth(160);
    customerName = new QLineEdit(chatsBox);
    customerName->setObjectName("customerName");
    customerName->setPlaceholderText(QStringLiteral("买家名"));
    customerName->setMaximumWidth(160);
    openChat = new QPushButton(QStringLiteral("打开会话"), chatsBox);
    openChat->setObjectName("openChat");
    closeChat = new QPushButton(QStringLiteral("关闭会话"), chatsBox);
    closeChat->setObjectName("closeChat");
    transcript = new QTextBrowser(chatsBox);
    transcript->setObjectName("transcript");
    customerText = new QLineEdit(chatsBox);
    customerText->setObjectName("customerText");
    customerText->setPlaceholderText(QStringLiteral("以买家身份输入消息，回车发送"));
    offline = new QCheckBox(QStringLiteral("离线消息"), chatsBox);
    offline->setObjectName("offline");
    customerSend = new QPushButton(QStringLiteral("买家发送"), chatsBox);
    customerSend->setObjectName("customerSend");
    auto* chatButtons = new QHBoxLayout;
    chatButtons->addWidget(openChat);
    chatButtons->addWidget(closeChat);
    auto* say = new QHBoxLayout;
    say->addWidget(customerText, 1);
    say->addWidget(offline);
    say->addWidget(customerSend);
    chats->addWidget(chatList, 0, 0);
    chats->addWidget(transcript, 0, 1, 3, 1);
    chats->addWidget(customerName, 1, 0);
    chats->addLayout(chatButtons, 2, 0);
    chats->addLayout(say, 3, 0, 1, 2);
    chats->setColumnStretch(1, 1);
    columns->addWidget(chatsBox, 3);

    connect(openChat, &QPushButton::clicked, this, [this] {
        if (!world_.clientLoggedIn()) return;
        // An empty name picks the next unused buyerNN name: with buyer03 open and the counter at
        // 3, it moves on to buyer04; the counter never goes back, so closed names are not reused.
        std::string name = customerName->text().trimmed().toStdString();
        if (name.empty()) {
            const auto open = world_.openChats();
            do {
                char buf[16];
                std::snprintf(buf, sizeof buf, "buyer%02d", nextBuyer_++);
                name = buf;
            } while (std::find(open.begin(), open.end(), name) != open.end());
        }
        world_.client()->openChat(name);
        customerName->clear();
        refresh();
        // refresh() has just rebuilt the list, so the new chat can be found there and selected.
        const auto items = chatList->findItems(q(name), Qt::MatchExactly);
        if (!items.isEmpty()) chatList->setCurrentItem(items.front());
    });
    connect(closeChat, &QPushButton::clicked, this, [this] {
        const std::string customer = selectedCustomer();
        if (customer.empty() || !world_.clientLoggedIn()) return;
        world_.client()->closeChat(customer);
        refresh();
    });
    auto sendAsCustomer = [this] {
        const std::string customer = selectedCustomer();
        const std::string text = customerText->text().toStdString();
        // Sending needs a selected chat, some text and a logged-in client; otherwise the typed
        // text stays in the field.
        if (customer.empty() || text.empty() || !world_.clientLoggedIn()) return;
        world_.client()->customerSays(customer, text, offline->isChecked());
        customerText->clear();
        refresh();
    };
    connect(customerSend, &QPushButton::clicked, this, sendAsCustomer);
    connect(customerText, &QLineEdit::returnPressed, this, sendAsCustomer);
    connect(chatList, &QListWidget::currentRowChanged, this, [this] { refreshChats(); });

    // The owner's phone.
    auto* phoneBox = new QGroupBox(QStringLiteral("店主的手机"), this);
    auto* phone = new QVBoxLayout(phoneBox);
    phoneTexts = new QListWidget(phoneBox);
    phoneTexts->setObjectName("phoneTexts");
    phoneTexts->setWordWrap(true);
    phoneTexts->setStyleSheet("QListWidget { background: #eef3ea; }");
    phoneReply = new QLineEdit(phoneBox);
    phoneReply->setObjectName("phoneReply");
    phoneReply->setPlaceholderText(QStringLiteral("会话编号#回复内容，如 0#有货"));
    replySms = new QPushButton(QStringLiteral("短信回复"), phoneBox);
    replySms->setObjectName("replySms");
    replyFetion = new QPushButton(QStringLiteral("飞信回复"), phoneBox);
    replyFetion->setObjectName("replyFetion");
    auto* replyButtons = new QHBoxLayout;
    replyButtons->addWidget(replySms);
    replyButtons->addWidget(replyFetion);
    phone->addWidget(phoneTexts, 1);
    phone->addWidget(phoneReply);
    phone->addLayout(replyButtons);
    columns->addWidget(phoneBox, 2);

    auto reply = [this](bool bySms) {
        const std::string text = phoneReply->text().toStdString();
        // An empty reply is dropped; any other text goes to the phone as typed and is echoed
        // right-aligned in the owner's colour.
        if (text.empty()) return;
        if (bySms) {
            world_.phone().replyBySms(text);
        } else {
            world_.phone().replyByFetion(text);
        }
        addPhoneLine(
            (bySms ? QStringLiteral("我 → 短信：") : QStringLiteral("我 → 飞信：")) + q(text),
            true);
        phoneReply->clear();
    };
    connect(replySms, &QPushButton::clicked, this, [reply] { reply(true); });
    connect(replyFetion, &QPushButton::clicked, this, [reply] { reply(false); });

    resize(940, 600);
}

void SimDesktopWindow::refresh() {
    // Logins are reconciled before drawing, so the lists and labels show the state that
    // reconciling produced.
    reconcileClient(false);
    reconcileFetion(false);
    refreshChats();
    refreshPhone();
    refreshStates();
}

void SimDesktopWindow::showClientSwitch(bool on) {
    // Signals are blocked so that showing a state set by the demo does not call reconcileClient
    // and log the client in or out.
    const QSignalBlocker block(clientSwitch);
    clientSwitch->setChecked(on);
}

void SimDesktopWindow::showFetionSwitch(bool on) {
    const QSignalBlocker block(fetionSwitch);
    fetionSwitch->setChecked(on);
}

void SimDesktopWindow::setDemoStatus(const QString& text) {
    demoState->setText(text);
    // An empty text hides the demo line.
    demoState->setVisible(!text.isEmpty());
}

void SimDesktopWindow::reconcileClient(bool force) {
    // Timer refreshes do nothing while auto-login is off; a toggle by the person passes force.
    if (!autoLogin_ && !force) return;
    const store::Settings* s = settings_ ? settings_() : nullptr;
    // Switching off logs the client out and forgets the key, so switching on again always logs in
    // afresh.
    if (!clientSwitch->isChecked()) {
        if (world_.clientLoggedIn()) world_.logoutClient();
        clientFor_.clear();
        return;
    }
    // Without settings or a stored account the client is left as it is, and refreshStates asks for
    // the account.
    if (!s || s->taobaoid.empty()) return;
    sim::ChatClient::LoginOptions options;
    if (!s->phonenumber.empty()) options.phoneNumber = s->phonenumber;
    options.smsIconX = s->SMSPosx;
    // The key joins account, phone number and SMS icon position with newlines. A change in any of
    // the three, or a dropped login, logs the client in again with the new values; an unchanged
    // key with a logged-in client does nothing.
    const std::string key =
        s->taobaoid + '\n' + options.phoneNumber + '\n' + std::to_string(options.smsIconX);
    if (clientFor_ == key && world_.clientLoggedIn()) return;
    world_.loginClient(s->taobaoid, options);
    clientFor_ = key;
}

void SimDesktopWindow::reconcileFetion(bool force) {
    if (!autoLogin_ && !force) return;
    const store::Settings* s = settings_ ? settings_() : nullptr;
    if (!fetionSwitch->isChecked()) {
        if (world_.fetionLoggedIn()) world_.logoutFetion();
        fetionFor_.clear();
        return;
    }
    if (!s || s->fetionlocal.empty() || s->fetionremote.empty()) return;
    // Same pattern as the client: a changed local or remote account, or a dropped login, logs
    // Fetion in again, with true as the last argument.
    const std::string key = s->fetionlocal + '\n' + s->fetionremote;
    if (fetionFor_ == key && world_.fetionLoggedIn()) return;
    world_.loginFetion(s->fetionlocal, s->fetionremote, true);
    fetionFor_ = key;
}

std::string SimDesktopWindow::selectedCustomer() const {
    const QListWidgetItem* item = chatList->currentItem();
    return item ? item->text().toStdString() : std::string();
}

void SimDesktopWindow::refreshChats() {
    const auto open = world_.openChats();
    std::vector<std::string> listed;
    for (int i = 0; i < chatList->count(); ++i)
        listed.push_back(chatList->item(i)->text().toStdString());
    // The list is rebuilt only when its names differ from the world's open chats, and the selected
    // customer stays selected if still open. Signals are blocked so the rebuild does not re-enter
    // refreshChats through currentRowChanged.
    if (listed != open) {
        const std::string selected = selectedCustomer();
        const QSignalBlocker block(chatList);
        chatList->clear();
        for (const auto& customer : open) {
            chatList->addItem(q(customer));
            if (customer == selected) chatList->setCurrentRow(chatList->count() - 1);
        }
    }
    // With no selection the first chat is chosen, so a single chat shows without a click.
    if (!chatList->currentItem() && chatList->count() > 0) {
        const QSignalBlocker block(chatList);
        chatList->setCurrentRow(0);
    }

    const std::string customer = selectedCustomer();
    auto lines =
        customer.empty() ? std::vector<simworld::SimWorld::ChatLine>{} : world_.chatLines(customer);
    // The transcript is redrawn only when the customer or the lines change, so the periodic
    // refresh does not keep resetting the view.
    if (customer == shownCustomer_ && lines == shownLines_) return;
    QString html;
    for (const auto& line : lines) {
        if (line.notice) {
            // Notices are grey italics; other lines show a coloured head (customer colour for
            // incoming, owner colour otherwise) above the text, all HTML-escaped, with newlines
            // turned into breaks.
            html += QStringLiteral("<p style='color:#777'><i>%1</i></p>")
                        .arg(q(line.text).toHtmlEscaped());
            continue;
        }
        const QColor colour = line.incoming ? kCustomerColour : kOwnerColour;
        html += QStringLiteral("<p><span style='color:%1'>%2</span><br>%3</p>")
                    .arg(colour.name(), q(line.head).toHtmlEscaped(),
                         q(line.text).toHtmlEscaped().replace('\n', "<br>"));
    }
    transcript->setHtml(html);
    // After each redraw the view jumps to the newest line.
    transcript->verticalScrollBar()->setValue(transcript->verticalScrollBar()->maximum());
    shownCustomer_ = customer;
    shownLines_ = std::move(lines);
}

// Used by the demo for its phone events, so the phone list gets the same owner line that the reply
// buttons add.
void SimDesktopWindow::replyFromPhone(const std::string& text, bool bySms) {
    if (bySms) {
        world_.phone().replyBySms(text);
    } else {
        world_.phone().replyByFetion(text);
    }
    addPhoneLine((bySms ? QStringLiteral("我 → 短信：") : QStringLiteral("我 → 飞信：")) + q(text),
                 true);
}

void SimDesktopWindow::addPhoneLine(const QString& text, bool fromOwner) {
    auto* item = new QListWidgetItem(text, phoneTexts);
    if (fromOwner) {
        item->setForeground(kOwnerColour);
        item->setTextAlignment(Qt::AlignRight);
    }
    phoneTexts->scrollToBottom();
}

void SimDesktopWindow::refreshPhone() {
    const auto& received = world_.phone().received();
    // phoneSeen_ counts the messages already listed, so each refresh appends only the messages
    // past that count.
    for (; phoneSeen_ < received.size(); ++phoneSeen_) {
        const auto& r = received[phoneSeen_];
        addPhoneLine((r.channel == sim::Channel::Sms ? QStringLiteral("[短信] ")
                                                     : QStringLiteral("[飞信] ")) +
                         q(r.text),
                     false);
    }
}

void SimDesktopWindow::refreshStates() {
    const store::Settings* s = settings_ ? settings_() : nullptr;
    const bool clientOn = world_.clientLoggedIn();
    // The label asks for the account only when the switch is on yet no account is stored, which is
    // the case where reconcileClient does nothing.
    if (clientOn) {
        clientState->setText(QStringLiteral("账号 %1 已登录").arg(q(world_.clientAccount())));
    } else if (clientSwitch->isChecked() && (!s || s->taobaoid.empty())) {
        clientState->setText(QStringLiteral("请先在 Pelmo 的“参数设置”中填写淘宝账号"));
    } else {
        clientState->setText(QStringLiteral("未登录"));
    }
    if (world_.fetionLoggedIn()) {
        fetionState->setText(QStringLiteral("已登录，已打开与移动账号的聊天窗口"));
    } else if (fetionSwitch->isChecked() &&
               (!s || s->fetionlocal.empty() || s->fetionremote.empty())) {
        fetionState->setText(QStringLiteral("未设置飞信账号（参数设置中选择飞信平台）"));
    } else {
        fetionState->setText(QStringLiteral("未登录"));
    }
    // Close and send need a logged-in client and a selected chat; opening a chat needs only the
    // login.
    const bool chatSelected = clientOn && chatList->currentItem();
    openChat->setEnabled(clientOn);
    closeChat->setEnabled(chatSelected);
    customerSend->setEnabled(chatSelected);
    customerText->setEnabled(chatSelected);
}

}  // namespace pelmo::ui

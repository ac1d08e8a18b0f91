#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "simworld/SimWorld.h"
#include "store/Settings.h"

namespace pelmo::ui {

// The simulated desktop as a window a person can play with: the customers' chat
// windows (open and close chats, write as a customer, see the owner's replies
// arrive), the owner's phone (texts Pelmo forwarded, replies by SMS or Fetion) and
// switches for the chat client and Fetion being logged in. The programs log in
// with the accounts of Pelmo's running settings, and again whenever those change.
class SimDesktopWindow : public QWidget {
    Q_OBJECT
  public:
    // settings gives Pelmo's running settings (null before the program started).
    SimDesktopWindow(simworld::SimWorld& world, std::function<const store::Settings*()> settings,
                     QWidget* parent = nullptr);

    // Brings the window up to date with the desktop and the settings now (also
    // done every 250 ms).
    void refresh();

    // Puts a switch without logging anything in or out (the demo does that itself).
    void showClientSwitch(bool on);
    void showFetionSwitch(bool on);
    // A line about the demo under the switches; empty hides it.
    void setDemoStatus(const QString& text);
    // Whether the programs follow the settings by themselves (the demo logs them in
    // itself); the switches act either way.
    void setAutoLogin(bool on) { autoLogin_ = on; }
    // The owner replies from the phone, as the reply buttons do.
    void replyFromPhone(const std::string& text, bool bySms);

    // Controls, named for tests and screenshots.
    QCheckBox* clientSwitch;
    QCheckBox* fetionSwitch;
    QLabel* clientState;
    QLabel* fetionState;
    QLabel* demoState;
    QListWidget* chatList;
    QLineEdit* customerName;
    QPushButton* openChat;
    QPushButton* closeChat;
    QTextBrowser* transcript;
    QLineEdit* customerText;
    QCheckBox* offline;
    QPushButton* customerSend;
    QListWidget* phoneTexts;
    QLineEdit* phoneReply;
    QPushButton* replySms;
    QPushButton* replyFetion;

  private:
    void buildControls();
    // Logs the programs in or out as the switches and the settings ask.
    void reconcileClient(bool force);
    void reconcileFetion(bool force);
    void refreshChats();
    void refreshPhone();
    void refreshStates();
    std::string selectedCustomer() const;
    void addPhoneLine(const QString& text, bool fromOwner);

    simworld::SimWorld& world_;
    std::function<const store::Settings*()> settings_;
    QTimer refreshTimer_;
    // What the programs were last logged in for.
    std::string clientFor_;
    std::string fetionFor_;
    std::vector<simworld::SimWorld::ChatLine> shownLines_;
    std::string shownCustomer_;
    std::size_t phoneSeen_ = 0;
    int nextBuyer_ = 1;
    bool autoLogin_ = true;
};

}  // namespace pelmo::ui

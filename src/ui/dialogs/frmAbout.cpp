/*
 * About dialog. The constructor builds the version label, three link labels and a close button in
 * twips, skins the window, fills in the version, raises it and centres it. The links are plain
 * labels; an event filter on each turns a left-button release into the matching click method,
 * which opens the address through the host.
 */
#include "ui/dialogs/frmAbout.h"

#include <QEvent>
#include <QMouseEvent>

#include "ui/skin/ControlType.h"
#include "ui/skin/ctrl_SkinableButton.h"

namespace pelmo::ui {

frmAbout::frmAbout(DialogEnv env, QWidget* parent)
    : DialogWindow(std::move(env), QStringLiteral("关于"), parent),
      addresses_(env_.app.storedValues()) {
    setObjectName("frmAbout");
    // Application modality blocks input to every other window while this one is open.
    setWindowModality(Qt::ApplicationModal);
    setSizeTwips(6600, 3900);

    lblVersion = tagged(new QLabel(this), "Label");
    lblVersion->setObjectName("lblVersion");
    QFont big = lblVersion->font();
    // The version font is 1.6 times the label's default point size, in bold.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    lblVersion->setFont(big);
    placeTwips(lblVersion, 600, 660, 5400, 480);

    const QString links[] = {
        QStringLiteral("写信给作者：") + QString::fromStdString(addresses_.contactMail()),
        QStringLiteral("访问软件论坛:") + QString::fromStdString(addresses_.forum()),
        QStringLiteral("访问软件主页:") + QString::fromStdString(addresses_.homePage()),
    };
    const char* names[] = {"lblMail", "lblForum", "lblHomePage"};
    for (int i = 0; i < 3; ++i) {
        auto* link = tagged(new QLabel(links[i], this), "Label");
        link->setObjectName(names[i]);
        link->setCursor(Qt::PointingHandCursor);
        QFont underlined = link->font();
        underlined.setUnderline(true);
        link->setFont(underlined);
        link->installEventFilter(this);
        // Rows are 420 twips apart, starting at 1380: tops at 1380, 1800 and 2220.
        placeTwips(link, 600, 1380 + i * 420, 5700, 330);
        // Kept by index so eventFilter can tell which link was released.
        lblLink[static_cast<std::size_t>(i)] = link;
    }

    cmdClose = tagged(new ctrl_SkinableButton(QStringLiteral("关闭"), this), "ctrl_SkinableButton");
    cmdClose->setObjectName("cmdClose");
    // Centred horizontally: (6600 - 1400) / 2 = 2600 twips from the left.
    placeTwips(cmdClose, (6600 - 1400) / 2, 3120, 1400, 420);
    connect(cmdClose, &QAbstractButton::clicked, this, &QWidget::close);

    // Load: skin, version line, to the top and centred.
    skin();
    lblVersion->setText(QStringLiteral("Pelmo") + QString::fromStdString(shell::versionText()));
    raise();
    centreOnScreen();
}

void frmAbout::mailClick() {
    const std::string mail = addresses_.contactMail();
    // Mail needs only a non-empty address; the mailto: prefix is added here.
    if (!mail.empty()) env_.app.host().openUrl("mailto:" + mail);
}

void frmAbout::forumClick() {
    const std::string forum = addresses_.forum();
    // Opens only when IsWebAddress accepts the address; otherwise the click does nothing.
    if (IsWebAddress(forum)) env_.app.host().openUrl(forum);
}

void frmAbout::homePageClick() {
    const std::string home = addresses_.homePage();
    if (IsWebAddress(home)) env_.app.host().openUrl(home);
}

bool frmAbout::eventFilter(QObject* watched, QEvent* event) {
    // Acts on release, not press, and only for the left button.
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == lblLink[0]) mailClick();
        if (watched == lblLink[1]) forumClick();
        if (watched == lblLink[2]) homePageClick();
    }
    // The event is always passed on, so the labels still receive it.
    return DialogWindow::eventFilter(watched, event);
}

void frmAbout::mouseMoveEvent(QMouseEvent* event) {
    // Every mouse move over the dialog refreshes the close button's drawing.
    cmdClose->Refresh();
    DialogWindow::mouseMoveEvent(event);
}

}  // namespace pelmo::ui

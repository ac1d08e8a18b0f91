/*
 * Builds the frameless main window from fixed twips positions and serves as the view the core
 * application drives. attach hands it the application and an optional handler gate. From then on,
 * button and menu clicks run through runClick, and the show and set methods write into labels
 * found by their index in labels_. A style choice puts on the skin and then fixed colours and
 * tells the application. ExitApp and closeEvent take down the other windows and the tray icon.
 * Before attach, clicks do nothing and the stored style is style 0.
 */
#include "ui/main/Form1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>

#include "shell/Application.h"
#include "ui/main/Fonts.h"
#include "ui/forms/HandlerGate.h"
#include "ui/main/SystemTray.h"
#include "ui/skin/ControlType.h"
#include "ui/skin/Twips.h"
#include "ui/skin/WinColor.h"
#include "ui/skin/ctrl_Panel.h"
#include "ui/skin/ctrl_PullDownMenu.h"
#include "ui/skin/ctrl_SkinableButton.h"
#include "ui/skin/ctrl_SkinableForm.h"
#include "ui/style/SkinApplier.h"
#include "ui/style/Styles.h"

// Resources of a static library are registered by hand.
static void initPelmoResources() { Q_INIT_RESOURCE(pelmo); }

namespace pelmo::ui {

namespace {

// Passes the length explicitly, so the view need not end in a null character.
QString fromUtf8(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Status frames: their size, and the rows of caption/value labels inside them
// (caption label, value label, caption text).
constexpr int kFrameLeft = 210;
// Frame position and size in twips; the frames for the other channels are placed relative to
// these.
constexpr int kFrameTop = 1500;
constexpr int kFrameWidth = 5130;
constexpr int kFrameHeight = 2040;

// caption and value are indexes into labels_, the numbers the show methods use to find a label.
struct FrameRow {
    int caption;
    int value;
    const char* text;
};

// Each first row's value label (3, 16, 19) is the one showShopAccount fills, so the account
// appears in whichever frame is visible.
constexpr FrameRow kFrame1Rows[] = {
    {2, 3, "淘宝账号:"}, {5, 4, "绑定手机号:"}, {8, 9, "可发短信数:"}, {6, 7, "阿里旺旺状态:"}};
constexpr FrameRow kFrame2Rows[] = {{17, 16, "淘宝账号:"},
                                    {14, 15, "飞信本地账号:"},
                                    {11, 10, "飞信移动账号:"},
                                    {13, 12, "飞信本地状态:"}};
constexpr FrameRow kFrame3Rows[] = {{18, 19, "淘宝账号:"},
                                    {21, 20, "QQ本地账号:"},
                                    {24, 25, "QQ移动账号:"},
                                    {22, 23, "QQ本地状态:"}};

}  // namespace

Form1::Form1(QWidget* parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::Tool) {
    initPelmoResources();
    setObjectName("Form1");
    // Both sizes go into one icon so Qt can choose per use.
    QIcon icon(":/pelmo/icons/pelmo.png");
    icon.addFile(":/pelmo/icons/pelmo16.png");
    setWindowIcon(icon);
    // The program's other windows (dialogs, message boxes) take the same icon.
    if (QApplication::windowIcon().isNull()) QApplication::setWindowIcon(icon);
    setFont(chineseFont(9));
    setMouseTracking(true);
    buildControls();
    buildMenus();
    // Runs last, after every control has been placed.
    sizeToDesign();
}

Form1::~Form1() = default;

// Turns the four twips values into a pixel rectangle with twipsRect.
void Form1::place(QWidget* control, int left, int top, int width, int height) {
    control->setGeometry(twipsRect(left, top, width, height, this));
}

void Form1::buildControls() {
    // Created first, so it lies below every other control.
    skinForm_ = new ctrl_SkinableForm(this);
    skinForm_->setCaption("Pelmo");
    skinForm_->setMinimizeBox(false);
    skinForm_->setMaximizeBox(false);
    skinForm_->setResizable(false);
    skinForm_->setHideOnClose(true);

    menuBar_ = new ctrl_PullDownMenu(this);
    place(menuBar_, 90, 450, 8020, 330);

    // Stores each label in labels_ at its index, which is the only way setLabel and applyStyle
    // reach it; a repeated index would replace the earlier pointer.
    const auto makeLabel = [this](QWidget* parent, int index, const QString& text) {
        auto* l = tagged(new QLabel(text, parent), "Label");
        l->setObjectName(QString("Label_%1").arg(index));
        labels_[static_cast<std::size_t>(index)] = l;
        return l;
    };

    // Label 1 is the large state line that showMonitoringState writes.
    auto* big = makeLabel(this, 1, QStringLiteral("Pelmo状态"));
    big->setFont(chineseFont(21.75));
    place(big, 240, 900, 5100, 570);

    label5_ = tagged(new QLabel(QStringLiteral("版本:"), this), "Label");
    label5_->setObjectName("Label5");
    label5_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    place(label5_, 5520, 1080, 1140, 270);
    // Label 0 holds the version text that showVersion writes.
    auto* version = makeLabel(this, 0, QString());
    place(version, 6690, 1080, 1260, 270);

    // Rows start 330 twips down and step 420: tops 330, 750, 1170 and 1590, so the last row ends
    // at 1890, inside the 2040-high frame. Positions are taken relative to the frame's own corner.
    const auto makeFrame = [&](int number, const FrameRow(&rows)[4]) {
        auto* f = tagged(new QGroupBox(QStringLiteral("状态"), this), "Frame");
        f->setObjectName(QString("Frame%1").arg(number));
        frames_[static_cast<std::size_t>(number - 1)] = f;
        int top = 330;
        for (const FrameRow& row : rows) {
            auto* caption = makeLabel(f, row.caption, QString::fromUtf8(row.text));
            caption->setGeometry(twipsRect(180, top, 1650, 300, this));
            auto* value = makeLabel(f, row.value, QString());
            value->setGeometry(twipsRect(1860, top, 3120, 300, this));
            top += 420;
        }
        return f;
    };
    // Frame 1 stands at the design spot; frames 2 and 3 are offset 300 and 600 twips right and 600
    // and 900 down, and showChannelFrame moves them up when chosen.
    place(makeFrame(1, kFrame1Rows), kFrameLeft, kFrameTop, kFrameWidth, kFrameHeight);
    // Frames 2 and 3 stand apart until the channel's frame is chosen.
    place(makeFrame(2, kFrame2Rows), kFrameLeft + 300, kFrameTop + 600, kFrameWidth, kFrameHeight);
    place(makeFrame(3, kFrame3Rows), kFrameLeft + 600, kFrameTop + 900, kFrameWidth, kFrameHeight);
    // Only frame 1 is visible at start, matching channel 0.
    frames_[1]->hide();
    frames_[2]->hide();

    const auto makeButton = [this](const char* name, const QString& caption) {
        auto* b = new ctrl_SkinableButton(caption, this);
        b->setObjectName(name);
        return b;
    };
    command3_ = makeButton("Command3", QStringLiteral("启动Pelmo监视"));
    cmdSet_ = makeButton("cmdSet", QStringLiteral("参数设置"));
    command2_ = makeButton("Command2", QStringLiteral("显示短信窗口"));
    command4_ = makeButton("Command4", QStringLiteral("试发短信"));
    // Buttons stack at 1620, 2130, 2640 and 3150 twips; being 450 high, they leave 60-twip gaps.
    int top = 1620;
    for (auto* b : {command3_, cmdSet_, command2_, command4_}) {
        place(b, 5550, top, 2400, 450);
        top += 510;
    }
    // Reads every chat once; it lies beyond the right edge and is never seen.
    command1_ = makeButton("Command1", QStringLiteral("Command1"));
    place(command1_, 8400, 1620, 1200, 450);

    panel_ = new ctrl_Panel(this);
    panel_->setObjectName("ctrl_Panel");
    place(panel_, 210, 3660, 7740, 2760);
    const int frame = 4;  // px: the panel's skin frame stays visible around the box
    // Computed from the panel's rect, so the panel must be placed first; before that its size is
    // not the designed one.
    const QRect inside = panel_->rect().adjusted(frame, frame, -frame, -frame);
    for (int i = 0; i < 2; ++i) {
        auto* picture = new QWidget(panel_);
        picture->setObjectName(QString("Picture1_%1").arg(i));
        picture->setAutoFillBackground(true);
        pictures_[static_cast<std::size_t>(i)] = picture;
    }
    // Two 4-pixel strips at the top and bottom of the inside area; QRect::bottom is the last pixel
    // row, so bottom() - 3 starts four rows up.
    pictures_[0]->setGeometry(inside.left(), inside.top(), inside.width(), 4);
    pictures_[1]->setGeometry(inside.left(), inside.bottom() - 3, inside.width(), 4);
    text1_ = new QPlainTextEdit(panel_);
    text1_->setObjectName("Text1");
    text1_->setFrameShape(QFrame::NoFrame);
    text1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text1_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Inset 4 more pixels at the left, top and bottom but not at the right, so the always-on
    // scroll bar reaches the inner right edge.
    text1_->setGeometry(inside.adjusted(4, 4, 0, -4));
    text1_->setAutoFillBackground(true);

    // An icon 270 twips square with the text label 300 twips to its right; the texts come later
    // through setFooter.
    const auto makeFooter = [this](const char* name, const QString& iconPath, int left) {
        auto* iconLabel = new QLabel(this);
        iconLabel->setPixmap(QPixmap(iconPath));
        iconLabel->setCursor(Qt::PointingHandCursor);
        place(iconLabel, left, 6540, 270, 270);
        auto* l = tagged(new QLabel(this), "Label");
        l->setObjectName(name);
        l->setCursor(Qt::PointingHandCursor);
        place(l, left + 300, 6525, 3300, 300);
        return l;
    };
    footerWeb_ = makeFooter("footerWeb", ":/pelmo/icons/web.png", 240);
    footerMail_ = makeFooter("footerMail", ":/pelmo/icons/mail.png", 4200);

    // Every button except cmdSet goes through runClick, so it does nothing before attach; cmdSet
    // only emits settingsRequested.
    connect(command3_, &QAbstractButton::clicked, this,
            [this] { runClick([this] { app_->ToggleMonitoring(); }); });
    connect(cmdSet_, &QAbstractButton::clicked, this, &Form1::settingsRequested);
    connect(command2_, &QAbstractButton::clicked, this,
            [this] { runClick([this] { app_->command2Click(); }); });
    connect(command4_, &QAbstractButton::clicked, this,
            [this] { runClick([this] { app_->command4Click(); }); });
    connect(command1_, &QAbstractButton::clicked, this,
            [this] { runClick([this] { app_->command1Click(); }); });
}

void Form1::buildMenus() {
    // The same menu is used by the tray icon and by a right click on the window.
    trayMenu_ = new QMenu(this);
    trayMenu_->setObjectName("mnuTray");
    trayDog_ = trayMenu_->addAction(QStringLiteral("启用Pelmo监视"));
    trayDog_->setObjectName("trayDog");
    trayDog_->setCheckable(true);
    trayExit_ = trayMenu_->addAction(QStringLiteral("退出"));
    trayExit_->setObjectName("trayExit");
    connect(trayDog_, &QAction::triggered, this, [this] {
        // The core keeps the mark; put back what it says if it does not run.
        trayDog_->setChecked(app_ ? app_->trayDogChecked() : false);
        runClick([this] { app_->ToggleMonitoring(); });
    });
    connect(trayExit_, &QAction::triggered, this, &Form1::ExitApp);

    writeLog_ = new QAction(QStringLiteral("记录日志"), this);
    writeLog_->setObjectName("mnuWriteLog");
    writeLog_->setCheckable(true);
    connect(writeLog_, &QAction::triggered, this, [this] {
        // Triggering flips the mark first, so it is put back to the stored writelog setting before
        // the toggle runs.
        writeLog_->setChecked(app_ && app_->settings().writelog == 1);
        runClick([this] { app_->toggleWriteLog(); });
    });

    // One checkable action per style; a click applies style i as chosen by hand.
    for (int i = 0; i < style::kStyleCount; ++i) {
        auto* a = new QAction(style::styleName(i), this);
        a->setObjectName(QString("mnuStyle_%1").arg(i));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, i] { applyStyle(i, true); });
        styleActions_[static_cast<std::size_t>(i)] = a;
    }
}

// Keeps the pointers only; the window does not own the application or the gate.
void Form1::attach(shell::Application* app, HandlerGate* gate) {
    app_ = app;
    gate_ = gate;
}

// Without an application nothing runs; with a gate the gate runs fn as a Click, otherwise it runs
// directly.
void Form1::runClick(const std::function<void()>& fn) {
    if (!app_) return;
    if (gate_) {
        gate_->run(HandlerGate::Click, fn);
    } else {
        fn();
    }
}

// --- shell::MainView ----------------------------------------------------------

void Form1::setLabel(int index, std::string_view caption) {
    // label() returns null outside labels_, so an unknown index is ignored.
    if (QLabel* l = label(index)) l->setText(fromUtf8(caption));
}

void Form1::showVersion(std::string_view version) { setLabel(0, version); }

void Form1::showMonitoringState(std::string_view text) { setLabel(1, text); }

void Form1::showShopAccount(std::string_view account) {
    for (int index : {3, 16, 19}) setLabel(index, account);
}

// 4, 9 and 7 are the value labels of frame 1's phone, SMS-count and client-state rows.
void Form1::showBoundPhone(std::string_view phone) { setLabel(4, phone); }

void Form1::showSmsLeft(std::string_view count) { setLabel(9, count); }

void Form1::showClientState(std::string_view state) { setLabel(7, state); }

// 15 and 10 are the value labels of frame 2's local and remote account rows.
void Form1::showFetionAccounts(std::string_view local, std::string_view remote) {
    setLabel(15, local);
    setLabel(10, remote);
}

// 12 is the value label of frame 2's local-state row.
void Form1::showFetionState(std::string_view state) { setLabel(12, state); }

void Form1::showQqAccounts(std::string_view local, std::string_view remote) {
    // 20 and 25 are the value labels of frame 3's local and remote account rows.
    setLabel(20, local);
    setLabel(25, remote);
}

// Channel 1 lifts frame 2 to frame 1's height but keeps its own left edge; channel 2 moves frame 3
// to frame 1's exact spot. Any other value changes nothing.
void Form1::showChannelFrame(int channel) {
    QGroupBox* f1 = frames_[0];
    QGroupBox* f2 = frames_[1];
    QGroupBox* f3 = frames_[2];
    switch (channel) {
        case 0:
            f1->show();
            f2->hide();
            f3->hide();
            break;
        case 1:
            f1->hide();
            f2->move(f2->x(), f1->y());
            f2->show();
            f3->hide();
            break;
        case 2:
            f1->hide();
            f2->hide();
            f3->move(f1->pos());
            f3->show();
            break;
        default:
            break;
    }
}

void Form1::setButtonCaption(shell::Button button, std::string_view caption) {
    // Any button other than Monitoring names Command2.
    auto* b = button == shell::Button::Monitoring ? command3_ : command2_;
    b->setCaption(fromUtf8(caption));
}

void Form1::setTrayMonitoringItem(bool checked, std::string_view caption) {
    trayDog_->setChecked(checked);
    trayDog_->setText(fromUtf8(caption));
}

void Form1::setWriteLogChecked(bool checked) { writeLog_->setChecked(checked); }

void Form1::clearStatusBox() { text1_->clear(); }

void Form1::appendStatusLine(std::string_view line) {
    QString text = fromUtf8(line);
    // Windows line ends become single line breaks before insertion.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QTextCursor cursor = text1_->textCursor();
    // Inserts at the end whatever the caret or selection was; no line break is added, so the line
    // must bring its own.
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    // Caret after the last character, so the box shows the newest line.
    cursor.movePosition(QTextCursor::End);
    text1_->setTextCursor(cursor);
    text1_->ensureCursorVisible();
    // Set last, after ensureCursorVisible, so the box rests at its very bottom.
    text1_->verticalScrollBar()->setValue(text1_->verticalScrollBar()->maximum());
}

// --- start-up steps -------------------------------------------------------------

void Form1::sizeToDesign() {
    setWindowTitle(QString());
    // Fixed, so the window cannot be resized away from its design size.
    setFixedSize(twipsToPx(kWidthTwips, this), twipsToPx(kHeightTwips, this));
}

void Form1::centreOnScreen() {
    // Falls back to the primary screen before the window is on one; with no screen at all the
    // window is not moved.
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s) return;
    const QRect area = s->geometry();
    // For example, a 1920-pixel-wide screen and a 600-pixel window give x = 660.
    move(area.left() + (area.width() - width()) / 2, area.top() + (area.height() - height()) / 2);
}

// Before attach, style 0 is applied.
void Form1::applyStoredStyle() { applyStyle(app_ ? app_->storedStyle() : 0, false); }

void Form1::installTrayIcon() {
    // A second call keeps the first tray icon.
    if (tray_) return;
    tray_ = std::make_unique<SystemTray>(this, trayMenu_);
    tray_->SetTrayTip(kTrayTip);
}

void Form1::setFooter(const QString& web, const QString& mail) {
    footerWeb_->setText(web);
    footerMail_->setText(mail);
}

// --- styles -----------------------------------------------------------------------

void Form1::applyStyle(int index, bool byHand) {
    // styleFor maps any index outside 1..3 to 0, so index 7 applies Titanium.
    const int chosen = style::styleFor(index);
    const QString name = style::styleName(chosen);
    // The skin goes on first; the fixed colours below override what it set.
    style::applySkin(name, this, programFolder());

    const style::MainWindowColours c = style::mainWindowColours(chosen);
    // Without fixedMenu the menu bar keeps the skin's colours.
    if (c.fixedMenu) {
        menuBar_->setBackColor(winColor(c.menuBack));
        menuBar_->setForeColor(winColor(c.menuFore));
        menuBar_->Refresh();
    }
    // Each label keeps its current background from the skin and takes only the style's text
    // colour.
    for (QLabel* l : labels_) {
        style::setControlColours(l, l->palette().color(QPalette::Window), winColor(c.labelFore));
    }
    QPalette pal = text1_->palette();
    pal.setColor(QPalette::Base, winColor(c.statusBack));
    pal.setColor(QPalette::Window, winColor(c.statusBack));
    pal.setColor(QPalette::Text, winColor(c.statusFore));
    text1_->setPalette(pal);
    // A slim scroll bar in the box's own colours rather than the desktop's grey.
    const QColor barBack = winColor(c.statusBack);
    const QColor barFore = winColor(c.statusFore);
    // The handle lies 45% of the way from the box's background colour to its text colour, so it
    // stands out a little from either.
    const QColor handle = QColor::fromRgbF(barFore.redF() * 0.45f + barBack.redF() * 0.55f,
                                           barFore.greenF() * 0.45f + barBack.greenF() * 0.55f,
                                           barFore.blueF() * 0.45f + barBack.blueF() * 0.55f);
    text1_->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical{background:%1;width:12px;margin:0}"
                       "QScrollBar::handle:vertical{background:%2;min-height:24px;"
                       "border-radius:4px;margin:2px}"
                       "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0}"
                       "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical"
                       "{background:none}")
            .arg(barBack.name(), handle.name()));
    for (QWidget* p : pictures_) {
        QPalette pp = p->palette();
        pp.setColor(QPalette::Window, winColor(c.statusBack));
        p->setPalette(pp);
    }
    panel_->setBackColor(winColor(c.statusBack));
    for (QGroupBox* f : {frames_[0], frames_[1]}) {
        style::setControlColours(f, winColor(c.frameBack), winColor(c.frameFore));
    }

    currentStyleName_ = name;
    currentStyleIndex_ = chosen;
    // The application gets the index as passed, while the menu marks and currentStyleIndex_ use
    // the mapped one.
    if (app_) app_->rememberStyle(index, byHand);
    // Clearing all marks and then setting one leaves exactly one style checked.
    for (QAction* a : styleActions_) a->setChecked(false);
    styleActions_[static_cast<std::size_t>(chosen)]->setChecked(true);
    update();
    // Emitted once every colour and mark is in place.
    emit styleApplied(chosen, name);
}

QAction* Form1::styleAction(int index) const {
    if (index < 0 || index >= style::kStyleCount) return nullptr;
    return styleActions_[static_cast<std::size_t>(index)];
}

// --- controls and events ------------------------------------------------------------

QLabel* Form1::label(int index) const {
    if (index < 0 || index >= static_cast<int>(labels_.size())) return nullptr;
    return labels_[static_cast<std::size_t>(index)];
}

QGroupBox* Form1::frame(int number) const {
    if (number < 1 || number > 3) return nullptr;
    return frames_[static_cast<std::size_t>(number - 1)];
}

// Finds the button by object name: Command1 to Command4 or cmdSet.
ctrl_SkinableButton* Form1::button(const QString& objectName) const {
    return findChild<ctrl_SkinableButton*>(objectName);
}

std::filesystem::path Form1::programFolder() const {
    // Takes the host's folder when attached, otherwise the executable's directory.
    if (app_) return app_->host().programFolder();
    return QCoreApplication::applicationDirPath().toStdString();
}

void Form1::showTrayMenu(QPoint globalPos) {
    // Activates the window first, then pops the menu up at the given screen point.
    activateWindow();
    trayMenu_->popup(globalPos);
}

void Form1::refreshButtons() {
    for (auto* b : findChildren<ctrl_SkinableButton*>()) b->Refresh();
}

// A left press starts dragging the frameless window; a right press opens the tray menu at the
// cursor.
void Form1::mousePressEvent(QMouseEvent* event) {
    const QPoint global = event->globalPosition().toPoint();
    if (event->button() == Qt::LeftButton) {
        drag_.begin(this, global);
    } else if (event->button() == Qt::RightButton) {
        showTrayMenu(global);
    }
}

void Form1::mouseMoveEvent(QMouseEvent* event) {
    if (drag_.active()) drag_.move(event->globalPosition().toPoint());
    // Mouse tracking from the constructor delivers moves without a pressed button, so the buttons
    // repaint on every move, dragging or not.
    refreshButtons();
}

void Form1::mouseReleaseEvent(QMouseEvent*) { drag_.end(); }

bool Form1::ExitApp() {
    // When not attached, or when the application declines, nothing is closed and false is
    // returned.
    if (!app_ || !app_->ExitApp()) return false;
    // The other windows go first: the about box, the settings, the report, then
    // any other; the main window last.
    QList<QPointer<QWidget>> others;
    // The named windows are gathered first in this order; the loop below adds the rest but skips
    // this window and popup menus.
    for (const char* name : {"frmAbout", "frmSet", "frmAdSet", "frmReport"}) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String(name)) others << w;
        }
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w != this && !others.contains(w) && !qobject_cast<QMenu*>(w)) others << w;
    }
    for (const QPointer<QWidget>& w : others) {
        if (w) w->close();  // closing one may delete another
    }
    // Removed before close so no icon is left behind; closeEvent then calls remove again.
    if (tray_) tray_->remove();
    // Triggers closeEvent, which emits unloaded.
    close();
    return true;
}

void Form1::closeEvent(QCloseEvent* event) {
    // Closing from outside (log-off, the window manager) ends the program without
    // a question, as an unload does.
    event->accept();
    if (tray_) tray_->remove();
    emit unloaded();
}

}  // namespace pelmo::ui

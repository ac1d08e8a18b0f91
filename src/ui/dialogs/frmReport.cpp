/*
 * Usage report. It builds three group boxes for the total, monthly and daily counters, each with
 * four rows of caption, value and unit. Values are read once, at construction. Two green lines
 * separate the frames, and a close button dismisses the window.
 */
#include "ui/dialogs/frmReport.h"

#include <QGroupBox>

#include "ui/dialogs/ReportFormat.h"
#include "ui/skin/ControlType.h"
#include "ui/skin/Twips.h"
#include "ui/skin/ctrl_SkinableButton.h"

namespace pelmo::ui {

namespace {

// Twips size shared by the three frames; the height is also the length of the vertical separator.
constexpr int kFrameWidth = 4500;
constexpr int kFrameHeight = 2460;

// A green separator line, 5 pixels wide.
QWidget* greenLine(QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, QColor(0, 128, 0));
    line->setPalette(palette);
    return line;
}

}  // namespace

frmReport::frmReport(DialogEnv env, QWidget* parent)
    : DialogWindow(std::move(env), QStringLiteral("使用报告"), parent) {
    setObjectName("frmReport");
    setSizeTwips(10350, 7290);

    // Ties each frame's title, label-name prefix, output label array and counter group to its
    // position.
    struct Group {
        const char* title;
        const char* name;
        std::array<QLabel*, 4>* labels;
        const store::CounterGroup* counters;
        int left;
        int top;
    };
    const store::UsageCounters& counters = env_.app.counters();
    // Total is centred at the top: (10350 - 4500) / 2 = 2925. Month sits at the 390 margin and
    // today at 10350 - 390 - 4500 = 5460, both at 3720.
    const Group groups[] = {
        {"总统计数据", "lblTotal", &lblTotal, &counters.total, (10350 - kFrameWidth) / 2, 540},
        {"本月度统计数据", "lblCurMonth", &lblCurMonth, &counters.curmonth, 390, 3720},
        {"本日统计数据", "lblToday", &lblToday, &counters.today, 10350 - 390 - kFrameWidth, 3720},
    };
    const char* rows[] = {"监控总时长", "转发用户信息总数", "转发回复总数", "过滤垃圾信息总数"};
    for (const Group& g : groups) {
        auto* frame = tagged(new QGroupBox(QString::fromUtf8(g.title), this), "Frame");
        placeTwips(frame, g.left, g.top, kFrameWidth, kFrameHeight);
        const std::int32_t values[] = {g.counters->time, g.counters->customerMsg,
                                       g.counters->responseMsg, g.counters->filteredAd};
        for (int row = 0; row < 4; ++row) {
            // Row tops inside the frame are 480, 960, 1440 and 1920 twips.
            const int top = 480 + row * 480;
            auto* caption = tagged(new QLabel(QString::fromUtf8(rows[row]), frame), "Label");
            placeTwips(caption, 240, top, 2100, 300);
            // Values as they stand now: the report does not follow later counts.
            auto* value = tagged(
                new QLabel(row == 0 ? ReportHours(values[row]) : ReportCount(values[row]), frame),
                "Label");
            // Names are the prefix plus the row index; for example lblToday3 holds today's
            // filtered-ad count.
            value->setObjectName(QStringLiteral("%1%2").arg(QString::fromUtf8(g.name)).arg(row));
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            placeTwips(value, 2400, top, 1200, 300);
            auto* unit =
                tagged(new QLabel(row == 0 ? QStringLiteral("小时") : QStringLiteral("条"), frame),
                       "Label");
            placeTwips(unit, 3720, top, 600, 300);
            (*g.labels)[static_cast<std::size_t>(row)] = value;
        }
    }
    // A zero-height rect gives only the position: 3300 twips lies between the top frame's bottom
    // (540 + 2460 = 3000) and the lower frames (3720). The thickness is a fixed 5 px.
    const QRect across = twipsRect(390, 3300, 10350 - 780, 0, this);
    greenLine(this)->setGeometry(across.x(), across.y(), across.width(), 5);
    const QRect down = twipsRect(10350 / 2, 3720, 0, kFrameHeight, this);
    // Centred on the window's middle (5175 twips): moved 2 px left so the 5-px line straddles it,
    // over the lower frames' height.
    greenLine(this)->setGeometry(down.x() - 2, down.y(), 5, down.height());

    cmdClose = tagged(new ctrl_SkinableButton(QStringLiteral("关闭"), this), "ctrl_SkinableButton");
    cmdClose->setObjectName("cmdClose");
    placeTwips(cmdClose, (10350 - 1400) / 2, 6480, 1400, 420);
    connect(cmdClose, &QAbstractButton::clicked, this, &QWidget::close);

    // Load: to the top of the window order, centred; skin.
    raise();
    centreOnScreen();
    skin();
    // The button is refreshed after skin() so it draws in the applied style.
    cmdClose->Refresh();
}

}  // namespace pelmo::ui

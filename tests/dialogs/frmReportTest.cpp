/*
 * Tests the usage report dialog. It shows the counters as they stood when it was built: the first
 * column as hours from seconds and the rest as counts. It does not follow later changes. The
 * fixture pins the default locale to US English and restores the system locale afterwards, so the
 * separators are fixed.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <memory>

#include "DialogFixture.h"
#include "ui/dialogs/frmReport.h"

namespace pelmo::ui {
namespace {

class frmReportTest : public testing::DialogFixture {
  protected:
    frmReportTest() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~frmReportTest() override { QLocale::setDefault(QLocale::system()); }
};

TEST_F(frmReportTest, ShowsTheCountersAsTheyStoodWhenItOpened) {
    store::UsageCounters& c = app.counters();
    // The first field is seconds: 5400 shows as "1.50" and 1800 as "0.50".
    c.total = {5400, 12, 7, 3};
    c.curmonth = {1800, 4, 2, 1};
    c.today = {0, 0, 0, 0};
    frmReport report(env());
    report.setAttribute(Qt::WA_DeleteOnClose, false);
    auto texts = [](const std::array<QLabel*, 4>& labels) {
        std::vector<std::string> out;
        for (const QLabel* l : labels) out.push_back(l->text().toStdString());
        return out;
    };
    EXPECT_EQ(texts(report.lblTotal), (std::vector<std::string>{"1.50", "12", "7", "3"}));
    EXPECT_EQ(texts(report.lblCurMonth), (std::vector<std::string>{"0.50", "4", "2", "1"}));
    EXPECT_EQ(texts(report.lblToday), (std::vector<std::string>{"0.00", "0", "0", "0"}));

    // Counters changed after the dialog is built leave its labels as they were.
    c.countCustomerMessage();
    c.addMonitoringTime(60);
    EXPECT_EQ(report.lblTotal[1]->text(), "12");
    EXPECT_EQ(report.lblTotal[0]->text(), "1.50");
}

}  // namespace
}  // namespace pelmo::ui

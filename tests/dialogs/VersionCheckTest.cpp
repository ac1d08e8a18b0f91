/*
 * Tests VersionCheck against LocalHttpServer. It covers the form the check posts, how each served
 * page maps to a status line, silence on an HTTP error or a refused connection, a single line for
 * two overlapping checks, and the message when no address is set. Each check is built with own
 * version 1.0.5, an address callback and a sink that collects lines.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTcpServer>
#include <string>
#include <vector>

#include "LocalHttpServer.h"
#include "html/HtmlPage.h"
#include "ui/version/VersionCheck.h"
#include "ui/forms/VersionCompare.h"

namespace pelmo::ui {
namespace {

// The own version that every served version is compared with.
constexpr OwnVersion kOwn{1, 0, 5};
const std::string kLatest = "当前已经是最新版本。";
std::string newer(const std::string& v) { return "发现新版本" + v + ",请及时更新！"; }

class VersionCheckTest : public ::testing::Test {
  protected:
    VersionCheck& check(std::optional<std::string> address) {
        // Replaces any earlier check. The address is captured by value, so every call of the
        // callback returns the same address.
        check_ = std::make_unique<VersionCheck>(
            kOwn, [address] { return address; },
            [this](std::string_view line) { lines.emplace_back(line); });
        return *check_;
    }
    VersionCheck& checkAgainstServer() {
        return check(server.baseUrl().toStdString() + "getver.asp");
    }
    // Runs one check to its end.
    void runCheck(VersionCheck& c) {
        QSignalSpy done(&c, &VersionCheck::checkFinished);
        c.CheckVer();
        // count() > 0 covers a check that finishes inside CheckVer itself, before wait() could
        // start listening.
        ASSERT_TRUE(done.count() > 0 || done.wait(10000));
    }

    testing::LocalHttpServer server;
    std::vector<std::string> lines;
    std::unique_ptr<VersionCheck> check_;
};

TEST_F(VersionCheckTest, PostsTheProductNameAsAFormToGetver) {
    server.respond(200, "<html><body>ver:1.0.5</body></html>");
    runCheck(checkAgainstServer());
    ASSERT_EQ(server.requests().size(), 1);
    const auto& request = server.requests().front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, "/getver.asp");
    EXPECT_EQ(request.body, "softname=taobao");
    EXPECT_TRUE(
        request.headers.toLower().contains("content-type: application/x-www-form-urlencoded"));
}

TEST_F(VersionCheckTest, ReportsEachServedVersion) {
    struct ServedCase {
        const char* page;
        std::vector<std::string> lines;
    };
    // A page with no "ver:" value, or whose text contains "norecord" anywhere, produces no line
    // even when a version is present.
    const ServedCase cases[] = {
        {"ver:1.0.6", {newer("1.0.6")}},
        {"ver:1.1.0", {newer("1.1.0")}},
        {"ver:2.0.0", {newer("2.0.0")}},
        {"ver:1.0.5", {kLatest}},
        {"ver:0.9.9", {kLatest}},
        {"ver:2", {newer("2")}},
        {"ver:1.0", {newer("1.0")}},
        {"ver:1", {newer("1")}},
        {"ver:", {}},
        {"Server: nginx", {}},
        {"ver:1.0.5.9", {kLatest}},
        {"norecord ver:1.0.6", {}},
        {"<p>ver:1.0.6</p><p>norecord</p>", {}},  // the whole page's text is judged first
    };
    // One check object serves every case, so each case also shows that the check is ready for the
    // next one.
    auto& c = checkAgainstServer();
    for (const auto& served : cases) {
        lines.clear();
        server.respond(200, QByteArray("<html><body>") + served.page + "</body></html>");
        runCheck(c);
        EXPECT_EQ(lines, served.lines) << served.page;
        EXPECT_FALSE(c.pending());
    }
}

TEST_F(VersionCheckTest, HttpErrorShowsNothing) {
    server.respond(500, "<html><body>ver:1.0.6</body></html>");
    runCheck(checkAgainstServer());
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(check_->pending());
}

TEST_F(VersionCheckTest, ServerThatIsDownShowsNothing) {
    // Binding and then closing yields a local port with no listener, so the check's connection is
    // refused.
    QTcpServer gone;
    ASSERT_TRUE(gone.listen(QHostAddress::LocalHost, 0));
    const auto port = gone.serverPort();
    gone.close();
    runCheck(check("http://127.0.0.1:" + std::to_string(port) + "/getver.asp"));
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(check_->pending());
}

TEST_F(VersionCheckTest, TwoChecksInQuickSuccessionGiveOneLine) {
    server.respond(200, "<html><body>ver:1.0.6</body></html>");
    auto& c = checkAgainstServer();
    QSignalSpy done(&c, &VersionCheck::checkFinished);
    // The second CheckVer replaces the first request while it is still running.
    c.CheckVer();
    c.CheckVer();
    ASSERT_TRUE(done.wait(10000));
    EXPECT_EQ(lines, std::vector<std::string>{newer("1.0.6")});
    // The next check is handled again; a stray report of the replaced request
    // would show up as a third line.
    runCheck(c);
    // A further check adds exactly one line, and the spy counts two finishes in all, so the
    // replaced request neither reported nor signalled.
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_EQ(done.count(), 2);
}

TEST_F(VersionCheckTest, UnsetServiceAddressSaysSo) {
    // With no address, the check reports the fixed message and no request reaches the server.
    runCheck(check(std::nullopt));
    EXPECT_EQ(lines, std::vector<std::string>{std::string(VersionCheck::kNoServiceMessage)});
    EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace pelmo::ui

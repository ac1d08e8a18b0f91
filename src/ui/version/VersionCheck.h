#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "ui/forms/VersionCompare.h"

class QNetworkReply;

namespace pelmo::ui {
using forms::JudgeVersionPage;
using forms::OwnVersion;


// The version check: posts "softname=taobao" to the maker's getver.asp and reports
// the outcome of the reply page as a status line. An unreachable service or an HTTP
// error reports nothing. A check started while one is pending replaces it, and at
// most one status line follows each page that completes.
class VersionCheck : public QObject {
    Q_OBJECT
  public:
    using StatusSink = std::function<void(std::string_view)>;
    // The request address, nullopt while the service address is not set.
    using AddressSource = std::function<std::optional<std::string>()>;

    VersionCheck(OwnVersion own, AddressSource address, StatusSink showstatus,
                 QObject* parent = nullptr);
    ~VersionCheck() override;

    void CheckVer();
    bool pending() const { return pending_; }

    static constexpr std::string_view kNoServiceMessage = "未设置版本服务地址，无法检查新版本。";

  signals:
    // A check has ended, with or without a status line.
    void checkFinished();

  private:
    void onFinished(QNetworkReply* reply);

    OwnVersion own_;
    AddressSource address_;
    StatusSink showstatus_;
    QNetworkAccessManager network_;
    QPointer<QNetworkReply> current_;
    bool pending_ = false;
};

// The reply body as UTF-8, decoded by the charset of the header or the page.
std::string DecodeReplyPage(const QByteArray& body, const QByteArray& contentType);

}  // namespace pelmo::ui

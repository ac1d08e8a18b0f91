/*
 * Posts a fixed form body to an address supplied by a callback and reports the reply page through
 * a status callback. All replies arrive in onFinished through one connection, and only the reply
 * held in current_ while pending_ is set gets handled. That reply is decoded by its charset,
 * parsed, and judged by JudgeVersionPage. Replaced requests end silently, while the current one
 * ends with checkFinished.
 */
#include "ui/version/VersionCheck.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QUrl>

#include "html/HtmlPage.h"

namespace pelmo::ui {

namespace {
constexpr char kBody[] = "softname=taobao";
}

VersionCheck::VersionCheck(OwnVersion own, AddressSource address, StatusSink showstatus,
                           QObject* parent)
    : QObject(parent), own_(own), address_(std::move(address)), showstatus_(std::move(showstatus)) {
    connect(&network_, &QNetworkAccessManager::finished, this, &VersionCheck::onFinished);
}

VersionCheck::~VersionCheck() {
    // A reply still outstanding is aborted, so it cannot finish into a destroyed object.
    if (current_) current_->abort();
}

void VersionCheck::CheckVer() {
    // A missing callback counts the same as an unset address.
    const auto address = address_ ? address_() : std::nullopt;
    if (!address) {
        showstatus_(kNoServiceMessage);
        emit checkFinished();
        return;
    }
    pending_ = true;
    // A new request replaces one still under way, as a new navigation would.
    if (QNetworkReply* earlier = current_) {
        // current_ is cleared before abort, because abort can emit finished at once, and
        // onFinished must then treat the aborted reply as a replaced one.
        current_ = nullptr;
        earlier->abort();
    }
    QNetworkRequest request(QUrl(QString::fromStdString(*address)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    // A transfer that stalls for 30 seconds ends with an error, which gives no status line but
    // still emits checkFinished.
    request.setTransferTimeout(30000);
    current_ = network_.post(request, QByteArray(kBody));
}

void VersionCheck::onFinished(QNetworkReply* reply) {
    // Every reply is freed, replaced ones included.
    reply->deleteLater();
    if (reply != current_ || !pending_) return;  // a replaced request
    current_ = nullptr;
    pending_ = false;
    // On a network or HTTP error no status line is shown, but checkFinished still follows.
    if (reply->error() == QNetworkReply::NoError) {
        const auto html = DecodeReplyPage(
            reply->readAll(),
            reply->header(QNetworkRequest::ContentTypeHeader).toString().toLatin1());
        const auto page = html::HtmlPage::fromString(html);
        if (const auto line = JudgeVersionPage(*page->document(), own_)) showstatus_(*line);
    }
    emit checkFinished();
}

std::string DecodeReplyPage(const QByteArray& body, const QByteArray& contentType) {
    // The search is case-insensitive. For "text/html; Charset=\"utf-8\"", the text after
    // "charset=" is "\"utf-8\"", there is no ';', and removing the quotes leaves utf-8.
    const auto charsetAt = contentType.toLower().indexOf("charset=");
    QStringDecoder decoder;
    if (charsetAt >= 0) {
        QByteArray name = contentType.mid(charsetAt + 8).trimmed();
        if (const auto end = name.indexOf(';'); end >= 0) name.truncate(end);
        name.replace('"', "");
        decoder = QStringDecoder(name.constData());
    }
    // An unknown or absent charset leaves the decoder invalid, so the page's own meta tag or BOM
    // is tried next, then UTF-8.
    if (!decoder.isValid()) decoder = QStringDecoder::decoderForHtml(body);
    if (!decoder.isValid()) decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder.decode(body).operator QString().toStdString();
}

}  // namespace pelmo::ui

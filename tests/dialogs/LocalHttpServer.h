#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>

namespace pelmo::testing {

// A tiny HTTP/1.0 server on 127.0.0.1 with an ephemeral port. Every request gets
// the configured status and page, then the connection closes.
class LocalHttpServer : public QObject {
    Q_OBJECT
  public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QByteArray headers;  // raw header lines
        QByteArray body;
    };

    LocalHttpServer();
    quint16 port() const { return server_.serverPort(); }
    QByteArray baseUrl() const;  // "http://127.0.0.1:<port>/"

    void respond(int status, QByteArray page) {
        status_ = status;
        page_ = std::move(page);
    }
    const QList<Request>& requests() const { return requests_; }

  private:
    void onConnection();

    QTcpServer server_;
    int status_ = 200;
    QByteArray page_;
    QList<Request> requests_;
};

}  // namespace pelmo::testing

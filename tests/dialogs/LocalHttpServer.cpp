/*
 * Serves canned HTTP/1.0 replies for tests. Each accepted socket collects bytes until the header
 * block and the declared body have both arrived, then the parsed request is recorded and the
 * configured status and page are written back before the connection closes. The status, page and
 * request list are shared by all connections: respond sets the first two, and requests reads the
 * list.
 */
#include "LocalHttpServer.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <memory>

namespace pelmo::testing {

LocalHttpServer::LocalHttpServer() {
    // Port 0 lets the system pick a free port, which port() then reads back from the server.
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, &LocalHttpServer::onConnection);
}

QByteArray LocalHttpServer::baseUrl() const {
    return "http://127.0.0.1:" + QByteArray::number(port()) + "/";
}

void LocalHttpServer::onConnection() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // One buffer per socket, held by the lambda, so a request split over several readyRead
        // calls is joined before it is parsed.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            const auto headerEnd = buffer->indexOf("\r\n\r\n");
            if (headerEnd < 0) return;
            const QByteArray head = buffer->left(headerEnd);
            qsizetype length = 0;
            for (const QByteArray& line : head.split('\n')) {
                // The header name is matched case-insensitively, and mid(15) skips its 15
                // characters: "Content-Length: 16" yields " 16", trimmed to 16. Without the header
                // the body length stays 0.
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toLongLong();
            }
            // headerEnd + 4 steps past the blank-line separator, so the reply waits until the
            // whole declared body is buffered.
            if (buffer->size() < headerEnd + 4 + length) return;
            Request request;
            const QList<QByteArray> first = head.left(head.indexOf("\r\n")).split(' ');
            request.method = first.value(0);
            request.path = first.value(1);
            request.headers = head;
            request.body = buffer->mid(headerEnd + 4, length);
            requests_.append(request);
            // Any status other than 200 gets the reason phrase "Error".
            const QByteArray reason = status_ == 200 ? "OK" : "Error";
            socket->write("HTTP/1.0 " + QByteArray::number(status_) + " " + reason +
                          "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                          QByteArray::number(page_.size()) + "\r\nConnection: close\r\n\r\n" +
                          page_);
            // Closing after the reply makes each connection serve exactly one request, and the
            // disconnected connection made above then deletes the socket.
            socket->disconnectFromHost();
        });
    }
}

}  // namespace pelmo::testing

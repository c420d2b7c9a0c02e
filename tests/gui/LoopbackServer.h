#pragma once
// A small HTTP server on 127.0.0.1 for the network tests: it runs on the
// GUI thread's event loop, keeps the target (path and query) of every
// request it receives and answers each one on one connection, which it
// then closes. While held it keeps its answers back until Release.

#include <QByteArray>
#include <QHostAddress>
#include <QPointer>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace guitest {

struct HttpAnswer {
    HttpAnswer(QByteArray s = "200 OK", QByteArray b = {}, QByteArray h = {})
        : status(std::move(s)), body(std::move(b)), headers(std::move(h))
    {
    }
    QByteArray status;
    QByteArray body;
    QByteArray headers;   // further header lines, each ending in "\r\n"
};

class LoopbackServer {
public:
    using Responder = std::function<HttpAnswer(const QByteArray& target)>;

    LoopbackServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this]() { Accept(); });
    }

    bool Listening() const { return m_server.isListening(); }
    quint16 Port() const { return m_server.serverPort(); }
    QString Base() const { return QStringLiteral("http://127.0.0.1:%1").arg(Port()); }

    void SetResponder(Responder responder) { m_responder = std::move(responder); }
    void Hold() { m_held = true; }
    void Release()
    {
        m_held = false;
        auto waiting = std::move(m_waiting);
        m_waiting.clear();
        for (auto& [socket, target] : waiting)
            if (socket)
                Answer(socket, target);
    }

    const std::vector<QByteArray>& Targets() const { return m_targets; }
    int Connections() const { return m_connections; }

private:
    void Accept()
    {
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            ++m_connections;
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket]() { Read(socket); });
        }
    }

    void Read(QTcpSocket* socket)
    {
        QByteArray& request = m_requests[socket];
        if (request.contains("\r\n\r\n"))
            return;   // answered or waiting already
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
        const QByteArray target = words.size() == 3 ? words[1] : QByteArray();
        m_targets.push_back(target);
        if (m_held)
            m_waiting.emplace_back(socket, target);
        else
            Answer(socket, target);
    }

    void Answer(QTcpSocket* socket, const QByteArray& target)
    {
        const HttpAnswer a = m_responder ? m_responder(target) : HttpAnswer{};
        socket->write("HTTP/1.1 " + a.status + "\r\nContent-Length: " + QByteArray::number(a.body.size()) +
                      "\r\nConnection: close\r\n" + a.headers + "\r\n" + a.body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    Responder m_responder;
    bool m_held = false;
    std::map<QTcpSocket*, QByteArray> m_requests;
    std::vector<std::pair<QPointer<QTcpSocket>, QByteArray>> m_waiting;
    std::vector<QByteArray> m_targets;
    int m_connections = 0;
};

}  // namespace guitest

#include "HttpClient.h"

#include "Guard.h"
#include "Modal.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace ui {

namespace {

constexpr int kMaxRedirects = 5;

int g_sent = 0;
int g_open = 0;  // sent, not finished
int g_timeoutMs = kHttpTimeoutMs;  // GUI thread only

// One manager for the program, owned by the application so that it goes
// before the application does.
QNetworkAccessManager* Manager()
{
    static QPointer<QNetworkAccessManager> manager;
    if (!manager)
        manager = new QNetworkAccessManager(QCoreApplication::instance());
    return manager;
}

bool IsWebScheme(const QString& scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

void Deliver(const HttpDone& done, bool ok, const QByteArray& body)
{
    if (done)
        Guard([&]() { done(ok, body); });
}

struct Transfer {
    QByteArray body;
    bool cut = false;       // the reply was longer than kHttpMaxBody
    bool expired = false;   // the whole request took too long
};

// Reads what the reply has, never past kHttpMaxBody.
void Take(QNetworkReply* reply, Transfer& transfer)
{
    const qint64 room = kHttpMaxBody - transfer.body.size();
    if (room > 0 && reply->isOpen())
        transfer.body += reply->read(room);
}

}  // namespace

void SetHttpTimeout(int ms)
{
    g_timeoutMs = ms > 0 ? ms : kHttpTimeoutMs;
}

int HttpTimeout()
{
    return g_timeoutMs;
}

void HttpGet(const QString& url, HttpDone done)
{
    AssertGuiThread();
    const QUrl address(url.trimmed(), QUrl::StrictMode);
    // file:, data: and the like would read local things; only the web.
    if (!address.isValid() || !IsWebScheme(address.scheme()) || address.host().isEmpty()) {
        QTimer::singleShot(0, QCoreApplication::instance(), [done = std::move(done)]() { Deliver(done, false, {}); });
        return;
    }

    QNetworkRequest request(address);
    // The transfer time-out catches a silent server; the deadline below one
    // that trickles bytes to keep the request alive.
    request.setTransferTimeout(g_timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);

    QNetworkReply* reply = Manager()->get(request);
    ++g_sent;
    ++g_open;
    // Qt buffers no more than one body's worth ahead of us.
    reply->setReadBufferSize(kHttpMaxBody);
    auto transfer = std::make_shared<Transfer>();
    const QString scheme = address.scheme();

    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, scheme](const QUrl& target) {
        if (reply->url().resolved(target).scheme() == scheme)
            emit reply->redirectAllowed();
        else
            reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, transfer]() {
        Take(reply, *transfer);
        if (transfer->body.size() >= kHttpMaxBody && reply->bytesAvailable() > 0) {
            transfer->cut = true;
            reply->abort();
        }
    });
    QTimer::singleShot(g_timeoutMs, reply, [reply, transfer]() {
        if (reply->isRunning()) {
            transfer->expired = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, transfer, done = std::move(done)]() {
        Take(reply, *transfer);
        // A reply cut at the limit was aborted by us and is still good.
        const bool ok = !transfer->expired && (transfer->cut || reply->error() == QNetworkReply::NoError);
        reply->deleteLater();
        --g_open;
        Deliver(done, ok, transfer->body);
    });
}

int HttpRequestsSent()
{
    return g_sent;
}

int HttpRequestsOpen()
{
    return g_open;
}

}  // namespace ui

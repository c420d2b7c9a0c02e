/*
 * Sends requests through HttpGet to a server on the loopback address and checks what the callback
 * receives and what the request counters say. Get makes the asynchronous call look synchronous: it
 * runs the event loop until the callback has stored an Outcome, then clears away the reply and its
 * connection before the test goes on. Tests that look at the time between the call and its answer,
 * or at a callback that throws, call HttpGet directly.
 */
#include "HttpClient.h"

#include "GuiTest.h"
#include "LoopbackServer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QNetworkAccessManager>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace {

struct Outcome {
    bool ok = false;
    QByteArray body;
};

// Sends one GET and waits for its callback; nullopt when none came.
std::optional<Outcome> Get(const QString& url)
{
    std::optional<Outcome> outcome;
    ui::HttpGet(url, [&](bool ok, const QByteArray& body) { outcome = Outcome{ok, body}; });
    if (!QTest::qWaitFor([&]() { return outcome.has_value(); }, 15000))
        return std::nullopt;
    // The reply deletes itself later, and the manager keeps the connection
    // that carried it: an aborted one left until exit, under load still
    // winding down on Qt's network thread, shows as a leak of its buffers.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QNetworkAccessManager* manager : QCoreApplication::instance()->findChildren<QNetworkAccessManager*>())
        manager->clearConnectionCache();
    // Lets the event loop run while the connections close; the second pass then deletes what was
    // posted for deletion in the meantime.
    QTest::qWait(20);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return outcome;
}

TEST(HttpClient, AGetDeliversTheBodyAndIsCounted)
{
    guitest::LoopbackServer server;
    ASSERT_TRUE(server.Listening());
    server.SetResponder([](const QByteArray&) { return guitest::HttpAnswer{"200 OK", "<v build=\"7\"/>"}; });
    // Compared as a difference, because other tests in the same process send requests too.
    const int before = ui::HttpRequestsSent();
    const auto outcome = Get(server.Base() + "/check?x=1");
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->ok);
    EXPECT_EQ(outcome->body.toStdString(), "<v build=\"7\"/>");
    EXPECT_EQ(ui::HttpRequestsSent(), before + 1);
    EXPECT_EQ(ui::HttpRequestsOpen(), 0);
    ASSERT_EQ(server.Targets().size(), 1u);
    EXPECT_EQ(server.Targets()[0].toStdString(), "/check?x=1");
}

TEST(HttpClient, TheGuiThreadRunsOnWhileTheServerHoldsItsAnswer)
{
    guitest::LoopbackServer server;
    server.Hold();
    int ticks = 0;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&]() { ++ticks; });
    timer.start();

    // Stays false until HttpGet is back, so the callback can record whether it ran inside the call
    // or later from the event loop.
    bool returned = false;
    std::optional<bool> returnedBeforeCallback;
    ui::HttpGet(server.Base() + "/slow", [&](bool, const QByteArray&) { returnedBeforeCallback = returned; });
    returned = true;
    // Five ticks of the 20 ms timer mean that the loop ran for about 100 ms, and the request has
    // reached the server by then. Only after that is the missing callback worth checking.
    ASSERT_TRUE(QTest::qWaitFor([&]() { return server.Targets().size() == 1 && ticks >= 5; }));
    EXPECT_FALSE(returnedBeforeCallback.has_value());
    server.Release();
    ASSERT_TRUE(QTest::qWaitFor([&]() { return returnedBeforeCallback.has_value(); }));
    EXPECT_TRUE(*returnedBeforeCallback);
}

TEST(HttpClient, BodiesAreCutAt64KiB)
{
    struct Case {
        int size;
        int kept;
    };
    // The limit is 64 * 1024 = 65536 bytes: 65536 pass whole, 65537 lose the last byte, and of
    // 300000 the first 65536 stay. A cut body still counts as ok.
    const Case cases[] = {{0, 0}, {1000, 1000}, {65536, 65536}, {65537, 65536}, {300000, 65536}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        QByteArray body(c.size, '\0');
        // A running alphabet instead of one repeated letter, so that keeping the tail in place of
        // the head would not compare equal.
        for (int i = 0; i < c.size; ++i)
            body[i] = static_cast<char>('a' + i % 26);
        guitest::LoopbackServer server;
        server.SetResponder([&](const QByteArray&) { return guitest::HttpAnswer{"200 OK", body}; });
        const auto outcome = Get(server.Base() + "/big");
        ASSERT_TRUE(outcome);
        EXPECT_TRUE(outcome->ok);
        EXPECT_EQ(outcome->body.size(), c.kept);
        EXPECT_TRUE(outcome->body == body.left(c.kept));
    }
}

TEST(HttpClient, FailuresGiveNotOkAndNothingElse)
{
    guitest::LoopbackServer server;
    server.SetResponder([](const QByteArray&) { return guitest::HttpAnswer{"404 Not Found", "gone"}; });
    quint16 closedPort = 0;
    {
        // Takes a port and gives it up at the end of the block, which leaves the first case an
        // address where the connection is refused.
        guitest::LoopbackServer gone;
        closedPort = gone.Port();
    }
    struct Case {
        QString url;
        // Whether the counter goes up. The refused request and the 404 were sent; the other
        // addresses are turned down beforehand, yet their callback still comes with ok false.
        bool sent;
    };
    const Case cases[] = {
        {QStringLiteral("http://127.0.0.1:%1/refused").arg(closedPort), true},
        {server.Base() + "/missing", true},
        {QStringLiteral("file:///etc/passwd"), false},
        {QStringLiteral("data:text/plain,hello"), false},
        {QStringLiteral("ftp://127.0.0.1/x"), false},
        {QStringLiteral("http://"), false},
        {QStringLiteral("not an address"), false},
        {QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        const int before = ui::HttpRequestsSent();
        const auto outcome = Get(c.url);
        ASSERT_TRUE(outcome);
        EXPECT_FALSE(outcome->ok);
        EXPECT_EQ(ui::HttpRequestsSent(), before + (c.sent ? 1 : 0));
    }
}

TEST(HttpClient, RedirectsAreFollowedOnlyWithinTheScheme)
{
    guitest::LoopbackServer server;
    // Uses the plain server's own port, so that following the redirect would show as one more
    // connection in its count.
    const QByteArray tlsTarget = QStringLiteral("https://127.0.0.1:%1/final").arg(server.Port()).toUtf8();
    server.SetResponder([&](const QByteArray& target) {
        if (target == "/plain")
            return guitest::HttpAnswer{"302 Found", "", "Location: /final\r\n"};
        if (target == "/secure")
            return guitest::HttpAnswer{"302 Found", "", "Location: " + tlsTarget + "\r\n"};
        return guitest::HttpAnswer{"200 OK", "arrived"};
    });

    const auto same = Get(server.Base() + "/plain");
    ASSERT_TRUE(same);
    EXPECT_TRUE(same->ok);
    EXPECT_EQ(same->body.toStdString(), "arrived");
    // The first request and the redirected one each came on a connection of their own. The https
    // case then adds one more, for /secure itself.
    EXPECT_EQ(server.Connections(), 2);

    const auto other = Get(server.Base() + "/secure");
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->ok);
    EXPECT_NE(other->body.toStdString(), "arrived");
    // No attempt at the https address, which is this same server.
    EXPECT_EQ(server.Connections(), 3);
}

TEST(HttpClient, AThrowingCallbackIsShownAndTheProgramGoesOn)
{
    guitest::LoopbackServer server;
    guitest::ModalRecorder boxes;
    bool called = false;
    ui::HttpGet(server.Base() + "/x", [&](bool, const QByteArray&) {
        called = true;
        throw std::runtime_error("reply handler failed");
    });
    // The flag is set before the throw, so waiting for it alone could end before the box has been
    // shown.
    ASSERT_TRUE(QTest::qWaitFor([&]() { return called && !boxes.Shown().empty(); }));
    EXPECT_EQ(boxes.Shown()[0].text, QStringLiteral("reply handler failed"));
}

}  // namespace

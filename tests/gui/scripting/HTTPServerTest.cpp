#include "GuiTest.h"

#include "Action.h"
#include "CallLog.h"
#include "DocHost.h"
#include "HTTPServer.h"
#include "Main.h"
#include "Preferences.h"
#include "RemoteScope.h"
#include "Screens.h"
#include "Types.h"
#include "xml.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace http_server_test {

// A port no socket holds now.
int FreePort()
{
    const int sock = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(sock, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    socklen_t len = sizeof(a);
    getsockname(sock, reinterpret_cast<sockaddr*>(&a), &len);
    close(sock);
    return ntohs(a.sin_port);
}

// A socket listening on 127.0.0.1:port while it lives.
struct HeldPort {
    int sock = -1;
    int port = 0;
    HeldPort()
    {
        sock = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(sock, reinterpret_cast<sockaddr*>(&a), sizeof(a));
        listen(sock, 1);
        socklen_t len = sizeof(a);
        getsockname(sock, reinterpret_cast<sockaddr*>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~HeldPort() { close(sock); }
};

struct Reply {
    int status = 0;   // 0: no answer
    std::string body;
    std::string type;
    std::string nosniff;
};

Reply Take(const httplib::Result& r)
{
    Reply reply;
    if (r) {
        reply.status = r->status;
        reply.body = r->body;
        reply.type = r->get_header_value("Content-Type");
        reply.nosniff = r->get_header_value("X-Content-Type-Options");
    }
    return reply;
}

// Runs fn on a thread of its own while the GUI thread serves the link.
template <class Fn>
void WhileServing(Fn fn)
{
    std::atomic<bool> done{false};
    std::thread client([&] {
        fn();
        done = true;
    });
    for (int i = 0; i < 2000 && !done; ++i)
        QTest::qWait(5);
    client.join();
    // The log lines the link posted before it answered.
    QCoreApplication::processEvents();
}

Reply Get(int port, const std::string& target, const httplib::Headers& headers = {})
{
    Reply reply;
    WhileServing([&] {
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(10);
        // The targets are sent as written: "+" stays a "+".
        client.set_url_encode(false);
        reply = Take(client.Get(target.c_str(), headers));
    });
    return reply;
}

std::string Text(QLabel* label)
{
    return label->text().toStdString();
}

// The lamp's colour at its middle.
QRgb Lamp()
{
    const QImage image = HTTPServerForm->StatusShape->grab().toImage();
    return image.pixel(image.width() / 2, image.height() / 2) & 0xffffff;
}

// The link started from its window on a free port.
int StartLink()
{
    const int port = FreePort();
    HTTPServerForm->PortEdit->setText(QString::number(port));
    QTest::mouseClick(HTTPServerForm->StartBtn, Qt::LeftButton);
    EXPECT_EQ(Text(HTTPServerForm->HTTPLabel), "Running");
    return port;
}

void StopLink()
{
    if (HTTPServerForm->Running())
        HTTPServerForm->StartBtn->click();
}

// The program's forms with the link started on a free port, given to body.
void WithLink(const std::function<void(int port)>& body)
{
    guitest::WithProgram([&] {
        guitest::StopStartUpTimers();
        guitest::Keep<int> port(HTTPPort);
        body(StartLink());
        StopLink();
    });
}

bool Logged(const std::string& line)
{
    const auto& lines = HTTPServerForm->LogLines().Lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

int Calls(const std::string& call)
{
    const auto& calls = MainForm->m_calls->Calls();
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

// What the executor itself answers to a line of the link.
std::string Executed(const std::string& line)
{
    try {
        return MainForm->ExecuteCommand(2, line).str();
    } catch (const std::exception& e) {
        return e.what();
    }
}

}  // namespace http_server_test

TEST(HTTPServer, ToolsMenuShowsTheWindowAndStartStopsTheLink)
{
    namespace t = http_server_test;
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        guitest::Keep<int> port(HTTPPort);
        DocHost()->FindAction("ToolsHTTPAction")->trigger();
        ASSERT_TRUE(HTTPServerForm->isVisible());
        EXPECT_EQ(HTTPServerForm->windowTitle(), "HTTP Link");
        EXPECT_EQ(t::Text(HTTPServerForm->HTTPLabel), "Stopped");
        EXPECT_EQ(t::Lamp(), 0xff0000u);
        const int p = t::StartLink();
        EXPECT_EQ(HTTPPort, p);
        EXPECT_EQ(HTTPServerForm->StartBtn->text(), "Stop");
        EXPECT_EQ(t::Lamp(), 0x00ff00u);
        EXPECT_TRUE(t::Logged("Server started, port=" + std::to_string(p)));
        EXPECT_TRUE(t::Logged(kRemoteNamesNotConfined));
        EXPECT_TRUE(HTTPServerForm->PortEdit->isReadOnly());
        EXPECT_EQ(t::Get(p, "/").status, 200);
        QTest::mouseClick(HTTPServerForm->StartBtn, Qt::LeftButton);
        EXPECT_EQ(t::Text(HTTPServerForm->HTTPLabel), "Stopped");
        EXPECT_EQ(HTTPServerForm->StartBtn->text(), "Start");
        EXPECT_EQ(t::Lamp(), 0xff0000u);
        EXPECT_EQ(HTTPServerForm->LogLines().Lines().back(), "Server stopped");
        EXPECT_EQ(t::Get(p, "/").status, 0);
        // The port stays what the link ran on.
        EXPECT_TRUE(HTTPServerForm->PortEdit->isReadOnly());
        EXPECT_EQ(HTTPServerForm->PortEdit->toolTip(), "Restart ZQ9 to change the port");
    });
}

TEST(HTTPServer, RoutesEachRequest)
{
    namespace t = http_server_test;
    t::WithLink([](int p) {
        guitest::ModalRecorder boxes;
        for (const char* target : {"/", "/any/path?"}) {
            const t::Reply r = t::Get(p, std::string(target).substr(0, std::string(target).find('?')));
            EXPECT_EQ(r.body.rfind("ZQ9  Version 3.0.1.1, 12/16/2026<br>", 0), 0u) << r.body;
            EXPECT_EQ(r.type, "text/html; charset=utf-8");
        }
        const size_t versionLines = HTTPServerForm->LogLines().Lines().size();
        EXPECT_EQ(t::Get(p, "/").status, 200);
        EXPECT_EQ(HTTPServerForm->LogLines().Lines().size(), versionLines);

        t::Reply r = t::Get(p, "/?a&b");
        EXPECT_EQ(r.body, "Too many parameters");
        EXPECT_EQ(r.type, "text/plain; charset=utf-8");
        EXPECT_EQ(r.nosniff, "nosniff");
        EXPECT_EQ(HTTPServerForm->LogLines().Lines().back(), "Too many parameters");
        r = t::Get(p, "/?");
        EXPECT_EQ(r.body, "Empty command");
        EXPECT_EQ(HTTPServerForm->LogLines().Lines().back(), "Empty command");

        // Remote commands: the prefix in any case, and a failure logged.
        r = t::Get(p, "/?zq9_getinfo");
        EXPECT_EQ(t::Calls("ExecuteHTTPFunction zq9_getinfo"), 1);
        EXPECT_EQ(r.body, "0,Version 3.0.1.1, Date 12/16/2026");
        r = t::Get(p, "/x?ZQ9_Foo,1,2");
        EXPECT_EQ(t::Calls("ExecuteHTTPFunction ZQ9_Foo,1,2"), 1);
        EXPECT_EQ(r.body, "-2,function not found");
        EXPECT_EQ(HTTPServerForm->LogLines().Lines().back(), "127.0.0.1: ZQ9_Foo: " + r.body);

        // Script command lines, each logged with the client's address.
        const struct {
            const char* target;
            const char* line;
        } scripts[] = {{"/?ZQ9", "ZQ9"},
                       {"/?cmd=tran", "tran"},
                       {"/?CMD=tran", "tran"},
                       {"/?=tran", "tran"},
                       {"/?tran", "tran"},
                       {"/?cmd=tran+10m", "tran 10m"},
                       {"/?cmd=tran%2010m", "tran 10m"},
                       {"/?cmd=ZQ9_GetInfo", "ZQ9_GetInfo"},
                       {"/?cmd=cmd%20/bin/true", "cmd /bin/true"}};
        for (const auto& s : scripts) {
            r = t::Get(p, s.target);
            const auto& lines = HTTPServerForm->LogLines().Lines();
            ASSERT_GE(lines.size(), 2u);
            EXPECT_EQ(lines[lines.size() - 2], std::string("127.0.0.1:  ") + s.line) << s.target;
            EXPECT_EQ(r.body, t::Executed(s.line)) << s.target;
            EXPECT_EQ(lines.back(), r.body);
            EXPECT_EQ(r.type, "text/plain; charset=utf-8");
        }
        EXPECT_EQ(t::Calls("ExecuteHTTPFunction ZQ9_GetInfo"), 0);
        // The program runs nothing while the user has not allowed it.
        EXPECT_EQ(t::Get(p, "/?cmd=cmd%20/bin/true").body, "Command 'cmd' is not allowed");
        // A command that would show a box answers its text instead.
        t::Get(p, "/?cmd=import%20/nonexistent.isf");
        EXPECT_TRUE(boxes.Shown().empty());

        // File names stay in the link's folder; a control byte is refused
        // whatever the folder.
        guitest::TempFile served("x.zq9");
        const AnsiString before = HTTPFolder;
        HTTPFolder = served.folder.c_str();
        const int docs = MainForm->GetGuiDocCount();
        for (const char* target : {"/?ZQ9_Open,/etc/passwd", "/?ZQ9_Open,../x.zq9"})
            EXPECT_EQ(t::Get(p, target).body.rfind("-1,File name not allowed: ", 0), 0u) << target;
        HTTPFolder = AnsiString();
        EXPECT_EQ(t::Get(p, "/?ZQ9_Open,a%01.zq9").body.rfind("-1,File name not allowed: ", 0), 0u);
        HTTPFolder = before;
        EXPECT_EQ(MainForm->GetGuiDocCount(), docs);
        EXPECT_TRUE(boxes.Shown().empty());
    });
}

TEST(HTTPServer, AssignsAndQueriesParameters)
{
    namespace t = http_server_test;
    t::WithLink([](int p) {
        guitest::FreshDocuments();
        ASSERT_TRUE(MainForm->OpenGuiDocMain(guitest::Fixture("Lib_rc.zq9").c_str(), true));
        EXPECT_EQ(t::Get(p, "/?R1.R").body, t::Executed("R1.R"));
        const t::Reply set = t::Get(p, "/?R1.R=10");
        EXPECT_TRUE(t::Logged("127.0.0.1:  R1.R=10"));
        EXPECT_EQ(t::Get(p, "/?R1.R").body, "10") << set.body;
    });
}

TEST(HTTPServer, LogFollowsItsPreferences)
{
    namespace t = http_server_test;
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        guitest::Keep<int> port(HTTPPort);
        guitest::Keep<int> lines(HTTPLines);
        guitest::Keep<bool> log(HTTPLog);
        HTTPLines = 10;
        int p = t::StartLink();
        const std::string started = "Server started, port=" + std::to_string(p);
        // Two lines of the link's own, then eight requests fill the log.
        for (int i = 0; i < 8; ++i)
            t::Get(p, "/?a&b");
        EXPECT_EQ(HTTPServerForm->LogLines().Lines().size(), 10u);
        EXPECT_EQ(HTTPServerForm->LogLines().Lines().front(), started);
        t::Get(p, "/?a&b");
        EXPECT_EQ(HTTPServerForm->LogLines().Lines().size(), 10u);
        EXPECT_NE(HTTPServerForm->LogLines().Lines().front(), started);
        t::StopLink();

        HTTPLog = false;
        p = t::StartLink();
        t::Get(p, "/?a&b");
        t::Get(p, "/?tran");
        t::StopLink();
        const std::vector<std::string> kept(HTTPServerForm->LogLines().Lines().begin(),
                                            HTTPServerForm->LogLines().Lines().end());
        EXPECT_EQ(kept, (std::vector<std::string>{"Server started, port=" + std::to_string(p), kRemoteNamesNotConfined,
                                                  "Server stopped"}));
    });
}

TEST(HTTPServer, RequestsAreServedOneAfterTheOther)
{
    namespace t = http_server_test;
    t::WithLink([](int p) {
        // Two clients at once: each gets its own reply.
        t::Reply alpha, beta;
        t::WhileServing([&] {
            std::thread other([&] {
                httplib::Client client("127.0.0.1", p);
                beta = t::Take(client.Get("/?cmd=beta"));
            });
            httplib::Client client("127.0.0.1", p);
            alpha = t::Take(client.Get("/?cmd=alpha"));
            other.join();
        });
        EXPECT_EQ(alpha.body, t::Executed("alpha"));
        EXPECT_EQ(beta.body, t::Executed("beta"));
        EXPECT_NE(alpha.body, beta.body);

        // One kept-alive connection serves many requests.
        int connects = 0;
        int answered = 0;
        t::WhileServing([&] {
            httplib::Client client("127.0.0.1", p);
            client.set_keep_alive(true);
            client.set_socket_options([&](socket_t) { ++connects; });
            for (int i = 0; i < 12; ++i)
                answered += t::Take(client.Get("/?a&b")).body == "Too many parameters";
        });
        EXPECT_EQ(answered, 12);
        EXPECT_EQ(connects, 1);
    });
}

TEST(HTTPServer, StopWhileARequestWaitsForTheGuiThread)
{
    namespace t = http_server_test;
    t::WithLink([](int p) {
        t::Reply waited;
        // The GUI thread is busy: it serves no posted call until the stop.
        std::thread client([&] {
            httplib::Client c("127.0.0.1", p);
            c.set_read_timeout(10);
            waited = t::Take(c.Get("/?cmd=alpha"));
        });
        for (int i = 0; i < 1000 && HTTPServerForm->WaitingRequests() == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(HTTPServerForm->WaitingRequests(), 1);
        HTTPServerForm->StartBtn->click();
        client.join();
        EXPECT_EQ(t::Text(HTTPServerForm->HTTPLabel), "Stopped");
        EXPECT_EQ(waited.status, 200);
        EXPECT_EQ(waited.body, "HTTP server error");
        // The line queued for the GUI thread is dropped, not run later.
        QTest::qWait(20);
        EXPECT_FALSE(t::Logged("127.0.0.1:  alpha"));
    });
}

TEST(HTTPServer, StopEndsIdleKeptAliveConnections)
{
    namespace t = http_server_test;
    t::WithLink([](int p) {
        httplib::Client client("127.0.0.1", p);
        client.set_keep_alive(true);
        std::string body;
        t::WhileServing([&] { body = t::Take(client.Get("/?a&b")).body; });
        ASSERT_EQ(body, "Too many parameters");
        // The connection now idles; the stop does not wait for its 5 s
        // time-out (the bound below is far from both).
        const auto start = std::chrono::steady_clock::now();
        HTTPServerForm->StartBtn->click();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2500));
        EXPECT_FALSE(HTTPServerForm->Running());
    });
}

TEST(HTTPServer, FailedStartsLeaveTheLinkStopped)
{
    namespace t = http_server_test;
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        guitest::Keep<int> port(HTTPPort);
        for (const char* text : {"abc", "70000", "0", ""}) {
            HTTPServerForm->PortEdit->setText(text);
            HTTPServerForm->StartBtn->click();
            EXPECT_EQ(HTTPServerForm->LogLines().Lines().back(), "Port must be a whole number from 1 to 65535");
            EXPECT_FALSE(HTTPServerForm->PortEdit->isReadOnly()) << text;
            EXPECT_EQ(t::Text(HTTPServerForm->HTTPLabel), "Stopped");
            EXPECT_TRUE(HTTPServerForm->StartBtn->isEnabled());
            EXPECT_EQ(HTTPPort, 80);
        }
        const auto expectRefused = [](THTTPServerForm* form, int p) {
            const std::vector<std::string> lines(form->LogLines().Lines().begin(), form->LogLines().Lines().end());
            EXPECT_EQ(lines, (std::vector<std::string>{"Cannot connect:",
                                                       "Cannot listen on 127.0.0.1:" + std::to_string(p) +
                                                           ": Address already in use",
                                                       "Address may be already in use", "Server stopped"}));
            EXPECT_EQ(t::Text(form->HTTPLabel), "Stopped");
            EXPECT_EQ(form->StartBtn->text(), "Start");
            EXPECT_TRUE(form->StartBtn->isEnabled());
            EXPECT_FALSE(form->Running());
        };
        {
            t::HeldPort held;
            HTTPServerForm->PortEdit->setText(QString::number(held.port));
            HTTPServerForm->StartBtn->click();
            expectRefused(HTTPServerForm, held.port);
            EXPECT_TRUE(HTTPServerForm->PortEdit->isReadOnly());
            EXPECT_EQ(HTTPPort, held.port);
        }
        // A second program's link on a port this one holds.
        THTTPServerForm second(nullptr);
        const int p = t::FreePort();
        HTTPServerForm->PortEdit->setText(QString::number(p));
        HTTPServerForm->StartBtn->click();
        ASSERT_TRUE(HTTPServerForm->Running());
        second.PortEdit->setText(QString::number(p));
        second.StartBtn->click();
        expectRefused(&second, p);
        t::StopLink();
    });
}

TEST(HTTPServer, RefusesCrossSiteRequests)
{
    namespace t = http_server_test;
    t::WithLink([](int p) {
        const std::string own = "http://127.0.0.1:" + std::to_string(p);
        const struct {
            const char* header;
            std::string value;
        } refused[] = {{"Origin", "http://example.com"},
                       {"Origin", "null"},
                       {"Sec-Fetch-Site", "cross-site"},
                       {"Sec-Fetch-Site", "same-site"},
                       {"Referer", "http://example.com/page"},
                       {"Host", "rebound.example:" + std::to_string(p)}};
        for (const auto& c : refused) {
            const t::Reply r = t::Get(p, "/?cmd=beta", {{c.header, c.value}});
            EXPECT_EQ(r.status, 403) << c.header;
            EXPECT_EQ(r.body, "Forbidden");
            const std::string last = HTTPServerForm->LogLines().Lines().back();
            EXPECT_EQ(last.rfind("127.0.0.1: refused: " + std::string(c.header), 0), 0u) << last;
            EXPECT_FALSE(t::Logged("127.0.0.1:  beta")) << c.header;
        }
        // The link's own pages and scripted clients pass.
        const struct {
            const char* header;
            std::string value;
        } passed[] = {{"Origin", own},
                      {"Referer", own + "/x"},
                      {"Sec-Fetch-Site", "same-origin"},
                      {"Sec-Fetch-Site", "none"},
                      {"Host", "localhost:" + std::to_string(p)}};
        for (const auto& c : passed)
            EXPECT_EQ(t::Get(p, "/?a&b", {{c.header, c.value}}).body, "Too many parameters") << c.header;
        // Bound to loopback the link is not reached through the machine's
        // other addresses.
        for (const QHostAddress& a : QNetworkInterface::allAddresses())
            if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) {
                httplib::Client client(a.toString().toStdString(), p);
                client.set_connection_timeout(2);
                EXPECT_FALSE(client.Get("/")) << a.toString().toStdString();
            }
    });
}

TEST(HTTPServer, KeepsItsPlacementOnTheDesktop)
{
    guitest::WithProgram([] {
        ui::SetMonitorsForTest({TRect{0, 0, 1600, 1000}});
        EXPECT_FALSE(HTTPServerForm->SerializeHTTPServer(nullptr));
        HTTPServerForm->move(120, 140);
        HTTPServerForm->resize(420, 320);
        CXMLNode node("HTTPWin");
        ASSERT_TRUE(HTTPServerForm->SerializeHTTPServer(&node));
        EXPECT_EQ(node.GetAttributeInt("Left", -1), 120);
        EXPECT_EQ(node.GetAttributeInt("Width", -1), 420);
        HTTPServerForm->move(5, 5);
        HTTPServerForm->resize(330, 220);
        node.m_store = false;
        ASSERT_TRUE(HTTPServerForm->SerializeHTTPServer(&node));
        EXPECT_EQ(HTTPServerForm->pos(), QPoint(120, 140));
        EXPECT_EQ(HTTPServerForm->size(), QSize(420, 320));
        // Saved off the desktop: it comes back 100 pixels inside.
        const struct {
            int left, top, wantLeft, wantTop;
        } cases[] = {{5000, 5000, 1500, 900}, {-3000, -2000, 100 - 420, 100 - 320}};
        for (const auto& c : cases) {
            CXMLNode off("HTTPWin");
            off.CreateAttributeInt("Left", c.left);
            off.CreateAttributeInt("Top", c.top);
            off.CreateAttributeInt("Width", 420);
            off.CreateAttributeInt("Height", 320);
            off.m_store = false;
            ASSERT_TRUE(HTTPServerForm->SerializeHTTPServer(&off));
            EXPECT_EQ(HTTPServerForm->pos(), QPoint(c.wantLeft, c.wantTop)) << c.left;
        }
        ui::SetMonitorsForTest({});
    });
}

TEST(HTTPServer, PortReadFromPreferencesSurvivesTheNextSave)
{
    guitest::WithProgram([] {
        guitest::Keep<int> port(HTTPPort);
        guitest::TempFile file("prefs.zqp");
        guitest::WriteAll(file.path, "<ZQ9_preferences>\n<Version Ver=\"3\" Rev=\"0\" Core=\"1\" GUI=\"1\" />\n"
                                     "<HTTP Port=\"8123\" />\n</ZQ9_preferences>\n");
        ASSERT_TRUE(MainForm->SaveLoadPreferences(false, file.path.c_str(), false, false));
        EXPECT_EQ(HTTPPort, 8123);
        EXPECT_EQ(HTTPServerForm->PortEdit->text(), "8123");
        ASSERT_TRUE(MainForm->SaveLoadPreferences(true, file.path.c_str(), false, false));
        EXPECT_EQ(HTTPPort, 8123);
    });
}

TEST(HTTPServer, PopupMenuCopiesAndClearsTheLog)
{
    namespace t = http_server_test;
    t::WithLink([](int p) {
        t::Get(p, "/?a&b");
        const QString shown = HTTPServerForm->HTTPMemo->toPlainText();
        EXPECT_TRUE(shown.endsWith("\nToo many parameters")) << shown.toStdString();
        HTTPServerForm->Copytoclipboard1->trigger();
        EXPECT_EQ(QApplication::clipboard()->text(), shown);
        EXPECT_FALSE(HTTPServerForm->HTTPMemo->textCursor().hasSelection());
        HTTPServerForm->Clearlog1->trigger();
        EXPECT_TRUE(HTTPServerForm->LogLines().Lines().empty());
        EXPECT_EQ(HTTPServerForm->HTTPMemo->toPlainText(), "");
    });
}

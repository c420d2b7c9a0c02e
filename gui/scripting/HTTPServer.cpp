/*
 * Runs an HTTP server on threads of its own and lets the GUI thread carry out the commands that
 * come in, with a form to start, stop and watch it. A request enters SLink::Handle on a worker,
 * which checks its source, posts the work and waits; myServerfunc runs on the GUI thread and its
 * reply travels back in an SHttpPending. SLink holds what the threads of one run share, and each
 * start makes a new one. StopLink has to finish before the form goes, as posted calls reach the
 * form through the link.
 */
#include "HTTPServer.h"

#include "HTTPPortText.h"
#include "HTTPRefusal.h"
#include "HTTPRequestLine.h"
#include "Preferences.h"
#include "QtText.h"
#include "RemoteModal.h"
#include "RemoteScope.h"
#include "Screens.h"
#include "Thread.h"
#include "Types.h"
#include "Utils.h"
#include "DocHost.h"
#include "globals.h"
#include "xml.h"

#include <httplib.h>

#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>

THTTPServerForm* HTTPServerForm = nullptr;

namespace {

// SetState uses these as indexes into its colours and texts, so the order has to match there.
enum { kLinkStopped, kLinkStarting, kLinkRunning };

const char* const kHttpServerError = "HTTP server error";
const char* const kHttpPlain = "text/plain; charset=utf-8";

// A request handed to the GUI thread; guarded by the link's wait mutex.
struct SHttpPending {
    // Target and peer are set before the call is posted and stay as they are, so the GUI thread
    // reads them without the mutex.
    std::string target;
    std::string peer;
    std::string reply;
    std::string type;
    bool done = false;
    // Its connection gave up waiting: the GUI thread drops it.
    bool abandoned = false;
};

// Log lines are lines of the memo: a reply of several lines counts as one.
std::string HttpOneLine(std::string text)
{
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text;
}

// Ends the reading side of every connection the link accepted on port:
// an idle kept-alive connection then ends at once instead of after its
// time-out, while replies under way still go out.
void ShutdownLinkConnectionReads(int port)
{
    // Linux lists the open descriptors of the process here. If the directory cannot be read, idle
    // connections simply run to their time-out.
    DIR* fds = opendir("/proc/self/fd");
    if (!fds)
        return;
    while (const dirent* entry = readdir(fds)) {
        char* end = nullptr;
        const long fd = std::strtol(entry->d_name, &end, 10);
        // Passes over "." and "..", which are not numbers.
        if (end == entry->d_name || *end)
            continue;
        sockaddr_storage local{};
        socklen_t length = sizeof(local);
        // Fails for files, pipes and the directory's own descriptor, which leaves only sockets.
        if (getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&local), &length) != 0)
            continue;
        int localPort = -1;
        if (local.ss_family == AF_INET)
            localPort = ntohs(reinterpret_cast<const sockaddr_in&>(local).sin_port);
        else if (local.ss_family == AF_INET6)
            localPort = ntohs(reinterpret_cast<const sockaddr_in6&>(local).sin6_port);
        sockaddr_storage peer{};
        // getsockname has put the real length of the address into length, so the full size is set
        // again.
        length = sizeof(peer);
        // The listening socket has no peer; a client of this process has
        // the link's port as its peer's, not its own.
        if (localPort == port && getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&peer), &length) == 0)
            shutdown(static_cast<int>(fd), SHUT_RD);
    }
    closedir(fds);
}

// Set on a worker thread from the handler's start until the library has
// written the reply and logs it.
thread_local bool t_httpAnswering = false;

}  // namespace

// One run of the server, from Start to Stop. Posted calls hold it, and
// find the form through it only while stop is not set: the form sets it
// before a run ends and before it goes.
struct THTTPServerForm::SLink {
    // One request at a time.
    std::mutex lock;
    // A worker takes this while holding lock, and the GUI thread takes only this one, so a worker
    // that waits with lock held cannot block the GUI thread.
    std::mutex waitMutex;
    std::condition_variable served;
    std::atomic<bool> stop{false};
    // Set when the listening call has returned, so that StopLink does not wait for a loop that has
    // already ended.
    std::atomic<bool> finished{false};
    std::atomic<int> waiting{0};
    // Requests from the handler's start until their reply is written.
    std::atomic<int> answering{0};
    // Not owned. The form's destructor stops the link, so the form outlives the run.
    THTTPServerForm* form = nullptr;
    // Fixed while the server runs.
    std::string address;
    int port = 0;
    httplib::Server server;
    std::thread listen;

    void Handle(const std::shared_ptr<SLink>& self, const httplib::Request& request, httplib::Response& response);
    void PostLog(const std::shared_ptr<SLink>& self, const std::string& line);
};

// Workers must not touch widgets, so the line is posted. The posted call tests stop on the thread
// where StopLink sets it, so the form cannot go between the test and its use. Without a dispatcher
// the line is dropped.
void THTTPServerForm::SLink::PostLog(const std::shared_ptr<SLink>& self, const std::string& line)
{
    if (ui::CDispatcher* d = ui::CDispatcher::Get())
        d->Post([self, line] {
            if (!self->stop && self->form)
                self->form->OutLog(line);
        });
}

void THTTPServerForm::SLink::Handle(const std::shared_ptr<SLink>& self, const httplib::Request& request,
                                    httplib::Response& response)
{
    // Tells browsers to keep to the declared type and not read plain text as HTML. Set before the
    // first return, so refusals carry it too.
    response.set_header("X-Content-Type-Options", "nosniff");
    SHTTPRequestOrigin origin;
    origin.peer = request.remote_addr;
    // An absent header leaves its optional unset and is not judged; one that is present but empty
    // is.
    if (request.has_header("Origin"))
        origin.origin = request.get_header_value("Origin");
    if (request.has_header("Referer"))
        origin.referer = request.get_header_value("Referer");
    if (request.has_header("Sec-Fetch-Site"))
        origin.secFetchSite = request.get_header_value("Sec-Fetch-Site");
    if (request.has_header("Host"))
        origin.host = request.get_header_value("Host");
    // Runs before the lock is taken, so a refused request neither waits its turn nor has its
    // command run. The client learns only "Forbidden"; the reason goes to the log.
    const std::string reason = HTTPRefusalReason(origin, address, port);
    if (!reason.empty()) {
        response.status = 403;
        response.set_content("Forbidden", kHttpPlain);
        PostLog(self, request.remote_addr + ": refused: " + HttpOneLine(reason));
        return;
    }

    // Held until the response is filled, so the next request is posted only when this one is
    // settled.
    std::unique_lock<std::mutex> serial(lock);
    // Shared with the posted call, which may still run after this worker has given up and
    // returned.
    auto pending = std::make_shared<SHttpPending>();
    pending->target = request.target;
    pending->peer = request.remote_addr;
    ui::CDispatcher* dispatcher = ui::CDispatcher::Get();
    // A request that has queued for the lock may find the link stopping by now; it then goes
    // straight to the error reply.
    if (!stop && dispatcher) {
        ++waiting;
        dispatcher->Post([self, pending] {
            {
                // Released again before the command runs. Held any longer, it would keep the
                // waiting worker from waking to look at stop.
                std::lock_guard<std::mutex> w(self->waitMutex);
                if (pending->abandoned || self->stop || !self->form)
                    return;
            }
            std::pair<std::string, std::string> reply = self->form->myServerfunc(pending->target, pending->peer);
            {
                std::lock_guard<std::mutex> w(self->waitMutex);
                pending->reply = std::move(reply.first);
                pending->type = std::move(reply.second);
                pending->done = true;
            }
            self->served.notify_all();
        });
        // Held while done is tested and given up only inside wait_for, so a reply that arrives
        // between the two is not missed.
        std::unique_lock<std::mutex> w(waitMutex);
        // Woken by the reply, or every 100 ms to see whether the link stops.
        while (!pending->done && !stop)
            served.wait_for(w, std::chrono::milliseconds(100));
        // Set under the mutex, so a call that has not begun yet sees it and drops out. One that
        // has begun still runs to its end.
        if (!pending->done)
            pending->abandoned = true;
        --waiting;
    }
    // Taken again because a call that began before the link stopped may be writing its reply just
    // now.
    std::lock_guard<std::mutex> w(waitMutex);
    if (pending->done) {
        response.set_content(pending->reply, pending->type);
    } else {
        // Reached when the link stops or there is no dispatcher; the client is told not to use the
        // connection again.
        response.set_header("Connection", "close");
        response.set_content(kHttpServerError, kHttpPlain);
    }
}

THTTPServerForm::THTTPServerForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("HTTPServerForm"), QStringLiteral("HTTP Link"), true)
{
    HelpContext = 1;
    setMinimumSize(310, 200);
    resize(360, 260);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(37);
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(6, 4, 6, 4);
    StartBtn = new QPushButton(QStringLiteral("Start"), Panel1);
    StartBtn->setObjectName(QStringLiteral("StartBtn"));
    StartBtn->setAutoDefault(false);
    row->addWidget(StartBtn);
    Shape1 = new QFrame(Panel1);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::StyledPanel);
    auto* status = new QHBoxLayout(Shape1);
    status->setContentsMargins(6, 2, 8, 2);
    StatusShape = new QFrame(Shape1);
    // The style sheet in SetState finds this frame by its object name.
    StatusShape->setObjectName(QStringLiteral("StatusShape"));
    StatusShape->setFixedSize(15, 15);
    status->addWidget(StatusShape);
    HTTPLabel = new QLabel(QStringLiteral("Stopped"), Shape1);
    HTTPLabel->setObjectName(QStringLiteral("HTTPLabel"));
    // Wide enough for the longest state text, so the row does not shift when the state changes.
    HTTPLabel->setMinimumWidth(HTTPLabel->fontMetrics().horizontalAdvance(QStringLiteral("Initializing...")) + 4);
    status->addWidget(HTTPLabel);
    row->addWidget(Shape1);
    row->addStretch(1);
    Label1 = new QLabel(QStringLiteral("Port :"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    row->addWidget(Label1);
    PortEdit = new QLineEdit(QStringLiteral("80"), Panel1);
    PortEdit->setObjectName(QStringLiteral("PortEdit"));
    PortEdit->setFixedWidth(PortEdit->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 12);
    row->addWidget(PortEdit);

    HTTPMemo = new QPlainTextEdit(this);
    HTTPMemo->setObjectName(QStringLiteral("HTTPMemo"));
    HTTPMemo->setReadOnly(true);
    HTTPMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    HTTPMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    HTTPMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    HTTPPopupMenu = new QMenu(this);
    HTTPPopupMenu->setObjectName(QStringLiteral("HTTPPopupMenu"));
    Copytoclipboard1 = HTTPPopupMenu->addAction(QStringLiteral("Copy to clipboard"));
    Copytoclipboard1->setObjectName(QStringLiteral("Copytoclipboard1"));
    Clearlog1 = HTTPPopupMenu->addAction(QStringLiteral("Clear log"));
    Clearlog1->setObjectName(QStringLiteral("Clearlog1"));
    HTTPMemo->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the position in viewport coordinates, so the viewport has to map it to
    // the screen.
    connect(HTTPMemo, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { HTTPPopupMenu->popup(HTTPMemo->viewport()->mapToGlobal(at)); });
    connect(Copytoclipboard1, &QAction::triggered, this, [this] { Copytoclipboard1Click(); });
    connect(Clearlog1, &QAction::triggered, this, [this] { Clearlog1Click(); });
    connect(StartBtn, &QPushButton::clicked, this, [this] { StartBtnClick(StartBtn); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    layout->addWidget(HTTPMemo, 1);
    // Comes last, as it writes to the lamp, label and button made above.
    SetState(kLinkStopped);
}

// Stops a running link while the widgets still exist, since its posted calls write to them.
THTTPServerForm::~THTTPServerForm()
{
    FormDestroy();
}

void THTTPServerForm::showEvent(QShowEvent* event)
{
    ui::TForm::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window
    // returns. They leave the field alone, so a port being typed is not overwritten.
    if (!event->spontaneous())
        FormShow();
}

void THTTPServerForm::FormShow()
{
    // The port of a running link stays what it listens on.
    if (!PortEdit->isReadOnly())
        PortEdit->setText(QString::number(HTTPPort));
}

void THTTPServerForm::FormDestroy()
{
    StopLink();
}

// True from a successful bind until StopLink begins, as m_link is set and emptied there.
bool THTTPServerForm::Running() const
{
    return m_link != nullptr;
}

// Gives 0 or 1: a request is counted only while it holds the link's lock, and those queued behind
// it are not.
int THTTPServerForm::WaitingRequests() const
{
    return m_link ? m_link->waiting.load() : 0;
}

// state indexes both tables and so has to be one of the three link states. The button is disabled
// while starting, and reads "Stop" only while the link runs.
void THTTPServerForm::SetState(int state)
{
    static const char* const colours[] = {"#ff0000", "#ffff00", "#00ff00"};
    static const char* const texts[] = {"Stopped", "Initializing...", "Running"};
    StatusShape->setStyleSheet(QStringLiteral("QFrame#StatusShape { background-color: %1; border: 1px solid #000000; "
                                              "border-radius: 7px; }")
                                   .arg(QLatin1String(colours[state])));
    HTTPLabel->setText(QLatin1String(texts[state]));
    StartBtn->setText(state == kLinkRunning ? QStringLiteral("Stop") : QStringLiteral("Start"));
    StartBtn->setEnabled(state != kLinkStarting);
}

// For the server's own lines: neither the HTTPLog switch nor the HTTPLines bound applies, unlike
// in OutLog.
void THTTPServerForm::AddLine(const std::string& line)
{
    m_log.Add(line);
    ShowLog();
}

void THTTPServerForm::ShowLog()
{
    // The whole text is set anew, because lines may have gone from the front, and the view then
    // moves to the newest line.
    HTTPMemo->setPlainText(QString::fromStdString(m_log.Text()));
    HTTPMemo->verticalScrollBar()->setValue(HTTPMemo->verticalScrollBar()->maximum());
}

void THTTPServerForm::OutLog(const AnsiString& text)
{
    if (!HTTPLog)
        return;
    m_log.Log(HttpOneLine(text.str()), HTTPLines);
    ShowLog();
}

void THTTPServerForm::Clearlog1Click()
{
    m_log.Clear();
    ShowLog();
}

void THTTPServerForm::Copytoclipboard1Click()
{
    // Copying works on the memo's selection, so all text is selected for a moment. The cursor then
    // goes to the start, and a selection the user had made is lost.
    HTTPMemo->selectAll();
    HTTPMemo->copy();
    QTextCursor cursor = HTTPMemo->textCursor();
    cursor.clearSelection();
    cursor.setPosition(0);
    HTTPMemo->setTextCursor(cursor);
}

void THTTPServerForm::StopLink()
{
    if (!m_link)
        return;
    // Emptying m_link first makes a second call return at once; the local pointer keeps the run
    // alive until its thread is joined.
    std::shared_ptr<SLink> link = std::move(m_link);
    {
        // stop is atomic, yet set under the mutex, so a worker cannot test it, miss the change and
        // then sleep through the notify.
        std::lock_guard<std::mutex> w(link->waitMutex);
        link->stop = true;
    }
    link->served.notify_all();
    // The server only stops once its loop runs.
    while (!link->server.is_running() && !link->finished)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Ends the accepting of new connections; those already open are dealt with below.
    link->server.stop();
    // Ending the reads makes the library drop a reply not yet written:
    // let the replies under way go out first, for a second at most.
    for (int i = 0; i < 1000 && link->answering > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ShutdownLinkConnectionReads(link->port);
    // The listening call returns only when its workers are done. With the reads shut down first,
    // the join need not wait out the time-out of idle connections.
    if (link->listen.joinable())
        link->listen.join();
}

// One button serves both ways: with a link present it stops it, otherwise it starts a new one.
// Text that is no valid port only adds the rule to the log and leaves state and preference alone.
void THTTPServerForm::StartBtnClick(QObject* sender)
{
    (void)sender;
    CWaitCursor wait;
    if (m_link) {
        StopLink();
        SetState(kLinkStopped);
        AddLine("Server stopped");
        return;
    }
    int port = 0;
    if (!ReadHTTPPort(ui::fromQ(PortEdit->text()).str(), port)) {
        AddLine(kHTTPPortRule);
        return;
    }
    SetState(kLinkStarting);
    // Nothing is painted while this handler keeps the event loop waiting, so the starting state is
    // drawn at once.
    StartBtn->repaint();
    StatusShape->repaint();
    HTTPLabel->repaint();
    m_log.Clear();
    ShowLog();
    HTTPPort = port;
    // From the first accepted port on the field stays read-only, also after a stop or a failed
    // bind, so later starts use the same port.
    PortEdit->setReadOnly(true);
    QPalette palette = PortEdit->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    PortEdit->setPalette(palette);
    PortEdit->setToolTip(QStringLiteral("Restart ZQ9 to change the port"));

    auto link = std::make_shared<SLink>();
    link->form = this;
    // Without an address in the preferences the link listens on loopback, where HTTPRefusalReason
    // turns away peers on other machines.
    link->address = HTTPAddress.IsEmpty() ? std::string("127.0.0.1") : HTTPAddress.str();
    link->port = port;
    // Only SO_REUSEADDR: the library's SO_REUSEPORT would let a second
    // program listen on the same port.
    link->server.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    // An idle connection ends after 5 seconds, one connection serves at most 1000 requests, and a
    // body may hold 64 * 1024 = 65536 bytes.
    link->server.set_keep_alive_timeout(5);
    link->server.set_keep_alive_max_count(1000);
    link->server.set_payload_max_length(64 * 1024);
    // Weak, because the link owns the server and the server owns the handler: a shared pointer
    // there would close a circle and the link would never be freed.
    std::weak_ptr<SLink> weak = link;
    link->server.Get(".*", [weak](const httplib::Request& request, httplib::Response& response) {
        if (std::shared_ptr<SLink> self = weak.lock()) {
            // The flag belongs to the worker thread and pairs this count with the logger below:
            // one step up when a reply begins, one down when it is logged.
            if (!t_httpAnswering)
                ++self->answering;
            t_httpAnswering = true;
            self->Handle(self, request, response);
        }
    });
    // The library logs a reply once it is written.
    link->server.set_logger([raw = link.get()](const httplib::Request&, const httplib::Response&) {
        // Replies made without the handler are logged as well and must not lower the count.
        if (t_httpAnswering)
            --raw->answering;
        t_httpAnswering = false;
    });
    // Cleared so that a bind failing without an error number does not report an old one.
    errno = 0;
    // Binding here and not in the thread lets a failure be shown at once, before any thread exists
    // or m_link is set.
    if (!link->server.bind_to_port(link->address, port)) {
        // Saved right away, since building and showing the lines may change errno.
        const int err = errno;
        for (const std::string& line : HTTPListenFailureLines(link->address, port, err))
            AddLine(line);
        SetState(kLinkStopped);
        AddLine("Server stopped");
        return;
    }
    // The thread gets a plain pointer: as an owner it could be the last one and destroy its own
    // std::thread from within. StopLink joins it before letting the link go.
    SLink* raw = link.get();
    link->listen = std::thread([raw] {
        raw->server.listen_after_bind();
        raw->finished = true;
    });
    m_link = link;
    SetState(kLinkRunning);
    AddLine("Server started, port=" + std::to_string(port));
    if (!IsLoopbackAddress(link->address))
        AddLine("Reachable from other machines at " + link->address);
    if (HTTPFolder.IsEmpty())
        AddLine(kRemoteNamesNotConfined);
}

// Runs on the GUI thread and returns the reply with its content type. What a command throws
// becomes reply text, so the exception does not get out of the posted call and leave the worker
// waiting.
std::pair<std::string, std::string> THTTPServerForm::myServerfunc(const std::string& target, const std::string& peer)
{
    const SHTTPRoute route = RouteHTTPRequest(target);
    switch (route.kind) {
    case THTTPRouteKind::Version:
        // The only reply sent as HTML, and one that is not logged.
        return {HTTPVersionPage(), "text/html; charset=utf-8"};
    case THTTPRouteKind::TooMany:
        OutLog("Too many parameters");
        return {"Too many parameters", kHttpPlain};
    case THTTPRouteKind::Empty:
        OutLog("Empty command");
        return {"Empty command", kHttpPlain};
    case THTTPRouteKind::Remote:
    case THTTPRouteKind::Script:
        break;
    }
    const AnsiString line(route.line);
    CDocHost* host = DocHost();
    std::string reply;
    // Has to exist before the command runs, as its scope gathers the messages read further down.
    CRemoteRequest request;
    if (route.kind == THTTPRouteKind::Remote) {
        try {
            // Remote replies begin with a code, so failures made here start with "-1,".
            reply = host ? host->ExecuteHTTPFunction(line).str() : std::string("-1,") + kHttpServerError;
        } catch (const std::exception& e) {
            reply = std::string("-1,") + e.what();
        } catch (...) {
            reply = std::string("-1,") + kHttpServerError;
        }
    } else {
        // Logged before it runs, so the command stands above its reply in the log.
        OutLog(AnsiString(peer + ":  " + route.line));
        try {
            reply = host ? host->ExecuteCommandLine(2, line).str() : std::string(kHttpServerError);
        } catch (const std::exception& e) {
            reply = e.what();
        } catch (...) {
            reply = kHttpServerError;
        }
    }
    // What a message box would have said goes to the client; a remote
    // command's reply keeps its code first and says its error itself.
    const AnsiString shown = request.Scope().Messages();
    // Messages follow the reply on a new line, or stand alone when the reply is empty.
    if (route.kind == THTTPRouteKind::Script && !shown.IsEmpty())
        reply += (reply.empty() ? "" : "\n") + shown.str();
    if (route.kind == THTTPRouteKind::Remote) {
        // Remote commands are logged only when the reply starts with "-", and then just with the
        // first field of their line: an exception "bad name" gives "-1,bad name" and is logged.
        if (!reply.empty() && reply.front() == '-')
            OutLog(AnsiString(peer + ": " + get_csv(line, 0).str() + ": " + reply));
    } else {
        OutLog(AnsiString(reply));
    }
    return {reply, kHttpPlain};
}

// The same calls serve storing and loading, with the present geometry as the value; when storing,
// the window is left where it is.
bool THTTPServerForm::SerializeHTTPServer(CXMLNode* node)
{
    if (!node)
        return false;
    int left = node->AttributeInt("Left", x());
    int top = node->AttributeInt("Top", y());
    const int width = node->AttributeInt("Width", this->width());
    const int height = node->AttributeInt("Height", this->height());
    if (node->m_store)
        return true;
    // Kept on the desktop: at least 100 pixels of it show.
    const TRect desk = ui::VirtualDesktop();
    if (top > desk.bottom - 100)
        top = desk.bottom - 100;
    if (top + height < desk.top + 100)
        top = desk.top + 100 - height;
    // With desk.right at 1920 a left of 1900 becomes 1820. With desk.left at 0 and a width of 360,
    // a left of -500 puts the right edge at -140, so left becomes 100 - 360 = -260.
    if (left > desk.right - 100)
        left = desk.right - 100;
    if (left + width < desk.left + 100)
        left = desk.left + 100 - width;
    // A stored size below the form's minimum is raised to it.
    resize(std::max(width, minimumWidth()), std::max(height, minimumHeight()));
    move(left, top);
    return true;
}

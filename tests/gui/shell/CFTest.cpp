/*
 * Runs the update check against a loopback server and looks at what was requested and whether a
 * notice appeared. Execute sends the request and returns at once with m_pending set; the reply is
 * handled later in the event loop, so the tests wait for m_pending to clear before they judge the
 * outcome. The notice is modal and is answered by a ScopedModalHandler, which also records its
 * texts. The check reads global settings, so the fixture saves them when it is constructed, sets
 * them in SetUp and restores them in TearDown. The last test does the same by hand inside a whole
 * running program.
 */
#include "CF.h"

#include "About.h"
#include "Globals.h"
#include "GuiTest.h"
#include "HttpClient.h"
#include "LoopbackServer.h"
#include "Main.h"
#include "Preferences.h"
#include "QtText.h"
#include "Shell.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

constexpr char kTarget[] = "/update?build=3.0.1.1";

// Builds a reply of one self-closing element. The values go in as they are, so a date has to come
// already percent-encoded: the default 12%2f20%2f2026 is shown as 12/20/2026.
QByteArray Reply(const char* ver, const char* rev, const char* core, const char* build,
                 const char* date = "12%2f20%2f2026")
{
    return QByteArray("<ZQ9_update ver=\"") + ver + "\" rev=\"" + rev + "\" core=\"" + core + "\" build=\"" + build +
           "\" date=\"" + date + "\"/>";
}

// The globals the check reads, put back after each test; the service is a
// loopback server, and the notice is answered by the test.
class UpdateCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Listening());
        // With this set a notifying check is due; without it Execute(true) sends nothing in this
        // fixture, while Execute(false) still asks.
        L = true;
        AppNewUpdate = true;
        AppServiceAddress = ui::fromQ(server.Base());
        m_shell = ui::SetShellOpenHandler([this](const QUrl& url) {
            opened.push_back(url.toString());
            return true;
        });
    }
    void TearDown() override
    {
        // Runs the event loop until no request is open, so that no late reply is handled with the
        // restored globals or after the form and server are gone.
        EXPECT_TRUE(QTest::qWaitFor([] { return ui::HttpRequestsOpen() == 0; }));
        L = m_l;
        AppNewUpdate = m_newUpdate;
        AppServiceAddress = m_address;
        ui::SetShellOpenHandler(m_shell);
    }

    // Runs one check against answer; the notice's texts when it showed.
    struct Shown {
        QString ver, build, date;
    };
    // Expects exactly one request to go out, whatever the answer holds. The result stays empty
    // when the modal handler was not called, which is how a test sees that no notice came up.
    std::optional<Shown> Check(const guitest::HttpAnswer& answer, bool tick = false)
    {
        // The answer is captured by copy because the responder stays installed in the server after
        // this call returns.
        server.SetResponder([answer](const QByteArray&) { return answer; });
        std::optional<Shown> shown;
        ui::ScopedModalHandler handler([&](const ui::ModalRequest& r) {
            EXPECT_EQ(r.widget, &form);
            EXPECT_EQ(r.caption, "ZQ9 Update");
            EXPECT_FALSE(form.NotifyCheckBox->isChecked());
            shown = Shown{form.VerLabel->text(), form.BuildLabel->text(), form.DateLabel->text()};
            // The date comes from the server; plain text keeps markup in it from being rendered.
            EXPECT_EQ(form.DateLabel->textFormat(), Qt::PlainText);
            // The box is ticked before the notice is cancelled, so a tick has to count even though
            // the result is mrCancel.
            form.NotifyCheckBox->setChecked(tick);
            return ui::mrCancel;
        });
        const int sent = ui::HttpRequestsSent();
        form.Execute(true);
        EXPECT_EQ(ui::HttpRequestsSent(), sent + 1);
        // Still pending here, as the reply is handled in the event loop that the next wait runs.
        // That is also when the handler fills shown, so the handler must stay in scope until the
        // wait is over.
        EXPECT_TRUE(form.m_pending);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !form.m_pending; }));
        EXPECT_FALSE(form.isVisible());
        return shown;
    }

    // Members are destroyed in reverse order, so the form goes before the server it talks to.
    guitest::LoopbackServer server;
    TCF form{nullptr};
    std::vector<QString> opened;

private:
    // These initializers run at construction, before SetUp changes the globals, and so hold the
    // values to put back.
    bool m_l = L;
    bool m_newUpdate = AppNewUpdate;
    AnsiString m_address = AppServiceAddress;
    ui::ShellOpenHandler m_shell;
};

TEST(UpdateOrder, ComparesVersionRevisionCoreBuildInTurn)
{
    const struct {
        int v, r, c, b;
        bool newer;
    } cases[] = {{3, 0, 1, 1, false}, {3, 0, 0, 5, false}, {2, 9, 9, 9, false}, {-1, -1, -1, -1, false},
                 {3, 0, 1, 2, true},  {3, 0, 2, 0, true},  {3, 1, 0, 0, true},  {4, 0, 0, 0, true}};
    for (const auto& c : cases)
        EXPECT_EQ(IsNewerBuild(c.v, c.r, c.c, c.b), c.newer) << c.v << "." << c.r << "." << c.c << "." << c.b;
}

TEST_F(UpdateCheck, HasItsControls)
{
    EXPECT_EQ(form.windowTitle(), "ZQ9 Update");
    EXPECT_FALSE(form.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(form.HeaderLabel->text(), "New ZQ9 build available:");
    EXPECT_EQ(form.DownloadLabel->text(), "Download at ZQ9 website");
    EXPECT_EQ(form.NotifyCheckBox->text(), "Do not notify about new ZQ9 builds");
    EXPECT_EQ(form.CloseBtn->text(), "Close");
    EXPECT_FALSE(form.m_pending);
    EXPECT_FALSE(form.Logo->pixmap().isNull());
}

TEST_F(UpdateCheck, NothingIsSentWithoutAServiceOrBeforeAWeek)
{
    // A null service means the loopback server. An address of blanks and a slash counts as no
    // service, even for a check that does not notify. The weekly flag holds back notifying checks
    // and leaves the others alone: with it off, notify true sends nothing and notify false sends.
    const struct {
        const char* service;
        bool weekly, notify, sent;
    } cases[] = {{"", true, true, false},   {"  /", true, false, false}, {nullptr, false, true, false},
                 {nullptr, true, true, true}, {nullptr, false, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.service ? c.service : "server") << c.weekly << c.notify);
        AppServiceAddress = c.service ? AnsiString(c.service) : ui::fromQ(server.Base());
        L = c.weekly;
        const int sent = ui::HttpRequestsSent();
        const size_t received = server.Targets().size();
        form.Execute(c.notify);
        // The notify choice is stored even when nothing is sent.
        EXPECT_EQ(form.m_notify, c.notify);
        EXPECT_EQ(ui::HttpRequestsSent(), sent + (c.sent ? 1 : 0));
        EXPECT_EQ(form.m_pending, c.sent);
        if (c.sent) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !form.m_pending; }));
            ASSERT_EQ(server.Targets().size(), received + 1);
            EXPECT_EQ(server.Targets().back(), kTarget);
        }
    }
}

TEST_F(UpdateCheck, ASecondCheckWhileOneIsPendingSendsNothing)
{
    // Holding the reply keeps the first check pending for as long as the test needs, without
    // relying on timing.
    server.Hold();
    server.SetResponder([](const QByteArray&) { return guitest::HttpAnswer("200 OK", Reply("3", "0", "1", "1")); });
    const int sent = ui::HttpRequestsSent();
    form.Execute(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.Targets().size() == 1; }));
    // The GUI goes on while the reply is awaited.
    EXPECT_TRUE(form.m_pending);
    form.Execute(true);
    form.Execute(false);
    // The ignored Execute(false) must not overwrite the choice of the check under way, or its
    // notice would be lost.
    EXPECT_TRUE(form.m_notify);
    EXPECT_EQ(ui::HttpRequestsSent(), sent + 1);
    server.Release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.m_pending; }));
    EXPECT_EQ(server.Targets().size(), 1u);
    // Answered, a later check asks again.
    form.Execute(true);
    EXPECT_EQ(ui::HttpRequestsSent(), sent + 2);
}

TEST_F(UpdateCheck, NoReplyWithinTheTimeOutShowsNothing)
{
    const int saved = ui::HttpTimeout();
    ui::SetHttpTimeout(200);
    server.Hold();
    server.SetResponder([](const QByteArray&) { return guitest::HttpAnswer("200 OK", Reply("4", "0", "0", "0")); });
    const int sent = ui::HttpRequestsSent();
    form.Execute(true);
    // An unexpected notice would fail the test through the modal hook.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.m_pending; }));
    EXPECT_FALSE(form.isVisible());
    // From here the server offers the running build, so the second check can finish without a
    // notice.
    server.SetResponder([](const QByteArray&) { return guitest::HttpAnswer("200 OK", Reply("3", "0", "1", "1")); });
    server.Release();
    // Restored before the next check, so that one gets the normal time to answer.
    ui::SetHttpTimeout(saved);
    // Given up, a later check asks again.
    form.Execute(true);
    EXPECT_EQ(ui::HttpRequestsSent(), sent + 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.m_pending; }));
}

TEST_F(UpdateCheck, OnlyANewerBuildInAWellFormedReplyShowsTheNotice)
{
    // A valid newer element followed by 70 * 1024 = 71680 blanks, so the size alone is what gets
    // this reply refused.
    const QByteArray oversized = Reply("3", "1", "0", "0") + QByteArray(70 * 1024, ' ');
    // Text around the element is allowed, but the element must be complete and have exactly the
    // expected name, and the status must be a success. The version label takes the first two
    // numbers and the build label all four. The binary case gives its length of 14 explicitly,
    // because a QByteArray made from a plain C string would end at the leading zero byte.
    const struct {
        const char* name;
        guitest::HttpAnswer answer;
        const char* ver;   // null: nothing shown
        const char* build;
    } cases[] = {
        {"3.0.1.2", {"200 OK", Reply("3", "0", "1", "2")}, "Version 3.0", "Build 3.0.1.2"},
        {"3.0.2.0", {"200 OK", Reply("3", "0", "2", "0")}, "Version 3.0", "Build 3.0.2.0"},
        {"3.1.0.0", {"200 OK", "junk before " + Reply("3", "1", "0", "0") + " after"}, "Version 3.1", "Build 3.1.0.0"},
        {"this build", {"200 OK", Reply("3", "0", "1", "1")}, nullptr, nullptr},
        {"older", {"200 OK", Reply("3", "0", "0", "5")}, nullptr, nullptr},
        {"no numbers", {"200 OK", "<ZQ9_update date=\"x\"/>"}, nullptr, nullptr},
        {"not numbers", {"200 OK", Reply("x", "y", "z", "w")}, nullptr, nullptr},
        {"cut short", {"200 OK", "<ZQ9_update ver=\"4\" rev=\"0\" core=\"0\" build=\"0\" date=\"x"}, nullptr, nullptr},
        {"other element", {"200 OK", "<ZQ9_updater ver=\"4\"/>"}, nullptr, nullptr},
        {"empty", {"200 OK", ""}, nullptr, nullptr},
        {"binary", {"200 OK", QByteArray("\0\xff<ZQ9_update\0", 14)}, nullptr, nullptr},
        {"oversized", {"200 OK", oversized}, nullptr, nullptr},
        {"error status", {"500 Internal Server Error", Reply("4", "0", "0", "0")}, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Shown> shown = Check(c.answer);
        ASSERT_EQ(shown.has_value(), c.ver != nullptr);
        if (shown) {
            EXPECT_EQ(shown->ver, c.ver);
            EXPECT_EQ(shown->build, c.build);
            EXPECT_EQ(shown->date, "Released 12/20/2026");
        }
        EXPECT_TRUE(AppNewUpdate);
    }
}

TEST_F(UpdateCheck, NothingShowsWhileNotificationsAreOff)
{
    AppNewUpdate = false;
    // Check still expects its request to go out: with notifications off the server is asked as
    // before, and the notice alone is left out.
    EXPECT_FALSE(Check({"200 OK", Reply("9", "0", "0", "0")}));
    AppNewUpdate = true;
    // A check that was not a notifying one shows nothing either.
    server.SetResponder([](const QByteArray&) { return guitest::HttpAnswer("200 OK", Reply("9", "0", "0", "0")); });
    form.Execute(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.m_pending; }));
}

TEST_F(UpdateCheck, DoNotNotifyTurnsNotificationsOff)
{
    for (bool tick : {false, true}) {
        // Set again on each pass, because a ticked box leaves it false.
        AppNewUpdate = true;
        EXPECT_TRUE(Check({"200 OK", Reply("3", "0", "1", "2")}, tick));
        EXPECT_EQ(AppNewUpdate, !tick);
    }
}

TEST_F(UpdateCheck, TheDateIsShownAsTypedAndCutShort)
{
    // The date is URL-decoded first: %3c becomes <, + a blank and %26 an ampersand, while the
    // resulting &amp; is not decoded again. A line feed (%0a) and a tab (%09) each turn into a
    // blank. At most 40 characters are kept, so the four runs of ten digits stay and "tail" is
    // dropped.
    const struct {
        const char* safe;
        QString shown;
    } cases[] = {{"%3cb%3enew%3c%2fb%3e+%26amp%3b", "Released <b>new</b> &amp;"},
                 {"a%0ab%09c", "Released a b c"},
                 {"0123456789012345678901234567890123456789tail", "Released 0123456789012345678901234567890123456789"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.safe);
        const std::optional<Shown> shown = Check({"200 OK", Reply("3", "0", "1", "2", c.safe)});
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->date, c.shown);
    }
}

TEST_F(UpdateCheck, TheDownloadLinkOpensTheDownloadPageAndCloses)
{
    server.SetResponder([](const QByteArray&) { return guitest::HttpAnswer("200 OK", Reply("3", "0", "1", "2")); });
    int shown = 0;
    ui::ScopedModalHandler handler([&](const ui::ModalRequest&) {
        ++shown;
        form.show();
        EXPECT_TRUE(form.DownloadLabel->isEnabled());
        QTest::mouseClick(form.DownloadLabel, Qt::LeftButton);
        EXPECT_FALSE(form.isVisible());
        return form.ModalResult();
    });
    form.Execute(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !form.m_pending; }));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(opened, std::vector<QString>{server.Base() + "/download"});
    EXPECT_TRUE(AppNewUpdate);
}

TEST(UpdateCheckStartUp, AnotherBuildsOrAFailedPreferencesFileAsksToo)
{
    const struct {
        bool failed;
        const char* version;
        bool sent;
    } cases[] = {{false, "", false}, {true, "", true}, {false, "3.0.0.9", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.failed << c.version);
        guitest::WithProgram([&] {
            guitest::StopStartUpTimers();
            guitest::LoopbackServer server;
            ASSERT_TRUE(server.Listening());
            const AnsiString address = AppServiceAddress;
            const bool weekly = L;
            AppServiceAddress = ui::fromQ(server.Base());
            L = false;
            MainForm->m_prefLoadFailed = c.failed;
            MainForm->m_prefVersion = c.version;
            const int sent = ui::HttpRequestsSent();
            CF->Execute(true);
            EXPECT_EQ(ui::HttpRequestsSent(), sent + (c.sent ? 1 : 0));
            // Waits while the local server is still alive and its address still set; both go away
            // at the end of this block.
            EXPECT_TRUE(QTest::qWaitFor([] { return !CF->m_pending && ui::HttpRequestsOpen() == 0; }));
            AppServiceAddress = address;
            L = weekly;
        });
    }
}

}  // namespace

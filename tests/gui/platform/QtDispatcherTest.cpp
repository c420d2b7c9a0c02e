/*
 * Runs a worker thread against the dispatcher that RunProgram installs and checks which thread
 * each callback lands on. The worker synchronizes a call, raises a notice and ends, while the main
 * thread serves its event loop until the end's callback has cleared the thread pointer.
 */
#include "Entry.h"
#include "Thread.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace {

class CBodyThread : public CThread {
public:
    explicit CBodyThread(std::function<void(CBodyThread&)> body) : m_body(std::move(body)) {}
    using CThread::Synchronize;

protected:
    void Execute() override { m_body(*this); }

private:
    std::function<void(CBodyThread&)> m_body;
};

bool OnGuiThread()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

TEST(QtDispatcher, AWorkerReachesTheGuiThreadThroughTheEventLoop)
{
    // The program's entry installs the dispatcher for its loop; no form is needed for that.
    RunProgram({}, [] {
        const ui::CDispatcher* dispatcher = ui::CDispatcher::Get();
        EXPECT_NE(dispatcher, nullptr);
        if (!dispatcher)
            return 1;
        EXPECT_TRUE(dispatcher->IsGuiThread());
        bool workerIsGui = true, ran = false, syncOnGui = false, noticeOnGui = false, endedOnGui = false;
        int notices = 0;
        ui::CNotice notice([&] {
            ++notices;
            noticeOnGui = OnGuiThread();
        });
        CBodyThread* t = new CBodyThread([&](CBodyThread& self) {
            workerIsGui = dispatcher->IsGuiThread();
            ran = self.Synchronize([&] { syncOnGui = OnGuiThread(); });
            notice.Raise();
        });
        // Setting t to null is the signal that the wait below looks for.
        t->OnEnded = [&] {
            endedOnGui = OnGuiThread();
            t->WaitFor();
            delete t;
            t = nullptr;
        };
        t->Start();
        // qWaitFor processes events while it waits; a plain blocking wait would keep the posted
        // calls from running.
        const bool ended = QTest::qWaitFor([&] { return t == nullptr; }, 10000);
        // The callback has not run, so the thread still belongs to this code and is stopped before
        // it is deleted.
        if (!ended) {
            t->Terminate();
            t->WaitFor();
            delete t;
        }
        EXPECT_TRUE(ended);
        EXPECT_FALSE(workerIsGui);
        EXPECT_TRUE(ran);
        EXPECT_TRUE(syncOnGui);
        EXPECT_TRUE(endedOnGui);
        // Posted before the end's notice, so it ran first.
        EXPECT_EQ(notices, 1);
        EXPECT_TRUE(noticeOnGui);
        return 0;
    });
    // The dispatcher lasts no longer than RunProgram.
    EXPECT_EQ(ui::CDispatcher::Get(), nullptr);
}

}  // namespace

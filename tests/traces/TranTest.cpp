// The run data store: setting up traces, stored runs, recording a step
// through the list, and its lock between a recording and a reading thread.

#include "TracesTestUtil.h"

#include <atomic>
#include <thread>

using namespace tracetest;

// Exercises the store that owns a list of traces and the records of its runs, and the lock that
// guards both while a simulation records. Run id 0 is the current run, higher ids are stored runs,
// and -1 marks data of no run. Recording needs a fixed order: InitTraces, CreateRecalcOrder where
// function traces depend on others, CreateRunData, then one AddTranPoint for each step. The lock
// tests do their work only in the program build and are skipped elsewhere.
TEST(Tran, SettingUpTraces)
{
    SDocFixture f;
    f.AddCmp(12, "R1");
    CTraces& l = *f.tran()->m_traces;
    // The existing trace is marked as changed, so the first AddTranTrace has a mark to clear. Its
    // expression Data1 also makes Data2 the next free one.
    f.AddTrace(f.tran(), ttData, -1, "Data1")->m_changed = true;
    // What the text means depends on the type: for V(R1) it is added to the name, giving
    // "V(R1)_out", and for a function it is the expression itself. A data trace is stored with
    // component id -1 even when 0 was passed.
    struct Case {
        int type;
        int cmp_id;
        const char* text;
        const char* expr;
        const char* name;
        int stored_id;
    } cases[] = {
        {ttData, 0, "", "Data2", "", -1},
        {ttData, 0, "", "Data3", "", -1},
        {ttV, 12, "out", "V(R1)", "V(R1)_out", 12},
        {ttI, 12, "", "I(R1)", "", 12},
        {ttZ, 0, "", "Z", "", 0},
        {ttLoop, 0, "", "Open loop", "", 0},
        {ttScope, 0, "", "Scope", "", 0},
        {ttFunction, 0, "2*t", "2*t", "", 0},
        {ttFunction, -1, "pasted", "pasted", "", -1},
    };
    for (const Case& c : cases) {
        auto* t = new CTrace(&l);
        // Values other than the defaults, so that the checks below prove that AddTranTrace sets
        // the output and the mode itself.
        t->m_acOutput = acImag;
        t->m_mode = tmBus;
        f.tran()->AddTranTrace(t, c.type, c.cmp_id, c.text, RGB(9, 8, 7));
        EXPECT_EQ(t->m_expr, AnsiString(c.expr)) << c.expr;
        EXPECT_EQ(t->m_name, AnsiString(c.name)) << c.expr;
        EXPECT_EQ(t->m_cmpId, c.stored_id) << c.expr;
        EXPECT_EQ(t->m_mode, tmAnalog);
        EXPECT_EQ(t->m_acOutput, acMagPhase);
        EXPECT_TRUE(t->m_selected);
        EXPECT_EQ(t->m_color, RGB(9, 8, 7));
        // Only the newest trace is marked as changed.
        for (int i = 0; i < l.GetSize(); ++i)
            EXPECT_EQ(l.At(i)->m_changed, l.At(i) == t) << c.expr;
    }
    // A null trace is ignored: the count stays at the first trace plus the nine cases.
    f.tran()->AddTranTrace(nullptr, ttV, 12, "", 0);
    EXPECT_EQ(l.GetSize(), 10);
}

TEST(Tran, StoredRunIds)
{
    SDocFixture f;
    CTran& s = *f.tran();
    EXPECT_EQ(s.GetNewStorageId(), 1);
    EXPECT_FALSE(s.DeleteAllStorage(false));
    for (int id : {0, 3, 1})
        s.AddStorage(new SStorage{id, "run" + AnsiString(id)});
    // The new id is the highest one plus 1, here 3 + 1. It is not the number of records, which
    // would give the used id 3.
    EXPECT_EQ(s.GetNewStorageId(), 4);
    EXPECT_EQ(s.GetStorage(3)->name, AnsiString("run3"));
    EXPECT_EQ(s.GetStorage(9), nullptr);
    // GetStorage searches by id and GetStorageAt by position, so 3 finds a record in the first and
    // is past the end in the second.
    EXPECT_EQ(s.GetStorageAt(3), nullptr);

    SDocFixture g;
    CTran& r = *g.tran();
    for (int id : {0, 5, 7})
        r.AddStorage(new SStorage{id, "r"});
    CTrace* v = g.AddTrace(&r, ttV, 1, "V(R1)");
    CTrace* data = g.AddTrace(&r, ttData, -1, "Data1");
    // The index counts stored runs only, passing over run 0: index 0 is id 5 and index 1 is id 7.
    // Index -1 means the current run, an index past the last stored run gives -2, and a data trace
    // gives -1 because it belongs to no run.
    EXPECT_EQ(r.GetStorageId(0, v), 5);
    EXPECT_EQ(r.GetStorageId(1, v), 7);
    EXPECT_EQ(r.GetStorageId(2, v), -2);
    EXPECT_EQ(r.GetStorageId(-1, v), 0);
    EXPECT_EQ(r.GetStorageId(0, data), -1);
    r.ExchangeStorage(0, 2);
    EXPECT_EQ(r.GetStorageAt(0)->id, 7);
    // DeleteStorage takes the record out of the store but does not free it. The pointer has to be
    // fetched first, as position 0 holds another record afterwards.
    SStorage* taken = r.GetStorageAt(0);
    r.DeleteStorage(0);
    delete taken;

    SDocFixture h;
    CTran& only = *h.tran();
    only.AddStorage(new SStorage{0, "Run"});
    // The record of the current run is not a stored run, so there is nothing to delete and the
    // result is false. Adding run 5 changes that.
    EXPECT_FALSE(only.DeleteAllStorage(false));
    only.AddStorage(new SStorage{5, "one"});
    EXPECT_TRUE(only.DeleteAllStorage(false));
}

TEST(Tran, EmptyStorageRecordsAreFreed)
{
    SDocFixture f;
    CTran& s = *f.tran();
    for (int id : {0, 2, 3})
        s.AddStorage(new SStorage{id, "r"});
    CTrace* v = f.AddTrace(&s, ttV, 1, "V(R1)");
    v->CreateRunData(true);
    v->CreateData(3);
    // Data of no run marks nothing.
    f.AddTrace(&s, ttData, -1, "Data1")->CreateData(2)->m_runId = 2;
    // Run 2 has a record but no data in a trace of a run, so its record goes. Runs 0 and 3 are
    // kept by the data of v.
    s.DeleteEmptyStorage();
    ASSERT_EQ(s.GetStorageSize(), 2);
    EXPECT_EQ(s.GetStorageAt(0)->id, 0);
    EXPECT_EQ(s.GetStorageAt(1)->id, 3);
    // With true, the traces lose their stored data too: v had data for runs 0 and 3 and keeps one.
    // The record of run 0 survives.
    EXPECT_TRUE(s.DeleteAllStorage(true));
    EXPECT_EQ(v->GetDataSize(), 1);
    ASSERT_EQ(s.GetStorageSize(), 1);
    EXPECT_EQ(s.GetStorageAt(0)->id, 0);
}

TEST(Tran, TraceDescriptionsUnderTheStoreNode)
{
    SDocFixture f;
    EXPECT_FALSE(f.tran()->SerializeTran(nullptr, false));
    auto node = parsed_node("<Tran><Settings /></Tran>");
    // A node without a "Traces" child is valid and leaves the list empty.
    EXPECT_TRUE(f.tran()->SerializeTran(node.get(), false));
    EXPECT_TRUE(f.tran()->m_traces->IsEmpty());
    f.AddTrace(f.tran(), ttV, 1, "V(R1)");
    CXMLNode out("Tran");
    EXPECT_TRUE(f.tran()->SerializeTran(&out, false));
    ASSERT_NE(out.GetNode("Traces", 0), nullptr);
    EXPECT_EQ(out.GetNode("Traces", 0)->GetNodeCount(), 1);
}

// ---- the lock ------------------------------------------------------------------------

TEST(TranLock, TheOwningThreadMayTakeItAgain)
{
#ifndef ZQ9_PROGRAM_BUILD
    GTEST_SKIP() << "the library build takes no locks";
#else
    SDocFixture f;
    CTran& s = *f.tran();
    s.Lock();
    // The second call must return at once on the same thread. A lock that cannot be taken again by
    // its owner would hang here.
    s.Lock();
    s.Unlock();
    s.Unlock();
    // Released as often as taken: another thread gets it.
    bool got = false;
    // If one Unlock released too little, this thread would wait for ever and the join below would
    // not return.
    std::thread other([&] {
        s.Lock();
        got = true;
        s.Unlock();
    });
    other.join();
    EXPECT_TRUE(got);

    // Recording holds it; an element that takes it again meanwhile does
    // not block.
    CProbeCmp* r1 = f.AddCmp(3, "R1");
    // With no nodes to read, the value has to come from GetTraceData, which is where the callback
    // runs.
    r1->nodes_answer = false;
    r1->user = &s;
    // The callback is a plain function pointer, so the lambda cannot capture the store and gets it
    // through user.
    r1->on_data = [](CProbeCmp* c) {
        auto* store = static_cast<CTran*>(c->user);
        store->Lock();
        store->Unlock();
    };
    CTrace* t = f.AddTrace(&s, ttV, 3, "V(R1)");
    s.m_traces->InitTraces(f.calc());
    s.m_traces->CreateRunData(true);
    EXPECT_TRUE(s.AddTranPoint(false));
    EXPECT_EQ(t->m_data->m_count, 1);
#endif
}

TEST(TranLock, ARecordingAndAReadingThread)
{
#ifndef ZQ9_PROGRAM_BUILD
    GTEST_SKIP() << "the library build takes no locks";
#else
    SDocFixture f;
    f.doc.dc = false;
    CTran& s = *f.tran();
    CProbeCmp* r1 = f.AddCmp(3, "R1");
    // With Y[0] fixed at 0, the voltage between the nodes is just Y[1]. The writer sets both t and
    // Y[1] to the step number, so every sample must have y equal to x.
    r1->node_a = 0;
    r1->node_b = 1;
    CTrace* v = f.AddTrace(&s, ttV, 3, "V(R1)");
    f.AddTrace(&s, ttFunction, 0, "V(R1)*2");
    f.calc()->Y = {0, 0};
    s.Lock();
    s.m_traces->InitTraces(f.calc());
    // The function trace reads the V trace, so the order of calculation is needed before
    // recording. An empty string means that no formula failed.
    ASSERT_EQ(s.m_traces->CreateRecalcOrder(), AnsiString());
    s.m_traces->CreateRunData(true);
    s.Unlock();

    // Enough points for several chunks, so that the block list grows while
    // the reader walks it.
    constexpr int kSteps = 200000;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < kSteps; ++i) {
            f.calc()->t = i;
            f.calc()->Y[1] = i;
            s.AddTranPoint(false);
        }
        done = true;
    });
    int reads = 0, torn = 0;
    while (!done) {
        s.Lock();
        // The data pointer and the count are read under the lock and used only until Unlock, since
        // the writer may extend the blocks right after it.
        CData* d = v->m_data;
        const int n = d->m_count;
        if (n > 0) {
            double x, y, mid;
            d->GetDataAt(n - 1, &x, &y, false);
            // Sample n - 1 must be (n - 1, n - 1), and on this line interpolation returns its own
            // argument. With n = 4, for example, the last point is (3, 3) and the value at 1.5 is
            // 1.5.
            if (x != n - 1 || y != n - 1 || !d->GetDataPoint((n - 1) / 2.0, &mid, false) || mid != (n - 1) / 2.0)
                ++torn;
        }
        // A changed count would mean that the writer got in while the reader held the lock.
        if (d->m_count != n)
            ++torn;
        s.Unlock();
        ++reads;
    }
    writer.join();
    EXPECT_EQ(torn, 0);
    // Without a single read the zero in torn would prove nothing.
    EXPECT_GT(reads, 0);
    EXPECT_EQ(v->m_data->m_count, kSteps);
    EXPECT_EQ(s.m_traces->At(1)->m_data->m_count, kSteps);
#endif
}

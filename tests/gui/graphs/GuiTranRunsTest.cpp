/*
 * Drives the run list of the transient view, storing, renaming, selecting and removing runs, and
 * checks the list, the samples and the dialogs that result. RunsDoc builds a document whose
 * records and samples share their ids, id 0 being the current run. Typist takes the person's place
 * at the modal dialogs: the view opens one, Typist's handler notes what it shows and answers it.
 * Start repeats the calls that begin a run, and their order decides what is kept as "Last". Tests
 * that set the global m_script_running clear it again.
 */
#include "GuiTest.h"

#include "Data.h"
#include "Doc.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Modal.h"
#include "Rename.h"
#include "Trace.h"
#include "Tran.h"
#include "Traces.h"
#include "Globals.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace gui_tran_runs_test {

using guitest::WithProgram;

// A record of the run list.
void AddRecord(CTran* tran, int id, const char* name, bool shown = true)
{
    auto* s = new SStorage;
    s->id = id;
    s->name = name;
    s->shown = shown;
    tran->AddStorage(s);
}

// A transient trace with three samples of value in each run given, so
// that every record of these runs stays in use.
CTrace* AddTrace(CGuiDoc& doc, const std::vector<int>& runs, double value)
{
    CTraces* traces = doc.m_doc->m_tran->m_traces;
    auto* t = new CTrace(traces);
    t->m_type = ttV;
    t->m_cmpId = 1;
    t->m_expr = "V(V1)";
    traces->Add(t);
    for (int run : runs) {
        // Run 0 is the current run and gets its set through CreateRunData; a stored run is created
        // under its own id.
        CData* d = run == 0 ? t->CreateRunData(true) : t->CreateData(run);
        // Samples at 0, 1 and 2 ms, all equal, so the first one is enough to tell which run's data
        // a set holds.
        for (int i = 0; i < 3; ++i)
            d->AddDataPoint(i * 1e-3, value);
    }
    return t;
}

// A document whose transient run list holds these records, each with
// samples of its id (the current run's record named "Run").
struct RunsDoc {
    // Takes the ids in list order. An empty vector gives a trace without samples and no records,
    // the state before the first start.
    explicit RunsDoc(const std::vector<int>& ids)
    {
        for (int id : ids)
            AddRecord(doc.m_doc->m_tran, id, id == 0 ? "Run" : ("Run" + std::to_string(id)).c_str());
        trace = AddTrace(doc, ids, 1);
        view->m_shownRun = ids.empty() ? -1 : ids.front();
    }
    std::vector<int> Ids() const
    {
        std::vector<int> ids;
        for (int i = 0; i < tran->GetStorageSize(); ++i)
            ids.push_back(tran->GetStorageAt(i)->id);
        return ids;
    }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (int i = 0; i < tran->GetStorageSize(); ++i)
            names.push_back(tran->GetStorageAt(i)->name.str());
        return names;
    }
    // Declared first, because the initialisers of view and tran below read it and members are
    // built in declaration order.
    CGuiDoc doc;
    CGuiTran* view = doc.m_tranGuiTran;
    CTran* tran = doc.m_doc->m_tran;
    CTrace* trace = nullptr;
};

// What a person types into the rename dialog at each showing ("" with
// cancel set at the end cancels), and what was shown.
class Typist {
public:
    // The handler captures this, so a Typist must stay where it was built, neither copied nor
    // moved, while it is registered. A second one built in the same scope takes the dialogs from
    // then on.
    explicit Typist(std::vector<std::string> typed, bool cancelAtEnd = false)
        : m_typed(std::move(typed)), m_cancelAtEnd(cancelAtEnd), m_handler([this](const ui::ModalRequest& r) {
              if (auto* box = qobject_cast<QMessageBox*>(r.widget)) {
                  messages.push_back(r.caption.toStdString() + ": " + box->text().toStdString());
                  return ui::mrOk;
              }
              if (r.widget != RenameForm) {
                  ADD_FAILURE() << "unexpected " << r.className.toStdString();
                  return ui::mrCancel;
              }
              // Noted before the text is replaced below, so the last part is the name the view
              // proposed.
              dialogs.push_back(RenameForm->windowTitle().toStdString() + " | " +
                                RenameForm->ErrorLabel->text().toStdString() + " | " +
                                RenameForm->Label->text().toStdString() + " | " +
                                RenameForm->Edit->text().toStdString());
              // With the texts used up every further showing is cancelled, which ends a view that
              // keeps asking instead of looping forever.
              if (m_next >= m_typed.size())
                  return ui::mrCancel;
              // The text goes in even when the answer is cancel: {"kept"} with cancel set moves
              // m_next to 1, the size of the list, and cancels, so a test can see that the typed
              // text is dropped.
              RenameForm->Edit->setText(QString::fromStdString(m_typed[m_next++]));
              return m_cancelAtEnd && m_next == m_typed.size() ? ui::mrCancel : ui::mrOk;
          })
    {
    }
    std::vector<std::string> dialogs;   // caption | first | second | proposal
    std::vector<std::string> messages;  // caption: text

private:
    std::vector<std::string> m_typed;
    size_t m_next = 0;
    bool m_cancelAtEnd;
    // Stays the last member: it is built after the state its lambda uses and destroyed before it.
    ui::ScopedModalHandler m_handler;
};

// The current run's samples, through the start of a run: "Last" first
// when the view keeps it, then a fresh current run of value.
void Start(CGuiTran* view, CTraces* traces, double value)
{
    // Must come first, while run 0 still holds the samples of the run before; CreateRunData below
    // puts a fresh set in their place.
    view->StoreLastRun();
    view->CreateRun();
    traces->CreateRunData(true);
    for (int i = 0; i < traces->GetSize(); ++i)
        for (int k = 0; k < 3; ++k)
            traces->At(i)->m_data->AddDataPoint(k * 1e-3, value);
}

// The first sample of a run, or -1 when the run has no data set or the set is empty. The tests
// store 1, 2 or 3, so -1 cannot be mistaken for a sample.
double FirstValue(CTrace* trace, int run)
{
    double x = 0, y = -1;
    CData* d = trace->GetData(run);
    if (!d || !d->GetDataAt(0, &x, &y, false))
        return -1;
    return y;
}

TEST(GuiTranRuns, ANewRunTakesTheIdAboveTheHighestAndItsDefaultName)
{
    WithProgram([] {
        // Highest id 5 plus 1 gives 6; the gap from 2 to 4 is not filled.
        RunsDoc d({0, 1, 5});
        Typist user({"Run6"});
        // With false first the view only answers whether it could store, 0 for yes; the single
        // entry in dialogs below shows that this call opened none.
        EXPECT_EQ(d.view->AddRunToStorage(false, "", false), 0);
        EXPECT_EQ(d.view->AddRunToStorage(true, "", false), 6);
        EXPECT_EQ(user.dialogs, std::vector<std::string>{"Storage | Add run to storage | Enter storage name: | Run6"});
        EXPECT_TRUE(user.messages.empty());
        EXPECT_EQ(d.Ids(), (std::vector<int>{0, 1, 5, 6}));
        EXPECT_EQ(d.Names().back(), "Run6");
        EXPECT_EQ(d.view->m_shownRun, 6);
        EXPECT_EQ(FirstValue(d.trace, 6), 1);

        // Another run's name is refused too: references by name read the
        // first run of a name.
        Typist again({"Run5", "Run7"});
        EXPECT_EQ(d.view->AddRunToStorage(true, "", false), 7);
        EXPECT_EQ(again.messages, std::vector<std::string>{"Storage: Name  Run5  not allowed for storage"});
        EXPECT_EQ(again.dialogs.back(), "Storage | Add run to storage | Enter storage name: | Run7");
    });
}

TEST(GuiTranRuns, TypedNamesAreTrimmedAndReservedOnesAskAgain)
{
    const std::string refusedRun = "Storage: Name  Run  not allowed for storage";
    const std::string refusedLast = "Storage: Name  Last  not allowed for storage";
    const std::string first = "Storage | Add run to storage | Enter storage name: | ";
    // One row per way the dialog can end. Spaces are trimmed first, so " Last " is refused as
    // "Last", and three spaces count as empty, which gives up with -1 and no message. After a
    // refusal the default "Run1" is proposed again, not the refused text. stored is null where
    // nothing may be added.
    const struct {
        std::vector<std::string> typed;
        bool cancelAtEnd;
        int result;
        std::vector<std::string> proposals;  // at each showing
        std::vector<std::string> messages;
        const char* stored;
    } cases[] = {
        {{"  first  "}, false, 1, {"Run1"}, {}, "first"},
        {{"   "}, false, -1, {"Run1"}, {}, nullptr},
        {{"kept"}, true, -1, {"Run1"}, {}, nullptr},
        {{"Run", "Run1"}, false, 1, {"Run1", "Run1"}, {refusedRun}, "Run1"},
        {{" Last ", "Run", "x"}, false, 1, {"Run1", "Run1", "Run1"}, {refusedLast, refusedRun}, "x"},
        {{"Last", ""}, false, -1, {"Run1", "Run1"}, {refusedLast}, nullptr},
    };
    for (const auto& c : cases) {
        // A new document for each row, since a stored run would move the next id from 1 to 2.
        WithProgram([&] {
            RunsDoc d({0});
            Typist user(c.typed, c.cancelAtEnd);
            EXPECT_EQ(d.view->AddRunToStorage(true, "", false), c.result) << c.typed.front();
            std::vector<std::string> dialogs;
            for (const std::string& p : c.proposals)
                dialogs.push_back(first + p);
            EXPECT_EQ(user.dialogs, dialogs) << c.typed.front();
            EXPECT_EQ(user.messages, c.messages) << c.typed.front();
            if (c.stored)
                EXPECT_EQ(d.Names(), (std::vector<std::string>{"Run", c.stored}));
            else
                EXPECT_EQ(d.Ids(), std::vector<int>{0}) << c.typed.front();
        });
    }
}

TEST(GuiTranRuns, StoreLastRunKeepsOneLastOfTheRunBeforeTheLatestStart)
{
    for (const bool script : {false, true}) {
        WithProgram([&] {
            RunsDoc d({});
            d.view->m_storeLast = true;
            m_script_running = script;
            // The first start finds nothing to keep, the second keeps 1 as "Last", the third
            // replaces it with 2 and leaves 3 as the current run.
            Start(d.view, d.doc.m_doc->m_tran->m_traces, 1);
            Start(d.view, d.doc.m_doc->m_tran->m_traces, 2);
            Start(d.view, d.doc.m_doc->m_tran->m_traces, 3);
            m_script_running = false;
            EXPECT_EQ(d.Names(), (std::vector<std::string>{"Run", "Last"})) << script;
            const SStorage* last = d.tran->GetStorageAt(1);
            EXPECT_EQ(FirstValue(d.trace, last->id), 2) << script;
            EXPECT_EQ(FirstValue(d.trace, 0), 3) << script;
            // Two sets, run 0 and "Last": the samples of the replaced "Last" are gone with its
            // record.
            EXPECT_EQ(d.trace->GetDataSize(), 2) << script;
            EXPECT_EQ(d.view->m_shownRun, 0) << script;
        });
    }
}

TEST(GuiTranRuns, AStartThatCannotStoreKeepsTheEarlierLast)
{
    for (const bool sweepRunning : {true, false}) {
        WithProgram([&] {
            RunsDoc d({});
            d.view->m_storeLast = true;
            CTraces* traces = d.doc.m_doc->m_tran->m_traces;
            Start(d.view, traces, 1);
            Start(d.view, traces, 2);
            // Another analysis runs, or the current run has no samples yet.
            if (sweepRunning)
                d.doc.m_freqSweepThread = guitest::IdleThread<CFreqSweepThread>(d.doc);
            else
                traces->CreateRunData(true);
            // Had this call stored, "Last" would hold 2 in the case of the running sweep, so the 1
            // expected below shows it was left alone.
            d.view->StoreLastRun();
            d.doc.m_freqSweepThread = nullptr;
            EXPECT_EQ(d.Names(), (std::vector<std::string>{"Run", "Last"})) << sweepRunning;
            EXPECT_EQ(FirstValue(d.trace, d.tran->GetStorageAt(1)->id), 1) << sweepRunning;
        });
    }
}

TEST(GuiTranRuns, WithoutTheOptionAStartKeepsNoLast)
{
    WithProgram([] {
        RunsDoc d({});
        Start(d.view, d.doc.m_doc->m_tran->m_traces, 1);
        Start(d.view, d.doc.m_doc->m_tran->m_traces, 2);
        EXPECT_EQ(d.Names(), std::vector<std::string>{"Run"});
    });
}

TEST(GuiTranRuns, StoringWithoutCurrentSamplesAnswersMinusOne)
{
    WithProgram([] {
        // No current data set at all; then one without samples, as a start
        // leaves it before its first step.
        RunsDoc d({1});
        AddRecord(d.tran, 0, "Run");
        // The second pass builds on the first: the same document gains an empty set for run 0, so
        // the trace goes from one set to two.
        for (const bool emptySet : {false, true}) {
            if (emptySet)
                d.trace->CreateRunData(true);
            // With no texts a dialog would be cancelled, and that could give -1 as well; the check
            // that dialogs is empty rules this out.
            Typist user({});
            EXPECT_EQ(d.view->AddRunToStorage(false, "", false), -1) << emptySet;
            EXPECT_EQ(d.view->AddRunToStorage(true, "", false), -1) << emptySet;
            EXPECT_EQ(d.view->AddRunToStorage(true, "kept", true), -1) << emptySet;
            EXPECT_TRUE(user.dialogs.empty());
            EXPECT_EQ(d.trace->GetDataSize(), emptySet ? 2 : 1);
        }
    });
}

TEST(GuiTranRuns, RenameRefusesReservedAndTakenNamesAndAsksAgain)
{
    WithProgram([] {
        RunsDoc d({0, 1, 2});
        d.view->m_shownRun = 2;
        Typist user({"Run", "Last", "Run1", "  mine  "});
        // With false it only tells whether the selected run can be renamed; the dialogs counted
        // below all come from the next call.
        EXPECT_TRUE(d.view->RenameStorage(false));
        EXPECT_TRUE(d.view->RenameStorage(true));
        const std::string dialog = "Storage | Rename storage Run2 | Enter new storage name: | Run2";
        EXPECT_EQ(user.dialogs, std::vector<std::string>(4, dialog));
        EXPECT_EQ(user.messages, (std::vector<std::string>{"Storage: Name  Run  not allowed for storage",
                                                           "Storage: Name  Last  not allowed for storage",
                                                           "Storage: Name  Run1  not allowed for storage"}));
        EXPECT_EQ(d.Names(), (std::vector<std::string>{"Run", "Run1", "mine"}));

        // Its own name again is no clash; the current run is not renamed.
        Typist again({"mine"});
        EXPECT_TRUE(d.view->RenameStorage(true));
        EXPECT_TRUE(again.messages.empty());
        d.view->m_shownRun = 0;
        EXPECT_FALSE(d.view->RenameStorage(false));
        EXPECT_FALSE(d.view->RenameStorage(true));
        EXPECT_EQ(again.dialogs.size(), 1u);
    });
}

TEST(GuiTranRuns, RemovingTheSelectedRunSelectsTheFirstRemaining)
{
    WithProgram([] {
        RunsDoc d({0, 1, 2});
        // The steps share one document, each starting from what the one before left: 0, 1, 2 less
        // 2 selects 0, less 0 selects 1, less 1 leaves nothing and -1. The current run can be
        // removed like the others.
        const struct {
            int selected;
            std::vector<int> left;
            int shown;
        } steps[] = {{2, {0, 1}, 0}, {0, {1}, 1}, {1, {}, -1}};
        for (const auto& s : steps) {
            d.view->m_shownRun = s.selected;
            EXPECT_TRUE(d.view->RemoveStorage(true)) << s.selected;
            EXPECT_EQ(d.Ids(), s.left) << s.selected;
            EXPECT_EQ(d.trace->GetData(s.selected), nullptr) << s.selected;
            EXPECT_EQ(d.view->m_shownRun, s.shown) << s.selected;
        }
        EXPECT_FALSE(d.view->RemoveStorage(false));
    });
}

TEST(GuiTranRuns, TabNumbersCountShownRunsOnly)
{
    WithProgram([] {
        RunsDoc d({0, 1, 2, 3});
        d.tran->GetStorage(1)->shown = false;
        // With run 1 hidden, tabs 0, 1 and 2 stand for runs 0, 2 and 3. The order of the rows
        // matters: tabs 3 and -1 do not exist and leave the selection at the 3 set before them.
        const struct {
            int tab;
            int shown;
        } cases[] = {{1, 2}, {0, 0}, {2, 3}, {3, 3}, {-1, 3}};
        for (const auto& c : cases) {
            d.view->StorageTabSetChange(c.tab);
            EXPECT_EQ(d.view->m_shownRun, c.shown) << c.tab;
        }
    });
}

TEST(GuiTranRuns, DeleteAllAnswersWhetherStoredRunsExist)
{
    const struct {
        std::vector<int> ids;
        bool any;
    } cases[] = {{{}, false}, {{0}, false}, {{0, 1}, true}, {{1}, true}};
    for (const auto& c : cases) {
        WithProgram([&] {
            RunsDoc d(c.ids);
            EXPECT_EQ(d.view->DeleteAllStorage(false, false), c.any) << c.ids.size();
            // While a script runs, one flag alone is refused, even where stored runs exist;
            // further down both flags together are accepted.
            m_script_running = true;
            EXPECT_FALSE(d.view->DeleteAllStorage(false, true)) << c.ids.size();
            EXPECT_FALSE(d.view->DeleteAllStorage(true, false)) << c.ids.size();
            m_script_running = false;
            EXPECT_EQ(d.Ids(), c.ids);
        });
    }
    WithProgram([] {
        RunsDoc d({0, 1, 2});
        d.view->m_shownRun = 2;
        m_script_running = true;
        // Deletes every run but the current one, with their samples, and the selection moves from
        // the deleted 2 to 0.
        EXPECT_TRUE(d.view->DeleteAllStorage(true, true));
        m_script_running = false;
        EXPECT_EQ(d.Ids(), std::vector<int>{0});
        EXPECT_EQ(d.view->m_shownRun, 0);
        EXPECT_EQ(d.trace->GetDataSize(), 1);
    });
}

}  // namespace gui_tran_runs_test

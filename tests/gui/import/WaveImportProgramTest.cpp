// Waveform files through the program: the transient window's "Import from
// file..." with the file dialog answered, the raw files' variable dialog
// ticked as a user does, and a broken file's message.
#include "Data.h"
#include "Doc.h"
#include "GuiDoc.h"
#include "GuiTest.h"
#include "ImportProgramTest.h"
#include "Main.h"
#include "Scale.h"
#include "SelectRAW.h"
#include "Trace.h"
#include "Traces.h"
#include "TranWin.h"
#include "Tran.h"
#include "WaveWriters.h"
#include "WinSettings.h"

#include <QEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace waveimport_test {

// Scripted replies to the modal requests that an import raises, plus a record of the message boxes
// met on the way. A test fills files, and onSelect where a raw file is read, before it triggers
// the action, then reads messages afterwards.
struct Answers {
    std::vector<std::string> files;
    std::vector<std::string> messages;
    std::function<int(TSelectRAWForm*)> onSelect;

    // The returned handler captures this, so the Answers object has to stay in place and outlive
    // the ScopedModalHandler that holds it. Since it reads the members when a dialog comes up,
    // files can be changed between two imports.
    ui::Modal::Handler Handler()
    {
        return [this](const ui::ModalRequest& r) {
            if (auto* box = qobject_cast<QMessageBox*>(r.widget)) {
                // Title and text are joined by " / ", so a test can compare a whole box with one
                // string, and an empty messages list proves that no box appeared.
                messages.push_back(box->windowTitle().toStdString() + " / " + box->text().toStdString());
                return ui::mrOk;
            }
            if (auto* dialog = qobject_cast<QFileDialog*>(r.widget))
                return importprogram::AnswerFiles(dialog, files);
            // Without an onSelect callback this request falls through to the failure below, so a
            // test that expects no variable dialog notices one.
            if (r.widget == SelectRAWForm && onSelect) {
                // The form is shown by hand because the handler takes the place of the real modal
                // loop, and the simulated clicks need visible widgets. It is hidden again before
                // the result goes back to the program.
                SelectRAWForm->show();
                const int result = onSelect(SelectRAWForm);
                SelectRAWForm->hide();
                return result;
            }
            // An unplanned dialog marks the test as failed but is still answered with cancel, so
            // the program carries on instead of waiting for a user.
            ADD_FAILURE() << "unexpected " << r.className.toStdString();
            return ui::mrCancel;
        };
    }
};

std::vector<std::string> Names(CTran* store)
{
    std::vector<std::string> names;
    for (int i = 0; i < store->m_traces->GetSize(); ++i)
        names.push_back(store->m_traces->At(i)->m_name.str());
    return names;
}

// A new document with its transient window, the way the menu opens it.
CGuiDoc* NewDocWithTranWin()
{
    // The checks here are EXPECT and not ASSERT because a fatal gtest assertion returns without a
    // value, which a function returning a pointer doesn't allow. The callers therefore test the
    // pointer again with ASSERT_NE.
    guitest::FreshDocuments();
    EXPECT_TRUE(MainForm->FileNewDoc());
    CGuiDoc* doc = MainForm->m_activeGuiDoc;
    EXPECT_TRUE(MainForm->FindAction("WindowShowTranAction")->Execute());
    EXPECT_NE(doc->m_tranWin, nullptr);
    return doc;
}

// The texts a label showed, one per paint.
class PaintedTexts : public QObject {
public:
    // The label is only borrowed and must outlive this object. QObject's destructor takes the
    // filter off again, so a watcher may be a plain local variable.
    explicit PaintedTexts(QLabel* label) : m_label(label) { label->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        // The filter runs before the label handles the paint event, so text() is what is about to
        // be drawn. Equal texts in a row are stored once, which keeps repaints without a change
        // out of the list.
        if (e->type() == QEvent::Paint && (texts.empty() || texts.back() != m_label->text().toStdString()))
            texts.push_back(m_label->text().toStdString());
        // Returning false passes the event on, so the label still paints and further watchers on
        // the same label see the event too.
        return false;
    }
    std::vector<std::string> texts;

private:
    QLabel* m_label;
};

}  // namespace waveimport_test

TEST(WaveImportProgram, IsfAndWfmFilesBecomeSelectedTracesWithFittedAxes)
{
    guitest::WithProgram([] {
        CGuiDoc* doc = waveimport_test::NewDocWithTranWin();
        ASSERT_NE(doc, nullptr);
        guitest::TempFile isf("ch1.isf");
        // The samples are signed bytes, so 255 stands for -1. With YOFF 10 and YMULT 0.5 the four
        // become (10-10)*0.5 = 0, then 0.5, 1 and (-1-10)*0.5 = -5.5.
        const std::string curve = {10, 11, 12, static_cast<char>(255)};
        guitest::WriteAll(isf.path, wavewriters::Isf(wavewriters::IsfItems(1, "MSB", 4), curve));
        const std::string wfm = isf.folder + "/a.wfm";
        wavewriters::SWfm w;
        // Four 16-bit samples fill bytes 0 to 7 of the curve, so the end position is 8 while
        // dataStart keeps its default 0. The scale 0.5 turns 2, 4, 6, 8 into 1, 2, 3, 4.
        w.postStart = 8;
        w.step = 1e-6;
        w.yScale = 0.5;
        w.curve = wavewriters::Samples16({2, 4, 6, 8}, false);
        guitest::WriteAll(wfm, wavewriters::Wfm(w));
        CScale* scale = doc->m_tranSettings->m_scale;
        // Start values far from the imported data, so that the checks at the end can tell a fitted
        // axis from one left alone.
        scale->m_start = 100;
        scale->m_screen = 7;
        waveimport_test::Answers answers;
        // The order of the answers matters: the traces are expected in the same order, each named
        // after its file without folder and extension.
        answers.files = {isf.path, wfm};
        {
            // The inner block limits the handler to the import, so it is gone before the results
            // are checked.
            ui::ScopedModalHandler handler(answers.Handler());
            ASSERT_TRUE(doc->m_tranWin->FindAction("TranDataImportAction")->Execute());
        }
        EXPECT_EQ(answers.messages, std::vector<std::string>{});
        CTran* tran = doc->m_doc->m_tran;
        ASSERT_EQ(waveimport_test::Names(tran), (std::vector<std::string>{"ch1", "a"}));
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(tran->m_traces->At(i)->m_selected) << i;
        EXPECT_EQ(importprogram::Points(tran->m_traces->At(0)),
                  (std::vector<std::pair<double, double>>{{0, 0}, {1e-6, 0.5}, {2e-6, 1}, {3e-6, -5.5}}));
        EXPECT_EQ(importprogram::Points(tran->m_traces->At(1)),
                  (std::vector<std::pair<double, double>>{{0, 1}, {1e-6, 2}, {2e-6, 3}, {3e-6, 4}}));
        // The axes fitted to the new traces.
        EXPECT_NE(scale->m_start.load(), 100);
        // The data spans 3e-6 s and the tolerance is just as large, so a width from 0 to 6e-6
        // passes. That leaves room for rounding to a neat scale but rules out the 7 set above.
        EXPECT_NEAR(scale->m_screen.load(), 3e-6, 3e-6);
        EXPECT_TRUE(doc->m_modified);
    });
}

TEST(WaveImportProgram, ABrokenIsfEndsTheImportBeforeTheNextFile)
{
    guitest::WithProgram([] {
        CGuiDoc* doc = waveimport_test::NewDocWithTranWin();
        ASSERT_NE(doc, nullptr);
        guitest::TempFile bad("x.isf");
        // The items promise 100 points of 2 bytes, thus 200 bytes, but the curve has 199. Isf
        // writes the true 199 as the block's byte count, so the contradiction lies between NR_PT
        // and the curve and not in the block header.
        guitest::WriteAll(bad.path, wavewriters::Isf(wavewriters::IsfItems(2, "MSB", 100), std::string(199, 'x')));
        const std::string good = bad.folder + "/b.isf";
        // A valid file with one point. Had the import gone on after the broken one, it would have
        // left a trace, and the count of 0 below would fail.
        guitest::WriteAll(good, wavewriters::Isf(wavewriters::IsfItems(1, "MSB", 1), "\x01"));
        waveimport_test::Answers answers;
        answers.files = {bad.path, good};
        {
            ui::ScopedModalHandler handler(answers.Handler());
            // The action itself still reports success; the broken file shows only in the message
            // and the missing traces.
            ASSERT_TRUE(doc->m_tranWin->FindAction("TranDataImportAction")->Execute());
        }
        EXPECT_EQ(answers.messages, std::vector<std::string>{"Import ISF / " + bad.path + ":\nWrong curve length"});
        EXPECT_EQ(doc->m_doc->m_tran->m_traces->GetSize(), 0);
    });
}

TEST(WaveImportProgram, RawVariablesAreTickedInTheDialog)
{
    guitest::WithProgram([] {
        CGuiDoc* doc = waveimport_test::NewDocWithTranWin();
        ASSERT_NE(doc, nullptr);
        guitest::TempFile raw("run.raw");
        wavewriters::SRaw r;
        // The first name is the time axis and is not offered in the dialog, so the list has three
        // rows: 0 is V(a), 1 is I(R1) and 2 is V(b).
        r.names = {"time", "V(a)", "I(R1)", "V(b)"};
        r.points = {{0, 1, 2, 3}, {1e-6, 4, 5, 6}};
        guitest::WriteAll(raw.path, wavewriters::Raw(r));
        struct Case {
            const char* link;  // pressed first
            int untick;        // row then unticked by a click on its box, -1 none
            bool ok;
            std::vector<std::string> names;
        };
        // The second case unticks row 1 and so loses I(R1). The last one ticks all rows but
        // cancels, which must import nothing.
        const Case cases[] = {
            {"SelectRAWCheckAllBtn", -1, true, {"V(a)", "I(R1)", "V(b)"}},
            {"SelectRAWCheckAllBtn", 1, true, {"V(a)", "V(b)"}},
            {"SelectRAWUncheckAllBtn", -1, true, {}},
            {"SelectRAWCheckAllBtn", -1, false, {}},
        };
        for (const Case& c : cases) {
            // All cases share one document, so the traces of the case before have to go or they
            // would be counted in the names below.
            doc->m_doc->m_tran->m_traces->ClearTraces();
            waveimport_test::Answers answers;
            answers.files = {raw.path};
            std::vector<Qt::CheckState> shown;
            // The callback captures shown, c and the rest by reference, which works because the
            // handler that calls it ends within the same turn of the loop.
            answers.onSelect = [&](TSelectRAWForm* form) {
                QListWidget* list = form->SelectRAWCheckListBox;
                for (int i = 0; i < list->count(); ++i)
                    shown.push_back(list->item(i)->checkState());
                QTest::mouseClick(guitest::Child<QPushButton>(form, c.link), Qt::LeftButton);
                // Wrapping one side in std::string compares the characters; two const char
                // pointers would be compared by address.
                if (c.link == std::string("SelectRAWCheckAllBtn")) {
                    for (int i = 0; i < list->count(); ++i)
                        EXPECT_EQ(list->item(i)->checkState(), Qt::Checked) << i;
                }
                // The state is set on the item directly, after the button's effect has been
                // checked, so it overrides that one row.
                if (c.untick >= 0)
                    list->item(c.untick)->setCheckState(Qt::Unchecked);
                // The click closes the question as a user would, and ModalResult then holds the
                // button's answer, which goes back to the program as the dialog's result.
                QTest::mouseClick(c.ok ? form->OKBtn : form->CancelBtn, Qt::LeftButton);
                return form->ModalResult();
            };
            {
                ui::ScopedModalHandler handler(answers.Handler());
                ASSERT_TRUE(doc->m_tranWin->FindAction("TranDataImportAction")->Execute());
            }
            // The same form serves every case, so this also shows that ticks from the import
            // before, accepted or cancelled, do not carry over.
            EXPECT_EQ(shown, std::vector<Qt::CheckState>(3, Qt::Unchecked));
            EXPECT_EQ(answers.messages, std::vector<std::string>{});
            EXPECT_EQ(waveimport_test::Names(doc->m_doc->m_tran), c.names) << c.link << c.untick << c.ok;
        }
    });
}

TEST(WaveImportProgram, ALargeFileShowsItsShareReadInTheProgressPanel)
{
    guitest::WithProgram([] {
        CGuiDoc* doc = waveimport_test::NewDocWithTranWin();
        ASSERT_NE(doc, nullptr);
        // A hidden widget gets no paint events, so the window has to be visible for the watcher to
        // record anything.
        doc->m_tranWin->show();
        QLabel* panel = doc->m_tranWin->TranProgressPanel;
        panel->setText(QStringLiteral("kept"));
        guitest::TempFile big("big.isf");
        // At one byte per point this makes a curve of 17 MiB, long enough for the progress to be
        // painted many times.
        const long long points = 17 * 1024 * 1024;
        guitest::WriteAll(big.path, wavewriters::Isf(wavewriters::IsfItems(1, "LSB", points), std::string(points, '\x01')));
        waveimport_test::PaintedTexts painted(panel);
        waveimport_test::Answers answers;
        answers.files = {big.path};
        {
            ui::ScopedModalHandler handler(answers.Handler());
            ASSERT_TRUE(doc->m_tranWin->FindAction("TranDataImportAction")->Execute());
        }
        EXPECT_EQ(answers.messages, std::vector<std::string>{});
        ASSERT_EQ(doc->m_doc->m_tran->m_traces->GetSize(), 1);
        EXPECT_EQ(doc->m_doc->m_tran->m_traces->At(0)->GetData(-1)->m_count, points);
        // Percentages rising to 100, then the panel's text as the window
        // sets it again.
        std::vector<int> percents;
        // rfind with position 0 tests for a prefix. "Importing... " has 13 characters, so
        // substr(13) starts at the number, and stoi stops at the first character that is no digit.
        for (const std::string& t : painted.texts)
            if (t.rfind("Importing... ", 0) == 0)
                percents.push_back(std::stoi(t.substr(13)));
        // This is an ASSERT because back() below needs a list that isn't empty.
        ASSERT_GE(percents.size(), 50u);
        EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
        EXPECT_EQ(percents.back(), 100);
        EXPECT_EQ(panel->text().indexOf(QStringLiteral("Importing")), -1);
        // A small file shows nothing.
        waveimport_test::PaintedTexts quiet(panel);
        guitest::TempFile small("small.isf");
        guitest::WriteAll(small.path, wavewriters::Isf(wavewriters::IsfItems(1, "LSB", 1), "\x01"));
        // The handler reads files when the dialog comes up, so replacing the list is enough to
        // reuse the same answers for a second import.
        answers.files = {small.path};
        {
            ui::ScopedModalHandler handler(answers.Handler());
            ASSERT_TRUE(doc->m_tranWin->FindAction("TranDataImportAction")->Execute());
        }
        for (const std::string& t : quiet.texts)
            EXPECT_EQ(t.find("Importing"), std::string::npos) << t;
    });
}

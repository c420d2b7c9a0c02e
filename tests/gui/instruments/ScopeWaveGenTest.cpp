/*
 * Drives the Wave Gen page of the scope window inside the running program, with a simulated
 * instrument library logging the exchanges, and checks commands, preview and page state. A test
 * builds its Bench first, because that sets the environment naming the library and its scenario,
 * then opens a circuit, scans for the instrument and picks a source. The page prepares a waveform
 * from a component, a trace or a function, and the Write action turns it into commands and, for
 * sampled waveforms, a binary block. The log accumulates, so it is emptied with Forget before a
 * step whose writes are compared as a whole list.
 */
#include "ScopeWindowBench.h"

#include "Cmps.h"
#include "Doc.h"
#include "ElemSet.h"
#include "ElemV.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "PaintBox.h"
#include "Pct.h"
#include "Pcts.h"
#include "Sheet.h"
#include "Settings.h"
#include "Sheets.h"
#include "Trace.h"
#include "TranCurs.h"
#include "Traces.h"
#include "TranWin.h"
#include "WaveGenPrepare.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>

#include <algorithm>

namespace scope_wavegen_test {

using scope_window_test::Bench;

// Needs a Bench already alive, since the click on ResourcesBtn makes the program talk to the
// library. The scan's own exchanges are dropped at the end, so later calls of Writes and Balanced
// cover only what the Wave Gen page causes.
TScopeForm* Scanned(Bench& bench)
{
    TScopeForm* f = scope_window_test::OpenScope();
    QTest::mouseClick(f->ResourcesBtn, Qt::LeftButton);
    f->PageControl->setCurrentWidget(f->WGTabSheet);
    bench.Forget();
    return f;
}

// Picks a source kind in the combo box as a user does.
void Source(TScopeForm* f, int kind)
{
    // Setting the index from code does not make Qt emit activated, which is reserved for user
    // action, so the signal is emitted by hand to reach the page's handler.
    f->WGSourceComboBox->setCurrentIndex(kind);
    emit f->WGSourceComboBox->activated(kind);
}

// A function source of t over 0 ... 1 s with 100 points.
void RampOfT(TScopeForm* f)
{
    Source(f, wgsFunction);
    f->WGStartEdit->setText("0");
    f->WGEndEdit->setText("1");
    // The end point is left out: the samples lie at 0, 0.01 ... 0.99, which is why the tests
    // expect a high level of 990e-3 and not 1.
    f->WGPointsEdit->setText("100");
    f->WGFunctionMemo->setPlainText("t");
}

// Compares whole lines, so a command with another argument does not count as present.
bool Has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Gives lines.size() when the line is absent, so an absent line sorts after those present. The
// caller checks with Has where presence matters.
size_t Index(const std::vector<std::string>& lines, const std::string& line)
{
    return static_cast<size_t>(std::find(lines.begin(), lines.end(), line) - lines.begin());
}

// V1 of the document made a sine source and selected in the schematic.
CCmp* SelectedSine(CGuiDoc* doc)
{
    CCmp* v1 = doc->m_doc->m_cmps->GetCmpName("V1");
    EXPECT_NE(v1, nullptr);
    if (!v1)
        return nullptr;
    // Offset 1 and amplitude 2 make the sine swing from 1 - 2 = -1 V to 1 + 2 = 3 V, the levels
    // expected in the commands.
    v1->m_model = mn_Sin;
    CSignal* s = v1->GetSignal();
    s->m_u0.m_value = 1;
    s->m_u1.m_value = 2;
    s->m_period.m_value = 1e-3;
    CSheet* sheet = doc->m_sheets->GetSheet(-1);
    // Assigns the flag on each element of the sheet instead of only setting V1's, because
    // GetOneSelectedCmp is to find V1 as the sole selection.
    for (int i = 0; sheet && i < sheet->m_pcts->GetSize(); ++i)
        sheet->m_pcts->GetAt(i)->m_selected = sheet->m_pcts->GetAt(i)->m_cmp == v1;
    EXPECT_EQ(doc->GetOneSelectedCmp(), v1);
    return v1;
}

// Starts a transient run of the document from its graph window with F6.
void StartRun(CGuiDoc* doc)
{
    doc->OpenTran(true, false);
    TTranWinForm* win = doc->m_tranWin;
    // The key press goes through the graph window's shortcut handling, so the window is activated,
    // its plot focused and the actions brought up to date before F6 is sent. The call returns with
    // the run possibly still going; callers wait on IsTranRunning.
    win->activateWindow();
    win->PaintBox->setFocus();
    ui::UpdateActionsNow();
    QTest::keyClick(win->PaintBox, Qt::Key_F6);
}

}  // namespace scope_wavegen_test

// Walks one Keysight session through a sine taken from the schematic, the two check boxes, an
// arbitrary waveform and a refused point count. The steps build on each other: the boxes keep the
// state left by earlier clicks, and the log is emptied between them.
TEST(ScopeWaveGen, TheSelectedSineAndAnArbitraryWaveformGoToAKeysight)
{
    guitest::WithProgram([] {
        using namespace scope_wavegen_test;
        guitest::StopStartUpTimers();
        Bench bench("resource K::INSTR keysight\n");
        CGuiDoc* doc = guitest::OpenRlcWithWindows();
        ASSERT_NE(doc, nullptr);
        // Must come before the page's source is set to the component, because the page takes V1
        // from the schematic selection.
        ASSERT_NE(SelectedSine(doc), nullptr);
        TScopeForm* f = Scanned(bench);
        // Maker 2 selects the :WGEN commands and 16-bit codes; 3, in the next test, selects the
        // :AFG commands and floats.
        ASSERT_EQ(f->Maker(), 2);
        ASSERT_TRUE(scope_window_test::TabShown(f->PageControl, f->WGTabSheet));
        Source(f, wgsComponent);
        EXPECT_EQ(f->WGPreviewLabel->text(), "Wave Gen function: SIN");
        EXPECT_EQ(f->WGNameEdit->text(), "V1");
        scope_window_test::Press(f, f->WriteAction);
        EXPECT_EQ(bench.Writes(), (std::vector<std::string>{":WGEN:FUNC SIN", ":WGEN:PER 0.001", ":WGEN:VOLT:LOW -1",
                                                             ":WGEN:VOLT:HIGH 3"}));
        EXPECT_EQ(f->StatusText(), "OK");
        // Scanned emptied the log, so this covers the handles opened for the write alone. It also
        // fails if nothing was opened at all.
        EXPECT_TRUE(bench.Balanced());
        // The preview: 3 V at the top of the plot, -1 V a third of it below the zero row.
        const QImage shown = f->WGPaintBox->Image();
        const int ym = shown.height() / 2;
        // Half the plot height in pixels for the largest level, with the same margin of 10 and
        // divisor 2.2 as the plot uses. The 3 V peak takes all of a, so -1 V reaches a / 3 below
        // the middle row.
        const int a = static_cast<int>((shown.height() - 10) / 2.2);
        int top = shown.height(), bottom = -1;
        // Finds the highest and lowest row holding a pure blue pixel, the colour of the curve; the
        // mask drops the alpha byte. If no curve was drawn, top stays at the image height and
        // bottom at -1, and both checks below fail.
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if ((shown.pixel(x, y) & 0xFFFFFF) == 0x0000FFu) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        EXPECT_NEAR(top, ym - a, 1);
        EXPECT_NEAR(bottom, ym + a / 3, 2);

        // The output and interpolation boxes.
        bench.Forget();
        QTest::mouseClick(f->WGCheckBox, Qt::LeftButton);
        EXPECT_EQ(bench.Writes(), std::vector<std::string>{":WGEN:OUTP 1"});
        EXPECT_TRUE(f->Config().m_wgOn);
        // Makes the first write after the library is next opened fail. Play restarts the counters,
        // so the writes already made do not count.
        bench.Play("resource K::INSTR keysight\nfail write 1\n");
        QTest::mouseClick(f->WGCheckBox, Qt::LeftButton);
        EXPECT_FALSE(f->Config().m_wgOn);  // the new state stays though the command failed
        EXPECT_NE(f->StatusText(), "OK");
        // Restores a scenario without failures, and the log is then emptied so the failed command
        // does not show up in the next comparison.
        bench.Play("resource K::INSTR keysight\n");
        bench.Forget();
        QTest::mouseClick(f->WGInterpolateCheckBox, Qt::LeftButton);
        EXPECT_EQ(bench.Writes(), std::vector<std::string>{":WGEN:ARB:INT 0"});
        EXPECT_FALSE(f->Config().m_wgInterpolate);

        // An arbitrary waveform: its commands, then one block of 100 codes.
        RampOfT(f);
        EXPECT_EQ(f->WGPreviewLabel->text(), "Wave Gen function: ARBitrary");
        bench.Forget();
        scope_window_test::Press(f, f->WriteAction);
        const std::vector<std::string> w = bench.Writes();
        // An assertion, not an expectation, because the iterators below reach four elements into
        // the vector.
        ASSERT_GE(w.size(), 4u);
        EXPECT_EQ(std::vector<std::string>(w.begin(), w.begin() + 4),
                  (std::vector<std::string>{":WGEN:FUNC ARB", ":WGEN:PER 1", ":WGEN:VOLT:LOW 0",
                                            ":WGEN:VOLT:HIGH 990e-3"}));
        // The block is looked for in the raw log, since its bytes may contain line breaks that
        // Lines would split on.
        const std::string log = guitest::ReadAll(bench.log);
        // The 8 says that eight digits of byte count follow: 00000200 is 200 bytes, 100 codes of
        // two bytes each.
        const std::string header = "write :WGEN:ARB:DATA:DAC #800000200";
        const size_t at = log.find(header);
        ASSERT_NE(at, std::string::npos);
        const size_t data = at + header.size();
        // Guards the indexing below: 200 data bytes, the line feed ending the message and one more
        // character of the log.
        ASSERT_GE(log.size(), data + 202);
        EXPECT_EQ(log[data + 200], '\n');
        // The first sample of t is the minimum, scaled to -1 and coded as -512, which is 0xFE00 in
        // two's complement and so goes out as 00 FE.
        EXPECT_EQ(static_cast<unsigned char>(log[data]), 0x00);  // -512 little-endian
        EXPECT_EQ(static_cast<unsigned char>(log[data + 1]), 0xFE);
        EXPECT_EQ(f->StatusText(), "OK");

        // Points "1": nothing prepared, the points row stays, the memo and range go.
        f->WGPointsEdit->setText("1");
        // Activates the source again so that the page prepares with the new count. The points row
        // has to stay visible, or the user could not correct the number.
        Source(f, wgsFunction);
        EXPECT_EQ(f->WGPreviewLabel->text(), "Wrong number of points");
        EXPECT_FALSE(f->WGPointsEdit->isHidden());
        EXPECT_TRUE(f->WGFunctionMemo->isHidden() && f->WGStartEdit->isHidden() && f->WGEndEdit->isHidden());
        bench.Forget();
        scope_window_test::Press(f, f->WriteAction);
        EXPECT_TRUE(bench.Writes().empty());
        EXPECT_EQ(f->StatusText(), "No data to send");
    });
}

// Covers the float block of maker 3, then changes the session's fields directly to reach the cases
// where sending does nothing.
TEST(ScopeWaveGen, TektronixTakesFloatsAndOtherMakersNothing)
{
    guitest::WithProgram([] {
        using namespace scope_wavegen_test;
        guitest::StopStartUpTimers();
        Bench bench("resource T::INSTR tektronix\n");
        ASSERT_NE(guitest::OpenRlcWithWindows(), nullptr);
        TScopeForm* f = Scanned(bench);
        ASSERT_EQ(f->Maker(), 3);
        RampOfT(f);
        scope_window_test::Press(f, f->WriteAction);
        const std::vector<std::string> w = bench.Writes();
        ASSERT_TRUE(Has(w, ":AFG:ARB:EMEM:POINTS:ENC BIN"));
        // The binary encoding is chosen ahead of the waveform's settings and data.
        EXPECT_LT(Index(w, ":AFG:ARB:EMEM:POINTS:ENC BIN"), Index(w, ":AFG:PERI 1"));
        const std::string log = guitest::ReadAll(bench.log);
        // The same 100 samples as for the other maker, but as floats of four bytes: 100 * 4 = 400,
        // with the line feed right after them.
        const std::string header = "write :AFG:ARB:EMEM:POINTS #800000400";
        const size_t at = log.find(header);
        ASSERT_NE(at, std::string::npos);
        ASSERT_GE(log.size(), at + header.size() + 401);
        EXPECT_EQ(log[at + header.size() + 400], '\n');
        EXPECT_EQ(f->StatusText(), "OK");
        // Interpolation there changes the preview only: steps when off.
        bench.Forget();
        const QImage lines = f->WGPaintBox->Image();
        QTest::mouseClick(f->WGInterpolateCheckBox, Qt::LeftButton);
        EXPECT_TRUE(bench.Writes().empty());
        EXPECT_NE(f->WGPaintBox->Image(), lines);
        EXPECT_EQ(f->StatusText(), "OK");
        QTest::mouseClick(f->WGCheckBox, Qt::LeftButton);
        EXPECT_EQ(bench.Writes(), std::vector<std::string>{":AFG:OUTP:STATE 1"});

        // An instrument of no generator dialect gets nothing and "OK".
        f->Session().m_maker = 5;
        bench.Forget();
        f->WGSend();
        EXPECT_TRUE(bench.Writes().empty());
        EXPECT_EQ(f->StatusText(), "OK");
        // Without the library bound nothing is sent or shown.
        f->Session().m_visa = false;
        bench.Forget();
        // Emptied first so that the check below sees only text added by this call of WGSend.
        f->LogMemo->clear();
        f->WGSend();
        EXPECT_TRUE(bench.Writes().empty());
        EXPECT_TRUE(f->LogMemo->toPlainText().isEmpty());
    });
}

// Checks that the page holds its component by id and looks it up again on use, so a deletion
// leaves no dangling pointer behind.
TEST(ScopeWaveGen, ADeletedSourceComponentLeavesNoSource)
{
    guitest::WithProgram([] {
        using namespace scope_wavegen_test;
        guitest::StopStartUpTimers();
        Bench bench("resource K::INSTR keysight\n");
        CGuiDoc* doc = guitest::OpenRlcWithWindows();
        ASSERT_NE(doc, nullptr);
        CCmp* v1 = SelectedSine(doc);
        ASSERT_NE(v1, nullptr);
        TScopeForm* f = Scanned(bench);
        Source(f, wgsComponent);
        ASSERT_EQ(f->WGCmp(), v1);
        // Read before the deletion, since v1 must not be dereferenced after it.
        const int id = v1->m_id;
        // Removes V1 because SelectedSine left it as the only selected element.
        doc->DeleteSelected(true);
        ASSERT_EQ(doc->m_doc->m_cmps->GetCmp(id), nullptr);
        // The components window moves on to another component; the page
        // never reads the deleted one.
        EXPECT_TRUE(f->WGCmp() == nullptr || f->WGCmp()->m_id != id);
        f->UpdateWG(true);
        EXPECT_NE(f->WGNameEdit->text(), "V1");
        // Kept as the source when nothing told the page: looked up, not found.
        f->m_wgCmpId = id;
        EXPECT_EQ(f->WGCmp(), nullptr);
        f->UpdateWG(true);
        EXPECT_EQ(f->WGPreviewLabel->text(), "Component not selected");
        EXPECT_EQ(f->WaveGenPrepared().function, wgNone);
    });
}

// Follows a trace source from selection in the settings panel through cursor order and a hidden
// window to deletion of the trace.
TEST(ScopeWaveGen, ATraceClickedInTheSettingsPanelBecomesTheSource)
{
    guitest::WithProgram([] {
        using namespace scope_wavegen_test;
        guitest::StopStartUpTimers();
        Bench bench("resource K::INSTR keysight\n");
        CGuiDoc* doc = nullptr;
        CTrace* v = guitest::OpenRlcWithVC1(doc);
        ASSERT_NE(v, nullptr);
        StartRun(doc);
        // Waits for both data and the end of the run, because just after F6 the run may not have
        // produced anything yet.
        ASSERT_TRUE(QTest::qWaitFor([&] { return v->GetData(0) && !doc->IsTranRunning(); }, 30000));
        CTraces* traces = doc->m_tranGuiTran->m_traces;
        // Clears selections left by the run or the document, so the page starts with no trace to
        // pick up.
        for (int i = 0; i < traces->GetSize(); ++i)
            traces->At(i)->m_selected = false;
        CGuiTran* view = doc->m_tranGuiTran;
        // The cursors bound the part of the trace that is sampled; the period is cursor 2 minus
        // cursor 1, here 1e-3 s.
        view->m_cursor1->m_pos = 0;
        view->m_cursor2->m_pos = 1e-3;
        TScopeForm* f = Scanned(bench);
        Source(f, wgsTrace);
        EXPECT_EQ(f->WGPreviewLabel->text(), "Trace not selected");
        SettingsForm->InitSettings(doc, doc->m_tranSettings, SettingsForm->TranTracesTabSheet);
        SettingsForm->show();
        QListWidget* rows = SettingsForm->TracesCheckListBox;
        const int row = traces->IndexOfTrace(v);
        ASSERT_GE(row, 0);
        rows->clearSelection();
        rows->item(row)->setSelected(true);
        EXPECT_EQ(f->WGTrace(), v);
        EXPECT_EQ(f->WGNameEdit->text().toStdString(), v->GetTraceName().str());
        EXPECT_EQ(f->WGPreviewLabel->text(), "Wave Gen function: ARBitrary");
        EXPECT_DOUBLE_EQ(f->WaveGenPrepared().period, 1e-3);
        // Cursors the other way round: the samples run backwards.
        const std::vector<float> forward = f->WaveGenPrepared().samples;
        view->m_cursor1->m_pos = 1e-3;
        view->m_cursor2->m_pos = 0;
        f->UpdateWG(false);
        EXPECT_DOUBLE_EQ(f->WaveGenPrepared().period, -1e-3);
        ASSERT_EQ(f->WaveGenPrepared().samples.size(), forward.size());
        // Running back from 1e-3, the second sample falls one step before that end, where the
        // forward series stopped. The samples are scaled to -1 ... 1, and the tolerance allows for
        // the two series covering slightly different points.
        EXPECT_NEAR(f->WaveGenPrepared().samples[1], forward.back(), 0.05);

        // Hidden, the window keeps its source whatever the panel selects.
        f->hide();
        rows->clearSelection();
        EXPECT_EQ(f->WGTrace(), v);
        // Shown and selected again so that the panel has the trace selected when TracesDelete
        // runs.
        f->show();
        rows->item(row)->setSelected(true);
        // Deleting the source trace: the panel tells the page there is none.
        ASSERT_TRUE(SettingsForm->TracesDelete(true, false));
        EXPECT_EQ(f->WGTrace(), nullptr);
        EXPECT_EQ(f->WGPreviewLabel->text(), "Trace not selected");
    });
}

// A preview parses the component's list text, and the simulation keeps its own parsed table in the
// same CSignal. The test compares that table, and then the results of a run, with and without
// previews.
TEST(ScopeWaveGen, PreviewingAListSourceLeavesItsRunAlone)
{
    guitest::WithProgram([] {
        using namespace scope_wavegen_test;
        guitest::StopStartUpTimers();
        Bench bench("resource K::INSTR keysight\n");
        CGuiDoc* doc = nullptr;
        CTrace* v = guitest::OpenRlcWithVC1(doc);
        ASSERT_NE(v, nullptr);
        CCmp* v1 = doc->m_doc->m_cmps->GetCmpName("V1");
        ASSERT_NE(v1, nullptr);
        v1->m_model = mn_List;
        v1->GetSignal()->m_list_text = "0, 0, 1e-3, 1, 2e-3, 0";
        // Collects the y values of the trace's first data set, or nothing if there is none. Called
        // after each run, so it looks the data up again each time.
        const auto values = [&] {
            std::vector<double> out;
            CData* d = v->GetData(0);
            for (int i = 0; d && i < d->m_count; ++i) {
                double x = 0, y = 0;
                d->GetDataAt(i, &x, &y, false);
                out.push_back(y);
            }
            return out;
        };
        StartRun(doc);
        ASSERT_TRUE(QTest::qWaitFor([&] { return v->GetData(0) && !doc->IsTranRunning(); }, 30000));
        const std::vector<double> plain = values();
        ASSERT_FALSE(plain.empty());
        // A copy taken before the first preview, to compare against what the signal holds
        // afterwards.
        const std::vector<SSignalSample> table = v1->GetSignal()->m_samples;
        const int count = v1->GetSignal()->m_count;

        TScopeForm* f = Scanned(bench);
        Source(f, wgsComponent);
        // Hands V1 to the page directly, as this test does not select it in the schematic.
        f->SetCmp(v1);
        EXPECT_EQ(f->WGPreviewLabel->text(), "Wave Gen function: ARBitrary");
        // The list's times run from 0 to 2e-3, and that span becomes the period.
        EXPECT_DOUBLE_EQ(f->WaveGenPrepared().period, 2e-3);
        ASSERT_EQ(v1->GetSignal()->m_samples.size(), table.size());
        for (size_t i = 0; i < table.size(); ++i)
            EXPECT_TRUE(v1->GetSignal()->m_samples[i].t == table[i].t && v1->GetSignal()->m_samples[i].v == table[i].v);
        EXPECT_EQ(v1->GetSignal()->m_count, count);
        // A run with previews made meanwhile gives the same result.
        StartRun(doc);
        int previews = 0;
        // Alternates previews with event handling so that they fall in the middle of the run. The
        // limit bounds the loop if the run does not end; the wait below then decides.
        for (; doc->IsTranRunning() && previews < 100000; ++previews) {
            f->UpdateWG(false);
            QCoreApplication::processEvents();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !doc->IsTranRunning(); }, 30000));
        // Compared exactly: any influence of a preview on the signal table would shift the
        // computed values.
        EXPECT_EQ(values(), plain);
    });
}

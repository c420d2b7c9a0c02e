/*
 * Drives the oscilloscope window with clicks, key presses and actions against a simulated
 * instrument, and checks the widgets, the status text and the exact commands sent. A test
 * describes the instrument in a Bench scenario, opens the form, and connects by clicking
 * ResourcesBtn or through ScopeOn. Play swaps the scenario in mid-test; SelectInstrument(0) or the
 * refresh action then makes the form identify the instrument again. Forget drops the traffic
 * recorded so far, so it has to come just before the step whose Writes() are compared. The checks
 * tie the scenario's makers to the numbers of Maker(): 0 for no instrument, 1 for one that is not
 * identified, 2 for keysight and agilent, 3 for tektronix, 4 for tektronix5 and 5 for lecroy.
 */
#include "GuiTest.h"
#include "ScopeWindowBench.h"

#include "Action.h"
#include "Clipboard.h"
#include "Data.h"
#include "Doc.h"
#include "DocHost.h"
#include "Globals.h"
#include "GuiDoc.h"
#include "Main.h"
#include "Scope.h"
#include "ScopeSettings.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "visa_sim/SimBench.h"
#include "xml.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>


TEST(ScopeWindow, WithoutTheLibraryOnlyTheRefreshButtonShowsAndSaysWhatIsMissing)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        const std::string missing = scope_window_test::Home() + "/no-such-visa.so";
        setenv("ZQ9_VISA_LIBRARY", missing.c_str(), 1);
        TScopeForm* f = scope_window_test::OpenScope();
        EXPECT_TRUE(f->ResourcesBtn->isVisible());
        EXPECT_FALSE(f->ResourcesListBox->isVisible());
        EXPECT_FALSE(f->StartTimer->isActive());
        // The states are brought up to date by hand, so the checks below do not depend on when the
        // program would next refresh them.
        ui::UpdateActionsNow();
        for (ui::TAction* a : {f->ReadAction, f->RunAction, f->SingleAction, f->StopAction, f->UpdateAction})
            EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
        EXPECT_TRUE(f->RefreshAction->isEnabled());
        f->Session().m_visa = true;  // as a last session that had bound it
        std::vector<guitest::ShownBox> shown;
        {
            // The recorder lives just for the click. Its list is copied to shown before the block
            // ends, because the checks come after the recorder is gone.
            guitest::ModalRecorder boxes;
            QTest::mouseClick(f->ResourcesBtn, Qt::LeftButton);
            shown = boxes.Shown();
        }
        // Unset ahead of the first ASSERT, which returns from the lambda when it fails and would
        // leave the variable set for later tests in the same process.
        unsetenv("ZQ9_VISA_LIBRARY");
        const std::string text = "Unable to load library: " + missing + "\r\nInstall the library and restart ZQ9";
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text.toStdString(), text);
        EXPECT_EQ(f->StatusText().toStdString(), text);
        // The log is searched for the first line alone, so the check does not depend on how the
        // text widget keeps the \r\n between the two lines.
        EXPECT_TRUE(f->LogMemo->toPlainText().contains(QString::fromStdString("Unable to load library: " + missing)));
        // The flag was true before the click, so false here shows that the failed load cleared it.
        EXPECT_FALSE(f->Session().m_visa);
        EXPECT_TRUE(f->ResourcesBtn->isVisible());
        // The preferences say so at once: the next start does not scan.
        CXMLNode prefs("ZQ9_preferences");
        // With m_store false the node is read from rather than written to, so GetNode and
        // GetAttribute below return what the file holds.
        prefs.m_store = false;
        ASSERT_TRUE(prefs.ReadFromFile(m_prefFileName)) << prefs.m_error.str();
        CXMLNode* node = prefs.GetNode("Scope", 0);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->GetAttribute("dll", ""), "false");
        EXPECT_EQ(f->windowTitle(), "Scope");
        // The rest of the program goes on.
        EXPECT_TRUE(MainForm->FileNewDoc());
    });
}

TEST(ScopeWindow, AScanThroughTheLibraryListsAndSelectsWhatItFinds)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        // In these scenarios a real newline ends a scenario line, while the escaped \\n stays in
        // the text as backslash and n and belongs to the instrument's reply.
        scope_window_test::Bench bench("resource USB0::0x2A8D::1::INSTR keysight\n"
                                       "reply :CHAN1:LAB? => \"VIN\"\\n\nreply :CHAN2:LAB? => \"VOUT\"\\n\n"
                                       "reply :CHAN3:LAB? => \"IL\"\\n\nreply :CHAN4:LAB? => \"SW\"\\n\n");
        TScopeForm* f = scope_window_test::OpenScope();
        QTest::mouseClick(f->ResourcesBtn, Qt::LeftButton);
        EXPECT_TRUE(f->Session().m_visa);
        EXPECT_FALSE(f->ResourcesBtn->isVisible());
        ASSERT_EQ(f->ResourcesListBox->count(), 1);
        EXPECT_EQ(f->ResourcesListBox->currentRow(), 0);
        EXPECT_EQ(f->windowTitle(), "Scope - USB0::0x2A8D::1::INSTR - KEYSIGHT");
        EXPECT_EQ(f->Maker(), 2);
        // The quotes of the label replies are gone and the label follows the channel name, so the
        // reply "VIN" in quotes becomes CH1  :  VIN. The suffix [x] or [ ] is the state of the
        // check box.
        EXPECT_EQ(scope_window_test::Entries(f->AnalogCheckListBox),
                  (std::vector<std::string>{"CH1  :  VIN [x]", "CH2  :  VOUT [x]", "CH3  :  IL [ ]",
                                            "CH4  :  SW [ ]"}));
        EXPECT_EQ(f->StatusText(), "OK");
        EXPECT_TRUE(f->ReadAgilentToolButton->isVisible());
        EXPECT_FALSE(f->ReadToolButton->isVisible());
        EXPECT_TRUE(bench.Balanced());
        EXPECT_TRUE(f->m_calls.Has("AnalogSelect 0"));

        // A rescan keeps the selected resource while it is found.
        bench.Play("resource A::INSTR lecroy\nresource USB0::0x2A8D::1::INSTR keysight\n");
        scope_window_test::Press(f, f->RefreshAction);
        ASSERT_EQ(f->ResourcesListBox->count(), 2);
        // The resource moved from row 0 to row 1 because A::INSTR now comes first. The selection
        // follows the name, not the row number.
        EXPECT_EQ(f->ResourcesListBox->currentRow(), 1);
        // A click selects another; it is a LeCroy.
        QListWidgetItem* first = f->ResourcesListBox->item(0);
        // The click goes to the viewport because visualItemRect is given in viewport coordinates
        // and a Qt item view takes its mouse input there.
        QTest::mouseClick(f->ResourcesListBox->viewport(), Qt::LeftButton, {},
                          f->ResourcesListBox->visualItemRect(first).center());
        EXPECT_EQ(f->windowTitle(), "Scope - A::INSTR - LECROY");
        EXPECT_TRUE(f->RunLeCroyToolButton->isVisible());
        EXPECT_FALSE(f->RunToolButton->isVisible());
        // isHidden asks whether the widget itself was hidden. isVisible would also be false for a
        // widget that merely sits on a tab page that is not in front.
        EXPECT_TRUE(f->AnalogLabelEdit->isHidden());
        EXPECT_EQ(scope_window_test::Entries(f->AnalogCheckListBox),
                  (std::vector<std::string>{"CH1 [x]", "CH2 [ ]", "CH3 [ ]", "CH4 [ ]"}));
        EXPECT_FALSE(scope_window_test::TabShown(f->ScopePageControl, f->DigitalTabSheet));

        // None found: the instrument-less defaults.
        bench.Play("");
        scope_window_test::Press(f, f->RefreshAction);
        EXPECT_EQ(f->ResourcesListBox->count(), 0);
        EXPECT_EQ(f->windowTitle(), "Scope - None");
        EXPECT_EQ(f->Maker(), 0);
        EXPECT_EQ(f->AnalogCheckListBox->count(), 4);
        EXPECT_EQ(f->DigitalCheckListBox->count(), 16);
        EXPECT_EQ(f->BusCheckListBox->count(), 4);
        // With no instrument the lists are filled with checked entries: 4 analog, 16 digital and 4
        // bus. Taking the last three characters relies on entries of at least that length; a
        // shorter one would make the unsigned size wrap and substr throw.
        for (QListWidget* list : {f->AnalogCheckListBox, f->DigitalCheckListBox, f->BusCheckListBox})
            for (const std::string& e : scope_window_test::Entries(list))
                EXPECT_EQ(e.substr(e.size() - 3), "[x]") << e;
        for (QWidget* page : {f->DigitalTabSheet, f->BusTabSheet, f->SegmTabSheet})
            EXPECT_TRUE(scope_window_test::TabShown(f->ScopePageControl, page));
        EXPECT_FALSE(scope_window_test::TabShown(f->ScopePageControl, f->FastFrameTabSheet));
        EXPECT_FALSE(scope_window_test::TabShown(f->ScopePageControl, f->SequenceTabSheet));
        EXPECT_TRUE(scope_window_test::TabShown(f->PageControl, f->WGTabSheet));
        EXPECT_EQ(f->SegmIndexListBox->count(), 10);
        EXPECT_TRUE(bench.Balanced());
    });
}

TEST(ScopeWindow, AcquisitionSendsEachMakersSequence)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        scope_window_test::Bench bench("resource K::INSTR keysight\n");
        TScopeForm* f = scope_window_test::OpenScope();
        QTest::mouseClick(f->ResourcesBtn, Qt::LeftButton);
        ASSERT_EQ(f->Maker(), 2);
        // A row names the instrument to play, the action as a pointer to a form member, the
        // trigger mode to set first, and the complete list of commands expected. The same
        // RunAction gives ":RUN" for keysight but two ":ACQUIRE" commands for tektronix. The
        // resource is K::INSTR in each row, so list row 0 stays valid and no new scan is needed.
        const struct {
            const char* scenario;
            ui::TAction* TScopeForm::*action;
            bool autoMode;
            std::vector<std::string> writes;
        } cases[] = {
            {"resource K::INSTR keysight\n", &TScopeForm::RunAction, true, {":RUN"}},
            {"resource K::INSTR keysight\n", &TScopeForm::SingleAction, true, {":SING"}},
            {"resource K::INSTR tektronix\n", &TScopeForm::RunAction, true,
             {":ACQUIRE:STOPAFTER RUNSTOP", ":ACQUIRE:STATE 1"}},
            {"resource K::INSTR tektronix5\n", &TScopeForm::StopAction, true, {":ACQUIRE:STATE 0"}},
            {"resource K::INSTR lecroy\n", &TScopeForm::RunLeCroyAction, false, {"TRMD NORMAL"}},
            {"resource K::INSTR lecroy\n", &TScopeForm::SingleAction, true, {"TRMD SINGLE", "ARM", "FRTR"}},
        };
        for (const auto& c : cases) {
            bench.Play(c.scenario);
            f->SelectInstrument(0);
            f->m_autoMode = c.autoMode;
            // Selecting identifies the instrument, and that traffic would otherwise stand in front
            // of the action's commands and break the exact comparison below.
            bench.Forget();
            // The arrow-star operator binds more loosely than the dot, so this reads as
            // f->*(c.action) and needs no parentheses.
            scope_window_test::Press(f, f->*c.action);
            EXPECT_EQ(bench.Writes(), c.writes) << c.scenario;
            EXPECT_EQ(f->StatusText(), "OK") << c.scenario;
            EXPECT_TRUE(bench.Balanced()) << c.scenario;
        }
        // The LeCroy run button's menu sets the trigger mode.
        bench.Play("resource K::INSTR lecroy\n");
        f->SelectInstrument(0);
        // Started from false so that the change can come from the menu item alone. If no item were
        // called Auto, the loop would trigger nothing and the check after it would fail.
        f->m_autoMode = false;
        for (QAction* item : f->ScopeRunPopupMenu->actions())
            if (item->text() == "Auto")
                item->trigger();
        EXPECT_TRUE(f->m_autoMode);
        // An instrument that is not identified: the actions are off.
        bench.Play("resource K::INSTR unknown\nreply *IDN? => timeout\n");
        f->SelectInstrument(0);
        ui::UpdateActionsNow();
        EXPECT_FALSE(f->RunAction->isEnabled());
        // No instrument at all: every action succeeds without a word sent.
        bench.Play("");
        scope_window_test::Press(f, f->RefreshAction);
        ASSERT_EQ(f->Maker(), 0);
        bench.Forget();
        for (ui::TAction* a : {f->RunAction, f->SingleAction, f->StopAction, f->UpdateAction}) {
            // The bar is emptied before the press, so that the "OK" must come from this action and
            // cannot be left over from the one before.
            f->ScopeStatusBar->clear();
            scope_window_test::Press(f, a);
            EXPECT_EQ(f->StatusText(), "OK") << a->objectName().toStdString();
        }
        scope_window_test::Type(f, "*IDN?");
        EXPECT_EQ(f->StatusText(), "OK");
        EXPECT_TRUE(bench.Lines().empty());
    });
}

TEST(ScopeWindow, TheConsoleSendsALineAndKeepsItsHistory)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        scope_window_test::Bench bench("resource T::INSTR tektronix\nreply :CONFIG:AFG? => 1\\n\n");
        TScopeForm* f = scope_window_test::OpenScope();
        QTest::mouseClick(f->ResourcesBtn, Qt::LeftButton);
        ASSERT_EQ(f->Maker(), 3);
        f->PageControl->setCurrentWidget(f->LogTabSheet);
        bench.Forget();
        // The blanks around the command are not sent: the list of writes below has ":CONFIG:AFG?"
        // without them. The log shows the command and its answer on one line.
        scope_window_test::Type(f, "  :CONFIG:AFG?  ");
        EXPECT_EQ(f->GetReadStr(), "1");
        EXPECT_TRUE(f->LogMemo->toPlainText().contains(":CONFIG:AFG? 1"));
        EXPECT_EQ(f->StatusText(), "OK");
        EXPECT_TRUE(f->LogComboBox->currentText().isEmpty());
        scope_window_test::Type(f, ":ACQUIRE:STATE 0");
        // A command that brings no answer empties the read string. Otherwise the "1" of the query
        // before would look like its reply.
        EXPECT_TRUE(f->GetReadStr().IsEmpty());
        scope_window_test::Type(f, ":CONFIG:AFG?");
        // Three lines were entered but two are kept: the repeated query moves to the top instead
        // of being listed twice, and the latest line comes first.
        ASSERT_EQ(f->LogComboBox->count(), 2);
        EXPECT_EQ(f->LogComboBox->itemText(0), ":CONFIG:AFG?");
        EXPECT_EQ(f->LogComboBox->itemText(1), ":ACQUIRE:STATE 0");
        EXPECT_EQ(bench.Writes(), (std::vector<std::string>{":CONFIG:AFG?", ":ACQUIRE:STATE 0", ":CONFIG:AFG?"}));
        // An empty line sends nothing, and leaves nothing open.
        scope_window_test::Type(f, "   ");
        EXPECT_EQ(bench.Writes().size(), 3u);
        EXPECT_EQ(f->LogComboBox->count(), 2);
        EXPECT_TRUE(bench.Balanced());
        // Escape empties the line and sends nothing.
        f->LogComboBox->lineEdit()->setText(QStringLiteral("*RST"));
        QTest::keyClick(f->LogComboBox->lineEdit(), Qt::Key_Escape);
        EXPECT_TRUE(f->LogComboBox->currentText().isEmpty());
        EXPECT_EQ(bench.Writes().size(), 3u);
        // The key must be used up by the line and not close the form as well.
        EXPECT_TRUE(f->isVisible());
        // A command too long for the buffer is refused.
        scope_window_test::Type(f, std::string(300, 'A').c_str());
        EXPECT_EQ(f->StatusText(), "Command too long");
        EXPECT_EQ(bench.Writes().size(), 3u);
        EXPECT_TRUE(bench.Balanced());
        // A click on the status bar shows the log.
        f->PageControl->setCurrentWidget(f->InstrTabSheet);
        QTest::mouseClick(f->ScopeStatusBar, Qt::LeftButton);
        EXPECT_EQ(f->PageControl->currentWidget(), f->LogTabSheet);
    });
}

TEST(ScopeWindow, WhileAScriptRunsOnlyUpdateWorks)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        scope_window_test::Bench bench("resource K::INSTR keysight\n");
        TScopeForm* f = scope_window_test::OpenScope();
        QTest::mouseClick(f->ResourcesBtn, Qt::LeftButton);
        ASSERT_EQ(f->Maker(), 2);
        bench.Forget();
        // The flag is global to the program, so its value is held in keep and put back when the
        // lambda ends, even if an assertion leaves it early.
        guitest::Keep<bool> keep(m_script_running);
        m_script_running = true;
        ui::UpdateActionsNow();
        for (ui::TAction* a : {f->RefreshAction, f->RunAction, f->SettingsAction})
            EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
        // The handlers are called directly because a disabled action does not trigger. This shows
        // that they refuse by themselves while a script runs and do not rely on the disabled
        // buttons.
        f->RefreshActionExecute(nullptr);
        f->ReadActionExecute(nullptr);
        f->RunActionExecute(nullptr);
        f->SingleActionExecute(nullptr);
        f->StopActionExecute(nullptr);
        f->ImageActionExecute(nullptr);
        f->WriteActionExecute(nullptr);
        f->SettingsActionExecute(nullptr);  // no modal: an unexpected one fails
        EXPECT_TRUE(bench.Lines().empty());
        EXPECT_FALSE(f->m_calls.Has("ReadData"));
        EXPECT_FALSE(f->m_calls.Has("WGSend"));
        f->UpdateActionExecute(nullptr);
        EXPECT_FALSE(bench.Writes().empty());
        EXPECT_EQ(f->PageControl->currentWidget(), f->ScopeTabSheet);
        EXPECT_EQ(f->StatusText(), "OK");
        m_script_running = false;
        // With the flag down the same call is recorded as "ReadData". That shows the earlier check
        // for its absence was looking for a name that does appear when a read takes place.
        f->ReadActionExecute(nullptr);
        EXPECT_TRUE(f->m_calls.Has("ReadData"));
    });
}

TEST(ScopeWindow, TheSettingsDialogAndThePreferencesNodeRoundTrip)
{
    guitest::WithProgram([] {
        TScopeForm* f = scope_window_test::OpenScope();
        // This recorder stays in place for the whole test. The handler in the block below takes
        // the dialog while it exists, so the recorder's list must still be empty at the end; an
        // entry would mean an unexpected box.
        guitest::ModalRecorder none(ui::mrCancel);
        int shown = 0;
        {
            // The handler plays the user: it gets the dialog in place of a modal loop, clicks
            // through it and returns its result. The first checks show that the dialog was filled
            // from the form's settings before it was opened.
            ui::ScopedModalHandler user([&](const ui::ModalRequest& r) {
                ++shown;
                EXPECT_EQ(r.widget, ScopeSettingsForm);
                auto* s = ScopeSettingsForm;
                EXPECT_FALSE(s->BlackCheckBox->isChecked());
                EXPECT_TRUE(s->ExpandCheckBox->isChecked());
                EXPECT_TRUE(s->TracesOverwriteRadio->isChecked());
                // The dialog has to be on the screen before its position can be measured and its
                // boxes clicked.
                s->show();
                const QPoint off = s->geometry().center() - s->screen()->availableGeometry().center();
                // The limit is on the sum of both distances, in pixels: an offset of (3, -5) gives
                // 8 and passes, (5, -5) gives 10 and fails.
                EXPECT_LE(off.manhattanLength(), 8) << off.x() << "," << off.y();
                QTest::mouseClick(s->BlackCheckBox, Qt::LeftButton);
                QTest::mouseClick(s->UseColorCheckBox, Qt::LeftButton);
                QTest::mouseClick(s->TracesNewRadio, Qt::LeftButton);
                QTest::mouseClick(s->CloseBtn, Qt::LeftButton);
                EXPECT_FALSE(s->isVisible());
                return s->ModalResult();
            });
            scope_window_test::Press(f, f->SettingsAction);
        }
        // Without this check a dialog that never opened would go unnoticed, since the expectations
        // inside the handler would simply not run.
        EXPECT_EQ(shown, 1);
        EXPECT_TRUE(f->m_blackBackground);
        EXPECT_TRUE(f->m_useScopeColor);
        EXPECT_FALSE(f->m_useScopeScale);
        EXPECT_EQ(f->m_traceMode, 1);

        // These values differ from the ones set before reading back, so a setting that is missing
        // on either way shows up as a failed check below.
        f->Session().m_visa = true;
        f->m_autoMode = false;
        f->m_pointsMode = 2;
        f->m_busUnsigned = 5;
        f->m_wgSource = 3;
        f->m_wgPoints = 250;
        f->m_wgStart = 1e-3;
        f->m_wgEnd = 2.5e-3;
        // The quotes, the ampersand and the angle brackets have a special meaning in XML, and the
        // line break in the next text is easily lost in an attribute. Both texts must come back
        // unchanged.
        f->WGFunctionMemo->setPlainText(QStringLiteral("sin(2*pi*t) & \"x\" <y>"));
        f->WGListMemo->setPlainText(QStringLiteral("0 0\n1 1"));
        CXMLNode stored("Scope");
        ASSERT_TRUE(f->SerializeScope(&stored));
        EXPECT_FALSE(f->SerializeScope(nullptr));
        EXPECT_EQ(stored.GetAttribute("dll", ""), "true");
        EXPECT_EQ(stored.GetAttribute("auto_mode", ""), "0");
        // Into a window of another session.
        f->Session().m_visa = false;
        // The form is reset by hand so that nothing read back can pass by having stayed in place.
        // m_autoMode is set to true here because false was stored.
        f->m_blackBackground = f->m_useScopeColor = false;
        f->m_traceMode = f->m_pointsMode = f->m_busUnsigned = f->m_wgSource = 0;
        f->m_autoMode = true;
        f->m_wgPoints = 100;
        f->m_wgStart = 0;
        f->m_wgEnd = 1;
        f->WGFunctionMemo->clear();
        f->WGListMemo->clear();
        // SerializeScope works in both directions, and m_store picks which one. The flag belongs
        // to the single node, so the children are switched as well; they would otherwise still be
        // in writing mode when the form reads them.
        stored.m_store = false;
        for (int i = 0; i < stored.GetNodeCount(); ++i)
            stored.GetNode(i)->m_store = false;
        ASSERT_TRUE(f->SerializeScope(&stored));
        EXPECT_TRUE(f->Session().m_visa);
        EXPECT_TRUE(f->m_blackBackground && f->m_useScopeColor && !f->m_useScopeScale);
        EXPECT_EQ(f->m_traceMode, 1);
        EXPECT_EQ(f->m_pointsMode, 2);
        EXPECT_EQ(f->m_busUnsigned, 5);
        EXPECT_FALSE(f->m_autoMode);
        EXPECT_EQ(f->m_wgSource, 3);
        EXPECT_EQ(f->m_wgPoints, 250);
        EXPECT_DOUBLE_EQ(f->m_wgStart, 1e-3);
        EXPECT_DOUBLE_EQ(f->m_wgEnd, 2.5e-3);
        EXPECT_EQ(f->WGFunctionMemo->toPlainText(), "sin(2*pi*t) & \"x\" <y>");
        EXPECT_EQ(f->WGListMemo->toPlainText(), "0 0\n1 1");
        EXPECT_TRUE(none.Shown().empty());
    });
}

TEST(ScopeWindow, ALibraryBoundLastTimeScansAtTheFirstShowing)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        scope_window_test::Bench bench("resource K::INSTR keysight\n");
        guitest::StopStartUpTimers();
        // The flag must be set before the form opens, because its first showing decides from it
        // whether to scan. Nothing clicks ResourcesBtn in this test.
        ScopeForm->Session().m_visa = true;
        scope_window_test::OpenScope();
        EXPECT_TRUE(ScopeForm->ResourcesListBox->isVisible());
        // The scan is not finished when OpenScope returns. The wait keeps the event loop running
        // and ends as soon as one resource is listed, or fails after 5000 ms.
        EXPECT_TRUE(QTest::qWaitFor([] { return ScopeForm->ResourcesListBox->count() == 1; }, 5000));
        EXPECT_EQ(ScopeForm->windowTitle(), "Scope - K::INSTR - KEYSIGHT");
    });
}

TEST(ScopeWindow, ThePagesAndToolsFollowTheMakerAndItsOptions)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        scope_window_test::Bench bench("resource K::INSTR agilent\nreply *OPT? => 0,MSO,SGM\\n\n");
        TScopeForm* f = scope_window_test::OpenScope();
        QTest::mouseClick(f->ResourcesBtn, Qt::LeftButton);
        // Agilent and keysight share maker number 2 and differ in the window title alone.
        ASSERT_EQ(f->Maker(), 2);
        EXPECT_EQ(f->windowTitle(), "Scope - K::INSTR - AGILENT");
        using scope_window_test::TabShown;
        EXPECT_TRUE(TabShown(f->ScopePageControl, f->DigitalTabSheet));
        EXPECT_TRUE(TabShown(f->ScopePageControl, f->SegmTabSheet));
        EXPECT_FALSE(TabShown(f->ScopePageControl, f->FastFrameTabSheet));
        EXPECT_FALSE(TabShown(f->PageControl, f->WGTabSheet));
        EXPECT_FALSE(f->ShowLabelsCheckBox->isHidden());
        EXPECT_EQ(f->AnalogOffsetLabel->text(), "Offset");
        // The count now comes from the instrument: 2 entries, against the 10 shown when there is
        // none.
        EXPECT_EQ(f->SegmIndexListBox->count(), 2);
        EXPECT_EQ(f->SegmIndexListBox->currentRow(), 0);
        std::vector<QString> points;
        for (QAction* item : f->ScopeReadPopupMenu->actions())
            points.push_back(item->text());
        EXPECT_EQ(points, (std::vector<QString>{"Normal", "Maximum", "Raw"}));
        // The position in the menu is the value stored: "Maximum" is at index 1, so m_pointsMode
        // becomes 1.
        f->ScopeReadPopupMenu->actions()[1]->trigger();
        EXPECT_EQ(f->m_pointsMode, 1);

        bench.Play("resource K::INSTR tektronix5\n");
        // The resource keeps its name, so selecting row 0 again is enough for the form to take
        // over the new maker, its pages and its captions.
        f->SelectInstrument(0);
        EXPECT_EQ(f->Maker(), 4);
        EXPECT_TRUE(TabShown(f->ScopePageControl, f->FastFrameTabSheet));
        EXPECT_FALSE(TabShown(f->ScopePageControl, f->SegmTabSheet));
        EXPECT_TRUE(f->ShowLabelsCheckBox->isHidden());
        EXPECT_EQ(f->AnalogOffsetLabel->text(), "Position");
        EXPECT_EQ(f->FastFrameCountEdit->text(), "5");
        EXPECT_EQ(f->BusCheckListBox->item(0)->text(), "B1  :  B1");

        bench.Play("resource K::INSTR lecroy\n");
        f->SelectInstrument(0);
        std::vector<QString> modes;
        for (QAction* item : f->ScopeRunPopupMenu->actions())
            modes.push_back(item->text());
        EXPECT_EQ(modes, (std::vector<QString>{"Auto", "Normal"}));

        // An instrument that does not answer its identity: no channels.
        bench.Play("resource K::INSTR unknown\nreply *IDN? => timeout\n");
        f->SelectInstrument(0);
        // Maker 1 is kept apart from 0. Here an instrument is present but gave no identity, so the
        // channel list is empty; with no instrument at all the list has its 4 default entries.
        EXPECT_EQ(f->Maker(), 1);
        EXPECT_EQ(f->windowTitle(), "Scope - K::INSTR - None");
        EXPECT_EQ(f->AnalogCheckListBox->count(), 0);
        EXPECT_FALSE(TabShown(f->ScopePageControl, f->DigitalTabSheet));
        EXPECT_TRUE(f->LogMemo->toPlainText().contains("Error reading from the device"));
        ui::UpdateActionsNow();
        EXPECT_FALSE(f->ReadAction->isEnabled());
        EXPECT_TRUE(bench.Balanced());
    });
}

namespace scope_window_test {

// A Keysight whose channels 1 and 2 answer n word samples of a sine of
// amplitude counts (y increment 1 mV) over two periods.
std::string SineKeysight(int n, int counts)
{
    // The point count goes into the points reply, the third field of the preamble and the sine
    // line, and these must agree. So must the byte order, given as MSBF and msbf. The preamble's
    // 1.0E-6 is the x step and its 1.0E-3 the y step, so 1000 counts make an amplitude of 1.0.
    const std::string p = std::to_string(n);
    return "resource K::INSTR keysight\n"
           "reply :WAV:POIN? => " + p + "\\n\nreply :WAV:TYPE? => NORM\\n\nreply :WAV:UNS? => 0\\n\n"
           "reply :WAV:BYT? => MSBF\\n\nreply :WAV:FORM? => WORD\\n\n"
           "reply :WAV:PRE? => 1,0," + p + ",1,1.0E-6,0,0,1.0E-3,0,0\\n\n"
           "sine :WAV:DATA? => msbf " + p + " 0 " + std::to_string(counts) + " 2\n";
}

// The largest distance of a Scope trace's current run from amplitude
// volts of the sine, and its point count.
double SineError(CTrace* trace, int n, double amplitude, int& count)
{
    // A missing trace or run gives a count of 0 and an error of 0, which looks like a perfect fit.
    // Callers therefore have to check the count as well as the error.
    CData* data = trace ? trace->GetData(0) : nullptr;
    count = data ? data->m_count : 0;
    double worst = 0;
    for (int k = 0; k < count; ++k) {
        double x = 0, y = 0;
        data->GetDataAt(k, &x, &y, false);
        EXPECT_NEAR(x, k * 1e-6, 1e-12);
        // The factor 2 beside k stands for the two periods. With n = 400 the sample k = 50 lies at
        // a quarter period, where the expected value equals the amplitude.
        worst = std::max(worst, std::abs(y - amplitude * std::sin(2 * 3.14159265358979 * 2 * k / n)));
    }
    return worst;
}

CTrace* ScopeTrace(CGuiDoc* doc, const char* name)
{
    CTraces* traces = doc->m_doc->m_tran->m_traces;
    // The type must match as well as the name, so that a trace of another kind called CH1 is not
    // taken for the scope's. The first match is returned, or null if there is none.
    for (int i = 0; i < traces->GetSize(); ++i)
        if (traces->At(i)->m_name.str() == name && traces->At(i)->m_type == 11)
            return traces->At(i);
    return nullptr;
}


}  // namespace scope_window_test

TEST(ScopeWindow, ReadPutsTheSineOfBothChannelsIntoScopeTracesAndOverwritesThemNext)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        constexpr int n = 400;
        scope_window_test::Bench bench(scope_window_test::SineKeysight(n, 1000));
        TScopeForm* f = scope_window_test::ScopeOn();
        ASSERT_EQ(f->Maker(), 2);
        CGuiDoc* doc = DocHost()->ActiveGuiDoc();
        ASSERT_NE(doc, nullptr);
        guitest::ModalRecorder none;
        scope_window_test::Press(f, f->ReadAction);
        EXPECT_TRUE(none.Shown().empty());
        EXPECT_EQ(f->StatusText(), "OK");
        ASSERT_NE(doc->m_tranWin, nullptr);
        for (const char* name : {"CH1", "CH2"}) {
            int count = 0;
            // 1000 counts of 1 mV make the amplitude 1.0. The tolerance 1e-3 is one count, which
            // leaves room for samples that are whole numbers of counts.
            EXPECT_LE(scope_window_test::SineError(scope_window_test::ScopeTrace(doc, name), n, 1.0, count), 1e-3)
                << name;
            EXPECT_EQ(count, n) << name;
        }
        EXPECT_TRUE(bench.Balanced());
        // The next read, in Overwrite mode, replaces the samples of both.
        bench.Play(scope_window_test::SineKeysight(n, 500));
        scope_window_test::Press(f, f->ReadAction);
        EXPECT_EQ(f->StatusText(), "OK");
        // Still two traces, so the second read reused them. Old samples left in place would miss
        // the new amplitude 0.5 by up to 0.5.
        EXPECT_EQ(doc->m_doc->m_tran->m_traces->GetSize(), 2);
        for (const char* name : {"CH1", "CH2"}) {
            int count = 0;
            EXPECT_LE(scope_window_test::SineError(scope_window_test::ScopeTrace(doc, name), n, 0.5, count), 1e-3)
                << name;
            EXPECT_EQ(count, n);
        }
    });
}

TEST(ScopeWindow, AFailedReadTellsTheUserOnlyAfterTheStoreIsFree)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        // The preamble comes, the block never does.
        scope_window_test::Bench bench(scope_window_test::SineKeysight(10, 100) + "reply :WAV:DATA? => timeout\n");
        TScopeForm* f = scope_window_test::ScopeOn();
        CGuiDoc* doc = DocHost()->ActiveGuiDoc();
        std::vector<guitest::ShownBox> shown;
        // Starts at -1, so the 0 expected later can come just from the handler having looked at
        // the lock.
        int heldAtBox = -1;
        {
            ui::ScopedModalHandler box([&](const ui::ModalRequest& r) {
                // The depth has to be taken while the box is up. A box stays until the user
                // answers, and a lock held that long would keep others from the store.
                heldAtBox = doc->m_doc->m_tran->LockDepth();
                shown.push_back({r.className, r.caption, QString()});
                if (auto* message = qobject_cast<QMessageBox*>(r.widget))
                    shown.back().text = message->text();
                return static_cast<int>(ui::mrOk);
            });
            scope_window_test::Press(f, f->ReadAction);
        }
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].caption, "Error");
        EXPECT_EQ(shown[0].text, "Error reading from the device\nTry again");
        EXPECT_EQ(heldAtBox, 0);
        EXPECT_TRUE(bench.Balanced());
        // Started by a script, the read only leaves its status.
        guitest::Keep<bool> keep(m_script_running);
        m_script_running = true;
        guitest::ModalRecorder none;
        // ReadData is called directly because the handler of ReadAction does nothing while a
        // script runs. The status lacks the "Try again" line, which belongs to the box.
        f->ReadData();
        EXPECT_TRUE(none.Shown().empty());
        EXPECT_EQ(f->StatusText(), "Error reading from the device");
    });
}

TEST(ScopeWindow, AScreenshotIsShownGrowsTheWindowAndIsCopiedAndSaved)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        scope_window_test::Bench bench("resource K::INSTR keysight\n");
        TScopeForm* f = scope_window_test::ScopeOn();
        // The page is put in front and the events are processed before measuring, so that the
        // sizes are those of the finished layout.
        f->PageControl->setCurrentWidget(f->DataTabSheet);
        QApplication::processEvents();
        const QSize page = f->DataTabSheet->size();
        const QSize window = f->size();
        // The picture is 100 pixels wider than the page but 20 lower, so that the window has to
        // grow in width alone.
        const int w = page.width() + 100, h = page.height() - 20;
        bench.Play("resource K::INSTR keysight\npngblock :DISP:DATA? PNG,COL => " + std::to_string(w) + " " +
                   std::to_string(h) + "\n");
        bench.Forget();
        QWidget* button = f->ScopeToolBar->widgetForAction(f->ImageAction);
        ASSERT_NE(button, nullptr);
        // The action must be enabled before the click, since a disabled button ignores the mouse.
        ui::UpdateActionsNow();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(f->StatusText(), "OK");
        EXPECT_TRUE(f->ScreenshotImage->isVisible());
        EXPECT_FALSE(f->ReadScreenshotBtn->isVisible());
        const QImage shown = f->ScreenshotImage->pixmap().toImage();
        ASSERT_EQ(shown.size(), QSize(w, h));
        // The simulator's picture is made again for the same size to serve as the reference. The
        // last pixel is among those compared, which covers the end of the data.
        const QImage sent = QImage::fromData(QByteArray::fromStdString(visasim::Png(w, h)), "PNG");
        for (const QPoint p : {QPoint(0, 0), QPoint(w / 4, h / 2), QPoint(7, 3), QPoint(w - 1, h - 1)})
            EXPECT_EQ(shown.pixel(p), sent.pixel(p)) << p.x() << "," << p.y();
        // The 110 are the 100 pixels the page lacked plus 10 to spare. The height stays, as the
        // picture fits.
        EXPECT_EQ(f->size(), QSize(window.width() + 110, window.height()));
        EXPECT_EQ(bench.Writes(), (std::vector<std::string>{":HARD:INKS ON", ":DISP:DATA? PNG,COL"}));
        // Copied and saved from the button's menu.
        QList<QAction*> items = f->ScopeImagePopupMenu->actions();
        // Makes sure that the indexes 2, for copying, and 5, for saving, exist before they are
        // used.
        ASSERT_EQ(items.size(), 6);
        items[2]->trigger();
        EXPECT_EQ(ui::GetClipboardPicture().size(), QSize(w, h));
        guitest::TempFile file("shot.png");
        {
            ui::ScopedModalHandler answer([&](const ui::ModalRequest& r) { return guitest::ChooseFile(r, file.path); });
            items[5]->trigger();
        }
        QImage back;
        ASSERT_TRUE(back.load(QString::fromStdString(file.path), "PNG"));
        EXPECT_EQ(back.pixel(w / 4, h / 2), sent.pixel(w / 4, h / 2));
    });
}

TEST(ScopeWindow, APictureOfTwiceTheChunkIsShownAndTheWindowGrowsToItsHeight)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        scope_window_test::Bench bench("resource L::INSTR lecroy\n");
        TScopeForm* f = scope_window_test::ScopeOn();
        ASSERT_EQ(f->Maker(), 5);
        f->PageControl->setCurrentWidget(f->DataTabSheet);
        QApplication::processEvents();
        const QSize page = f->DataTabSheet->size();
        const QSize window = f->size();
        const int w = 10, h = page.height() + 20;
        bench.Play("resource L::INSTR lecroy\npng SCDP => " + std::to_string(w) + " " + std::to_string(h) +
                   " 20000\n");
        // The picture itself must be shorter than the 20000 given in the scenario, so that the
        // length of the reply is set by that number and not by the picture.
        ASSERT_LT(visasim::Png(w, h).size(), 20000u);
        f->ImageActionExecute(nullptr);
        EXPECT_EQ(f->StatusText(), "OK");
        EXPECT_EQ(f->ScreenshotImage->pixmap().size(), QSize(w, h));
        // Now the height grows alone: 20 pixels lacking plus 6 to spare. A width of 10 fits the
        // page.
        EXPECT_EQ(f->size(), QSize(window.width(), window.height() + 26));
    });
}

TEST(ScopeWindow, ATektronixWithoutItsDriveIsToldToInsertIt)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        scope_window_test::Bench bench("resource T::INSTR tektronix\nreply :FILESYSTEM:DIR? => \"\"\\n\n");
        TScopeForm* f = scope_window_test::ScopeOn();
        ASSERT_EQ(f->Maker(), 3);
        bench.Forget();
        guitest::ModalRecorder boxes;
        f->ImageActionExecute(nullptr);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].caption, "Read screenshot");
        EXPECT_EQ(boxes.Shown()[0].text,
                  "Insert flash drive into the front panel USB port (E: drive)\nand try again");
        // The directory query is the last command sent, so no screenshot was started after its
        // answer.
        EXPECT_EQ(bench.Writes().back(), ":FILESYSTEM:DIR?");
        EXPECT_TRUE(bench.Balanced());
        EXPECT_FALSE(f->ScreenshotImage->isVisible());
    });
}

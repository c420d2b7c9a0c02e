/*
 * Drives the oscilloscope window's channel, bus and segment panels through their real widgets and
 * compares the commands that reach a scripted instrument with exact lists. A test builds a Bench
 * from a text scenario, opens the window on it, clears the recorded traffic, acts on a widget and
 * then checks commands, stored settings and list contents together. The recording grows until
 * Forget is called, so an expected list covers everything since the last call. The order of
 * commands counts as well, so a change in the sending order fails here even if the settings end up
 * the same.
 */
#include "ScopeWindowBench.h"

#include "Data.h"
#include "Doc.h"
#include "DocHost.h"
#include "GuiDoc.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

namespace scope_panels_test {

using scope_window_test::Bench;

// The window scanned on a bench of one instrument; the log forgotten.
TScopeForm* Scanned(Bench& bench)
{
    TScopeForm* f = scope_window_test::OpenScope();
    QTest::mouseClick(f->ResourcesBtn, Qt::LeftButton);
    // The scan has its own traffic, which would otherwise stand in front of the commands that the
    // tests compare as whole lists.
    bench.Forget();
    return f;
}

// Selects the row first, so that the panel shows the same channel whose box changes. Setting a
// state the item already has emits no signal in Qt, so a caller has to ask for a real change to
// see a command.
void Check(QListWidget* list, int row, bool on)
{
    list->setCurrentRow(row);
    list->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// setText alone does not count as finished input; the Return key makes the line edit emit
// returnPressed, as a user's typing would.
void Enter(QLineEdit* edit, const char* text)
{
    edit->setText(QString::fromUtf8(text));
    QTest::keyClick(edit, Qt::Key_Return);
}

// Picks the free channel name and presses Add.
void AddBit(TScopeForm* f, const char* name)
{
    // MatchExactly compares the whole text, so D1 does not also find D10 to D15. A failed ASSERT
    // below leaves only this helper, and the calling test goes on.
    const auto found = f->BusBitsSourceListBox->findItems(QString::fromUtf8(name), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name;
    f->BusBitsSourceListBox->setCurrentItem(found[0]);
    QTest::mouseClick(f->BusAddBitBtn, Qt::LeftButton);
}

// Returns the row texts from top to bottom, so a comparison checks the order of the rows as well
// as their content.
std::vector<std::string> Items(QListWidget* list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list->count(); ++i)
        out.push_back(list->item(i)->text().toStdString());
    return out;
}

}  // namespace scope_panels_test

// Follows single edits on a Keysight profile: a tick sends one command, while a position or label
// is sent and then queried, and the settings are checked afterwards.
TEST(ScopePanels, ChannelEditsGoToTheInstrumentAndItsRepliesAreKept)
{
    // An ASSERT inside the lambda returns from the lambda only, which therefore has to return
    // void.
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        // The scripted reply 1 reports D0 as displayed, so unticking it below is a real change.
        scope_window_test::Bench bench("resource K::INSTR keysight\nreply :DIG0:DISP? => 1\\n\n");
        TScopeForm* f = scope_panels_test::Scanned(bench);
        // The maker numbers in these tests follow the profile in the scenario: 2 for keysight, 3
        // for tektronix, 4 for tektronix5 and 5 for lecroy.
        ASSERT_EQ(f->Maker(), 2);
        scope_panels_test::Check(f->DigitalCheckListBox, 0, false);
        EXPECT_EQ(bench.Writes(), std::vector<std::string>{":DIG0:DISP 0"});
        EXPECT_EQ(f->DigitalGroupBox->title(), " D0 ");
        EXPECT_EQ(f->StatusText(), "OK");
        // Picking a position sends it at once.
        f->DigitalCheckListBox->setCurrentRow(3);
        // Clears the display command sent for D0, so that the next list holds the position
        // exchange alone.
        bench.Forget();
        f->DigitalPositionComboBox->setCurrentIndex(7);
        // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test has to
        // emit it by hand.
        emit f->DigitalPositionComboBox->activated(7);
        EXPECT_EQ(bench.Writes(), (std::vector<std::string>{":DIG3:POS 7", ":DIG3:POS?"}));
        EXPECT_EQ(f->Config().m_digital[3].position, 7);
        // A label goes quoted and comes back without its quotes.
        f->AnalogCheckListBox->setCurrentRow(0);
        bench.Forget();
        scope_panels_test::Enter(f->AnalogLabelEdit, "VIN");
        // Analog rows count from 0 but the commands from 1, so row 0 becomes CHAN1; the digital
        // row 3 above stays DIG3.
        EXPECT_EQ(bench.Writes(), (std::vector<std::string>{":CHAN1:LAB \"VIN\"", ":CHAN1:LAB?"}));
        EXPECT_EQ(f->AnalogLabelEdit->text(), "VIN");
        EXPECT_EQ(f->AnalogCheckListBox->item(0)->text(), "CH1  :  VIN");
        // An offset keeps the instrument's reply and shows it again later.
        scope_panels_test::Enter(f->AnalogOffsetEdit, "0.5");
        EXPECT_EQ(f->Config().m_analog[0].offset.str(), "0.5");
        // Leaving the channel and coming back makes the panel fill its fields again, so the text
        // checked next is not simply what was typed.
        f->AnalogCheckListBox->setCurrentRow(1);
        f->AnalogCheckListBox->setCurrentRow(0);
        EXPECT_EQ(f->AnalogOffsetEdit->text(), "0.5");
        EXPECT_EQ(f->AnalogScaleEdit->text(), "+1.00E+00");
        EXPECT_EQ(f->AnalogGroupBox->title(), " CH1 ");
        EXPECT_TRUE(bench.Balanced());
    });
}

// Covers two command dialects: Tektronix switches channels with SELECT, LeCroy with TRA. On LeCroy
// the label, scale and offset fields are filled in and confirmed, yet no traffic may follow.
TEST(ScopePanels, EachMakersDisplayCommandsAndLeCroyEditsSendNothing)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        {
            // The inner braces destroy this bench before the one for the next maker is built.
            scope_window_test::Bench bench("resource T::INSTR tektronix\n");
            TScopeForm* f = scope_panels_test::Scanned(bench);
            ASSERT_EQ(f->Maker(), 3);
            QTest::mouseClick(f->AllAnalogBtn, Qt::LeftButton);
            EXPECT_EQ(bench.Writes(), (std::vector<std::string>{"SELECT:CH1 1", "SELECT:CH2 1", "SELECT:CH3 1",
                                                                 "SELECT:CH4 1"}));
            QTest::mouseClick(f->NoAnalogBtn, Qt::LeftButton);
            // The ticks in the list and the flags in the settings are separate states, and both
            // have to be cleared by the one button.
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(f->AnalogCheckListBox->item(i)->checkState(), Qt::Unchecked);
                EXPECT_FALSE(f->Config().m_analog[i].shown);
            }
        }
        scope_window_test::Bench bench("resource L::INSTR lecroy\n");
        TScopeForm* f = scope_panels_test::Scanned(bench);
        ASSERT_EQ(f->Maker(), 5);
        scope_panels_test::Check(f->AnalogCheckListBox, 1, true);
        // Row 1 is the second channel, hence C2.
        EXPECT_EQ(bench.Writes(), std::vector<std::string>{"C2:TRA ON"});
        // Without this the display command above would still be in the log, and the check for an
        // empty log would fail.
        bench.Forget();
        for (QLineEdit* edit : {f->AnalogLabelEdit, f->AnalogScaleEdit, f->AnalogOffsetEdit})
            scope_panels_test::Enter(edit, "1");
        EXPECT_TRUE(bench.Lines().empty());
    });
}

// A tick that differs from its stored shown flag is work still to be sent. Three rounds check
// this: the connection fails, then the first write fails, then both succeed and the leftovers go
// out along with the new click.
TEST(ScopePanels, DisplayCommandsLeftUnsentGoWithTheNextClickInListOrder)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        // Each Play repeats the resource line, so the instrument stays in the scenario while a
        // failure is added or taken away.
        const std::string base = "resource K::INSTR keysight\n";
        scope_window_test::Bench bench(base);
        TScopeForm* f = scope_panels_test::Scanned(bench);
        // The connection fails: nothing sent, the flag stays.
        bench.Play(base + "fail open 1\n");
        bench.Forget();
        scope_panels_test::Check(f->AnalogCheckListBox, 0, false);
        EXPECT_TRUE(bench.Writes().empty());
        // The box is now off while the stored flag is still on; this difference is what lets a
        // later click send the command.
        EXPECT_TRUE(f->Config().m_analog[0].shown);
        // The first command fails: the second channel is not sent.
        bench.Play(base + "fail write 1\n");
        scope_panels_test::Check(f->AnalogCheckListBox, 1, false);
        // The command for channel 1 is left over from the round before and comes first, though the
        // click was on channel 2. It is recorded even though the write fails.
        EXPECT_EQ(bench.Writes(), std::vector<std::string>{":CHAN1:DISP 0"});
        EXPECT_NE(f->StatusText(), "OK");
        EXPECT_TRUE(f->Config().m_analog[1].shown);
        bench.Play(base);
        bench.Forget();
        scope_panels_test::Check(f->AnalogCheckListBox, 2, true);
        // Channel 1 is not repeated, as its command already went out in the failed round. Channel
        // 2 was never sent, so it goes now, ahead of the channel just clicked.
        EXPECT_EQ(bench.Writes(), (std::vector<std::string>{":CHAN2:DISP 0", ":CHAN3:DISP 1"}));
        EXPECT_EQ(f->StatusText(), "OK");
    });
}

// With no maker set, the panels have to work on the settings alone: ticks, labels and segment
// counts are taken over, a typed scale is not, and no traffic may reach the bench at any point.
TEST(ScopePanels, WithoutAnInstrumentThePanelsPrepareTheSettingsLocally)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        scope_window_test::Bench bench("resource K::INSTR keysight\n");
        TScopeForm* f = scope_panels_test::Scanned(bench);
        // The scan has already found an instrument, so the maker is set back to 0 and both read
        // calls run again to bring the window in line with that.
        f->Session().m_maker = 0;
        f->ReadConfig();
        f->ReadScope();
        bench.Forget();
        ASSERT_EQ(f->AnalogCheckListBox->count(), 4);
        // Toggling from the present state guarantees a change whichever way the channel starts.
        const bool was = f->Config().m_analog[2].shown;
        scope_panels_test::Check(f->AnalogCheckListBox, 2, !was);
        EXPECT_EQ(f->Config().m_analog[2].shown, !was);
        scope_panels_test::Enter(f->AnalogLabelEdit, "VREF");
        EXPECT_EQ(f->Config().m_analog[2].label.str(), "VREF");
        EXPECT_EQ(f->AnalogCheckListBox->item(2)->text(), "CH3  :  VREF");
        const AnsiString scale = f->Config().m_analog[2].scale;
        scope_panels_test::Enter(f->AnalogScaleEdit, "5");
        // The scale keeps its old value although the field was confirmed, and the status still
        // reads OK: the input is ignored without an error.
        EXPECT_EQ(f->Config().m_analog[2].scale, scale);
        EXPECT_EQ(f->StatusText(), "OK");
        // A typed segment count builds its list and selects the first line.
        scope_panels_test::Enter(f->SegmCountEdit, "3");
        EXPECT_EQ(scope_panels_test::Items(f->SegmIndexListBox), (std::vector<std::string>{"1", "2", "3"}));
        EXPECT_EQ(f->SegmIndexListBox->currentRow(), 0);
        EXPECT_TRUE(bench.Lines().empty());
    });
}

// The bit lists are checked for three command styles: a single mask on Keysight, a width with one
// source per bit on Tektronix, and one source list on the tektronix5 profile.
TEST(ScopePanels, BusBitsAreKeptInEachMakersOrderAndSent)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        {
            // The mask 136 is 128 + 8, so bits 7 and 3 are set and the bus starts with D7 and D3.
            scope_window_test::Bench bench("resource K::INSTR keysight\nreply :BUS1:MASK? => 136\\n\n");
            TScopeForm* f = scope_panels_test::Scanned(bench);
            f->BusCheckListBox->setCurrentRow(0);
            EXPECT_EQ(scope_panels_test::Items(f->BusBitsListBox), (std::vector<std::string>{"D7", "D3"}));
            std::vector<std::string> free = scope_panels_test::Items(f->BusBitsSourceListBox);
            // Sixteen digital channels less the two on the bus leave fourteen to choose from,
            // highest first.
            EXPECT_EQ(free.size(), 14u);
            EXPECT_EQ(free.front(), "D15");
            EXPECT_EQ(free.back(), "D0");
            EXPECT_EQ(std::count(free.begin(), free.end(), "D7"), 0);
            scope_panels_test::AddBit(f, "D5");
            // D5 is put between the others by number instead of at the end. The new mask is 136 +
            // 32 = 168.
            EXPECT_EQ(scope_panels_test::Items(f->BusBitsListBox), (std::vector<std::string>{"D7", "D5", "D3"}));
            EXPECT_EQ(bench.Writes(), std::vector<std::string>{":BUS1:MASK 168"});
            // A position means nothing to this maker: not even the log changes.
            f->LogMemo->setPlainText(QStringLiteral("kept"));
            bench.Forget();
            scope_panels_test::Enter(f->BusPositionComboBox->lineEdit(), "2");
            EXPECT_TRUE(bench.Lines().empty());
            EXPECT_EQ(f->LogMemo->toPlainText(), "kept");
        }
        {
            scope_window_test::Bench bench("resource T::INSTR tektronix\n"
                                           "reply :CONFIG:BUSWAVEFORMS:NUMBUS? => 3\\n\n"
                                           "reply :BUS:B1:PARALLEL:WIDTH? => 0\\n\n");
            TScopeForm* f = scope_panels_test::Scanned(bench);
            // The scripted width 0 makes this bus start without bits, so the three added below are
            // all it has.
            f->BusCheckListBox->setCurrentRow(0);
            for (const char* bit : {"D2", "D0", "D1"})
                scope_panels_test::AddBit(f, bit);
            const std::vector<std::string> w = bench.Writes();
            // Guards the iterator arithmetic below, which would be undefined with fewer than four
            // writes.
            ASSERT_GE(w.size(), 4u);
            // Each added bit sends commands, so only the last four show the final state. The order
            // of adding is kept here, with the first bit as the highest: D2 becomes BIT2, D0 BIT1
            // and D1 BIT0.
            EXPECT_EQ(std::vector<std::string>(w.end() - 4, w.end()),
                      (std::vector<std::string>{":BUS:B1:PARALLEL:WIDTH 3", ":BUS:B1:PARALLEL:BIT2:SOURCE D2",
                                                ":BUS:B1:PARALLEL:BIT1:SOURCE D0", ":BUS:B1:PARALLEL:BIT0:SOURCE D1"}));
            // Unsigned is the program's own: nothing is sent.
            f->BusCheckListBox->setCurrentRow(2);
            bench.Forget();
            f->BusUnsignComboBox->setCurrentIndex(1);
            // The flags of all buses share one integer with a bit for each row, so row 2 has the
            // value 1 << 2 = 4.
            EXPECT_EQ(f->m_busUnsigned & 4, 4);
            EXPECT_TRUE(bench.Lines().empty());
            f->BusCheckListBox->setCurrentRow(0);
            // Selecting another bus loads its own choice into the combo box, and that must not
            // write back into the shared flags.
            EXPECT_EQ(f->m_busUnsigned, 4);
        }
        scope_window_test::Bench bench("resource T5::INSTR tektronix5\nreply :SELECT:B1? => 0\\n\n"
                                       "reply :BUS:B1:PARALLEL:SOURCES? => \\n\n");
        TScopeForm* f = scope_panels_test::Scanned(bench);
        ASSERT_EQ(f->Maker(), 4);
        f->BusCheckListBox->setCurrentRow(0);
        scope_panels_test::AddBit(f, "D3");
        // The bus starts hidden and empty; its first bit sends the source list and then also
        // switches the bus on.
        EXPECT_EQ(bench.Writes(), (std::vector<std::string>{":BUS:B1:PARALLEL:SOURCES D3", ":SELECT:B1 1"}));
        EXPECT_EQ(f->BusCheckListBox->item(0)->checkState(), Qt::Checked);
        bench.Forget();
        QTest::mouseClick(f->BusRemoveBitBtn, Qt::LeftButton);
        // With its only bit gone the source list is sent empty. The bus is then unticked and its
        // flag cleared without a separate SELECT command.
        EXPECT_EQ(bench.Writes(), std::vector<std::string>{":BUS:B1:PARALLEL:SOURCES "});
        EXPECT_EQ(f->BusCheckListBox->item(0)->checkState(), Qt::Unchecked);
        EXPECT_FALSE(f->Config().m_bus[0].shown);
    });
}

// Segment numbers start at 1 and list rows at 0, so the scripted index 3 has to select row 2. The
// second half turns to fast frames, where the first write is made to fail.
TEST(ScopePanels, SegmentCountAndIndexFollowTheInstrument)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        {
            scope_window_test::Bench bench("resource K::INSTR keysight\nreply :ACQ:SEGM:IND? => 3\\n\n");
            TScopeForm* f = scope_panels_test::Scanned(bench);
            scope_panels_test::Enter(f->SegmCountEdit, "5");
            EXPECT_EQ(bench.Writes(),
                      (std::vector<std::string>{":ACQ:SEGM:COUN 5", ":ACQ:SEGM:COUN?", ":ACQ:SEGM:IND?"}));
            EXPECT_EQ(scope_panels_test::Items(f->SegmIndexListBox),
                      (std::vector<std::string>{"1", "2", "3", "4", "5"}));
            EXPECT_EQ(f->SegmIndexListBox->currentRow(), 2);
            bench.Forget();
            scope_panels_test::Enter(f->SegmCountEdit, "5");
            // The same count again leaves the list as it is, so the index is not queried a second
            // time and the selection stays.
            EXPECT_EQ(bench.Writes(), (std::vector<std::string>{":ACQ:SEGM:COUN 5", ":ACQ:SEGM:COUN?"}));
            EXPECT_EQ(f->SegmIndexListBox->currentRow(), 2);
            bench.Forget();
            QListWidgetItem* fourth = f->SegmIndexListBox->item(3);
            // An item view takes its mouse events on the viewport, and visualItemRect gives
            // coordinates in that same viewport.
            QTest::mouseClick(f->SegmIndexListBox->viewport(), Qt::LeftButton, {},
                              f->SegmIndexListBox->visualItemRect(fourth).center());
            EXPECT_EQ(bench.Writes(), (std::vector<std::string>{":ACQ:SEGM:IND 4", ":ACQ:SEGM:IND?"}));
            EXPECT_EQ(f->SegmIndexListBox->currentRow(), 3);
            bench.Forget();
            QTest::mouseClick(f->SegmCheckBox, Qt::LeftButton);
            EXPECT_EQ(bench.Writes(), std::vector<std::string>{":ACQ:MODE SEGM"});
            EXPECT_TRUE(f->Config().m_segmented);
            // A count past any memory builds no list.
            scope_panels_test::Enter(f->SegmCountEdit, "2000000");
            // The five rows of the last good count stay in place instead of being cleared.
            EXPECT_EQ(f->SegmIndexListBox->count(), 5);
            EXPECT_EQ(f->StatusText(), "Error reading from the device");
        }
        // Switching fast frames on reads the channels again, also after a failure.
        scope_window_test::Bench bench("resource T5::INSTR tektronix5\n");
        TScopeForm* f = scope_panels_test::Scanned(bench);
        ASSERT_EQ(f->Maker(), 4);
        // The failure is added after the scan, so that it hits the first write of the click itself
        // and not one of the scan.
        bench.Play("resource T5::INSTR tektronix5\nfail write 1\n");
        QTest::mouseClick(f->FastFrameCheckBox, Qt::LeftButton);
        const std::vector<std::string> w = bench.Writes();
        ASSERT_FALSE(w.empty());
        EXPECT_EQ(w.front(), ":HOR:FAST:STATE 1");
        // The label query shows that the channels were read again although the switch command
        // before it had failed.
        EXPECT_NE(std::find(w.begin(), w.end(), ":CH1:LABEL:NAME?"), w.end());
        // The instrument did not take it, and says so when read again.
        EXPECT_FALSE(f->Config().m_segmented);
        EXPECT_FALSE(f->FastFrameCheckBox->isChecked());
    });
}

// Goes the whole way round: settings made on the pages are sent, read back by Update, and then
// decide which traces a read puts into the active document.
TEST(ScopePanels, WhatThePagesSetIsReadBackAndRead)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        scope_window_test::Bench bench("resource K::INSTR keysight\n"
                                       "reply :WAV:POIN? => 8\\n\nreply :WAV:TYPE? => NORM\\n\n"
                                       "reply :WAV:UNS? => 0\\n\nreply :WAV:BYT? => LSBF\\n\n"
                                       "reply :WAV:FORM? => WORD\\n\nreply :WAV:XINC? => 1.0E-6\\n\n"
                                       "reply :WAV:PRE? => 1,0,4,1,1.0E-6,0,0,1.0E-3,0,0\\n\n"
                                       "bytes :WAV:DATA? => 1 1 2 2 3 3 4 4\n");
        TScopeForm* f = scope_window_test::ScopeOn();
        // Channel 2 is switched off so that channel 1 is the only analog trace in the read below.
        scope_panels_test::Check(f->AnalogCheckListBox, 1, false);
        f->AnalogCheckListBox->setCurrentRow(0);
        scope_panels_test::Enter(f->AnalogLabelEdit, "VIN");
        f->BusCheckListBox->setCurrentRow(0);
        QTest::mouseClick(f->BusClearBitsBtn, Qt::LeftButton);
        // Added out of order on purpose; the list read back has to run from D3 down to D0.
        for (const char* bit : {"D0", "D3", "D1", "D2"})
            scope_panels_test::AddBit(f, bit);
        scope_panels_test::Check(f->BusCheckListBox, 0, true);
        EXPECT_EQ(f->StatusText(), "OK");
        // Read back from the instrument.
        scope_window_test::Press(f, f->UpdateAction);
        EXPECT_EQ(scope_window_test::Entries(f->AnalogCheckListBox),
                  (std::vector<std::string>{"CH1  :  VIN [x]", "CH2  :  CH2 [ ]", "CH3  :  CH3 [ ]", "CH4  :  CH4 [ ]"}));
        EXPECT_EQ(f->BusCheckListBox->item(0)->checkState(), Qt::Checked);
        // Moving to another bus and back makes the page load its bit list again, so the check does
        // not see leftovers from the clicks.
        f->BusCheckListBox->setCurrentRow(1);
        f->BusCheckListBox->setCurrentRow(0);
        EXPECT_EQ(scope_panels_test::Items(f->BusBitsListBox), (std::vector<std::string>{"D3", "D2", "D1", "D0"}));
        scope_window_test::Press(f, f->ReadAction);
        EXPECT_EQ(f->StatusText(), "OK");
        CTraces* traces = DocHost()->ActiveGuiDoc()->m_doc->m_tran->m_traces;
        std::vector<std::string> names;
        for (int i = 0; i < traces->GetSize(); ++i)
            names.push_back(traces->At(i)->m_name.str());
        // Hidden channels give no trace, the label serves as the trace name, and the bus comes
        // after the analog channel.
        EXPECT_EQ(names, (std::vector<std::string>{"VIN", "BUS1"}));
        ASSERT_EQ(traces->GetSize(), 2);
        CTrace* bus = traces->At(1);
        // One bit for each of D0 to D3.
        EXPECT_EQ(bus->m_busBits, 4);
        EXPECT_EQ(bus->m_mode, tmBus);
        ASSERT_NE(bus->GetData(0), nullptr);
        EXPECT_EQ(bus->GetData(0)->m_count, 8);
    });
}

// Compares the group buttons: the digital channels are switched by two pod commands, the buses one
// by one. The label checks then use the second bus to show that the selected row picks the number
// in the command.
TEST(ScopePanels, GroupSwitchesLabelsAndShownLabelsOfAnAgilent)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        scope_window_test::Bench bench("resource K::INSTR keysight\n");
        TScopeForm* f = scope_panels_test::Scanned(bench);
        QTest::mouseClick(f->AllDigBtn, Qt::LeftButton);
        EXPECT_EQ(bench.Writes(), (std::vector<std::string>{":POD1:DISP 1", ":POD2:DISP 1"}));
        // Two commands stand for sixteen channels, so each stored flag has to be set separately
        // from the traffic.
        for (int d = 0; d < 16; ++d)
            EXPECT_TRUE(f->Config().m_digital[d].shown) << d;
        EXPECT_EQ(f->DigitalCheckListBox->item(15)->checkState(), Qt::Checked);
        bench.Forget();
        QTest::mouseClick(f->AllBusBtn, Qt::LeftButton);
        EXPECT_EQ(bench.Writes(), (std::vector<std::string>{":BUS1:DISP 1", ":BUS2:DISP 1"}));
        EXPECT_EQ(f->BusCheckListBox->item(1)->checkState(), Qt::Checked);
        f->BusCheckListBox->setCurrentRow(1);
        bench.Forget();
        scope_panels_test::Enter(f->BusLabelEdit, "DATA");
        EXPECT_EQ(bench.Writes(), (std::vector<std::string>{":BUS2:LAB \"DATA\"", ":BUS2:LAB?"}));
        EXPECT_EQ(f->BusCheckListBox->item(1)->text(), "B2  :  DATA");
        bench.Forget();
        QTest::mouseClick(f->ShowLabelsCheckBox, Qt::LeftButton);
        // The click sends 0, so the box was ticked beforehand.
        EXPECT_EQ(bench.Writes(), std::vector<std::string>{":DISP:LAB 0"});
        EXPECT_FALSE(f->Config().m_showLabels);
        EXPECT_EQ(f->StatusText(), "OK");
        EXPECT_TRUE(bench.Balanced());
    });
}

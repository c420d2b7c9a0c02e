/*
 * Tests the editor that shows a trace's samples as a text list or a table, can generate them from
 * a function, and writes them back to the trace. A test puts a trace into a CGuiDoc with AddTran
 * or AddAC, binds the form to the view with Open, edits through the widgets, and presses buttons
 * while a Boxes object answers the dialogs. Switching between list and table parses the edits into
 * the editor's sample buffer, which Samples and SampleCount expose. UpdateBtn applies the edits to
 * the trace, which becomes a ttData trace if the user agrees.
 */
#include "GuiTest.h"

#include "Data.h"
#include "Doc.h"
#include "EditDataStrings.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Modal.h"
#include "Settings.h"
#include "Trace.h"
#include "TraceSamples.h"
#include "Tran.h"
#include "Traces.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace edit_data_strings_test {

using guitest::Samples;
using guitest::WithProgram;

using Lines = std::vector<std::string>;

struct Box {
    std::string caption;
    std::string text;
};

// Answers every message box with answer (Yes or No for questions) and
// keeps caption and text; file dialogs get file.
class Boxes {
public:
    // A message box is kept and answered at once. Anything else is taken as a file dialog: its
    // class name goes to m_files and ChooseFile gets the file, so answer plays no part there.
    explicit Boxes(int answer, std::string file = std::string())
        : m_handler([this, answer, file](const ui::ModalRequest& r) {
              if (auto* box = qobject_cast<QMessageBox*>(r.widget)) {
                  m_shown.push_back({r.caption.toStdString(), box->text().toStdString()});
                  return answer;
              }
              m_files.push_back(r.className.toStdString());
              return guitest::ChooseFile(r, file);
          })
    {
    }
    const std::vector<Box>& Shown() const { return m_shown; }
    const Lines& Files() const { return m_files; }

private:
    std::vector<Box> m_shown;
    Lines m_files;
    // Must stay the last member: its handler writes to both vectors, so they have to exist before
    // it is installed and outlive its removal. The handler also holds this, so a Boxes has to stay
    // where it was built.
    ui::ScopedModalHandler m_handler;
};

CTrace* AddTrace(CTraces* traces, int type, bool selected)
{
    auto* t = new CTrace(traces);
    t->m_type = type;
    t->m_cmpId = 1;
    t->m_expr = "V(C1)";
    t->m_selected = selected;
    traces->Add(t);
    return t;
}

// A transient V trace of the current run with the points (x, y), selected,
// the view showing the current run.
CTrace* AddTran(CGuiDoc& doc, const std::vector<std::pair<double, double>>& points)
{
    CTrace* t = AddTrace(doc.m_doc->m_tran->m_traces, ttV, true);
    CData* d = t->CreateRunData(true);
    for (const auto& [x, y] : points)
        d->AddDataPoint(x, y);
    doc.m_tranGuiTran->CreateRun();
    return t;
}

// Each point is frequency, linear magnitude and phase, in the order of the AC lines in the memo.
// All three must be present, as they are read without a check.
CTrace* AddAC(CGuiDoc& doc, const std::vector<std::vector<double>>& points)
{
    CTrace* t = AddTrace(doc.m_doc->m_freq->m_traces, ttV, true);
    CData* d = t->CreateRunData(true);
    for (const auto& p : points)
        d->AddFreqDataPoint(p[0], p[1], p[2]);
    doc.m_freqGuiTran->CreateRun();
    return t;
}

TEditDataStringsForm* Form()
{
    return EditDataStringsForm;
}

// Shows the editor bound to view, as the settings window does.
TEditDataStringsForm* Open(CGuiTran* view)
{
    TEditDataStringsForm* f = Form();
    // Shown before it is bound, because InitDataStrings does nothing on a hidden form; the reverse
    // order would leave it without a view.
    f->show();
    f->InitDataStrings(view);
    return f;
}

// Empty lines are left out, so a cleared memo gives an empty list and a final line break adds
// nothing. Comparisons see the text and order of the other lines.
Lines MemoLines(TEditDataStringsForm* f)
{
    Lines lines;
    for (const QString& l : f->EditStringsMemo->toPlainText().split(QLatin1Char('\n')))
        if (!l.isEmpty())
            lines.push_back(l.toStdString());
    return lines;
}

// Replaces the text only: the sample buffer keeps its old content until the memo is read, which is
// what UndoBtn depends on.
void SetMemo(TEditDataStringsForm* f, const char* text)
{
    f->EditStringsMemo->setPlainText(QString::fromLatin1(text));
}

Lines TableRow(TEditDataStringsForm* f, int row)
{
    Lines cells;
    for (int c = 0; c < f->TableStringGrid->columnCount(); ++c) {
        const QTableWidgetItem* item = f->TableStringGrid->item(row, c);
        cells.push_back(item ? item->text().toStdString() : std::string());
    }
    return cells;
}

Lines Header(TEditDataStringsForm* f)
{
    Lines cells;
    for (int c = 0; c < f->TableStringGrid->columnCount(); ++c) {
        const QTableWidgetItem* item = f->TableStringGrid->horizontalHeaderItem(c);
        cells.push_back(item ? item->text().toStdString() : std::string());
    }
    return cells;
}

// Page 0 is the list, 1 the table and 2 the function page. Going between list and table runs the
// form's own conversion, so calling this is a step of the test and not just a change of view.
void Page(TEditDataStringsForm* f, int page)
{
    f->PWLPageControl->setCurrentIndex(page);
}

// What a box with an empty caption shows as its title.
std::string NoCaption()
{
    return QCoreApplication::applicationName().toStdString();
}

void Type(QLineEdit* edit, const char* text)
{
    edit->clear();
    QTest::keyClicks(edit, QString::fromLatin1(text));
}

TEST(EditDataStrings, BindsTheOnlySelectedTrace)
{
    WithProgram([] {
        CGuiDoc doc;
        CTrace* t = AddTran(doc, {{0, 1}, {1e-3, 2}});
        TEditDataStringsForm* f = Form();
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Data"));
        // Hidden: binding does nothing.
        f->InitDataStrings(doc.m_tranGuiTran);
        EXPECT_EQ(f->GuiTran(), nullptr);

        Open(doc.m_tranGuiTran);
        const std::string name = doc.m_doc->m_doc_name.str();
        EXPECT_EQ(f->windowTitle().toStdString(), " " + name + " - V(C1)");
        EXPECT_EQ(f->Trace(), t);
        EXPECT_EQ(MemoLines(f), (Lines{"0,1", "0.001,2"}));
        EXPECT_TRUE(f->UpdateBtn->isEnabled());
        EXPECT_FALSE(f->TranFunctionPanel->isHidden());
        EXPECT_TRUE(f->ACFunctionPanel->isHidden());
        EXPECT_TRUE(f->dBCheckBox->isHidden());

        // Two selected: none bound.
        AddTrace(doc.m_doc->m_tran->m_traces, ttV, true);
        // The view is the same but now has two selected traces. Binding does not pick the first of
        // them: it empties the editor and disables the buttons.
        f->InitDataStrings(doc.m_tranGuiTran);
        EXPECT_EQ(f->windowTitle().toStdString(), " " + name + " - No trace selected");
        EXPECT_EQ(f->Trace(), nullptr);
        EXPECT_TRUE(MemoLines(f).empty());
        for (QToolButton* b : {f->OpenPWLBtn, f->SavePWLBtn, f->ClearBtn, f->UndoBtn, f->UpdateBtn})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_TRUE(f->TranFunctionPanel->isHidden());

        // A trace removed while bound is let go, never touched.
        t->m_selected = true;
        // Back to one selected trace, so that t is bound again before it is removed.
        doc.m_doc->m_tran->m_traces->At(1)->m_selected = false;
        f->InitDataStrings(doc.m_tranGuiTran);
        ASSERT_EQ(f->Trace(), t);
        doc.m_doc->m_tran->m_traces->RemoveTraceAt(0);
        // From the removal on t may not be used, so the test looks only at what the form reports.
        f->UpdateData();
        EXPECT_EQ(f->Trace(), nullptr);

        f->InitDataStrings(nullptr);
        EXPECT_EQ(f->windowTitle(), QStringLiteral(" View/Edit trace"));
        QTest::mouseClick(f->CloseBtn, Qt::LeftButton);
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(f->GuiTran(), nullptr);
    });
}

TEST(EditDataStrings, PageSwitchesSortStablyAndDropUnreadableRows)
{
    WithProgram([] {
        CGuiDoc doc;
        AddTran(doc, {{0, 1}});
        TEditDataStringsForm* f = Open(doc.m_tranGuiTran);
        // List to table: sorted, stable, a suffix and a semicolon line dropped.
        SetMemo(f, "3,30\n1,10\n1k,5\n3,31\n2,20\n1;5\n1,11\n");
        Page(f, 1);
        EXPECT_FALSE(f->ListMode());
        EXPECT_EQ(Header(f), (Lines{"time(s)", "value"}));
        ASSERT_EQ(f->TableStringGrid->rowCount(), 5);
        // Five of the seven lines survive. The list reads plain numbers, so 1k is refused here
        // although a table cell may hold it. Rows with the same time keep their typed order: 10
        // before 11, and 30 before 31.
        const Lines rows[] = {{"1", "10"}, {"1", "11"}, {"2", "20"}, {"3", "30"}, {"3", "31"}};
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(TableRow(f, r), rows[r]) << r;

        // Table to list: cells take suffixes; unreadable rows go.
        f->TableStringGrid->item(0, 0)->setText(QStringLiteral("5m"));
        f->TableStringGrid->item(1, 1)->setText(QStringLiteral("junk"));
        f->TableStringGrid->item(4, 0)->setText(QStringLiteral("2.5k"));
        // Row by row: 5m becomes 0.005, junk removes the row 1,11, and 2.5k becomes 2500, which is
        // still the largest time and so stays last.
        Page(f, 0);
        EXPECT_TRUE(f->ListMode());
        EXPECT_EQ(MemoLines(f), (Lines{"0.005,10", "2,20", "3,30", "2500,31"}));
        // The function page changes nothing.
        SetMemo(f, "9,9\n8,8");
        // The lines are out of order, so if the function page read the list they would come back
        // sorted, with 8,8 first.
        Page(f, 2);
        EXPECT_EQ(MemoLines(f), (Lines{"9,9", "8,8"}));
        Page(f, 0);
        EXPECT_EQ(MemoLines(f), (Lines{"9,9", "8,8"}));
        // Undo returns to the buffer.
        QTest::mouseClick(f->UndoBtn, Qt::LeftButton);
        // The buffer still holds what the last conversion from the table produced, since 9,9 and
        // 8,8 were never read into it.
        EXPECT_EQ(MemoLines(f), (Lines{"0.005,10", "2,20", "3,30", "2500,31"}));
        QTest::mouseClick(f->ClearBtn, Qt::LeftButton);
        EXPECT_TRUE(MemoLines(f).empty());
        EXPECT_EQ(f->SampleCount(), 0);
        f->close();
    });
}

TEST(EditDataStrings, ZeroMagnitudeInDecibelsComesBackAsZero)
{
    WithProgram([] {
        CGuiDoc doc;
        AddAC(doc, {{10, 0, 0}, {100, 10, -45}});
        TEditDataStringsForm* f = Open(doc.m_freqGuiTran);
        EXPECT_FALSE(f->dBCheckBox->isHidden());
        EXPECT_FALSE(f->ACFunctionPanel->isHidden());
        EXPECT_EQ(MemoLines(f), (Lines{"10,0,0", "100,10,-45"}));
        // Zero has no logarithm, so it is shown as -1000 dB; the magnitude 10 becomes 20 *
        // log10(10) = 20.
        f->dBCheckBox->setChecked(true);
        EXPECT_EQ(MemoLines(f), (Lines{"10,-1000,0", "100,20,-45"}));
        Page(f, 1);
        EXPECT_EQ(Header(f), (Lines{"freq(Hz)", "mag(dB)", "phase"}));
        EXPECT_EQ(TableRow(f, 0), (Lines{"10", "-1000", "0"}));
        // Back to linear with the table open. Plain arithmetic would turn -1000 dB into
        // 10^(-1000/20) = 1e-50, so this value has to be mapped to exactly 0.
        f->dBCheckBox->setChecked(false);
        EXPECT_EQ(Header(f), (Lines{"freq(Hz)", "mag", "phase"}));
        EXPECT_EQ(TableRow(f, 0), (Lines{"10", "0", "0"}));
        // Samples is flat, three numbers for an AC row, with the magnitude in linear form.
        EXPECT_EQ(f->Samples(), (std::vector<double>{10, 0, 0, 100, 10, -45}));
        f->close();
    });
}

TEST(EditDataStrings, ApplyNoLeavesTheTraceYesMakesItData)
{
    WithProgram([] {
        CGuiDoc doc;
        CTrace* t = AddTran(doc, {{0, 1}, {1, 2}, {2, 3}});
        // A second data set beside that of the run, to see what Apply does with it: after No both
        // remain, after Yes a single set is left.
        CData* stored = t->CreateData(1);
        stored->AddDataPoint(0, 7);
        TEditDataStringsForm* f = Open(doc.m_tranGuiTran);
        ASSERT_EQ(f->Trace(), t);
        SetMemo(f, "0.5,4\n0.25,5");
        {
            Boxes boxes(ui::mrNo);
            QTest::mouseClick(f->UpdateBtn, Qt::LeftButton);
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_EQ(boxes.Shown()[0].caption, NoCaption());
            EXPECT_EQ(boxes.Shown()[0].text, "Convert trace to Data type?");
        }
        EXPECT_EQ(t->m_type, ttV);
        EXPECT_EQ(t->GetDataSize(), 2);
        EXPECT_EQ(Samples(t->GetData(0)).size(), 3u);
        EXPECT_EQ(Samples(t->GetData(1)).size(), 1u);
        // Answering No also drops the edit: the memo shows the trace's samples again.
        EXPECT_EQ(MemoLines(f), (Lines{"0,1", "1,2", "2,3"}));

        SetMemo(f, "0.5,4\n0.25,5");
        SettingsForm->m_calls.Clear();
        {
            Boxes boxes(ui::mrYes);
            QTest::mouseClick(f->UpdateBtn, Qt::LeftButton);
            EXPECT_EQ(boxes.Shown().size(), 1u);
        }
        EXPECT_EQ(t->m_type, ttData);
        EXPECT_TRUE(SettingsForm->m_calls.Has("UpdateActive"));
        ASSERT_EQ(t->GetDataSize(), 1);
        EXPECT_EQ(t->GetData(-1), t->GetDataAt(0));
        EXPECT_EQ(Samples(t->GetData(-1)), (std::vector<std::pair<double, double>>{{0.25, 5}, {0.5, 4}}));
        EXPECT_EQ(MemoLines(f), (Lines{"0.25,5", "0.5,4"}));

        // A Data trace is applied without a question and keeps its edits
        // when the run data change.
        SetMemo(f, "1,1");
        doc.m_tranGuiTran->DataChanged();
        EXPECT_EQ(MemoLines(f), (Lines{"1,1"}));
        {
            Boxes boxes(ui::mrNo);
            QTest::mouseClick(f->UpdateBtn, Qt::LeftButton);
            EXPECT_TRUE(boxes.Shown().empty());
        }
        EXPECT_EQ(Samples(t->GetData(-1)), (std::vector<std::pair<double, double>>{{1, 1}}));
        f->close();
    });
}

TEST(EditDataStrings, ApplyKeepsShiftedAndDigitalTraces)
{
    const struct {
        const char* what;
        double shift;
        int mode;
    } cases[] = {{"shifted", 0.5, tmAnalog}, {"digital", 0, tmDigital}, {"shifted bus", -0.25, tmBus}};
    for (const auto& c : cases) {
        WithProgram([&] {
            CGuiDoc doc;
            // 0.25, 3.5 and 17 are not plain logic levels, so rounding them for the digital or bus
            // mode would show in the comparison.
            CTrace* t = AddTran(doc, {{0, 0.25}, {1, 3.5}, {2, 17}});
            t->m_shift = c.shift;
            t->m_mode = c.mode;
            const auto before = Samples(t->GetData(0));
            TEditDataStringsForm* f = Open(doc.m_tranGuiTran);
            {
                Boxes boxes(ui::mrYes);
                QTest::mouseClick(f->UpdateBtn, Qt::LeftButton);
            }
            EXPECT_EQ(t->m_type, ttData) << c.what;
            EXPECT_EQ(Samples(t->GetData(-1)), before) << c.what;
            // Stored without the shift.
            double x = 0, y = 0;
            t->m_shift = 0;
            // With the shift set to 0 the stored time itself is read. Had Apply stored times with
            // the shift in them, the second point would not be at 1.
            t->GetData(-1)->GetDataAt(1, &x, &y, false);
            EXPECT_EQ(x, 1) << c.what;
            EXPECT_EQ(y, 3.5) << c.what;
            f->close();
        });
    }
}

TEST(EditDataStrings, ApplyIsRefusedWhileAnAnalysisRuns)
{
    // Kind 0 is a transient analysis with its running flag set, kind 1 an AC analysis of which
    // only the thread is set. The edited trace is transient in both, so either analysis blocks
    // Apply.
    for (int kind = 0; kind < 2; ++kind) {
        WithProgram([&] {
            CGuiDoc doc;
            CTrace* t = AddTran(doc, {{0, 1}, {1, 2}});
            TEditDataStringsForm* f = Open(doc.m_tranGuiTran);
            if (kind == 0) {
                doc.m_tranThread = guitest::IdleThread<CTranThread>(doc);
                doc.m_tranRunning = true;
            } else {
                doc.m_freqThread = guitest::IdleThread<CFreqThread>(doc);
            }
            SetMemo(f, "5,5");
            {
                Boxes boxes(ui::mrYes);
                QTest::mouseClick(f->UpdateBtn, Qt::LeftButton);
                // One box only: the refusal comes in place of the convert question, so the mrYes
                // changes nothing.
                ASSERT_EQ(boxes.Shown().size(), 1u) << kind;
                EXPECT_EQ(boxes.Shown()[0].text, "Cannot apply the data while an analysis is running");
            }
            EXPECT_EQ(t->m_type, ttV);
            EXPECT_EQ(Samples(t->GetData(0)).size(), 2u);
            // The edit stays for a later Apply.
            EXPECT_EQ(MemoLines(f), Lines{"5,5"});
            // Taken back before the form closes and the document is destroyed, so that neither
            // finds an analysis under way.
            doc.m_tranThread = nullptr;
            doc.m_tranRunning = false;
            doc.m_freqThread = nullptr;
            f->close();
        });
    }
}

TEST(EditDataStrings, FunctionsGenerateOrSayWhyNot)
{
    WithProgram([] {
        CGuiDoc doc;
        AddTran(doc, {{0.05, 9}});
        TEditDataStringsForm* f = Open(doc.m_tranGuiTran);
        Page(f, 2);
        Type(f->TranFuncEdit, "2*t");
        // Each row breaks one rule, and zero and negative steps have different messages. The
        // fourth row would need about ten million points, 1 / 1e-7. An empty error marks the
        // message that is checked by its first line only.
        const struct {
            const char* from;
            const char* to;
            const char* step;
            const char* error;
        } refused[] = {
            {"0", "1", "0", "Step <= 0"},
            {"0", "1", "-0.1", "Step < 0"},
            {"-1", "1", "0.1", "From < 0"},
            {"0", "1", "1e-7", "Too many points"},
            {"0", "1/0", "0.1", ""},  // the evaluator's text follows "Invalid value"
        };
        for (const auto& c : refused) {
            Type(f->TranFromEdit, c.from);
            Type(f->TranToEdit, c.to);
            Type(f->TranStepEdit, c.step);
            Boxes boxes(ui::mrOk);
            QTest::mouseClick(f->TranAddBtn, Qt::LeftButton);
            ASSERT_EQ(boxes.Shown().size(), 1u) << c.step;
            EXPECT_EQ(boxes.Shown()[0].caption, NoCaption());
            if (*c.error)
                EXPECT_EQ(boxes.Shown()[0].text, c.error);
            else
                EXPECT_EQ(boxes.Shown()[0].text.rfind("Invalid value\n", 0), 0u) << boxes.Shown()[0].text;
            // A refusal adds nothing: the sample at 0.05 is still the only one.
            EXPECT_EQ(f->SampleCount(), 1);
        }
        // From 0 to 1 in steps of 0.1, joined to the old sample and sorted.
        Type(f->TranFromEdit, "0");
        Type(f->TranToEdit, "1");
        Type(f->TranStepEdit, "0.1");
        QTest::mouseClick(f->TranAddBtn, Qt::LeftButton);
        // Both ends count, so 0 to 1 gives 11 points, and the old one makes 12. The old time 0.05
        // falls between 0 and 0.1, hence index 1 below; the last line is 2*t at 1.
        EXPECT_EQ(f->SampleCount(), 12);
        const Lines lines = MemoLines(f);
        ASSERT_EQ(lines.size(), 12u);
        EXPECT_EQ(lines[1], "0.05,9");
        EXPECT_EQ(lines.back(), "1,2");
        EXPECT_EQ(f->PWLPageControl->currentIndex(), 0);
        // Clear old data; a failing function leaves the lines it made.
        f->TranClearOldCheckBox->setChecked(true);
        Type(f->TranFuncEdit, "");
        {
            Boxes boxes(ui::mrOk);
            QTest::mouseClick(f->TranAddBtn, Qt::LeftButton);
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_EQ(boxes.Shown()[0].text, "No function");
        }
        // The unknown name makes the first point fail. One box appears, not one for each point,
        // and the 12 old samples are gone although nothing replaced them.
        Type(f->TranFuncEdit, "1/(t-0.5)+nosuchname");
        {
            Boxes boxes(ui::mrOk);
            QTest::mouseClick(f->TranAddBtn, Qt::LeftButton);
            EXPECT_EQ(boxes.Shown().size(), 1u);
        }
        EXPECT_EQ(f->SampleCount(), 0);
        f->close();

        // AC: one point lies at From.
        AddAC(doc, {{1, 1, 0}});
        Open(doc.m_freqGuiTran);
        Page(f, 2);
        Type(f->ACFuncEdit, "1/(1+s)");
        Type(f->ACFromEdit, "2");
        Type(f->ACPointsEdit, "1");
        f->ACClearOldCheckBox->setChecked(true);
        QTest::mouseClick(f->ACAddBtn, Qt::LeftButton);
        ASSERT_EQ(f->SampleCount(), 1);
        // The buffer starts with the frequency of the first point, which is the From value.
        EXPECT_EQ(f->Samples()[0], 2);
        Type(f->ACPointsEdit, "0");
        {
            Boxes boxes(ui::mrOk);
            QTest::mouseClick(f->ACAddBtn, Qt::LeftButton);
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_EQ(boxes.Shown()[0].text, "Points <= 0");
        }
        f->close();
    });
}

TEST(EditDataStrings, SavesAndOpensTextFiles)
{
    WithProgram([] {
        CGuiDoc doc;
        AddAC(doc, {{10, 1, 5}, {20, 0.1, -5}});
        TEditDataStringsForm* f = Open(doc.m_freqGuiTran);
        Page(f, 1);
        f->TableStringGrid->item(0, 1)->setText(QStringLiteral("2m"));
        guitest::TempFile file("data.txt");
        {
            Boxes boxes(ui::mrOk, file.path);
            QTest::mouseClick(f->SavePWLBtn, Qt::LeftButton);
            EXPECT_EQ(boxes.Files(), Lines{"TSaveDialog"});
            EXPECT_TRUE(boxes.Shown().empty());
        }
        // The cell's 2m is written as 0.002, and the rows have the format of the list with a line
        // feed after each.
        EXPECT_EQ(guitest::ReadAll(file.path), "10,0.002,5\n20,0.1,-5\n");
        EXPECT_FALSE(f->ListMode());
        // The table stays as typed.
        EXPECT_EQ(TableRow(f, 0), (Lines{"10", "2m", "5"}));

        // The two rows differ in form, commas with a CR LF ending and spaces with a plain line
        // feed, and both have to be read.
        guitest::WriteAll(file.path, "1,40,3\r\n2 20 4\n");
        {
            Boxes boxes(ui::mrYes, file.path);
            QTest::mouseClick(f->OpenPWLBtn, Qt::LeftButton);
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_EQ(boxes.Shown()[0].text, "Is magnitude in dB?");
        }
        EXPECT_TRUE(f->dBCheckBox->isChecked());
        EXPECT_EQ(TableRow(f, 0), (Lines{"1", "40", "3"}));
        // The table shows the decibels as read, while the buffer holds 10^(40/20) = 100 and
        // 10^(20/20) = 10.
        EXPECT_EQ(f->Samples(), (std::vector<double>{1, 100, 3, 2, 10, 4}));

        const std::string missing = file.folder + "/none.txt";
        {
            Boxes boxes(ui::mrOk, missing);
            QTest::mouseClick(f->OpenPWLBtn, Qt::LeftButton);
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_EQ(boxes.Shown()[0].caption, "Open data");
            EXPECT_EQ(boxes.Shown()[0].text, "Error: Cannot open file");
        }
        {
            // The folder does not exist, so the file cannot be created and the system's error text
            // ends the message.
            const std::string nowhere = file.folder + "/no/such/folder/x.txt";
            Boxes boxes(ui::mrOk, nowhere);
            QTest::mouseClick(f->SavePWLBtn, Qt::LeftButton);
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_EQ(boxes.Shown()[0].caption, "Save data");
            EXPECT_EQ(boxes.Shown()[0].text, "Can't write file " + nowhere + " (No such file or directory)");
        }
        f->close();
    });
}

TEST(EditDataStrings, AnEditedValueOfARunBecomesADataTrace)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        ASSERT_TRUE(guitest::ReadEngine(doc, guitest::Fixture("Lib_rc.zq9")));
        CTrace* t = doc.HTTPAddTrace("V", "C1", true);
        ASSERT_NE(t, nullptr);
        t->m_selected = true;
        doc.m_tranMode = 0;
        doc.StartTran(3, false);
        // The thread must exist as well as not be running, because the flag alone could not tell a
        // finished run from one not yet begun. The wait gives up after 20 seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return doc.m_tranThread && !doc.m_tranRunning; }, 20000));
        doc.StopTran(true);
        const auto run = Samples(t->m_data);
        // Sample 500 is edited below, so the run has to be longer than that.
        ASSERT_GT(run.size(), 900u);

        TEditDataStringsForm* f = Open(doc.m_tranGuiTran);
        ASSERT_EQ(f->Trace(), t);
        QStringList lines = f->EditStringsMemo->toPlainText().split(QLatin1Char('\n'));
        // Blank lines count here, unlike in MemoLines, so the memo has exactly one line for each
        // sample and line k belongs to sample k.
        ASSERT_EQ(lines.size(), static_cast<qsizetype>(run.size()));
        const size_t k = 500;
        const double edited = 0.123;
        // section keeps the time text before the first comma, so only the value changes.
        lines[static_cast<qsizetype>(k)] = lines[static_cast<qsizetype>(k)].section(QLatin1Char(','), 0, 0) +
                                           QStringLiteral(",0.123");
        f->EditStringsMemo->setPlainText(lines.join(QLatin1Char('\n')));
        {
            Boxes boxes(ui::mrYes);
            QTest::mouseClick(f->UpdateBtn, Qt::LeftButton);
            EXPECT_EQ(boxes.Shown().size(), 1u);
        }
        EXPECT_EQ(t->m_type, ttData);
        ASSERT_EQ(t->GetDataSize(), 1);
        const auto data = Samples(t->GetData(-1));
        ASSERT_EQ(data.size(), run.size());
        // Eight significant digits reach the trace.
        for (size_t i = 0; i < run.size(); ++i) {
            // The allowed error in time grows with the time itself, so a sample at time 0 must
            // match exactly; values have a fixed limit.
            EXPECT_NEAR(data[i].first, run[i].first, 1e-8 * std::fabs(run[i].first)) << i;
            EXPECT_NEAR(data[i].second, i == k ? edited : run[i].second, 1e-8) << i;
        }
        f->close();
    });
}

TEST(EditDataStrings, ApplyWritesACSamplesWithLinearMagnitudes)
{
    WithProgram([] {
        CGuiDoc doc;
        CTrace* t = AddAC(doc, {{10, 1, 0}});
        TEditDataStringsForm* f = Open(doc.m_freqGuiTran);
        f->dBCheckBox->setChecked(true);
        // The lines are in decibels and out of order. Apply sorts them by frequency and converts
        // 20 dB to 10 and -1000 dB to 0.
        SetMemo(f, "200,-1000,0\n100,20,-90");
        {
            Boxes boxes(ui::mrYes);
            QTest::mouseClick(f->UpdateBtn, Qt::LeftButton);
        }
        EXPECT_EQ(t->m_type, ttData);
        CData* d = t->GetData(-1);
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d->m_count, 2);
        const double expected[2][3] = {{100, 10, -90}, {200, 0, 0}};
        for (int i = 0; i < 2; ++i) {
            double fr = 0, m = 0, p = 0;
            ASSERT_TRUE(d->GetFreqDataAt(i, &fr, &m, &p));
            EXPECT_EQ(fr, expected[i][0]) << i;
            EXPECT_NEAR(m, expected[i][1], 1e-12) << i;
            EXPECT_EQ(p, expected[i][2]) << i;
        }
        f->close();
    });
}

}  // namespace edit_data_strings_test

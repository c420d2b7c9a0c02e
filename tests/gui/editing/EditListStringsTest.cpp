/*
 * Drives the list editor form with real mouse and key events and checks the text it hands back,
 * the table, the generators, the copied traces, the files and the plotted pixels. Show loads the
 * one global form with the caller's members, runs it modally with a callback acting as the user,
 * and returns the modal result, after which m_text on the form is the outcome. Because that form
 * object is shared by the tests, choices such as the dB or clear-old check boxes can outlive an
 * opening, so a test that changes one puts it back or sets it first. Boxes stands in for message
 * boxes and file dialogs while it is in scope. Plot tests count pure blue pixels in regions worked
 * out from a 5 pixel margin.
 */
#include "GuiTest.h"
#include "Pixels.h"

#include "Clipboard.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Data.h"
#include "Doc.h"
#include "EditListStrings.h"
#include "GuiDoc.h"
#include "Modal.h"
#include "PaintBox.h"
#include "Signal.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QListWidget>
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
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace edit_list_strings_test {

using Lines = std::vector<std::string>;

// One message box as the user would have read it, kept as plain strings because the widget is gone
// by the time a test looks.
struct Box {
    std::string caption;
    std::string text;
};

// Answers message boxes with answer and file dialogs with file (Cancel
// when empty), keeping what the boxes said.
class Boxes {
public:
    // The handler captures this, so a Boxes must stay where it was built for as long as the
    // handler is installed.
    explicit Boxes(int answer = ui::mrOk, std::string file = std::string())
        : m_handler([this, answer, file](const ui::ModalRequest& r) {
              if (auto* box = qobject_cast<QMessageBox*>(r.widget)) {
                  // Recorded before the answer is returned. File dialogs are not recorded, so
                  // Shown() counts message boxes alone.
                  m_shown.push_back({r.caption.toStdString(), box->text().toStdString()});
                  return answer;
              }
              // Whatever is not a message box is taken for a file dialog and gets the path given
              // to the constructor.
              return guitest::ChooseFile(r, file);
          })
    {
    }
    const std::vector<Box>& Shown() const { return m_shown; }

private:
    // Declared before m_handler so that it is built first and destroyed last: the handler appends
    // to it for as long as it is installed.
    std::vector<Box> m_shown;
    ui::ScopedModalHandler m_handler;
};

// What a box with an empty caption shows as its title.
std::string NoCaption()
{
    return QCoreApplication::applicationName().toStdString();
}

Lines Memo(TEditListStringsForm* f)
{
    // Goes through the form's own reader, so the checks see the lines as the editor takes them.
    return f->ListLines();
}

void SetMemo(TEditListStringsForm* f, const char* text)
{
    // Replaces the whole text in one step, without key events. Tests that care about typing send
    // key clicks to the memo instead.
    f->EditStringsMemo->setPlainText(QString::fromLatin1(text));
}

void Type(QLineEdit* edit, const char* text)
{
    // The field keeps its text from the last use, so it is emptied first. Typing key by key then
    // passes through any handling the field does on input.
    edit->clear();
    QTest::keyClicks(edit, QString::fromLatin1(text));
}

void Click(QAbstractButton* button)
{
    // A real click rather than a call of the slot: a disabled button ignores it, so a test cannot
    // get past a button the user could not press.
    QTest::mouseClick(button, Qt::LeftButton);
}

// A button of a page clicked as the user does: that page picked first.
void ClickOn(TEditListStringsForm* f, QWidget* page, QAbstractButton* button)
{
    // A button on a page that is not current is hidden, and the user could not reach it.
    f->PWLPageControl->setCurrentWidget(page);
    Click(button);
}

// The editor shown modally with the caller's members, user acting on it.
int Show(CGuiDoc& doc, int kind, const char* text, bool keepLines, const std::function<void(TEditListStringsForm*)>& user,
         const char* fileName = "")
{
    // The members go in before the form is shown, because opening builds the list from them.
    // m_text works both ways: the input here, and the result once the modal run has ended with OK.
    TEditListStringsForm* f = EditListStringsForm;
    f->m_doc = doc.m_doc;
    f->m_text = text;
    f->m_kind = kind;
    f->m_keepLines = keepLines;
    f->m_fileName = fileName;
    f->setWindowTitle(QStringLiteral("V1.List"));
    // Blocks until user has closed the form, so the references its lambda captures stay valid and
    // the caller can read m_text straight afterwards.
    return guitest::ShowAnd(f, [&] { user(f); });
}

int BluePixels(const QImage& image)
{
    // TColor holds blue in the high byte, so 0xFF0000 is pure blue. The match is exact, and a
    // pixel blended with its background does not count.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += guitest::Pixel(image, x, y) == 0xFF0000;
    return n;
}

// Kind 4 takes its numbers in pairs: \"0,1,2,3,4\" opens as 0,1 and 2,3, and the unpaired 4 is
// dropped.
TEST(EditListStrings, OkReturnsTheNumbersAndCancelNothing)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        // An odd count loses its last item on opening.
        int r = Show(doc, 4, "0,1,2,3,4", false, [](TEditListStringsForm* f) {
            EXPECT_EQ(Memo(f), (Lines{"0,1", "2,3"}));
            EXPECT_EQ(f->TableStringGrid->horizontalHeaderItem(0)->text(), QStringLiteral("time(s)"));
            f->EditStringsMemo->moveCursor(QTextCursor::End);
            QTest::keyClick(f->EditStringsMemo, Qt::Key_Return);
            QTest::keyClicks(f->EditStringsMemo, QStringLiteral("1.5"));
            // Tab has to put a character into the memo and not move the focus, or the 7 would be
            // typed into another widget.
            QTest::keyClick(f->EditStringsMemo, Qt::Key_Tab);
            QTest::keyClicks(f->EditStringsMemo, QStringLiteral("7"));
            Click(f->OkBtn);
        });
        EXPECT_EQ(r, ui::mrOk);
        // Update was never clicked, so OK itself has to turn the tab into a comma and sort: 1.5,7
        // was typed last and comes back between 0,1 and 2,3.
        EXPECT_EQ(EditListStringsForm->m_text.str(), "0,1,1.5,7,2,3");

        r = Show(doc, 4, "0,1", false, [](TEditListStringsForm* f) {
            SetMemo(f, "5,5");
            Click(f->CancelBtn);
        });
        EXPECT_EQ(r, ui::mrCancel);
        // Cancel leaves m_text as the caller set it, although the memo held 5,5.
        EXPECT_EQ(EditListStringsForm->m_text.str(), "0,1");
        // Each opening starts from the caller's text.
        Show(doc, 4, "0,1", false, [](TEditListStringsForm* f) {
            EXPECT_EQ(Memo(f), (Lines{"0,1"}));
            Click(f->CancelBtn);
        });
    });
}

TEST(EditListStrings, ApplyNormalisesAndSortsStably)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        Show(doc, 4, "", false, [](TEditListStringsForm* f) {
            // A space, a tab and a run of mixed separators each count as one separator between two
            // values.
            for (const char* typed : {"0 1", "0\t1", "0 ,, 1"}) {
                SetMemo(f, typed);
                Click(f->UpdateBtn);
                EXPECT_EQ(Memo(f), (Lines{"0,1"})) << typed;
            }
            // Rows are ordered by their first number, and rows with the same one keep the order
            // typed: 1,10 before 1,11 and 3,30 before 3,31. The blank line disappears.
            SetMemo(f, "3,30\n1,10\n\n3,31\n2,20\n1,11");
            Click(f->UpdateBtn);
            EXPECT_EQ(Memo(f), (Lines{"1,10", "1,11", "2,20", "3,30", "3,31"}));
            Click(f->CancelBtn);
        });
    });
}

TEST(EditListStrings, AHeaderLineIsKeptInAListFileOnly)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        // With keepLines set, each quoted item is one whole line, so the comma inside \"2,1\" does
        // not split it. The text line stays on top while the number lines below it are sorted.
        int r = Show(doc, 4, "\"time value\",\"2,1\",\"1,0\"", true, [](TEditListStringsForm* f) {
            EXPECT_EQ(Memo(f), (Lines{"time,value", "1,0", "2,1"}));
            EXPECT_TRUE(f->HasHeader());
            Click(f->OkBtn);
        });
        EXPECT_EQ(r, ui::mrOk);
        // Whole lines come back, the header first.
        EXPECT_EQ(EditListStringsForm->m_text.str(), "\"time,value\",\"1,0\",\"2,1\"");

        // The same kind of text without keepLines: a line of words is now a syntax error. The
        // message quotes the line with its separator already made a comma, while the memo keeps
        // the space.
        Show(doc, 4, "0,1", false, [](TEditListStringsForm* f) {
            Boxes boxes;
            SetMemo(f, "time value\n2,1");
            Click(f->UpdateBtn);
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_EQ(boxes.Shown()[0].caption, NoCaption());
            EXPECT_EQ(boxes.Shown()[0].text, "Syntax error at row 1:\ntime,value");
            // The list stays as typed; the plot skips the line and asks nothing.
            EXPECT_EQ(Memo(f), (Lines{"time value", "2,1"}));
            f->PlotImage();
            f->PaintBox->repaint();
            // Still the one box from Update: drawing the plot over the same bad line must not
            // raise a second one.
            EXPECT_EQ(boxes.Shown().size(), 1u);
            Click(f->CancelBtn);
        });
    });
}

TEST(EditListStrings, TheTimeGeneratorAddsLinesAndRefusesBadSteps)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        Show(doc, 4, "", false, [](TEditListStringsForm* f) {
            Type(f->TranFuncEdit, "2*t");
            Type(f->TranFromEdit, "0");
            Type(f->TranToEdit, "1");
            Type(f->TranStepEdit, "0.25");
            // From 0 to 1 in steps of 0.25 gives five points with both ends included, and 2*t
            // gives each value, so 0.75 becomes 1.5.
            ClickOn(f, f->AppTabSheet, f->TranAddBtn);
            EXPECT_EQ(Memo(f), (Lines{"0,0", "0.25,0.5", "0.5,1", "0.75,1.5", "1,2"}));
            // From stays 0 throughout, which makes a To of -1 the reversed range. A step of 1e-9
            // up to 100 would need about 1e11 points. The last case is an expression that does not
            // parse.
            const struct {
                const char* step;
                const char* to;
                const char* error;
            } refused[] = {
                {"0", "1", "Step <= 0"},
                {"-1", "1", "Step < 0"},
                {"1e-9", "100", "Too many points"},
                {"0.1", "-1", "To < From"},
                {"x+", "1", "Invalid value\n"},
            };
            for (const auto& c : refused) {
                // A fresh recorder for each case, so that a size of 1 means this case raised
                // exactly one box.
                Boxes boxes;
                Type(f->TranStepEdit, c.step);
                Type(f->TranToEdit, c.to);
                ClickOn(f, f->AppTabSheet, f->TranAddBtn);
                ASSERT_EQ(boxes.Shown().size(), 1u) << c.step;
                // Searching backwards from position 0 can match only at the start, so this tests
                // for a prefix. The invalid value message goes on after its line break, and that
                // part is left open.
                EXPECT_EQ(boxes.Shown()[0].text.rfind(c.error, 0), 0u) << boxes.Shown()[0].text;
                // A refused run adds nothing: the five lines from the good run are still there.
                EXPECT_EQ(Memo(f).size(), 5u) << c.step;
            }
            Click(f->CancelBtn);
        });
        // A function table names its variable x but evaluates t.
        Show(doc, 6, "", false, [](TEditListStringsForm* f) {
            EXPECT_EQ(f->TranFuncLabel->text(), QStringLiteral("f(x) ="));
            EXPECT_EQ(f->TranStepLabel->text(), QStringLiteral("Step, V"));
            // Traces cannot be the source of a function table, so their page is hidden for this
            // kind.
            EXPECT_FALSE(f->PWLPageControl->isTabVisible(f->PWLPageControl->indexOf(f->TraceTabSheet)));
            Type(f->TranFuncEdit, "t*t");
            Type(f->TranToEdit, "2");
            Type(f->TranStepEdit, "1");
            f->TranClearOldCheckBox->setChecked(true);
            ClickOn(f, f->AppTabSheet, f->TranAddBtn);
            EXPECT_EQ(Memo(f), (Lines{"0,0", "1,1", "2,4"}));
            // Put back because the form is shared, and a later test may count on the generator
            // appending.
            f->TranClearOldCheckBox->setChecked(false);
            Click(f->CancelBtn);
        });
    });
}

TEST(EditListStrings, TheFrequencyGeneratorWritesMagnitudeAndPhase)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        Show(doc, 20, "", false, [](TEditListStringsForm* f) {
            Boxes boxes;
            EXPECT_FALSE(f->ACFunctionPanel->isHidden());
            EXPECT_TRUE(f->TranFunctionPanel->isHidden());
            EXPECT_FALSE(f->dBCheckBox->isHidden());
            // The generator evaluates s as j*2*pi*f with f in hertz. At f = 1 the size of 1+s is
            // sqrt(1 + 39.478) = 6.3623, so the magnitude is 0.15717673 and the phase is
            // -atan(6.2832) = -80.956939 degrees.
            Type(f->ACFuncEdit, "1/(1+s)");
            Type(f->ACFromEdit, "1");
            Type(f->ACToEdit, "1");
            Type(f->ACPointsEdit, "1");
            ClickOn(f, f->AppTabSheet, f->ACAddBtn);
            EXPECT_EQ(Memo(f), (Lines{"1,0.15717673,-80.956939"}));

            // Without this the line from the single-point run would stay and the count below would
            // be 4.
            f->ACClearOldCheckBox->setChecked(true);
            // Three log points from 0.1 to 10 are a decade apart: 0.1, 1 and 10. A linear sweep
            // would put the middle one at 5.05.
            guitest::Pick(f->ACScaleComboBox, "Log");
            Type(f->ACFromEdit, "0.1");
            Type(f->ACToEdit, "10");
            Type(f->ACPointsEdit, "3");
            ClickOn(f, f->AppTabSheet, f->ACAddBtn);
            Lines lines = Memo(f);
            ASSERT_EQ(lines.size(), 3u);
            // The comma is part of the comparison, so that 0.1 cannot pass for a longer number
            // such as 0.15.
            EXPECT_EQ(lines[0].substr(0, 4), "0.1,");
            EXPECT_EQ(lines[1].substr(0, 2), "1,");
            EXPECT_EQ(lines[2].substr(0, 3), "10,");

            // Three poles pass -180 degrees: continued, the phase keeps falling.
            Type(f->ACFuncEdit, "1/((1+s)*(1+s)*(1+s))");
            // Enough points to keep the true phase change between neighbours small, so that a rise
            // of more than 180 degrees can only come from wrapping.
            Type(f->ACPointsEdit, "40");
            // Each pole turns the phase by up to -90 degrees. At 10 Hz the three give about -267,
            // which appears as about +93 when wrapped into -180 .. 180.
            for (const bool continuous : {false, true}) {
                f->ACContPhaseCheckBox->setChecked(continuous);
                ClickOn(f, f->AppTabSheet, f->ACAddBtn);
                lines = Memo(f);
                ASSERT_EQ(lines.size(), 40u);
                double previous = 0, lowest = 0;
                bool jumped = false;
                for (const std::string& line : lines) {
                    // The phase is the last of the three columns, so it starts after the last
                    // comma.
                    const double phase = std::stod(line.substr(line.rfind(',') + 1));
                    // Wrapping shows as a leap from near -180 to near +180 between two
                    // neighbouring lines. Starting from previous = 0 is harmless, as the first
                    // phase is about -96.
                    jumped = jumped || phase > previous + 180;
                    lowest = std::min(lowest, phase);
                    previous = phase;
                }
                EXPECT_EQ(jumped, !continuous);
                if (continuous) {
                    // Below -180 a wrapped phase could not go, so -200 shows that the phase really
                    // was continued.
                    EXPECT_LT(lowest, -200);
                }
            }
            f->ACContPhaseCheckBox->setChecked(false);
            f->ACClearOldCheckBox->setChecked(false);
            // None of the runs above should have raised a box; one that did is reported here with
            // its own words.
            for (const Box& b : boxes.Shown())
                ADD_FAILURE() << b.text;
            Click(f->CancelBtn);
        });
    });
}

TEST(EditListStrings, DbShowsMagnitudesAndOkStoresThemLinear)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        // Kind 20 takes numbers in threes: frequency, magnitude, phase. In dB 0.5 becomes
        // 20*log10(0.5) = -6.0205999, and 0, which has no logarithm, becomes -1000.
        int r = Show(doc, 20, "1,0.5,-10,2,0,0", false, [](TEditListStringsForm* f) {
            f->dBCheckBox->setChecked(true);
            EXPECT_EQ(Memo(f), (Lines{"1,-6.0205999,-10", "2,-1000,0"}));
            // Picking the page is what the user does to see the table, and its header and cells
            // must follow the dB choice.
            f->PWLPageControl->setCurrentWidget(f->TableTabSheet);
            EXPECT_EQ(f->TableStringGrid->horizontalHeaderItem(1)->text(), QStringLiteral("mag(dB)"));
            EXPECT_EQ(f->TableStringGrid->item(0, 1)->text(), QStringLiteral("-6.0205999"));
            Click(f->OkBtn);
        });
        EXPECT_EQ(r, ui::mrOk);
        // The way back must give a plain 0 for -1000 dB, although 10^(-1000/20) is 1e-50 and not
        // zero. The phases pass through untouched.
        EXPECT_EQ(EditListStringsForm->m_text.str(), "1,0.5,-10,2,0,0");
        // The choice stays for the next opening; the generator writes a
        // zero magnitude as -1000 dB too.
        r = Show(doc, 20, "1,2,0", false, [](TEditListStringsForm* f) {
            EXPECT_TRUE(f->dBCheckBox->isChecked());
            EXPECT_EQ(Memo(f), (Lines{"1,6.0205999,0"}));
            // A function that is zero at any frequency, to bring out the zero magnitude from the
            // generator.
            Type(f->ACFuncEdit, "0*s");
            Type(f->ACFromEdit, "2");
            Type(f->ACToEdit, "2");
            Type(f->ACPointsEdit, "1");
            ClickOn(f, f->AppTabSheet, f->ACAddBtn);
            EXPECT_EQ(Memo(f), (Lines{"1,6.0205999,0", "2,-1000,0"}));
            Click(f->OkBtn);
        });
        EXPECT_EQ(r, ui::mrOk);
        EXPECT_EQ(EditListStringsForm->m_text.str(), "1,2,0,2,0,0");
        Show(doc, 20, "1,2,0", false, [](TEditListStringsForm* f) {
            // Unchecking converts the list on show back to linear, 6.0205999 to 2, and leaves the
            // shared form in linear mode for the tests that follow.
            f->dBCheckBox->setChecked(false);
            EXPECT_EQ(Memo(f), (Lines{"1,2,0"}));
            Click(f->CancelBtn);
        });
    });
}

TEST(EditListStrings, TableEditsComeBackToTheList)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        int r = Show(doc, 4, "0,1,1,2", false, [](TEditListStringsForm* f) {
            f->PWLPageControl->setCurrentWidget(f->TableTabSheet);
            // Two rows for the data and an empty one below them for a new entry.
            ASSERT_EQ(f->TableStringGrid->rowCount(), 3);
            EXPECT_EQ(f->TableStringGrid->item(1, 1)->text(), QStringLiteral("2"));
            f->TableStringGrid->item(1, 1)->setText(QStringLiteral("9"));
            // The table takes ownership of an item given to setItem, so these are not deleted
            // here.
            f->TableStringGrid->setItem(2, 0, new QTableWidgetItem(QStringLiteral("0.5")));
            f->TableStringGrid->setItem(2, 1, new QTableWidgetItem(QStringLiteral("4")));
            // OK from the table page takes the table.
            Click(f->OkBtn);
        });
        EXPECT_EQ(r, ui::mrOk);
        // The row entered last, 0.5,4, is sorted in between 0,1 and 1,9, just as lines typed into
        // the memo are.
        EXPECT_EQ(EditListStringsForm->m_text.str(), "0,1,0.5,4,1,9");
    });
}

// Adds a voltage trace without any run data to the given store. The transient flag has to fit the
// store: true for m_tran, false for m_freq in the test below.
CTrace* AddTrace(CTran* store, bool transient)
{
    auto* t = new CTrace(store->m_traces);
    t->m_type = ttV;
    t->m_cmpId = 1;
    t->m_expr = "V(C1)";
    t->m_transient = transient;
    store->m_traces->Add(t);
    return t;
}

TEST(EditListStrings, CopyTakesTheCurrentRunOfATrace)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        CTrace* empty = AddTrace(doc.m_doc->m_tran, true);
        (void)empty;
        CTrace* tran = AddTrace(doc.m_doc->m_tran, true);
        // Creates the run that counts as the trace's current one. The trace added before it never
        // gets a run, which is what makes it show as having no data.
        CData* d = tran->CreateRunData(true);
        d->AddDataPoint(0, 1);
        d->AddDataPoint(1e-3, 2.5);
        CTrace* ac = AddTrace(doc.m_doc->m_freq, false);
        CData* a = ac->CreateRunData(true);
        a->AddFreqDataPoint(10, 0.5, -45);
        a->AddFreqDataPoint(100, 0.25, -90);

        Show(doc, 4, "7,7", false, [](TEditListStringsForm* f) {
            // Two of the three traces: a time list offers the transient ones, and the frequency
            // trace appears only for kind 20 further down.
            ASSERT_EQ(f->TraceListBox->count(), 2);
            EXPECT_EQ(f->TracesLabel->text(), QStringLiteral("No trace selected"));
            EXPECT_FALSE(f->TraceAddBtn->isEnabled());
            // Row 0 is the trace without a run, as the list follows the order of adding. It can be
            // selected, but the Add button stays disabled.
            f->TraceListBox->setCurrentRow(0);
            EXPECT_EQ(f->TracesLabel->text(), QStringLiteral("No trace data"));
            EXPECT_FALSE(f->TraceAddBtn->isEnabled());
            f->TraceListBox->setCurrentRow(1);
            EXPECT_TRUE(f->TracesLabel->text().isEmpty());
            ASSERT_TRUE(f->TraceAddBtn->isEnabled());
            ClickOn(f, f->TraceTabSheet, f->TraceAddBtn);
            EXPECT_EQ(f->PWLPageControl->currentWidget(), f->ListTabSheet);
            // The copied points take the place of the 7,7 the list opened with, and the form has
            // moved to the list page by itself.
            EXPECT_EQ(Memo(f), (Lines{"0,1", "0.001,2.5"}));
            Click(f->CancelBtn);
        });
        Show(doc, 20, "", false, [](TEditListStringsForm* f) {
            // The dB choice survives from one opening to the next, so it is set before the linear
            // values are checked.
            f->dBCheckBox->setChecked(false);
            ASSERT_EQ(f->TraceListBox->count(), 1);
            f->TraceListBox->setCurrentRow(0);
            ClickOn(f, f->TraceTabSheet, f->TraceAddBtn);
            EXPECT_EQ(Memo(f), (Lines{"10,0.5,-45", "100,0.25,-90"}));
            f->dBCheckBox->setChecked(true);
            ClickOn(f, f->TraceTabSheet, f->TraceAddBtn);
            // The data is linear, so copying with dB on converts it: 0.25 becomes 20*log10(0.25) =
            // -12.0412. The phase column is not touched.
            EXPECT_EQ(Memo(f), (Lines{"10,-6.0205999,-45", "100,-12.0412,-90"}));
            f->dBCheckBox->setChecked(false);
            Click(f->CancelBtn);
        });
    });
}

TEST(EditListStrings, FilesOpenSaveAndReportFailures)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        guitest::TempFile file("list.txt");
        // Words on top, mixed separators and rows out of order: opening has to do the same tidying
        // and sorting as Update.
        guitest::WriteAll(file.path, "t v\n2 20\n1\t10\n");
        Show(doc, 4, "\"5,5\"", true, [&](TEditListStringsForm* f) {
            {
                // The block ends this handler before the next one is installed, so each answer
                // belongs to one step.
                Boxes boxes(ui::mrOk, file.path);
                Click(f->OpenPWLBtn);
                EXPECT_TRUE(boxes.Shown().empty());
            }
            EXPECT_EQ(Memo(f), (Lines{"t,v", "1,10", "2,20"}));
            {
                Boxes boxes(ui::mrOk, file.path + ".missing");
                // As if the file went between the choice and the reading.
                const unsigned options = f->OpenDialog.Options;
                // With its options cleared the dialog accepts a path that does not exist, and the
                // failure is left to the reading code. The old value is put back because the
                // dialog belongs to the shared form.
                f->OpenDialog.Options = 0;
                Click(f->OpenPWLBtn);
                f->OpenDialog.Options = options;
                ASSERT_EQ(boxes.Shown().size(), 1u);
                EXPECT_EQ(boxes.Shown()[0].caption, "Open data");
                EXPECT_EQ(boxes.Shown()[0].text, "Error: Cannot open file");
                // A file that cannot be read leaves the list as it was.
                EXPECT_EQ(Memo(f), (Lines{"t,v", "1,10", "2,20"}));
            }
            {
                Boxes boxes(ui::mrOk, file.path);
                SetMemo(f, "t,v\n1,11");
                Click(f->SavePWLBtn);
                EXPECT_TRUE(boxes.Shown().empty());
            }
            // The saved text ends with a line break, although the memo's last line had none.
            EXPECT_EQ(guitest::ReadAll(file.path), "t,v\n1,11\n");
            Click(f->CancelBtn);
        });
    });
}

TEST(EditListStrings, ASaveThatCannotWriteKeepsTheOldFile)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        guitest::TempFile file("kept.txt");
        guitest::WriteAll(file.path, "0,1\n1,2\n");
        Show(doc, 4, "0,1", false, [&](TEditListStringsForm* f) {
            Boxes boxes(ui::mrOk, file.path);
            // Five lines of four bytes each, well over the limit of 8 set below, so the write is
            // bound to fail part way.
            SetMemo(f, "0,5\n1,6\n2,7\n3,8\n4,9");
            {
                // The limit covers just the click and is lifted at the end of the block, before
                // the checks run.
                guitest::FileSizeLimit full(8);
                Click(f->SavePWLBtn);
            }
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_EQ(boxes.Shown()[0].caption, "Save data");
            EXPECT_EQ(boxes.Shown()[0].text, "Error: " + file.path + " : cannot write file (File too large)");
            Click(f->CancelBtn);
        });
        // The old file is itself 8 bytes long, but a save cut off at the limit would have left 0,5
        // and 1,6 there. Comparing the contents tells the two apart, where the size would not.
        EXPECT_EQ(guitest::ReadAll(file.path), "0,1\n1,2\n");
    });
}

TEST(EditListStrings, ThePlotDrawsTheCurveAndItsPictureOnWhite)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        guitest::TempFile file("plot.png");
        Show(doc, 4, "0,0,1,1,2,0.5", false, [&](TEditListStringsForm* f) {
            const QImage shown = f->PaintBox->Image();
            ASSERT_FALSE(shown.isNull());
            EXPECT_GT(BluePixels(shown), 50);
            // The frame's inside is light grey, the margin the box's own.
            EXPECT_EQ(guitest::Hex(guitest::Pixel(shown, 6, shown.height() / 3)), "EEEEEE");

            // A right click on the plot offers the menu.
            QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(20, 20), f->PaintBox->mapToGlobal(QPoint(20, 20)));
            // Sent straight to the paint box, so the test does not depend on how the platform
            // turns a right click into a menu request.
            QApplication::sendEvent(f->PaintBox, &menu);
            EXPECT_TRUE(f->PWLPopupMenu->isVisible());
            f->PWLPopupMenu->hide();

            // Item 0 copies to the clipboard, and 1, 2 and 3 save as BMP, JPEG and PNG.
            for (int tag = 0; tag < 4; ++tag) {
                SCOPED_TRACE(tag);
                // The extension goes with the item, and QImage later has to load the picture back
                // from that file.
                guitest::TempFile out(tag == 1 ? "p.bmp" : tag == 2 ? "p.jpg" : "p.png");
                std::vector<std::string> dialogs;
                ui::ScopedModalHandler answer([&](const ui::ModalRequest& r) {
                    // Keeps the class of each dialog, to show that saving opens exactly one
                    // picture dialog and copying opens none.
                    dialogs.push_back(r.className.toStdString());
                    return guitest::ChooseFile(r, out.path);
                });
                f->ImageItems[tag]->trigger();
                QImage picture;
                if (tag == 0) {
                    EXPECT_TRUE(dialogs.empty());
                    picture = ui::GetClipboardPicture();
                } else {
                    EXPECT_EQ(dialogs, (std::vector<std::string>{"TSavePictureDialog"}));
                    picture = QImage(QString::fromStdString(out.path));
                }
                ASSERT_FALSE(picture.isNull());
                EXPECT_EQ(picture.size(), f->PaintBox->size());
                // Pixel 1,1 is in the margin outside the frame, where the picture has to be white
                // instead of the window's own colour.
                const TColor corner = guitest::Pixel(picture, 1, 1);
                // JPEG only comes near white.
                if (tag == 2) {
                    // The low byte of a TColor is red. One channel near its top value is enough
                    // here, as JPEG does not keep exact colours.
                    EXPECT_GT(corner & 0xFF, 0xF0u);
                } else {
                    EXPECT_EQ(guitest::Hex(corner), "FFFFFF");
                    EXPECT_GT(BluePixels(picture), 50);
                }
            }
            Click(f->CancelBtn);
        });
    });
}

TEST(EditListStrings, LogicLevelsPlotAsSteps)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        Show(doc, 5, "0,0,1,5,2,-3", false, [](TEditListStringsForm* f) {
            // Kind 5 opens with point marks off, so the blue counted below comes from the lines.
            EXPECT_FALSE(f->ShowPointsCheckBox->isChecked());
            const QImage image = f->PaintBox->Image();
            // Levels -0.2 .. 1.2: a positive level at 1, anything else at 0.
            const int top = 5, bottom = image.height() - 5;
            // Maps a level to its pixel row: -0.2 at the bottom edge, 1.2 at the top, 1.4 in
            // between. In an image 200 high, bottom is 195 and the span 190, so level 1 falls on
            // row 32 and level 0 on row 168.
            const auto row = [&](double level) {
                return static_cast<int>(bottom - (level + 0.2) * (bottom - top) / 1.4 + 0.5);
            };
            // Counts along one row each, so more than 20 hits mean a flat run. The values 0, 5, -3
            // draw as 0, 1, 0; a slanted line would cross these rows in a few pixels only.
            int high = 0, low = 0;
            for (int x = 0; x < image.width(); ++x) {
                high += guitest::Pixel(image, x, row(1)) == 0xFF0000;
                low += guitest::Pixel(image, x, row(0)) == 0xFF0000;
            }
            EXPECT_GT(high, 20);
            EXPECT_GT(low, 20);
            // Nothing at 5 or -3: they are off the range.
            Click(f->CancelBtn);
        });
    });
}

// Blue pixels of the image's rows top .. bottom - 1 and columns left .. right - 1.
int BlueIn(const QImage& image, int left, int top, int right, int bottom)
{
    // QImage::copy takes a width and a height, so the edges are turned into sizes here.
    return BluePixels(image.copy(left, top, right - left, bottom - top));
}

TEST(EditListStrings, AFrequencyTablePlotsMagnitudeAbovePhase)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        for (const bool logScales : {true, false}) {
            SCOPED_TRACE(logScales);
            // The last magnitude is 0, which has no place on a logarithmic axis; the curve still
            // has to be drawn from the other points.
            Show(doc, 20, "1,1,0,10,0.1,-90,100,0.01,-180,1000,0,-180", false, [&](TEditListStringsForm* f) {
                f->dBCheckBox->setChecked(false);
                f->PWLPageControl->setCurrentWidget(f->ToolsTabSheet);
                f->LogHorCheckBox->setChecked(logScales);
                f->LogVertCheckBox->setChecked(logScales);
                const QImage image = f->PaintBox->Image();
                // The middle of the area inside the margins, with magnitude above and phase below.
                // In an image 210 high mid is 105: rows 0 to 103 count for magnitude and 105
                // onwards for phase, leaving out the row next to the split.
                const int mid = 5 + (image.height() - 10) / 2;
                EXPECT_GT(BlueIn(image, 0, 0, image.width(), mid - 1), 40);
                EXPECT_GT(BlueIn(image, 0, mid, image.width(), image.height()), 40);
                // Both scales go back to logarithmic before closing, as the form is shared.
                f->LogHorCheckBox->setChecked(true);
                f->LogVertCheckBox->setChecked(true);
                Click(f->CancelBtn);
            });
        }
    });
}

TEST(EditListStrings, AFunctionTableRunsOnToBothEdges)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        Show(doc, 6, "0,1,1,2", false, [](TEditListStringsForm* f) {
            const QImage image = f->PaintBox->Image();
            // The frame's right edge, given the 5 pixel margin.
            const int right = image.width() - 5;
            // The line through both points, past them to the frame.
            EXPECT_GT(BlueIn(image, 6, 6, 10, image.height() - 6), 0);
            EXPECT_GT(BlueIn(image, right - 5, 6, right - 1, image.height() - 6), 0);
            Click(f->CancelBtn);
        });
        // A time list ends at its last point.
        Show(doc, 4, "0,1,1,2", false, [](TEditListStringsForm* f) {
            const QImage image = f->PaintBox->Image();
            const int right = image.width() - 5;
            // The same strip with the same numbers, but no blue at all: the curve stops short of
            // the right edge.
            EXPECT_EQ(BlueIn(image, right - 5, 6, right - 1, image.height() - 6), 0);
            Click(f->CancelBtn);
        });
    });
}

// The schematic's Open file on a File-model source: the editor shows the
// file's lines in list-file mode; user acts on it.
void OpenFileOfV1(CGuiDoc& doc, const std::function<void(TEditListStringsForm*)>& user)
{
    CCmp* v1 = doc.m_doc->m_cmps->GetCmp(AnsiString("V1"));
    // An ASSERT in a helper leaves the helper only; the calling test goes on after it.
    ASSERT_NE(v1, nullptr);
    int shown = 0;
    {
        // Takes the place of the modal loop. A Boxes made inside user is installed on top of it
        // for its own lifetime, so message boxes and file dialogs do not arrive here.
        ui::ScopedModalHandler handler([&](const ui::ModalRequest& r) {
            EXPECT_EQ(r.widget, EditListStringsForm);
            ++shown;
            TEditListStringsForm* f = EditListStringsForm;
            // The request comes before the form is on screen, so it is shown here for the clicks
            // in user to land.
            f->show();
            EXPECT_TRUE(f->m_keepLines);
            EXPECT_EQ(f->m_kind, 4);
            user(f);
            // The user part has to close the form itself. The hide below cleans up when it did
            // not, so that the next opening can start.
            EXPECT_FALSE(f->isVisible());
            f->hide();
            // OpenFileExecute carries on with this result as if the user had closed the form.
            return f->ModalResult();
        });
        doc.OpenFileExecute(nullptr, v1);
    }
    EXPECT_EQ(shown, 1);
}

TEST(EditListStrings, OpenFileOfAFileSourceEditsAndSavesItsLines)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        guitest::TempFile copy("ListEdit_file_source.zq9");
        const std::string csv = copy.folder + "/ListEdit_file_source.csv";
        // Works on copies in a temporary folder, since the steps below rewrite the list file.
        guitest::WriteAll(copy.path, guitest::ReadAll(guitest::Fixture("ListEdit_file_source.zq9")));
        guitest::WriteAll(csv, guitest::ReadAll(guitest::Fixture("ListEdit_file_source.csv")));
        CGuiDoc doc;
        ASSERT_TRUE(guitest::ReadEngine(doc, copy.path));
        // The source holds a bare file name, and the document's path tells in which folder to
        // look; the window title below is the full path.
        doc.m_doc->m_doc_file = copy.path.c_str();

        // The file's own Save rewrites it; OK then asks, and No keeps the name.
        OpenFileOfV1(doc, [&](TEditListStringsForm* f) {
            EXPECT_EQ(f->windowTitle().toStdString(), csv);
            EXPECT_EQ(Memo(f), (Lines{"time,volts", "0,0", "1e-3,1", "2e-3,1"}));
            EXPECT_TRUE(f->HasHeader());
            f->EditStringsMemo->moveCursor(QTextCursor::End);
            QTest::keyClick(f->EditStringsMemo, Qt::Key_Return);
            // Update turns the space into a comma but keeps the number as typed: 3e-3 is not
            // rewritten as 0.003.
            QTest::keyClicks(f->EditStringsMemo, QStringLiteral("3e-3 0"));
            Click(f->UpdateBtn);
            {
                Boxes boxes(ui::mrOk, csv);
                Click(f->SavePWLBtn);
                EXPECT_TRUE(boxes.Shown().empty());
            }
            EXPECT_EQ(guitest::ReadAll(csv), "time,volts\n0,0\n1e-3,1\n2e-3,1\n3e-3,0\n");
            Boxes boxes(ui::mrNo);
            Click(f->OkBtn);
            ASSERT_EQ(boxes.Shown().size(), 1u);
            EXPECT_EQ(boxes.Shown()[0].caption, "ZQ9");
            EXPECT_EQ(boxes.Shown()[0].text, "Do you want to save changes?");
        });
        CCmp* v1 = doc.m_doc->m_cmps->GetCmp(AnsiString("V1"));
        // Still the bare name, and the document counts as unchanged: saving the list under its own
        // name changes nothing in the schematic.
        EXPECT_EQ(v1->GetSignal()->m_file.str(), "ListEdit_file_source.csv");
        EXPECT_FALSE(doc.m_modified);

        // Saved under another name by OK's Yes, the source takes that file.
        const std::string other = copy.folder + "/other.csv";
        OpenFileOfV1(doc, [&](TEditListStringsForm* f) {
            EXPECT_EQ(Memo(f).back(), "3e-3,0");
            SetMemo(f, "time,volts\n0,5");
            // Yes answers the question and the path answers the save dialog that follows. Only the
            // question is recorded, hence the count of 1.
            Boxes boxes(ui::mrYes, other);
            Click(f->OkBtn);
            EXPECT_EQ(boxes.Shown().size(), 1u);
        });
        EXPECT_EQ(guitest::ReadAll(other), "time,volts\n0,5\n");
        // A file picked in the dialog is stored with its full path, unlike the bare name before,
        // and this does mark the document as modified.
        EXPECT_EQ(v1->GetSignal()->m_file.str(), other);
        EXPECT_TRUE(doc.m_modified);

        // An attached list comes back into the attachment.
        v1->m_attachment = "t,v\r\n0,1\r\n";
        OpenFileOfV1(doc, [&](TEditListStringsForm* f) {
            EXPECT_EQ(f->windowTitle(), QStringLiteral("Attachment"));
            EXPECT_EQ(Memo(f), (Lines{"t,v", "0,1"}));
            SetMemo(f, "t,v\n2 3\n0,1");
            Click(f->OkBtn);
        });
        // OK normalised and sorted 2 3 behind 0,1 without a click on Update, kept the header on
        // top and ended the lines with CR LF as the attachment had them.
        EXPECT_EQ(v1->m_attachment.str(), "t,v\r\n0,1\r\n2,3\r\n");
    });
}

}  // namespace edit_list_strings_test

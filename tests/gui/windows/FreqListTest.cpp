/*
 * Drives the frequency list dialog through its real widgets. The tests point the shared
 * FreqListForm at a document, show it with ShowAnd, fill fields and click buttons from the
 * callback, and compare the column and the document afterwards. They cover the editing buttons, OK
 * and Cancel, saving and opening a file, and finally an AC run over a list made in the dialog. The
 * form outlives the tests' local documents, so m_doc is set before showing and set back to null
 * before the document goes away.
 */
#include "GuiTest.h"

#include "document/ACTestDoc.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "FreqList.h"
#include "GuiDoc.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace freq_list_test {

using guitest::ModalRecorder;
using guitest::ShowAnd;
using guitest::WithProgram;

// Looks a widget up by object name and type in the shared form. The check names the missing
// widget, since the cast inside findChild gives null for a wrong type as well as for a wrong name.
template <class W>
W* Find(const char* name)
{
    auto* w = FreqListForm->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// The number of points is typed as free text, so the cases can enter "x" or a count over the
// limit.
void SetInterval(const char* from, const char* to, const char* points, const char* scale)
{
    Find<QLineEdit>("FromEdit")->setText(QString::fromLatin1(from));
    Find<QLineEdit>("ToEdit")->setText(QString::fromLatin1(to));
    Find<QComboBox>("PointsComboBox")->setEditText(QString::fromLatin1(points));
    Find<QComboBox>("ScaleComboBox")->setCurrentText(QString::fromLatin1(scale));
}

std::string Memo()
{
    return Find<QPlainTextEdit>("FreqListMemo")->toPlainText().toStdString();
}

TEST(FreqList, ButtonsOnTheColumn)
{
    // These rows repeat the list rules through the buttons. In the rows with an error the column
    // must come out as it went in. The interval fields are filled for every button, but the Update
    // and Delete rows give results that do not depend on them.
    struct Case {
        const char* lines;  // the column before, lines joined by LF
        const char* button;
        const char *from, *to, *points, *scale;
        const char* want;   // the column after
        const char* error;  // the error box's text (its start when it ends in LF), or null
    } cases[] = {
        {"100\n10\n\n100", "UpdateBtn", "1", "2", "3", "Log", "10\n100", nullptr},
        {"", "AddBtn", "1", "1000", "4", "Log", "1\n10\n100\n1e+3", nullptr},
        {"", "AddBtn", "0", "10", "3", "Lin", "0\n5\n10", nullptr},
        {"", "AddBtn", "7", "10", "1", "Lin", "7", nullptr},
        {"", "AddBtn", "0", "9", "x", "Lin", "0\n1\n2\n3\n4\n5\n6\n7\n8\n9", nullptr},
        {"30\n20", "AddBtn", "1", "2", "0", "Lin", "20\n30", nullptr},
        {"30", "AddBtn", "0", "10", "3", "Log", "30", "From <= 0"},
        {"30", "AddBtn", "1", "10", "1000001", "Lin", "30", "Too many points"},
        {"5\n10\n50\n100\n200", "RemoveBtn", "10", "100", "3", "Log", "5\n200", nullptr},
        {"20\nabc\n10", "UpdateBtn", "1", "2", "3", "Log", "20\nabc\n10", "Frequency list:\nabc\n"},
        {"20\n10", "DeleteBtn", "1", "2", "3", "Log", "", nullptr},
    };
    WithProgram([&] {
        guitest::StopStartUpTimers();
        CDoc doc;
        FreqListForm->m_doc = &doc;
        for (const Case& c : cases) {
            // The callback runs while the dialog is shown; the Cancel click at its end closes the
            // dialog, so that the next row starts with a new showing.
            ShowAnd(FreqListForm, [&] {
                Find<QPlainTextEdit>("FreqListMemo")->setPlainText(QString::fromLatin1(c.lines));
                SetInterval(c.from, c.to, c.points, c.scale);
                {
                    // Catches the message boxes raised by the click, which would otherwise wait
                    // for a user. Its scope ends before Cancel is clicked.
                    ModalRecorder boxes;
                    QTest::mouseClick(Find<QToolButton>(c.button), Qt::LeftButton);
                    if (c.error) {
                        // The count is checked before the first box is read, because indexing an
                        // empty list would be invalid.
                        ASSERT_EQ(boxes.Shown().size(), 1u) << c.lines;
                        const std::string text = boxes.Shown()[0].text.toStdString();
                        const std::string want = c.error;
                        if (want.back() == '\n')  // the parser's reason follows
                            EXPECT_TRUE(text.size() > want.size() && text.rfind(want, 0) == 0) << text;
                        else
                            EXPECT_EQ(text, want);
                    } else {
                        EXPECT_TRUE(boxes.Shown().empty()) << c.lines << " " << c.button;
                    }
                }
                EXPECT_EQ(Memo(), c.want) << c.lines << " " << c.button;
                QTest::mouseClick(Find<QPushButton>("CancelBtn"), Qt::LeftButton);
            });
        }
        // The document is a local of this callback, and the form must not keep a pointer to it.
        FreqListForm->m_doc = nullptr;
    });
}

TEST(FreqList, ShowsTheDocumentAndOkWritesTheListAlone)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        CDoc doc;
        // The stored form quotes the item with the blank; the column shows it as the plain line a
        // b, which is no number and makes OK fail below.
        doc.list = "200,\"a b\"";
        doc.from = 10;
        doc.to = 1e4;
        doc.points = 7;
        doc.scale = 1;
        FreqListForm->m_doc = &doc;
        // An unparsable line: the box, the dialog stays open, the list as it was.
        ShowAnd(FreqListForm, [&] {
            EXPECT_EQ(Memo(), "200\na b");
            EXPECT_EQ(Find<QLineEdit>("FromEdit")->text().toStdString(), "10");
            // Exponents are shown in multiples of three, so 1e4 appears as 10e+3.
            EXPECT_EQ(Find<QLineEdit>("ToEdit")->text().toStdString(), "10e+3");
            EXPECT_EQ(Find<QComboBox>("PointsComboBox")->currentText().toStdString(), "7");
            EXPECT_EQ(Find<QComboBox>("ScaleComboBox")->currentText().toStdString(), "Lin");
            {
                ModalRecorder boxes;
                QTest::mouseClick(Find<QPushButton>("OkBtn"), Qt::LeftButton);
                ASSERT_EQ(boxes.Shown().size(), 1u);
                EXPECT_EQ(boxes.Shown()[0].text.toStdString().rfind("Frequency list:\na b\n", 0), 0u);
            }
            // The failed OK must neither close the dialog nor write any part of the list.
            EXPECT_TRUE(FreqListForm->isVisible());
            EXPECT_EQ(doc.list.str(), "200,\"a b\"");
            // OK sorts and rewrites the lines as the Update button does: 1k is 1000, goes last and
            // is stored as 1e+3.
            Find<QPlainTextEdit>("FreqListMemo")->setPlainText(QStringLiteral("300\n1k\n200"));
            // These differ from the document's 10, 1e4, 7 and linear scale, so the checks after OK
            // would notice if the interval fields were written back too.
            SetInterval("1", "2", "3", "Log");
            QTest::mouseClick(Find<QPushButton>("OkBtn"), Qt::LeftButton);
        });
        EXPECT_EQ(FreqListForm->ModalResult(), ui::mrOk);
        EXPECT_EQ(doc.list.str(), "200,300,1e+3");
        EXPECT_EQ(doc.from, 10);
        EXPECT_EQ(doc.to, 1e4);
        EXPECT_EQ(doc.points, 7);
        EXPECT_EQ(doc.scale, 1);
        FreqListForm->m_doc = nullptr;
    });
}

TEST(FreqList, FileSavedAndOpenedAgain)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        guitest::TempFile file("list.txt");
        CDoc doc;
        doc.list = "10,20";
        FreqListForm->m_doc = &doc;
        ShowAnd(FreqListForm, [&] {
            {
                // The handler answers the file dialog with the temporary path. It has to be in
                // place before the click, because the dialog opens during it.
                ui::ScopedModalHandler choose([&](const ui::ModalRequest& r) { return guitest::ChooseFile(r, file.path); });
                QTest::mouseClick(Find<QToolButton>("SaveBtn"), Qt::LeftButton);
            }
            EXPECT_EQ(guitest::ReadAll(file.path), "10\r\n20\r\n");
            // Emptied so that the text checked after opening can only come from the file.
            Find<QPlainTextEdit>("FreqListMemo")->clear();
            {
                ui::ScopedModalHandler choose([&](const ui::ModalRequest& r) { return guitest::ChooseFile(r, file.path); });
                QTest::mouseClick(Find<QToolButton>("OpenBtn"), Qt::LeftButton);
            }
            EXPECT_EQ(Memo(), "10\n20");
            QTest::mouseClick(Find<QPushButton>("CancelBtn"), Qt::LeftButton);
        });
        // The dialog was cancelled, so the document keeps its list although the column was cleared
        // and loaded again.
        EXPECT_EQ(doc.list.str(), "10,20");
        FreqListForm->m_doc = nullptr;
    });
}

// The user's check: an AC run over a list made in the editor.
TEST(FreqList, AcRunOverTheListOnly)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        ASSERT_TRUE(guitest::ReadEngine(doc, guitest::Fixture("Lib_rc.zq9")));
        CCmp* v1 = doc.m_doc->m_cmps->GetCmp("V1");
        CCmp* c1 = doc.m_doc->m_cmps->GetCmp("C1");
        ASSERT_TRUE(v1 && c1);
        // The run needs a source and something to record: V1 drives the circuit, and the voltage
        // of C1 is the trace read back at the end.
        ASSERT_TRUE(doc.SetSource(true, v1->m_id, nullptr));
        ASSERT_TRUE(doc.AddCmpTrace(true, c1, ttV, false));
        // The list starts empty, so the run's points can only be those added in the dialog.
        doc.m_doc->list = "";
        FreqListForm->m_doc = doc.m_doc;
        const int result = ShowAnd(FreqListForm, [&] {
            // Three logarithmic points from 10 to 1000 are 10, 100 and 1000.
            SetInterval("10", "1000", "3", "Log");
            QTest::mouseClick(Find<QToolButton>("AddBtn"), Qt::LeftButton);
            QTest::mouseClick(Find<QPushButton>("OkBtn"), Qt::LeftButton);
        });
        FreqListForm->m_doc = nullptr;
        ASSERT_EQ(result, ui::mrOk);
        // With this type the run uses the list; the exact count of three below shows that no other
        // points are mixed in.
        doc.m_doc->type = 1;
        ASSERT_TRUE(doc.ACStart(true));
        // The run goes on in the background. qWaitFor processes events while it waits, and gives
        // up after 60 seconds.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !doc.IsFreqRunning(); }, 60000));
        const auto points = actest::Points(doc, 0);
        // Fatal, because the loop below indexes three points.
        ASSERT_EQ(points.size(), 3u);
        // The magnitudes are those of a first-order low pass with a time constant of 1 ms. At 100
        // Hz, 2*pi*100*0.001 = 0.628 and 1 / sqrt(1 + 0.628^2) = 0.847.
        const double f[] = {10, 100, 1000}, mag[] = {0.998, 0.847, 0.157};
        for (int i = 0; i < 3; ++i) {
            // The tolerance is relative, one part in 10^9, so it is equally strict at 10 and at
            // 1000.
            EXPECT_NEAR(points[i].f, f[i], 1e-9 * f[i]);
            EXPECT_NEAR(points[i].mag, mag[i], 0.001) << f[i];
        }
    });
}

}  // namespace freq_list_test

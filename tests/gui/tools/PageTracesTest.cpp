// The settings panel's trace format pages driven as a user does: typed
// fields with Enter, picked items, the buttons, and the copy and paste of
// a scale through the clipboard.

#include "GuiTest.h"

#include "FormatPageTest.h"
#include "Clipboard.h"
#include "Doc.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Settings.h"
#include "Trace.h"
#include "Traces.h"
#include "globals.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <string>

// The tests drive the settings panel's trace format pages over traces put into a fresh document,
// then compare the traces' fields with what was typed, picked or pasted. Which traces an edit
// reaches is decided by the rows selected beforehand, so a page is shown and its rows selected
// before its fields are used. Refused input is recognised by the text of its box and by values
// that stay as they were. SettingsForm is shared by the tests, so each one ends by binding it to
// null and hiding it.
TEST(PageTraces, TypedFieldsOverASelectionOfTwo)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        // A row with an empty box text is input the page takes without complaint. That includes
        // the width "abc", which is no number: it raises no box and leaves both traces at width 1.
        const struct {
            const char* field;  // "scale" or "width"
            const char* text;
            const char* box;  // the error box's text start, empty for none
            double scaleA, scaleB;
            int width;
        } cases[] = {
            {"scale", "5", "", 5, 5, 1},
            {"scale", "0", "Scale = 0", 1, 2, 1},
            {"scale", "nosuch", "Invalid value\n", 1, 2, 1},
            {"width", "25", "Invalid width", 1, 2, 1},
            {"width", "abc", "", 1, 2, 1},
            {"width", "3", "", 1, 2, 3},
        };
        // Each case gets its own document, so a scale of 5 stored by the first row cannot leak
        // into the rows that expect 1 and 2.
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.field) + " " + c.text);
            CGuiDoc doc;
            CTrace* a = formatpage_test::AddTrace(doc, "A", 1, 0.5);
            CTrace* b = formatpage_test::AddTrace(doc, "B", 2, -3);
            // Scale and mid already differ through AddTrace. The width has to be made different
            // too, or its field would show the common value instead of being empty.
            b->m_width = 2;
            formatpage_test::ShowFormat(doc, {0, 1});
            // Mixed values show empty fields.
            EXPECT_EQ(SettingsForm->TranTraceScaleComboBox->currentText().toStdString(), "");
            EXPECT_EQ(SettingsForm->TranTraceMidComboBox->currentText().toStdString(), "");
            EXPECT_EQ(SettingsForm->TranTraceWidthComboBox->currentText().toStdString(), "");
            // Cleared after the set-up, so that from here on only the typed entry can set it.
            doc.m_modified = false;
            guitest::ModalRecorder boxes;
            // The comparison goes through std::string because == on two const char* would compare
            // addresses, not the words.
            QComboBox* field = std::string(c.field) == "scale" ? SettingsForm->TranTraceScaleComboBox
                                                                : SettingsForm->TranTraceWidthComboBox;
            guitest::TypeAndEnter(field->lineEdit(), c.text);
            const std::string shown = guitest::BoxTexts(boxes);
            if (c.box[0]) {
                // With position 0, rfind can match only at the start, so just the beginning of the
                // message is fixed and its remainder may vary. An empty prefix would match any
                // text, which is why accepted input has its own branch.
                EXPECT_EQ(shown.rfind(c.box, 0), 0u) << shown;
                EXPECT_FALSE(doc.m_modified);
            } else {
                EXPECT_EQ(shown, "");
            }
            // The accepted 5 replaces both 1 and 2. In the other rows the scale field is either
            // refused or left empty, and each trace keeps its own value.
            EXPECT_EQ(a->m_scale, c.scaleA);
            EXPECT_EQ(b->m_scale, c.scaleB);
            // The mid field stays empty in every case: an empty field of a mixed selection means
            // "keep", so 0.5 and -3 must survive the apply.
            EXPECT_EQ(a->m_mid, 0.5);
            EXPECT_EQ(b->m_mid, -3);
            // The width column counts only for accepted width entries. B starts at 2, so a result
            // of 1 or 3 on both traces shows that the entry reached the whole selection.
            if (std::string(c.field) == "width" && !c.box[0]) {
                EXPECT_EQ(a->m_width, c.width);
                EXPECT_EQ(b->m_width, c.width);
            }
        }
        SettingsForm->InitSettings(nullptr, nullptr, nullptr);
        SettingsForm->hide();
    });
}

// One document carries through the whole test, so the order of the steps matters: the rename needs
// A selected, and the later rows depend on the traces added before them.
TEST(PageTraces, NamesModesResetAndDataTraces)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        CTrace* a = formatpage_test::AddTrace(doc, "A", 0.5, 3);
        CTrace* b = formatpage_test::AddTrace(doc, "Out", 2, 0);
        CTrace* f = formatpage_test::AddTrace(doc, "F", 1, 0);
        // F becomes a function of A, which gives the rename below a reference to rewrite.
        f->m_type = ttFunction;
        f->m_expr = "A*2";
        formatpage_test::ShowFormat(doc, {0});
        QLineEdit* name = SettingsForm->TranTraceNameEdit;
        QLabel* warning = SettingsForm->TranTraceErrorLabel;
        ASSERT_FALSE(name->isReadOnly());
        // "out" clashes with the trace "Out", so names are compared without regard to case. The
        // free name "Vout" must stay last, because it is the text still in the field when Enter is
        // pressed after the loop.
        const struct {
            const char* typed;
            const char* text;
            QRgb colour;
        } warnings[] = {{"out", "The name is already used", qRgb(255, 0, 0)},
                        {"1x", "The name cannot be used as a variable", qRgb(128, 0, 128)},
                        {"Vout", "", 0}};
        for (const auto& w : warnings) {
            name->setFocus();
            // Selecting the old text makes the typing replace it. Without this the second name
            // would be appended and read "out1x".
            name->selectAll();
            QTest::keyClicks(name, QString::fromLatin1(w.typed));
            // The warning is checked before Enter, so it has to follow the typing itself and must
            // also vanish once the name is acceptable.
            EXPECT_EQ(warning->text().toStdString(), w.text) << w.typed;
            if (w.text[0]) {
                EXPECT_EQ(warning->palette().color(QPalette::WindowText).rgb(), w.colour) << w.typed;
            }
        }
        // Renaming rewrites the references.
        QTest::keyClick(name, Qt::Key_Return);
        EXPECT_EQ(a->m_name.str(), "Vout");
        EXPECT_EQ(f->m_expr.str(), "Vout*2");

        // Reset: mid 0 and scale 10.
        QTest::mouseClick(SettingsForm->TranTraceResetBtn, Qt::LeftButton);
        EXPECT_EQ(a->m_scale, 10);
        EXPECT_EQ(a->m_mid, 0);

        // Digital moves the trace ahead of the analog ones and keeps the old mode.
        formatpage_test::ShowFormat(doc, {1});
        guitest::Pick(SettingsForm->TranTraceModeComboBox, "Digital");
        EXPECT_EQ(b->m_mode, tmDigital);
        EXPECT_EQ(b->m_prevMode, tmAnalog);
        EXPECT_EQ(doc.m_tranGuiTran->m_traces->At(0), b);
        // The two panels exclude each other: the digital one replaces the analog one as soon as
        // the mode is picked.
        EXPECT_TRUE(SettingsForm->TranTraceVertDigitalPanel->isVisibleTo(SettingsForm));
        EXPECT_FALSE(SettingsForm->TranTraceVertAnalogPanel->isVisibleTo(SettingsForm));
        // Its reset gives the document's threshold.
        b->m_digThreshold = 7;
        QTest::mouseClick(SettingsForm->TranTraceDigResetBtn, Qt::LeftButton);
        EXPECT_EQ(b->m_digThreshold, doc.m_doc->thr);

        // A data trace's edit leaves the document unmodified.
        CTrace* data = formatpage_test::AddTrace(doc, "D", 1, 0, -1);
        data->m_type = ttData;
        // The panel is already open on this document, so its list is rebuilt for the added trace
        // before row 3, the fourth trace, is selected.
        SettingsForm->CreateTraceList();
        formatpage_test::ShowFormat(doc, {3});
        // Earlier edits in this test concern the document's own traces, so the flag is cleared to
        // judge the data trace's edit alone.
        doc.m_modified = false;
        guitest::TypeAndEnter(SettingsForm->TranTraceScaleComboBox->lineEdit(), "4");
        EXPECT_EQ(data->m_scale, 4);
        EXPECT_FALSE(doc.m_modified);
        SettingsForm->InitSettings(nullptr, nullptr, nullptr);
        SettingsForm->hide();
    });
}

// A and B are the source of the copy, C and D the target. All four differ in scale, and only A and
// B share a mid, so each value found in C or D afterwards tells where it came from.
TEST(PageTraces, ScalesTravelThroughTheClipboard)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        formatpage_test::AddTrace(doc, "A", 1, 0.5);
        formatpage_test::AddTrace(doc, "B", 2, 0.5);
        CTrace* c = formatpage_test::AddTrace(doc, "C", 3, 7);
        CTrace* d = formatpage_test::AddTrace(doc, "D", 4, 8);
        // Different scales, one mid: only the mid is copied.
        formatpage_test::ShowFormat(doc, {0, 1});
        QTest::mouseClick(SettingsForm->TranTraceScaleCopyBtn, Qt::LeftButton);
        const std::string copied = ui::GetClipboardText().str();
        EXPECT_EQ(copied.find("scale="), std::string::npos) << copied;
        // The expected text is made with sprintf3 at ten digits, so the test follows the number
        // format instead of spelling it out.
        EXPECT_NE(copied.find("mid=\"" + sprintf3(0.5, 10).str() + "\""), std::string::npos) << copied;
        formatpage_test::ShowFormat(doc, {2, 3});
        QTest::mouseClick(SettingsForm->TranTraceScalePasteBtn, Qt::LeftButton);
        EXPECT_EQ(c->m_mid, 0.5);
        EXPECT_EQ(d->m_mid, 0.5);
        // The copied text has no scale, so the paste must leave 3 and 4 alone rather than clear
        // them or make them equal.
        EXPECT_EQ(c->m_scale, 3);
        EXPECT_EQ(d->m_scale, 4);

        // Pasted values go through the page's checks; other texts paste nothing.
        const struct {
            const char* text;
            const char* box;
        } pastes[] = {{"<ZQ9_scale scale=\"0\"/>", "Scale = 0"},
                      {"<Other scale=\"5\"/>", ""},
                      {"<ZQ9_scale scale=\"5\"", ""},
                      {"<ZQ9_scale scale=\"5\"/><x/>", ""}};
        for (const auto& p : pastes) {
            ui::SetClipboardText(p.text);
            guitest::ModalRecorder boxes;
            SettingsForm->PasteTraceScale(true);
            // BoxTexts ends each box's text with a bar, so this exact comparison also rules out a
            // second box.
            EXPECT_EQ(guitest::BoxTexts(boxes), p.box[0] ? std::string(p.box) + "|" : std::string()) << p.text;
            EXPECT_EQ(c->m_scale, 3) << p.text;
            EXPECT_EQ(d->m_scale, 4) << p.text;
        }
        SettingsForm->InitSettings(nullptr, nullptr, nullptr);
        SettingsForm->hide();
    });
}

TEST(PageTraces, ACFormatPage)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        CTraces* traces = doc.m_freqGuiTran->m_traces;
        // The trace is built by hand because AddTrace puts its traces into the transient run's
        // list, while this page works on the frequency run's.
        auto* t = new CTrace(traces);
        t->m_name = "G";
        t->m_type = ttV;
        t->m_cmpId = 0;
        traces->Add(t);
        SettingsForm->InitSettings(&doc, doc.m_freqSettings, SettingsForm->FreqTracesTabSheet);
        SettingsForm->show();
        // The page's fields act on the selected rows, so the trace is selected before its type
        // label is read or a field is used.
        SettingsForm->TracesCheckListBox->item(0)->setSelected(true);
        EXPECT_EQ(SettingsForm->FreqTraceTypeLabel->text().toStdString(), "V");
        ASSERT_TRUE(SettingsForm->FreqTraceOutComboBox->isVisibleTo(SettingsForm));
        guitest::Pick(SettingsForm->FreqTraceOutComboBox, "Re");
        EXPECT_EQ(t->m_acOutput, 1);
        {
            // The recorder covers only the refused entry. The width of 25 must leave the stored 1
            // untouched, and the 3 typed afterwards is then accepted.
            guitest::ModalRecorder boxes;
            guitest::TypeAndEnter(SettingsForm->FreqTracePhaseWidthComboBox->lineEdit(), "25");
            EXPECT_EQ(guitest::BoxTexts(boxes), "Invalid phase width|");
        }
        EXPECT_EQ(t->m_phaseWidth, 1);
        guitest::TypeAndEnter(SettingsForm->FreqTracePhaseWidthComboBox->lineEdit(), "3");
        EXPECT_EQ(t->m_phaseWidth, 3);
        // Converting traces is the transient run's only.
        EXPECT_FALSE(SettingsForm->TranDataConvertBtn->isEnabled());
        EXPECT_FALSE(SettingsForm->TranTraceScaleCopyBtn->isEnabled());
        SettingsForm->InitSettings(nullptr, nullptr, nullptr);
        SettingsForm->hide();
    });
}

// The boxes show values rounded to ten digits: an apply of another field
// must not store the rounded scale.
TEST(PageTraces, UntouchedFieldsKeepTheirExactValues)
{
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        // Both numbers have more digits than the boxes show: at ten digits the scale reads
        // 1.23456789, so storing the shown text back would fail the exact comparisons below.
        CTrace* a = formatpage_test::AddTrace(doc, "A", 1.234567890123456, 0.987654321012345);
        a->m_shift = 1.1111111111111e-3;
        formatpage_test::ShowFormat(doc, {0});
        guitest::TypeAndEnter(SettingsForm->TranTraceWidthComboBox->lineEdit(), "2");
        EXPECT_EQ(a->m_width, 2);
        EXPECT_EQ(a->m_scale, 1.234567890123456);
        EXPECT_EQ(a->m_mid, 0.987654321012345);
        EXPECT_EQ(a->m_shift, 1.1111111111111e-3);
        // The scale was shown but not entered by the user, so the apply must not add it to the
        // history either.
        EXPECT_EQ(a->m_scaleHistory.str(), "");
        SettingsForm->InitSettings(nullptr, nullptr, nullptr);
        SettingsForm->hide();
    });
}

// The parameter list frame offscreen: the control, button, icon and
// read-only rule of every kind, the list's geometry under the mouse and
// keys, the split band as an overlay, and the value editors its Edit
// button opens.

#include "ParamListFrame.h"

#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "EditCode.h"
#include "EditListStrings.h"
#include "EditPWL.h"
#include "EditRoots.h"
#include "EditStrings.h"
#include "EditTable2.h"
#include "ElemSet.h"
#include "FormulaValue.h"
#include "GuiDoc.h"
#include "GuiTest.h"
#include "Modal.h"
#include "PaintBox.h"
#include "Param.h"
#include "QtColor.h"
#include "SText.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace param_list_frame_test {

// A list holding one row of every kind 1 … 20, named K1 … K20.
struct SAllKinds {
    // Indexed by kind, so slot 0 stays unused. The rows point into this object, so a copy of it
    // would have rows that still point at the original.
    std::array<AnsiString, 21> texts;
    std::array<std::string, 21> names;
    CFormula number;
    const char* const choices[4] = {"A", "B", "C", nullptr};
    SText choice{1, choices, nullptr};
    // One flag for each of the kinds from pkOffOn to pkLowHigh. Kind 14 uses flags[0], which
    // starts as 1.
    int flags[3] = {1, 0, 1};
    std::vector<CParam> rows;
    SAllKinds()
    {
        // Kind 12 shows its button and icon only while there is a formula, so the list starts with
        // one.
        number.m_formula = "=1+1";
        number.m_value = 2;
        for (int k = 1; k <= 20; ++k) {
            names[k] = "K" + std::to_string(k);
            texts[k] = AnsiString(("t" + std::to_string(k)).c_str());
            CParam p(k, names[k].c_str(), nullptr);
            // Text is the default target; the special kinds replace the pointer below, because
            // each of them reads another type through it.
            p.m_ptr = &texts[k];
            if (k == pkFormula)
                p.m_ptr = &number;
            if (k == pkChoice)
                p.m_ptr = &choice;
            if (k >= pkOffOn && k <= pkLowHigh)
                p.m_ptr = &flags[k - pkOffOn];
            rows.push_back(p);
        }
        // A default row ends the list. Without it the count would run past the last real row.
        rows.emplace_back();
    }
};

// A shown frame of 8-point rows (19 pixels), 300 pixels wide.
struct SFrame {
    std::unique_ptr<TParamListFrame> frame = std::make_unique<TParamListFrame>(nullptr);
    std::vector<std::string> changes;
    // The default height has room for all twenty rows, which need 20 * 19 = 380 pixels.
    explicit SFrame(int height = 460)
    {
        ui::FontSpec font;
        font.size = 8;
        frame->SetFont(font);
        frame->resize(300, height);
        frame->show();
        // Lets the show and resize events run, so that positions read afterwards are the final
        // ones.
        QApplication::processEvents();
    }
    // Connects the frame to a list the way its owner would: a reported change is first noted by
    // name, then handed back to the frame to be stored. The handler keeps a pointer to this object
    // and to the document, so both must stay in place while the frame can report.
    void Bind(CGuiDoc* doc, CParam* list, CCmp* cmp)
    {
        frame->m_onChange = [this, doc](CParam* p, QWidget* e) {
            changes.push_back(p->m_name);
            frame->AcceptParam(p, e, doc);
        };
        frame->InitParamList(doc, list, cmp);
    }
    // A point inside the value column of a row: 30 pixels right of the split is well clear of the
    // 3 pixels that start a drag.
    QPoint ValueOf(int r) const
    {
        const TRect row = frame->RowRect(r);
        return {frame->m_split + 30, (row.top + row.bottom) / 2};
    }
};

// Pixels of the picture in r that are neither white nor the row colour.
int Inked(TParamListFrame* f, const TRect& r, bool selected)
{
    const QImage& image = f->ParamPaintBox->Image();
    const QRgb white = qRgb(255, 255, 255);
    const QRgb row = ui::qcolor(TParamListFrame::kEditColor).rgb();
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
            // Forces full alpha, so that pixels compare by colour whatever the picture holds in
            // its alpha bits.
            const QRgb p = image.pixel(x, y) | 0xFF000000u;
            if (p != white && !(selected && p == row))
                ++n;
        }
    return n;
}

}  // namespace param_list_frame_test

TEST(ParamListFrame, EveryKindGetsItsControlButtonIconAndReadOnlyRule)
{
    using param_list_frame_test::SAllKinds;
    using param_list_frame_test::SFrame;
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        SAllKinds all;
        SFrame f;
        f.Bind(&doc, all.rows.data(), nullptr);
        TParamListFrame* frame = f.frame.get();
        ASSERT_EQ(frame->m_count, 20);
        ASSERT_EQ(frame->m_rowHeight, 19);
        enum EButton { none, open, edit, formula };
        // Kind k sits in row k - 1, so SetIndex(k - 1) puts the control on the kind being checked.
        for (int k = 1; k <= 20; ++k) {
            SCOPED_TRACE(k);
            frame->SetIndex(k - 1);
            const bool choice = k >= 13 && k <= 16;
            EXPECT_EQ(frame->ParamComboBox->isVisible(), choice);
            EXPECT_EQ(frame->ParamEdit->isVisible(), !choice);
            // Kinds 1 and 2 and the choices 13 to 16 have no button, 8 to 11 open a file, 12 shows
            // its formula and the rest open an editor. At most one of the three buttons is visible
            // at a time.
            const EButton button = k <= 2           ? none
                                   : k >= 8 && k <= 11 ? open
                                   : k == 12           ? formula
                                   : choice            ? none
                                                       : edit;
            EXPECT_EQ(frame->OpenBtn->isVisible(), button == open);
            EXPECT_EQ(frame->EditBtn->isVisible(), button == edit);
            EXPECT_EQ(frame->FormulaBtn->isVisible(), button == formula);
            const bool readOnly = k == 3 || k == 6 || k == 7 || k == 18 || k == 19 || k == 20;
            // The read-only state says something only where the edit field is the control in use.
            if (!choice) {
                EXPECT_EQ(frame->ParamEdit->isReadOnly(), readOnly);
            }
            const TRect row = frame->RowRect(k - 1);
            // The icon's place at the right end of the row, one pixel in from the edges so that
            // lines along the border are not counted as ink.
            const TRect cell{row.right - 20, row.top + 1, row.right - 1, row.bottom - 1};
            // The choices have an icon although they have no button, so this rule is simply kind 3
            // and up.
            EXPECT_EQ(param_list_frame_test::Inked(frame, cell, true) > 0, k >= 3) << "the icon";
        }
        // Kind 12 without a formula has neither button nor icon.
        all.number.m_formula = AnsiString();
        // The index stood at 19 after the loop, so this is a real move to kind 12 and its button
        // is decided anew, now without a formula.
        frame->SetIndex(11);
        EXPECT_FALSE(frame->FormulaBtn->isVisible());
        const TRect row = frame->RowRect(11);
        EXPECT_EQ(param_list_frame_test::Inked(frame, {row.right - 20, row.top + 1, row.right - 1, row.bottom - 1}, true),
                  0);

        // A list whose first row ends it shows no row and the button face.
        CParam end[1];
        // Binds a second list to the same frame, so the control and rows of the first list have to
        // disappear.
        f.Bind(&doc, end, nullptr);
        EXPECT_EQ(frame->m_count, 0);
        EXPECT_FALSE(frame->ParamEdit->isVisible());
        const QImage& image = frame->ParamPaintBox->Image();
        EXPECT_EQ(image.pixel(150, 100) | 0xFF000000u, ui::qcolor(frame->ParamPaintBox->Color()).rgb());
    });
}

TEST(ParamListFrame, MouseSplitAndKeys)
{
    using param_list_frame_test::SAllKinds;
    using param_list_frame_test::SFrame;
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        SAllKinds all;
        // A default row at index 3 cuts the list off after K1 to K3.
        all.rows[3] = CParam();  // three rows
        SFrame f;
        f.Bind(&doc, all.rows.data(), nullptr);
        TParamListFrame* frame = f.frame.get();
        ui::TPaintBox* box = frame->ParamPaintBox;
        ASSERT_EQ(frame->m_count, 3);
        // Three rows end at y = 57 and the click is at 62, so no row is hit and the index stays
        // -1.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(150, 3 * 19 + 5));
        EXPECT_EQ(frame->m_index, -1) << "below the last row";
        // The point lies in the first row, but the split band comes first: it would start a drag
        // and not select row 0.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(frame->m_split + 3, 10));
        EXPECT_EQ(frame->m_index, -1) << "within 3 pixels of the split";
        QTest::mouseClick(box, Qt::LeftButton, {}, f.ValueOf(1));
        EXPECT_EQ(frame->m_index, 1);

        // The split band: an overlay while dragging, the picture unchanged.
        const QImage before = box->Image().copy();
        // Two pixels left of the split is inside the band, so the press starts a drag.
        QTest::mousePress(box, Qt::LeftButton, {}, QPoint(frame->m_split - 2, 10));
        // 14 is the mode while the split is dragged; it goes back to 0 on release.
        EXPECT_EQ(frame->m_dragMode, 14);
        EXPECT_FALSE(box->Overlays().Empty());
        EXPECT_EQ(box->Image(), before);
        // Dragging to x = 5 asks for less than the smallest split, so it stops at 20. The picture
        // must still be the old one, since only the overlay moves during the drag.
        QTest::mouseMove(box, QPoint(5, 10));
        EXPECT_EQ(frame->m_split, 20) << "the split stops at 20";
        EXPECT_EQ(box->Image(), before);
        QTest::mouseRelease(box, Qt::LeftButton, {}, QPoint(5, 10));
        EXPECT_EQ(frame->m_dragMode, 0);
        EXPECT_TRUE(box->Overlays().Empty());
        EXPECT_EQ(frame->m_split, 20);

        // Keys move between rows; Esc after typing stores nothing.
        frame->SetIndex(0);
        // The keys go to the edit field, which has the focus while a row is open, so the field has
        // to pass the row moves on to the list.
        QTest::keyClick(frame->ParamEdit, Qt::Key_Down);
        EXPECT_EQ(frame->m_index, 1);
        QTest::keyClick(frame->ParamEdit, Qt::Key_Up);
        EXPECT_EQ(frame->m_index, 0);
        QTest::keyClicks(frame->ParamEdit, "typed");
        QTest::keyClick(frame->ParamEdit, Qt::Key_Escape);
        // Esc brings back the stored text, so when HideParam closes the row next there is no
        // difference left to report.
        EXPECT_EQ(frame->ParamEdit->text(), QStringLiteral("t1"));
        frame->HideParam();
        EXPECT_EQ(all.texts[1], AnsiString("t1"));
        EXPECT_TRUE(f.changes.empty());
        // HideParam closed the row, so it is opened again before typing.
        frame->SetIndex(0);
        // The result below is "typed" and not "t1typed": opening a row selects its text, and
        // typing replaces it.
        QTest::keyClicks(frame->ParamEdit, "typed");
        QTest::keyClick(frame->ParamEdit, Qt::Key_Return);
        EXPECT_EQ(all.texts[1], AnsiString("typed"));
        EXPECT_EQ(f.changes, (std::vector<std::string>{"K1"}));
    });
}

TEST(ParamListFrame, OneWholeRowKeepsPageKeysAndAChoiceActsAtOnce)
{
    using param_list_frame_test::SAllKinds;
    using param_list_frame_test::SFrame;
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        SAllKinds all;
        // Room for one whole row and 10 pixels of the next. Only whole rows count as visible.
        SFrame f(19 + 10);
        f.Bind(&doc, all.rows.data(), nullptr);
        TParamListFrame* frame = f.frame.get();
        frame->SetIndex(4);
        ASSERT_EQ(frame->m_visibleRows, 1);
        // A page step is the visible rows less one, here 0, so the page keys leave the index at 4
        // while Down still moves by one.
        QTest::keyClick(frame->ParamEdit, Qt::Key_PageUp);
        EXPECT_EQ(frame->m_index, 4);
        QTest::keyClick(frame->ParamEdit, Qt::Key_PageDown);
        EXPECT_EQ(frame->m_index, 4);
        QTest::keyClick(frame->ParamEdit, Qt::Key_Down);
        EXPECT_EQ(frame->m_index, 5);
        // With one visible row the list has to start at the row itself: 5 - 1 + 1 = 5.
        EXPECT_EQ(frame->m_start, 5) << "the row scrolled into view";

        // Kind 14 "Off"/"On": the choice is stored without Enter.
        frame->SetIndex(13);
        ASSERT_TRUE(frame->ParamComboBox->isVisible());
        // The flag of kind 14 starts as 1, which picks the second of the two texts.
        EXPECT_EQ(frame->ParamComboBox->currentText(), QStringLiteral("On"));
        frame->ParamComboBox->setCurrentIndex(0);
        // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the
        // test sends it itself.
        emit frame->ParamComboBox->activated(0);
        EXPECT_EQ(all.flags[0], 0);
        EXPECT_EQ(f.changes, (std::vector<std::string>{"K14"}));
    });
}

// The Edit button fills each editor, and what OK brings back takes the
// road of typed text.
TEST(ParamListFrame, TheEditButtonFillsEachEditorAndTakesItsText)
{
    using param_list_frame_test::SAllKinds;
    using param_list_frame_test::SFrame;
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        SAllKinds all;
        // Kind 3 holds name=value items; the quoted comma shows that the editor gets "x,y" on one
        // line.
        all.texts[3] = "a=1,b=\"x,y\"";
        SFrame f;
        f.Bind(&doc, all.rows.data(), nullptr);
        TParamListFrame* frame = f.frame.get();
        // Both functions run while the editor would be open: check looks at what the frame filled
        // in, then answer changes what OK hands back.
        struct Case {
            int kind;
            QWidget* form;
            std::function<void()> check;
            std::function<void()> answer;  // sets what OK brings back
            const char* stored;
        };
        // Kind 3 answers nothing, so its lines are put together again into the same text. Kinds 4
        // and 20 share one form, which is told apart by m_kind.
        const std::vector<Case> cases = {
            {3, EditStringsForm,
             [] {
                 EXPECT_EQ(EditStringsForm->EditStringsMemo->toPlainText(), QStringLiteral("a=1\nb=x,y"));
                 EXPECT_FALSE(EditStringsForm->PlusBtn->isVisible());
             },
             [] {}, "a=1,b=\"x,y\""},
            {4, EditListStringsForm,
             [&] {
                 EXPECT_EQ(EditListStringsForm->m_text, AnsiString("t4"));
                 EXPECT_EQ(EditListStringsForm->m_kind, 4);
                 EXPECT_EQ(EditListStringsForm->m_doc, doc.m_doc);
                 EXPECT_FALSE(EditListStringsForm->m_keepLines);
             },
             [] { EditListStringsForm->m_text = "1,2"; }, "1,2"},
            {7, EditTable2Form, [] { EXPECT_EQ(EditTable2Form->m_text, AnsiString("t7")); },
             [] { EditTable2Form->m_text = "x"; }, "x"},
            {19, EditRootsForm, [] { EXPECT_EQ(EditRootsForm->m_text, AnsiString("t19")); },
             [] { EditRootsForm->m_text = "-1"; }, "-1"},
            {20, EditListStringsForm, [] { EXPECT_EQ(EditListStringsForm->m_kind, 20); },
             [] { EditListStringsForm->m_text = "5"; }, "5"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.kind);
            // The frame and its list of changes are shared by all cases, so the count starts again
            // for each.
            f.changes.clear();
            frame->SetIndex(c.kind - 1);
            std::vector<QString> captions;
            // Stands in for the user: it has to be in place before the click, because it answers
            // the modal editor from inside that click.
            ui::ScopedModalHandler answer([&](const ui::ModalRequest& r) {
                EXPECT_EQ(r.widget, c.form);
                captions.push_back(r.caption);
                c.check();
                c.answer();
                return ui::mrOk;
            });
            QTest::mouseClick(frame->EditBtn, Qt::LeftButton);
            // The list was bound without a component, so nothing stands before the dot in the
            // caption. Comparing the whole vector also proves that exactly one editor was opened.
            EXPECT_EQ(captions, std::vector<QString>{QStringLiteral(".K%1").arg(c.kind)});
            EXPECT_EQ(all.texts[static_cast<size_t>(c.kind)], AnsiString(c.stored));
            // The returned text goes through the same check for a change as typed text, so an
            // unchanged one isn't reported.
            EXPECT_EQ(f.changes.size(), c.kind == 3 ? 0u : 1u) << "kind 3 came back the same";
        }

        // Cancel changes nothing.
        frame->SetIndex(3);
        {
            // The inner block ends this handler before the code editor's handler is set up below.
            ui::ScopedModalHandler cancel([](const ui::ModalRequest&) {
                // The form's text is changed before Cancel, so the row keeps "1,2" only if the
                // frame ignores that text.
                EditListStringsForm->m_text = "lost";
                return ui::mrCancel;
            });
            QTest::mouseClick(frame->EditBtn, Qt::LeftButton);
        }
        EXPECT_EQ(all.texts[4], AnsiString("1,2"));

        // The code editor: OK without a change reports none, with one once.
        for (const bool change : {false, true}) {
            SCOPED_TRACE(change);
            f.changes.clear();
            // Row 17 is kind 18, the code row. Its field is read-only, so the editor is where its
            // text changes.
            frame->SetIndex(17);
            ui::ScopedModalHandler answer([&](const ui::ModalRequest& r) {
                EXPECT_EQ(r.widget, EditCodeForm);
                EXPECT_EQ(EditCodeForm->m_mode, 0);
                if (change)
                    EditCodeForm->CodeMemo->setPlainText(QStringLiteral("y = 1;"));
                return ui::mrOk;
            });
            QTest::mouseClick(frame->EditBtn, Qt::LeftButton);
            EXPECT_EQ(f.changes.size(), change ? 1u : 0u);
        }
        EXPECT_EQ(all.texts[18], AnsiString("y = 1;"));
    });
}

// A PWL row's editor gets the characteristic whose table the row shows.
TEST(ParamListFrame, ThePWLEditorGetsTheRowsCharacteristic)
{
    using param_list_frame_test::SFrame;
    guitest::WithProgram([] {
        guitest::StopStartUpTimers();
        CGuiDoc doc;
        CCmp* r = doc.m_doc->m_cmps->AddCmp("R_R");
        ASSERT_NE(r, nullptr);
        // The model is set before GetParamsList is called, because the list depends on it: the PWL
        // row comes first for this model.
        r->m_model = mn_PWL;
        SFrame f;
        f.Bind(&doc, r->GetParamsList(), r);
        TParamListFrame* frame = f.frame.get();
        frame->SetIndex(0);
        // The rest of the test needs row 0 to be the PWL row, so it stops here if the list is laid
        // out otherwise.
        ASSERT_EQ(frame->m_params[0].m_kind, pkPWL);
        QString caption;
        ui::ScopedModalHandler answer([&](const ui::ModalRequest& m) {
            EXPECT_EQ(m.widget, EditPWLForm);
            caption = m.caption;
            // The addresses are compared: the editor must get the component's own characteristic,
            // not one that merely has the same contents.
            EXPECT_EQ(EditPWLForm->m_pwl, &r->m_pwl);
            EXPECT_EQ(EditPWLForm->m_guiDoc, &doc);
            EXPECT_EQ(EditPWLForm->m_text, r->m_pwl.m_pwl_text);
            // Read back after OK and stored in the characteristic's table text, with one change
            // reported under the name "pwl".
            EditPWLForm->m_text = "0,0,1,1";
            return ui::mrOk;
        });
        QTest::mouseClick(frame->EditBtn, Qt::LeftButton);
        // With a component bound, its name stands before the dot.
        EXPECT_EQ(caption, QStringLiteral("R1.pwl"));
        EXPECT_EQ(r->m_pwl.m_pwl_text, AnsiString("0,0,1,1"));
        EXPECT_EQ(f.changes, (std::vector<std::string>{"pwl"}));
    });
}

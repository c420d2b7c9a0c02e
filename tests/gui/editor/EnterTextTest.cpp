#include "EnterText.h"

#include "CirWin.h"
#include "ColorList.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Modal.h"
#include "schematic/PctTestSupport.h"
#include "Pcts.h"
#include "Pict.h"
#include "Preferences.h"
#include "Sheet.h"
#include "ShownWin.h"
#include "TranText.h"
#include "VC.h"
#include "WinSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace enter_text_test {

class EnterText : public pcttest::DefaultPreferences {};

// A shown sheet with one selected text picture, drawn, and the dialog
// bound to it as the sheet's text command binds it.
struct Bound {
    pcttest::ShownWin w;
    CPict* pict;
    TEnterTextForm form{nullptr};

    Bound()
    {
        pict = new CPict(PCT_PICT_TEXT);
        pict->m_p = pict->m_p1 = {96, 96};
        pict->m_text = "First\r\nSecond";
        w.Sheet()->m_pcts->AddPct(pict);
        w.win->DrawCir();
        form.m_doc = &w.doc;
        form.m_vc = &w.View();
        form.m_curs = w.Sheet()->m_curs;
        form.m_pict = pict;
        form.FormShow();
    }
};

TEST_F(EnterText, TypingChangesThePictureAtOnceAndRedrawsTheSheet)
{
    Bound b;
    EXPECT_EQ(b.form.TextMemo->toPlainText().toStdString(), "First\nSecond");
    b.w.win->m_calls.Clear();
    b.form.TextMemo->setFocus();
    b.form.TextMemo->moveCursor(QTextCursor::End);
    QTest::keyClick(b.form.TextMemo, Qt::Key_Return);
    QTest::keyClicks(b.form.TextMemo, "Third");
    EXPECT_EQ(b.pict->m_text.str(), "First\r\nSecond\r\nThird");
    EXPECT_TRUE(b.w.win->m_calls.Has("DrawCir"));

    QTest::mouseClick(b.form.AlignRightBtn, Qt::LeftButton);
    EXPECT_EQ(b.pict->m_align, 1);
    QTest::mouseClick(b.form.AlignRightBtn, Qt::LeftButton);
    EXPECT_EQ(b.pict->m_align, -2);
}

TEST_F(EnterText, WidthsAreKeptBetweenOneAndAHundred)
{
    Bound b;
    const struct {
        const char* text;
        int width;
    } cases[] = {{"3", 3}, {"250", 100}, {"abc", 1}, {"-5", 1}, {"0", 1}, {"", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        b.form.PictWidthComboBox->setEditText(QString::fromLatin1(c.text));
        EXPECT_EQ(b.pict->m_pict_width, c.width);
    }
}

TEST_F(EnterText, ThePointerStartsBelowTheTextAndOffDisablesItsOptions)
{
    Bound b;
    ASSERT_FALSE(pcttest::Empty(b.pict->m_drawn_rect));
    const TRect r = b.w.View().ScreenToPct(b.pict->m_drawn_rect);
    QTest::mouseClick(b.form.PointerCheckBox, Qt::LeftButton);
    EXPECT_TRUE(b.pict->m_pointer);
    EXPECT_TRUE(b.pict->m_pointer_arrow);
    EXPECT_EQ(b.pict->m_p1.x, 96);
    EXPECT_EQ(b.pict->m_p1.y, static_cast<int>(96 + 1.3 * (r.bottom - r.top)));
    EXPECT_TRUE(b.form.PointerLockCheckBox->isEnabled());
    QTest::mouseClick(b.form.PointerLockCheckBox, Qt::LeftButton);
    EXPECT_TRUE(b.pict->m_lock);

    // A tip already outside the text stays where it is.
    const TPoint tip = b.pict->m_p1;
    QTest::mouseClick(b.form.PointerCheckBox, Qt::LeftButton);
    EXPECT_FALSE(b.pict->m_pointer);
    EXPECT_FALSE(b.pict->m_pointer_arrow);
    EXPECT_FALSE(b.pict->m_lock);
    EXPECT_FALSE(b.form.PointerArrowCheckBox->isEnabled() || b.form.PointerArrowCheckBox->isChecked());
    EXPECT_FALSE(b.form.PointerLockCheckBox->isEnabled() || b.form.PointerLockCheckBox->isChecked());
    QTest::mouseClick(b.form.PointerCheckBox, Qt::LeftButton);
    EXPECT_TRUE(pcttest::Same(b.pict->m_p1, tip));
}

TEST_F(EnterText, ResetColorsAloneMarksTheDefaultColors)
{
    Bound b;
    SetObjColor(b.form.PictColorsListBox->item(1), 0x123456);
    b.form.Changed();
    EXPECT_EQ(b.pict->m_bck_color, 0x123456u);
    EXPECT_FALSE(b.pict->m_normal_colors);
    QTest::mouseClick(b.form.ResetColorsBtn, Qt::LeftButton);
    EXPECT_TRUE(b.pict->m_normal_colors);
    EXPECT_EQ(b.pict->m_font->color, CirPictFont.color);
    EXPECT_EQ(b.pict->m_bck_color, CirPictBckColor);
    EXPECT_EQ(b.pict->m_pict_color, CirPictLineColor);
}

TEST_F(EnterText, FontStepsChangeTheSizeButNeverToZero)
{
    Bound b;
    b.pict->m_font->size = 2;
    QTest::mouseClick(b.form.FontMinusBtn, Qt::LeftButton);
    EXPECT_EQ(b.pict->m_font->size, 1);
    QTest::mouseClick(b.form.FontMinusBtn, Qt::LeftButton);
    EXPECT_EQ(b.pict->m_font->size, 1);
    QTest::mouseClick(b.form.FontPlusBtn, Qt::LeftButton);
    EXPECT_EQ(b.pict->m_font->size, 2);
}

TEST_F(EnterText, AnEmptiedTextIsRemovedAndUndoBringsItBack)
{
    pcttest::ShownWin w;
    CSheet* sheet = w.Sheet();
    auto* pict = new CPict(PCT_PICT_TEXT);
    pict->m_p = pict->m_p1 = {96, 96};
    pict->m_selected = true;
    sheet->m_pcts->AddPct(pict);
    pict->m_undo_id = ++sheet->m_pcts->m_last_undo_id;
    TEnterTextForm form(nullptr);
    TEnterTextForm* const saved = EnterTextForm;
    EnterTextForm = &form;
    {
        ui::ScopedModalHandler h([&form](const ui::ModalRequest& r) {
            EXPECT_EQ(r.widget, &form);
            EXPECT_EQ(form.TextMemo->toPlainText().toStdString(), "Enter text");
            form.TextMemo->clear();
            return ui::mrOk;
        });
        EXPECT_TRUE(sheet->EnterText(true, nullptr, 1));
    }
    EnterTextForm = saved;
    EXPECT_TRUE(sheet->IsEmpty());
    ASSERT_TRUE(w.doc.Undo(true, true));
    ASSERT_EQ(sheet->m_pcts->GetCount(PCT_PICT_TEXT, -1), 1);
    EXPECT_EQ(static_cast<CPict*>(sheet->GetPct(0))->m_text.str(), "Enter text");
}

// A graph window's text edited through the window settings; modal
// answers the dialog.
void EditGraphText(CGuiDoc& doc, CWinSettings& ws, CTranText* text,
                   const std::function<void(TEnterTextForm&)>& modal)
{
    TEnterTextForm form(nullptr);
    TEnterTextForm* const saved = EnterTextForm;
    EnterTextForm = &form;
    {
        ui::ScopedModalHandler h([&](const ui::ModalRequest&) {
            modal(form);
            return ui::mrOk;
        });
        ws.EditText(&doc, text);
    }
    EnterTextForm = saved;
}

TEST_F(EnterText, GraphTextsTurnWithinFourDirectionsAndRedrawTheirWindowOnly)
{
    const struct {
        int kind;
        const char* redraw;  // the view's call, or none
    } cases[] = {{1, "tran"}, {9, "freq"}, {2, nullptr}, {10, nullptr}, {8, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        CGuiDoc doc;
        CWinSettings ws(c.kind);
        CTranText* text = new CTranText;
        ws.m_texts.Add(text);
        text->m_text = "Peak";
        text->m_dir = 3;
        doc.m_tranGuiTran->m_calls.Clear();
        doc.m_freqGuiTran->m_calls.Clear();
        EditGraphText(doc, ws, text, [](TEnterTextForm& f) {
            EXPECT_EQ(f.TextMemo->toPlainText().toStdString(), "Peak");
            QTest::mouseClick(f.RotateRightBtn, Qt::LeftButton);
            QTest::mouseClick(f.RotateRightBtn, Qt::LeftButton);
            f.PictWidthComboBox->setEditText(QStringLiteral("250"));
        });
        ASSERT_EQ(ws.m_texts.GetSize(), 1);
        EXPECT_EQ(text->m_dir, 1);
        EXPECT_EQ(text->m_width, 100);
        const bool tran = doc.m_tranGuiTran->m_calls.Has("DrawTran false");
        const bool freq = doc.m_freqGuiTran->m_calls.Has("DrawTran false");
        EXPECT_EQ(tran, c.redraw && std::string(c.redraw) == "tran");
        EXPECT_EQ(freq, c.redraw && std::string(c.redraw) == "freq");
    }
}

TEST_F(EnterText, AGraphTextPointerStartsBelowItAndAnEmptiedTextGoes)
{
    CGuiDoc doc;
    CWinSettings ws(2);
    CTranText* text = new CTranText;
    ws.m_texts.Add(text);
    text->m_text = "Note";
    text->m_rect = {10, 20, 60, 40};
    text->m_p = {30, 30};
    text->m_offset = {5, 5};
    EditGraphText(doc, ws, text, [](TEnterTextForm& f) {
        QTest::mouseClick(f.PointerCheckBox, Qt::LeftButton);
        QTest::mouseClick(f.ResetColorsBtn, Qt::LeftButton);
    });
    ASSERT_EQ(ws.m_texts.GetSize(), 1);
    EXPECT_TRUE(text->m_pointer && text->m_pointer_arrow);
    EXPECT_TRUE(pcttest::Same(text->m_p, {30, 56}));
    EXPECT_TRUE(pcttest::Same(text->m_offset, {5, -21}));
    EXPECT_TRUE(text->m_normal_colors);

    EditGraphText(doc, ws, text, [](TEnterTextForm& f) { f.TextMemo->clear(); });
    EXPECT_EQ(ws.m_texts.GetSize(), 0);
}

}  // namespace enter_text_test

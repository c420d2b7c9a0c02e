/*
 * Drives the annotation dialog with mouse clicks and key presses and checks what reaches the
 * annotation behind it. Each test builds an Edited inside WithProgram, which prepares a view with
 * annotations a and b, and passes its user actions to Edit. Edit opens the dialog through the
 * view's own EditAnnotation, runs the actions from a modal handler while the form is shown, and
 * closes it with OkBtn. Checks inside the actions see the live state, those after Edit the state
 * left by closing.
 */
#include "GuiTest.h"
#include "TraceSamples.h"

#include "Annotate.h"
#include "Annotation.h"
#include "Data.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Modal.h"
#include "Trace.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <string>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace annotate_form_test {

using guitest::AddTrace;
using guitest::WithProgram;

// findChild searches the whole child tree by object name and gives null when the name or the type
// T does not match. The check is an EXPECT because a gtest ASSERT cannot be used in a function
// that returns a value, so null still reaches the caller.
template <class T>
T* Find(const char* name)
{
    T* w = AnnotateForm->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

void Click(const char* name)
{
    // The click lands 8 pixels from the left edge at mid height, on the indicator of a check box.
    // The middle of a wide check box may lie beyond its label, where a click does not toggle it.
    if (auto* b = Find<QAbstractButton>(name))
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
}

void Type(const char* text)
{
    if (auto* memo = Find<QPlainTextEdit>("TextMemo")) {
        // With an empty text this is the only edit, and the test of the empty label relies on it.
        memo->clear();
        QTest::keyClicks(memo, QString::fromLatin1(text));
    }
}

// A view's trace with two annotations: the one edited, with text, and
// another one.
struct Edited {
    explicit Edited(bool tran) : view(tran ? doc.m_tranGuiTran : doc.m_freqGuiTran)
    {
        view->m_storageMode = smSelected;
        view->m_shownRun = 0;
        CTrace* t = AddTrace(view, "V(a)");
        data = t->CreateRunData(true);
        a = data->Annotate(1e-3);
        a->m_txt = "one\r\ntwo";
        b = data->Annotate(2e-3);
        b->m_txt = "other";
        b->m_offset = {7, 9};
    }
    // EditAnnotation with user acting on the shown dialog, which then
    // closes it with Close.
    void Edit(const std::function<void()>& user)
    {
        // Counts the dialogs: if the view never opened the form, user and all its checks would be
        // skipped unnoticed.
        int shown = 0;
        ui::ScopedModalHandler handler([&](const ui::ModalRequest& r) {
            EXPECT_EQ(r.widget, AnnotateForm);
            ++shown;
            AnnotateForm->show();
            user();
            Click("OkBtn");
            EXPECT_FALSE(AnnotateForm->isVisible());
            AnnotateForm->hide();
            return AnnotateForm->ModalResult();
        });
        view->EditAnnotation(a);
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(AnnotateForm->ModalResult(), ui::mrOk);
        EXPECT_EQ(AnnotateForm->m_annotation, nullptr);
    }
    // Declared before view, which the constructor takes from it; members are initialised in this
    // order.
    CGuiDoc doc;
    CGuiTran* view;
    CData* data;
    CAnnotation* a;
    CAnnotation* b;
};

// The dialog shows the annotation, and every control changes it at once
// and repaints the graph; the other annotation stays as it was.
TEST(AnnotateForm, ControlsChangeTheAnnotationAtOnce)
{
    WithProgram([] {
        Edited e(true);
        e.Edit([&] {
            EXPECT_EQ(AnnotateForm->windowTitle().toStdString(), "Edit annotation");
            EXPECT_EQ(Find<QCheckBox>("TimeCheckBox")->text().toStdString(), "Time");
            EXPECT_TRUE(Find<QCheckBox>("NameCheckBox")->isChecked());
            EXPECT_FALSE(Find<QCheckBox>("TimeCheckBox")->isChecked());
            EXPECT_FALSE(Find<QCheckBox>("ValueCheckBox")->isChecked());
            EXPECT_TRUE(Find<QToolButton>("AlignLeftBtn")->isChecked());
            EXPECT_FALSE(Find<QCheckBox>("ApplyToAllCheckBox")->isChecked());
            EXPECT_EQ(Find<QPlainTextEdit>("TextMemo")->toPlainText().toStdString(), "one\ntwo");

            // Each step starts from the state the one before it left. The output begins as the
            // name alone: ValueCheckBox adds 4 to give 5, TimeCheckBox adds 2 to give 7, and
            // clearing NameCheckBox takes away 1 to give 6. The direction wraps around: one turn
            // right gives 1, then two turns left go through 0 to 3.
            const struct {
                std::function<void()> act;
                int output, align, dir;
                std::string text;
            } steps[] = {
                {[] { Click("ValueCheckBox"); }, 5, -1, 0, "one\r\ntwo"},
                {[] { Click("TimeCheckBox"); }, 7, -1, 0, "one\r\ntwo"},
                {[] { Click("NameCheckBox"); }, 6, -1, 0, "one\r\ntwo"},
                {[] { Click("AlignRightBtn"); }, 6, 1, 0, "one\r\ntwo"},
                {[] { Click("AlignCenterBtn"); }, 6, 0, 0, "one\r\ntwo"},
                {[] { Click("RotateRightBtn"); }, 6, 0, 1, "one\r\ntwo"},
                {[] { Click("RotateLeftBtn"); Click("RotateLeftBtn"); }, 6, 0, 3, "one\r\ntwo"},
                {[] { Type("peak"); }, 6, 0, 3, "peak"},
            };
            for (const auto& s : steps) {
                // Forgets earlier repaints, so that the DrawTran below must come from this step.
                e.view->m_calls.Clear();
                s.act();
                EXPECT_EQ(e.a->m_output, s.output);
                EXPECT_EQ(e.a->m_align, s.align);
                EXPECT_EQ(e.a->m_dir, s.dir);
                EXPECT_EQ(e.a->m_txt.str(), s.text);
                EXPECT_TRUE(e.view->m_calls.Has("DrawTran false"));
            }
            EXPECT_EQ(Find<QToolButton>("AlignLeftBtn")->isChecked(), false);
        });
        EXPECT_EQ(e.b->m_output, aoName);
        EXPECT_EQ(e.b->m_align, -1);
        EXPECT_EQ(e.b->m_dir, 0);
        EXPECT_EQ(e.b->m_txt.str(), "other");
        EXPECT_EQ(e.data->m_annotations->GetAnnotationsSize(), 2);
        // Closed: the graph and the tools are repainted in full.
        EXPECT_TRUE(e.doc.m_toolCalls.Has("DrawXY true"));
    });
}

// "Apply to all annotations" hands contents, alignment and direction to
// the others, not their text or position; the AC view asks for Frequency.
TEST(AnnotateForm, ApplyToAllCopiesOnlyTheLook)
{
    WithProgram([] {
        Edited e(false);
        e.Edit([&] {
            EXPECT_EQ(Find<QCheckBox>("TimeCheckBox")->text().toStdString(), "Frequency");
            Click("ValueCheckBox");
            Click("RotateRightBtn");
            Click("AlignRightBtn");
            // Without the check box b is untouched. Ticking it copies at once, and the next turn
            // then reaches both, taking m_dir from 1 to 2.
            EXPECT_EQ(e.b->m_output, aoName);
            Click("ApplyToAllCheckBox");
            EXPECT_EQ(e.b->m_output, aoName | aoValue);
            EXPECT_EQ(e.b->m_align, 1);
            EXPECT_EQ(e.b->m_dir, 1);
            Click("RotateRightBtn");
            Type("peak");
        });
        EXPECT_EQ(e.a->m_dir, 2);
        EXPECT_EQ(e.b->m_dir, 2);
        EXPECT_EQ(e.b->m_txt.str(), "other");
        EXPECT_EQ(e.b->m_offset.x, 7);
        EXPECT_EQ(e.b->m_offset.y, 9);
        EXPECT_EQ(e.a->m_txt.str(), "peak");
    });
}

// Closing a label that would show nothing deletes it; one with text or
// contents stays.
TEST(AnnotateForm, ClosingAnEmptyLabelDeletesIt)
{
    WithProgram([] {
        // Only the first case leaves nothing to show, neither contents nor text, so a goes and b
        // moves up to index 0. In the other two a keeps its place there.
        const struct {
            bool clearName;
            const char* text;
            int left;
        } cases[] = {{true, "", 1}, {true, "x", 2}, {false, "", 2}};
        for (const auto& c : cases) {
            Edited e(true);
            e.Edit([&] {
                if (c.clearName)
                    Click("NameCheckBox");
                Type(c.text);
            });
            EXPECT_EQ(e.data->m_annotations->GetAnnotationsSize(), c.left) << c.text;
            // Compares pointers only, since a no longer exists in the first case.
            EXPECT_EQ(e.data->m_annotations->GetAnnotationAt(0), c.left == 1 ? e.b : e.a);
        }
    });
}

}  // namespace annotate_form_test

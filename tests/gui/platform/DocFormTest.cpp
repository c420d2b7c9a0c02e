#include "DocForm.h"

#include "Action.h"
#include "CirWin.h"
#include "FreqWin.h"
#include "GuiDoc.h"
#include "GuiTest.h"
#include "TranWin.h"

#include <QCoreApplication>
#include <QHelpEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace doc_form_test {

// The tool buttons of a window that show no hint, by face or name.
std::vector<std::string> Unhinted(QWidget* window)
{
    std::vector<std::string> missing;
    for (QToolButton* b : window->findChildren<QToolButton*>())
        if (b->toolTip().trimmed().isEmpty())
            missing.push_back((b->objectName() + " " + b->text()).toStdString());
    return missing;
}

// Every tool button of the schematic, transient and AC windows shows a
// hint, letter faces included: its command's hint or else its caption.
TEST(DocForm, EveryToolButtonOfTheDocumentWindowsHasAHint)
{
    guitest::WithProgram([] {
        CGuiDoc* doc = guitest::OpenRlcWithWindows();
        ASSERT_NE(doc, nullptr);
        QCoreApplication::processEvents();
        for (ui::TDocForm* w : {static_cast<ui::TDocForm*>(doc->m_cirWin), static_cast<ui::TDocForm*>(doc->m_tranWin),
                                static_cast<ui::TDocForm*>(doc->m_freqWin)}) {
            SCOPED_TRACE(w->objectName().toStdString());
            EXPECT_EQ(Unhinted(w), std::vector<std::string>{});
        }
        // A hint given in the table stays; a letter face shows its caption.
        const struct {
            const char* action;
            const char* hint;
        } cases[] = {{"TranShowTableAction", "Table"},
                     {"TransientModeScopeAction", "Scope"},
                     {"TranVertPlusAction", "Zoom in (PgUp)"},
                     {"TranVertModeTracesAction", "Vertical mode:\nAll traces"}};
        for (const auto& c : cases) {
            QAction* a = doc->m_tranWin->FindAction(c.action);
            ASSERT_NE(a, nullptr) << c.action;
            bool seen = false;
            for (QToolButton* b : doc->m_tranWin->findChildren<QToolButton*>())
                if (b->defaultAction() == a) {
                    seen = true;
                    EXPECT_EQ(b->toolTip().toStdString(), c.hint) << c.action;
                }
            EXPECT_TRUE(seen) << c.action;
        }
    });
}

// A button added after the window showed, without a command, answers the
// hint request with its face.
TEST(DocForm, AButtonMadeLaterShowsItsFaceAsItsHint)
{
    ui::TDocForm form(nullptr, QStringLiteral("TestForm"), QStringLiteral("Test"));
    form.resize(300, 100);
    form.show();
    auto* button = new QToolButton(&form);
    button->setText(QStringLiteral("Qx"));
    button->setGeometry(10, 10, 30, 20);
    button->show();
    ASSERT_TRUE(button->toolTip().isEmpty());
    QHelpEvent request(QEvent::ToolTip, button->rect().center(), button->mapToGlobal(button->rect().center()));
    QCoreApplication::sendEvent(button, &request);
    EXPECT_EQ(button->toolTip(), "Qx");
}

}  // namespace doc_form_test

// A window deleted while it is the active one, whose destroy handler
// activates another window, is not told of its deactivation: its own part
// of the object is gone by then.
TEST(DocForm, ADyingWindowHearsOfNoActivationChange)
{
    guitest::WithProgram([] {
        QMdiArea area;
        area.resize(640, 480);
        area.show();
        auto* a = new ui::TDocForm(nullptr, QStringLiteral("DyingForm"), QStringLiteral("A"));
        auto* b = new ui::TDocForm(nullptr, QStringLiteral("OtherForm"), QStringLiteral("B"));
        a->Dock(&area);
        b->Dock(&area);
        a->ShowForm();
        b->ShowForm();
        QMdiSubWindow* subA = nullptr;
        QMdiSubWindow* subB = nullptr;
        for (QMdiSubWindow* sub : area.subWindowList())
            (sub->widget() == a ? subA : subB) = sub;
        ASSERT_TRUE(subA && subB);
        area.setActiveSubWindow(subA);
        ASSERT_EQ(area.activeSubWindow(), subA);
        bool dying = false;
        int lateCalls = 0;
        a->OnActivate = [&](bool) { lateCalls += dying ? 1 : 0; };
        a->OnDestroy = [&] { area.setActiveSubWindow(subB); };
        dying = true;
        delete a;
        EXPECT_EQ(lateCalls, 0);
        EXPECT_EQ(area.activeSubWindow(), subB);
        delete b;
        QCoreApplication::processEvents();
    });
}

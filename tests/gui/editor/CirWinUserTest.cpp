// A user's first schematic, made with keys and the mouse only on an empty
// document: a 1 V step into an RC low-pass, saved, reopened and run; and
// one spread over two sheets, picked from the palette and joined by a label.

#include "CirWin.h"

#include "Action.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Curs.h"
#include "ElemSet.h"
#include "LabelName.h"
#include "Doc.h"
#include "GuiDoc.h"
#include "GuiTest.h"
#include "Main.h"
#include "Modal.h"
#include "PaintBox.h"
#include "Pct.h"
#include "schematic/PctTestSupport.h"
#include "Pcts.h"
#include "Preferences.h"
#include "Sheet.h"
#include "Sheets.h"
#include "VC.h"
#include "xml.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace cir_win_user_test {

using CirWinUser = pcttest::DefaultPreferences;

void Keys(QWidget* box, std::initializer_list<Qt::Key> keys)
{
    for (Qt::Key k : keys)
        QTest::keyClick(box, k);
}

// Values through the engine, as a file gives them.
void SetValues(CCmp* cmp, const std::vector<std::pair<const char*, const char*>>& values)
{
    CXMLNode node("Cmp");
    for (const auto& [key, value] : values)
        node.CreateAttribute(key, value);
    node.m_store = false;
    cmp->SerializeCmp(&node, true, true);
}

// V1 = 1 V, R1 = 1 kOhm, C1 = 1 uF from 0 V. A DC source: the run starts
// from the capacitor's initial condition, so 1 V at t = 0 is the step.
bool SetRcValues(CCmps* cmps)
{
    CCmp* v1 = cmps->GetCmp("V1");
    CCmp* r1 = cmps->GetCmp("R1");
    CCmp* c1 = cmps->GetCmp("C1");
    if (!v1 || !r1 || !c1)
        return false;
    SetValues(v1, {{"model", "V"}, {"v", "1"}});
    SetValues(r1, {{"model", "R"}, {"r", "1e+3"}});
    SetValues(c1, {{"model", "C"}, {"c", "1e-6"}, {"ic", "0"}});
    return true;
}

// Each pin's net: (component name, pin) -> node, nets renamed in order of
// appearance and ground kept as 0.
std::map<std::string, int> Nets(CGuiDoc& doc)
{
    std::map<int, int> renamed{{0, 0}};
    std::map<std::string, int> nets;
    for (int c = 0; c < doc.m_doc->m_cmps->GetCount(); ++c) {
        const CCmp* cmp = doc.m_doc->m_cmps->GetAt(c);
        for (int p = 0; p < cmp->m_node_count; ++p) {
            const int n = cmp->m_nodes[static_cast<size_t>(p)];
            nets[cmp->m_name.str() + "." + std::to_string(p)] =
                renamed.emplace(n, static_cast<int>(renamed.size())).first->second;
        }
    }
    return nets;
}

// A click on the palette's entry of id, on its letter's tab (the special
// entries on the tab shown).
void Pick(TCirWinForm* w, const char* id)
{
    const bool special = std::string(id) == "Ground" || std::string(id) == "Label" || std::string(id) == "Dot";
    if (!special) {
        const QString caption = QStringLiteral(" %1 ").arg(QChar(id[0]).toUpper());
        for (int t = 0; t < w->SelectCmpTabSet->count(); ++t)
            if (w->SelectCmpTabSet->tabText(t) == caption)
                QTest::mouseClick(w->SelectCmpTabSet, Qt::LeftButton, {}, w->SelectCmpTabSet->tabRect(t).center());
    }
    for (size_t i = 0; i < w->m_palette.size() && w->m_palette[i].m_type; ++i) {
        const TCirWinForm::SSelectCmpItem& e = w->m_palette[i];
        if (std::string(e.m_type->id) != id)
            continue;
        const int first = w->m_palette[static_cast<size_t>(w->m_palette_first)].m_x0;
        const int x = (e.m_x0 + e.m_x1) / 2 - first + w->m_palette_margin;
        ASSERT_LT(x, w->SelectCmpPaintBox->width() - w->m_palette_margin) << id;
        QTest::mouseClick(w->SelectCmpPaintBox, Qt::LeftButton, {}, QPoint(x, w->SelectCmpPaintBox->height() / 2));
        return;
    }
    ADD_FAILURE() << id << " is not in the palette";
}

TEST_F(CirWinUser, AnRcOverTwoSheetsJoinedByALabelRunsAsAnRc)
{
    guitest::WithProgram([] {
        guitest::FreshDocuments();
        DocBackup = false;
        ASSERT_TRUE(MainForm->FileNewDoc());
        CGuiDoc* doc = MainForm->m_activeGuiDoc;
        TCirWinForm* w = doc->m_cirWin;
        QWidget* box = w->PaintBox;
        ASSERT_TRUE(w->SelectCmpPanel->isVisible());
        CSheet* s = doc->GetSheet(-1);
        auto at = [&](int x, int y) {
            const TPoint p = s->m_vc->GridToScreen({x, y});
            return QPoint(p.x, p.y);
        };
        // The label dialog: a new name typed, or one of the list picked.
        auto label = [&](const char* name, bool fromList) {
            ui::ScopedModalHandler answer([&](const ui::ModalRequest& r) -> int {
                auto* form = qobject_cast<TLabelNameForm*>(r.widget);
                EXPECT_NE(form, nullptr) << r.className.toStdString();
                if (!form)
                    return ui::mrCancel;
                form->show();
                if (fromList) {
                    const auto found = form->LabelsListBox->findItems(name, Qt::MatchExactly);
                    EXPECT_EQ(found.size(), 1);
                    if (!found.isEmpty())
                        QTest::mouseClick(form->LabelsListBox->viewport(), Qt::LeftButton, {},
                                          form->LabelsListBox->visualItemRect(found.first()).center());
                } else {
                    form->NameEdit->clear();
                    QTest::keyClicks(form->NameEdit, name);
                }
                EXPECT_EQ(form->NameEdit->text(), name);
                EXPECT_TRUE(form->OkBtn->isEnabled());
                form->OkBtn->click();
                form->hide();
                return form->ModalResult();
            });
            Pick(w, "Label");
        };

        // Sheet 1: V1 with a ground, R1 from (0,-4), the label OUT at its
        // free end; V1 to R1 with the mouse.
        Pick(w, "V_V");
        Keys(box, {Qt::Key_Return});
        Pick(w, "Ground");
        Keys(box, {Qt::Key_Left, Qt::Key_Left, Qt::Key_Left, Qt::Key_Left, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up,
                   Qt::Key_Up, Qt::Key_Up, Qt::Key_Right});
        Pick(w, "R_R");
        Keys(box, {Qt::Key_Return});
        label("OUT", false);
        Keys(box, {Qt::Key_Space});
        QTest::mousePress(box, Qt::LeftButton, {}, at(0, 0));
        for (const QPoint p : {at(0, -1), at(0, -2), at(0, -4)}) {
            QMouseEvent e(QEvent::MouseMove, QPointF(p), box->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
            QApplication::sendEvent(box, &e);
        }
        QTest::mouseRelease(box, Qt::LeftButton, {}, at(0, -4));
        Keys(box, {Qt::Key_Escape});
        ASSERT_TRUE(w->FindAction("CirCursMoveAction")->Execute());
        ASSERT_EQ(s->m_curs->m_mode, 0);

        // Sheet 2 by its command: OUT from the list, C1 from it, a ground.
        {
            ui::ScopedModalHandler name([](const ui::ModalRequest&) { return ui::mrOk; });
            ASSERT_TRUE(w->FindAction("CirSheetInsertAction")->Execute());
        }
        ASSERT_EQ(doc->m_sheets->GetCount(), 2);
        ASSERT_EQ(doc->m_sheets->m_active, 1);
        label("OUT", true);
        Pick(w, "C_C");
        Keys(box, {Qt::Key_Return});
        Pick(w, "Ground");
        Keys(box, {Qt::Key_Escape});

        CCmps* cmps = doc->m_doc->m_cmps;
        int labels = 0;
        for (int c = 0; c < cmps->GetCount(); ++c)
            labels += cmps->GetAt(c)->m_model == mn_Label;
        EXPECT_EQ(labels, 1);
        ASSERT_TRUE(SetRcValues(cmps));

        guitest::TempFile file("rc2.zq9");
        {
            ui::ScopedModalHandler answer([&](const ui::ModalRequest& r) {
                return qobject_cast<QFileDialog*>(r.widget) ? guitest::ChooseFile(r, file.path) : ui::mrOk;
            });
            box->setFocus();
            QTest::keyClick(box, Qt::Key_S, Qt::ControlModifier);
        }
        ASSERT_FALSE(guitest::ReadAll(file.path).empty());
        const std::map<std::string, int> nets = Nets(*doc);
        EXPECT_EQ(nets.at("V1.1"), nets.at("R1.1"));
        EXPECT_EQ(nets.at("R1.0"), nets.at("C1.1"));
        guitest::ExpectRcCharge(file.path);
    });
}

TEST_F(CirWinUser, AnRcLowPassMadeWithKeysAndTheMouseRunsAsAnRc)
{
    guitest::WithProgram([] {
        guitest::FreshDocuments();
        DocBackup = false;
        ASSERT_TRUE(MainForm->FileNewDoc());
        CGuiDoc* doc = MainForm->m_activeGuiDoc;
        QWidget* box = doc->m_cirWin->PaintBox;
        CSheet* s = doc->GetSheet(-1);
        auto at = [&](int x, int y) {
            const TPoint p = s->m_vc->GridToScreen({x, y});
            return QPoint(p.x, p.y);
        };
        // V1 with + at (0,0) and a ground on its - end; the cursor goes to
        // (0,-4), where R1 starts; C1 two steps on, a ground on its - end.
        Keys(box, {Qt::Key_V, Qt::Key_Return, Qt::Key_G});
        Keys(box, {Qt::Key_Left, Qt::Key_Left, Qt::Key_Left, Qt::Key_Left, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up,
                   Qt::Key_Up, Qt::Key_Up, Qt::Key_Right});
        Keys(box, {Qt::Key_R, Qt::Key_Return, Qt::Key_Right, Qt::Key_Right, Qt::Key_C, Qt::Key_Return, Qt::Key_G});
        // R1 to C1 by arrow keys in wire mode, V1 to R1 with the mouse.
        Keys(box, {Qt::Key_Left, Qt::Key_Left, Qt::Key_Left, Qt::Key_Left, Qt::Key_Left, Qt::Key_Left,
                   Qt::Key_Space, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right});
        QTest::mousePress(box, Qt::LeftButton, {}, at(0, 0));
        for (const QPoint p : {at(0, -1), at(0, -2), at(0, -4)}) {
            QMouseEvent e(QEvent::MouseMove, QPointF(p), box->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::LeftButton,
                          Qt::NoModifier);
            QApplication::sendEvent(box, &e);
        }
        QTest::mouseRelease(box, Qt::LeftButton, {}, at(0, -4));
        Keys(box, {Qt::Key_Escape});
        ASSERT_EQ(s->m_pcts->GetCount(PCT_CMP, -1), 3);
        ASSERT_EQ(s->m_pcts->GetCount(PCT_GND, -1), 2);
        ASSERT_EQ(s->m_pcts->GetCount(PCT_WIRE, -1), 2);

        ASSERT_TRUE(SetRcValues(doc->m_doc->m_cmps));

        guitest::TempFile file("rc.zq9");
        {
            ui::ScopedModalHandler answer([&](const ui::ModalRequest& r) { return guitest::ChooseFile(r, file.path); });
            ASSERT_TRUE(MainForm->SaveGuiDocMain(doc));
        }
        EXPECT_EQ(doc->GetMessagesCount(), 0);
        // V1 + and R1's first pin, R1's second and C1 +, the - ends on
        // ground.
        const std::map<std::string, int> nets = Nets(*doc);
        EXPECT_EQ(nets.at("V1.0"), 0);
        EXPECT_EQ(nets.at("C1.0"), 0);
        EXPECT_EQ(nets.at("V1.1"), nets.at("R1.1"));
        EXPECT_EQ(nets.at("R1.0"), nets.at("C1.1"));
        EXPECT_NE(nets.at("V1.1"), nets.at("C1.1"));
        EXPECT_NE(nets.at("V1.1"), 0);
        EXPECT_NE(nets.at("C1.1"), 0);

        CGuiDoc back;
        ASSERT_TRUE(back.OpenGuiDoc(file.path.c_str(), true)) << back.m_error.str();
        EXPECT_EQ(Nets(back), nets);
        EXPECT_EQ(pcttest::PctsXml(back.GetSheet(0)), pcttest::PctsXml(s));
        guitest::ExpectRcCharge(file.path);
    });
}

}  // namespace cir_win_user_test

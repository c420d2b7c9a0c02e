// A user's first schematic, made with keys and the mouse only on an empty
// document: a 1 V step into an RC low-pass, saved, reopened and run.

#include "CirWin.h"

#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "GuiDoc.h"
#include "GuiTest.h"
#include "Main.h"
#include "Modal.h"
#include "PaintBox.h"
#include "Pct.h"
#include "PctTestSupport.h"
#include "Pcts.h"
#include "Preferences.h"
#include "Sheet.h"
#include "VC.h"
#include "xml.h"

#include <QApplication>
#include <QFileDialog>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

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

int ChooseFile(const ui::ModalRequest& r, const std::string& path)
{
    auto* dialog = qobject_cast<QFileDialog*>(r.widget);
    EXPECT_NE(dialog, nullptr) << r.className.toStdString();
    if (!dialog)
        return ui::mrCancel;
    dialog->selectFile(QString::fromStdString(path));
    return ui::mrOk;
}

}  // namespace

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

        CCmps* cmps = doc->m_doc->m_cmps;
        CCmp* v1 = cmps->GetCmp("V1");
        CCmp* r1 = cmps->GetCmp("R1");
        CCmp* c1 = cmps->GetCmp("C1");
        ASSERT_TRUE(v1 && r1 && c1);
        // A DC source: the run starts from the capacitor's initial
        // condition, so 1 V at t = 0 is the step.
        SetValues(v1, {{"model", "V"}, {"v", "1"}});
        SetValues(r1, {{"model", "R"}, {"r", "1e+3"}});
        SetValues(c1, {{"model", "C"}, {"c", "1e-6"}, {"ic", "0"}});

        guitest::TempFile file("rc.zq9");
        {
            ui::ScopedModalHandler answer([&](const ui::ModalRequest& r) { return ChooseFile(r, file.path); });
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

#include "Pcts.h"

#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "Drawing.h"
#include "GuiDoc.h"
#include "GuiTest.h"
#include "Pct.h"
#include "PctTestSupport.h"
#include "Preferences.h"
#include "QPainterCanvas.h"
#include "VC.h"
#include "xml.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using pcttest::Plus;
using pcttest::Text;

}  // namespace

// A hand-written RC sheet read against its components and drawn as the
// user sees it: pins, grounds, the label's ring and the three texts.
TEST(Pcts, TheRcSheetDrawsEveryPieceWhereItBelongs)
{
    CGuiDoc doc;
    const std::string path = guitest::Fixture("gui/rc_sheet.zq9");
    ASSERT_TRUE(guitest::ReadEngine(doc, path));
    CXMLNode root("ZQ9");
    ASSERT_TRUE(root.ReadFromFile(path.c_str()));
    CXMLNode* pctsNode = root.GetNode("Doc", 0)->GetNode("Sheet", 0)->GetNode("Pcts", 0);
    ASSERT_NE(pctsNode, nullptr);
    CPcts pcts(&doc);
    for (int i = 0; i < pctsNode->GetNodeCount(); ++i) {
        CXMLNode* child = pctsNode->GetNode(i);
        child->m_store = false;
        CPct* p = pcts.NewPct(child->GetAttribute("type", ""));
        ASSERT_NE(p, nullptr) << i;
        ASSERT_TRUE(p->SerializePct(child, doc.m_doc->m_cmps, true)) << i;
        pcts.AddPct(p);
    }
    ASSERT_EQ(pcts.GetCount(), 10);

    const int pitch = 32;
    QImage image(11 * pitch, 8 * pitch, QImage::Format_RGB32);
    image.fill(QColor(GetRValue(CirBckColor), GetGValue(CirBckColor), GetBValue(CirBckColor)));
    CVC vc;
    vc.m_size = pitch;
    vc.m_center_x = 5;
    vc.m_center_y = 3.5;
    vc.UpdateVC({0, 0, image.width(), image.height()});
    {
    ui::QPainterCanvas canvas(&image);
    for (int i = 0; i < pcts.GetCount(); ++i)
        pcts.GetPct(i)->DrawPct(&doc, &canvas, &vc, true);
    const auto at = [&](TPoint pct) {
        const TPoint s = vc.PctToScreen(pct);
        return canvas.GetPixel(s.x, s.y);
    };
    // Outlines follow the canvas's rule that a shape's box excludes its
    // right and bottom edge, so a circle's right side lies a pixel or two
    // inside its radius.
    const auto anyNear = [&](TPoint pct, TColor c) {
        const TPoint s = vc.PctToScreen(pct);
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (canvas.GetPixel(s.x + dx, s.y + dy) == c)
                    return true;
        return false;
    };

    for (int i = 0; i < pcts.GetCount(); ++i) {
        CPct* p = pcts.GetPct(i);
        const TPoint own = CVC::GridToPct(p->m_p);
        switch (p->GetPctType()) {
        case PCT_CMP:
            // Just inside every pin its lead carries the symbol's colour.
            for (int k = 0; k < p->GetPctPinCount(); ++k) {
                const TPoint pin = CVC::GridToPct(p->GetPctPinPoint(k));
                const TPoint in = Dir({4, 0}, p->GetPctPinDir(k), false);
                EXPECT_EQ(at(Plus(pin, in)), CirElemColor) << "pin " << k << " of " << i;
            }
            break;
        case PCT_GND:
            // The lead below the point, the triangle's flat side across it.
            EXPECT_EQ(at(Plus(own, {0, 14})), CirGroundColor) << i;
            EXPECT_TRUE(anyNear(Plus(own, {6, 28}), CirGroundColor)) << i;
            EXPECT_TRUE(anyNear(Plus(own, {-6, 28}), CirGroundColor)) << i;
            EXPECT_TRUE(anyNear(Plus(own, {0, 40}), CirGroundColor)) << i;
            break;
        case PCT_WIRE: {
            const TPoint b = CVC::GridToPct(p->GetPctPinPoint(1));
            EXPECT_EQ(at({(own.x + b.x) / 2, (own.y + b.y) / 2}), CirWireColor) << i;
            break;
        }
        case PCT_LABEL: {
            const int ring = 2 * p->m_width + 6;
            EXPECT_EQ(at(own), CirWireColor) << "label dot";
            for (const TPoint d : {TPoint{ring, 0}, TPoint{-ring, 0}, TPoint{0, ring}, TPoint{0, -ring}})
                EXPECT_TRUE(anyNear(Plus(own, d), CirElemColor)) << "label ring at " << Text(d);
            break;
        }
        default:
            ADD_FAILURE() << "unexpected kind " << p->GetPctType();
        }
    }

    // The names sit centred on their offsets.
    for (const char* name : {"R1", "C1", "OUT"}) {
        CPct* p = nullptr;
        for (int i = 0; i < pcts.GetCount(); ++i)
            if (CCmp* cmp = pcts.GetPct(i)->m_cmp; cmp && cmp->m_name == name)
                p = pcts.GetPct(i);
        ASSERT_NE(p, nullptr) << name;
        const TRect& r = p->m_textrect[0];
        ASSERT_LT(r.left, r.right) << name;
        ASSERT_LT(r.top, r.bottom) << name;
        const TPoint anchor = vc.PctToScreen(Plus(CVC::GridToPct(p->m_p), Dir(p->m_text0, p->m_dir, p->m_mir)));
        EXPECT_LE(std::abs((r.left + r.right) / 2 - anchor.x), 1) << name;
        EXPECT_LE(std::abs((r.top + r.bottom) / 2 - anchor.y), 1) << name;
    }

    }
    std::vector<std::string> folders = {getenv("HOME") ? getenv("HOME") : "/tmp"};
    if (const char* dir = getenv("ZQ9_ARTEFACTS"); dir && *dir)
        folders.push_back(dir);
    for (const std::string& folder : folders)
        EXPECT_TRUE(image.save(QString::fromStdString(folder + "/rc_sheet.png"), "PNG")) << folder;
}

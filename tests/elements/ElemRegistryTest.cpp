// Every element type of the registry: a new component of each saves, reads
// back into a fresh one and saves again to the same text, and its
// parameters read back by name.

#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "ElemSet.h"
#include "Param.h"
#include "xml.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace {

std::string saved(CCmp* cmp)
{
    CXMLNode node("Cmp");
    EXPECT_TRUE(cmp->SerializeCmp(&node, false, true)) << cmp->m_type->id;
    AnsiString text;
    node.WriteToString(text);
    return text.str();
}

}  // namespace

TEST(ElemRegistry, EveryTypeSavesAndReadsBack)
{
    CDoc doc;
    doc.m_cmps->m_elemset = &ElemSet;
    ASSERT_EQ(ElemSet.GetCount(), 118);
    std::set<std::string> ids;
    for (int i = 0; i < ElemSet.GetCount(); ++i) {
        const SElemType* t = ElemSet.GetElemType(i);
        SCOPED_TRACE(t->id);
        EXPECT_TRUE(ids.insert(t->id).second) << "listed twice";
        std::unique_ptr<CCmp> a(ElemSet.NewCmp(t->id, doc.m_cmps));
        ASSERT_NE(a, nullptr);
        a->m_name = "A1";
        const std::string text = saved(a.get());

        CXMLNode node("Cmp");
        AnsiString parsed(text.c_str());
        ASSERT_GT(node.ExecuteNode(parsed, 1), 0) << text;
        std::unique_ptr<CCmp> b(ElemSet.NewCmp(node.GetAttribute("type", "").c_str(), doc.m_cmps));
        ASSERT_NE(b, nullptr) << text;
        EXPECT_TRUE(b->SerializeCmp(&node, false, true));
        EXPECT_EQ(node.GetNodeError(), AnsiString()) << text;
        EXPECT_EQ(saved(b.get()), text);

        // Every parameter of the model is found by its name.
        for (CParam* p = b->GetParams(); p && p->m_name; ++p)
            EXPECT_EQ(b->GetParameter(p->m_name), p) << p->m_name;
    }
}

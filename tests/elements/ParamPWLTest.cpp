// Every kind-17 row of every element type and model leads to the
// characteristic whose table text it shows, so that the PWL editor edits
// the table the element runs on.

#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "ElemR.h"
#include "ElemSet.h"
#include "Param.h"

#include <gtest/gtest.h>

#include <memory>

TEST(ParamPWL, EveryPWLRowAnswersItsCharacteristic)
{
    CDoc doc;
    doc.m_cmps->m_elemset = &ElemSet;
    int rows = 0;
    for (int i = 0; i < ElemSet.GetCount(); ++i) {
        const SElemType* t = ElemSet.GetElemType(i);
        if (!t->models || !t->createcmp)
            continue;
        for (const SElemModel* m = t->models; m->name; ++m) {
            SCOPED_TRACE(std::string(t->id) + " " + m->name);
            std::unique_ptr<CCmp> c(ElemSet.NewCmp(t->id, doc.m_cmps));
            ASSERT_NE(c, nullptr);
            c->m_model = m->number;
            for (CParam* p = c->GetParamsList(); p && p->m_name; ++p) {
                if (p->m_kind != pkPWL) {
                    EXPECT_EQ(c->GetParamPWL(p), nullptr) << p->m_name;
                    continue;
                }
                CPWL* pwl = c->GetParamPWL(p);
                ASSERT_NE(pwl, nullptr) << p->m_name;
                EXPECT_EQ(static_cast<void*>(&pwl->m_pwl_text), p->m_ptr);
                ++rows;
            }
        }
    }
    // R, C, L, D, the controlled source and the amplifier at least.
    EXPECT_GE(rows, 6);
}

TEST(ParamPWL, TheResistorsPWLIModelAnswersItsOwnTable)
{
    CDoc doc;
    doc.m_cmps->m_elemset = &ElemSet;
    std::unique_ptr<CCmp> c(ElemSet.NewCmp("R_R", doc.m_cmps));
    ASSERT_NE(c, nullptr);
    auto* r = static_cast<CElemR*>(c.get());
    for (const SElemModel* m = c->m_type->models; m->name; ++m) {
        c->m_model = m->number;
        CParam* p = c->GetParameter("pwl");
        if (!p)
            continue;
        const bool pwlI = std::string(m->name) == "PWL-I";
        EXPECT_EQ(c->GetParamPWL(p), pwlI ? &r->m_pwl_i : &c->m_pwl) << m->name;
    }
    EXPECT_EQ(c->GetParamPWL(nullptr), nullptr);
}

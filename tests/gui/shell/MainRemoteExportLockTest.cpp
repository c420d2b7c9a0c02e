#include "RemoteTest.h"

#include "Data.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Trace.h"

#include <gtest/gtest.h>

#include <string>

// The export reads the samples that a running transient appends: it waits
// for the store's lock the run holds while it appends.
TEST(MainRemoteExportLock, TheExportWaitsForTheStoresLock)
{
    guitest::WithProgram([] {
        CGuiDoc* doc = guitest::OpenLibRc();
        ASSERT_NE(doc, nullptr);
        CTrace* t = remotetest::Added(doc, "ZQ9_AddTrace,V,C1");
        ASSERT_NE(t, nullptr);
        CData* data = t->CreateRunData(true);
        data->AddDataPoint(0, 0);
        data->AddDataPoint(1e-3, 1);
        guitest::TempFile out("locked.csv");
        bool waited = false;
        const std::string reply = remotetest::WhileLocked(doc->m_tranGuiTran->m_tran,
                                                          "ZQ9_Export," + out.path + ",all,from=0,to=1e-3,step=5e-4", waited);
        EXPECT_TRUE(waited);
        EXPECT_EQ(reply, "3");
        EXPECT_EQ(guitest::ReadAll(out.path), "time,V(C1)\r\n0,0\r\n500e-6,500e-3\r\n1e-3,1\r\n");
        doc->m_modified = false;
    });
}

/*
 * Checks that message boxes and forms stay hidden while a CRemoteRequest lives, with the messages
 * gathered in its scope, and that boxes appear again once it is destroyed.
 */
#include "GuiTest.h"

#include "Modal.h"
#include "RemoteModal.h"
#include "Utils.h"

#include <QDialog>

#include <gtest/gtest.h>

TEST(RemoteModal, NothingShowsWhileARequestIsServed)
{
    guitest::ModalRecorder shown(ui::mrYes);
    {
        CRemoteRequest request;
        EXPECT_EQ(CRemoteScope::Active(), &request.Scope());
        Err("Save", "disk full");
        Done("Export", "written");
        // The recorder answers yes, so false shows that the question never reached it.
        EXPECT_FALSE(Ask("Close", "Discard the changes?"));
        QDialog form;
        EXPECT_EQ(ui::Modal::Run(&form, "TForm"), ui::mrCancel);
        EXPECT_EQ(request.Scope().Messages(), "disk full\nwritten");
    }
    EXPECT_TRUE(shown.Shown().empty());
    EXPECT_EQ(CRemoteScope::Active(), nullptr);
    // After the request the boxes show again.
    EXPECT_TRUE(Ask("Close", "Discard the changes?"));
    ASSERT_EQ(shown.Shown().size(), 1u);
    EXPECT_EQ(shown.Shown()[0].text, "Discard the changes?");
}

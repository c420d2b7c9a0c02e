/*
 * Swaps in a handler that collects the URLs, so nothing is really opened, and checks which
 * addresses ShellOpen passes on and in what form.
 */
#include "Shell.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(Shell, OpenHandsTheAddressToTheHandler)
{
    std::vector<QUrl> opened;
    // The handler refers to the local vector, so the previous one must be put back before the test
    // returns, also ahead of the ASSERT below.
    ui::ShellOpenHandler previous = ui::SetShellOpenHandler([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    EXPECT_TRUE(ui::ShellOpen("/tmp/help/index 2.html"));
    EXPECT_TRUE(ui::ShellOpen("https://example.org/a?b=1"));
    EXPECT_TRUE(ui::ShellOpen("mailto:someone@example.org"));
    EXPECT_FALSE(ui::ShellOpen("  "));
    // Other schemes are not handed on; a bare name is a file, never a host.
    EXPECT_FALSE(ui::ShellOpen("smb://server/share"));
    EXPECT_FALSE(ui::ShellOpen("javascript:alert(1)"));
    EXPECT_TRUE(ui::ShellOpen("help/index.html"));
    ui::SetShellOpenHandler(previous);
    // Three of the seven calls were refused; the indexes below rely on four entries.
    ASSERT_EQ(opened.size(), 4u);
    EXPECT_EQ(opened[3].scheme(), "file");
    EXPECT_TRUE(opened[3].toLocalFile().endsWith("/help/index.html")) << opened[3].toString().toStdString();
    EXPECT_EQ(opened[0], QUrl::fromLocalFile("/tmp/help/index 2.html"));
    EXPECT_EQ(opened[1], QUrl("https://example.org/a?b=1"));
    EXPECT_EQ(opened[2].scheme(), "mailto");
}

}  // namespace

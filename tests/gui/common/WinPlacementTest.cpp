#include "WinPlacement.h"

#include "Screens.h"
#include "xml.h"

#include <QRect>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace win_placement_test {

// Two monitors side by side, the second larger.
const TRect kFirst{0, 0, 800, 600};
const TRect kSecond{800, 0, 1824, 768};

class WinPlacement : public testing::Test {
protected:
    void SetUp() override { ui::SetMonitorsForTest({kFirst, kSecond}); }
    void TearDown() override { ui::SetMonitorsForTest({}); }
};

QRect Place(const QWidget& w)
{
    return QRect(w.pos(), w.size());
}

std::string Store(QWidget& form)
{
    CXMLNode node("Keep");
    SerializeWin(&node, &form);
    AnsiString text;
    node.WriteToString(text);
    return text.str();
}

void Load(const std::string& text, QWidget& form)
{
    CXMLNode node("Keep");
    ASSERT_GT(node.ExecuteNode(text, 1), 0) << text;
    SerializeWin(&node, &form);
}

std::string WinText(const QRect& r, int monitor, int monitorLeft)
{
    return "<Keep><Win monitor=\"" + std::to_string(monitor) + "\" left=\"" + std::to_string(r.x() - monitorLeft) +
           "\" top=\"" + std::to_string(r.y()) + "\" width=\"" + std::to_string(r.width()) + "\" height=\"" +
           std::to_string(r.height()) + "\" /></Keep>";
}

TEST_F(WinPlacement, AStoredWindowComesBackOnItsMonitorOrOnTheFirst)
{
    // The offscreen platform draws a frame, so outer and client differ.
    QWidget shown;
    shown.setGeometry(850, 40, 400, 300);
    shown.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
    const QRect outer = shown.frameGeometry();
    ASSERT_NE(outer, shown.geometry());
    const std::string text = Store(shown);
    EXPECT_EQ(text, WinText(outer, 1, 800));

    // Never shown, the window takes the outer rectangle; once shown its
    // frame lands there, so storing again gives the same numbers.
    QWidget again;
    Load(text, again);
    EXPECT_EQ(Place(again), outer);
    again.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again));
    EXPECT_EQ(again.frameGeometry(), outer);
    EXPECT_EQ(Store(again), text);
    EXPECT_EQ(ui::MonitorOf(&again), 1);

    // A shown window's frame goes straight to its new place.
    const QRect moved(900, 60, 500, 350);
    Load(WinText(moved, 1, 800), shown);
    EXPECT_EQ(shown.frameGeometry(), moved);

    // With the second monitor gone it keeps its place relative to the first.
    ui::SetMonitorsForTest({kFirst});
    QWidget alone;
    Load(text, alone);
    EXPECT_EQ(Place(alone), outer.translated(-800, 0));
}

TEST_F(WinPlacement, LoadingReadsDefaultsAndKeepsTheWindowReachable)
{
    const QRect start(123, 45, 320, 240);
    const struct {
        const char* child;
        QRect expected;
    } cases[] = {
        {R"(<Win monitor="1" left="50" top="40" width="400" height="300" />)", QRect(850, 40, 400, 300)},
        {R"(<Win monitor="5" left="50" top="40" width="400" height="300" />)", QRect(50, 40, 400, 300)},
        {R"(<Win />)", QRect(10, 10, 500, 400)},
        {R"(<Win monitor="1" left="-5000" top="-20" width="400" height="300" />)", QRect(500, 10, 400, 300)},
        // Without a "Win" child the window stays where it is.
        {R"(<Other />)", start},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.child);
        QWidget form;
        form.setGeometry(start);
        Load(std::string("<Keep>") + c.child + "</Keep>", form);
        EXPECT_EQ(Place(form), c.expected);
    }
}

TEST_F(WinPlacement, ANullNodeOrWindowDoesNothing)
{
    QWidget form;
    form.setGeometry(123, 45, 320, 240);
    SerializeWin(nullptr, &form);
    EXPECT_EQ(Place(form), QRect(123, 45, 320, 240));
    CXMLNode node("Keep");
    SerializeWin(&node, nullptr);
    EXPECT_EQ(node.GetNodeCount(), 0);
}

}  // namespace win_placement_test

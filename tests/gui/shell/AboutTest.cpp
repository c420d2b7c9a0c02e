/*
 * Checks the about box in its two roles: a splash that fades out on a timer, and a modal box with
 * buttons. The splash tests call ShowSplash, then either drive CloseTimerTimer by hand or let
 * StartCloseTimer run it. The modal tests replace the modal loop with a handler that shows the
 * form, clicks on it and hands back the result. Where the web button matters, ServiceScope swaps
 * the global service address and the shell handler, and puts both back at the end of the block.
 */
#include "About.h"

#include "GuiTest.h"
#include "Globals.h"
#include "Preferences.h"
#include "Shell.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The service address for one block, and the pages opened meanwhile.
struct ServiceScope {
    // The old address is taken in the initializer list, before the body overwrites the global. The
    // handler captures this, so the scope has to stay in place for as long as the handler is
    // installed.
    explicit ServiceScope(const char* address) : m_address(AppServiceAddress)
    {
        AppServiceAddress = address;
        m_shell = ui::SetShellOpenHandler([this](const QUrl& url) {
            opened.push_back(url.toString());
            return true;
        });
    }
    ~ServiceScope()
    {
        AppServiceAddress = m_address;
        ui::SetShellOpenHandler(m_shell);
    }
    std::vector<QString> opened;

private:
    AnsiString m_address;
    ui::ShellOpenHandler m_shell;
};

TEST(AboutForm, ShowsThisBuild)
{
    EXPECT_EQ(VersionText(), "Version 3.0");
    EXPECT_EQ(BuildText(), "Build 3.0.1.1, 12/16/2026");
    TAboutForm form(nullptr);
    EXPECT_EQ(form.objectName(), "AboutForm");
    EXPECT_EQ(form.windowTitle(), "About");
    EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(form.findChild<QLabel*>("VersionLabel")->text(), "Version 3.0");
    EXPECT_EQ(form.findChild<QLabel*>("BuildLabel")->text(), "Build 3.0.1.1, 12/16/2026");
    EXPECT_EQ(form.findChild<QLabel*>("TitleLabel")->text(), "ZQ9  Circuit Simulator");
    EXPECT_FALSE(form.Logo->pixmap().isNull());
    EXPECT_EQ(form.WWWBtn->text(), "ZQ9 Website");
    EXPECT_EQ(form.OkBtn->text(), "Close");
    EXPECT_EQ(form.CloseTimer->interval(), 20);
    EXPECT_FALSE(form.CloseTimer->isActive());
}

TEST(AboutForm, TheAboutBoxHasItsButtonsAndThePath)
{
    ServiceScope service("");
    TAboutForm form(nullptr);
    // The handler stands in for the modal loop. Nothing else shows the form or clicks on it, so
    // both happen in here, and the value returned is what ShowModal gives back.
    ui::ScopedModalHandler handler([&](const ui::ModalRequest& r) {
        EXPECT_EQ(r.widget, &form);
        form.show();
        EXPECT_TRUE(form.ButtonsPanel->isVisible());
        EXPECT_DOUBLE_EQ(form.windowOpacity(), 1.0);
        EXPECT_EQ(form.PathEdit->text().toStdString(), m_exeFilePath.str());
        EXPECT_TRUE(form.PathEdit->isReadOnly());
        // No service: the web button leads nowhere.
        EXPECT_FALSE(form.WWWBtn->isEnabled());
        // Clicks on the box do nothing while the buttons show.
        QTest::mouseClick(form.InfoPanel, Qt::LeftButton);
        QTest::mouseClick(form.Logo, Qt::LeftButton);
        EXPECT_TRUE(form.isVisible());
        QTest::mouseClick(form.OkBtn, Qt::LeftButton);
        EXPECT_FALSE(form.isVisible());
        return form.ModalResult();
    });
    EXPECT_EQ(form.ShowModal(), ui::mrOk);
    EXPECT_TRUE(service.opened.empty());
}

TEST(AboutForm, TheWebsiteButtonOpensTheServiceAndCloses)
{
    ServiceScope service("http://zq9.example/");
    TAboutForm form(nullptr);
    ui::ScopedModalHandler handler([&](const ui::ModalRequest&) {
        form.show();
        EXPECT_TRUE(form.WWWBtn->isEnabled());
        QTest::mouseClick(form.WWWBtn, Qt::LeftButton);
        EXPECT_FALSE(form.isVisible());
        return form.ModalResult();
    });
    form.ShowModal();
    EXPECT_EQ(service.opened, std::vector<QString>{"http://zq9.example/"});
}

TEST(AboutForm, TheSplashFadesOverItsLast52TicksAndCloses)
{
    TAboutForm form(nullptr);
    form.ShowSplash();
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.IsSplash());
    EXPECT_FALSE(form.ButtonsPanel->isVisible());
    EXPECT_EQ(form.m_fadeCount, 100);
    // Driven tick by tick: the opacity after each tick.
    std::vector<int> alphas;
    // The count starts at 100 and loses one a tick; the opacity is five 255ths for each count
    // left, capped at full. After tick 49 (alphas[48]) 51 are left, 51 * 5 = 255; after tick 50,
    // 50 * 5 = 250; after tick 99, 5. Tick 100 closes the form. The bound keeps a splash that
    // fails to close from looping forever.
    for (int tick = 0; tick < 100 && form.isVisible(); ++tick) {
        form.CloseTimerTimer();
        alphas.push_back(qRound(form.windowOpacity() * 255));
    }
    ASSERT_EQ(alphas.size(), 100u);
    EXPECT_EQ(alphas[47], 255);
    EXPECT_EQ(alphas[48], 255);
    EXPECT_EQ(alphas[49], 250);
    EXPECT_EQ(alphas[98], 5);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.IsSplash());
    EXPECT_FALSE(form.CloseTimer->isActive());
}

TEST(AboutForm, TheCloseTimerEndsTheSplash)
{
    TAboutForm form(nullptr);
    form.ShowSplash();
    form.StartCloseTimer();
    EXPECT_TRUE(form.CloseTimer->isActive());
    // 100 ticks of 20 ms take about two seconds, so the limit of ten leaves room for a slow
    // machine.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form.isVisible(); }, 10000));
    EXPECT_EQ(form.m_fadeCount, 0);
    EXPECT_FALSE(form.CloseTimer->isActive());
    // A closed splash is not started again.
    form.StartCloseTimer();
    EXPECT_FALSE(form.CloseTimer->isActive());
}

TEST(AboutForm, AClickClosesTheSplashAClickOnTheLogoKeepsItAsTheAboutBox)
{
    const char* const targets[] = {"AboutForm", "TitlePanel", "TitleLabel", "InfoPanel", "VersionLabel", "NoticeLabel",
                                   "Logo"};
    for (const char* target : targets) {
        SCOPED_TRACE(target);
        TAboutForm form(nullptr);
        form.ShowSplash();
        form.StartCloseTimer();
        const int splashHeight = form.height();
        // findChild looks through descendants and not the form itself, so the form has to be
        // matched by its own name.
        QWidget* widget = form.objectName() == target ? &form : form.findChild<QWidget*>(target);
        ASSERT_NE(widget, nullptr);
        // QTest takes a null QPoint as the centre of the widget; the form gets a point near its
        // corner instead.
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget == &form ? QPoint(2, 2) : QPoint());
        EXPECT_FALSE(form.CloseTimer->isActive());
        if (widget != form.Logo) {
            EXPECT_FALSE(form.isVisible());
            continue;
        }
        EXPECT_TRUE(form.isVisible());
        EXPECT_FALSE(form.IsSplash());
        EXPECT_TRUE(form.ButtonsPanel->isVisible());
        EXPECT_DOUBLE_EQ(form.windowOpacity(), 1.0);
        // Showing the buttons makes the box taller, but a layout may settle only when events are
        // processed, so the new height is awaited.
        EXPECT_TRUE(QTest::qWaitFor([&] { return form.height() > splashHeight; }));
        QTest::mouseClick(form.InfoPanel, Qt::LeftButton);
        EXPECT_TRUE(form.isVisible());
        QTest::mouseClick(form.OkBtn, Qt::LeftButton);
        EXPECT_FALSE(form.isVisible());
    }
}

TEST(AboutForm, AFadedSplashShowsOpaqueAsTheAboutBox)
{
    TAboutForm form(nullptr);
    form.ShowSplash();
    // One tick from 20 leaves 19, an opacity of 19 * 5 = 95 out of 255, so the splash is closed
    // while clearly translucent and ShowModal has to bring the opacity back.
    form.m_fadeCount = 20;
    form.CloseTimerTimer();
    EXPECT_LT(form.windowOpacity(), 1.0);
    form.CloseSplash();
    ui::ScopedModalHandler handler([&](const ui::ModalRequest&) {
        form.show();
        EXPECT_DOUBLE_EQ(form.windowOpacity(), 1.0);
        EXPECT_TRUE(form.ButtonsPanel->isVisible());
        form.hide();
        return ui::mrOk;
    });
    form.ShowModal();
}

}  // namespace

#pragma once
// The about box, which is also the start-up splash: shown without its
// buttons it fades out by its close timer, a click closes it, a click on
// the logo keeps it as the about box. Also what the support dialog and
// the update notice share with it: the version texts, the logo, the
// service's pages and a label that acts as a link.

#include "AnsiString.h"
#include "CallLog.h"
#include "Form.h"

#include <QLabel>
#include <QPixmap>

class QFrame;
class QLineEdit;
class QPushButton;
class QTimer;

// "Version 3.0" and "Build 3.0.1.1, 12/16/2026" of this build.
QString VersionText();
QString BuildText();
// The program's mark, side pixels square.
QPixmap Zq9Logo(int side);
// The service address with path ("/", "/support" ...) appended; empty while
// no service address is set, so that nothing is opened or sent.
AnsiString ServicePage(const char* path);

// A text that runs its click handler when clicked, with the hand cursor;
// disabled it ignores clicks.
class TLinkLabel : public QLabel {
    Q_OBJECT
public:
    TLinkLabel(const QString& objectName, const QString& text, QWidget* parent);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void UpdateLook();
};

class TAboutForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* parent);
    // The start-up splash: shown without waiting, then fading out by its
    // close timer; CloseSplash ends it at once.
    void ShowSplash();
    void StartCloseTimer();
    void CloseSplash();
    bool IsSplash() const { return m_splash; }

    void CloseTimerTimer();
    void LogoClick();
    void WWWBtnClick();

    QFrame* TitlePanel;
    QLabel* TitleLabel;
    QFrame* InfoPanel;
    TLinkLabel* Logo;
    QLabel* VersionLabel;
    QLabel* BuildLabel;
    QLabel* NoticeLabel;
    QLabel* PathLabel;
    QLineEdit* PathEdit;
    QFrame* ButtonsPanel;
    QPushButton* WWWBtn;
    QPushButton* OkBtn;
    QTimer* CloseTimer;

    // Ticks left before the splash closes.
    int m_fadeCount = 0;
    // What the main window asked of the splash, for its tests.
    ui::CCallLog m_calls;

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void ShowAsAboutBox();
    void SetSplashLook(bool splash);

    bool m_splash = false;   // shown as the splash, buttons hidden
};

extern TAboutForm* AboutForm;

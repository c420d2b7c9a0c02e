/*
 * One form serves as both the start-up splash and the about box, and m_splash says which of the
 * two it is. ShowSplash puts it up without its buttons, StartCloseTimer then starts the ticks, and
 * SplashFadeTick turns each tick into a new opacity until CloseSplash ends it. A click on the logo
 * turns the splash into the about box, while a press elsewhere on it closes it. The version texts,
 * the logo, ServicePage and the link label do not depend on the form.
 */
#include "About.h"

#include "Globals.h"
#include "Guard.h"
#include "Modal.h"
#include "Preferences.h"
#include "QtText.h"
#include "Shell.h"
#include "SplashFade.h"
#include "Version.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

TAboutForm* AboutForm = nullptr;

namespace {

const QColor kTitleBlue(0x1f, 0x4e, 0x9c);
const QColor kLinkBlue(0x1a, 0x4f, 0xc4);
constexpr int kFormWidth = 310;
// The three heights add up to the form's: 44 + 267 + 50 = 361 pixels as the about box, 311 as the
// splash, whose buttons panel is hidden.
constexpr int kTitleHeight = 44;
constexpr int kInfoHeight = 267;
constexpr int kButtonsHeight = 50;

// The title's blue doubles as the test for the text colour: a panel in kTitleBlue gets white text,
// one in another colour gets black.
QFrame* NewPanel(QWidget* parent, const char* name, const QColor& background, int height)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setAutoFillBackground(true);
    QPalette colours = panel->palette();
    colours.setColor(QPalette::Window, background);
    // Fixed colours of our own: the texts stay readable under a dark theme.
    colours.setColor(QPalette::WindowText, background == kTitleBlue ? Qt::white : Qt::black);
    panel->setPalette(colours);
    panel->setFixedHeight(height);
    return panel;
}

QLabel* NewText(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    return label;
}

}  // namespace

QString VersionText()
{
    return QStringLiteral("Version %1.%2").arg(kZq9Version).arg(kZq9Revision);
}

QString BuildText()
{
    // Each arg fills the lowest marker still left, so the order of the calls matters. The date,
    // the only text among them, goes in last, so no later call can look for markers inside it.
    return QStringLiteral("Build %1.%2.%3.%4, %5")
        .arg(kZq9Version)
        .arg(kZq9Revision)
        .arg(kZq9Core)
        .arg(kZq9Build)
        .arg(QString::fromLatin1(kZq9Date));
}

// Every measure is a fraction of side, so the 96 and 64 pixel logos have the same proportions.
// side must be positive, since a pixmap without pixels cannot be painted on.
QPixmap Zq9Logo(int side)
{
    QPixmap picture(side, side);
    // A new pixmap's pixels are undefined; without this the corners outside the rounded square
    // would show them.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = side;
    p.setPen(Qt::NoPen);
    p.setBrush(kTitleBlue);
    p.drawRoundedRect(QRectF(0, 0, s, s), s * 0.16, s * 0.16);
    // A resistor's zigzag between two leads over the name.
    QPainterPath zigzag;
    const qreal y = s * 0.33;
    const qreal h = s * 0.1;
    zigzag.moveTo(s * 0.1, y);
    zigzag.lineTo(s * 0.26, y);
    // Six peaks, the even ones up and the odd ones down. For side 100 they are (30,23), (38,43),
    // (46,23), (54,43), (62,23) and (70,43), around the leads at height 33.
    for (int i = 0; i < 6; ++i)
        zigzag.lineTo(s * (0.30 + i * 0.08), i % 2 ? y + h : y - h);
    zigzag.lineTo(s * 0.74, y);
    zigzag.lineTo(s * 0.9, y);
    // The line is 4.5% of side, 4.32 pixels at 96; the floor of 1.5 counts only below about 34
    // pixels. The same white pen draws the name further down.
    p.setPen(QPen(Qt::white, qMax<qreal>(1.5, s * 0.045), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(zigzag);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(qMax(6, static_cast<int>(s * 0.3)));
    p.setFont(font);
    p.drawText(QRectF(0, s * 0.5, s, s * 0.42), Qt::AlignCenter, QStringLiteral("ZQ9"));
    return picture;
}

// path has to begin with a slash, because the slashes at the end of the address are removed:
// "host//" and "/support" give "host/support".
AnsiString ServicePage(const char* path)
{
    AnsiString base = AppServiceAddress.Trim();
    // "http://host/" and "http://host" name the same service.
    while (!base.IsEmpty() && base.str().back() == '/')
        base.SetLength(base.Length() - 1);
    // Tested after the trimming, so an address of blanks or slashes alone counts as not set.
    if (base.IsEmpty())
        return AnsiString();
    return base + path;
}

// ---- TLinkLabel ---------------------------------------------------------------------

TLinkLabel::TLinkLabel(const QString& objectName, const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setObjectName(objectName);
    setTextFormat(Qt::PlainText);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    // changeEvent calls this only when the enabled state changes, so the first look has to be set
    // here.
    UpdateLook();
}

// On the splash, a press passed on would reach TAboutForm::mousePressEvent and close the window
// before the release could count as a click on the logo.
void TLinkLabel::mousePressEvent(QMouseEvent* event)
{
    // Taken here, so that the press does not reach the parent as well.
    event->accept();
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // The click counts on release and only inside the label, so dragging off it before letting go
    // cancels it.
    if (event->button() == Qt::LeftButton && isEnabled() && rect().contains(event->position().toPoint()))
        emit clicked();
}

// UpdateLook sets the palette, which sends another change event here; reacting to EnabledChange
// alone keeps the two from calling each other without end.
void TLinkLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        UpdateLook();
}

void TLinkLabel::UpdateLook()
{
    // A link that leads nowhere looks and acts like plain text.
    setCursor(isEnabled() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    QPalette colours = palette();
    // The Disabled group keeps its own colour, so a disabled link loses the blue.
    colours.setColor(QPalette::Active, QPalette::WindowText, kLinkBlue);
    colours.setColor(QPalette::Inactive, QPalette::WindowText, kLinkBlue);
    setPalette(colours);
}

// ---- TAboutForm ---------------------------------------------------------------------

TAboutForm::TAboutForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("AboutForm"), QStringLiteral("About"))
{
    HelpContext = 1;
    SetSplashLook(false);

    TitlePanel = NewPanel(this, "TitlePanel", kTitleBlue, kTitleHeight);
    TitleLabel = NewText(TitlePanel, "TitleLabel", QStringLiteral("ZQ9  Circuit Simulator"));
    QFont big = TitleLabel->font();
    big.setBold(true);
    big.setPixelSize(18);
    TitleLabel->setFont(big);
    TitleLabel->setAlignment(Qt::AlignCenter);
    auto* title = new QHBoxLayout(TitlePanel);
    title->addWidget(TitleLabel);

    InfoPanel = NewPanel(this, "InfoPanel", Qt::white, kInfoHeight);
    // A link label although it shows a picture: its clicked signal is what leads to LogoClick.
    Logo = new TLinkLabel(QStringLiteral("Logo"), QString(), InfoPanel);
    Logo->setPixmap(Zq9Logo(96));
    Logo->setAlignment(Qt::AlignCenter);
    VersionLabel = NewText(InfoPanel, "VersionLabel", VersionText());
    QFont bold = VersionLabel->font();
    bold.setBold(true);
    VersionLabel->setFont(bold);
    BuildLabel = NewText(InfoPanel, "BuildLabel", BuildText());
    NoticeLabel = NewText(InfoPanel, "NoticeLabel", QStringLiteral("Copyright (C) the ZQ9 authors."));
    for (QLabel* label : {VersionLabel, BuildLabel, NoticeLabel})
        label->setAlignment(Qt::AlignHCenter);
    PathLabel = NewText(InfoPanel, "PathLabel", QStringLiteral("Path :"));
    PathEdit = new QLineEdit(InfoPanel);
    PathEdit->setObjectName(QStringLiteral("PathEdit"));
    PathEdit->setReadOnly(true);
    auto* info = new QVBoxLayout(InfoPanel);
    info->setContentsMargins(12, 14, 12, 12);
    info->addWidget(Logo);
    info->addSpacing(10);
    info->addWidget(VersionLabel);
    info->addWidget(BuildLabel);
    info->addSpacing(6);
    info->addWidget(NoticeLabel);
    info->addStretch();
    auto* path = new QHBoxLayout;
    path->addWidget(PathLabel);
    path->addWidget(PathEdit, 1);
    info->addLayout(path);

    ButtonsPanel = NewPanel(this, "ButtonsPanel", palette().color(QPalette::Window), kButtonsHeight);
    // Replaces the fixed colours NewPanel has just set, so that the buttons stand on the window's
    // own theme colours.
    ButtonsPanel->setPalette(palette());
    WWWBtn = NewButton(QStringLiteral("WWWBtn"), QStringLiteral("ZQ9 Website"), ui::mrNone);
    // As children of the panel, the buttons hide and show with it.
    WWWBtn->setParent(ButtonsPanel);
    WWWBtn->setFlat(true);
    WWWBtn->setCursor(Qt::PointingHandCursor);
    QPalette link = WWWBtn->palette();
    link.setColor(QPalette::Active, QPalette::ButtonText, kLinkBlue);
    link.setColor(QPalette::Inactive, QPalette::ButtonText, kLinkBlue);
    WWWBtn->setPalette(link);
    ui::OnClick(WWWBtn, [this] { WWWBtnClick(); });
    OkBtn = NewButton(QStringLiteral("OkBtn"), QStringLiteral("Close"), ui::mrOk);
    OkBtn->setParent(ButtonsPanel);
    auto* buttons = new QHBoxLayout(ButtonsPanel);
    buttons->setContentsMargins(12, 8, 12, 8);
    buttons->addWidget(WWWBtn);
    buttons->addStretch();
    buttons->addWidget(OkBtn);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(TitlePanel);
    layout->addWidget(InfoPanel);
    layout->addWidget(ButtonsPanel);
    // The height follows the buttons panel as it shows and hides.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    for (QFrame* panel : {TitlePanel, InfoPanel, ButtonsPanel})
        panel->setFixedWidth(kFormWidth);

    CloseTimer = new QTimer(this);
    CloseTimer->setObjectName(QStringLiteral("CloseTimer"));
    CloseTimer->setInterval(kSplashTickMs);
    ui::Connect(CloseTimer, &QTimer::timeout, this, [this] { CloseTimerTimer(); });
    ui::Connect(Logo, &TLinkLabel::clicked, this, [this] { LogoClick(); });
}

// m_splash has to be set before show(), because showEvent would otherwise turn the form into the
// about box and bring the buttons back. Stopping the timer and refilling the count lets a second
// call start afresh.
void TAboutForm::ShowSplash()
{
    m_calls.Record("ShowSplash");
    CloseTimer->stop();
    m_splash = true;
    m_fadeCount = kSplashTicks;
    ButtonsPanel->setVisible(false);
    SetSplashLook(true);
    setWindowOpacity(1.0);
    show();
}

void TAboutForm::StartCloseTimer()
{
    m_calls.Record("StartCloseTimer");
    // A splash clicked away (or closed by a command) stays closed.
    if (m_splash && isVisible())
        CloseTimer->start();
}

void TAboutForm::CloseSplash()
{
    m_calls.Record("CloseSplash");
    CloseTimer->stop();
    m_splash = false;
    hide();
    // Done after hide(), so the flags change out of sight. With the opacity restored as well, the
    // next showing starts as a solid dialog.
    SetSplashLook(false);
    setWindowOpacity(1.0);
}

void TAboutForm::CloseTimerTimer()
{
    // The window's opacity is itself the state of the fade, read back as 0 to 255. Rounding
    // matters: 128 / 255.0 * 255 may land just below 128, and cutting it would lose a step.
    const SSplashTick t = SplashFadeTick(m_fadeCount, qRound(windowOpacity() * 255));
    m_fadeCount = t.fadeCount;
    setWindowOpacity(t.alpha / 255.0);
    if (t.close)
        CloseSplash();
}

// Only the splash reacts; in the about box the logo is just a picture.
void TAboutForm::LogoClick()
{
    if (!m_splash)
        return;
    ShowAsAboutBox();
    // The about box takes the keyboard: it becomes a dialog again, centred
    // at its new height.
    SetSplashLook(false);
    // The change of flags has hidden the window. Showing it again runs showEvent, which fits and
    // centres it.
    show();
}

void TAboutForm::WWWBtnClick()
{
    ui::ShellOpen(ServicePage("/"));
    SetModalResult(ui::mrOk);
}

// Prepares the about box but does not show it: LogoClick calls show() itself, and showEvent calls
// this for a showing that is not the splash.
void TAboutForm::ShowAsAboutBox()
{
    CloseTimer->stop();
    m_splash = false;
    setWindowOpacity(1.0);
    // Looked up at each showing, so an address set or removed since the last one counts.
    WWWBtn->setEnabled(!ServicePage("/").IsEmpty());
    ButtonsPanel->setVisible(true);
}

// A visible window whose look changes is hidden on return, so the caller must show it again.
void TAboutForm::SetSplashLook(bool splash)
{
    // The splash stands over the main window without taking the keyboard
    // from it; the about box is a dialog on top.
    const Qt::WindowFlags flags = splash ? Qt::ToolTip | Qt::FramelessWindowHint
                                         : Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    // Changing the flags hides the window, so only when they change.
    if (windowFlags() != flags)
        setWindowFlags(flags);
}

void TAboutForm::showEvent(QShowEvent* event)
{
    if (!m_splash)
        ShowAsAboutBox();
    PathEdit->setText(ui::toQ(m_exeFilePath));
    PathEdit->setToolTip(QCoreApplication::applicationFilePath());
    // A path too long for the field then shows its beginning.
    PathEdit->setCursorPosition(0);
    // The size has to be settled first, as the centred position depends on it.
    adjustSize();
    CentreOnScreen();
    ui::TForm::showEvent(event);
}

// Only the splash closes on a press; in the about box the press is taken and nothing happens.
void TAboutForm::mousePressEvent(QMouseEvent* event)
{
    // Presses on the panels and texts come here too: none of them takes one.
    ui::Guard([this] {
        if (m_splash)
            CloseSplash();
    });
    event->accept();
}

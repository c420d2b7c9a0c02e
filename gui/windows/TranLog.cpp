/*
 * Builds a read-only text window with a row of four buttons and handles its text, placement and
 * closing. The constructor creates the widgets and ties each button to its handler. SetLogText
 * replaces the text and resets the cleared flag, which ClearBtnClick sets, so the flag refers to
 * the text loaded last. Copy and Clear leave the window open, the reopen button sets a modal
 * result, and Close just closes.
 */
#include "TranLog.h"

#include "CirWinIcons.h"
#include "Clipboard.h"
#include "Guard.h"
#include "Modal.h"
#include "QtText.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

TTranLogForm* TranLogForm = nullptr;

TTranLogForm::TTranLogForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("TranLogForm"), QStringLiteral("Log"))
{
    // Always on top, with the close box as its only border icon.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    resize(376, 300);
    setMinimumSize(280, 200);

    LogMemo = new QPlainTextEdit(this);
    LogMemo->setObjectName(QStringLiteral("LogMemo"));
    LogMemo->setReadOnly(true);
    LogMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    LogMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    LogMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    LogMemo->setFocusPolicy(Qt::ClickFocus);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("BottomPanel"));
    panel->setFixedHeight(38);
    // With mrNone a button sets no modal result of its own; the click handlers connected below
    // decide what happens.
    CopyBtn = NewButton(QStringLiteral("CopyBtn"), QStringLiteral("Copy to clipboard"), ui::mrNone);
    ClearBtn = NewButton(QStringLiteral("ClearBtn"), QStringLiteral("Clear"), ui::mrNone);
    auto* reopen = new QToolButton(this);
    reopen->setObjectName(QStringLiteral("ReopenBtn"));
    reopen->setAutoRaise(true);
    reopen->setIcon(CirWinIcon("WinFloatAction"));
    reopen->setIconSize(QSize(16, 16));
    reopen->setToolTip(QStringLiteral("Keep window open"));
    ReopenBtn = reopen;
    CloseBtn = NewButton(QStringLiteral("CloseBtn"), QStringLiteral("Close"), ui::mrNone);
    CloseBtn->setDefault(true);
    ui::OnClick(CopyBtn, [this] { CopyBtnClick(); });
    ui::OnClick(ClearBtn, [this] { ClearBtnClick(); });
    ui::OnClick(ReopenBtn, [this] { ReopenBtnClick(); });
    ui::OnClick(CloseBtn, [this] { CloseBtnClick(); });

    auto* buttons = new QHBoxLayout(panel);
    buttons->setContentsMargins(8, 0, 8, 0);
    buttons->addWidget(CopyBtn);
    buttons->addWidget(ClearBtn);
    buttons->addWidget(ReopenBtn);
    buttons->addStretch();
    buttons->addWidget(CloseBtn);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The stretch of 1 gives extra height to the memo, while the button panel keeps its fixed 38
    // pixels.
    layout->addWidget(LogMemo, 1);
    layout->addWidget(panel);
}

void TTranLogForm::SetLogText(const AnsiString& text)
{
    // The memo ends a line at each LF, CR and CR LF itself.
    LogMemo->setPlainText(ui::toQ(text));
    m_cleared = false;
}

void TTranLogForm::showEvent(QShowEvent* event)
{
    ui::TForm::showEvent(event);
    // Centred once; a window the user moved stays where he left it.
    if (!m_placed && !event->spontaneous()) {
        // Spontaneous show events come from the window system, for instance when a minimised
        // window is restored, and don't use up the one centring.
        m_placed = true;
        CentreOnScreen();
    }
}

void TTranLogForm::CopyBtnClick()
{
    // The whole text, whatever was selected.
    LogMemo->selectAll();
    // The text is read from the memo itself, so the selection made above is just what the user
    // sees.
    ui::SetClipboardText(ui::fromQ(LogMemo->toPlainText()));
}

void TTranLogForm::ClearBtnClick()
{
    LogMemo->clear();
    m_cleared = true;
}

void TTranLogForm::ReopenBtnClick()
{
    // The caller tells this result apart from a plain close and shows the window again.
    SetModalResult(ui::mrOther);
}

void TTranLogForm::CloseBtnClick()
{
    close();
}

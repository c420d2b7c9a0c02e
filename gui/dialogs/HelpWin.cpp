/*
 * Shows local HTML help pages in one reused window and decides for each clicked link whether it
 * stays there or goes to the desktop. ShowHelp checks the help file, picks the page, finds the
 * owner window, makes or reparents HelpForm and hands it the page. Page changes go through the
 * browser's source, so the title and the Back and Forward buttons follow from its signals.
 */
#include "HelpWin.h"

#include "DocHost.h"
#include "Utils.h"

#include "Guard.h"
#include "QtText.h"
#include "Shell.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QStyle>
#include <QTextDocument>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

QPointer<THelpForm> HelpForm;

namespace {

QToolButton* NewToolButton(QWidget* parent, const QString& objectName, const QString& text,
                           QStyle::StandardPixmap icon)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setText(text);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    return button;
}

bool IsPage(const QString& path)
{
    const QFileInfo file(path);
    const QString suffix = file.suffix().toLower();
    return file.isFile() && (suffix == QLatin1String("html") || suffix == QLatin1String("htm"));
}

}  // namespace

THelpForm::THelpForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("HelpForm"), QStringLiteral("Help"), true)
{
    BackBtn = NewToolButton(this, QStringLiteral("BackBtn"), QStringLiteral("Back"), QStyle::SP_ArrowBack);
    ForwardBtn = NewToolButton(this, QStringLiteral("ForwardBtn"), QStringLiteral("Forward"), QStyle::SP_ArrowForward);
    HomeBtn = NewToolButton(this, QStringLiteral("HomeBtn"), QStringLiteral("Contents"), QStyle::SP_DirHomeIcon);
    // A new browser has no history; from here on its own signals switch these two buttons.
    BackBtn->setEnabled(false);
    ForwardBtn->setEnabled(false);

    Browser = new QTextBrowser(this);
    Browser->setObjectName(QStringLiteral("Browser"));
    // Every click comes to us: pages stay in the window, the web goes to
    // the desktop.
    Browser->setOpenLinks(false);
    Browser->setOpenExternalLinks(false);
    Browser->document()->setDocumentMargin(10);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    buttons->addWidget(BackBtn);
    buttons->addWidget(ForwardBtn);
    buttons->addWidget(HomeBtn);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addLayout(buttons);
    layout->addWidget(Browser, 1);
    setSizeGripEnabled(true);
    resize(760, 560);

    ui::OnClick(BackBtn, [this] { Browser->backward(); });
    ui::OnClick(ForwardBtn, [this] { Browser->forward(); });
    ui::OnClick(HomeBtn, [this] {
        if (IsPage(ui::toQ(m_hlpFileName)))
            ShowPage(ui::toQ(m_hlpFileName));
    });
    ui::Connect(Browser, &QTextBrowser::backwardAvailable, BackBtn, [this](bool on) { BackBtn->setEnabled(on); });
    ui::Connect(Browser, &QTextBrowser::forwardAvailable, ForwardBtn,
                [this](bool on) { ForwardBtn->setEnabled(on); });
    ui::Connect(Browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { BrowserAnchorClicked(url); });
    ui::Connect(Browser, &QTextBrowser::sourceChanged, this, [this] { BrowserSourceChanged(); });
}

void THelpForm::ShowPage(const QString& path)
{
    // The path is made absolute because relative links in the page are later resolved against this
    // URL.
    Browser->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    show();
    raise();
    activateWindow();
}

void THelpForm::BrowserAnchorClicked(const QUrl& link)
{
    // On help/index.html a link 12.html becomes help/12.html, and an absolute link stays as it is.
    // The path tested below carries no #anchor, but the URL given to the browser keeps it, so the
    // page opens at the anchor.
    const QUrl url = Browser->source().resolved(link);
    if (url.isLocalFile()) {
        const QString path = url.toLocalFile();
        if (IsPage(path))
            Browser->setSource(url);
        else if (QFileInfo(path).isFile())
            ui::ShellOpen(ui::fromQ(path));
        // A missing page leaves the window as it is.
        return;
    }
    ui::ShellOpen(ui::fromQ(url.toString()));
}

// Runs for links, Back, Forward and Contents alike, since each of them changes the source.
void THelpForm::BrowserSourceChanged()
{
    const QString title = Browser->documentTitle();
    setWindowTitle(title.isEmpty() ? QStringLiteral("Help") : QStringLiteral("Help - ") + title);
}

bool HelpFileCheck()
{
    // The file is looked up on each call; the flag limits just the message, so a help file that
    // turns up later is used.
    const bool exists = QFileInfo(ui::toQ(m_hlpFileName)).isFile();
    if (!m_hlpFileChecked) {
        m_hlpFileChecked = true;
        if (!exists)
            Err("Help", "Help file not found:\n" + m_hlpFileName);
    }
    return exists;
}

void ShowHelp(int topic)
{
    if (!HelpFileCheck())
        return;
    const QFileInfo help(ui::toQ(m_hlpFileName));
    QString page = help.absoluteFilePath();
    // With the help file at help/index.html, topic 12 looks for help/12.html; zero and negative
    // topics open the help file.
    if (topic > 0) {
        const QString own = help.absolutePath() + QLatin1Char('/') + QString::number(topic) + QStringLiteral(".html");
        if (QFileInfo(own).isFile())
            page = own;
    }
    // Help asked from a modal dialog belongs to it, or the dialog would
    // block the window.
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner)
        owner = DocHost() ? DocHost()->OwnerWidget() : nullptr;
    // Passing the flags keeps the form a window, since setParent without them would embed it in
    // the owner. Reparenting also hides the form, and ShowPage shows it again.
    if (!HelpForm)
        HelpForm = new THelpForm(owner);
    else if (HelpForm->parentWidget() != owner)
        HelpForm->setParent(owner, HelpForm->windowFlags());
    HelpForm->ShowPage(page);
}

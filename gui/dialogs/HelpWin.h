#pragma once
// The program's help: HTML pages in help/ beside the program, index.html
// (the help file, m_hlpFileName) and one page per topic number, shown in
// a help window of our own.

#include "Form.h"

#include <QPointer>

class QTextBrowser;
class QToolButton;
class QUrl;

class THelpForm : public ui::TForm {
    Q_OBJECT
public:
    explicit THelpForm(QWidget* parent);
    // Shows the page (a full path) and brings the window to the front.
    void ShowPage(const QString& path);

    QToolButton* BackBtn = nullptr;
    QToolButton* ForwardBtn = nullptr;
    QToolButton* HomeBtn = nullptr;
    QTextBrowser* Browser = nullptr;

private:
    void BrowserAnchorClicked(const QUrl& url);
    void BrowserSourceChanged();
};

// Made by the first ShowHelp; null until then and again once its parent
// has deleted it.
extern QPointer<THelpForm> HelpForm;

// Warns once per run (caption "Help") when the help file is missing; true
// when it exists.
bool HelpFileCheck();

// Opens help/<topic>.html beside the help file, or the help file itself
// when the topic has no page of its own; nothing when the help file is
// missing.
void ShowHelp(int topic);

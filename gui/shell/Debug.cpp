/*
 * Out adds lines to a memo while the window is visible, and the menu items work on the memo as a
 * whole. The memo is the only store: Clear discards the log, and Save and Copy take whatever
 * stands in it, typed changes included. The window is centred at its first showing and keeps its
 * place afterwards.
 */
#include "Debug.h"

#include "Guard.h"
#include "Modal.h"
#include "QtText.h"
#include "Screens.h"
#include "TStringList.h"
#include "Utils.h"
#include "xml.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

TDebugForm* DebugForm = nullptr;

TDebugForm::TDebugForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("DebugForm"), QStringLiteral("Debug"), true)
{
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    DebugMenu = new QMenuBar(this);
    DebugMenu->setObjectName(QStringLiteral("DebugMenu"));
    // Makes one menu entry and ties it to its handler; the entry is returned so that the caller
    // can keep it in its field.
    auto item = [this](const char* name, const char* caption, const std::function<void()>& run) {
        QAction* a = DebugMenu->addAction(QString::fromLatin1(caption));
        a->setObjectName(QString::fromLatin1(name));
        ui::Connect(a, &QAction::triggered, this, run);
        return a;
    };
    ClearItem = item("ClearItem", "Clear", [this] { ClearItemClick(); });
    SaveItem = item("SaveItem", "Save", [this] { SaveItemClick(); });
    CopyItem = item("CopyItem", "Copy", [this] { CopyItemClick(); });

    RunBtn = NewButton(QStringLiteral("RunBtn"), QStringLiteral("Run"), ui::mrNone);
    // In a dialog, Enter typed in the field beside it would otherwise press this button.
    RunBtn->setAutoDefault(false);
    CoresEdit = new QLineEdit(QStringLiteral("8"), this);
    CoresEdit->setObjectName(QStringLiteral("CoresEdit"));
    CoresEdit->setMaximumWidth(40);
    CoresLabel = new QLabel(QStringLiteral("cores"), this);
    CoresLabel->setObjectName(QStringLiteral("CoresLabel"));
    CheckBox = new QCheckBox(this);
    CheckBox->setObjectName(QStringLiteral("CheckBox"));

    ExportDialog.Title = "Export ";
    ExportDialog.DefaultExt = "csv";
    // Pairs of a description and its mask, separated by bars.
    ExportDialog.Filter = "Comma Separated Values (*.csv)|*.csv|Text (*.txt)|*.txt|All files (*.*)|*.*";
    ExportDialog.Options = ui::ofOverwritePrompt | ui::ofHideReadOnly;

    auto* top = new QHBoxLayout;
    top->addWidget(RunBtn);
    top->addWidget(CoresEdit);
    top->addWidget(CoresLabel);
    top->addWidget(CheckBox);
    top->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(DebugMenu);
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("TopPanel"));
    // The outer layout has no margins, so that the memo reaches the edges; only this row gets
    // some.
    top->setContentsMargins(4, 4, 4, 4);
    panel->setLayout(top);
    layout->addWidget(panel);
    layout->addWidget(Memo, 1);
    resize(661, 428);
}

// Lines sent while the window is hidden are lost, not kept for later. A minimised window still
// counts as visible to Qt.
void TDebugForm::Out(const AnsiString& line)
{
    if (isVisible())
        Memo->appendPlainText(ui::toQ(line));
}

void TDebugForm::ClearItemClick()
{
    Memo->clear();
}

void TDebugForm::SaveItemClick()
{
    if (!ExportDialog.Execute())
        return;
    TStringList lines;
    // An empty memo has no lines, not one empty line.
    if (!Memo->document()->isEmpty())
        for (QTextBlock b = Memo->document()->begin(); b.isValid(); b = b.next())
            lines.Add(ui::fromQ(b.text()));
    AnsiString error;
    // On failure nothing is retried: the message names the file and adds the reason left in error,
    // and the memo keeps its text.
    if (!ReplaceFileData(ExportDialog.FileName, lines.Text().str(), error))
        Err("Export", WithWriteReason("Can't write file " + ExportDialog.FileName, error));
}

void TDebugForm::CopyItemClick()
{
    // copy() takes only the selection, so everything is selected first and stays selected.
    Memo->selectAll();
    Memo->copy();
}

void TDebugForm::showEvent(QShowEvent* event)
{
    // Spontaneous events come from the window system, such as a restore after minimising, and must
    // not move the window.
    if (!event->spontaneous() && !m_placed) {
        m_placed = true;
        const TRect d = ui::VirtualDesktop();
        // On a desktop of 1920 by 1080 from 0,0, a window of 661 by 428 goes to 629,326. Adding
        // left and top keeps this right when the desktop starts elsewhere.
        move((d.left + d.right - width()) / 2, (d.top + d.bottom - height()) / 2);
    }
    ui::TForm::showEvent(event);
}

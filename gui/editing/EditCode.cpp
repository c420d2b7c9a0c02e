/*
 * Edits a piece of C-like code in a modal form, with tools to load, save, check and number it.
 * Showing the form resets the view and the change flag but not the text, which therefore has to be
 * in the memo beforehand. While line numbers are on, the memo holds a numbered, read-only
 * rendering and m_savedText the real code, so the tools that use the memo's text are disabled.
 * With m_mode 1, OK also writes the code to a file and closes only if that succeeds. m_modified
 * decides whether the close box and Escape ask first.
 */
#include "EditCode.h"

#include "CNode.h"
#include "FontDialog.h"
#include "Guard.h"
#include "HelpKeywords.h"
#include "HelpWin.h"
#include "Modal.h"
#include "Preferences.h"
#include "QtText.h"
#include "TStringList.h"
#include "Utils.h"
#include "globals.h"
#include "xml.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>

TEditCodeForm* EditCodeForm = nullptr;

namespace {

// The general topic of this editor, used when the word at the caret has none of its own.
constexpr int kEditCodeHelp = 250;

// The owner becomes the button's parent and deletes it; the icon comes from the owner's style, so
// it follows the desktop theme.
QToolButton* EditCodeToolButton(QWidget* owner, const char* name, QStyle::StandardPixmap icon, const char* hint)
{
    auto* b = new QToolButton(owner);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(QString::fromLatin1(hint));
    b->setIcon(owner->style()->standardIcon(icon));
    b->setAutoRaise(true);
    return b;
}

}  // namespace

// The buttons report to handlers instead of carrying modal results, since OK has to be able to
// keep the form open when the code cannot be saved.
TEditCodeForm::TEditCodeForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("EditCodeForm"), QStringLiteral("")),
      SaveCodeDialog(this),
      OpenFileDialog(this)
{
    HelpContext = kEditCodeHelp;
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setMinimumSize(210, 180);
    resize(520, 420);

    OpenBtn = EditCodeToolButton(this, "OpenBtn", QStyle::SP_DialogOpenButton, "Open code");
    SaveBtn = EditCodeToolButton(this, "SaveBtn", QStyle::SP_DialogSaveButton, "Save code");
    ClearBtn = EditCodeToolButton(this, "ClearBtn", QStyle::SP_TrashIcon, "Clear code");
    TemplateBtn = EditCodeToolButton(this, "TemplateBtn", QStyle::SP_FileIcon, "Clear code and set template");
    CheckBtn = EditCodeToolButton(this, "CheckBtn", QStyle::SP_DialogApplyButton, "Check code");
    LineNumbersBtn = EditCodeToolButton(this, "LineNumbersBtn", QStyle::SP_FileDialogDetailedView,
                                        "Show line numbers\n(no editing)");
    LineNumbersBtn->setCheckable(true);
    FontBtn = EditCodeToolButton(this, "FontBtn", QStyle::SP_FileDialogContentsView, "Select font");
    ScriptHelp = new QAction(QStringLiteral("Help"), this);
    ScriptHelp->setObjectName(QStringLiteral("ScriptHelp"));
    ScriptHelp->setShortcut(QKeySequence(Qt::Key_F1));
    // Together with addAction this makes F1 work while the focus is in the form or in a child such
    // as the memo.
    ScriptHelp->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(ScriptHelp);
    HelpBtn = EditCodeToolButton(this, "HelpBtn", QStyle::SP_DialogHelpButton, "Help");
    ScriptHelp->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
    ScriptHelp->setToolTip(QStringLiteral("Help"));
    // The button takes its icon, tooltip and enabled state from the action, and a click triggers
    // the action. That is why HelpBtn gets no click handler of its own below.
    HelpBtn->setDefaultAction(ScriptHelp);

    CodeMemo = new QPlainTextEdit(this);
    CodeMemo->setObjectName(QStringLiteral("CodeMemo"));
    CodeMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    CodeMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    CodeMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The Tab key types a tab into the code instead of moving to the next control.
    CodeMemo->setTabChangesFocus(false);

    OkBtn = NewButton(QStringLiteral("OkBtn"), QStringLiteral("OK"), ui::mrNone);
    // Neither button may become the dialog's default, or Enter could close the editor.
    OkBtn->setDefault(false);
    OkBtn->setAutoDefault(false);
    CancelBtn = NewButton(QStringLiteral("CancelBtn"), QStringLiteral("Cancel"), ui::mrNone);
    CancelBtn->setAutoDefault(false);

    auto* bar = new QHBoxLayout;
    bar->setSpacing(2);
    for (QToolButton* b : {OpenBtn, SaveBtn, ClearBtn, TemplateBtn, CheckBtn, LineNumbersBtn, FontBtn, HelpBtn})
        bar->addWidget(b);
    bar->addStretch();
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(OkBtn);
    bottom->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 6, 6);
    layout->addLayout(bar);
    layout->addWidget(CodeMemo, 1);
    layout->addLayout(bottom);

    SaveCodeDialog.Title = "Save code";
    SaveCodeDialog.DefaultExt = "c";
    SaveCodeDialog.Filter = "Text (*.txt)|*.txt|C code (*.c)|*.c|All files (*.*)|*.*";
    SaveCodeDialog.FilterIndex = 2;
    SaveCodeDialog.Options = ui::ofOverwritePrompt | ui::ofHideReadOnly;
    OpenFileDialog.Title = "Open code";
    OpenFileDialog.DefaultExt = "txt";
    OpenFileDialog.Options = ui::ofPathMustExist | ui::ofFileMustExist | ui::ofHideReadOnly;

    ui::OnClick(OpenBtn, [this] { OpenBtnClick(); });
    ui::OnClick(SaveBtn, [this] { SaveBtnClick(); });
    ui::OnClick(ClearBtn, [this] { ClearBtnClick(); });
    ui::OnClick(TemplateBtn, [this] { TemplateBtnClick(); });
    ui::OnClick(CheckBtn, [this] { CheckBtnClick(); });
    ui::OnClick(LineNumbersBtn, [this] { LineNumbersBtnClick(); });
    ui::OnClick(FontBtn, [this] { FontBtnClick(); });
    ui::OnClick(OkBtn, [this] { OkBtnClick(); });
    ui::OnClick(CancelBtn, [this] { CancelBtnClick(); });
    connect(ScriptHelp, &QAction::triggered, this, [this] { ScriptHelpExecute(); });
    // Fires for text set by the program as well as for typing, so text put in before the form is
    // shown sets the flag too; showEvent clears it again.
    connect(CodeMemo, &QPlainTextEdit::textChanged, this, [this] { m_modified = true; });
}

// A skeleton with a place for globals, an init() block and a main() block, each body holding only
// a comment.
AnsiString TEditCodeForm::Template()
{
    return AnsiString("//") + " Declare global variables here...\n\ninit() {\n" + "//" +
           " Write initialization code here...\n\n}\n\nmain() {\n" + "//" + " Write main code here...\n\n}\n";
}

AnsiString TEditCodeForm::CheckMessage(const AnsiString& code)
{
    CCNode node;
    m_global_errstr = AnsiString();
    C_error_position = 0;
    if (node.CreateCCode(code))
        return AnsiString();
    AnsiString message = m_global_errstr;
    int line = 0;
    const AnsiString text = get_line_number(code, C_error_position, line);
    if (line >= 1 && !text.IsEmpty())
        message += "\r\nline " + AnsiString(std::to_string(line)) + " : " + text;
    return message;
}

AnsiString TEditCodeForm::NumberedText(const AnsiString& code)
{
    TStringList lines;
    lines.SetText(code);
    AnsiString out;
    for (int i = 0; i < lines.Count(); ++i) {
        char prefix[24];
        std::snprintf(prefix, sizeof prefix, "%3d: ", i + 1);
        out += AnsiString(prefix) + lines.Strings[i];
        if (i + 1 < lines.Count())
            out += "\n";
    }
    return out;
}

// Falls back to the general topic when there is no word at the column or the word has no positive
// topic number. Topic 258 is replaced by 2581; other topics pass unchanged.
int TEditCodeForm::HelpTopicAt(const AnsiString& line, int column)
{
    const AnsiString word = FindHelpWord(line, column);
    if (word.IsEmpty())
        return kEditCodeHelp;
    const int context = GetHelpContext(word);
    if (context <= 0)
        return kEditCodeHelp;
    return context == 258 ? 2581 : context;
}

AnsiString TEditCodeForm::MemoText() const
{
    return ui::fromQ(CodeMemo->toPlainText());
}

void TEditCodeForm::SetMemoText(const AnsiString& text)
{
    CodeMemo->setPlainText(ui::toQ(text));
}

// A previous session may have been cancelled with line numbers on, so the view is put back to
// editing before UpdateButtons reads the flag. m_modified is cleared after the setup, so only
// later changes count.
void TEditCodeForm::showEvent(QShowEvent* event)
{
    CodeMemo->setFont(ui::TFontDialog::ToQFont(CodeFont));
    CodeMemo->setFocus();
    m_lineNumbers = false;
    LineNumbersBtn->setChecked(false);
    UpdateButtons();
    m_modified = false;
    ui::TForm::showEvent(event);
}

// In the numbered view the memo's text is not the code: OK or Save would store the numbers and a
// check would parse them. LineNumbersBtn and CancelBtn are left out of the list, as they are the
// ways out of that view.
void TEditCodeForm::UpdateButtons()
{
    const bool editing = !m_lineNumbers;
    for (QWidget* w : std::initializer_list<QWidget*>{OkBtn, OpenBtn, SaveBtn, ClearBtn, TemplateBtn, CheckBtn,
                                                       FontBtn, HelpBtn})
        w->setEnabled(editing);
    ScriptHelp->setEnabled(editing);
    CodeMemo->setReadOnly(!editing);
}

void TEditCodeForm::OpenBtnClick()
{
    m_calls.Record("OpenBtnClick");
    OpenFileDialog.Filter =
        "All text files (*.txt,*.c)|*.txt;*.c|Text (*.txt)|*.txt|C code (*.c)|*.c|All files (*.*)|*.*";
    if (!OpenFileDialog.Execute())
        return;
    // Read aside first: a file that cannot be read leaves the code alone.
    TStringList lines;
    m_global_errstr = AnsiString();
    if (!LoadFromFile(&lines, OpenFileDialog.FileName.c_str())) {
        Err("Open code", "Error: " + m_global_errstr);
        return;
    }
    // The list's text ends with a newline after the last line; one is dropped so that the memo
    // shows no added empty line. "a\nb\n" becomes "a\nb", while a blank line that was already at
    // the end stays.
    AnsiString text = lines.Text();
    if (text.Length() > 0 && text.str().back() == '\n')
        text = AnsiString(text.str().substr(0, text.str().size() - 1));
    SetMemoText(text);
    m_modified = true;
}

// Reports a failure itself, so callers only have to stop on false.
bool TEditCodeForm::WriteCode(const AnsiString& name)
{
    TStringList lines;
    lines.SetText(MemoText());
    // Written beside the old file and renamed over it: a failed write
    // leaves the old file whole.
    AnsiString error;
    if (!ReplaceFileData(name, lines.Text().str(), error)) {
        Err("Save code", "Error: " + error);
        return false;
    }
    return true;
}

// Starts without a suggested name. SaveCodeDialog.FileName may be used only when this returns
// true.
bool TEditCodeForm::ChooseSaveName()
{
    SaveCodeDialog.FileName = AnsiString();
    return SaveCodeDialog.Execute();
}

void TEditCodeForm::SaveBtnClick()
{
    m_calls.Record("SaveBtnClick");
    if (!ChooseSaveName())
        return;
    if (!WriteCode(SaveCodeDialog.FileName))
        return;
    // Taken over only after the write succeeded, so a failed save does not change the file that OK
    // writes to in mode 1.
    m_fileName = SaveCodeDialog.FileName;
    // In the other modes the code still counts as changed after a save, and closing without OK
    // asks as before.
    if (m_mode == 2)
        m_modified = false;
}

// An empty editor is cleared without a question.
void TEditCodeForm::ClearBtnClick()
{
    if (!CodeMemo->toPlainText().isEmpty() && !Ask("", "Do you want to clear code?"))
        return;
    CodeMemo->clear();
    m_modified = true;
}

void TEditCodeForm::TemplateBtnClick()
{
    if (!CodeMemo->toPlainText().isEmpty() && !Ask("", "Do you want to clear code and set template?"))
        return;
    SetMemoText(Template());
    m_modified = true;
}

void TEditCodeForm::CheckBtnClick()
{
    const AnsiString message = CheckMessage(MemoText());
    if (message.IsEmpty())
        Done("", "No errors found");
    else
        Err("Error", message);
}

// Switching on keeps the real code in m_savedText and shows a numbered rendering; switching off
// puts the kept text back, so the numbers never have to be stripped. Replacing the text also drops
// the memo's undo history.
void TEditCodeForm::LineNumbersBtnClick()
{
    m_lineNumbers = !m_lineNumbers;
    if (m_lineNumbers) {
        m_savedText = MemoText();
        SetMemoText(NumberedText(m_savedText));
    } else {
        SetMemoText(m_savedText);
    }
    m_modified = true;
    LineNumbersBtn->setChecked(m_lineNumbers);
    UpdateButtons();
}

// Apply changes only the memo's font, not CodeFont. The last line then sets whichever font was
// settled on, so Cancel after Apply also takes the preview back. The callback may hold a reference
// to dialog because Execute returns before dialog goes out of scope.
void TEditCodeForm::FontBtnClick()
{
    const ui::FontSpec before = CodeFont;
    ui::TFontDialog dialog(this);
    dialog.Font = CodeFont;
    dialog.OnApply = [this, &dialog] { CodeMemo->setFont(ui::TFontDialog::ToQFont(dialog.Font)); };
    if (dialog.Execute())
        CodeFont = dialog.Font;
    else
        CodeFont = before;
    CodeMemo->setFont(ui::TFontDialog::ToQFont(CodeFont));
}

// Shows the topic for the word at the caret. The numbered view is refused because F1 can arrive
// through keyPressEvent although the action is disabled, and the number prefix would shift the
// columns.
void TEditCodeForm::ScriptHelpExecute()
{
    if (m_lineNumbers)
        return;
    HelpFileCheck();
    // Set first, so that a topic from an earlier call is not shown when the caret has no valid
    // block.
    HelpContext = kEditCodeHelp;
    const QTextCursor caret = CodeMemo->textCursor();
    const QTextBlock block = caret.block();
    if (block.isValid()) {
        // The column counts in the line with its leading blanks removed.
        const QString raw = block.text();
        int lead = 0;
        while (lead < raw.size() && raw[lead].isSpace())
            ++lead;
        const QString trimmed = raw.trimmed();
        // For "    sin(x)" with the caret at 6, lead is 4 and the column is 2, inside "sin". A
        // caret within the leading blanks would give a negative number and counts as column 0.
        const int column = std::max(0, caret.positionInBlock() - lead);
        HelpContext = HelpTopicAt(ui::fromQ(trimmed), column);
    }
    ShowHelp(HelpContext);
}

// In mode 1 the code goes to the known file, or to one chosen now; cancelling that choice leaves
// the editor open. In other modes nothing is written and the text stays in the memo. The flag is
// cleared before the result is set, so closing finds nothing to ask about.
void TEditCodeForm::OkBtnClick()
{
    if (m_mode == 1) {
        AnsiString name = m_fileName;
        if (name.IsEmpty()) {
            if (!ChooseSaveName())
                return;
            name = SaveCodeDialog.FileName;
        }
        // A failed write keeps the editor open with its code and its name.
        if (!WriteCode(name))
            return;
        m_fileName = name;
    }
    m_modified = false;
    SetModalResult(ui::mrOk);
}

// Unlike the close box and Escape, this button discards changes without asking; clearing the flag
// first keeps reject from raising the question.
void TEditCodeForm::CancelBtnClick()
{
    m_modified = false;
    SetModalResult(ui::mrCancel);
}

void TEditCodeForm::keyPressEvent(QKeyEvent* event)
{
    // F1 reaches here when the shortcut did not take it (no active window).
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        // Accepting the event keeps F1 from travelling on to a parent widget.
        ScriptHelpExecute();
        event->accept();
        return;
    }
    ui::TForm::keyPressEvent(event);
}

// Answering no returns before the flag is cleared, so the form stays open and the next attempt
// asks again.
void TEditCodeForm::reject()
{
    // The close box and Escape ask first when the code was changed.
    if (m_modified && !Ask("", "The code has been modified\nDo you want to exit without saving the code?"))
        return;
    m_modified = false;
    ui::TForm::reject();
}

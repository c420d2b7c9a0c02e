/*
 * Holds the edited text in one memo, which is both the working state and the result, so OK only
 * has to close the form. Opening a file and adding a folder go through AddLines and extend the
 * text instead of replacing it. Saving writes the memo to a file with a line feed after each line
 * and leaves the memo as it is.
 */
#include "EditStrings.h"

#include "Controls.h"
#include "Guard.h"
#include "Modal.h"
#include "OpenLines.h"
#include "QtText.h"
#include "Utils.h"
#include "globals.h"
#include "xml.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

TEditStringsForm* EditStringsForm = nullptr;

TEditStringsForm::TEditStringsForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("EditStringsForm"), QStringLiteral("")),
      OpenFileDialog(this),
      SaveDialog(this)
{
    EditStringsMemo = ui::NewNamed<QPlainTextEdit>(this, "EditStringsMemo");
    // Without wrapping, a line on screen is exactly one item, however long it is.
    EditStringsMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab types a tab character into the text instead of moving to the next control.
    EditStringsMemo->setTabChangesFocus(false);
    EditStringsMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    EditStringsMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    OpenBtn = ui::NewToolButton(this, "OpenBtn", QStyle::SP_DialogOpenButton, "Open data");
    SaveBtn = ui::NewToolButton(this, "SaveBtn", QStyle::SP_DialogSaveButton, "Save data");
    PlusBtn = ui::NewToolButton(this, "PlusBtn", QStyle::SP_FileDialogNewFolder, "Add library");
    ClearBtn = ui::NewToolButton(this, "ClearBtn", QStyle::SP_TrashIcon, "Delete all data");
    // The add-folder button and the notice start hidden; a caller that wants them has to show
    // them.
    PlusBtn->setVisible(false);
    DLLVarsLabel = ui::NewNamed<QLabel>(this, "DLLVarsLabel", "Change values and click OK to apply");
    DLLVarsLabel->setVisible(false);
    // OK carries its modal result itself, as there is no text to build before closing.
    OkBtn = NewButton(QStringLiteral("OkBtn"), QStringLiteral("OK"), ui::mrOk);
    CancelBtn = NewButton(QStringLiteral("CancelBtn"), QStringLiteral("Cancel"), ui::mrCancel);

    auto* tools = new QHBoxLayout;
    tools->setSpacing(2);
    tools->addWidget(OpenBtn);
    tools->addWidget(SaveBtn);
    tools->addSpacing(8);
    tools->addWidget(PlusBtn);
    tools->addWidget(ClearBtn);
    tools->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(DLLVarsLabel);
    buttons->addStretch();
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->addLayout(tools);
    layout->addWidget(EditStringsMemo, 1);
    layout->addLayout(buttons);

    OpenFileDialog.Title = "Open text";
    OpenFileDialog.DefaultExt = "txt";
    OpenFileDialog.Options = ui::ofFileMustExist | ui::ofPathMustExist;
    SaveDialog.Title = "Save data";
    SaveDialog.DefaultExt = "txt";
    SaveDialog.Filter = "Text (*.txt)|*.txt|All files (*.*)|*.*";
    SaveDialog.Options = ui::ofOverwritePrompt;

    ui::OnClick(OpenBtn, [this] { OpenBtnClick(); });
    ui::OnClick(SaveBtn, [this] { SaveBtnClick(); });
    ui::OnClick(PlusBtn, [this] { PlusBtnClick(); });
    ui::OnClick(ClearBtn, [this] { ClearBtnClick(); });

    HelpContext = 1;
    setMinimumSize(210, 180);
    resize(360, 300);
    CentreOnScreen();
}

// Focus goes to the memo on each show, so typing can start at once.
void TEditStringsForm::showEvent(QShowEvent* event)
{
    ui::TForm::showEvent(event);
    EditStringsMemo->setFocus();
}

void TEditStringsForm::OpenBtnClick()
{
    std::vector<std::string> read;
    // When no lines were obtained, the memo stays as it was.
    if (!OpenTextLines(OpenFileDialog, "Open", read))
        return;
    QStringList lines;
    for (const std::string& line : read)
        lines.push_back(ui::toQ(AnsiString(line)));
    // Line feeds go between the lines and not after the last, so three lines read add three lines
    // and no empty fourth.
    AddLines(lines.join(QLatin1Char('\n')));
}

// Appending starts a new paragraph: a memo holding "a" given "b\nc" ends with three lines. An
// empty memo is filled with setPlainText, which also resets the undo history.
void TEditStringsForm::AddLines(const QString& lines)
{
    if (EditStringsMemo->document()->isEmpty())
        EditStringsMemo->setPlainText(lines);
    else
        EditStringsMemo->appendPlainText(lines);
}

void TEditStringsForm::SaveBtnClick()
{
    if (!SaveDialog.Execute())
        return;
    std::string bytes;
    const QString text = EditStringsMemo->toPlainText();
    // Splitting an empty string yields one empty piece, which would be written as a lone line
    // feed. With this test an empty memo gives an empty file, while "a\nb" is written as "a\nb\n".
    if (!text.isEmpty())
        for (const QString& line : text.split(QLatin1Char('\n')))
            bytes += ui::fromQ(line).str() + '\n';
    AnsiString error;
    if (!ReplaceFileData(SaveDialog.FileName, bytes, error))
        Err("Save text", "Error: " + error);
}

// Adds the chosen folder as one more line at the end; cancelling adds nothing.
void TEditStringsForm::PlusBtnClick()
{
    ui::TFolderDialog dialog(this);
    dialog.Title = "Add library";
    if (dialog.Execute())
        AddLines(ui::toQ(dialog.Folder));
}

void TEditStringsForm::ClearBtnClick()
{
    // This clears the undo history too, so the text cannot be brought back with undo.
    EditStringsMemo->clear();
}

/*
 * Asks for one line of text in a dialog that can be used again with other wording. InitRename sets
 * the texts before the form is shown, FormShow then prepares the field for typing, and Text
 * returns what was entered. Escape is caught in the edit field by an event filter and ends the
 * dialog as cancelled.
 */
#include "Rename.h"

#include "Modal.h"
#include "QtText.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

TRenameForm* RenameForm = nullptr;

TRenameForm::TRenameForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("RenameForm"), QStringLiteral("Rename"))
{
    // No border icons: only the title and the frame that sizes the width.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ErrorLabel = new QLabel(this);
    ErrorLabel->setObjectName(QStringLiteral("ErrorLabel"));
    ErrorLabel->setTextFormat(Qt::PlainText);
    // The ignored width keeps a long message from widening the dialog.
    ErrorLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    Label = new QLabel(QStringLiteral("Enter new name:"), this);
    Label->setObjectName(QStringLiteral("Label"));
    Label->setTextFormat(Qt::PlainText);
    Edit = new QLineEdit(this);
    Edit->setObjectName(QStringLiteral("Edit"));
    // The filter sees a key before the edit field handles it.
    Edit->installEventFilter(this);
    auto* buttons = NewOkCancelRow(OkBtn, CancelBtn);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ErrorLabel);
    layout->addSpacing(4);
    layout->addWidget(Label);
    layout->addWidget(Edit);
    layout->addStretch();
    layout->addLayout(buttons);
    setMinimumWidth(250);
    resize(320, 144);
    setFixedHeight(144);
}

void TRenameForm::InitRename(const AnsiString& caption, const AnsiString& first, const AnsiString& second,
                             const AnsiString& proposal)
{
    setWindowTitle(ui::toQ(caption));
    ErrorLabel->setText(ui::toQ(first));
    Label->setText(ui::toQ(second));
    // Edit is public and may have been given another echo mode, so the text is made readable again
    // for each prompt.
    Edit->setEchoMode(QLineEdit::Normal);
    Edit->setText(ui::toQ(proposal));
}

AnsiString TRenameForm::Text() const
{
    return ui::fromQ(Edit->text());
}

void TRenameForm::FormShow()
{
    Edit->setFocus();
    // With the proposal selected, the first typed character replaces it.
    Edit->selectAll();
}

bool TRenameForm::EditKeyPress(int key)
{
    if (key != Qt::Key_Escape)
        return false;
    SetModalResult(ui::mrCancel);
    return true;
}

bool TRenameForm::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true stops the key here, so neither the field nor the base class sees it.
    if (watched == Edit && event->type() == QEvent::KeyPress && EditKeyPress(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return ui::TForm::eventFilter(watched, event);
}

void TRenameForm::showEvent(QShowEvent* event)
{
    // A spontaneous show comes from the window system, such as restoring a minimised window, and
    // must not select the text again.
    if (!event->spontaneous())
        FormShow();
    ui::TForm::showEvent(event);
}

// The settings panel's trace and data commands: copy, paste, duplicate and
// convert traces, the data button's menu, the data dialog, and the copy
// and paste of a trace scale through the clipboard.

#include "Settings.h"

#include "Clipboard.h"
#include "EditDataStrings.h"
#include "Controls.h"
#include "Guard.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "QtText.h"
#include "ScaleClipboard.h"
#include "SettingsPages.h"
#include "Utils.h"

#include <QComboBox>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <functional>

// Each button goes in before the bar's last action, so the buttons stand in the order of the calls
// below; on an empty bar find is null and Qt appends instead. UpdateTraceCommands uses these
// buttons without testing them, so this must have run before it.
void TSettingsForm::CreateTraceCommands()
{
    // Before "Find", which ends the bar.
    QAction* find = SettingsToolBar->actions().isEmpty() ? nullptr : SettingsToolBar->actions().last();
    auto tool = [&](const char* name, QStyle::StandardPixmap icon, const char* hint, std::function<void()> run) {
        QToolButton* b = ui::NewToolButton(this, name, icon, hint);
        // run is captured by copy because the parameter is gone by the time of a click. The
        // refresh follows the command since a copy or paste can change what the other buttons may
        // do.
        connect(b, &QToolButton::clicked, this, [this, run] {
            ui::Guard(run);
            UpdateTraceCommands();
        });
        SettingsToolBar->insertWidget(find, b);
        return b;
    };
    TranDataCopyBtn = tool("TranDataCopyBtn", QStyle::SP_DialogSaveButton, "Copy selected traces",
                           [this] { TranDataCopy(true); });
    TranDataPasteBtn = tool("TranDataPasteBtn", QStyle::SP_DialogOpenButton, "Paste traces", [this] { TranDataPaste(true); });
    // popup() returns at once, so the refresh after the click runs while the menu is still open.
    // The menu is created further down, which is fine because the member is read only on a click.
    TranDataBtn = tool("TranDataBtn", QStyle::SP_DriveHDIcon, "Data...", [this] {
        TranDataPopupMenu->popup(TranDataBtn->mapToGlobal(QPoint(0, TranDataBtn->height())));
    });
    TranDataPopupMenu = new QMenu(TranDataBtn);
    TranDataPopupMenu->setObjectName(QStringLiteral("TranDataPopupMenu"));
    const struct {
        const char* text;
        // The tag is what TranData receives, not the item's place: "Save..." stands second but
        // sends 0.
        int tag;
    } items[] = {{"Open...", 2}, {"Save...", 0}, {nullptr, -1}, {"Import from file...", 3},
                 {"Import from clipboard...", 4}, {"View/Export...", 1}};
    for (const auto& item : items) {
        if (!item.text) {
            TranDataPopupMenu->addSeparator();
            continue;
        }
        QAction* a = TranDataPopupMenu->addAction(QString::fromLatin1(item.text));
        a->setData(item.tag);
        connect(a, &QAction::triggered, this, [this, tag = item.tag] { ui::Guard([&] { TranDataCommand(true, tag); }); });
    }
    // Items are enabled as the menu opens, by asking TranDataCommand with doIt false. Separators
    // are skipped because they carry no data, which toInt() would turn into 0, the tag of
    // "Save...".
    connect(TranDataPopupMenu, &QMenu::aboutToShow, this, [this] {
        for (QAction* a : TranDataPopupMenu->actions())
            if (!a->isSeparator())
                a->setEnabled(TranDataCommand(false, a->data().toInt()));
    });
    TranTraceEditBtn = tool("TranTraceEditBtn", QStyle::SP_FileDialogContentsView, "View/Edit trace",
                            [this] { TranTraceEdit(true); });
    TranDataDuplicateBtn = tool("TranDataDuplicateBtn", QStyle::SP_FileLinkIcon, "Duplicate selected traces",
                                [this] { TranDataDuplicate(true); });
    TranDataConvertBtn = tool("TranDataConvertBtn", QStyle::SP_BrowserReload, "Convert selected traces...",
                              [this] { TranDataConvert(true); });
}

// With doIt false this asks whether the command is possible, and the answer enables the button.
// Bound() stands first so that an unbound panel never reaches m_guiTran; the other wrappers do the
// same.
bool TSettingsForm::TranDataCopy(bool doIt)
{
    return Bound() && m_guiTran->CopyTraces(doIt, false);
}

bool TSettingsForm::TranDataPaste(bool doIt)
{
    return Bound() && m_guiTran->PasteTraces(doIt);
}

bool TSettingsForm::TranDataDuplicate(bool doIt)
{
    return Bound() && m_guiTran->DuplicateTraces(doIt);
}

bool TSettingsForm::TranDataConvert(bool doIt)
{
    return Bound() && m_tranFamily && m_guiTran->ConvertTraces(doIt);
}

bool TSettingsForm::TranDataCommand(bool doIt, int tag)
{
    return Bound() && m_guiTran->TranData(doIt, tag);
}

// The question ends before the window is touched, so refreshing the buttons cannot open it. A real
// call shows and raises the window before it loads the bound transient's data.
bool TSettingsForm::TranTraceEdit(bool doIt)
{
    if (IsScriptRunning() || !Bound() || !EditDataStringsForm)
        return false;
    if (!doIt)
        return true;
    EditDataStringsForm->show();
    EditDataStringsForm->raise();
    EditDataStringsForm->InitDataStrings(m_guiTran);
    return true;
}

void TSettingsForm::UpdateTraceCommands()
{
    // An unbound panel gets kind -1, which matches neither window kind below and so disables the
    // data button.
    const int kind = Bound() ? m_settings->m_kind : -1;
    TranDataCopyBtn->setEnabled(TranDataCopy(false));
    TranDataPasteBtn->setEnabled(TranDataPaste(false));
    TranDataBtn->setEnabled(kind == 1 || kind == 9);
    TranTraceEditBtn->setEnabled(TranTraceEdit(false));
    TranDataDuplicateBtn->setEnabled(TranDataDuplicate(false));
    TranDataConvertBtn->setEnabled(TranDataConvert(false));
    // The scale buttons are not made with the others and may not exist yet; the copy button stands
    // for both.
    if (TranTraceScaleCopyBtn) {
        TranTraceScaleCopyBtn->setEnabled(CopyTraceScale(false));
        TranTraceScalePasteBtn->setEnabled(PasteTraceScale(false));
    }
}

// The scale and mid boxes of the transient format page.
bool TSettingsForm::ScaleBoxesShown() const
{
    // isVisibleTo asks about the panel relative to its tab sheet only, so the page shown is tested
    // separately.
    return Bound() && RowsInStep() && ShownPage() == settingspages::pgTranTraces &&
           TranTraceVertAnalogPanel->isVisibleTo(TranTracesTabSheet);
}

bool TSettingsForm::CopyTraceScale(bool doIt)
{
    if (!ScaleBoxesShown())
        return false;
    const AnsiString scale = ui::fromQ(TranTraceScaleComboBox->currentText());
    const AnsiString mid = ui::fromQ(TranTraceMidComboBox->currentText());
    // One filled box is enough to copy; with both empty there is nothing to offer.
    if (scale.IsEmpty() && mid.IsEmpty())
        return false;
    if (doIt)
        ui::SetClipboardText(scaleclip::CopyText(scale, mid));
    return true;
}

bool TSettingsForm::PasteTraceScale(bool doIt)
{
    if (!ScaleBoxesShown())
        return false;
    const AnsiString text = ui::GetClipboardText();
    // The question stops after this test, so Paste may be enabled for a text that Parse then
    // refuses.
    if (!scaleclip::IsScaleText(text))
        return false;
    if (!doIt)
        return true;
    // Outside input: parsed whole, then through the page's own checks.
    AnsiString scale, mid;
    // Parsing into locals first leaves both boxes as they were when the text is refused.
    if (!scaleclip::Parse(text, scale, mid))
        return false;
    // An empty part leaves its box alone, so a text with only a scale keeps the present mid.
    if (!scale.IsEmpty())
        TranTraceScaleComboBox->setEditText(ui::toQ(scale));
    if (!mid.IsEmpty())
        TranTraceMidComboBox->setEditText(ui::toQ(mid));
    // Accepted once, after both boxes are filled, so that scale and mid are taken together.
    AcceptActive();
    return true;
}

/*
 * Lets the user tick traces and writes the ticked ones to a run-data file. Each time the form is
 * shown, FormShow reloads the list from m_guiTran, so that pointer has to be set before showing.
 * Every tick leads to UpdateTraceCheckAll, which keeps the "Check all" box and the OK button in
 * step with the list. SaveBtnClick then copies the ticks into the traces, asks for a file name and
 * hands over to m_guiTran. Rows and traces are matched by index alone.
 */
#include "SaveTraces.h"

#include "Doc.h"
#include "FileName.h"
#include "Guard.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Modal.h"
#include "QtText.h"
#include "Trace.h"
#include "TraceCheckList.h"
#include "Traces.h"
#include "Utils.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

TSaveTracesForm* SaveTracesForm = nullptr;

namespace {

// ext is given without a dot; SaveBtnClick adds the dot when it builds the suggested name.
void InitSaveDialog(ui::TSaveDialog& dialog, const char* title, const char* ext, const char* filter)
{
    dialog.Title = title;
    dialog.DefaultExt = ext;
    dialog.Filter = filter;
    dialog.Options = ui::ofOverwritePrompt | ui::ofHideReadOnly;
}

}  // namespace

TSaveTracesForm::TSaveTracesForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("SaveTracesForm"), QStringLiteral("Save data")),
      SaveTranDialog(this),
      SaveFreqDialog(this)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    HelpContext = 1;

    CheckAllTracesCheckBox = new QCheckBox(QStringLiteral("Check all"), this);
    CheckAllTracesCheckBox->setObjectName(QStringLiteral("CheckAllTracesCheckBox"));
    CheckAllTracesCheckBox->setTristate(true);

    SaveDataCheckListBox = tracechecks::NewTraceCheckList(this, "SaveDataCheckListBox");

    // OK carries mrNone because SaveBtnClick decides itself when the form closes and with which
    // result.
    SaveBtn = NewButton(QStringLiteral("SaveBtn"), QStringLiteral("OK"), ui::mrNone);
    SaveBtn->setDefault(true);
    CloseBtn = NewButton(QStringLiteral("CloseBtn"), QStringLiteral("Cancel"), ui::mrCancel);

    InitSaveDialog(SaveTranDialog, "Save transient data", "zqt",
                   "Transient data (*.zqt)|*.zqt|All files (*.*)|*.*");
    InitSaveDialog(SaveFreqDialog, "Save AC data", "zqf", "AC data (*.zqf)|*.zqf|All files (*.*)|*.*");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SaveBtn);
    buttons->addWidget(CloseBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CheckAllTracesCheckBox);
    layout->addWidget(SaveDataCheckListBox, 1);
    layout->addLayout(buttons);

    ui::Connect(SaveDataCheckListBox, &QListWidget::itemChanged, this, [this] { SaveDataCheckListBoxClickCheck(); });
    // clicked comes only from the user, not from setCheckState, so UpdateTraceCheckAll can set the
    // box without starting a round of CheckAll.
    ui::Connect(CheckAllTracesCheckBox, &QCheckBox::clicked, this, [this] { CheckAllTracesCheckBoxClick(); });
    ui::OnClick(SaveBtn, [this] { SaveBtnClick(); });

    setMinimumSize(304, 215);
    resize(314, 225);
}

void TSaveTracesForm::showEvent(QShowEvent* event)
{
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window. Reloading then would throw away the user's ticks.
    if (!event->spontaneous())
        ui::Guard([this] { FormShow(); });
    ui::TForm::showEvent(event);
}

void TSaveTracesForm::mouseReleaseEvent(QMouseEvent* event)
{
    // A click on the form's free area acts as OK. Clicks that a control
    // (a disabled one included) passes on to the form do not.
    ui::TForm::mouseReleaseEvent(event);
    const QPoint pos = event->position().toPoint();
    // A release outside the form is ignored, and a disabled OK button blocks this route as well.
    if (event->button() == Qt::LeftButton && rect().contains(pos) && !childAt(pos) && SaveBtn->isEnabled())
        ui::Guard([this] { SaveBtnClick(); });
}

void TSaveTracesForm::FormShow()
{
    m_doc = m_guiTran ? m_guiTran->m_doc : nullptr;
    m_tran = m_guiTran ? m_guiTran->m_tran : nullptr;
    m_traces = m_guiTran ? m_guiTran->m_traces : nullptr;
    {
        // Adding and ticking items would emit itemChanged for each of them. The signals are held
        // back and the state is worked out once, after the loop.
        const QSignalBlocker block(SaveDataCheckListBox);
        SaveDataCheckListBox->clear();
        const int n = m_traces ? m_traces->GetSize() : 0;
        for (int i = 0; i < n; ++i)
            tracechecks::AddTrace(SaveDataCheckListBox, m_traces->At(i), true);
        // Starts with no row highlighted.
        SaveDataCheckListBox->setCurrentRow(-1);
    }
    UpdateTraceCheckAll();
    m_updating = false;
}

void TSaveTracesForm::UpdateTraceCheckAll()
{
    m_updating = true;
    // With two of five traces ticked the box shows the partial state and OK is enabled; with none
    // ticked the box is clear and OK is disabled.
    CheckAllTracesCheckBox->setCheckState(tracechecks::CheckAllState(SaveDataCheckListBox));
    const int traces = m_traces ? m_traces->GetSize() : 0;
    SaveBtn->setEnabled(traces > 0 && tracechecks::CheckedCount(SaveDataCheckListBox) > 0);
    m_updating = false;
}

void TSaveTracesForm::SaveDataCheckListBoxClickCheck()
{
    UpdateTraceCheckAll();
}

void TSaveTracesForm::CheckAllTracesCheckBoxClick()
{
    if (m_updating)
        return;
    // The box has three states, and a click steps from clear to partial to ticked and back to
    // clear. A click on a clear box therefore arrives here as partial, which counts as "check
    // all"; the update that follows then shows it fully ticked. Only a click on a ticked box
    // clears the list.
    tracechecks::CheckAll(SaveDataCheckListBox, CheckAllTracesCheckBox->checkState() != Qt::Unchecked);
    UpdateTraceCheckAll();
}

void TSaveTracesForm::SaveBtnClick()
{
    const int n = SaveDataCheckListBox->count();
    // Row i stands for trace i, so the marks can be copied only while both counts agree. If traces
    // were added or removed since the form was shown, the click does nothing and the form stays
    // open.
    if (!m_guiTran || !m_traces || n == 0 || m_traces->GetSize() != n)
        return;
    // The marks are set before the file dialog opens, so they keep the new values even if that
    // dialog is cancelled.
    for (int i = 0; i < n; ++i)
        m_traces->At(i)->m_save = SaveDataCheckListBox->item(i)->checkState() == Qt::Checked;

    ui::TSaveDialog& dialog = m_guiTran->m_isTran ? SaveTranDialog : SaveFreqDialog;
    AnsiString docFile;
    if (m_doc && m_doc->m_doc)
        docFile = m_doc->m_doc->m_doc_file;
    if (docFile.IsEmpty()) {
        dialog.FileName = AnsiString();
    } else {
        // Suggests the document's own path with the data extension: "amp.xyz" becomes "amp.zqt"
        // for a transient and "amp.zqf" for AC. A document without a file name gets an empty
        // suggestion.
        dialog.FileName = ui::ReplaceExtension(docFile, "." + dialog.DefaultExt);
    }
    if (!dialog.Execute()) {
        // Dismissing the file dialog closes this form too, as a cancel.
        SetModalResult(ui::mrCancel);
        return;
    }
    const AnsiString fileName = dialog.FileName;
    bool saved = false;
    AnsiString error;
    {
        // The inner block ends the wait cursor before an error message can appear.
        CWaitCursor wait;
        saved = m_guiTran->SaveTranTraces(fileName, false, &error);
    }
    if (!saved)
        Err("Save", WithWriteReason("Error saving data to the file:\n" + fileName, error));
    SetModalResult(ui::mrOk);
}

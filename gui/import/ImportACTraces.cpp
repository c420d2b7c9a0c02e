/*
 * Lets the user set what to skip in a table and shows the effect in a grid before the import.
 * Execute keeps a pointer to the caller's lines, resets the controls and builds the first preview;
 * a click on one of three boxes or Enter in a field builds a new one. After Execute the caller
 * reads the choice and the preview and then calls Release, and the lines must live until then.
 */
#include "ImportACTraces.h"

#include "ImportGridModel.h"
#include "Modal.h"
#include "QtText.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

// Null until the form is made, so callers test it first.
TImportACTracesForm* ImportACTracesForm = nullptr;

TImportACTracesForm::TImportACTracesForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("ImportACTracesForm"), QStringLiteral("Import data"))
{
    HelpContext = 1;
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setMinimumSize(300, 300);

    m_model = new CImportGridModel(this);
    StringGrid = NewImportGrid(this, m_model);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(105);
    auto newCheck = [this](const char* name, const char* text) {
        auto* box = new QCheckBox(QString::fromLatin1(text), Panel1);
        box->setObjectName(QString::fromLatin1(name));
        return box;
    };
    auto newEdit = [this](const char* name) {
        auto* edit = new QLineEdit(QStringLiteral("0"), Panel1);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMaximumWidth(60);
        // Sends the field's keys through eventFilter, which is how Enter updates the preview.
        edit->installEventFilter(this);
        return edit;
    };
    SkipLinesCheckBox = newCheck("SkipLinesCheckBox", "Skip rows :");
    SkipLinesEdit = newEdit("SkipLinesEdit");
    SkipColumnsCheckBox = newCheck("SkipColumnsCheckBox", "Skip columns :");
    SkipColumnsEdit = newEdit("SkipColumnsEdit");
    HeaderCheckBox = newCheck("HeaderCheckBox", "Insert header line");
    LogCheckBox = newCheck("LogCheckBox", "Data in dB");
    OkBtn = NewButton(QStringLiteral("OkBtn"), QStringLiteral("OK"), ui::mrOk);
    CancelBtn = NewButton(QStringLiteral("CancelBtn"), QStringLiteral("Cancel"), ui::mrCancel);

    auto* grid = new QGridLayout(Panel1);
    grid->addWidget(SkipLinesCheckBox, 0, 0);
    grid->addWidget(SkipLinesEdit, 0, 1);
    grid->addWidget(SkipColumnsCheckBox, 1, 0);
    grid->addWidget(SkipColumnsEdit, 1, 1);
    grid->addWidget(HeaderCheckBox, 0, 2);
    grid->addWidget(LogCheckBox, 1, 2);
    grid->setColumnStretch(3, 1);
    grid->addWidget(OkBtn, 0, 4);
    grid->addWidget(CancelBtn, 1, 4);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(StringGrid, 1);
    layout->addWidget(Panel1);
    resize(520, 420);

    // The clicked signal is not sent by setChecked, so the resets in FormShow do not rebuild the
    // preview one by one. LogCheckBox is left out: its state is read when Choice is called.
    for (QCheckBox* box : {SkipLinesCheckBox, SkipColumnsCheckBox, HeaderCheckBox})
        connect(box, &QCheckBox::clicked, this, [this] { UpdateList(); });
}

TImportACTracesForm::~TImportACTracesForm() = default;

bool TImportACTracesForm::eventFilter(QObject* watched, QEvent* event)
{
    if (IsEnterPress(event)) {
        UpdateList();
        // Stops the key here; passed on, Enter could press a button of the dialog and close it.
        return true;
    }
    return ui::TForm::eventFilter(watched, event);
}

SACChoice TImportACTracesForm::Choice() const
{
    SACChoice choice;
    choice.skipRows = SkipLinesCheckBox->isChecked();
    // The field texts go out as typed, so this form does not turn them into numbers or check them.
    choice.skipRowsText = ui::fromQ(SkipLinesEdit->text());
    choice.skipColumns = SkipColumnsCheckBox->isChecked();
    choice.skipColumnsText = ui::fromQ(SkipColumnsEdit->text());
    choice.insertHeader = HeaderCheckBox->isChecked();
    choice.dB = LogCheckBox->isChecked();
    return choice;
}

int TImportACTracesForm::Execute(const TStringList& lines, const AnsiString& caption)
{
    setWindowTitle(ui::toQ(caption));
    // Has to be set before FormShow, because UpdateList does nothing without lines.
    m_lines = &lines;
    FormShow();
    return ShowModal();
}

void TImportACTracesForm::Release()
{
    // The model's cell function points into the preview, so the model is emptied before the
    // preview is destroyed.
    m_model->SetPreview(0, 0, {});
    m_preview.reset();
    m_lines = nullptr;
}

void TImportACTracesForm::FormShow()
{
    HeaderCheckBox->setChecked(false);
    SkipLinesCheckBox->setChecked(false);
    SkipColumnsCheckBox->setChecked(false);
    SkipLinesEdit->setText(QStringLiteral("0"));
    SkipColumnsEdit->setText(QStringLiteral("0"));
    LogCheckBox->setChecked(true);
    // One explicit update, since none of the resets above triggers it.
    UpdateList();
}

void TImportACTracesForm::UpdateList()
{
    if (!m_lines)
        return;
    // The old preview is destroyed here while the model still refers to it, so SetPreview has to
    // follow before the grid can paint again.
    m_preview = std::make_unique<CACPreview>(*m_lines, Choice());
    const CACPreview* preview = m_preview.get();
    m_model->SetPreview(preview->ColumnCount(), preview->RowCount(),
                        [preview](int col, int row) { return preview->Cell(col, row); });
    FitImportGrid(StringGrid);
}

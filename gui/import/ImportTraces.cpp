/*
 * Runs the dialog that picks a table's columns and rows, or takes the same path without showing
 * it. Apply carries the texts of the controls into m_settings; Update carries the settings back,
 * rebuilds the preview and disables the Apply button. The combo handlers heed m_updating, so that
 * Update's own writes start no further round. Execute analyses the lines, goes through FormInit
 * and a last Apply, and leaves the table and the settings for the import to fetch.
 */
#include "ImportTraces.h"

#include "ImportGridModel.h"
#include "Modal.h"
#include "QtText.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

TImportTracesForm* ImportTracesForm = nullptr;

namespace {

// An item's text selects that item, so that picking it later is a change.
void SetComboText(QComboBox* combo, const QString& text)
{
    const int i = combo->findText(text);
    if (i >= 0)
        combo->setCurrentIndex(i);
    // Needed as well for a text that is no item, such as 12 in a list of 1 to 10: findText gives
    // -1, the index stays and only the edit line changes.
    combo->setEditText(text);
}

QComboBox* NewImportCombo(QWidget* parent, const char* name, const char* first, int last, const char* text)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(true);
    // Without this, Enter in the edit line would add the typed text to the list as a new item.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMinimumContentsLength(6);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // first is null for the start column and the start row, which have no special word; their
    // lists hold numbers only.
    if (first)
        combo->addItem(QString::fromLatin1(first));
    for (int i = 1; i <= last; ++i)
        combo->addItem(QString::number(i));
    SetComboText(combo, QString::fromLatin1(text));
    return combo;
}

}  // namespace

TImportTracesForm::TImportTracesForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("ImportTracesForm"), QStringLiteral("Import data"))
{
    HelpContext = 1;
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setMinimumSize(550, 300);

    m_model = new CImportGridModel(this);
    StringGrid = NewImportGrid(this, m_model);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    InfoLabel = new QLabel(Panel1);
    InfoLabel->setObjectName(QStringLiteral("InfoLabel"));
    Label1 = new QLabel(QStringLiteral("Select columns and rows to import. Selected data is shown in the table."), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    GroupBox1 = new QGroupBox(QStringLiteral(" Data "), Panel1);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    ColStartComboBox = NewImportCombo(GroupBox1, "ColStartComboBox", nullptr, 10, "2");
    ColCountComboBox = NewImportCombo(GroupBox1, "ColCountComboBox", kAllText, 10, kAllText);
    RowStartComboBox = NewImportCombo(GroupBox1, "RowStartComboBox", nullptr, 10, "2");
    RowCountComboBox = NewImportCombo(GroupBox1, "RowCountComboBox", kAllText, 10, kAllText);
    RowHeaderComboBox = NewImportCombo(GroupBox1, "RowHeaderComboBox", kAddHeaderText, 8, "1");
    ColTimeComboBox = NewImportCombo(GroupBox1, "ColTimeComboBox", kAddTimeText, 8, "1");
    // This text can last: Update rewrites the edit only while the time is generated, so until then
    // Apply reads the step from here.
    TimeStepEdit = new QLineEdit(QStringLiteral("1e-3"), GroupBox1);
    TimeStepEdit->setObjectName(QStringLiteral("TimeStepEdit"));
    TimeStepLabel = new QLabel(QStringLiteral("Time step, s"), GroupBox1);
    TimeStepLabel->setObjectName(QStringLiteral("TimeStepLabel"));

    auto* grid = new QGridLayout(GroupBox1);
    const struct {
        const char* label;
        QComboBox* combo;
        int row, col;
    } places[] = {
        {"First column", ColStartComboBox, 0, 0}, {"Number of columns", ColCountComboBox, 1, 0},
        {"First row", RowStartComboBox, 0, 2},    {"Number of rows", RowCountComboBox, 1, 2},
        {"Header row", RowHeaderComboBox, 0, 4},  {"Time column", ColTimeComboBox, 1, 4},
    };
    for (const auto& p : places) {
        auto* label = new QLabel(QString::fromLatin1(p.label), GroupBox1);
        label->setBuddy(p.combo);
        // Keeps the layout from squeezing the label below its text when the dialog is made narrow.
        label->setMinimumWidth(label->sizeHint().width());
        grid->addWidget(label, p.row, p.col);
        grid->addWidget(p.combo, p.row, p.col + 1);
        p.combo->lineEdit()->installEventFilter(this);
    }
    TimeStepLabel->setMinimumWidth(TimeStepLabel->sizeHint().width());
    grid->addWidget(TimeStepLabel, 2, 4);
    grid->addWidget(TimeStepEdit, 2, 5);
    TimeStepEdit->installEventFilter(this);

    // OK and Apply carry no modal result of their own; OkBtnClick sets mrOk once the controls have
    // been applied.
    OkBtn = NewButton(QStringLiteral("OkBtn"), QStringLiteral("OK"), ui::mrNone);
    CancelBtn = NewButton(QStringLiteral("CancelBtn"), QStringLiteral("Cancel"), ui::mrCancel);
    ApplyBtn = NewButton(QStringLiteral("ApplyBtn"), QStringLiteral("Apply"), ui::mrNone);
    OkBtn->setDefault(true);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(OkBtn);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(ApplyBtn);
    buttons->addStretch();

    auto* texts = new QVBoxLayout;
    texts->addWidget(Label1);
    texts->addWidget(InfoLabel);
    texts->addWidget(GroupBox1);
    auto* panel = new QHBoxLayout(Panel1);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addLayout(texts, 1);
    panel->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(StringGrid, 1);
    layout->addWidget(Panel1);
    resize(840, 500);

    connect(OkBtn, &QPushButton::clicked, this, [this] { OkBtnClick(); });
    connect(ApplyBtn, &QPushButton::clicked, this, [this] {
        Apply();
        Update();
    });
    // This handler does not look at m_updating, so Update's setText can enable the button too;
    // Update disables it again at its end.
    connect(TimeStepEdit, &QLineEdit::textChanged, this, [this] { ApplyBtn->setEnabled(true); });
    for (QComboBox* start : {ColStartComboBox, RowStartComboBox})
        connect(start, &QComboBox::currentTextChanged, this, [this] {
            if (!m_updating)
                ApplyBtn->setEnabled(true);
        });
    // m_settings still holds the last applied choice here. Going from column 1 to 3 waits for
    // Apply; going from the special word to 3, or from 3 to the word, is applied at once.
    connect(ColTimeComboBox, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        SwitchOrWait(text != QLatin1String(kAddTimeText) && m_settings.timeColumn > 0);
    });
    // A negative count stands for the word, so 0 is a number here, while for the time column and
    // the header row 0 goes with the word.
    connect(ColCountComboBox, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        SwitchOrWait(text != QLatin1String(kAllText) && m_settings.columnCount >= 0);
    });
    connect(RowHeaderComboBox, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        SwitchOrWait(text != QLatin1String(kAddHeaderText) && m_settings.headerRow > 0);
    });
    connect(RowCountComboBox, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        SwitchOrWait(text != QLatin1String(kAllText) && m_settings.rowCount >= 0);
    });
}

TImportTracesForm::~TImportTracesForm() = default;

void TImportTracesForm::SwitchOrWait(bool waits)
{
    // Update sets the controls one after another. An Apply started in between would read a mix of
    // new and old texts back into the settings.
    if (m_updating)
        return;
    if (waits) {
        ApplyBtn->setEnabled(true);
        return;
    }
    Apply();
    Update();
}

bool TImportTracesForm::eventFilter(QObject* watched, QEvent* event)
{
    // The key is consumed here. Passed on, it could reach the dialog's default button, OK, and end
    // the dialog instead of only refreshing the preview.
    if (IsEnterPress(event)) {
        Apply();
        Update();
        return true;
    }
    return ui::TForm::eventFilter(watched, event);
}

int TImportTracesForm::Execute(const TStringList& lines, const AnsiString& caption, bool show)
{
    setWindowTitle(ui::toQ(caption));
    m_table = AnalyseTableLines(lines);
    int result = ui::mrOk;
    if (show) {
        m_settings = STableSettings{};
        FormInit();
        result = ShowModal();
        // A value typed and not applied counts, however the dialog closed.
        if (result == ui::mrOk)
            Apply();
    } else {
        // The settings go out to the controls and come back through Apply, so they pass the same
        // conversion as typed values.
        FormInit();
        Apply();
    }
    // The preview reads lines, which go with the caller.
    m_model->SetPreview(0, 0, {});
    // Only after the model has given up its cell reader, which holds a bare pointer to this
    // preview.
    m_preview.reset();
    return result;
}

void TImportTracesForm::FormInit()
{
    m_updating = false;
    Update();
}

// Reads all the fields, shown or not: the time step is passed on even while a time column hides
// its edit.
void TImportTracesForm::Apply()
{
    STableTexts texts;
    texts.timeColumn = ui::fromQ(ColTimeComboBox->currentText());
    texts.timeStep = ui::fromQ(TimeStepEdit->text());
    texts.firstColumn = ui::fromQ(ColStartComboBox->currentText());
    texts.columnCount = ui::fromQ(ColCountComboBox->currentText());
    texts.headerRow = ui::fromQ(RowHeaderComboBox->currentText());
    texts.firstRow = ui::fromQ(RowStartComboBox->currentText());
    texts.rowCount = ui::fromQ(RowCountComboBox->currentText());
    ApplyTableTexts(texts, m_settings);
}

// After an Apply this also shows what became of the input: the combo texts are written afresh from
// m_settings, so a typed text gives way to the value that was kept.
void TImportTracesForm::Update()
{
    m_updating = true;
    const STableTexts texts = TableTextsOf(m_settings);
    SetComboText(ColTimeComboBox, ui::toQ(texts.timeColumn));
    // A time column of 0 or less means times made from the step, and only then does the step have
    // a place in the dialog.
    const bool generated = m_settings.timeColumn <= 0;
    if (generated)
        TimeStepEdit->setText(ui::toQ(texts.timeStep));
    TimeStepEdit->setVisible(generated);
    TimeStepLabel->setVisible(generated);
    SetComboText(ColStartComboBox, ui::toQ(texts.firstColumn));
    SetComboText(ColCountComboBox, ui::toQ(texts.columnCount));
    SetComboText(RowHeaderComboBox, ui::toQ(texts.headerRow));
    SetComboText(RowStartComboBox, ui::toQ(texts.firstRow));
    SetComboText(RowCountComboBox, ui::toQ(texts.rowCount));
    m_updating = false;
    InfoLabel->setText(ui::toQ(TableInfoText(m_table)));
    if (m_table.lines) {
        // The assignment destroys the former preview while the model's reader still points to it.
        // Nothing may ask the model for a cell before SetPreview has replaced that reader.
        m_preview = std::make_unique<CTablePreview>(m_table, m_settings);
        const CTablePreview* preview = m_preview.get();
        m_model->SetPreview(preview->ColumnCount(), preview->RowCount(),
                            [preview](int col, int row) { return preview->Cell(col, row); });
        FitImportGrid(StringGrid);
    }
    // Has to come last, since setting the time step above may have enabled the button.
    ApplyBtn->setEnabled(false);
}

// Update rewrites the texts from the settings before the dialog ends, so the Apply that Execute
// makes afterwards reads the values already kept.
void TImportTracesForm::OkBtnClick()
{
    Apply();
    Update();
    SetModalResult(ui::mrOk);
}

/*
 * Edits the global preference variables through a paged dialog. BuildPages creates the controls
 * and records how each is tied to its variable: a pair of closures, a font binding or a colour
 * binding. UpdateAllPref runs these bindings from the variables to the controls, and Apply runs
 * them back, checks the values, informs the document host and has it save the file. Until then
 * edits wait in the controls, the font dialogs and m_libPaths, while reset, loading and the colour
 * schemes change the variables at once. EditPreferences alternates between this form and the
 * start-up form.
 */
#include "EditPreferences.h"

#include "ColorList.h"
#include "DocHost.h"
#include "EditStrings.h"
#include "Globals.h"
#include "Guard.h"
#include "Modal.h"
#include "Preferences.h"
#include "QtText.h"
#include "StartUp.h"
#include "TabPage.h"
#include "Utils.h"
#include "globals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

TEditPreferencesForm* EditPreferencesForm = nullptr;

namespace {

// Both ends are included when the step lands on them: Range(8, 24, 2) gives the nine items "8",
// "10" and so on up to "24". The step must be positive, or the loop does not reach its end.
QStringList Range(int from, int to, int step)
{
    QStringList items;
    for (int i = from; i <= to; i += step)
        items << QString::number(i);
    return items;
}

// With NewIndexCombo this list goes together with offset 1, so a width of 3 selects index 2, whose
// text is "3". The legend frame width uses it in an editable list, where the text counts and not
// the index.
const QStringList& Widths()
{
    static const QStringList items = Range(1, 8, 1);
    return items;
}

// The first item is 3, so the lists built from it pass offset 3 to NewIndexCombo: a value of 6
// selects index 3, whose text is "6". If the range starts elsewhere, those offsets have to change
// with it.
const QStringList& Digits()
{
    static const QStringList items = Range(3, 12, 1);
    return items;
}

// These sizes are suggestions only. They go into editable lists, so a size between them, such as
// 9, can still be typed and is kept.
const QStringList& EvenSizes()
{
    static const QStringList items = Range(8, 24, 2);
    return items;
}

const QStringList& FontSizes()
{
    static const QStringList items = {"8", "10", "12", "16", "20", "24", "32", "40", "48", "64"};
    return items;
}

const QStringList& LegendSizes()
{
    static const QStringList items = {"8", "10", "12", "14", "16", "18", "20", "24", "32", "48"};
    return items;
}

// The whole number a list's text holds, or fallback.
int WholeNumber(const QString& text, int fallback)
{
    // toInt fails on empty text, on decimals and on numbers too large for an int, so "", "12.5"
    // and "abc" all give the fallback. " 12 " gives 12 after trimming, and "-3" passes as -3,
    // because the range is not checked here.
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

// The plain text format turns off Qt's automatic detection of rich text, so a caption is shown
// literally even if it contains something that looks like markup.
QLabel* NewLabel(QWidget* page, const QString& text)
{
    auto* label = new QLabel(text, page);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QPushButton* NewLinkButtonEditPreferences(QWidget* page, const char* name, const char* caption)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), page);
    button->setObjectName(QString::fromUtf8(name));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { color: blue; text-decoration: underline; border: none; "
                                         "text-align: left; padding: 2px; }"));
    return button;
}

// Auto-default is switched off so that Enter, pressed while one of these buttons has the focus,
// still goes to the dialog's default button, OK, and does not open a font dialog or change a
// colour scheme.
QPushButton* NewPageButton(QWidget* page, const char* name, const char* caption)
{
    auto* button = new QPushButton(QString::fromUtf8(caption), page);
    button->setObjectName(QString::fromUtf8(name));
    button->setAutoDefault(false);
    return button;
}

// Label and control side by side in a grid row.
void AddRow(QGridLayout* grid, const QString& label, QWidget* control)
{
    // A new QGridLayout already reports one row, so the first AddRow on an empty grid fills row 1.
    // Pages with a Font button rely on this: they put the button in row 0 and the labelled rows
    // follow below it. The label takes the control's parent, so the control must already have its
    // page or group as parent.
    const int row = grid->rowCount();
    grid->addWidget(NewLabel(control->parentWidget(), label), row, 0);
    grid->addWidget(control, row, 1);
}

// Column 2 holds no control in the plain label and control grids and takes all spare width, so the
// two columns before it stay together at the left.
QGridLayout* NewGrid()
{
    auto* grid = new QGridLayout;
    grid->setColumnStretch(2, 1);
    return grid;
}

}  // namespace

// Creates all the controls but reads no preference: the values arrive in FormShow, each time the
// form is opened. PageControl has to exist before BuildPages, because NewSheet adds every page to
// it, and ApplyBtn has to exist before any control is filled, because the change handlers enable
// it.
TEditPreferencesForm::TEditPreferencesForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("EditPreferencesForm"), QStringLiteral("Preferences"))
{
    HelpContext = 1;
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    TreeView = ui::NewPageTree(this, this, [this](QTreeWidgetItem* node) { TreeViewChange(node); });

    CategoryPanel = new QLabel(this);
    CategoryPanel->setObjectName(QStringLiteral("CategoryPanel"));
    CategoryPanel->setTextFormat(Qt::PlainText);
    CategoryPanel->setFrameShape(QFrame::StyledPanel);
    CategoryPanel->setMargin(3);
    QFont bold = font();
    bold.setBold(true);
    // QFont holds either a point size or a pixel size, so this replaces the point size copied from
    // the form's font.
    bold.setPixelSize(13);
    CategoryPanel->setFont(bold);

    PageControl = new QStackedWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));

    // The three buttons carry mrNone because their handlers decide what happens to the form: OK
    // has to apply before it closes the form, and Apply has to leave it open.
    OkBtn = NewButton(QStringLiteral("OkBtn"), QStringLiteral("OK"), ui::mrNone);
    OkBtn->setDefault(true);
    CancelBtn = NewButton(QStringLiteral("CancelBtn"), QStringLiteral("Cancel"), ui::mrNone);
    ApplyBtn = NewButton(QStringLiteral("ApplyBtn"), QStringLiteral("Apply"), ui::mrNone);
    // With auto-default off, Apply and Cancel do not take over the default role when they get the
    // focus, so Enter keeps meaning OK.
    ApplyBtn->setAutoDefault(false);
    CancelBtn->setAutoDefault(false);
    ui::OnClick(OkBtn, [this] { OkBtnClick(); });
    ui::OnClick(CancelBtn, [this] { CancelBtnClick(); });
    ui::OnClick(ApplyBtn, [this] { ApplyBtnClick(); });

    BuildPages();

    ui::LayOutPageDialog(this, TreeView, CategoryPanel, PageControl, {OkBtn, CancelBtn, ApplyBtn});
    // Set last, when the layout can tell the size its contents need. expandedTo takes the larger
    // value in each direction, so a minimum hint of 640 by 380 would give a fixed size of 640 by
    // 405.
    setFixedSize(minimumSizeHint().expandedTo(QSize(597, 405)));
}

// ---- building ------------------------------------------------------------------

QWidget* TEditPreferencesForm::NewSheet(const char* name, const char* caption)
{
    // The stack owns the page. Its position in the stack does not matter, because TreeViewChange
    // selects pages by pointer. A child widget does not display its window title; the caption the
    // user sees above the page comes from m_nodes.
    auto* sheet = new QWidget(PageControl);
    sheet->setObjectName(QString::fromUtf8(name));
    sheet->setWindowTitle(QString::fromUtf8(caption));
    PageControl->addWidget(sheet);
    return sheet;
}

// Ties the box to pref for the life of the form. Both closures keep a reference, so pref must
// outlive the form; passing a local variable would leave them with a dangling reference. The first
// closure fills the control from the variable and the second one writes it back, and the same pair
// is used by the other New functions that add to m_plain.
QCheckBox* TEditPreferencesForm::NewCheck(QWidget* page, const char* name, const char* caption, bool& pref)
{
    auto* box = new QCheckBox(QString::fromUtf8(caption), page);
    box->setObjectName(QString::fromUtf8(name));
    ui::Connect(box, &QCheckBox::toggled, this, [this] { Changed(); });
    m_plain.push_back({[box, &pref] { box->setChecked(pref); }, [box, &pref] { pref = box->isChecked(); }});
    return box;
}

// offset is the preference value that item 0 stands for. With Widths() and offset 1, a value of 4
// selects index 3, and applying gives 3 + 1 = 4 again. A value of 12 asks for index 11, which the
// eight items do not have, so the list shows no current item and its index is -1.
QComboBox* TEditPreferencesForm::NewIndexCombo(QWidget* page, const char* name, const QStringList& items, int& pref,
                                               int offset)
{
    auto* combo = new QComboBox(page);
    combo->setObjectName(QString::fromUtf8(name));
    combo->addItems(items);
    // Connected after addItems, because adding items to an empty list makes the first one current,
    // and that would otherwise be reported as an edit.
    ui::Connect(combo, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
    m_plain.push_back({[combo, &pref, offset] { combo->setCurrentIndex(pref - offset); },
                       [combo, &pref, offset] {
                           // A value no item stands for is kept until the user picks one.
                           if (combo->currentIndex() >= 0)
                               pref = combo->currentIndex() + offset;
                       }});
    return combo;
}

// Here the text is the value, so numbers outside the list can be shown and typed. The fallback
// replaces only text that is not a whole number: for HTTPLines with fallback 100, "250" gives 250
// and "many" gives 100. The fallback is not a default for the variable and is not used when
// filling.
QComboBox* TEditPreferencesForm::NewNumberCombo(QWidget* page, const char* name, const QStringList& items, int& pref,
                                                int fallback)
{
    auto* combo = new QComboBox(page);
    combo->setObjectName(QString::fromUtf8(name));
    combo->setEditable(true);
    // By default Qt adds typed text to an editable list when Enter is pressed; NoInsert keeps the
    // list to its fixed suggestions.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(items);
    ui::Connect(combo, &QComboBox::currentTextChanged, this, [this] { Changed(); });
    m_plain.push_back({[combo, &pref] { combo->setCurrentText(QString::number(pref)); },
                       [combo, &pref, fallback] { pref = WholeNumber(combo->currentText(), fallback); }});
    return combo;
}

// The text goes back exactly as typed, without trimming or checking, so an empty field stores an
// empty string.
QLineEdit* TEditPreferencesForm::NewTextEdit(QWidget* page, const char* name, AnsiString& pref)
{
    auto* edit = new QLineEdit(page);
    edit->setObjectName(QString::fromUtf8(name));
    ui::Connect(edit, &QLineEdit::textChanged, this, [this] { Changed(); });
    m_plain.push_back({[edit, &pref] { edit->setText(ui::toQ(pref)); }, [edit, &pref] { pref = ui::fromQ(edit->text()); }});
    return edit;
}

// Joins a font preference, its dialog and its size list in one entry of m_fonts. The dialog's Font
// is the pending copy: the preference itself changes only in Apply. The callbacks hold the entry's
// index and not its address, because a later push_back can move the entries. Entries must
// therefore keep their positions once they are added.
QComboBox* TEditPreferencesForm::NewFont(QWidget* page, const char* button, const char* sizeList,
                                         const QStringList& sizes, ui::FontSpec& pref, ui::TFontDialog& dialog)
{
    const int index = static_cast<int>(m_fonts.size());
    QPushButton* fontBtn = NewPageButton(page, button, "Font");
    ui::OnClick(fontBtn, [this, index] { FontBtnClick(index); });
    auto* combo = new QComboBox(page);
    combo->setObjectName(QString::fromUtf8(sizeList));
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(sizes);
    // This has to follow addItems. The first item added becomes the current text, and the handler
    // would then look up an entry of m_fonts that is added only at the end of this function.
    ui::Connect(combo, &QComboBox::currentTextChanged, this, [this, index] { FontSizeComboBoxChange(index); });
    // The assignment replaces any callback the dialog had before, so every font binding needs a
    // dialog of its own.
    dialog.OnApply = [this, index] { FontDialogApply(index); };
    m_fonts.push_back({&pref, &dialog, combo});
    return combo;
}

// Each pair gives a row's caption and the address of the colour it edits. The rows themselves are
// created later by FillColors, in this order, and Apply reads them back by position. The addresses
// are kept for the life of the form, so the colours must not move.
QListWidget* TEditPreferencesForm::NewColorList(QWidget* page, const char* name,
                                                std::vector<std::pair<QString, TColor*>> items)
{
    auto* list = new QListWidget(page);
    list->setObjectName(QString::fromUtf8(name));
    list->setItemDelegate(new TColorListDelegate(list));
    ui::Connect(list, &QListWidget::itemDoubleClicked, this, [this, list] { ColorsListBoxDblClick(list); });
    m_colors.push_back({list, std::move(items)});
    return list;
}

// The colour list with its label and, below, what else the caller puts there.
static QVBoxLayout* ColorColumn(QListWidget* list)
{
    auto* column = new QVBoxLayout;
    column->addWidget(NewLabel(list->parentWidget(), QStringLiteral("Double click to change the color")));
    column->addWidget(list, 1);
    return column;
}

// Runs once, from the constructor. The blocks keep each page's local names apart. A control that
// only has to be filled and applied can stay local, as its binding reaches it. Bindings run in the
// order in which they are created here. A new page also needs an entry in m_nodes at the end, or
// the tree offers no way to it.
void TEditPreferencesForm::BuildPages()
{
    // "Preferences"
    PrefTabSheet = NewSheet("PrefTabSheet", "Preferences");
    {
        QWidget* p = PrefTabSheet;
        PrefPathEdit = new QLineEdit(p);
        PrefPathEdit->setObjectName(QStringLiteral("PrefPathEdit"));
        // Display only: UpdateAllPref puts m_prefFileName here. It has no binding and no change
        // handler, so it does not count as an edit.
        PrefPathEdit->setReadOnly(true);
        PrefPathEdit->setToolTip(QStringLiteral("zq9.exe path"));
        auto* group = new QGroupBox(QStringLiteral("Preferences"), p);
        SaveBtn = NewLinkButtonEditPreferences(group, "SaveBtn", "Save preferences...");
        LoadBtn = NewLinkButtonEditPreferences(group, "LoadBtn", "Open preferences...");
        ResetBtn = NewLinkButtonEditPreferences(group, "ResetBtn", "Reset preferences to default...");
        auto* g = new QVBoxLayout(group);
        g->addWidget(SaveBtn);
        g->addWidget(LoadBtn);
        g->addWidget(ResetBtn);
        PrefStartUpBtn = NewLinkButtonEditPreferences(p, "PrefStartUpBtn", "ZQ9 start-up preferences selection");
        ui::OnClick(SaveBtn, [this] { SaveLabelClick(); });
        ui::OnClick(LoadBtn, [this] { LoadLabelClick(); });
        ui::OnClick(ResetBtn, [this] { ResetLabelClick(); });
        ui::OnClick(PrefStartUpBtn, [this] { StartUpBtnClick(); });
        auto* l = new QVBoxLayout(p);
        l->addWidget(NewLabel(p, QStringLiteral("Preferences file:")));
        l->addWidget(PrefPathEdit);
        l->addWidget(group);
        l->addWidget(PrefStartUpBtn);
        l->addStretch();
    }

    // "Application"
    AppTabSheet = NewSheet("AppTabSheet", "Application");
    {
        QWidget* p = AppTabSheet;
        QCheckBox* beep = NewCheck(p, "AppBeepCheckBox", "Beep on errors and messages", AppBeep);
        QComboBox* start = NewIndexCombo(p, "AppAtStartComboBox",
                                         {"Reopen previously opened schematics, or create new",
                                          "Reopen previously opened schematics", "Create new schematic", "Do nothing"},
                                         AppOnStart, 0);
        auto* topBars = new QComboBox(p);
        topBars->setObjectName(QStringLiteral("AppTopComboBox"));
        topBars->addItems({"Top and right", "Top"});
        ui::Connect(topBars, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
        // Bound by hand because AppTopToolBars is a bool, while NewIndexCombo needs an int. Index
        // 1, "Top", stands for true, and anything else for false.
        m_plain.push_back({[topBars] { topBars->setCurrentIndex(AppTopToolBars ? 1 : 0); },
                           [topBars] { AppTopToolBars = topBars->currentIndex() == 1; }});
        QCheckBox* update = NewCheck(p, "AppNewUpdateCheckBox", "Notify about new ZQ9 builds", AppNewUpdate);
        QCheckBox* saveReminder = NewCheck(p, "AppSaveOptionsCheckBox", "Save options reminder", AppSaveOptionsReminder);
        QCheckBox* levelsReminder =
            NewCheck(p, "AppLogicalLevelsCheckBox", "Logical levels reminder", AppLogicalLevelsReminder);
        QLineEdit* service = NewTextEdit(p, "AppServiceAddressEdit", AppServiceAddress);
        auto* grid = NewGrid();
        AddRow(grid, QStringLiteral("Show toolbars on:"), topBars);
        auto* l = new QVBoxLayout(p);
        l->addWidget(beep);
        // Its longest item wants the whole width.
        auto* startRow = new QHBoxLayout;
        startRow->addWidget(NewLabel(p, QStringLiteral("At start: ")));
        startRow->addWidget(start, 1);
        l->addLayout(startRow);
        l->addLayout(grid);
        l->addWidget(update);
        l->addWidget(saveReminder);
        l->addWidget(levelsReminder);
        l->addSpacing(8);
        l->addWidget(NewLabel(p, QStringLiteral("Update and newsletter service (empty: nothing is sent)")));
        l->addWidget(service);
        l->addStretch();
    }

    // "Library"
    LibTabSheet = NewSheet("LibTabSheet", "Library");
    {
        QWidget* p = LibTabSheet;
        AppLibMemo = new QPlainTextEdit(p);
        AppLibMemo->setObjectName(QStringLiteral("AppLibMemo"));
        // The memo shows m_libPaths, the pending copy of AppLib, and is changed only through
        // EditLibBtnClick. That is why it is read-only and has no entry in m_plain; UpdateAllPref
        // and Apply handle the library paths separately.
        AppLibMemo->setReadOnly(true);
        AppLibMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
        AppLibMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        AppLibMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        EditLibBtn = NewPageButton(p, "EditLibBtn", "...");
        EditLibBtn->setToolTip(QStringLiteral("Edit"));
        ui::OnClick(EditLibBtn, [this] { EditLibBtnClick(); });
        LibSavedCmpEdit = NewTextEdit(p, "LibSavedCmpEdit", LibSavedCmp);
        LibSavedCmpBtn = NewPageButton(p, "LibSavedCmpBtn", "...");
        LibSavedCmpBtn->setToolTip(QStringLiteral("Select directory"));
        ui::OnClick(LibSavedCmpBtn, [this] { LibSavedCmpBtnClick(); });
        auto* libRow = new QHBoxLayout;
        libRow->addWidget(AppLibMemo, 1);
        libRow->addWidget(EditLibBtn, 0, Qt::AlignTop);
        auto* cmpRow = new QHBoxLayout;
        cmpRow->addWidget(LibSavedCmpEdit, 1);
        cmpRow->addWidget(LibSavedCmpBtn);
        auto* l = new QVBoxLayout(p);
        l->addWidget(NewLabel(p, QStringLiteral("Library paths (subcircuits, DLLs, and other files)")));
        l->addLayout(libRow, 1);
        l->addWidget(NewLabel(p, QStringLiteral("Default directory for saved components:")));
        l->addLayout(cmpRow);
    }

    // "HTTP Link"
    HTTPTabSheet = NewSheet("HTTPTabSheet", "HTTP Link");
    {
        QWidget* p = HTTPTabSheet;
        QCheckBox* log = NewCheck(p, "HTTPLogCheckBox", "Show log", HTTPLog);
        QComboBox* lines = NewNumberCombo(p, "HTTPLinesComboBox", {"10", "50", "100", "500", "1000", "5000", "10000"},
                                          HTTPLines, 100);
        QLineEdit* address = NewTextEdit(p, "HTTPAddressEdit", HTTPAddress);
        QLineEdit* folder = NewTextEdit(p, "HTTPFolderEdit", HTTPFolder);
        QCheckBox* run = NewCheck(p, "HTTPAllowRunCheckBox", "Allow the cmd command to start programs", HTTPAllowRun);
        QLabel* warning = NewLabel(p, QStringLiteral("Any program that reaches the link can then run programs here."));
        warning->setObjectName(QStringLiteral("HTTPAllowRunLabel"));
        warning->setWordWrap(true);
        QPalette red = warning->palette();
        red.setColor(QPalette::WindowText, Qt::darkRed);
        warning->setPalette(red);
        auto* grid = NewGrid();
        AddRow(grid, QStringLiteral("Max number of log lines"), lines);
        auto* l = new QVBoxLayout(p);
        l->addWidget(log);
        l->addLayout(grid);
        l->addSpacing(8);
        l->addWidget(NewLabel(p, QStringLiteral("Address")));
        l->addWidget(address);
        l->addWidget(NewLabel(p, QStringLiteral("Folder for files named over HTTP")));
        l->addWidget(folder);
        l->addWidget(run);
        l->addWidget(warning);
        l->addStretch();
    }

    // "Document"
    DocTabSheet = NewSheet("DocTabSheet", "Document");
    {
        QWidget* p = DocTabSheet;
        auto* undo = new QGroupBox(QStringLiteral("Undo"), p);
        QCheckBox* clearUndo =
            NewCheck(undo, "CirClearUndoCheckBox", "Clear schematic Undo buffer on schematic save", DocClearUndo);
        QCheckBox* clearScale = NewCheck(undo, "CirClearScaleUndoCheckBox",
                                         "Clear Transient/AC Undo buffer on simulation start", DocClearScaleUndo);
        auto* u = new QVBoxLayout(undo);
        u->addWidget(clearUndo);
        u->addWidget(clearScale);
        QCheckBox* fullPath = NewCheck(p, "DocShowFullPathCheckBox", "Show full path in the title bar", DocShowFullPath);
        auto* props = new QGroupBox(QStringLiteral("Properties"), p);
        auto* g = NewGrid();
        // Reverses what NewGrid sets up: the spare width goes to the edits in column 1, so that
        // long names have room.
        g->setColumnStretch(1, 1);
        g->setColumnStretch(2, 0);
        AddRow(g, QStringLiteral("Author:"), NewTextEdit(props, "DocAuthorEdit", DocAuthor));
        AddRow(g, QStringLiteral("Organization:"), NewTextEdit(props, "DocOrganizationEdit", DocOrganization));
        props->setLayout(g);
        auto* l = new QVBoxLayout(p);
        l->addWidget(undo);
        l->addWidget(fullPath);
        l->addWidget(props);
        l->addStretch();
    }

    // "Save"
    SaveTabSheet = NewSheet("SaveTabSheet", "Save");
    {
        QWidget* p = SaveTabSheet;
        auto* options = new QGroupBox(QStringLiteral("Save options"), p);
        // The three boxes share the single integer SaveOptions, so they cannot use NewCheck, which
        // ties a box to a bool of its own. They are connected in the loop below and get one common
        // binding.
        SaveTranCheckBox = new QCheckBox(QStringLiteral("Save with transient data"), options);
        SaveTranCheckBox->setObjectName(QStringLiteral("SaveTranCheckBox"));
        SaveACCheckBox = new QCheckBox(QStringLiteral("Save with AC data"), options);
        SaveACCheckBox->setObjectName(QStringLiteral("SaveACCheckBox"));
        SaveScriptCheckBox = new QCheckBox(QStringLiteral("Save with script"), options);
        SaveScriptCheckBox->setObjectName(QStringLiteral("SaveScriptCheckBox"));
        auto* o = new QVBoxLayout(options);
        for (QCheckBox* box : {SaveTranCheckBox, SaveACCheckBox, SaveScriptCheckBox}) {
            ui::Connect(box, &QCheckBox::toggled, this, [this] { Changed(); });
            o->addWidget(box);
        }
        m_plain.push_back({[this] {
                               // SaveOptions is a set of bits: 1 for the script, 2 for transient
                               // data and 4 for AC data. A value of 5 therefore ticks script and
                               // AC and leaves transient empty.
                               SaveTranCheckBox->setChecked(SaveOptions & 2);
                               SaveACCheckBox->setChecked(SaveOptions & 4);
                               SaveScriptCheckBox->setChecked(SaveOptions & 1);
                           },
                           [this] {
                               // The value is rebuilt from the three boxes alone and starts from
                               // zero, so a new option bit needs its own box here to survive an
                               // Apply. Script and transient ticked give 1 + 2 = 3.
                               SaveOptions = (SaveScriptCheckBox->isChecked() ? 1 : 0) |
                                             (SaveTranCheckBox->isChecked() ? 2 : 0) |
                                             (SaveACCheckBox->isChecked() ? 4 : 0);
                           }});
        auto* backup = new QGroupBox(QStringLiteral("Autosave and backup"), p);
        auto* b = new QVBoxLayout(backup);
        b->addWidget(NewCheck(backup, "CirAutoSaveOnStartCheckBox", "Save automatically when analysis starts",
                              DocAutoSaveOnStart));
        b->addWidget(NewCheck(backup, "CirBackupCheckBox", "Create backup when saving first time", DocBackup));
        auto* l = new QVBoxLayout(p);
        l->addWidget(options);
        l->addWidget(backup);
        l->addStretch();
    }

    // "Schematic"
    CirViewTabSheet = NewSheet("CirViewTabSheet", "Schematic");
    {
        QWidget* p = CirViewTabSheet;
        QComboBox* size = NewFont(p, "CirFontBtn", "CirFontSizeComboBox", EvenSizes(), CirFont, CirFontDialog);
        auto* grid = NewGrid();
        // NewFont returns only the size list, so the button is fetched by its object name. The
        // name must be the same as in the NewFont call, since findChild returns null when nothing
        // matches. Row 0 spans both columns, and the AddRow calls continue from row 1.
        grid->addWidget(p->findChild<QPushButton*>(QStringLiteral("CirFontBtn")), 0, 0, 1, 2);
        AddRow(grid, QStringLiteral("Font size"), size);
        AddRow(grid, QStringLiteral("Line width"), NewIndexCombo(p, "CirLineWidthComboBox", Widths(), CirWireWidth, 1));
        AddRow(grid, QStringLiteral("Cursor width"),
               NewIndexCombo(p, "CirCursWidthComboBox", Widths(), CirCursWidth, 1));
        auto* left = new QVBoxLayout;
        left->addLayout(grid);
        left->addWidget(NewCheck(p, "CirHintsCheckBox", "Show hints", CirHints));
        left->addWidget(NewCheck(p, "CirGridCheckBox", "Show grid points", CirShowGrid));
        left->addWidget(NewCheck(p, "CirNotationCheckBox", "Engineering notation", CirEngNotation));
        left->addWidget(NewCheck(p, "CirComponentsCheckBox", "Show components bar", CirComponents));
        left->addStretch();
        // The Attributes row edits the colour inside CirFont, which the font binding of this page
        // covers too. Other pages do the same with their text colours. Apply has to write fonts
        // before colours for the row's colour to win.
        QListWidget* colors = NewColorList(p, "CirColorsListBox",
                                           {{"Background", &CirBckColor},
                                            {"Wire", &CirWireColor},
                                            {"Ground", &CirGroundColor},
                                            {"Component", &CirElemColor},
                                            {"Attributes", &CirFont.color},
                                            {"Solid fill", &CirSolidFillColor},
                                            {"Cursor", &CirCursColor},
                                            {"Selected", &CirSelColor},
                                            {"Disabled", &CirDisabledColor},
                                            {"Grid", &CirGridColor}});
        auto* scheme = new QGroupBox(QStringLiteral("Set color scheme"), p);
        auto* s = new QHBoxLayout(scheme);
        const std::pair<const char*, const char*> buttons[] = {
            {"CirColBlackBtn", "Color on black"}, {"CirColWhiteBtn", "Color on white"}, {"CirColGrayBtn", "Grayscale"}};
        // The scheme numbers follow the texts in ColorSchemeClick: 0 is white, 1 is black and 2 is
        // grayscale. The buttons start with black, so their numbers run 1, 0, 2.
        const int schemes[] = {1, 0, 2};
        for (int i = 0; i < 3; ++i) {
            QPushButton* button = NewPageButton(scheme, buttons[i].first, buttons[i].second);
            // The closure needs its own copy of the number, because the array and the loop counter
            // are gone by the time the button is clicked.
            const int n = schemes[i];
            ui::OnClick(button, [this, n] { ColorSchemeClick(1, n); });
            s->addWidget(button);
        }
        QVBoxLayout* right = ColorColumn(colors);
        auto* row = new QHBoxLayout;
        row->addLayout(left);
        row->addLayout(right, 1);
        auto* l = new QVBoxLayout(p);
        l->addLayout(row, 1);
        l->addWidget(scheme);
    }

    // "Drawings"
    PictTabSheet = NewSheet("PictTabSheet", "Drawings");
    {
        QWidget* p = PictTabSheet;
        QComboBox* size = NewFont(p, "PictFontBtn", "PictFontSizeComboBox", FontSizes(), CirPictFont, PictFontDialog);
        auto* grid = NewGrid();
        grid->addWidget(p->findChild<QPushButton*>(QStringLiteral("PictFontBtn")), 0, 0, 1, 2);
        AddRow(grid, QStringLiteral("Font size"), size);
        AddRow(grid, QStringLiteral("Line width"),
               NewIndexCombo(p, "PictLineWidthComboBox", Widths(), CirPictLineWidth, 1));
        auto* left = new QVBoxLayout;
        left->addLayout(grid);
        left->addStretch();
        QListWidget* colors = NewColorList(
            p, "PictColorsListBox",
            {{"Text", &CirPictFont.color}, {"Background", &CirPictBckColor}, {"Line", &CirPictLineColor}});
        auto* l = new QHBoxLayout(p);
        l->addLayout(left);
        l->addLayout(ColorColumn(colors), 1);
    }

    // "Components"
    CirElemTabSheet = NewSheet("CirElemTabSheet", "Components");
    {
        QWidget* p = CirElemTabSheet;
        auto* win = new QGroupBox(QStringLiteral("Components and variables window"), p);
        QComboBox* size =
            NewFont(win, "CirElemFontBtn", "CirElemFontSizeComboBox", FontSizes(), CirElemFont, CirElemFontDialog);
        QComboBox* units = NewIndexCombo(win, "CirElemUnitsComboBox", {"None", "Grey", "Black"}, CirElemUnits, 0);
        auto* w = new QGridLayout(win);
        w->addWidget(win->findChild<QPushButton*>(QStringLiteral("CirElemFontBtn")), 0, 0);
        w->addWidget(NewLabel(win, QStringLiteral("Font size")), 0, 1);
        w->addWidget(size, 0, 2);
        w->addWidget(NewLabel(win, QStringLiteral("Show units in")), 1, 0);
        w->addWidget(units, 1, 1, 1, 2);
        w->addWidget(NewLabel(win, QStringLiteral("color")), 1, 3);
        w->setColumnStretch(4, 1);

        auto* values = new QGroupBox(QStringLiteral("Default value of a new component"), p);
        auto* v = NewGrid();
        AddRow(v, QStringLiteral("R, Ohm"), NewTextEdit(values, "CirElemREdit", CirElemR));
        AddRow(v, QStringLiteral("C, F"), NewTextEdit(values, "CirElemCEdit", CirElemC));
        AddRow(v, QStringLiteral("L, H"), NewTextEdit(values, "CirElemLEdit", CirElemL));
        AddRow(v, QStringLiteral("Vd (Diode), V"), NewTextEdit(values, "CirElemVdEdit", CirElemVd));
        values->setLayout(v);

        auto* levels = new QGroupBox(QStringLiteral("Logical levels"), p);
        auto* e = NewGrid();
        // The three levels have no entry in m_plain because they are valid only in relation to
        // each other. FillLogicalLevels and ApplyLogicalLevels move them between the edits and the
        // variables as a group.
        LogicalLowEdit = new QLineEdit(levels);
        LogicalLowEdit->setObjectName(QStringLiteral("LogicalLowEdit"));
        LogicalHighEdit = new QLineEdit(levels);
        LogicalHighEdit->setObjectName(QStringLiteral("LogicalHighEdit"));
        LogicalThresholdEdit = new QLineEdit(levels);
        LogicalThresholdEdit->setObjectName(QStringLiteral("LogicalThresholdEdit"));
        for (QLineEdit* edit : {LogicalLowEdit, LogicalHighEdit, LogicalThresholdEdit})
            ui::Connect(edit, &QLineEdit::textChanged, this, [this] { Changed(); });
        AddRow(e, QStringLiteral("Low, V"), LogicalLowEdit);
        AddRow(e, QStringLiteral("High, V"), LogicalHighEdit);
        AddRow(e, QStringLiteral("Threshold, V"), LogicalThresholdEdit);
        levels->setLayout(e);

        auto* row = new QHBoxLayout;
        row->addWidget(values, 1);
        row->addWidget(levels, 1);
        auto* l = new QVBoxLayout(p);
        l->addWidget(win);
        l->addLayout(row);
        l->addStretch();
    }

    // "Warnings"
    WarningsTabSheet = NewSheet("WarningsTabSheet", "Warnings");
    {
        QWidget* p = WarningsTabSheet;
        // Made without NewCheck because toggling it has to do more than call Changed: the four
        // boxes below are enabled or disabled with it.
        CirWarningsCheckBox = new QCheckBox(QStringLiteral("Warnings"), p);
        CirWarningsCheckBox->setObjectName(QStringLiteral("CirWarningsCheckBox"));
        ui::Connect(CirWarningsCheckBox, &QCheckBox::toggled, this, [this] { CirWarningsCheckBoxClick(); });
        m_plain.push_back({[this] { CirWarningsCheckBox->setChecked(CirWarnings); },
                           [this] { CirWarnings = CirWarningsCheckBox->isChecked(); }});
        auto* group = new QGroupBox(p);
        auto* g = new QVBoxLayout(group);
        const char* names[] = {"CirWarning0CheckBox", "CirWarning1CheckBox", "CirWarning2CheckBox",
                               "CirWarning3CheckBox"};
        const char* captions[] = {"Non-connected components", "Overlapping components and wires", "Floating pins",
                                  "Possibly floating schematic"};
        for (size_t i = 0; i < 4; ++i) {
            // The position counts: names, captions, the member array and the CirWarning values all
            // use the same index, so a new warning has to be added to each of them at the same
            // place.
            CirWarningCheckBox[i] = NewCheck(group, names[i], captions[i], CirWarning[i]);
            g->addWidget(CirWarningCheckBox[i]);
        }
        auto* l = new QVBoxLayout(p);
        l->addWidget(CirWarningsCheckBox);
        l->addWidget(group);
        l->addStretch();
    }

    // The two "Mouse" pages.
    const auto wheelPage = [this](const char* sheet, const char* prefix, const QStringList& items,
                                  std::array<int*, 4> prefs, bool& invert, const char* invertName) {
        QWidget* p = NewSheet(sheet, "Mouse");
        auto* group = new QGroupBox(QStringLiteral("Mouse wheel action"), p);
        auto* g = NewGrid();
        const char* suffixes[] = {"ComboBox", "CtrlComboBox", "ShiftComboBox", "CtrlShiftComboBox"};
        const char* labels[] = {"", "Ctrl :", "Shift :", "Ctrl+Shift :"};
        for (size_t i = 0; i < 4; ++i) {
            // Puts together names such as "CirWheel" and "CtrlComboBox", giving
            // "CirWheelCtrlComboBox". The byte array has to live only until NewIndexCombo returns,
            // as the name is converted to a QString there.
            const QByteArray name = QByteArray(prefix) + suffixes[i];
            // The binding refers to the variable behind the pointer and not to the prefs array,
            // which ends with this call. The four pointers must come in the order of the suffixes:
            // no key, Ctrl, Shift, Ctrl+Shift.
            AddRow(g, QString::fromUtf8(labels[i]), NewIndexCombo(group, name.constData(), items, *prefs[i], 0));
        }
        group->setLayout(g);
        auto* l = new QVBoxLayout(p);
        l->addWidget(group);
        l->addWidget(NewCheck(p, invertName, "Invert Zoom", invert));
        l->addStretch();
        return p;
    };
    CirMouseTabSheet = wheelPage("CirMouseTabSheet", "CirWheel", {"None", "Zoom", "Hor scroll", "Vert scroll"},
                                 {&CirWheel, &CirWheelCtrl, &CirWheelShift, &CirWheelCtrlShift}, CirWheelInvertZoom,
                                 "CirWheelInvertZoomCheckBox");

    // "Graphs"
    TranViewTabSheet = NewSheet("TranViewTabSheet", "Graphs");
    {
        QWidget* p = TranViewTabSheet;
        QComboBox* size = NewFont(p, "TranFontBtn", "TranFontSizeComboBox", EvenSizes(), TranFont, TranFontDialog);
        const QStringList intervals = {"50", "75", "100", "125", "150", "200", "250", "300", "350", "400"};
        auto* grid = NewGrid();
        grid->addWidget(p->findChild<QPushButton*>(QStringLiteral("TranFontBtn")), 0, 0, 1, 2);
        AddRow(grid, QStringLiteral("Font size"), size);
        // This heading spans both columns in the next free row. The two AddRow calls after it read
        // the row count again and so land below it.
        grid->addWidget(NewLabel(p, QStringLiteral("Gridlines interval (pixels)")), grid->rowCount(), 0, 1, 2);
        AddRow(grid, QStringLiteral("Vertical"),
               NewNumberCombo(p, "TranVertSizeComboBox", intervals, TranVertSize, 100));
        AddRow(grid, QStringLiteral("Horizontal"),
               NewNumberCombo(p, "TranHorSizeComboBox", intervals, TranHorSize, 100));
        AddRow(grid, QStringLiteral("Numbers alignment"),
               NewIndexCombo(p, "TranLeftRightComboBox", {"Left", "Right"}, TranLeftRight, 0));
        auto* left = new QVBoxLayout;
        left->addLayout(grid);
        left->addStretch();
        QListWidget* colors = NewColorList(p, "TranColorsListBox",
                                           {{"Background", &TranBckColor},
                                            {"Selected background", &TranBckSelectedColor},
                                            {"Grid", &TranGridColor},
                                            {"Text", &TranFont.color},
                                            {"Cursors", &TranCursColor},
                                            {"Selection", &TranSelColor},
                                            {"Dimmed storage trace", &TranDimmedColor},
                                            {"VSWR circles", &TranVSWRColor}});
        auto* scheme = new QGroupBox(QStringLiteral("Set color scheme"), p);
        auto* s = new QHBoxLayout(scheme);
        const std::pair<const char*, const char*> buttons[] = {{"GraphColBlackBtn", "Color on black"},
                                                               {"GraphColWhiteBtn", "Color on white"},
                                                               {"GraphColGrayBtn", "Grayscale"}};
        const int schemes[] = {1, 0, 2};
        for (int i = 0; i < 3; ++i) {
            QPushButton* button = NewPageButton(scheme, buttons[i].first, buttons[i].second);
            const int n = schemes[i];
            // Section 2 selects the graphs, where the Schematic page passes 1; the scheme numbers
            // are the same on both pages.
            ui::OnClick(button, [this, n] { ColorSchemeClick(2, n); });
            s->addWidget(button);
        }
        auto* row = new QHBoxLayout;
        row->addLayout(left);
        row->addLayout(ColorColumn(colors), 1);
        auto* l = new QVBoxLayout(p);
        l->addLayout(row, 1);
        l->addWidget(scheme);
    }

    // "Traces"
    TracesTabSheet = NewSheet("TracesTabSheet", "Traces");
    {
        QWidget* p = TracesTabSheet;
        auto* grid = NewGrid();
        AddRow(grid, QStringLiteral("Trace width"), NewIndexCombo(p, "TranLineWidthComboBox", Widths(), TranLineWidth, 1));
        AddRow(grid, QStringLiteral("Phase width"),
               NewIndexCombo(p, "TranPhaseWidthComboBox", Widths(), TranPhaseWidth, 1));
        AddRow(grid, QStringLiteral("Data point size"),
               NewIndexCombo(p, "TranDataPointSizeComboBox", Widths(), TranDataPointSize, 1));
        auto* left = new QVBoxLayout;
        left->addLayout(grid);
        left->addStretch();
        // Built at run time so that the list follows the size of TranTraceColor: index 0 becomes
        // "New trace 1". The addresses of the elements are kept, so the container must not move
        // them while the form exists.
        std::vector<std::pair<QString, TColor*>> traces;
        for (size_t i = 0; i < TranTraceColor.size(); ++i)
            traces.emplace_back(QStringLiteral("New trace %1").arg(i + 1), &TranTraceColor[i]);
        auto* l = new QHBoxLayout(p);
        l->addLayout(left);
        l->addLayout(ColorColumn(NewColorList(p, "TracesColorsListBox", std::move(traces))), 1);
    }

    // "Digital/Bus"
    DigitalTabSheet = NewSheet("DigitalTabSheet", "Digital/Bus");
    {
        QWidget* p = DigitalTabSheet;
        auto* grid = NewGrid();
        AddRow(grid, QStringLiteral("Digital height"),
               NewNumberCombo(p, "DigitalHeightComboBox", EvenSizes(), DigitalHeight, 14));
        AddRow(grid, QStringLiteral("Interval"),
               NewNumberCombo(p, "DigitalIntervalComboBox", Range(0, 20, 2), DigitalInterval, 8));
        AddRow(grid, QStringLiteral("Bus height"), NewNumberCombo(p, "BusHeightComboBox", EvenSizes(), BusHeight, 16));
        QComboBox* size = NewFont(p, "DigitalFontBtn", "DigitalFontSizeComboBox", FontSizes(), BusFont, DigitalFontDialog);
        auto* fontRow = new QHBoxLayout;
        fontRow->addWidget(p->findChild<QPushButton*>(QStringLiteral("DigitalFontBtn")));
        fontRow->addWidget(NewLabel(p, QStringLiteral("Bus font size")));
        // The row count is read twice on purpose. Three AddRow calls have filled rows 1 to 3, so
        // the count is 4 and the button and label go into row 4. The count is then 5, and 5 - 1
        // puts the size list into the same row 4.
        grid->addLayout(fontRow, grid->rowCount(), 0);
        grid->addWidget(size, grid->rowCount() - 1, 1);
        AddRow(grid, QStringLiteral("Bus transition"),
               NewNumberCombo(p, "BusTransitionComboBox", {"1", "2", "4", "6", "8", "10"}, BusTransition, 2));
        auto* l = new QVBoxLayout(p);
        l->addLayout(grid);
        l->addWidget(NewLabel(p, QStringLiteral("Prefix for binary, octal, and hex numbers")));
        QComboBox* prefix = NewIndexCombo(p, "BusPrefixComboBox", {"None", "0b, 0, 0x", "0B, 0, 0X"}, BusPrefix, 0);
        auto* prefixRow = new QHBoxLayout;
        prefixRow->addWidget(prefix);
        prefixRow->addStretch();
        l->addLayout(prefixRow);
        l->addStretch();
    }

    // "Legend/Labels"
    LegendTabSheet = NewSheet("LegendTabSheet", "Legend/Labels");
    {
        QWidget* p = LegendTabSheet;
        QCheckBox* show = NewCheck(p, "LegendShowCheckBox", "Show legend", LegendShow);
        auto* grid = NewGrid();
        AddRow(grid, QStringLiteral("Font size"),
               NewNumberCombo(p, "LegendFontSizeComboBox", LegendSizes(), LegendFontSize, 8));
        // This list, the two boxes below and the colour list are kept in members because
        // LegendStyleBtnClick changes them directly.
        LegendFrameWidthComboBox = NewNumberCombo(p, "LegendFrameWidthComboBox", Widths(), LegendFrameWidth, 1);
        AddRow(grid, QStringLiteral("Frame width"), LegendFrameWidthComboBox);
        LegendColorTextCheckBox = NewCheck(p, "LegendColorTextCheckBox", "Use trace color for text", LegendColorText);
        LegendColorBoxCheckBox = NewCheck(p, "LegendColorBoxCheckBox", "Show color box", LegendColorBox);
        auto* style = new QGroupBox(QStringLiteral("Legend style"), p);
        auto* s = new QHBoxLayout(style);
        QPushButton* ver2 = NewPageButton(style, "LegendStyle2Btn", "Ver.2");
        // The style number travels with the button as a property, so one handler serves both
        // buttons.
        ver2->setProperty("tag", 2);
        QPushButton* ver3 = NewPageButton(style, "LegendStyle3Btn", "Ver.3");
        ver3->setProperty("tag", 3);
        for (QPushButton* button : {ver2, ver3}) {
            ui::OnClick(button, [this, button] { LegendStyleBtnClick(button->property("tag").toInt()); });
            s->addWidget(button);
        }
        auto* left = new QVBoxLayout;
        left->addWidget(show);
        left->addLayout(grid);
        left->addWidget(LegendColorTextCheckBox);
        left->addWidget(LegendColorBoxCheckBox);
        left->addWidget(style);
        left->addStretch();
        // LegendStyleBtnClick sets these rows by number, 0 for Text to 4 for Frame. If a row is
        // inserted or moved, the numbers there have to follow.
        LegendColorsListBox = NewColorList(p, "LegendColorsListBox",
                                           {{"Text", &LegendTextColor},
                                            {"Background", &LegendBckColor},
                                            {"Selected text", &LegendTextSelectedColor},
                                            {"Selected background", &LegendBckSelectedColor},
                                            {"Frame", &LegendFrameColor}});
        auto* l = new QHBoxLayout(p);
        l->addLayout(left);
        l->addLayout(ColorColumn(LegendColorsListBox), 1);
    }

    // "Labels"
    LabelsTabSheet = NewSheet("LabelsTabSheet", "Labels");
    {
        QWidget* p = LabelsTabSheet;
        QCheckBox* show = NewCheck(p, "LabelsShowCheckBox", "Show labels", LabelsShow);
        auto* grid = NewGrid();
        AddRow(grid, QStringLiteral("Labels font size"),
               NewNumberCombo(p, "LabelsFontSizeComboBox", LegendSizes(), LabelsFontSize, 8));
        QCheckBox* color = NewCheck(p, "LabelsColorTextCheckBox", "Use trace color for label text", LabelsColorText);
        auto* l = new QVBoxLayout(p);
        l->addWidget(show);
        l->addLayout(grid);
        l->addWidget(color);
        l->addStretch();
    }

    // "Table"
    TranTableTabSheet = NewSheet("TranTableTabSheet", "Table");
    {
        QWidget* p = TranTableTabSheet;
        QComboBox* size = NewFont(p, "TableFontBtn", "TableFontSizeComboBox", EvenSizes(), TableFont, TableFontDialog);
        auto* grid = NewGrid();
        grid->addWidget(p->findChild<QPushButton*>(QStringLiteral("TableFontBtn")), 0, 0, 1, 2);
        AddRow(grid, QStringLiteral("Font size"), size);
        AddRow(grid, QStringLiteral("Table cursor width"),
               NewIndexCombo(p, "TableCursWidthComboBox", Widths(), TableCursWidth, 1));
        AddRow(grid, QStringLiteral("Table cursor style"),
               NewIndexCombo(p, "TableCursStyleComboBox", {"Solid", "Dashed", "Dotted"}, TableCursStyle, 0));
        AddRow(grid, QStringLiteral("Phase alignment"),
               NewIndexCombo(p, "TablePhaseLeftComboBox", {"Left", "Right"}, TablePhaseLeft, 0));
        auto* digits = new QGroupBox(QStringLiteral("Significant digits"), p);
        auto* d = NewGrid();
        AddRow(d, QStringLiteral("Time/Frequency"),
               NewIndexCombo(digits, "TableTimeDigitsComboBox", Digits(), TableTimeDigits, 3));
        AddRow(d, QStringLiteral("Data"), NewIndexCombo(digits, "TableDataDigitsComboBox", Digits(), TableDataDigits, 3));
        digits->setLayout(d);
        auto* left = new QVBoxLayout;
        left->addLayout(grid);
        left->addWidget(digits);
        left->addStretch();
        QListWidget* colors = NewColorList(p, "TableColorsListBox",
                                           {{"Text", &TableFont.color},
                                            {"Background", &TableBckColor},
                                            {"Header background", &TableHeaderBckColor},
                                            {"Digital background", &TableDigitalBckColor},
                                            {"Bus background", &TableBusBckColor},
                                            {"Bus binary background", &TableBinBckColor},
                                            {"Bus octal background", &TableOctBckColor},
                                            {"Bus hex background", &TableHexBckColor},
                                            {"Bus text background", &TableTxtBckColor},
                                            {"Phase text", &TablePhaseColor},
                                            {"Phase background", &TablePhaseBckColor},
                                            {"Table cursors", &TableCursColor}});
        auto* l = new QHBoxLayout(p);
        l->addLayout(left);
        l->addLayout(ColorColumn(colors), 1);
    }

    // "Annotation"
    AnnTabSheet = NewSheet("AnnTabSheet", "Annotation");
    {
        QWidget* p = AnnTabSheet;
        QComboBox* size = NewFont(p, "AnnFontBtn", "AnnFontSizeComboBox", FontSizes(), AnnFont, AnnFontDialog);
        auto* grid = NewGrid();
        grid->addWidget(p->findChild<QPushButton*>(QStringLiteral("AnnFontBtn")), 0, 0, 1, 2);
        AddRow(grid, QStringLiteral("Font size"), size);
        AddRow(grid, QStringLiteral("Line width"), NewIndexCombo(p, "AnnLineWidthComboBox", Widths(), AnnLineWidth, 1));
        auto* digits = new QGroupBox(QStringLiteral("Significant digits"), p);
        auto* d = NewGrid();
        AddRow(d, QStringLiteral("Time/Frequency"),
               NewIndexCombo(digits, "AnnTimeDigitsComboBox", Digits(), AnnTimeDigits, 3));
        AddRow(d, QStringLiteral("Data"), NewIndexCombo(digits, "AnnDataDigitsComboBox", Digits(), AnnDataDigits, 3));
        digits->setLayout(d);
        auto* left = new QVBoxLayout;
        left->addLayout(grid);
        left->addWidget(NewCheck(p, "AnnArrowCheckBox", "Arrow", AnnArrow));
        left->addWidget(NewCheck(p, "AnnLineTraceColorCheckBox", "Draw line with trace color", AnnLineUseTraceColor));
        left->addWidget(NewCheck(p, "AnnFontTraceColorCheckBox", "Draw text with trace color", AnnFontUseTraceColor));
        left->addWidget(digits);
        left->addStretch();
        QListWidget* colors = NewColorList(
            p, "AnnColorsListBox", {{"Text", &AnnFont.color}, {"Background", &AnnBckColor}, {"Line", &AnnLineColor}});
        auto* l = new QHBoxLayout(p);
        l->addLayout(left);
        l->addLayout(ColorColumn(colors), 1);
    }

    // "Text"
    TextTabSheet = NewSheet("TextTabSheet", "Text");
    {
        QWidget* p = TextTabSheet;
        QComboBox* size = NewFont(p, "TextFontBtn", "TextFontSizeComboBox", FontSizes(), TextFont, TextFontDialog);
        auto* grid = NewGrid();
        grid->addWidget(p->findChild<QPushButton*>(QStringLiteral("TextFontBtn")), 0, 0, 1, 2);
        AddRow(grid, QStringLiteral("Font size"), size);
        AddRow(grid, QStringLiteral("Line width"),
               NewIndexCombo(p, "TextLineWidthComboBox", Widths(), TextLineWidth, 1));
        auto* left = new QVBoxLayout;
        left->addLayout(grid);
        left->addStretch();
        QListWidget* colors = NewColorList(
            p, "TextColorsListBox", {{"Text", &TextFont.color}, {"Background", &TextBckColor}, {"Line", &TextLineColor}});
        auto* l = new QHBoxLayout(p);
        l->addLayout(left);
        l->addLayout(ColorColumn(colors), 1);
    }

    // The position in the list is the stored number, and the two Mouse pages number their actions
    // differently: Zoom is 1 for the schematic but 3 here, after the horizontal and vertical zoom.
    // A value must not be carried from one page's variables to the other's.
    TranMouseTabSheet =
        wheelPage("TranMouseTabSheet", "TranWheel", {"None", "Hor zoom", "Vert zoom", "Zoom", "Hor scroll", "Vert scroll"},
                  {&TranWheel, &TranWheelCtrl, &TranWheelShift, &TranWheelCtrlShift}, TranWheelInvertZoom,
                  "TranWheelInvertZoomCheckBox");

    // "Transient"
    TranTabSheet = NewSheet("TranTabSheet", "Transient");
    {
        QWidget* p = TranTabSheet;
        auto* grid = NewGrid();
        AddRow(grid, QStringLiteral("Status update interval, ms"),
               NewNumberCombo(p, "TranStatusUpdateComboBox", Range(100, 1000, 100), TranUpdateStatusTimer, 500));
        QCheckBox* hold = NewCheck(p, "TranHoldModeCheckBox", "Suppress flickering  if graph updates in less than",
                                   TranHoldMode);
        QComboBox* time = NewNumberCombo(p, "TranHoldTimeComboBox", Range(100, 1000, 100), TranHoldTime, 300);
        auto* holdRow = new QHBoxLayout;
        holdRow->addWidget(hold);
        holdRow->addWidget(time);
        holdRow->addWidget(NewLabel(p, QStringLiteral("ms")));
        holdRow->addStretch();
        auto* l = new QVBoxLayout(p);
        l->addLayout(grid);
        l->addLayout(holdRow);
        l->addStretch();
    }

    // The category tree, in its order.
    m_nodes = {{"Preferences", -1, PrefTabSheet},    {"Application", 0, AppTabSheet},
               {"Library", 1, LibTabSheet},          {"HTTP Link", 1, HTTPTabSheet},
               {"Document", 0, DocTabSheet},         {"Save", 4, SaveTabSheet},
               {"Schematic", 4, CirViewTabSheet},    {"Drawings", 6, PictTabSheet},
               {"Components", 6, CirElemTabSheet},   {"Warnings", 6, WarningsTabSheet},
               {"Mouse", 6, CirMouseTabSheet},       {"Graphs", 4, TranViewTabSheet},
               {"Traces", 11, TracesTabSheet},       {"Digital/Bus", 11, DigitalTabSheet},
               {"Legend/Labels", 11, LegendTabSheet}, {"Labels", 11, LabelsTabSheet},
               {"Table", 11, TranTableTabSheet},     {"Annotation", 11, AnnTabSheet},
               {"Text", 11, TextTabSheet},           {"Mouse", 11, TranMouseTabSheet},
               {"Transient", 4, TranTabSheet}};
}

// ---- showing ---------------------------------------------------------------------

void TEditPreferencesForm::BuildTree()
{
    // Holds back the tree's signals while items are deleted and created, so no page change is
    // triggered from a half-built tree. FormShow selects the page afterwards.
    const QSignalBlocker quiet(TreeView);
    TreeView->clear();
    std::vector<QTreeWidgetItem*> items;
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        const Node& node = m_nodes[i];
        // parent is an index into m_nodes, or -1 for a top-level node. It must be smaller than the
        // node's own index, because items holds only what has been created so far. "Save" at index
        // 5 has parent 4, "Document". A node inserted into the table shifts the ones after it, so
        // parent numbers that point past it must be raised.
        QTreeWidgetItem* item = node.parent < 0 ? new QTreeWidgetItem(TreeView)
                                                : new QTreeWidgetItem(items[static_cast<size_t>(node.parent)]);
        item->setText(0, QString::fromUtf8(node.caption));
        // The item remembers its index in m_nodes. Captions could not identify a page, since
        // "Mouse" occurs twice.
        item->setData(0, Qt::UserRole, static_cast<int>(i));
        items.push_back(item);
    }
    TreeView->expandAll();
}

// Puts the form into a fresh state at each opening, so edits abandoned by an earlier Cancel
// disappear. AppLib has to be copied to m_libPaths before UpdateAllPref, which shows that copy in
// the memo. The first page is chosen first and stays if no start page is set or none matches.
void TEditPreferencesForm::FormShow()
{
    BuildTree();
    TreeView->setCurrentItem(TreeView->topLevelItem(0));
    // Called directly, so that page and caption fit the first node whether or not the line above
    // reports a change.
    TreeViewChange(TreeView->topLevelItem(0));
    m_libPaths = AppLib;
    UpdateAllPref();
    if (m_startSheet) {
        for (QTreeWidgetItemIterator it(TreeView); *it; ++it) {
            // Goes from the tree item through its index to the page and compares pointers.
            // Selecting the item is enough here, as the callback given to NewPageTree leads to
            // TreeViewChange.
            if (m_nodes[static_cast<size_t>((*it)->data(0, Qt::UserRole).toInt())].sheet == m_startSheet) {
                TreeView->setCurrentItem(*it);
                break;
            }
        }
    }
}

void TEditPreferencesForm::showEvent(QShowEvent* event)
{
    // A spontaneous show is the window restored while in use.
    if (!event->spontaneous())
        FormShow();
    // The base class gets the event after FormShow, when the controls already hold the current
    // values.
    ui::TForm::showEvent(event);
}

void TEditPreferencesForm::hideEvent(QHideEvent* event)
{
    // A start page counts for one opening only. A spontaneous hide, such as minimizing by the
    // window system, does not end the opening and so leaves it set.
    if (!event->spontaneous())
        m_startSheet = nullptr;
    ui::TForm::hideEvent(event);
}

void TEditPreferencesForm::TreeViewChange(QTreeWidgetItem* node)
{
    // A tree can have no current item, for instance while it is empty, and then there is no page
    // to switch to.
    if (!node)
        return;
    const Node& n = m_nodes[static_cast<size_t>(node->data(0, Qt::UserRole).toInt())];
    PageControl->setCurrentWidget(n.sheet);
    CategoryPanel->setText(QString::fromUtf8(n.caption));
}

// ---- filling and applying ------------------------------------------------------

void TEditPreferencesForm::FillColors(const ColorBinding& colors)
{
    // The rows are rebuilt from the variables, so row i belongs to items[i] again and any colour
    // chosen but not yet applied is dropped.
    colors.list->clear();
    for (const auto& [caption, color] : colors.items) {
        auto* item = new QListWidgetItem(caption, colors.list);
        SetObjColor(item, *color);
    }
}

// Also used after a rejected entry, to put the stored values back. Setting a text that differs
// runs Changed, so callers that want Apply disabled have to do that afterwards.
void TEditPreferencesForm::FillLogicalLevels()
{
    LogicalLowEdit->setText(ui::toQ(sprintf3(LogicalLow, 12)));
    LogicalHighEdit->setText(ui::toQ(sprintf3(LogicalHigh, 12)));
    LogicalThresholdEdit->setText(ui::toQ(sprintf3(LogicalThreshold, 12)));
}

// The direction from variables to controls, for all pages at once. Edits that were not applied are
// overwritten, except for the library paths, which come from m_libPaths; a caller that has changed
// AppLib must copy it there first.
void TEditPreferencesForm::UpdateAllPref()
{
    PrefPathEdit->setText(ui::toQ(m_prefFileName));
    for (const Binding& b : m_plain)
        b.fill();
    AppLibMemo->setPlainText(ui::toQ(m_libPaths));
    FillLogicalLevels();
    for (const FontBinding& f : m_fonts) {
        // The dialog takes the whole font as its pending copy. Setting the size text next can run
        // FontSizeComboBoxChange, which writes that same size into the copy again.
        f.dialog->Font = *f.pref;
        f.size->setCurrentText(QString::number(f.pref->size));
    }
    for (const ColorBinding& c : m_colors)
        FillColors(c);
    // The toggled signal comes only when a box really changes. A new check box starts unticked, so
    // with CirWarnings false the first fill sends no signal, and without this call the four boxes
    // would stay enabled.
    UpdateWarnings();
    // This has to come last, because filling the controls runs their change handlers, and those
    // enable the button.
    ApplyBtn->setEnabled(false);
}

// Accepts the levels only if low < threshold < high. The tests form one chain, so the first
// failure gives the only message. Low 0, high 5 and threshold 2.5 pass; low 5 and high 5 end with
// "High level <= Low level" before the threshold is read.
void TEditPreferencesForm::ApplyLogicalLevels()
{
    // All three or none: a circuit never sees a high level below its low one.
    const auto read = [](QLineEdit* edit, const char* name, double& value, AnsiString& error) {
        // The reason is taken from the global m_global_errstr at once, before another conversion
        // can replace it.
        if (!indig(ui::fromQ(edit->text()), value)) {
            error = AnsiString(name) + ":\n" + m_global_errstr;
            return false;
        }
        if (!IsGood(value)) {
            error = AnsiString(name) + ":\nInvalid value";
            return false;
        }
        return true;
    };
    double low = 0, high = 0, threshold = 0;
    AnsiString error;
    // The empty branches belong to the chain: when read returns false it has already set the
    // error, and entering the branch skips the remaining tests.
    if (!read(LogicalLowEdit, "Low level", low, error)) {
    } else if (!read(LogicalHighEdit, "High level", high, error)) {
    } else if (low >= high) {
        error = "High level <= Low level";
    } else if (!read(LogicalThresholdEdit, "Threshold", threshold, error)) {
    } else if (low >= threshold) {
        error = "Threshold <= Low level";
    } else if (threshold >= high) {
        error = "Threshold >= High level";
    }
    if (error.IsEmpty()) {
        LogicalLow = low;
        LogicalHigh = high;
        LogicalThreshold = threshold;
    } else {
        Err("", error);
    }
    // Needed in both cases: after an error the edits return to the stored levels, and after a
    // success they show them in the format of sprintf3.
    FillLogicalLevels();
}

// The direction from controls to variables. The order is fixed: the simple values, library paths,
// fonts, colours and levels are written first, then checked, then announced to the documents, and
// saved at the end, so that the file gets the checked values. Without a document host the
// variables still change, but nothing is announced or saved.
void TEditPreferencesForm::Apply()
{
    for (const Binding& b : m_plain)
        b.apply();
    AppLib = m_libPaths;
    for (const FontBinding& f : m_fonts) {
        *f.pref = f.dialog->Font;
        // The size comes from the list's text, with 8 for text that is not a number. The
        // assignment before it also copied the dialog's colour; the loop below replaces that with
        // the colour of the list row, so the two loops must not change places.
        f.pref->size = WholeNumber(f.size->currentText(), 8);
    }
    // Font colours are items of the lists as well.
    for (const ColorBinding& c : m_colors)
        for (int i = 0; i < c.list->count() && i < static_cast<int>(c.items.size()); ++i)
            *c.items[static_cast<size_t>(i)].second = GetObjColor(c.list->item(i));
    ApplyLogicalLevels();
    // When the check returns false, the controls are filled again so that they show the values as
    // they stand after it.
    if (!CheckPreferences())
        UpdateAllPref();
    NewPrefs(false);
    // Repeated here because ApplyLogicalLevels rewrites its edits, which can enable the button
    // again after the values were applied.
    ApplyBtn->setEnabled(false);
    if (CDocHost* host = DocHost())
        host->SaveLoadPreferences(true, m_prefFileName, true, true);
}

void TEditPreferencesForm::UpdateWarnings()
{
    // Only the access changes. A disabled box keeps its tick and is still applied, so turning the
    // warnings off and on again does not lose the selection.
    for (QCheckBox* box : CirWarningCheckBox)
        box->setEnabled(CirWarningsCheckBox->isChecked());
}

void TEditPreferencesForm::NewPrefs(bool flag)
{
    // Recorded before the host is looked up, so the call is noted even when there is no host. The
    // flag is true only when the graphs' colour scheme was changed.
    m_calls.Record(flag ? "NewPrefs true" : "NewPrefs false");
    if (CDocHost* host = DocHost())
        host->NewPrefs(flag);
}

// ---- handlers ------------------------------------------------------------------

void TEditPreferencesForm::Changed()
{
    // Notes that something was touched, not that a value differs: ticking a box and clearing it
    // again leaves the button enabled until the next Apply or refill.
    ApplyBtn->setEnabled(true);
}

void TEditPreferencesForm::ApplyBtnClick()
{
    Apply();
}

void TEditPreferencesForm::OkBtnClick()
{
    // Applies even if nothing was edited and the Apply button is disabled. It has to run before
    // the form is given its result.
    Apply();
    // A closed modal form answers Cancel, with or without applying.
    SetModalResult(ui::mrCancel);
}

// Nothing has to be undone, since pending edits are replaced at the next opening. What has already
// reached the variables stays: earlier uses of Apply, a reset, a loaded file or a colour scheme.
void TEditPreferencesForm::CancelBtnClick()
{
    SetModalResult(ui::mrCancel);
}

void TEditPreferencesForm::ResetLabelClick()
{
    if (!Ask("Preferences", "Reset all preferences to default?"))
        return;
    // Works on the variables directly, without waiting for Apply, so Cancel does not take it back.
    // The refill below also drops pending edits on all pages. This handler does not save; the next
    // Apply or OK does.
    SetDefaultPreferences(0, 0);
    // The reset library paths, or the next Apply would put the old ones back.
    m_libPaths = AppLib;
    UpdateAllPref();
    NewPrefs(false);
}

// section is 1 for the schematic and 2 for the graphs, and selects both the title of the question
// and the group of preferences that is set. scheme is 0 for white, 1 for black and 2 for
// grayscale; it indexes texts, so the range check has to come before the question.
void TEditPreferencesForm::ColorSchemeClick(int section, int scheme)
{
    static const char* const texts[] = {"Set to color with white background?", "Set to color with black background?",
                                        "Set to grayscale?"};
    if (scheme < 0 || scheme > 2)
        return;
    if (!Ask(section == 1 ? "Schematic color scheme" : "Graphs color scheme", texts[scheme]))
        return;
    SetDefaultPreferences(section, scheme);
    // Refills all bound controls, not only the colours, so edits waiting on other pages are lost
    // when a scheme is set.
    UpdateAllPref();
    // The graphs' scheme recolours existing traces as well.
    NewPrefs(section == 2);
}

void TEditPreferencesForm::SaveLabelClick()
{
    SavePreferencesDialog.Title = "Save Preferences";
    SavePreferencesDialog.DefaultExt = "zqp";
    SavePreferencesDialog.Filter = "Preferences (*.zqp)|*.zqp|All files (*.*)|*.*";
    SavePreferencesDialog.Options = ui::ofOverwritePrompt | ui::ofHideReadOnly;
    // A cancelled dialog or a missing host ends it here. Nothing is applied first, so edits still
    // pending in the controls do not reach the file.
    if (!SavePreferencesDialog.Execute() || !DocHost())
        return;
    DocHost()->SaveLoadPreferences(true, SavePreferencesDialog.FileName, true, true);
}

void TEditPreferencesForm::LoadLabelClick()
{
    OpenPreferencesDialog.Title = "Open Preferences";
    OpenPreferencesDialog.DefaultExt = "zqp";
    OpenPreferencesDialog.Filter = "Preferences (*.zqp)|*.zqp|All files (*.*)|*.*";
    // Unlike saving, which asks before overwriting, opening insists on a path and a file that
    // exist.
    OpenPreferencesDialog.Options = ui::ofPathMustExist | ui::ofFileMustExist | ui::ofHideReadOnly;
    if (!OpenPreferencesDialog.Execute() || !DocHost())
        return;
    DocHost()->SaveLoadPreferences(false, OpenPreferencesDialog.FileName, false, true);
    // The loaded library paths, or the next Apply would put the old ones back.
    m_libPaths = AppLib;
    // After a load the variables are already up to date, so they only have to be shown and
    // announced. Edits pending before the load are replaced.
    UpdateAllPref();
    NewPrefs(false);
}

// Ends the form with the result that EditPreferences tests as 4, which opens the start-up form.
// Nothing is applied, so pending edits are gone when this form is shown again.
void TEditPreferencesForm::StartUpBtnClick()
{
    SetModalResult(ui::mrOther);
}

void TEditPreferencesForm::ColorsListBoxDblClick(QListWidget* list)
{
    // Only the list is passed on, so a new colour stays in its row until Apply copies it to the
    // variable. A false result leaves the Apply button as it was.
    if (editcolor(list))
        Changed();
}

void TEditPreferencesForm::EditLibBtnClick()
{
    if (!EditStringsForm)
        return;
    // The editor is a global form with its own state, so title, button and text are set before
    // each use.
    EditStringsForm->setWindowTitle(QStringLiteral("Edit Libraries"));
    EditStringsForm->PlusBtn->setVisible(true);
    EditStringsForm->EditStringsMemo->setPlainText(ui::toQ(m_libPaths));
    if (EditStringsForm->ShowModal() != ui::mrOk)
        return;
    const AnsiString text = ui::fromQ(EditStringsForm->EditStringsMemo->toPlainText());
    // OK without a change is treated like Cancel, so it does not enable Apply.
    if (text == m_libPaths)
        return;
    // Only the memo is refilled: the other pages keep their pending edits.
    m_libPaths = text;
    AppLibMemo->setPlainText(ui::toQ(m_libPaths));
    Changed();
}

void TEditPreferencesForm::LibSavedCmpBtnClick()
{
    ui::TFolderDialog dialog(this);
    dialog.Title = "Select directory";
    // No call to Changed is needed: setText sends textChanged when the folder differs, and
    // NewTextEdit has connected that signal.
    if (dialog.Execute())
        LibSavedCmpEdit->setText(ui::toQ(dialog.Folder));
}

// Runs on any toggle, including one made by UpdateAllPref while filling, and not only on a click
// by the user.
void TEditPreferencesForm::CirWarningsCheckBoxClick()
{
    Changed();
    UpdateWarnings();
}

// Sets a preset in the controls only; the variables follow with Apply. Ver.3 takes its colours
// from the graph variables, so it uses the applied graph colours and not those still pending on
// the Graphs page. Any other tag leaves the controls as they are.
void TEditPreferencesForm::LegendStyleBtnClick(int tag)
{
    // The rows must exist, which they do once UpdateAllPref has filled the list.
    const auto set = [this](int row, TColor color) { SetObjColor(LegendColorsListBox->item(row), color); };
    if (tag == 2 || tag == 3) {
        const bool ver3 = tag == 3;
        LegendFrameWidthComboBox->setCurrentText(QStringLiteral("2"));
        // The two boxes are opposites: Ver.3 marks a trace by the colour of its text, Ver.2 by a
        // colour box beside it.
        LegendColorTextCheckBox->setChecked(ver3);
        LegendColorBoxCheckBox->setChecked(!ver3);
        set(0, ver3 ? TranFont.color : 0x000000);
        set(1, ver3 ? TranBckColor : 0xFFFFFF);
        set(2, ver3 ? TranFont.color : 0xFFFFFF);
        set(3, ver3 ? TranBckSelectedColor : 0x800000);
        set(4, 0x808080);
    }
    LegendColorsListBox->viewport()->update();
    Changed();
}

void TEditPreferencesForm::FontBtnClick(int font)
{
    const FontBinding& f = m_fonts[static_cast<size_t>(font)];
    if (!f.dialog->Execute())
        return;
    // The size list has to follow the dialog, because Apply takes the size from the list. The
    // separate call to Changed is still needed: a new typeface with the same size leaves the text
    // alone and sends no signal.
    f.size->setCurrentText(QString::number(f.dialog->Font.size));
    Changed();
}

// Keeps the dialog's font in step with the list, so that the dialog opens with the size shown. It
// runs at every keystroke: typing "12" gives 1 and then 12, and an emptied field counts as 8 until
// a number is entered.
void TEditPreferencesForm::FontSizeComboBoxChange(int font)
{
    const FontBinding& f = m_fonts[static_cast<size_t>(font)];
    f.dialog->Font.size = WholeNumber(f.size->currentText(), 8);
    Changed();
}

// Called from the font dialog while it is open. It applies the whole form, not just this font, so
// edits pending on other pages take effect too. The size text must be set before Apply, which
// would otherwise write the old size from the list.
void TEditPreferencesForm::FontDialogApply(int font)
{
    const FontBinding& f = m_fonts[static_cast<size_t>(font)];
    f.size->setCurrentText(QString::number(f.dialog->Font.size));
    Apply();
}

// Both global forms must have been created before this is called. A result of 4 from either form
// means a switch to the other one; any other result ends the loop and is returned. For example, 4
// from the preferences, 4 from the start-up form and then Cancel from the preferences returns
// Cancel.
int EditPreferences()
{
    int result = EditPreferencesForm->ShowModal();
    while (result == 4) {
        StartUpForm->m_firstRun = false;
        result = StartUpForm->ShowModal();
        // Leaves with the start-up form's own result, so the preferences are not shown again after
        // it was closed in another way.
        if (result != 4)
            break;
        result = EditPreferencesForm->ShowModal();
    }
    return result;
}

#pragma once
// The preferences dialog. It edits its controls, not the preferences: these
// change only when the user applies (Apply, OK, the font dialogs' Apply),
// resets, picks a colour scheme or opens a preferences file. Applying
// writes every control back, corrects out-of-range values, passes the
// change to every window and saves the program's preferences file.

#include "AnsiString.h"
#include "CallLog.h"
#include "Canvas.h"
#include "FileDialogs.h"
#include "FontDialog.h"
#include "Form.h"

#include <array>
#include <functional>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

class TEditPreferencesForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TEditPreferencesForm(QWidget* parent);

    QTreeWidget* TreeView;
    QLabel* CategoryPanel;
    QStackedWidget* PageControl;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    QPushButton* ApplyBtn;

    // The pages, one per node of the tree.
    QWidget* PrefTabSheet;
    QWidget* AppTabSheet;
    QWidget* LibTabSheet;
    QWidget* HTTPTabSheet;
    QWidget* DocTabSheet;
    QWidget* SaveTabSheet;
    QWidget* CirViewTabSheet;
    QWidget* PictTabSheet;
    QWidget* CirElemTabSheet;
    QWidget* WarningsTabSheet;
    QWidget* CirMouseTabSheet;
    QWidget* TranViewTabSheet;
    QWidget* TracesTabSheet;
    QWidget* DigitalTabSheet;
    QWidget* LegendTabSheet;
    QWidget* LabelsTabSheet;
    QWidget* TranTableTabSheet;
    QWidget* AnnTabSheet;
    QWidget* TextTabSheet;
    QWidget* TranMouseTabSheet;
    QWidget* TranTabSheet;

    QLineEdit* PrefPathEdit;
    QPushButton* SaveBtn;
    QPushButton* LoadBtn;
    QPushButton* ResetBtn;
    QPushButton* PrefStartUpBtn;
    QPlainTextEdit* AppLibMemo;
    QPushButton* EditLibBtn;
    QLineEdit* LibSavedCmpEdit;
    QPushButton* LibSavedCmpBtn;
    QCheckBox* SaveTranCheckBox;
    QCheckBox* SaveACCheckBox;
    QCheckBox* SaveScriptCheckBox;
    QLineEdit* LogicalLowEdit;
    QLineEdit* LogicalHighEdit;
    QLineEdit* LogicalThresholdEdit;
    QCheckBox* CirWarningsCheckBox;
    std::array<QCheckBox*, 4> CirWarningCheckBox{};
    QComboBox* LegendFrameWidthComboBox;
    QCheckBox* LegendColorTextCheckBox;
    QCheckBox* LegendColorBoxCheckBox;
    QListWidget* LegendColorsListBox;

    // Each font page's working copy of its preference font.
    ui::TFontDialog CirFontDialog{this};
    ui::TFontDialog CirElemFontDialog{this};
    ui::TFontDialog TranFontDialog{this};
    ui::TFontDialog TableFontDialog{this};
    ui::TFontDialog DigitalFontDialog{this};
    ui::TFontDialog PictFontDialog{this};
    ui::TFontDialog AnnFontDialog{this};
    ui::TFontDialog TextFontDialog{this};
    ui::TOpenDialog OpenPreferencesDialog{this};
    ui::TSaveDialog SavePreferencesDialog{this};

    // The page the next showing opens on; it lasts for one showing.
    QWidget* m_startSheet = nullptr;
    // The library paths being edited; AppLib takes them on Apply.
    AnsiString m_libPaths;
    // "NewPrefs true|false" for every change passed to the windows.
    ui::CCallLog m_calls;

    void UpdateAllPref();
    void Apply();
    void UpdateWarnings();

    void FormShow();
    void TreeViewChange(QTreeWidgetItem* node);
    void Changed();
    void ApplyBtnClick();
    void OkBtnClick();
    void CancelBtnClick();
    void ResetLabelClick();
    // section 1 schematic, 2 graphs; scheme 0 on white, 1 on black, 2 grey.
    void ColorSchemeClick(int section, int scheme);
    void SaveLabelClick();
    void LoadLabelClick();
    void StartUpBtnClick();
    void ColorsListBoxDblClick(QListWidget* list);
    void EditLibBtnClick();
    void LibSavedCmpBtnClick();
    void CirWarningsCheckBoxClick();
    void LegendStyleBtnClick(int tag);
    // The font family, by the font's place in m_fonts.
    void FontBtnClick(int font);
    void FontSizeComboBoxChange(int font);
    void FontDialogApply(int font);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Binding {
        std::function<void()> fill;
        std::function<void()> apply;
    };
    struct FontBinding {
        ui::FontSpec* pref;
        ui::TFontDialog* dialog;
        QComboBox* size;
    };
    struct ColorBinding {
        QListWidget* list;
        std::vector<std::pair<QString, TColor*>> items;
    };

    QWidget* NewSheet(const char* name, const char* caption);
    QCheckBox* NewCheck(QWidget* page, const char* name, const char* caption, bool& pref);
    QComboBox* NewIndexCombo(QWidget* page, const char* name, const QStringList& items, int& pref, int offset);
    QComboBox* NewNumberCombo(QWidget* page, const char* name, const QStringList& items, int& pref, int fallback);
    QLineEdit* NewTextEdit(QWidget* page, const char* name, AnsiString& pref);
    QComboBox* NewFont(QWidget* page, const char* button, const char* sizeList, const QStringList& sizes,
                       ui::FontSpec& pref, ui::TFontDialog& dialog);
    QListWidget* NewColorList(QWidget* page, const char* name, std::vector<std::pair<QString, TColor*>> items);
    void FillColors(const ColorBinding& colors);
    void ApplyLogicalLevels();
    void FillLogicalLevels();
    void NewPrefs(bool flag);

    void BuildPages();
    void BuildTree();

    std::vector<Binding> m_plain;
    std::vector<FontBinding> m_fonts;
    std::vector<ColorBinding> m_colors;
    // Tree order: caption, parent's place (-1 the root), page.
    struct Node {
        const char* caption;
        int parent;
        QWidget* sheet;
    };
    std::vector<Node> m_nodes;
};

extern TEditPreferencesForm* EditPreferencesForm;

// The preferences command: the preferences dialog and the first-run wizard
// in turn while either answers 4; the first other result.
int EditPreferences();

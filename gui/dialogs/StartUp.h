#pragma once
// The start-up wizard: pages that set the preferences that change the
// program's look most (colour schemes, tool bars, components bar, legend,
// labels, the summary of new schematics) and notes on the program folder,
// help and file format. Its choices are set anew at every showing, so a
// cancelled run leaves nothing behind. Finish resets the preferences to
// their defaults, applies the choices and saves the file at once; Cancel
// changes nothing; "Preferences..." answers 4 (the caller then shows the
// preferences dialog) without applying anything.

#include "AnsiString.h"
#include "Form.h"

#include <functional>
#include <utility>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

class TStartUpForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TStartUpForm(QWidget* parent);

    // True when shown as the first-run guide: the greeting is shown then.
    bool m_firstRun = true;
    // Why the preferences file could not be read, when it exists; the
    // greeting says so instead of "not found".
    AnsiString m_readError;
    // The shown page's index in TabSheetList.
    int m_pageIndex = 0;
    // The pages in the order Next and Previous walk them.
    std::vector<QWidget*> TabSheetList;

    QLabel* TitlePanel;
    QStackedWidget* PageControl;
    QWidget* StartTabSheet;
    QWidget* ApplicationTabSheet;
    QWidget* ColorTabSheet;
    QWidget* ToolbarTabSheet;
    QWidget* ComponentsTabSheet;
    QWidget* Legend2TabSheet;
    QWidget* LegendTabSheet;
    QWidget* LabelsTabSheet;
    QWidget* PropertiesTabSheet;
    QWidget* HelpTabSheet;
    QWidget* FilesTabSheet;
    QWidget* EndTabSheet;

    QFrame* StartUpShape;
    QPlainTextEdit* StartUpMemo;
    QLineEdit* ApplicationPathEdit;
    QFrame* ApplicationPFPanel;
    // The items of a radio group are its buttons with ids 0 to 2.
    QGroupBox* ColorCirRadioGroup;
    QGroupBox* ColorGraphsRadioGroup;
    QButtonGroup* ColorCirButtons;
    QButtonGroup* ColorGraphsButtons;
    QComboBox* ToolbarComboBox;
    QCheckBox* ComponentsCheckBox;
    QCheckBox* Legend2CheckBox;
    QCheckBox* LegendCheckBox;
    QCheckBox* LabelsCheckBox;
    QLineEdit* DocAuthorEdit;
    QLineEdit* DocOrganizationEdit;
    QPlainTextEdit* HelpNotFoundMemo;
    QLabel* HelpLabel;
    QPlainTextEdit* HelpMemo;

    QPushButton* PreviousBtn;
    QPushButton* NextBtn;
    QPushButton* FinishBtn;
    QPushButton* CancelBtn;
    QPushButton* PreferencesBtn;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The pictures of one option page; the one shown is chosen by index.
    struct Pictures {
        std::vector<QLabel*> images;
        void Show(int index) const;
    };

    QWidget* NewPage(const char* name, const char* heading);
    QLabel* NewText(QWidget* page, const QString& text);
    QLabel* NewLocation(QWidget* page, const char* where);
    QGroupBox* NewRadioGroup(QWidget* page, const char* name, const char* caption, QButtonGroup*& buttons);
    QCheckBox* NewCheckBox(QWidget* page, const char* name, const char* caption);
    // A picture's label, drawn at the form's first showing: most starts
    // never show the guide.
    QLabel* NewImage(QWidget* page, const QString& name, QSize size, std::function<QPixmap()> draw);
    void DrawPictures();

    void FormShow();
    void ShowPage(int index);
    void UpdateAll();
    void NextBtnClick();
    void PreviousBtnClick();
    void FinishBtnClick();

    // The summary texts as shown: an unedited text keeps its bytes, also
    // those that are not UTF-8.
    AnsiString m_shownAuthor;
    AnsiString m_shownOrganization;
    Pictures m_cirColors;       // by schematic scheme
    Pictures m_graphColors;     // by graph scheme
    Pictures m_toolbars;        // top and right, top; each on white, on black
    Pictures m_components;      // shown, hidden; each by schematic scheme
    Pictures m_legendStyles;    // ordinary, version 2; each by graph scheme
    Pictures m_legends;         // none, shown, version 2; each by graph scheme
    Pictures m_labels;          // shown, hidden; each by graph scheme
    std::vector<std::pair<QLabel*, std::function<QPixmap()>>> m_undrawn;
};

extern TStartUpForm* StartUpForm;

#pragma once
// List: the modal editor of a list value (a time or logic list, a function
// or frequency table), as text lines or a table, with generators from a
// function, a copy of a trace, text files and a plot of the points. The
// caller sets the engine document, the value text, the list kind, the
// list-file flag, the file name and the caption, shows it modally and on
// OK (1) reads the text and the file name back.

#include "AnsiString.h"
#include "FileDialogs.h"
#include "Form.h"
#include "GeneratorPanels.h"

#include <string>
#include <vector>

class CDoc;
class CTraces;
class CTran;
class QAction;
class QCheckBox;
class QImage;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTabWidget;
class QToolButton;
class QWidget;
struct TRect;

namespace ui {
class TCanvas;
class TPaintBox;
}  // namespace ui

class TEditListStringsForm : public ui::TForm, public CGeneratorPanels {
    Q_OBJECT
public:
    explicit TEditListStringsForm(QWidget* parent);

    CDoc* m_doc = nullptr;
    // A parameter: the numbers of every point, in point order, as comma
    // text. A list file (m_keepLines): its whole lines as comma text.
    AnsiString m_text;
    // 4 time list, 5 logic list, 6 function table, 20 frequency table.
    int m_kind = 0;
    // A list file: a header line is kept and OK stores the lines as they are.
    bool m_keepLines = false;
    // A list file's name; after a save the name saved under.
    AnsiString m_fileName;
    // Frequency tables show their magnitudes in dB; kept for the next opening.
    bool m_dB = false;

    QToolButton* OpenPWLBtn;
    QToolButton* SavePWLBtn;
    QToolButton* ClearBtn;
    ui::TPaintBox* PaintBox;
    QMenu* PWLPopupMenu;
    // "Image" items, tags 0 (clipboard) to 3 (PNG).
    QAction* ImageItems[4];
    QTabWidget* PWLPageControl;
    QWidget* ListTabSheet;
    QWidget* TableTabSheet;
    QWidget* AppTabSheet;
    QWidget* TraceTabSheet;
    QWidget* ToolsTabSheet;
    QPlainTextEdit* EditStringsMemo;
    QTableWidget* TableStringGrid;
    QListWidget* TraceListBox;
    QLabel* TracesLabel;
    QPushButton* TraceAddBtn;
    QCheckBox* ShowPointsCheckBox;
    QCheckBox* GridCheckBox;
    QCheckBox* NumbersCheckBox;
    QCheckBox* LogHorCheckBox;
    QCheckBox* LogVertCheckBox;
    QCheckBox* dBCheckBox;
    QPushButton* UpdateBtn;
    QPushButton* OkBtn;
    QPushButton* CancelBtn;
    ui::TOpenDialog OpenDialog;
    ui::TSaveDialog SaveDialog;

    void FormShow();
    void UpdateBtnClick();
    void dBCheckBoxClick();
    void PWLPageControlChange(int page);
    void ClearBtnClick();
    void OkBtnClick();
    void CancelBtnClick();
    void OpenPWLBtnClick();
    void SavePWLBtnClick();
    void TranAddBtnClick();
    void ACAddBtnClick();
    void TraceListBoxClick();
    void TraceAddBtnClick();
    void SaveListStringImage(int tag);

    // The plot as the paint box shows it, on white, the box's size.
    QImage PlotImage();
    // The memo's lines.
    std::vector<std::string> ListLines() const;
    bool HasHeader() const { return m_hasHeader; }
    bool ListCurrent() const { return m_listCurrent; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    int Columns() const;
    CTran* Store() const;
    CTraces* Traces() const;
    void SetListLines(const std::vector<std::string>& lines);
    void ClearTable();
    void ClearData();
    void TableToList();
    void ListToTable();
    // The table's data into the list when the table holds it.
    void TakeTable();
    void RefreshTable();
    // Checks and sorts the list; false (with the box) on a bad line.
    bool FormatList();
    void ListToGraph();
    void ShowListPage();
    // A generator's result shown: its lines unless refused, its message.
    void Added(EAdded added, const std::vector<std::string>& lines, const std::string& error);
    void DrawPlot(ui::TCanvas* canvas, int width, int height);
    void DrawGraph(ui::TCanvas* canvas, const TRect& rect, const std::vector<double>& points, int column);
    // Axes of a logarithmic frequency scale: decades along the bottom.
    void DrawLogAxes(ui::TCanvas* canvas, const TRect& rect, double x0, double x1, double y0, double y1);
    // Writes the memo's lines to path; false with the box on failure.
    bool WriteList(const AnsiString& path, const char* caption);

    bool m_hasHeader = false;
    bool m_listCurrent = true;
    bool m_updating = false;
};

extern TEditListStringsForm* EditListStringsForm;

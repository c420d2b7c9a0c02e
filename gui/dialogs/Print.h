#pragma once
// Preview: the one dialog that turns a document window into a picture.
// Callers set m_doc, m_winKind and m_action and show it modally; it copies
// the window's picture to the clipboard (action 0), saves it as BMP, JPEG
// or PNG (1-3, the kinds of SaveImage) or prints it (4), after showing a
// preview of the result. Window kinds: 0 schematic, 1 transient, 9 AC, 2
// and 10 the floating value tables, any other the document's tool window
// of that kind. The two options last while the program runs.

#include "FileDialogs.h"
#include "Form.h"

#include <functional>
#include <memory>
#include <optional>

class CGuiDoc;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QPrinter;
class QPushButton;

namespace ui {
class QPainterCanvas;
class TPaintBox;
}  // namespace ui

// What the dialog draws of one window, in that window's pixels: the plot
// (or the whole window) over width × plotHeight and, below it, a docked
// table tableHeight high, which draws from its own top left corner.
struct SPrintSource {
    int width = 0;
    int plotHeight = 0;
    int tableHeight = 0;
    std::function<void(ui::QPainterCanvas&)> drawPlot;
    std::function<void(ui::QPainterCanvas&)> drawTable;
};

class TPrintForm : public ui::TForm {
    Q_OBJECT
public:
    explicit TPrintForm(QWidget* parent);
    ~TPrintForm() override;

    CGuiDoc* m_doc = nullptr;  // not owned
    int m_winKind = 0;
    // 0 copy to the clipboard, 1 BMP, 2 JPEG, 3 PNG, 4 print.
    int m_action = 0;
    bool m_bw = false;
    bool m_frame = true;

    // The entry of the printer list that writes a PDF file; always there.
    static const QString kPdfPrinter;

    // Finds the window of a kind in a document: none when the document
    // has no such window. DocumentSource by default; tests put in windows
    // that draw what they expect.
    using SourceFinder = std::function<std::optional<SPrintSource>(CGuiDoc* doc, int kind)>;
    static SourceFinder s_findSource;
    static std::optional<SPrintSource> DocumentSource(CGuiDoc* doc, int kind);

    QGroupBox* OptionsGroup;
    QCheckBox* BWCheckBox;
    QCheckBox* FrameCheckBox;
    QGroupBox* PrinterGroup;
    QComboBox* PrinterComboBox;
    QPushButton* SetupButton;
    QCheckBox* PreviewCheckBox;
    QPushButton* PrintButton;
    QPushButton* CloseButton;
    QWidget* PreviewPanel;
    QFrame* PrintPageShape;
    QWidget* PaintPanel;
    ui::TPaintBox* PaintBox;

    // The printer that action 4 prints on, made when first needed.
    QPrinter& Printer();
    QString CurrentPrinter() const { return m_printerName; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void OptionClick();
    void PrinterComboBoxChange();
    void SetupButtonClick();
    void PrintButtonClick();
    void PreviewPaint();

    // The printer list with the current printer selected; false when it
    // is empty.
    bool FillPrinters();
    void SelectPrinter(const QString& name);
    // The picture for the preview (into the paint box) or for the action
    // (to SaveImage).
    void Draw(bool preview);
    void Print(ui::QPainterCanvas& canvas, const SPrintSource& source);
    // The window mapped from its own w × plotHeight pixels onto the
    // canvas rectangle at left, top, width × height (the picture with the
    // table); the mapping is reset after.
    void DrawWindow(ui::QPainterCanvas& canvas, const SPrintSource& source, int left, int top, int width, int height);
    void DrawFrames(ui::QPainterCanvas& canvas, const SPrintSource& source, int left, int top, int width,
                    int height);
    std::optional<SPrintSource> FindSource() const;

    std::unique_ptr<QPrinter> m_printer;
    QString m_printerName;
    ui::TSaveDialog m_pdfDialog;
    // A control painted into the picture lays out its window, which sends
    // the preview panel's pending resize back here: no paint runs inside
    // another, and one skipped meanwhile runs once the drawing is done.
    bool m_drawingWindow = false;
    bool m_previewAgain = false;
};

extern TPrintForm* PrintForm;

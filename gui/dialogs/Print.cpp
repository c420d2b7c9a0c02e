/*
 * Turns a document window into a picture for the preview, for copying or saving, or for the
 * printer. FindSource describes the window as a size with drawing callbacks; Draw and Print work
 * out where it goes, DrawWindow runs the callbacks through a scaling painter and DrawFrames
 * outlines the result. The caller sets m_doc, m_winKind and m_action before the dialog is shown,
 * since FormShow arranges the controls by them. Printing and black-and-white are global flags held
 * by CDrawFlags for one output, and m_drawingWindow keeps one drawing from starting inside
 * another.
 */
#include "Print.h"

#include "CirWin.h"
#include "Drawing.h"
#include "FreqWin.h"
#include "Globals.h"
#include "GuiDoc.h"
#include "Guard.h"
#include "Modal.h"
#include "PaintBox.h"
#include "Preferences.h"
#include "PrintLayout.h"
#include "QPainterCanvas.h"
#include "QtText.h"
#include "SaveImage.h"
#include "Sheet.h"
#include "ToolWin.h"
#include "TranTable.h"
#include "TranWin.h"
#include "Utils.h"
#include "xml.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLayout>
#include <QMoveEvent>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <vector>

TPrintForm* PrintForm = nullptr;

// Serves both as the text in the printer list and as the value compared with m_printerName to tell
// a PDF from a real printer.
const QString TPrintForm::kPdfPrinter = QStringLiteral("Print to file (PDF)");

// The finder can be replaced; with none set, FindSource reports no source.
TPrintForm::SourceFinder TPrintForm::s_findSource = &TPrintForm::DocumentSource;

namespace {

using printlayout::MulDiv;
using printlayout::SPlace;

// Both tables are indexed by m_action and kPrintAction is the place of "Print" in them, so the
// three must change together. Action 2 gives the title "Save to JPG - Preview" and the button
// "Save".
const char* const kActionNames[] = {"Copy to clipboard", "Save to BMP", "Save to JPG", "Save to PNG", "Print"};
const char* const kButtonTexts[] = {"Copy", "Save", "Save", "Save", "Print"};
constexpr int kPrintAction = 4;

// The drawing flags for one output; cleared however it ends.
class CDrawFlags {
public:
    CDrawFlags(bool print, bool bw)
    {
        _is_print_ = print;
        _is_bw_ = bw;
    }
    // The flags go back to false, not to their earlier values, so two of these objects must not
    // overlap: the end of the inner one would clear the flags of the outer one.
    ~CDrawFlags()
    {
        _is_print_ = false;
        _is_bw_ = false;
    }
    // A copy would clear the flags as soon as it was destroyed, while the original output was
    // still being drawn.
    CDrawFlags(const CDrawFlags&) = delete;
    CDrawFlags& operator=(const CDrawFlags&) = delete;
};

// A window that fails while it draws leaves what it drew so far.
void DrawGuarded(const std::function<void(ui::QPainterCanvas&)>& draw, ui::QPainterCanvas& canvas)
{
    // A source may come without a callback, and calling an empty std::function throws.
    if (!draw)
        return;
    try {
        draw(canvas);
    } catch (...) {
    }
}

// The geometry events Qt still holds for a control, sent now.
void SendPendingGeometry(QWidget* w)
{
    // Qt postpones move and resize events for widgets that are not shown and marks them with these
    // attributes. The mark is cleared first, so that the same event is not delivered again at the
    // next showing.
    if (w->testAttribute(Qt::WA_PendingMoveEvent)) {
        w->setAttribute(Qt::WA_PendingMoveEvent, false);
        QMoveEvent move(w->pos(), w->pos());
        QCoreApplication::sendEvent(w, &move);
    }
    if (w->testAttribute(Qt::WA_PendingResizeEvent)) {
        w->setAttribute(Qt::WA_PendingResizeEvent, false);
        // The size before the change is not known here, so the old size is passed as invalid.
        QResizeEvent resize(w->size(), QSize());
        QCoreApplication::sendEvent(w, &resize);
    }
}

// A control painted as it lies on screen: polished, its layouts run and
// its pending geometry events sent (its parents' first) before it paints.
void RenderControl(QWidget* control, QPainter& painter)
{
    // Collects the control and its parents up to their window. The loop below walks the list
    // backwards, window first, because a parent's layout decides the size its children get.
    std::vector<QWidget*> chain;
    for (QWidget* w = control; w; w = w->isWindow() ? nullptr : w->parentWidget())
        chain.push_back(w);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        (*it)->ensurePolished();
        if (QLayout* l = (*it)->layout())
            l->activate();
        SendPendingGeometry(*it);
    }
    // The layouts above may have moved or resized children, so their events are sent as well;
    // child windows are left out because they are not painted as part of the control.
    for (QWidget* child : control->findChildren<QWidget*>())
        if (!child->isWindow())
            SendPendingGeometry(child);
    control->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
}

// Fills in the sizes and the docked table; the caller adds drawPlot. A box of 600 by 400 with a
// table 150 high gives width 600, plotHeight 400 and tableHeight 150. The callback keeps a bare
// pointer, so the source must not outlive the table.
SPrintSource PlotSource(const TRect& box, QWidget* table)
{
    SPrintSource s;
    s.width = box.right - box.left;
    s.plotHeight = box.bottom - box.top;
    if (table) {
        s.tableHeight = table->height();
        s.drawTable = [table](ui::QPainterCanvas& canvas) { RenderControl(table, canvas.Painter()); };
    }
    return s;
}

// A control that paints itself, as it shows on screen.
SPrintSource WidgetSource(QWidget* widget)
{
    SPrintSource s;
    s.width = widget->width();
    s.plotHeight = widget->height();
    s.drawPlot = [widget](ui::QPainterCanvas& canvas) { RenderControl(widget, canvas.Painter()); };
    return s;
}

}  // namespace

// Maps a window kind to its size and drawing callbacks, or to nothing when the window does not
// exist. The callbacks hold bare pointers to the document or its windows, so a source is for use
// at once, not for keeping.
std::optional<SPrintSource> TPrintForm::DocumentSource(CGuiDoc* doc, int kind)
{
    if (!doc)
        return std::nullopt;
    switch (kind) {
    case 0: {
        TCirWinForm* win = doc->m_cirWin;
        if (!win || !win->PaintBox)
            return std::nullopt;
        SPrintSource s;
        s.width = win->PaintBox->width();
        s.plotHeight = win->PaintBox->height();
        const int index = doc->GetActiveSheetIndex();
        // The sheet is looked up again when drawing starts, and one that is gone draws nothing.
        s.drawPlot = [doc, index](ui::QPainterCanvas& canvas) {
            // Every object of the sheet (-1), not one of them.
            if (CSheet* sheet = doc->GetSheet(index))
                sheet->DrawSheet(&canvas, -1, true);
        };
        return s;
    }
    case 1: {
        TTranWinForm* win = doc->m_tranWin;
        if (!win)
            return std::nullopt;
        const TRect box = win->PaintBoxClientRect();
        SPrintSource s = PlotSource(box, win->DockedTable());
        // The box is captured by value, so the plot is drawn for the same size the source reports.
        // The cursors come second to lie on top of the plot.
        s.drawPlot = [win, box](ui::QPainterCanvas& canvas) {
            win->DrawTranPlot(&canvas, box);
            win->DrawTranPlotCursors(&canvas);
        };
        return s;
    }
    case 9: {
        TFreqWinForm* win = doc->m_freqWin;
        if (!win)
            return std::nullopt;
        const TRect box = win->PaintBoxClientRect();
        SPrintSource s = PlotSource(box, win->DockedTable());
        s.drawPlot = [win, box](ui::QPainterCanvas& canvas) {
            win->DrawFreqPlot(&canvas, box);
            win->DrawFreqPlotCursors(&canvas);
        };
        return s;
    }
    case 2:
    case 10: {
        // The cast gives both branches of the conditional one pointer type.
        QWidget* table = kind == 2 ? static_cast<QWidget*>(doc->m_tranTableWin) : doc->m_freqTableWin;
        if (!table)
            return std::nullopt;
        return WidgetSource(table);
    }
    default: {
        // Kinds without a case of their own are looked up among the document's tool windows.
        TToolWinForm* win = doc->GetToolWinForm(kind);
        if (!win)
            return std::nullopt;
        const TRect box = win->PaintBoxClientRect();
        SPrintSource s = PlotSource(box, nullptr);
        s.drawPlot = [win, box](ui::QPainterCanvas& canvas) {
            win->DrawToolPlot(&canvas, box, false);
            win->DrawToolPlot(&canvas, box, true);
        };
        return s;
    }
    }
}

TPrintForm::TPrintForm(QWidget* parent)
    : ui::TForm(parent, QStringLiteral("PrintForm"), QStringLiteral("Preview")), m_pdfDialog(this)
{
    m_pdfDialog.Filter = "PDF files (*.pdf)|*.pdf";
    m_pdfDialog.DefaultExt = "pdf";
    m_pdfDialog.Options = ui::ofOverwritePrompt | ui::ofPathMustExist;

    OptionsGroup = new QGroupBox(QStringLiteral("Options"), this);
    OptionsGroup->setObjectName(QStringLiteral("OptionsGroup"));
    BWCheckBox = new QCheckBox(QStringLiteral("Black and white"), OptionsGroup);
    BWCheckBox->setObjectName(QStringLiteral("BWCheckBox"));
    FrameCheckBox = new QCheckBox(QStringLiteral("Frame"), OptionsGroup);
    FrameCheckBox->setObjectName(QStringLiteral("FrameCheckBox"));
    auto* options = new QVBoxLayout(OptionsGroup);
    options->addWidget(BWCheckBox);
    options->addWidget(FrameCheckBox);

    PrinterGroup = new QGroupBox(QStringLiteral("Printer"), this);
    PrinterGroup->setObjectName(QStringLiteral("PrinterGroup"));
    PrinterComboBox = new QComboBox(PrinterGroup);
    PrinterComboBox->setObjectName(QStringLiteral("PrinterComboBox"));
    PrinterComboBox->setMinimumWidth(180);
    SetupButton = new QPushButton(QStringLiteral("Setup..."), PrinterGroup);
    SetupButton->setObjectName(QStringLiteral("SetupButton"));
    auto* printer = new QHBoxLayout(PrinterGroup);
    printer->addWidget(PrinterComboBox, 1);
    printer->addWidget(SetupButton);

    PreviewCheckBox = new QCheckBox(QStringLiteral("Copy/Save this Preview:"), this);
    PreviewCheckBox->setObjectName(QStringLiteral("PreviewCheckBox"));
    // The button carries no result of its own: PrintButtonClick sets one when it is done, so a
    // cancelled file dialog or a failed print leaves this dialog open.
    PrintButton = NewButton(QStringLiteral("PrintButton"), QStringLiteral("Copy"), ui::mrNone);
    PrintButton->setDefault(true);
    CloseButton = NewButton(QStringLiteral("CloseButton"), QStringLiteral("Close"), ui::mrCancel);

    // No layout inside: the paper shape and the picture are placed by the
    // size arithmetic.
    PreviewPanel = new QWidget(this);
    PreviewPanel->setObjectName(QStringLiteral("PreviewPanel"));
    PreviewPanel->setAutoFillBackground(true);
    QPalette grey = PreviewPanel->palette();
    grey.setColor(QPalette::Window, QColor(128, 128, 128));
    PreviewPanel->setPalette(grey);
    // The picture is fitted to the panel, so the panel's resizing, seen through the filter, is
    // what calls for a new preview.
    PreviewPanel->installEventFilter(this);

    PrintPageShape = new QFrame(PreviewPanel);
    PrintPageShape->setObjectName(QStringLiteral("PrintPageShape"));
    PrintPageShape->setFrameShape(QFrame::Box);
    PrintPageShape->setAutoFillBackground(true);
    QPalette paper = PrintPageShape->palette();
    paper.setColor(QPalette::Window, Qt::white);
    paper.setColor(QPalette::WindowText, Qt::black);
    PrintPageShape->setPalette(paper);

    PaintPanel = new QWidget(PreviewPanel);
    PaintPanel->setObjectName(QStringLiteral("PaintPanel"));
    PaintBox = new ui::TPaintBox(PaintPanel);
    PaintBox->setObjectName(QStringLiteral("PaintBox"));
    PaintPanel->hide();

    ui::Connect(BWCheckBox, &QCheckBox::toggled, this, [this] { OptionClick(); });
    ui::Connect(FrameCheckBox, &QCheckBox::toggled, this, [this] { OptionClick(); });
    ui::Connect(PrinterComboBox, &QComboBox::currentIndexChanged, this, [this] { PrinterComboBoxChange(); });
    ui::OnClick(SetupButton, [this] { SetupButtonClick(); });
    ui::OnClick(PrintButton, [this] { PrintButtonClick(); });

    auto* actions = new QHBoxLayout;
    actions->addStretch();
    actions->addWidget(PrintButton);
    actions->addWidget(CloseButton);
    auto* commands = new QVBoxLayout;
    commands->addWidget(PreviewCheckBox);
    commands->addStretch();
    commands->addLayout(actions);
    auto* top = new QHBoxLayout;
    top->addWidget(OptionsGroup);
    top->addWidget(PrinterGroup);
    top->addStretch();
    top->addLayout(commands);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(PreviewPanel, 1);

    setMinimumSize(634, 200);
    resize(634, 440);
}

// Defined here, where QPrinter is a complete type, because destroying m_printer needs it.
TPrintForm::~TPrintForm() = default;

// Made on first use and then kept, so page settings chosen in Setup last between showings; copying
// and saving do without it.
QPrinter& TPrintForm::Printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

void TPrintForm::showEvent(QShowEvent* event)
{
    // A spontaneous show is the window restored while in use.
    if (!event->spontaneous())
        ui::Guard([this] { FormShow(); });
    ui::TForm::showEvent(event);
}

bool TPrintForm::eventFilter(QObject* watched, QEvent* event)
{
    // Resizes before the dialog is visible are skipped, as FormShow paints the first preview. The
    // event still goes on to the base class.
    if (watched == PreviewPanel && event->type() == QEvent::Resize && isVisible())
        ui::Guard([this] { PreviewPaint(); });
    return ui::TForm::eventFilter(watched, event);
}

void TPrintForm::FormShow()
{
    // The action indexes the caption tables, so a value outside 0 to 4 falls back to copying.
    if (m_action < 0 || m_action > kPrintAction)
        m_action = 0;
    const bool print = m_action == kPrintAction;
    PrintPageShape->setVisible(print);
    PrinterGroup->setVisible(print);
    FrameCheckBox->setVisible(m_winKind == 0);
    PreviewCheckBox->setVisible(!print);
    {
        // Unblocked, the first box to change would run OptionClick, which reads both boxes:
        // m_frame would take the frame box's old state before m_frame had been shown in it.
        const QSignalBlocker quiet1(BWCheckBox), quiet2(FrameCheckBox), quiet3(PreviewCheckBox);
        PreviewCheckBox->setChecked(false);
        BWCheckBox->setChecked(m_bw);
        FrameCheckBox->setChecked(m_frame);
    }
    setWindowTitle(QString::fromUtf8(kActionNames[m_action]) + QStringLiteral(" - Preview"));
    PrintButton->setText(QString::fromUtf8(kButtonTexts[m_action]));
    if (print && !FillPrinters()) {
        Err("", "No printer");
        SetModalResult(ui::mrCancel);
        return;
    }
    // Showing and hiding controls changes the room left for the panel; running the layout now
    // gives the preview the final panel size.
    if (QLayout* l = layout())
        l->activate();
    PreviewPaint();
}

void TPrintForm::OptionClick()
{
    m_bw = BWCheckBox->isChecked();
    m_frame = FrameCheckBox->isChecked();
    PreviewPaint();
}

bool TPrintForm::FillPrinters()
{
    QStringList names = QPrinterInfo::availablePrinterNames();
    // Removed and then added again, the PDF entry stands in the list once and last, even if a
    // system printer has the same name.
    names.removeAll(kPdfPrinter);
    names << kPdfPrinter;
    // The earlier choice is kept while it is still in the list. Otherwise the system's default
    // printer is taken, and the PDF entry when there is no usable default.
    if (!names.contains(m_printerName)) {
        const QString fallback = QPrinterInfo::defaultPrinterName();
        SelectPrinter(names.contains(fallback) && !fallback.isEmpty() ? fallback : kPdfPrinter);
    }
    // Clearing and filling the box changes its current index, and PrinterComboBoxChange would then
    // select the first printer in place of the chosen one.
    const QSignalBlocker quiet(PrinterComboBox);
    PrinterComboBox->clear();
    PrinterComboBox->addItems(names);
    PrinterComboBox->setCurrentIndex(static_cast<int>(names.indexOf(m_printerName)));
    return PrinterComboBox->count() > 0;
}

void TPrintForm::SelectPrinter(const QString& name)
{
    m_printerName = name;
    QPrinter& printer = Printer();
    if (name == kPdfPrinter) {
        printer.setOutputFormat(QPrinter::PdfFormat);
    } else {
        // A PDF run leaves its file name in the printer object; with a name set, Qt prints to that
        // file instead of the device.
        printer.setOutputFileName(QString());
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(name);
    }
}

void TPrintForm::PrinterComboBoxChange()
{
    const QString name = PrinterComboBox->currentText();
    if (name.isEmpty())
        return;
    SelectPrinter(name);
    PreviewPaint();
}

void TPrintForm::SetupButtonClick()
{
    {
        // The inner block destroys the setup dialog before the list and the preview are brought up
        // to date with the printer's new settings.
        ui::ScopedDialog<QPageSetupDialog> dialog(&Printer(), this);
        ui::Modal::Run(dialog.get(), QStringLiteral("TPrinterSetupDialog"));
    }
    FillPrinters();
    PreviewPaint();
}

void TPrintForm::PreviewPaint()
{
    // Drawing a window can lead back here, for instance through a resize. The request is noted
    // instead of drawn, and any number of them become one repaint afterwards.
    if (m_drawingWindow) {
        m_previewAgain = true;
        return;
    }
    {
        // The block ends the flags before anything else runs, so the screen is not left drawing in
        // black and white.
        const CDrawFlags flags(false, m_bw);
        Draw(true);
    }
    if (m_previewAgain) {
        m_previewAgain = false;
        // The zero timer lets the current call return first. Giving the form as context drops the
        // repaint if the form is destroyed, and the visibility test drops it if the dialog was
        // closed meanwhile.
        QTimer::singleShot(0, this, [this] {
            if (isVisible())
                ui::Guard([this] { PreviewPaint(); });
        });
    }
}

std::optional<SPrintSource> TPrintForm::FindSource() const
{
    if (!s_findSource)
        return std::nullopt;
    std::optional<SPrintSource> source = s_findSource(m_doc, m_winKind);
    // A window without area counts as no source, so the size calculations that follow can divide
    // by width and height.
    if (source && (source->width <= 0 || source->plotHeight <= 0))
        return std::nullopt;
    // Height without a callback to draw it, or a negative height, becomes 0, and the later code
    // then treats the source as having no table.
    if (source)
        source->tableHeight = source->drawTable ? std::max(source->tableHeight, 0) : 0;
    return source;
}

// Draws into a bitmap that is either shown in the preview or passed to SaveImage. The caller must
// hold a CDrawFlags object during the call. Printing itself does not come through here, just its
// preview.
void TPrintForm::Draw(bool preview)
{
    const std::optional<SPrintSource> source = FindSource();
    const int w = source ? source->width : 0;
    const int h = source ? source->plotHeight + source->tableHeight : 0;

    // Unless the preview is wanted, the picture keeps the window's own size: a plot of 600 by 400
    // with a table 150 high is saved as 600 by 550.
    SPlace place{0, 0, w, h};
    if (preview || PreviewCheckBox->isChecked()) {
        const int panelW = PreviewPanel->width(), panelH = PreviewPanel->height();
        if (m_action == kPrintAction) {
            const QPrinter& printer = Printer();
            // The paper is fitted to the panel in the printer's proportions first, and the picture
            // then goes inside the paper's printable area.
            const SPlace shape = printlayout::FitPicture(panelW, panelH, printer.width(), printer.height());
            PrintPageShape->setGeometry(shape.left, shape.top, shape.width, shape.height);
            place = printlayout::FitInArea(printlayout::PrintableArea(shape), w, h);
        } else {
            place = printlayout::FitPicture(panelW, panelH, w, h);
        }
        PaintPanel->setGeometry(place.left, place.top, place.width, place.height);
        // The paint box lies inside PaintPanel, so its place starts at 0, 0 while the panel
        // carries the offset.
        PaintBox->setGeometry(0, 0, place.width, place.height);
        PaintPanel->setVisible(!place.Empty());
        PaintPanel->raise();
    }
    // Leaves after the panel has been placed and hidden, so an old picture does not stay on show
    // when there is nothing to draw.
    if (!source || place.Empty())
        return;

    QImage bitmap(place.width, place.height, QImage::Format_RGB32);
    // Qt returns a null image when the size cannot be allocated.
    if (bitmap.isNull())
        return;
    // A new QImage holds undefined pixels, so parts the window does not paint would show rubbish.
    bitmap.fill(Qt::white);
    {
        // The block ends the canvas, and with it the painting, before the bitmap is read below.
        ui::QPainterCanvas canvas(&bitmap);
        DrawWindow(canvas, *source, 0, 0, place.width, place.height);
        // A saved picture needs its frames in the bitmap; the preview draws them on the paint box
        // after the bitmap.
        if (!preview)
            DrawFrames(canvas, *source, 0, 0, place.width, place.height);
    }
    if (!preview) {
        SaveImage(m_action, bitmap);
        return;
    }
    ui::TPaintBox::Drawing drawing(*PaintBox);
    drawing.Canvas().Painter().drawImage(0, 0, bitmap);
    DrawFrames(drawing.Canvas(), *source, 0, 0, place.width, place.height);
}

void TPrintForm::DrawWindow(ui::QPainterCanvas& canvas, const SPrintSource& source, int left, int top, int width,
                            int height)
{
    const int w = source.width, hp = source.plotHeight, h = hp + source.tableHeight;
    QPainter& painter = canvas.Painter();
    // Refuses a painter that could not start and a call made while another window is being drawn.
    // The rollback below resets the mark on every way out.
    if (!painter.isActive() || m_drawingWindow)
        return;
    const QScopedValueRollback drawing(m_drawingWindow, true);
    // Windows draw in their own pixels; the painter scales them.
    painter.setWindow(0, 0, w, hp);
    // The viewport covers the plot's share of the height. With a target height of 275, a plot of
    // 400 and a table of 150, that is 275 * 400 / 550 = 200 pixels, and the table gets the
    // remaining 75 at the same scale.
    painter.setViewport(left, top, width, MulDiv(height, hp, h));
    // For kind 0 the schematic's background is painted here before the sheet; the other kinds get
    // no fill from this method.
    if (m_winKind == 0) {
        canvas.brush = ui::TBrush{_white_(CirBckColor), ui::TBrushStyle::Solid};
        canvas.FillRect({0, 0, w, hp});
    }
    DrawGuarded(source.drawPlot, canvas);
    if (source.tableHeight > 0) {
        // Moving the origin down by the plot's height lets the table draw from its own 0, 0 and
        // land right below the plot. The restore undoes the move and whatever state the table's
        // drawing left behind.
        painter.save();
        painter.translate(0, hp);
        DrawGuarded(source.drawTable, canvas);
        painter.restore();
    }
    // Switched off so that DrawFrames, which comes next on the same painter, works in target
    // pixels and its lines are not scaled.
    painter.setViewTransformEnabled(false);
}

void TPrintForm::DrawFrames(ui::QPainterCanvas& canvas, const SPrintSource& source, int left, int top, int width,
                            int height)
{
    // The window's drawing may have left another pen in the canvas.
    canvas.pen = ui::TPen{};
    // The last pixel inside the area: left 10 with width 100 ends at 109.
    const int right = left + width - 1, bottom = top + height - 1;
    // The table's frame reaches down to the bottom edge, so its top line separates the table from
    // the plot.
    if (source.tableHeight > 0) {
        const int tableTop = top + printlayout::TableFrameTop(height, source.plotHeight,
                                                               source.plotHeight + source.tableHeight);
        DrawRect(&canvas, left, tableTop, right, bottom);
    }
    // The Frame option applies to the schematic, kind 0; pictures of other windows get the outer
    // frame regardless.
    if (m_winKind != 0 || m_frame)
        DrawRect(&canvas, left, top, right, bottom);
}

// Draws straight on the printer's canvas without a bitmap in between, so lines and text come out
// at the printer's resolution. The same two steps as in Draw keep the page like the preview.
void TPrintForm::Print(ui::QPainterCanvas& canvas, const SPrintSource& source)
{
    const QPrinter& printer = Printer();
    const SPlace place =
        printlayout::PagePlace(printer.width(), printer.height(), source.width, source.plotHeight + source.tableHeight);
    if (place.Empty())
        return;
    DrawWindow(canvas, source, place.left, place.top, place.width, place.height);
    DrawFrames(canvas, source, place.left, place.top, place.width, place.height);
}

void TPrintForm::PrintButtonClick()
{
    if (m_action < 0 || m_action > kPrintAction)
        m_action = 0;
    const std::optional<SPrintSource> source = FindSource();
    if (m_action != kPrintAction) {
        if (source) {
            const CDrawFlags flags(false, m_bw);
            Draw(false);
        }
        SetModalResult(ui::mrOk);
        return;
    }
    if (!source) {
        SetModalResult(ui::mrOk);
        return;
    }
    QPrinter& printer = Printer();
    const bool toFile = m_printerName == kPdfPrinter;
    // The document goes to a file of its own first and then whole over the
    // chosen one: a failed save keeps the old file and says why.
    std::unique_ptr<QTemporaryDir> temp;
    if (toFile) {
        // Starts the dialog with no name, so an earlier file is not offered again. Cancelling
        // returns without a result, which keeps the print dialog open.
        m_pdfDialog.FileName = AnsiString();
        if (!m_pdfDialog.Execute())
            return;
        temp = std::make_unique<QTemporaryDir>();
        // Format and file name have to be set before the canvas below starts painting on the
        // printer.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(temp->filePath(QStringLiteral("print.pdf")));
    }
    bool started = false;
    {
        // Destruction runs in reverse order: the canvas goes first and completes the document,
        // then the wait cursor and the flags. The block must therefore close before the PDF is
        // read back.
        const CDrawFlags flags(true, m_bw);
        const CWaitCursor wait;
        ui::QPainterCanvas canvas(&printer);
        // Stays false when the temporary folder could not be made or the printer did not accept a
        // painter; nothing is drawn then and the error is shown below.
        started = (!temp || temp->isValid()) && canvas.Painter().isActive();
        if (started)
            Print(canvas, *source);
    }
    AnsiString error;
    if (temp) {
        QFile pdf(temp->filePath(QStringLiteral("print.pdf")));
        // Each step runs when the ones before it succeeded, so a print that did not start or a PDF
        // that cannot be opened does not touch the chosen file.
        started = started && pdf.open(QIODevice::ReadOnly);
        const QByteArray bytes = started ? pdf.readAll() : QByteArray();
        started = started && ReplaceFileData(m_pdfDialog.FileName,
                                             std::string(bytes.constData(), static_cast<size_t>(bytes.size())), error);
    }
    if (!started) {
        // After an error no result is set, so the dialog stays open for another printer or file
        // name. For a PDF the message names the file and passes on the reason from
        // ReplaceFileData.
        Err("", toFile ? WithWriteReason(m_pdfDialog.FileName + " : error saving file", error)
                       : AnsiString("Cannot print"));
        return;
    }
    SetModalResult(ui::mrOk);
}

/*
 * Checks the dialog that lists the results of the analysis tools, FFT, histogram and DC sweep, as
 * a table to copy or export. ToolDoc writes ready results into a document instead of running the
 * tools, so that the expected rows follow from a few plain numbers. Show sets the view and the
 * kind on the global form and hands it to Showing::Run, which opens it, runs the test's clicks and
 * closes it if they have not. As the form is one object for all showings, its controls can carry
 * state from one to the next.
 */
#include "ExportDialogTest.h"

#include "Data.h"
#include "GuiDoc.h"
#include "GuiTran.h"
#include "Preferences.h"
#include "Scale.h"
#include "Trace.h"
#include "Traces.h"
#include "Tran.h"
#include "ViewExportTools.h"
#include "WinSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace view_export_tools_test {

using guitest::WithProgram;

// These numbers go into the form's m_kind and select the tool, so they have to agree with the
// values the form compares against.
constexpr int kHistogram = 5;
constexpr int kFft = 6;
constexpr int kDcSweep = 14;

// Transient traces of one run: "V(a)" with tool results, "V(b)" without
// any, "V(c)" not in the tool windows.
struct ToolDoc {
    ToolDoc() : view(doc.m_tranGuiTran)
    {
        for (const char* name : {"V(a)", "V(b)", "V(c)"}) {
            CData* d = exporttest::AddTrace(view, name);
            d->AddDataPoint(0, 0);
            d->AddDataPoint(1, 1);
            // AddTrace returns only the data, so the trace is fetched as the last one in the set,
            // right after it was added.
            trace.push_back(view->m_traces->At(view->m_traces->GetSize() - 1));
            data.push_back(d);
        }
        // Without tools the trace is left out of the dialog: the tests expect two listed traces,
        // not three.
        trace[2]->m_tools = 0;
        view->CreateRun();
        // Bins at 0, 50, 100 Hz: magnitudes 1, 1e-30 and 0.1.
        EXPECT_TRUE(data[0]->CreateFFTData(3, 50));
        // In dB, 20 * log10 of the magnitude, 1 gives 0 and 0.1 gives -20. 1e-30 would give -600,
        // and its cell is expected to be empty instead.
        const double mag[] = {1, 1e-30, 0.1}, phase[] = {0, -45, -90};
        for (int k = 0; k < 3; ++k) {
            data[0]->m_fftMag[k] = mag[k];
            data[0]->m_fftPhase[k] = phase[k];
        }
        // Four counts over -1 to 1 make bins (1 - -1) / 4 = 0.5 wide, starting at -1, -0.5, 0 and
        // 0.5.
        data[0]->m_ahData = {3, 0, 5, 2};
        doc.m_ahBins = 4;
        doc.m_ahFrom = -1;
        doc.m_ahTo = 1;
        doc.m_dcName = "R1";
        // A sweep stopped after three of its five points: the rows are
        // the points it stored.
        doc.m_dcFrom = 100;
        // The full sweep would step by (500 - 100) / (5 - 1) = 100, so the three stored points lie
        // at 100, 200 and 300, and the last of them is m_dcLast.
        doc.m_dcTo = 500;
        doc.m_dcPoints = 5;
        doc.m_dcCount = 3;
        doc.m_dcFirst = 100;
        doc.m_dcLast = 300;
        // Sweep values are kept on the trace, while the FFT and histogram results above are in its
        // run data. "V(b)" gets neither.
        trace[0]->m_dcValues = {1, 0.5, 0.25};
    }
    CGuiDoc doc;
    CGuiTran* view;
    std::vector<CTrace*> trace;
    std::vector<CData*> data;
};

TViewExportToolsForm& Form()
{
    return *ViewExportToolsForm;
}

// The tools dialog of kind for view, as a tool window opens it.
int Show(exporttest::Showing& s, CGuiTran* view, int kind, const std::function<void()>& user)
{
    TViewExportToolsForm* form = ViewExportToolsForm;
    // Both fields have to be set before ShowModal, as the form builds its list and table from
    // them.
    form->m_guiTran = view;
    form->m_kind = kind;
    return s.Run(form, [form] { return form->ShowModal(); }, user);
}

TEST(ViewExportTools, RowsOfEachToolAndEmptyColumnsForDataWithoutResults)
{
    WithProgram([] {
        guitest::Keep keep(AppDelimiter);
        AppDelimiter = 0;
        // "V(b)" has no results but keeps its column, with empty cells. FFT and histogram leave
        // its header empty as well, while the sweep still names it. "Show phase" gives each trace
        // a second column, and kind 0 yields a single row of empty cells.
        const struct {
            int kind;
            bool phase;  // "Show phase"
            bool dB;     // the FFT window's axis logarithmic in dB
            const char* copy;
        } cases[] = {
            {kFft, false, false, "\"f(Hz)\",\"V(a)\",\"\"\r\n0,1,\r\n50,1e-30,\r\n100,100e-3,\r\n"},
            {kFft, true, false,
             "\"f(Hz)\",\"V(a)\",\"Phase\",\"\",\"\"\r\n0,1,0,,\r\n50,1e-30,-45,,\r\n100,100e-3,-90,,\r\n"},
            {kFft, false, true, "\"f(Hz)\",\"V(a)\",\"\"\r\n0,0,\r\n50,,\r\n100,-20,\r\n"},
            {kHistogram, false, false,
             "\"bin_start\",\"V(a)\",\"\"\r\n-1,3,\r\n-500e-3,0,\r\n0,5,\r\n500e-3,2,\r\n"},
            {kDcSweep, false, false, "\"R1\",\"V(a)\",\"V(b)\"\r\n100,1,\r\n200,500e-3,\r\n300,250e-3,\r\n"},
            {0, false, false, "\"\",\"\"\r\n,\r\n"},
        };
        ToolDoc d;
        CScale* scale = d.doc.m_fftSettings->m_scale;
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.kind << (c.phase ? " phase" : "") << (c.dB ? " dB" : ""));
            // The scale belongs to the document shared by all cases, so both flags are written
            // each time; otherwise the dB case would leak into the histogram and sweep cases.
            scale->m_vlog = c.dB;
            scale->m_db = c.dB;
            exporttest::Showing s;
            Show(s, d.view, c.kind, [&] {
                TViewExportToolsForm& f = Form();
                ASSERT_EQ(f.TraceCheckListBox->count(), 2);
                EXPECT_EQ(f.TraceCheckListBox->item(1)->text().toStdString(), "V(b)");
                EXPECT_EQ(f.ShowPhaseCheckBox->isHidden(), c.kind != kFft);
                EXPECT_EQ(f.XDigitsComboBox->isHidden(), c.kind != kFft);
                // The box may still be checked from the previous case, so it is clicked only when
                // it differs: on for the second case, off again for the third. From then on phase
                // stays false, so no click is needed while the box is hidden.
                if (f.ShowPhaseCheckBox->isChecked() != c.phase)
                    QTest::mouseClick(f.ShowPhaseCheckBox, Qt::LeftButton, {},
                                      QPoint(8, f.ShowPhaseCheckBox->height() / 2));
                // Column 1 of row 0, the header of the first trace. The grid shows it without the
                // quotes that the copied text has.
                EXPECT_EQ(f.GridText(1, 0).toStdString(), c.kind ? "V(a)" : "");
                EXPECT_EQ(exporttest::Copied(&f), c.copy);
            });
            EXPECT_EQ(Form().ModalResult(), ui::mrOk);
        }
    });
}

TEST(ViewExportTools, CheckAllAndTheButtonsFollowTheListedTraces)
{
    WithProgram([] {
        ToolDoc d;
        exporttest::Showing s;
        Show(s, d.view, kHistogram, [&] {
            TViewExportToolsForm& f = Form();
            EXPECT_EQ(f.CheckAllCheckBox->checkState(), Qt::Checked);
            f.TraceCheckListBox->item(0)->setCheckState(Qt::Unchecked);
            EXPECT_EQ(f.CheckAllCheckBox->checkState(), Qt::PartiallyChecked);
            // columns counts the checked traces and leaves out the x column: one here, two after
            // the click on the grey box checks both.
            EXPECT_EQ(f.Table().columns.size(), 1u);
            QTest::mouseClick(f.CheckAllCheckBox, Qt::LeftButton, {}, QPoint(8, f.CheckAllCheckBox->height() / 2));
            EXPECT_EQ(f.CheckAllCheckBox->checkState(), Qt::Checked);
            EXPECT_EQ(f.Table().columns.size(), 2u);
            QTest::mouseClick(f.CheckAllCheckBox, Qt::LeftButton, {}, QPoint(8, f.CheckAllCheckBox->height() / 2));
            EXPECT_EQ(f.CheckAllCheckBox->checkState(), Qt::Unchecked);
            // With no trace checked there is nothing to write, so both buttons are off. The form
            // is left open here, and Showing::Run closes it with CloseBtn.
            EXPECT_FALSE(f.ExportBtn->isEnabled());
            EXPECT_FALSE(f.CopyBtn->isEnabled());
        });
    });
}

TEST(ViewExportTools, ExportWritesTheCopiedBytes)
{
    WithProgram([] {
        guitest::Keep keep(AppDelimiter);
        AppDelimiter = 1;
        ToolDoc d;
        guitest::TempFile tmp("doc.zq9");
        exporttest::Showing s;
        // Given without an ending; the result is read back from fft.csv, so the export has to
        // supply the ".csv".
        s.file = tmp.folder + "/fft";
        const int result = Show(s, d.view, kFft, [&] { QTest::mouseClick(Form().ExportBtn, Qt::LeftButton); });
        EXPECT_EQ(result, ui::mrOk);
        // The file dialog is the only other modal, so a box reporting an error would fail here.
        ASSERT_EQ(s.shown.size(), 1u);
        EXPECT_EQ(s.shown[0].caption.toStdString(), "Export FFT");
        // The FFT window's axis is in dB at first.
        EXPECT_EQ(guitest::ReadAll(tmp.folder + "/fft.csv"),
                  "\"f(Hz)\"\t\"V(a)\"\t\"\"\r\n0\t0\t\r\n50\t\t\r\n100\t-20\t\r\n");
    });
}

}  // namespace view_export_tools_test

// The Tools pages of the schematic settings dialog on schematics read as
// the program reads them, driven through their buttons.
#include "CirSettings.h"
#include "Cmp.h"
#include "Cmps.h"
#include "Doc.h"
#include "FormulaValue.h"
#include "GuiDoc.h"
#include "GuiTest.h"
#include "GuiTran.h"
#include "Modal.h"
#include "Param.h"
#include "Pcts.h"
#include "Sheet.h"
#include "Signal.h"
#include "TranCurs.h"
#include "WinSettings.h"
#include "globals.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QAbstractButton>
#include <QButtonGroup>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace cir_settings_tools_test {

using guitest::WithProgram;

using Texts = std::vector<std::string>;

// Message boxes with an empty caption show the program's name.
const std::string kProgram = "ZQ9 Circuit Simulator";

// Message boxes answered with answer; each kept as caption | text.
struct Boxes {
    // The answer is fixed for the object's life, so a case that needs mrYes builds its own Boxes
    // just before the click it wants answered.
    explicit Boxes(int answer = ui::mrOk) : m_answer(answer) {}
    Texts shown;

private:
    int m_answer;
    // Declared last, so it is built after shown and m_answer, which the lambda reaches through
    // this, and is destroyed before them. Because the lambda holds this, a Boxes has to stay where
    // it was built.
    ui::ScopedModalHandler m_handler{[this](const ui::ModalRequest& r) {
        // A modal window that is not a message box fails the test but is still recorded, with an
        // empty text, and answered, so the run goes on instead of waiting in a dialog.
        auto* box = qobject_cast<QMessageBox*>(r.widget);
        EXPECT_NE(box, nullptr) << r.className.toStdString();
        shown.push_back(r.caption.toStdString() + "|" + (box ? box->text().toStdString() : std::string()));
        return m_answer;
    }};
};

// A schematic file of components and drawing objects, opened as the
// program opens it, with the dialog bound to it and shown on page.
struct Schematic {
    // The order of these members matters: they are destroyed in reverse, so the form goes before
    // the document it points to, and the file goes last.
    guitest::TempFile file{"tools.zq9"};
    CGuiDoc doc;
    TCirSettingsForm form{nullptr};

    // The page comes as a pointer to member because the form does not exist yet when the caller
    // names it; form.*page resolves it once the form is built. Empty cmps and pcts give a
    // schematic with one bare sheet.
    Schematic(const std::string& cmps, const std::string& pcts, QWidget* TCirSettingsForm::*page)
    {
        guitest::WriteAll(file.path, "<?xml version=\"1.0\"?>\n<ZQ9>\n"
                                     "<Version ver=\"3\" rev=\"0\" core=\"1\" build=\"1\" date=\"12/17/2026\" />\n"
                                     "<Doc><Cir><Cmps>\n" +
                                         cmps +
                                         "</Cmps><Sheets activeSheet=\"0\"><Sheet name=\"Sheet1\"><Pcts>\n" + pcts +
                                         "</Pcts></Sheet></Sheets></Cir></Doc>\n</ZQ9>\n");
        EXPECT_TRUE(doc.OpenGuiDoc(file.path.c_str(), true)) << doc.m_error.str();
        // Cleared after opening, so that a later true in m_modified comes from the button the test
        // pressed.
        doc.m_modified = false;
        // Bound before Show, since showing a page fills it and the Transform page takes its start
        // values from this document.
        form.m_doc = &doc;
        form.resize(640, 460);
        Show(form.*page);
    }

    // A new showing, on page through the tree, which fills the page it shows.
    void Show(QWidget* page)
    {
        // Calling show() on a visible widget has no effect in Qt. Hiding first turns a second call
        // into a real new showing, which the cursor and parts list tests rely on.
        form.hide();
        form.show();
        // The tree item is found by the page's window title, at whatever depth it sits, so the
        // title has to match exactly one item.
        const QList<QTreeWidgetItem*> nodes =
            form.TreeView->findItems(page->windowTitle(), Qt::MatchExactly | Qt::MatchRecursive);
        // Fatal assertions return from the function they stand in, which a constructor does not
        // allow; that is why these checks live in Show. A failure here ends Show but not the test
        // that called it.
        ASSERT_EQ(nodes.size(), 1);
        form.TreeView->setCurrentItem(nodes[0]);
        ASSERT_EQ(form.SettingsPageControl->currentWidget(), page);
    }
    // The body runs before the members are destroyed, so the form is hidden while its document is
    // still alive.
    ~Schematic() { form.hide(); }

    CCmp* Cmp(const char* name) const
    {
        // The name has to exist in the schematic the test wrote, because Param and the tests use
        // the result at once.
        CCmp* cmp = doc.m_doc->m_cmps->GetCmp(AnsiString(name));
        EXPECT_NE(cmp, nullptr) << name;
        return cmp;
    }

    // Returns the component's own formula, not a copy: a test can write m_formula through it
    // before a click and read the outcome through it afterwards.
    CFormula& Param(const char* cmp, const char* param) const
    {
        CParam* p = Cmp(cmp)->GetParameter(param);
        // The kind is checked because it is what tells that m_ptr points to a CFormula; the cast
        // below checks nothing itself.
        EXPECT_TRUE(p && p->m_kind == pkFormula) << cmp << "." << param;
        return *static_cast<CFormula*>(p->m_ptr);
    }

    // This is the calculated number, not the formula's text. The test that writes a new m_formula
    // calls CalculateFormulas before it reads the value here.
    double Value(const char* cmp, const char* param) const { return Param(cmp, param).m_value; }

    Texts Names() const
    {
        Texts names;
        CCmps* cmps = doc.m_doc->m_cmps;
        for (int i = 0; i < cmps->GetCount(); ++i)
            names.push_back(cmps->GetAt(i)->m_name.str());
        return names;
    }
};

// Replaces the text by real key events, so the edit emits the signals a user's typing would;
// setText, for one, does not emit textEdited.
void Type(QLineEdit* edit, const char* text)
{
    edit->setFocus();
    // Without the selection Backspace would take one character and the new text would join the
    // rest: "7" typed over "10" could give "17".
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, QString::fromLatin1(text));
}

// Near the left end, where a check box or radio button has its mark: a
// box wider than its text takes no click at its centre.
void Click(QAbstractButton* button)
{
    // The point is in the button's own coordinates. A button 200 pixels wide is hit at x = 8, one
    // 10 pixels wide at x = 5, both at half the height.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(qMin(8, button->width() / 2), button->height() / 2));
}

// A relative difference below rounding of a few operations.
void ExpectClose(double actual, double expected, const char* what)
{
    // The tolerance shrinks with the expected value: 1e-6 allows an error of 1e-18. An expected 0
    // allows none, so the diode voltage 0 has to match exactly.
    EXPECT_NEAR(actual, expected, std::fabs(expected) * 1e-12) << what;
}

// The boxes a case expects: none for "", the program's name for the
// caption "program".
Texts Expected(const std::string& box)
{
    // An empty list is a real expectation here: compared with Boxes::shown it demands that no box
    // opened.
    if (box.empty())
        return {};
    // rfind from position 0 tests for a prefix. substr(7) drops the word "program" but keeps the
    // bar, so "program|Infinite frequency" becomes "ZQ9 Circuit Simulator|Infinite frequency".
    // Other texts pass unchanged.
    return {box.rfind("program|", 0) == 0 ? kProgram + box.substr(7) : box};
}

// The reader's own message for a text it refuses.
std::string RefusedMessage(const char* text)
{
    // Reads the text again to get the wording from the reader itself, so the tests hold no copy of
    // it. The expectation also confirms that the reader refuses the text.
    double value = 0;
    EXPECT_FALSE(indig(text, value)) << text;
    // The message lies in a global that the call above has just written. The tests call this after
    // the click, when Boxes already holds its own copy of the dialog's message.
    return m_global_errstr.str();
}

// Round values make the scaled results easy to check. V1 is the control: transforms must leave its
// 5 V alone, and none of the five can hold an attachment.
const char* const kRCL =
    "<Cmp type=\"R_R\" id=\"1\" name=\"R1\" model=\"R\" r=\"1000\" />\n"
    "<Cmp type=\"R_R\" id=\"2\" name=\"R2\" model=\"R\" r=\"2000\" />\n"
    "<Cmp type=\"C_C\" id=\"3\" name=\"C1\" model=\"C\" c=\"1e-6\" ic=\"0\" />\n"
    "<Cmp type=\"L_L\" id=\"4\" name=\"L1\" model=\"L\" l=\"1e-3\" ic=\"0\" />\n"
    "<Cmp type=\"V_V\" id=\"5\" name=\"V1\" model=\"V\" v=\"5\" />\n";

TEST(CirSettingsTools, TheRenumberExampleFollowsTheChoices)
{
    WithProgram([] {
        // names 0 renumbers the whole grid, names 1 keeps Rin and Rout, which have no number.
        // order 0 counts along the rows, order 1 down the columns. For {1, 1} the columns read Rin
        // R1 R2, R3 R4 R5 and R6 Rout R7, which row by row gives the list below.
        const struct {
            int names;
            int order;
            Texts grid;
        } cases[] = {
            {0, 0, {"R1", "R2", "R3", "R4", "R5", "R6", "R7", "R8", "R9"}},
            {0, 1, {"R1", "R4", "R7", "R2", "R5", "R8", "R3", "R6", "R9"}},
            {1, 0, {"Rin", "R1", "R2", "R3", "R4", "Rout", "R5", "R6", "R7"}},
            {1, 1, {"Rin", "R3", "R6", "R1", "R4", "Rout", "R2", "R5", "R7"}},
            {0, 0, {"R1", "R2", "R3", "R4", "R5", "R6", "R7", "R8", "R9"}},
        };
        // One form serves the whole table, so a case starts from the choices of the case before
        // it. The first case comes again at the end to show that the example returns to it. The
        // schematic is empty: the example needs no components.
        Schematic s("", "", &TCirSettingsForm::RenumberTabSheet);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.names) + " " + std::to_string(c.order));
            Click(s.form.RenumberNamesRadioGroup->button(c.names));
            Click(s.form.RenumberOrderRadioGroup->button(c.order));
            Texts grid;
            for (int i = 1; i <= 9; ++i)
                grid.push_back(
                    s.form.findChild<QLabel*>(QStringLiteral("LabelR%1").arg(i))->text().toStdString());
            EXPECT_EQ(grid, c.grid);
        }
    });
}

TEST(CirSettingsTools, RenumberNamesTheSymbolsByPlace)
{
    WithProgram([] {
        // Nine resistors on a 3 x 3 grid, listed out of place; the names
        // read row by row are Rin R17 R5 / R3 R40 Rout / R8 R2 R9.
        const char* names[9] = {"Rin", "R17", "R5", "R3", "R40", "Rout", "R8", "R2", "R9"};
        // The places in the order the file lists them. Numbering by file order would call place 4,
        // the middle resistor, R1; the expected grids hold only if the numbering goes by position
        // on the sheet.
        const int listed[9] = {4, 8, 0, 6, 2, 5, 1, 7, 3};
        std::string cmps, pcts;
        // The id is the place plus one, whatever the listing order, so GetCmp(k + 1) later finds
        // the resistor at place k even after its name has changed.
        for (int k : listed)
            cmps += "<Cmp type=\"R_R\" id=\"" + std::to_string(k + 1) + "\" name=\"" + names[k] +
                    "\" model=\"R\" r=\"1000\" />\n";
        // Columns lie 6 grid units apart and rows 4. Place 5 has column 5 % 3 = 2 and row 5 / 3 =
        // 1, so it sits at 12,4.
        for (int k : listed)
            pcts += "<Pct type=\"cmp\" id=\"" + std::to_string(k + 1) + "\" p=\"" + std::to_string(k % 3 * 6) + "," +
                    std::to_string(k / 3 * 4) +
                    "\" dir=\"0\" mir=\"0\" text0=\"32,22\" text1=\"32,-22\" textdir=\"0\" />\n";
        // New names overlap old ones: in the first case R5 at place 2 becomes R2 while the
        // resistor at place 7 comes in as R2 and leaves as R6.
        const struct {
            int names;
            int order;
            Texts grid;
        } cases[] = {
            {1, 0, {"Rin", "R1", "R2", "R3", "R4", "Rout", "R5", "R6", "R7"}},
            {1, 1, {"Rin", "R3", "R6", "R1", "R4", "Rout", "R2", "R5", "R7"}},
            {0, 0, {"R1", "R2", "R3", "R4", "R5", "R6", "R7", "R8", "R9"}},
            {0, 1, {"R1", "R4", "R7", "R2", "R5", "R8", "R3", "R6", "R9"}},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.names) + " " + std::to_string(c.order));
            // Renumbering changes the names, so each case opens a new schematic with the original
            // ones.
            Schematic s(cmps, pcts, &TCirSettingsForm::RenumberTabSheet);
            Click(s.form.RenumberNamesRadioGroup->button(c.names));
            Click(s.form.RenumberOrderRadioGroup->button(c.order));
            const int steps = s.doc.m_undoCount;
            Click(s.form.RenumberBtn);
            Texts grid;
            for (int k = 0; k < 9; ++k)
                grid.push_back(s.doc.m_doc->m_cmps->GetCmp(k + 1)->m_name.str());
            EXPECT_EQ(grid, c.grid);
            EXPECT_TRUE(s.doc.m_modified);
            // However many resistors were renamed, the button leaves one undo step, and the single
            // Undo below has to bring the nine old names back.
            EXPECT_EQ(s.doc.m_undoCount, steps + 1);
            ASSERT_TRUE(s.doc.Undo(true, true));
            Texts back;
            for (int k = 0; k < 9; ++k)
                back.push_back(s.doc.m_doc->m_cmps->GetCmp(k + 1)->m_name.str());
            EXPECT_EQ(back, Texts(names, names + 9));
        }
    });
}

TEST(CirSettingsTools, CleanUpRecordsOnlyWhatItRemoves)
{
    WithProgram([] {
        // R1 between two wires that end on V1; a wire and R9 on their own.
        const std::string cmps = "<Cmp type=\"V_V\" id=\"1\" name=\"V1\" model=\"V\" v=\"1\" />\n"
                                 "<Cmp type=\"R_R\" id=\"2\" name=\"R1\" model=\"R\" r=\"1000\" />\n"
                                 "<Cmp type=\"R_R\" id=\"3\" name=\"R9\" model=\"R\" r=\"1000\" />\n";
        const std::string pcts = "<Pct type=\"cmp\" id=\"1\" p=\"0,2\" dir=\"1\" mir=\"0\" />\n"
                                 "<Pct type=\"cmp\" id=\"2\" p=\"5,0\" dir=\"2\" mir=\"0\" />\n"
                                 "<Pct type=\"wire\" p0=\"0,0\" p1=\"3,0\" />\n"
                                 "<Pct type=\"wire\" p0=\"0,0\" p1=\"0,2\" />\n"
                                 "<Pct type=\"cmp\" id=\"3\" p=\"20,10\" dir=\"0\" mir=\"0\" />\n"
                                 "<Pct type=\"wire\" p0=\"20,20\" p1=\"26,20\" />\n";
        const struct {
            // With all false, CirUncheckAllBtn clears the choices first and the button has nothing
            // to remove. With all true the defaults stay, and the lone wire and R9 go: 6 objects
            // become 4.
            bool all;  // else the page's defaults: unconnected wires and components
            int steps;
            int removed;
        } cases[] = {{false, 0, 0}, {true, 1, 2}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.all);
            Schematic s(cmps, pcts, &TCirSettingsForm::CleanUpTabSheet);
            EXPECT_TRUE(s.form.CirRWCheckBox->isChecked());
            EXPECT_TRUE(s.form.CirRCCheckBox->isChecked());
            EXPECT_FALSE(s.form.CirRPCheckBox->isChecked());
            if (!c.all)
                Click(s.form.CirUncheckAllBtn);
            // The pointer is kept across the clean-up and the undo, so the sheet has to go on
            // using the same object list.
            CPcts* objects = s.doc.GetSheet(0)->m_pcts;
            const int count = objects->GetSize();
            const int steps = s.doc.m_undoCount;
            Click(s.form.CirBtn);
            EXPECT_EQ(objects->GetSize(), count - c.removed);
            EXPECT_EQ(s.doc.m_undoCount, steps + c.steps);
            // Holds in both cases: the document counts as modified even when nothing was removed
            // and no undo step was recorded.
            EXPECT_TRUE(s.doc.m_modified);
            if (c.steps) {
                ASSERT_TRUE(s.doc.Undo(true, true));
                EXPECT_EQ(objects->GetSize(), count);
            }
        }
    });
}

TEST(CirSettingsTools, FrequencyAndImpedanceScaleOnlyRCLModels)
{
    WithProgram([] {
        const struct {
            bool impedance;
            const char* a;  // f1 or r1
            const char* b;  // f2 or r2
            // A pointer to member, because a new form is built for each case. The impedance cases
            // leave it null, and their branch below does not use it.
            QRadioButton* TCirSettingsForm::*constant;
            const char* box;  // "" none; "reader" the number reader's message under "Error"
            // With f1/f2 = 0.5 and C held, R takes 0.5 and L takes 0.25, so RC and L/R halve and
            // LC falls to a quarter. With L held, R doubles and C takes 0.25. Impedance 50 to 100
            // doubles R and L and halves C, which leaves RC as it was.
            double r, c, l;   // factors
        } cases[] = {
            {false, "10k", "20k", &TCirSettingsForm::CRadioButton, "", 0.5, 1, 0.25},
            {false, "10k", "20k", &TCirSettingsForm::RRadioButton, "", 1, 0.5, 0.5},
            {false, "10k", "20k", &TCirSettingsForm::LRadioButton, "", 2, 0.25, 1},
            {false, "0", "20k", &TCirSettingsForm::CRadioButton, "", 1, 1, 1},
            {false, "10k", "-1", &TCirSettingsForm::CRadioButton, "", 1, 1, 1},
            {false, "1e999", "20k", &TCirSettingsForm::CRadioButton, "program|Infinite frequency", 1, 1, 1},
            {false, "10k", "abc", &TCirSettingsForm::CRadioButton, "reader", 1, 1, 1},
            {true, "50", "100", nullptr, "", 2, 0.5, 2},
            {true, "0", "100", nullptr, "", 1, 1, 1},
            {true, "50", "1e999", nullptr, "program|Infinite value not allowed", 1, 1, 1},
            {true, "x1", "100", nullptr, "reader", 1, 1, 1},
        };
        // Zero and negative numbers are ignored without a box. 1e999 lies beyond the largest
        // double, about 1.8e308, and is reported by the page as infinite, while "abc" and "x1"
        // bring the reader's own message.
        for (const auto& k : cases) {
            SCOPED_TRACE(std::string(k.a) + " " + k.b);
            Schematic s(kRCL, "", &TCirSettingsForm::TransformTabSheet);
            EXPECT_TRUE(s.form.RRadioButton->isChecked());
            // Built after the schematic is open and its page shown, so it records just the boxes
            // that the typing and the click bring up.
            Boxes boxes;
            if (k.impedance) {
                Type(s.form.r1Edit, k.a);
                Type(s.form.r2Edit, k.b);
                Click(s.form.ImpedanceBtn);
            } else {
                Click(s.form.*k.constant);
                Type(s.form.f1Edit, k.a);
                Type(s.form.f2Edit, k.b);
                Click(s.form.FreqBtn);
            }
            const std::string box = k.box;
            // The refused text is in the second field of the frequency case and in the first field
            // of the impedance case, hence the choice between a and b.
            if (box == "reader")
                EXPECT_EQ(boxes.shown, Texts{"Error|" + RefusedMessage(k.impedance ? k.a : k.b)});
            else
                EXPECT_EQ(boxes.shown, Expected(box));
            // Values are compared with those of the file times the factor. In a refused case the
            // factors are 1, so this also shows that no component was changed before the refusal.
            ExpectClose(s.Value("R1", "R"), 1000 * k.r, "R1");
            ExpectClose(s.Value("R2", "R"), 2000 * k.r, "R2");
            ExpectClose(s.Value("C1", "C"), 1e-6 * k.c, "C1");
            ExpectClose(s.Value("L1", "L"), 1e-3 * k.l, "L1");
            ExpectClose(s.Value("V1", "V"), 5, "V1");
            // A refused or ignored entry must not mark the document as modified.
            const bool changed = k.r != 1 || k.c != 1 || k.l != 1;
            EXPECT_EQ(s.doc.m_modified, changed);
        }
    });
}

TEST(CirSettingsTools, DiodeVoltageAndPeriodRefuseInfiniteValues)
{
    WithProgram([] {
        const std::string cmps =
            "<Cmp type=\"D_D\" id=\"1\" name=\"D1\" model=\"Diode\" vd=\"0\" />\n"
            "<Cmp type=\"V_V\" id=\"2\" name=\"V1\" model=\"Pulse\">"
            "<Signal u0=\"0\" u1=\"1\" p=\"1e-3\" w=\"0.5e-3\" r=\"1e-5\" f=\"2e-5\" d=\"1e-4\" /></Cmp>\n"
            "<Cmp type=\"V_V\" id=\"3\" name=\"V2\" model=\"Sin\">"
            "<Signal u0=\"0\" u1=\"1\" p=\"1e-3\" d=\"1e-4\" /></Cmp>\n";
        const struct {
            bool period;  // else the diodes' voltage
            const char* text;
            const char* box;
            double vd;
            // A new period scales the pulse's other times with it: 2m against 1e-3 gives 2, so the
            // width goes from 0.5e-3 to 1e-3 and the delay from 1e-4 to 2e-4.
            double k;  // the pulse's scale
        } cases[] = {
            {false, "0.7", "", 0.7, 1},
            {false, "1e999", "program|Infinite value not allowed", 0, 1},
            {false, "abc", "reader", 0, 1},
            {true, "2m", "", 0, 2},
            {true, "1e999", "program|Infinite value not allowed", 0, 1},
            {true, "0", "", 0, 1},
            {true, "-1", "", 0, 1},
            {true, "1..2", "reader", 0, 1},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.text);
            Schematic s(cmps, "", &TCirSettingsForm::ParametersTabSheet);
            // The values a newly shown page offers. "0.7" and "2m" differ from them, so the
            // changes those cases expect cannot come from the defaults.
            EXPECT_EQ(s.form.DVdComboBox->currentText().toStdString(), "0");
            EXPECT_EQ(s.form.PeriodEdit->text().toStdString(), "1");
            const int steps = s.doc.m_undoCount;
            Boxes boxes;
            if (c.period) {
                // This click brings the pulse sources into the change. The Sin source V2 has a
                // choice of its own, which is left alone.
                Click(s.form.PSPCheckBox);
                Type(s.form.PeriodEdit, c.text);
                Click(s.form.PeriodBtn);
            } else {
                Click(s.form.DVdCheckBox);
                // The combo box takes free text as well as its list items, so the text is typed
                // into its inner line edit.
                Type(s.form.DVdComboBox->lineEdit(), c.text);
                Click(s.form.DBtn);
            }
            const std::string box = c.box;
            if (box == "reader")
                EXPECT_EQ(boxes.shown, Texts{"Error|" + RefusedMessage(c.text)});
            else
                EXPECT_EQ(boxes.shown, Expected(box));
            // Both halves are checked in every case: a diode case has to leave the pulse at scale
            // 1, and a period case has to leave Vd at 0.
            ExpectClose(s.Value("D1", "Vd"), c.vd, "Vd");
            const CSignal& pulse = *s.Cmp("V1")->GetSignal();
            ExpectClose(pulse.m_period.m_value, 1e-3 * c.k, "period");
            ExpectClose(pulse.m_width.m_value, 0.5e-3 * c.k, "width");
            ExpectClose(pulse.m_rise.m_value, 1e-5 * c.k, "rise");
            ExpectClose(pulse.m_fall.m_value, 2e-5 * c.k, "fall");
            ExpectClose(pulse.m_delay.m_value, 1e-4 * c.k, "delay");
            // "Sin sources" stayed off.
            ExpectClose(s.Cmp("V2")->GetSignal()->m_period.m_value, 1e-3, "sin");
            // The components record nothing: no step is left.
            EXPECT_EQ(s.doc.m_undoCount, steps);
        }
    });
}

TEST(CirSettingsTools, InitialConditionsAreSetWithoutUndo)
{
    WithProgram([] {
        const std::string cmps = "<Cmp type=\"C_C\" id=\"1\" name=\"C1\" model=\"C\" c=\"1e-6\" ic=\"2\" />\n"
                                 "<Cmp type=\"L_L\" id=\"2\" name=\"L1\" model=\"L\" l=\"1e-3\" ic=\"3\" />\n";
        const struct {
            // Item 0 empties the capacitor's initial condition, item 1 sets it to zero, and with
            // the box off the 2 from the file stays.
            int capacitors;  // item of the list, -1 box off
            bool cEmpty;
            double c;
            double l;  // the inductor's box is left on "0 A"
        } cases[] = {{0, true, 0, 0}, {1, false, 0, 0}, {-1, false, 2, 0}};
        for (const auto& k : cases) {
            SCOPED_TRACE(k.capacitors);
            Schematic s(cmps, "", &TCirSettingsForm::ICTabSheet);
            if (k.capacitors < 0)
                Click(s.form.ICCCheckBox);
            else
                s.form.ICCComboBox->setCurrentIndex(k.capacitors);
            // The inductor changes from 3 to 0 in every case, which shows that the button did its
            // work even when the capacitors are left out.
            s.form.ICLComboBox->setCurrentIndex(1);
            const int steps = s.doc.m_undoCount;
            Click(s.form.ICBtn);
            const CFormula& c = s.Param("C1", "IC");
            // An empty condition is not the same as zero, so emptiness is tested by itself and the
            // number is compared just where there is one.
            EXPECT_EQ(c.IsFormulaEmpty(), k.cEmpty);
            if (!k.cEmpty) {
                EXPECT_EQ(c.m_value, k.c);
            }
            EXPECT_EQ(s.Value("L1", "IC"), k.l);
            EXPECT_EQ(s.doc.m_undoCount, steps);
            EXPECT_TRUE(s.doc.m_modified);
        }
    });
}

TEST(CirSettingsTools, FormulasBecomeValuesInOneUndoStep)
{
    WithProgram([] {
        Schematic s(kRCL, "", &TCirSettingsForm::ParametersTabSheet);
        // Written straight into the component, past the dialog, so the numbers follow only when
        // CalculateFormulas runs: 2 * 1000 = 2000 and 1e-6 / 2 = 0.5e-6.
        s.Param("R1", "R").m_formula = "=2*1000";
        s.Param("C1", "C").m_formula = "=1u/2";
        ASSERT_TRUE(s.doc.CalculateFormulas(true));
        ASSERT_EQ(s.Value("R1", "R"), 2000);
        EXPECT_TRUE(s.form.ClearFormulasCheckBox->isChecked());
        const int steps = s.doc.m_undoCount;
        Click(s.form.ClearFormulasBtn);
        // The formula goes but its last result stays as a plain value. Both components are cleared
        // within one undo step.
        EXPECT_FALSE(s.Param("R1", "R").IsFormula());
        EXPECT_FALSE(s.Param("C1", "C").IsFormula());
        EXPECT_EQ(s.Value("R1", "R"), 2000);
        ExpectClose(s.Value("C1", "C"), 0.5e-6, "C1");
        EXPECT_EQ(s.doc.m_undoCount, steps + 1);
        EXPECT_TRUE(s.doc.m_modified);
        // Undo brings back the formula texts, and so gives the last part of the test a formula
        // that the button must leave alone.
        ASSERT_TRUE(s.doc.Undo(true, true));
        EXPECT_EQ(s.Param("R1", "R").m_formula.str(), "=2*1000");
        EXPECT_EQ(s.Param("C1", "C").m_formula.str(), "=1u/2");
        // With the box off the button does nothing.
        Click(s.form.ClearFormulasCheckBox);
        Click(s.form.ClearFormulasBtn);
        EXPECT_TRUE(s.Param("R1", "R").IsFormula());
    });
}

TEST(CirSettingsTools, TheTransformStartsFromTheACCursors)
{
    WithProgram([] {
        // The active cursor supplies f1 and the other one f2, whichever of the two it is. With the
        // cursors hidden both fields start at 1.
        const struct {
            bool shown;
            bool firstActive;
            const char* f1;
            const char* f2;
        } cases[] = {
            {true, true, "4e+3", "250.5"},
            {true, false, "250.5", "4e+3"},
            {false, true, "1", "1"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.shown) + " " + std::to_string(c.firstActive));
            Schematic s(kRCL, "", &TCirSettingsForm::TransformTabSheet);
            s.doc.m_freqSettings->m_cursors = c.shown;
            s.doc.m_freqGuiTran->m_cursor1->m_pos = 250.5;
            s.doc.m_freqGuiTran->m_cursor1->m_active = c.firstActive;
            s.doc.m_freqGuiTran->m_cursor2->m_pos = 4000;
            s.doc.m_freqGuiTran->m_cursor2->m_active = !c.firstActive;
            // A leftover value that the new showing has to overwrite; if the page kept its old
            // text, f1 would read 7.
            Type(s.form.f1Edit, "7");
            s.Show(s.form.TransformTabSheet);
            EXPECT_EQ(s.form.f1Edit->text().toStdString(), c.f1);
            EXPECT_EQ(s.form.f2Edit->text().toStdString(), c.f2);
            EXPECT_EQ(s.form.r1Edit->text().toStdString(), "1");
            EXPECT_EQ(s.form.r2Edit->text().toStdString(), "1");
        }
    });
}

TEST(CirSettingsTools, AttachmentsListOnlyComponentsThatCanHoldOne)
{
    WithProgram([] {
        // Resistors, a capacitor, an inductor and a constant source have no file to attach, so the
        // list is empty and the button is off.
        Schematic none(kRCL, "", &TCirSettingsForm::AttachmentsTabSheet);
        EXPECT_EQ(none.form.AttachmentsListView->topLevelItemCount(), 0);
        EXPECT_FALSE(none.form.ExecuteAttachmentBtn->isEnabled());

        // Declared before s, so the file is still on disk when the button attaches it.
        guitest::TempFile data("wave.txt");
        guitest::WriteAll(data.path, "0 0\n1 1\n");
        Schematic s(std::string(kRCL) + "<Cmp type=\"V_V\" id=\"6\" name=\"VF\" model=\"File\"><Signal file=\"" +
                        data.path + "\" /></Cmp>\n",
                    "", &TCirSettingsForm::AttachmentsTabSheet);
        QTreeWidget* list = s.form.AttachmentsListView;
        ASSERT_EQ(list->topLevelItemCount(), 1);
        const QTreeWidgetItem* row = list->topLevelItem(0);
        EXPECT_EQ(row->text(0).toStdString(), "VF");
        EXPECT_EQ(row->text(1).toStdString(), "Voltage source");
        EXPECT_EQ(row->text(2).toStdString(), "File");
        EXPECT_EQ(row->checkState(0), Qt::Unchecked);
        EXPECT_TRUE(s.form.ExecuteAttachmentBtn->isEnabled());
        Click(s.form.CheckAllAttachmentBtn);
        EXPECT_EQ(row->checkState(0), Qt::Checked);
        // The question has to be answered with Yes; the default answer of Boxes is OK.
        Boxes boxes(ui::mrYes);
        Click(s.form.ExecuteAttachmentBtn);
        EXPECT_EQ(boxes.shown,
                  Texts{kProgram +
                        "|Do you want to attach file(s), or remove attachment(s) according to checkbox selection?"});
        EXPECT_FALSE(s.Cmp("VF")->m_attachment.IsEmpty());
        EXPECT_TRUE(s.doc.m_modified);
    });
}

// |V(trace)| at f of file through the library, the AC source as saved.
double LibraryACMagnitude(const std::string& file, const char* trace, double f)
{
    // Without the library the result is NAN. A comparison with NAN fails, so the caller's test
    // cannot pass by skipping the calculation.
    void* lib = guitest::Library();
    if (!lib)
        return NAN;
    // dlsym returns an untyped address. The signatures in the casts below have to match the
    // library's functions exactly, since neither compiler nor linker compares them.
    auto get = [&](const char* name) { return dlsym(lib, name); };
    auto open = reinterpret_cast<int (*)(const char*)>(get("ZQ9_Open"));
    auto close = reinterpret_cast<int (*)(int)>(get("ZQ9_Close"));
    auto error = reinterpret_cast<const char* (*)()>(get("ZQ9_GetError"));
    auto addTrace = reinterpret_cast<int (*)(int, const char*)>(get("ZQ9_AddVACTrace"));
    auto setAC = reinterpret_cast<int (*)(int, double, double, int, int)>(get("ZQ9_SetAC"));
    auto calc = reinterpret_cast<int (*)(int)>(get("ZQ9_CalcAC"));
    auto at = reinterpret_cast<int (*)(int, int, int, double*, double*, double*)>(get("ZQ9_GetACDataAt"));
    double magnitude = NAN;
    // The file is opened once every entry point has been found. Otherwise the handle is -1, the
    // calls below are skipped, and the message tells the two failures apart.
    const int h = open && close && error && addTrace && setAC && calc && at ? open(file.c_str()) : -1;
    EXPECT_GT(h, 0) << (error ? error() : "missing entry points");
    if (h > 0) {
        const int t = addTrace(h, trace);
        EXPECT_GT(t, 0) << error();
        // Start and end are the same frequency, so the sweep has one point, which is read back at
        // index 0 and must carry exactly f.
        EXPECT_EQ(setAC(h, f, f, 1, 1), 0) << error();
        EXPECT_EQ(calc(h), 0) << error();
        double freq = 0, phase = 0;
        EXPECT_EQ(at(h, t, 0, &freq, &magnitude, &phase), 0) << error();
        EXPECT_EQ(freq, f);
        close(h);
    }
    return magnitude;
}

TEST(CirSettingsTools, ATransformedLowPassHasItsCornerAtTheNewFrequency)
{
    WithProgram([] {
        // 1 kOhm and 1 uF: the corner lies at 1 / (2 pi R C) = 159.15 Hz.
        const std::string cmps = "<Cmp type=\"V_V\" id=\"1\" name=\"V1\" model=\"V\" v=\"1\" />\n"
                                 "<Cmp type=\"R_R\" id=\"2\" name=\"R1\" model=\"R\" r=\"1e+3\" />\n"
                                 "<Cmp type=\"C_C\" id=\"3\" name=\"C1\" model=\"C\" c=\"1e-6\" ic=\"0\" />\n";
        const std::string pcts = "<Pct type=\"cmp\" id=\"2\" p=\"7,0\" dir=\"2\" mir=\"0\" />\n"
                                 "<Pct type=\"cmp\" id=\"1\" p=\"2,2\" dir=\"1\" mir=\"0\" />\n"
                                 "<Pct type=\"cmp\" id=\"3\" p=\"10,2\" dir=\"1\" mir=\"0\" />\n"
                                 "<Pct type=\"gnd\" p=\"2,4\" dir=\"1\" />\n"
                                 "<Pct type=\"gnd\" p=\"10,4\" dir=\"1\" />\n"
                                 "<Pct type=\"wire\" p0=\"2,0\" p1=\"5,0\" />\n"
                                 "<Pct type=\"wire\" p0=\"2,0\" p1=\"2,2\" />\n"
                                 "<Pct type=\"wire\" p0=\"7,0\" p1=\"10,0\" />\n"
                                 "<Pct type=\"wire\" p0=\"10,0\" p1=\"10,2\" />\n";
        Schematic s(cmps, pcts, &TCirSettingsForm::TransformTabSheet);
        // Set before the file is saved, because the library calculates with the AC source it finds
        // there.
        ASSERT_TRUE(s.doc.SetSource(true, s.Cmp("V1")->m_id, nullptr));
        Click(s.form.RRadioButton);
        Type(s.form.f1Edit, "1k");
        Type(s.form.f2Edit, "2k");
        Click(s.form.FreqBtn);
        // R stays, C takes f1/f2: the corner moves to 318.31 Hz.
        ExpectClose(s.Value("R1", "R"), 1e3, "R1");
        ExpectClose(s.Value("C1", "C"), 0.5e-6, "C1");
        // The detailed parts list shows the halved value.
        s.Show(s.form.PartsTabSheet);
        QTest::mouseClick(s.form.PartsRadioGroup->button(1), Qt::LeftButton);
        // Half of 1e-6 is written with an exponent that is a multiple of three, hence 500e-9 and
        // not 5e-7.
        EXPECT_TRUE(s.form.PartsMemo->toPlainText().contains(QStringLiteral("C=500e-9")))
            << s.form.PartsMemo->toPlainText().toStdString();
        guitest::TempFile saved("lowpass.zq9");
        // The library reads this file from disk, so the check covers saving as well as scaling.
        // Had the old C been saved, 318.3 Hz would be twice the corner and the magnitude 1 /
        // sqrt(5) = 0.447, far outside the 0.1 % allowed below.
        ASSERT_TRUE(s.doc.SaveGuiDoc(saved.path.c_str())) << s.doc.m_error.str();
        // 318.3 Hz is 0.99997 of the corner: 1 / sqrt(1 + 0.99994) = 0.707117.
        EXPECT_NEAR(LibraryACMagnitude(saved.path, "C1", 318.3), 0.70711, 0.70711e-3);
    });
}

}  // namespace cir_settings_tools_test

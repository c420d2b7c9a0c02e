/*
 * Drives the start-up wizard with synthetic clicks and keys, then checks its pages and pictures,
 * the preference globals and the preferences file. ShowAnd shows the form, runs a callback and
 * hands back the modal result, so a callback ends by pressing a button or key that closes the
 * form. Tests of layout alone build their own TStartUpForm; those that touch preferences or the
 * main form run inside WithProgram and use the global StartUpForm. The preference globals are
 * shared state, so a test gives them known values before it shows the wizard and compares them
 * after it closes.
 */
#include "StartUp.h"

#include "GuiTest.h"

#include "EditPreferences.h"
#include "Globals.h"
#include "Main.h"
#include "Preferences.h"
#include "StartUpPictures.h"
#include "Utils.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Named, so that its helpers cannot meet another file's in a combined build.
namespace start_up_test {

using guitest::ShowAnd;

using guitest::WithProgram;

// Clicks 8 pixels from the left edge at half height, on the indicator of a check box or radio
// button. The default target, the centre, can lie right of a short caption in a wide widget, where
// Qt ignores the click.
void Click(QAbstractButton* button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
}

// A click toggles, so one is sent only when the state differs: asking for checked on a checked box
// leaves it alone. The change goes through a real click, so the form's handlers run as they do for
// a user.
void SetChecked(QCheckBox* box, bool checked)
{
    if (box->isChecked() != checked)
        Click(box);
}

// Ctrl+A selects the old text and the first typed character replaces it, so "Ann" typed over "Ann"
// gives "Ann" and not "AnnAnn". Typing also emits textEdited, which setText() would not.
void SetText(QLineEdit* edit, const QString& text)
{
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

std::string Current(const TStartUpForm& form)
{
    return form.PageControl->currentWidget()->objectName().toStdString();
}

// Next until page is shown.
void GoTo(TStartUpForm* form, QWidget* page)
{
    // Next moves forward only, so callers must ask for pages in wizard order. The second condition
    // ends the loop on the last page when the wanted page lies behind the current one; the
    // assertion then fails instead of the loop running forever.
    while (form->PageControl->currentWidget() != page && form->NextBtn->isEnabled())
        QTest::mouseClick(form->NextBtn, Qt::LeftButton);
    // A failed ASSERT leaves only this helper; the calling test goes on from whatever page is
    // showing.
    ASSERT_EQ(form->PageControl->currentWidget(), page);
}

// The names of the pictures a page shows.
std::vector<std::string> ShownPictures(QWidget* page)
{
    std::vector<std::string> shown;
    // isVisibleTo(page) tells whether the label would show if its page did. Plain isVisible() is
    // false for a label on a page that is not the current one of the stack.
    for (QLabel* label : page->findChildren<QLabel*>())
        if (label->objectName().endsWith(QStringLiteral("Image")) && label->isVisibleTo(page))
            shown.push_back(label->objectName().toStdString());
    // findChildren() follows the object tree, so sorting makes the result comparable with lists
    // written in alphabetical order.
    std::sort(shown.begin(), shown.end());
    return shown;
}

// Walks the twelve pages forward and back, with eleven presses of Next, then shows the same form a
// second time to see that it starts over.
TEST(StartUpForm, NextAndPreviousStopAtTheEnds)
{
    TStartUpForm form(nullptr);
    const std::vector<std::string> order = {
        "StartTabSheet",  "ApplicationTabSheet", "ColorTabSheet",      "ToolbarTabSheet",
        "ComponentsTabSheet", "Legend2TabSheet", "LegendTabSheet",     "LabelsTabSheet",
        "PropertiesTabSheet", "HelpTabSheet",    "FilesTabSheet",      "EndTabSheet"};
    const int result = ShowAnd(&form, [&] {
        std::vector<std::string> walked = {Current(form)};
        EXPECT_FALSE(form.PreviousBtn->isEnabled());
        // The button's own enabled state ends the walk, so a page too many or too few shows up as
        // a difference from order.
        while (form.NextBtn->isEnabled()) {
            QTest::mouseClick(form.NextBtn, Qt::LeftButton);
            walked.push_back(Current(form));
            EXPECT_TRUE(form.PreviousBtn->isEnabled());
        }
        EXPECT_EQ(walked, order);
        // Enter reaches no disabled default button.
        QTest::keyClick(&form, Qt::Key_Return);
        EXPECT_EQ(Current(form), "EndTabSheet");
        EXPECT_TRUE(form.isVisible());
        while (form.PreviousBtn->isEnabled())
            QTest::mouseClick(form.PreviousBtn, Qt::LeftButton);
        EXPECT_EQ(Current(form), "StartTabSheet");
        EXPECT_EQ(form.m_pageIndex, 0);
        EXPECT_TRUE(form.NextBtn->isEnabled());
        // Each showing starts on the first page.
        GoTo(&form, form.HelpTabSheet);
        // Cancelling from a page in the middle leaves the second showing something to reset; from
        // the first page the check would prove nothing.
        QTest::mouseClick(form.CancelBtn, Qt::LeftButton);
    });
    EXPECT_EQ(result, ui::mrCancel);
    ShowAnd(&form, [&] {
        EXPECT_EQ(Current(form), "StartTabSheet");
        EXPECT_FALSE(form.PreviousBtn->isEnabled());
        QTest::keyClick(&form, Qt::Key_Escape);
    });
}

TEST(StartUpForm, TheGreetingShowsOnlyAtAFirstRun)
{
    TStartUpForm form(nullptr);
    // The third round returns to true to show that the greeting comes back after a showing that
    // emptied the memo.
    for (bool first : {true, false, true}) {
        SCOPED_TRACE(first);
        // Set before ShowAnd, because the form has to know it by the time it shows.
        form.m_firstRun = first;
        ShowAnd(&form, [&] {
            EXPECT_EQ(form.StartUpShape->isVisible(), first);
            EXPECT_EQ(form.StartUpMemo->isVisible(), first);
            EXPECT_EQ(form.StartUpMemo->toPlainText().contains(QStringLiteral("zq9.zqp was not found")), first);
            if (!first) {
                EXPECT_TRUE(form.StartUpMemo->toPlainText().isEmpty());
            }
            QTest::mouseClick(form.CancelBtn, Qt::LeftButton);
        });
    }
}

TEST(StartUpForm, ProgramFolderAndHelpNotes)
{
    guitest::TempFile help("index.html");
    guitest::WriteAll(help.path, "<html></html>");
    // These globals outlive the test, so they are saved here and put back at the end. The checks
    // in between are EXPECTs, which do not return early and skip the restore.
    const AnsiString exe = m_exeFilePath, hlp = m_hlpFileName;
    // The warning depends on the case of the folder name: "Program Files" raises it, "program
    // files" does not. The last row also names a help file that was never written, so the note
    // must appear and quote its path.
    const struct {
        const char* exe;
        std::string help;
        bool warning;   // the "Program Files" panel
        bool notFound;  // the missing help note
    } cases[] = {
        {"/opt/zq9/", help.path, false, false},
        {"/mnt/c/Program Files/zq9/", help.path, true, false},
        {"/mnt/c/program files/zq9/", help.folder + "/none.html", false, true},
    };
    TStartUpForm form(nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exe);
        m_exeFilePath = c.exe;
        m_hlpFileName = c.help.c_str();
        ShowAnd(&form, [&] {
            EXPECT_EQ(form.ApplicationPathEdit->text(), QString::fromUtf8(c.exe));
            // The wizard is still on its first page here, so visibility is asked relative to the
            // panel's own page.
            EXPECT_EQ(form.ApplicationPFPanel->isVisibleTo(form.ApplicationTabSheet), c.warning);
            EXPECT_EQ(form.HelpNotFoundMemo->isVisibleTo(form.HelpTabSheet), c.notFound);
            if (c.notFound) {
                EXPECT_TRUE(form.HelpNotFoundMemo->toPlainText().contains(QString::fromStdString(c.help)));
            }
            QTest::mouseClick(form.CancelBtn, Qt::LeftButton);
        });
    }
    m_exeFilePath = exe;
    m_hlpFileName = hlp;
}

// Makes the choices page by page, compares the picture shown on each with the table, then presses
// Finish and compares the preference globals.
TEST(StartUpForm, EachPageShowsThePictureOfItsChoiceAndFinishAppliesTheChoices)
{
    const struct Case {
        int cir, graph;
        bool top, components, ver2, legend, labels;
        // Shown pictures of the colour, tool bar, components, legend
        // style, legend and labels pages.
        std::vector<std::string> colors;
        // The components picture follows the schematic scheme and the others the graph scheme, as
        // the last row shows: cir 0 with graph 1 gives ComponentsOnWhiteImage beside
        // LabelsOnBlackImage. The tool bar has no gray picture in the table, so graph 2 expects
        // the white one. With legend off the legend picture is LegendNone, whatever ver2 is.
        const char *toolbar, *comps, *style, *legendPic, *labelsPic;
        TColor cirElem, trace0, legendBck;
    } cases[] = {
        {0, 0, false, true, false, true, true, {"ColorCirWhiteImage", "ColorGraphsWhiteImage"},
         "ToolbarTopRightWhiteImage", "ComponentsOnWhiteImage", "Legend2OffWhiteImage", "LegendShownWhiteImage",
         "LabelsOnWhiteImage", 0xFF0000, 0xFF0000, 0xFFFFFF},
        {1, 1, true, false, true, true, false, {"ColorCirBlackImage", "ColorGraphsBlackImage"},
         "ToolbarTopBlackImage", "ComponentsOffBlackImage", "Legend2OnBlackImage", "LegendVer2BlackImage",
         "LabelsOffBlackImage", 0xFFFF00, 0x00FF00, 0xFFFFFF},
        {2, 2, false, true, true, false, true, {"ColorCirGrayImage", "ColorGraphsGrayImage"},
         "ToolbarTopRightWhiteImage", "ComponentsOnGrayImage", "Legend2OnGrayImage", "LegendNoneGrayImage",
         "LabelsOnGrayImage", 0x000000, 0x000000, 0xFFFFFF},
        // Without colour boxes the black scheme's legend is black.
        {0, 1, true, true, false, true, true, {"ColorCirWhiteImage", "ColorGraphsBlackImage"},
         "ToolbarTopBlackImage", "ComponentsOnWhiteImage", "Legend2OffBlackImage", "LegendShownBlackImage",
         "LabelsOnBlackImage", 0xFF0000, 0x00FF00, 0x000000},
    };
    // The rows share one form and one set of globals, so a row starts from the choices of the row
    // before. The helpers therefore set a state outright instead of assuming a default.
    WithProgram([&] {
        guitest::StopStartUpTimers();
        TStartUpForm* form = StartUpForm;
        for (const Case& c : cases) {
            // Two digits name the row in a failure: cir 2 with graph 2 prints 22, cir 0 with graph
            // 1 prints 1.
            SCOPED_TRACE(c.cir * 10 + c.graph);
            const int result = ShowAnd(form, [&] {
                GoTo(form, form->ColorTabSheet);
                Click(form->ColorCirButtons->button(c.cir));
                Click(form->ColorGraphsButtons->button(c.graph));
                GoTo(form, form->ToolbarTabSheet);
                // The arrow keys stop at the ends of the list, so Up on the first entry or Down on
                // the last changes nothing. Down picks the entry that sets AppTopToolBars.
                QTest::keyClick(form->ToolbarComboBox, c.top ? Qt::Key_Down : Qt::Key_Up);
                GoTo(form, form->ComponentsTabSheet);
                SetChecked(form->ComponentsCheckBox, c.components);
                GoTo(form, form->Legend2TabSheet);
                SetChecked(form->Legend2CheckBox, c.ver2);
                GoTo(form, form->LegendTabSheet);
                SetChecked(form->LegendCheckBox, c.legend);
                GoTo(form, form->LabelsTabSheet);
                SetChecked(form->LabelsCheckBox, c.labels);
                GoTo(form, form->PropertiesTabSheet);
                SetText(form->DocAuthorEdit, QStringLiteral("Ann"));
                SetText(form->DocOrganizationEdit, QStringLiteral("Lab"));

                // Compared only after the last choice, with the properties page showing, since a
                // later choice can alter the picture of an earlier page.
                EXPECT_EQ(ShownPictures(form->ColorTabSheet), c.colors);
                const std::pair<QWidget*, const char*> single[] = {
                    {form->ToolbarTabSheet, c.toolbar}, {form->ComponentsTabSheet, c.comps},
                    {form->Legend2TabSheet, c.style},   {form->LegendTabSheet, c.legendPic},
                    {form->LabelsTabSheet, c.labelsPic}};
                for (const auto& [page, picture] : single)
                    EXPECT_EQ(ShownPictures(page), std::vector<std::string>{picture});
                // Finish is pressed two or more pages before the end; it does not need the last
                // page.
                QTest::mouseClick(form->FinishBtn, Qt::LeftButton);
            });
            EXPECT_EQ(result, ui::mrOk);
            EXPECT_EQ(AppTopToolBars, c.top);
            EXPECT_EQ(CirComponents, c.components);
            EXPECT_EQ(LegendShow, c.legend);
            EXPECT_EQ(LabelsShow, c.labels);
            // The legend style sets exactly one of these two flags: boxes when ver2 is checked,
            // coloured text when it is not.
            EXPECT_EQ(LegendColorBox, c.ver2);
            EXPECT_EQ(LegendColorText, !c.ver2);
            EXPECT_EQ(CirElemColor, c.cirElem);
            EXPECT_EQ(TranTraceColor[0], c.trace0);
            EXPECT_EQ(LegendBckColor, c.legendBck);
            EXPECT_EQ(DocAuthor, "Ann");
            EXPECT_EQ(DocOrganization, "Lab");
        }
    });
}

TEST(StartUpForm, ThePicturesOfAPageDiffer)
{
    TStartUpForm form(nullptr);
    // Drawn when the form first shows.
    form.show();
    // The pixmaps stay on their labels after hiding, so they can be read without a modal showing.
    form.hide();
    for (QWidget* page : form.TabSheetList) {
        std::vector<QImage> images;
        // Hidden labels count too, unlike in ShownPictures: the pictures of the choices not taken
        // must differ as well.
        for (QLabel* label : page->findChildren<QLabel*>())
            if (label->objectName().endsWith(QStringLiteral("Image")))
                images.push_back(label->pixmap().toImage());
        // Compares each pair once by pixel content; three images give 0-1, 0-2 and 1-2.
        for (std::size_t i = 0; i < images.size(); ++i)
            for (std::size_t j = i + 1; j < images.size(); ++j)
                EXPECT_NE(images[i], images[j]) << page->objectName().toStdString() << " " << i << " " << j;
    }
}

// Starts from black schemes and altered values, presses Finish at once, and checks which values
// are reset, which are kept, and that the file holds the result.
TEST(StartUpForm, FinishOnTheFirstPageResetsWithWhiteSchemesAndSavesAtOnce)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        // With no file beforehand, the one found after Finish must have been written by it.
        ASSERT_FALSE(std::filesystem::exists(m_prefFileName.str()));
        // Scheme 1 is the black one for both schematics and graphs, so the white backgrounds
        // expected below can only come from the wizard.
        SetDefaultPreferences(1, 1);
        SetDefaultPreferences(2, 1);
        CirWireWidth = 4;
        AppBeep = !AppBeep;
        // Remembers the flipped value. The reset must bring back the opposite, whichever way the
        // default is.
        const bool beep = AppBeep;
        DocAuthor = "Ann";
        // Latin-1 of an older file stays as it is while nobody edits it.
        DocOrganization = "M\xfcller";
        AppTopToolBars = true;
        const int result = ShowAnd(StartUpForm, [] { QTest::mouseClick(StartUpForm->FinishBtn, Qt::LeftButton); });
        EXPECT_EQ(result, ui::mrOk);
        ASSERT_TRUE(std::filesystem::exists(m_prefFileName.str()));
        EXPECT_EQ(CirBckColor, 0xFFFFFFu);
        EXPECT_EQ(TranBckColor, 0xFFFFFFu);
        EXPECT_EQ(CirWireWidth, 1);
        EXPECT_NE(AppBeep, beep);
        // What the wizard's controls showed is kept.
        EXPECT_EQ(DocAuthor, "Ann");
        EXPECT_EQ(DocOrganization, "M\xfcller");
        EXPECT_TRUE(AppTopToolBars);

        // The file holds them.
        CirBckColor = TranBckColor = 0;
        // Overwrites the globals with values the file does not hold, so that only a real load can
        // make the checks below pass.
        CirWireWidth = 7;
        DocAuthor = "x";
        AppTopToolBars = false;
        // The first argument selects the direction: false loads, true saves.
        ASSERT_TRUE(MainForm->SaveLoadPreferences(false, m_prefFileName, false, true));
        EXPECT_EQ(CirBckColor, 0xFFFFFFu);
        EXPECT_EQ(TranBckColor, 0xFFFFFFu);
        EXPECT_EQ(CirWireWidth, 1);
        EXPECT_EQ(DocAuthor, "Ann");
        EXPECT_TRUE(AppTopToolBars);
    });
}

// Edits a colour scheme and the author, leaves by a button other than Finish, and expects the
// globals and the file to be as before.
TEST(StartUpForm, CancelAndPreferencesChangeNothing)
{
    const struct {
        const char* button;
        int result;
    } cases[] = {{"CancelBtn", ui::mrCancel}, {"PreferencesBtn", ui::mrOther}};
    WithProgram([&] {
        guitest::StopStartUpTimers();
        SetDefaultPreferences(1, 1);
        DocAuthor = "Ann";
        CirWireWidth = 3;
        // Saved after the globals are set, so the file matches them; its content is then the
        // reference for both rows.
        ASSERT_TRUE(MainForm->SaveLoadPreferences(true, m_prefFileName, true, true));
        const std::string file = guitest::ReadAll(m_prefFileName.str());
        for (const auto& c : cases) {
            SCOPED_TRACE(c.button);
            TStartUpForm* form = StartUpForm;
            const int result = ShowAnd(form, [&] {
                GoTo(form, form->ColorTabSheet);
                Click(form->ColorCirButtons->button(2));
                GoTo(form, form->PropertiesTabSheet);
                SetText(form->DocAuthorEdit, QStringLiteral("Bob"));
                GoTo(form, form->EndTabSheet);
                QTest::mouseClick(form->findChild<QPushButton*>(QString::fromLatin1(c.button)), Qt::LeftButton);
            });
            EXPECT_EQ(result, c.result);
            EXPECT_EQ(CirBckColor, 0x000000u);
            EXPECT_EQ(DocAuthor, "Ann");
            EXPECT_EQ(CirWireWidth, 3);
            EXPECT_EQ(guitest::ReadAll(m_prefFileName.str()), file);
        }
    });
}

// The expected chain is preferences, wizard, preferences, wizard: mrOther from either form opens
// the other one, and the wizard's Cancel on its second turn ends it.
TEST(StartUpForm, EditPreferencesAlternatesWhileEitherAnswersFour)
{
    WithProgram([] {
        guitest::StopStartUpTimers();
        std::vector<std::string> shown;
        int wizard = 0;
        // The handler answers in place of a modal loop, so it has to show the wizard itself before
        // it can click a button and return the form's result.
        ui::ScopedModalHandler answers([&](const ui::ModalRequest& r) {
            shown.push_back(r.widget->objectName().toStdString());
            if (r.widget != StartUpForm)
                return ui::mrOther;
            // From the preferences the wizard greets no first-time user.
            StartUpForm->show();
            EXPECT_FALSE(StartUpForm->m_firstRun);
            EXPECT_FALSE(StartUpForm->StartUpShape->isVisible());
            QTest::mouseClick(++wizard == 1 ? StartUpForm->PreferencesBtn : StartUpForm->CancelBtn, Qt::LeftButton);
            return StartUpForm->ModalResult();
        });
        // Set to true so that the check inside the handler proves EditPreferences clears it.
        StartUpForm->m_firstRun = true;
        EXPECT_EQ(EditPreferences(), ui::mrCancel);
        EXPECT_EQ(shown, (std::vector<std::string>{"EditPreferencesForm", "StartUpForm", "EditPreferencesForm",
                                                   "StartUpForm"}));
    });
}

// Leaves the start-up timers running, unlike the other program tests, because they are what is
// tested. The order of the two blocks matters: the second start finds the preferences that Finish
// saved in the first.
TEST(StartUpForm, TheFirstStartShowsTheWizardAndTheNextDoesNot)
{
    WithProgram([] {
        MainForm->m_registerHook = [] { return true; };
        int wizard = 0;
        ui::ScopedModalHandler answer([&](const ui::ModalRequest& r) {
            if (r.widget != StartUpForm) {
                ADD_FAILURE() << "unexpected " << r.className.toStdString();
                return ui::mrCancel;
            }
            ++wizard;
            // After the empty document.
            EXPECT_EQ(MainForm->GetGuiDocCount(), 1);
            // Checked on both sides of the click: the file is absent while the wizard opens and
            // present once Finish is pressed, before the handler returns.
            EXPECT_FALSE(std::filesystem::exists(m_prefFileName.str()));
            StartUpForm->show();
            EXPECT_TRUE(StartUpForm->StartUpShape->isVisible());
            QTest::mouseClick(StartUpForm->FinishBtn, Qt::LeftButton);
            EXPECT_TRUE(std::filesystem::exists(m_prefFileName.str()));
            return StartUpForm->ModalResult();
        });
        // qWaitFor runs the event loop, which lets the timers fire; a plain loop would block them.
        ASSERT_TRUE(QTest::qWaitFor([&] { return wizard > 0; }, 5000));
        EXPECT_EQ(wizard, 1);
        EXPECT_TRUE(MainForm->m_prefLoadFailed);
    });
    WithProgram([] {
        MainForm->m_registerHook = [] { return true; };
        ui::ScopedModalHandler answer([](const ui::ModalRequest& r) {
            ADD_FAILURE() << "unexpected " << r.className.toStdString();
            return ui::mrCancel;
        });
        // The first-run timer makes the empty document, then would show the wizard.
        ASSERT_TRUE(QTest::qWaitFor(
            [] {
                // The timer must have stopped as well. Without that condition the wait could end
                // before the moment the wizard would open, and the test would pass without having
                // looked.
                return MainForm->m_startupLoaded && MainForm->GetGuiDocCount() == 1 &&
                       !MainForm->FirstTimeTimer->isActive();
            },
            5000));
        EXPECT_FALSE(MainForm->m_prefLoadFailed);
    });
}

// The wizard's pictures are drawn from palettes of their own; this ties them to what
// SetDefaultPreferences puts in the globals, for the three schemes. Argument 1 fills the schematic
// colours and 2 the graph colours.
TEST(StartUpPictures, ThePalettesAreThePreferenceSchemes)
{
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        SetDefaultPreferences(1, s);
        const startup::SchematicColors cir = startup::SchematicPalette(s);
        EXPECT_EQ(cir.bck, CirBckColor);
        EXPECT_EQ(cir.wire, CirWireColor);
        EXPECT_EQ(cir.elem, CirElemColor);
        EXPECT_EQ(cir.fill, CirSolidFillColor);
        EXPECT_EQ(cir.text, CirFont.color);
        EXPECT_EQ(cir.grid, CirGridColor);
        const startup::GraphColors graph = startup::GraphPalette(s);
        for (bool boxes : {false, true}) {
            // Must precede the call below, which chooses the legend colours by this flag: black
            // scheme 1 gets a white legend background with boxes and a black one without.
            LegendColorBox = boxes;
            SetDefaultPreferences(2, s);
            EXPECT_EQ(graph.bck, TranBckColor);
            EXPECT_EQ(graph.grid, TranGridColor);
            EXPECT_EQ(graph.text, TranFont.color);
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(graph.trace[i], TranTraceColor[i]);
            EXPECT_EQ(boxes ? graph.boxLegendBck : graph.legendBck, LegendBckColor);
            if (boxes) {
                EXPECT_EQ(graph.boxLegendText, LegendTextColor);
            }
            EXPECT_EQ(graph.legendFrame, LegendFrameColor);
        }
    }
    // The start-up's preferences again.
    SetDefaultPreferences(0, 0);
    // Schematics go back to scheme 0 and graphs to scheme 1, so that a later test in the same
    // process does not inherit scheme 2 from the loop.
    SetDefaultPreferences(1, 0);
    SetDefaultPreferences(2, 1);
}

}  // namespace start_up_test

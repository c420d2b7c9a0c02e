#include "GuiTest.h"

#include "About.h"
#include "EditCmp.h"
#include "Entry.h"
#include "Forms.h"
#include "Form.h"
#include "Main.h"

#include <QApplication>
#include <QMdiArea>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The creation order of the program-wide forms.
const char* const kOrder[] = {
    "MainForm", "AboutForm", "AnnotateForm", "CirFormatForm", "DebugForm", "EditCodeForm", "EditPreferencesForm",
    "EditPWLForm", "EditRootsForm", "EditStringsForm", "EnterTextForm", "FileReopenForm", "FreqListForm",
    "GroupForm", "HTTPServerForm", "ImportTracesForm", "LabelNameForm", "MatrOutForm", "MessagesWinForm",
    "MoreWindowsForm", "OpenVer2Form", "PasswordForm", "CirSettingsForm", "RenameForm", "RenameCmpForm",
    "SaveTracesForm", "ScopeSettingsForm", "ScriptForm", "SelectRAWForm", "SettingsForm", "StartUpForm",
    "SupportForm", "TraceOperEditForm", "TranLogForm", "ViewExportToolsForm", "ViewExportTracesForm",
    "VarWinForm", "ElemWinForm", "ScopeForm", "CF", "PrintForm", "ImportACTracesForm", "CustomErrorForm",
    "TranAdvancedForm", "SubscribeForm", "ViewExportTableForm", "ConvertTracesForm", "EditTable2Form",
    "EditDataStringsForm", "EditListStringsForm", "EnterImageForm", "EditCmpForm"};

TEST(Entry, CreatesTheFormsInOrderAndDeletesThemInReverse)
{
    std::vector<std::string> log;
    bool looped = false;
    // The callback takes the loop's place, so its checks run while the forms exist, and the 0 it
    // returns is the result expected below.
    const int result = RunProgram(
        ProgramForms(),
        [&] {
            looped = true;
            EXPECT_EQ(QApplication::applicationName(), "ZQ9 Circuit Simulator");
            EXPECT_NE(AboutForm, nullptr);
            EXPECT_NE(EditCmpForm, nullptr);
            // Every form has its variable's name; only the main window shows.
            QStringList names, visible;
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->isVisible())
                    visible << w->objectName();
            }
            for (QObject* child : MainForm->children()) {
                if (qobject_cast<ui::TForm*>(child))
                    names << child->objectName();
            }
            EXPECT_EQ(visible, QStringList{"MainForm"});
            // There are 52 forms; the other 51 must be direct children of MainForm.
            EXPECT_EQ(names.size(), 51);
            EXPECT_TRUE(names.contains("EditCmpForm"));
            EXPECT_EQ(MainForm->windowTitle(), "ZQ9");
            const QImage mdi = MainForm->MdiArea()->grab().toImage();
            EXPECT_EQ(mdi.pixelColor(mdi.width() / 2, mdi.height() / 2), QColor(184, 215, 240));
            return 0;
        },
        &log);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(looped);
    // One create line and one delete line for each of the 52 forms.
    ASSERT_EQ(log.size(), 104u);
    for (size_t i = 0; i < 52; ++i) {
        EXPECT_EQ(log[i], std::string("create ") + kOrder[i]);
        // The log mirrors itself: MainForm is at 0 and 103, EditCmpForm, the last made, at 51 and
        // 52.
        EXPECT_EQ(log[103 - i], std::string("delete ") + kOrder[i]);
    }
    EXPECT_EQ(MainForm, nullptr);
    EXPECT_EQ(AboutForm, nullptr);
}

TEST(Entry, AFailureBeforeTheLoopIsShownAndEndsWithStatusOne)
{
    struct Case {
        std::function<void()> fail;
        const char* text;
    };
    // An exception with an empty text and one not derived from std::exception both fall back to
    // the general message.
    const Case cases[] = {
        {[] { throw std::runtime_error("boom"); }, "boom"},
        {[] { throw std::runtime_error(""); }, "Unexpected error"},
        {[] { throw 7; }, "Unexpected error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        guitest::ModalRecorder boxes;
        ui::TForm* first = nullptr;
        const std::vector<SFormSlot> forms = {
            {"First", [&] { first = new ui::TForm(nullptr, "First", ""); }, [&] { delete first; first = nullptr; }},
            {"Failing", c.fail, [] {}},
            {"Never", [] { ADD_FAILURE() << "created after a failure"; }, [] {}},
        };
        std::vector<std::string> log;
        bool looped = false;
        // The callback would return 0, so status 1 can only come from the failure.
        EXPECT_EQ(RunProgram(forms, [&] { return looped = true, 0; }, &log), 1);
        EXPECT_FALSE(looped);
        // "Failing" leaves no line at all: a creation is logged only once it has succeeded, and
        // only logged forms are deleted.
        EXPECT_EQ(log, (std::vector<std::string>{"create First", "delete First"}));
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].caption, "ZQ9 Circuit Simulator");
        EXPECT_EQ(boxes.Shown()[0].text, c.text);
    }
}

}  // namespace

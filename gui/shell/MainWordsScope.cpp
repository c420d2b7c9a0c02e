// The executor's instrument words: the instrument window shown and hidden,
// its list of instruments, its actions, the instrument console, the wave
// generator and the Scope traces' data. Most reply the window's status
// text after the action, so the caller learns how it ended.
#include "MainWords.h"

#include "GuiTran.h"
#include "Main.h"
#include "Modal.h"
#include "QtText.h"
#include "Scope.h"
#include "Traces.h"

#include <QComboBox>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>

#include <cstring>
#include <vector>

namespace {

AnsiString ScopeStatus(const TScopeForm* f)
{
    return ui::fromQ(f->StatusText());
}

// The one item of a word read as a whole number, -1 when it is none.
int ScopeIndexItem(const mainwords::SCommandContext& c)
{
    if (c.Count() != 1)
        mainwords::CommandFails("Wrong number of parameters");
    return c.Item(0).ToIntDef(-1);
}

bool ScopeIndexFound(const TScopeForm* f, int index)
{
    return index >= 0 && index < f->ResourcesListBox->count();
}

// For one action: the messages the window would show go into its log and
// status instead, so that the caller reads them and nothing waits for a
// click. Questions are answered No, other modals Cancel.
class CScopeQuietBoxes {
public:
    explicit CScopeQuietBoxes(TScopeForm* f)
        : m_form(f), m_handler([this](const ui::ModalRequest& r) { return Answer(r); })
    {
    }
    ~CScopeQuietBoxes() = default;
    CScopeQuietBoxes(const CScopeQuietBoxes&) = delete;
    CScopeQuietBoxes& operator=(const CScopeQuietBoxes&) = delete;

    void Flush()
    {
        for (const AnsiString& text : m_texts)
            m_form->AddScopeLog(text);
        m_texts.clear();
    }

private:
    int Answer(const ui::ModalRequest& request)
    {
        auto* box = qobject_cast<QMessageBox*>(request.widget);
        if (!box)
            return ui::mrCancel;
        if (box->standardButtons() == (QMessageBox::Yes | QMessageBox::No))
            return ui::mrNo;
        m_texts.push_back(ui::fromQ(box->text()));
        return ui::mrOk;
    }

    TScopeForm* m_form;
    std::vector<AnsiString> m_texts;
    ui::ScopedModalHandler m_handler;
};

// The console line sent as if typed and Enter pressed: the instrument's
// answer, "OK" without one, the status text when the action failed.
AnsiString ScopeConsoleCommand(TMainForm& main, TScopeForm* f, const AnsiString& command)
{
    // A status left by an earlier action must not pass for this one's.
    f->ScopeStatusBar->clear();
    f->LogComboBox->setEditText(ui::toQ(command));
    char key = 13;
    f->LogComboBoxKeyPress(&main, key);
    const AnsiString status = ScopeStatus(f);
    if (!status.IsEmpty() && status != "OK")
        return status;
    // Without an instrument nothing was read: the last answer is an old one.
    if (status.IsEmpty() || f->Session().Offline() || f->GetReadStr().IsEmpty())
        return "OK";
    return f->GetReadStr();
}

using TScopeAction = void (TScopeForm::*)(QObject*);

}  // namespace

namespace mainwords {

AnsiString WordScope(TMainForm& main, SCommandContext& c)
{
    TScopeForm* f = ScopeForm;
    if (!f)
        CommandFails("No instrument window");
    const char* word = c.word->word + std::strlen("scope.");
    const auto is = [word](const char* name) { return std::strcmp(word, name) == 0; };

    static const struct {
        const char* name;
        TScopeAction action;
        bool quiet;  // its messages go to the status
    } actions[] = {
        {"refresh", &TScopeForm::RefreshActionExecute, false}, {"update", &TScopeForm::UpdateActionExecute, false},
        {"run", &TScopeForm::RunActionExecute, false},         {"single", &TScopeForm::SingleActionExecute, false},
        {"stop", &TScopeForm::StopActionExecute, false},       {"read", &TScopeForm::ReadActionExecute, true},
        {"image", &TScopeForm::ImageActionExecute, true},
    };
    for (const auto& a : actions) {
        if (!is(a.name))
            continue;
        if (a.quiet) {
            CScopeQuietBoxes boxes(f);
            (f->*a.action)(&main);
            boxes.Flush();
        } else {
            (f->*a.action)(&main);
        }
        return ScopeStatus(f);
    }

    if (is("clear")) {
        CGuiTran* view = c.view;
        if (!view)
            return "No active window";
        view->m_traces->ClearScopeData();
        view->DrawTran(true);
        return "OK";
    }
    if (is("on")) {
        f->show();
        return "OK";
    }
    if (is("off")) {
        f->hide();
        return "OK";
    }
    if (is("getn"))
        return AnsiString(f->ResourcesListBox->count());
    if (is("get")) {
        const int index = ScopeIndexItem(c);
        if (!ScopeIndexFound(f, index))
            return "Wrong instrument index";
        return ui::fromQ(f->ResourcesListBox->item(index)->text());
    }
    if (is("select")) {
        const int index = ScopeIndexItem(c);
        if (!ScopeIndexFound(f, index))
            CommandFails("Wrong instrument index");
        f->SelectInstrument(index);
        return "OK";
    }
    if (is("status"))
        return ScopeStatus(f);
    if (is("log"))
        return ui::fromQ(f->LogMemo->toPlainText());
    if (is("cmd"))
        return ScopeConsoleCommand(main, f, c.args);
    if (is("wg.on") || is("wg.off")) {
        f->WGState(is("wg.on"));
        return ScopeStatus(f);
    }
    if (is("wg.send")) {
        f->WGSend();
        return ScopeStatus(f);
    }
    if (is("wg.source")) {
        const int kind = ScopeIndexItem(c);
        if (kind < 0 || kind > 3)
            CommandFails("Wrong source number");
        f->WGSource(kind);
        return ScopeStatus(f);
    }
    CommandFails(AnsiString("Command '") + c.word->word + "' not built yet");
}

}  // namespace mainwords

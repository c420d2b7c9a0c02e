#include "Entry.h"

#include "Action.h"
#include "Guard.h"
#include "Main.h"
#include "QtDispatcher.h"

#include <exception>

namespace {

// Outlives every run: a worker that read the pointer just before it was
// removed still calls a live object.
ui::CQtDispatcher g_dispatcher;

// Workers reach the GUI thread from before the first form is made until
// the last is deleted.
struct SDispatcherInstalled {
    SDispatcherInstalled() { ui::CDispatcher::Set(&g_dispatcher); }
    ~SDispatcherInstalled()
    {
        ui::CDispatcher::Set(nullptr);
        g_dispatcher.Clear();
    }
};

void DestroyFrom(const std::vector<SFormSlot>& forms, size_t count, std::vector<std::string>* log)
{
    while (count > 0) {
        const SFormSlot& slot = forms[--count];
        slot.destroy();
        if (log)
            log->push_back(std::string("delete ") + slot.name);
    }
}

}  // namespace

int RunProgram(const std::vector<SFormSlot>& forms, const std::function<int()>& loop,
               std::vector<std::string>* log)
{
    const SDispatcherInstalled dispatcher;
    size_t made = 0;
    try {
        {
            const ui::ActionUpdatesHeld held;
            for (; made < forms.size(); ++made) {
                forms[made].create();
                if (log)
                    log->push_back(std::string("create ") + forms[made].name);
            }
        }
        if (MainForm)
            MainForm->show();
        const int result = loop();
        DestroyFrom(forms, made, log);
        return result;
    } catch (...) {
        ui::ShowErrorText(ui::ExceptionText(std::current_exception()));
        DestroyFrom(forms, made, log);
        return 1;
    }
}

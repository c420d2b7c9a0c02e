#pragma once
// What the format page tests share: traces of a document's transient run
// and the page shown with some of them selected.

#include "GuiDoc.h"
#include "GuiTran.h"
#include "Settings.h"
#include "Trace.h"
#include "Traces.h"

#include <QListWidget>

#include <initializer_list>

namespace formatpage_test {

inline CTrace* AddTrace(CGuiDoc& doc, const char* name, double scale = 10, double mid = 0, int cmpId = 0)
{
    CTraces* traces = doc.m_tranGuiTran->m_traces;
    auto* t = new CTrace(traces);
    t->m_name = name;
    t->m_type = ttV;
    t->m_scale = scale;
    t->m_mid = mid;
    t->m_cmpId = cmpId;
    traces->Add(t);
    return t;
}

// The Format page of the transient window with these rows selected.
inline void ShowFormat(CGuiDoc& doc, std::initializer_list<int> rows)
{
    SettingsForm->InitSettings(&doc, doc.m_tranSettings, SettingsForm->TranTracesTabSheet);
    SettingsForm->show();
    QListWidget* list = SettingsForm->TracesCheckListBox;
    list->clearSelection();
    for (int r : rows)
        list->item(r)->setSelected(true);
}

}  // namespace formatpage_test

/*
 * Keeps the screen-side state of one result set, transient or frequency, and brings its dependants
 * up to date. The constructor sets defaults, and SerializeGuiTran then saves that state or loads a
 * file's values over it, handing the table and the stored runs to helpers of their own. When
 * results change, DataChanged passes them on in a fixed order: interval and settings, math, table,
 * then the graphs built on them. CalcMinMaxY applies the storage mode to decide which runs count
 * for a trace's limits. The run log is the one part with its own mutex, because simulation threads
 * append to it.
 */
#include "GuiTran.h"

#include "Data.h"
#include "Doc.h"
#include "DocViews.h"
#include "GuiDoc.h"
#include "Preferences.h"
#include "QtText.h"
#include "SettingsView.h"
#include "TableItem.h"
#include "Trace.h"
#include "TranCurs.h"
#include "Tran.h"
#include "Traces.h"
#include "Utils.h"
#include "WinSettings.h"
#include "globals.h"
#include "xml.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <set>

namespace {

// The flags of a document's save options that append a result set's samples.
constexpr int kTranSamples = 2;
constexpr int kACSamples = 4;

constexpr double kMinItemWidth = 0.5;
constexpr double kMaxItemWidth = 1000;

}  // namespace

// The initialisers read through doc, so its data and both settings objects must exist first.
// m_traces is taken from m_tran, which therefore has to be declared before it in the class. The
// status panel value comes to 7 for transient and 5 for frequency, since isTran counts as 1 or 0.
CGuiTran::CGuiTran(CGuiDoc* doc, bool isTran)
    : m_doc(doc),
      m_tran(isTran ? doc->m_doc->m_tran : doc->m_doc->m_freq),
      m_traces(m_tran->m_traces),
      m_isTran(isTran),
      m_winSettings(isTran ? doc->m_tranSettings : doc->m_freqSettings),
      m_statusPanels(2 * isTran + 5),
      m_cursor1(new CTranCurs(true)),
      m_cursor2(new CTranCurs(false))
{
    m_scale = m_winSettings->m_scale;
    m_cursor1->m_active = true;
    m_cursor1->m_pos = isTran ? 0.3 : 100;
    m_cursor2->m_pos = isTran ? 0.6 : 10000;
    m_winSettings->m_cursors = true;
    AddDefaultItems();
    SetTableNames();
    m_tran->m_storageShift = true;
}

// The cursors and table items belong to this object; the document's data and settings are only
// pointed to and are left alone.
CGuiTran::~CGuiTran()
{
    delete m_cursor1;
    delete m_cursor2;
    FreeTableItems();
}

void CGuiTran::FreeTableItems()
{
    for (int i = 0; i < m_tableItems.Count(); ++i)
        delete GetTableItem(i);
    m_tableItems.Clear();
}

void CGuiTran::AddDefaultItems()
{
    // The list of kinds ends at a negative value. Kinds already present are passed over, so the
    // same call fills an empty table and completes one loaded from a file.
    for (const int* kind = m_isTran ? CData::VarTran : CData::VarFreq; *kind >= 0; ++kind)
        if (!GetTableVar(*kind))
            m_tableItems.Add(new CTableItem(*kind));
}

void CGuiTran::NewPrefs(bool recolour)
{
    m_calls.Record(recolour ? "NewPrefs true" : "NewPrefs false");
    if (!recolour)
        return;
    m_tran->Lock();
    // The eight colours repeat, so the ninth trace gets the first one again. A colour set on a
    // trace by hand is overwritten.
    for (int i = 0; i < m_traces->GetSize(); ++i)
        m_traces->At(i)->m_color = TranTraceColor[static_cast<size_t>(i % 8)];
    m_tran->Unlock();
}

// ---- the file ------------------------------------------------------------------------

bool CGuiTran::SerializeGuiTran(CXMLNode* node)
{
    if (!node)
        return false;
    // One call serves saving and loading: the current value is handed in and the result assigned
    // back. A group whose node comes back null keeps the values it has.
    m_vert = node->AttributeInt("vert", m_vert);
    if (CXMLNode* storage = node->Node("Storage")) {
        m_storageMode = std::clamp(storage->AttributeInt("storage", m_storageMode), 0, 2);
        m_storeLast = storage->AttributeBool("last", m_storeLast);
        m_tran->m_storageShift = storage->AttributeBool("storage_shift", m_tran->m_storageShift);
    }
    if (CXMLNode* cursors = node->Node("Cursors")) {
        m_cursor1->m_pos = cursors->AttributeDouble("left", m_cursor1->m_pos);
        m_cursor2->m_pos = cursors->AttributeDouble("right", m_cursor2->m_pos);
        m_cursor1->m_active = cursors->AttributeBool("active", m_cursor1->m_active);
        // Derived rather than read, so that exactly one cursor is active whatever the file says.
        m_cursor2->m_active = !m_cursor1->m_active;
        m_cursorsLocked = cursors->AttributeBool("locked", m_cursorsLocked);
        m_intervalLocked = cursors->AttributeBool("interval", m_intervalLocked);
        m_screenLocked = cursors->AttributeBool("screen", m_screenLocked);
    }
    if (CXMLNode* table = node->Node("Table"))
        SerializeTable(table);
    if (CXMLNode* screen = node->Node("Screen")) {
        m_statusPanels = screen->AttributeInt("status_panels", m_statusPanels);
        m_tableHeight = screen->AttributeInt("table_height", m_tableHeight);
    }
    if (CXMLNode* math = node->Node("Math"))
        m_mathManual = math->AttributeBool("manual", m_mathManual);
    if (CXMLNode* log = node->Node("Log")) {
        const AnsiString text = log->DataSafe(GetLog());
        // When saving, the text is not written back: a line that a simulation thread added since
        // GetLog would be lost.
        if (!node->m_store)
            SetLog(text);
    }
    // Loading tests the same flag as saving, so the document's save options must be known before
    // this runs.
    if (m_doc->m_saveOptions & (m_isTran ? kTranSamples : kACSamples))
        if (CXMLNode* list = node->Node("StorageList"))
            SerializeStorageList(list);
    return true;
}

void CGuiTran::SerializeTable(CXMLNode* table)
{
    m_tableShown = table->AttributeBool("table", m_tableShown);
    m_tableSeparate = table->AttributeBool("separate", m_tableSeparate);
    m_timeHeader = table->AttributeBool("time_header", m_timeHeader);
    m_tableCursors = table->AttributeBool("table_cursors", m_tableCursors);
    m_tableGraph = table->AttributeBool("table_graph", m_tableGraph);
    if (table->m_store) {
        CXMLNode* items = table->CreateNode("Items");
        for (int i = 0; i < GetTableCount(); ++i) {
            const CTableItem* item = GetTableItem(i);
            CXMLNode* n = items->CreateNode("Item");
            n->CreateAttribute("name", item->m_name);
            n->CreateAttributeBool("en", item->m_enabled);
            n->CreateAttributeBool("cs", item->m_cs);
            n->CreateAttributeDouble("width", item->m_width);
            if (item->m_kind == tiCursor)
                n->CreateAttributeDouble("t", item->m_at);
        }
        if (!m_inverted.empty()) {
            CXMLNode* inverted = table->CreateNode("Inverted");
            for (const STableCell& key : m_inverted) {
                CXMLNode* n = inverted->CreateNode("Cell");
                n->CreateAttributeInt("type", key.type);
                n->CreateAttributeInt("trace", key.trace);
                n->CreateAttributeInt("data", key.run);
                n->CreateAttributeInt("var", key.kind);
            }
        }
        return;
    }
    // Without an Items node the present columns and inverted cells stay as they are.
    CXMLNode* items = table->GetNode("Items", 0);
    if (!items)
        return;
    FreeTableItems();
    for (int i = 0; i < items->GetNodeCount(); ++i) {
        // The item joins the table before its attributes are read, so it already has an owner if
        // one of the reads throws.
        auto* item = new CTableItem(tiLeft);
        m_tableItems.Add(item);
        try {
            const CXMLNode* n = items->GetNode(i);
            AnsiString name = n->GetAttribute("name", "");
            // Replaced before the kind is looked up, so both spellings end up as the same column.
            if (name == "acrms")
                name = "sd";
            item->m_name = name;
            item->m_enabled = n->GetAttributeBool("en", true);
            item->m_cs = n->GetAttributeBool("cs", false);
            // NaN needs its own test because std::clamp would hand it back unchanged. A width of 0
            // becomes 0.5, 5000 becomes 1000 and NaN becomes 4.
            const double width = n->GetAttributeDouble("width", 4);
            // A width from the file goes into pixel arithmetic.
            item->m_width = std::isnan(width) ? 4 : std::clamp(width, kMinItemWidth, kMaxItemWidth);
            // The index of a name in VarNames is its kind. A name that is not found there makes a
            // cursor column, which also reads its position from "t".
            item->m_kind = tiCursor;
            for (int k = 0; k < kMeasureCount; ++k)
                if (name == VarNames[k])
                    item->m_kind = k;
            if (item->m_kind == tiCursor)
                item->m_at = n->GetAttributeDouble("t", 0);
        } catch (const std::exception&) {
            // The item keeps what was read of it.
        }
    }
    // Kinds that the file does not list are appended after its own columns, so the file's order is
    // kept.
    AddDefaultItems();
    SetTableNames();
    m_applyItemWidths = true;
    // Cleared even if no Inverted node follows, because saving leaves that node out when no cell
    // is inverted.
    m_inverted.clear();
    if (CXMLNode* inverted = table->GetNode("Inverted", 0)) {
        for (int i = 0; i < inverted->GetNodeCount(); ++i) {
            const CXMLNode* n = inverted->GetNode(i);
            STableCell key;
            key.type = n->GetAttributeInt("type", 0);
            key.trace = n->GetAttributeInt("trace", 0);
            key.run = n->GetAttributeInt("data", 0);
            key.kind = n->GetAttributeInt("var", 0);
            m_inverted.push_back(key);
        }
    }
}

void CGuiTran::SerializeStorageList(CXMLNode* list)
{
    if (list->m_store) {
        for (int i = 0; i < m_tran->GetStorageSize(); ++i) {
            const SStorage* s = m_tran->GetStorageAt(i);
            CXMLNode* n = list->CreateNode("Storage");
            n->CreateAttributeSafe("name", s->name);
            n->CreateAttributeInt("id", s->id);
            n->CreateAttributeBool("out", s->shown);
        }
        return;
    }
    // Starting with the runs already stored makes a loaded id clash with those as well. For ids 3,
    // 3 and -1 in the list, only the first 3 is added; a record without an id reads as -1 and is
    // skipped.
    std::set<int> ids;
    for (int i = 0; i < m_tran->GetStorageSize(); ++i)
        ids.insert(m_tran->GetStorageAt(i)->id);
    for (int i = 0; i < list->GetNodeCount(); ++i) {
        const CXMLNode* n = list->GetNode(i);
        if (n->m_name != "Storage")
            continue;
        try {
            const int id = n->GetAttributeInt("id", -1);
            // Ids name the runs of the data sets: none below 0, none twice.
            if (id < 0 || !ids.insert(id).second)
                continue;
            auto* s = new SStorage;
            s->id = id;
            s->name = n->GetAttributeSafe("name", "");
            s->shown = n->GetAttributeBool("out", true);
            m_tran->AddStorage(s);
        } catch (const std::exception&) {
            // That record is skipped.
        }
    }
    // The selected run is not part of the list, so it goes back to 0. CalcMinMaxY copes if no run
    // has that number.
    m_shownRun = 0;
}

// ---- drawing and dependants ----------------------------------------------------------

void CGuiTran::DrawTran(bool full)
{
    m_calls.Record(full ? "DrawTran true" : "DrawTran false");
    DocViews().DrawPlot(m_doc, m_isTran, full);
}

void CGuiTran::DrawRunTools(bool dcSweep)
{
    // The two kinds of result feed different graphs; dcSweep matters for transient only.
    // DataChanged does not use this method because it has to recalculate some of the graphs
    // between the draws.
    if (m_isTran) {
        m_doc->DrawCS();
        m_doc->DrawXY(true);
        m_doc->DrawFFT();
        m_doc->DrawAH(true);
        if (dcSweep)
            m_doc->DrawDC();
        m_doc->DrawED(true);
    } else {
        m_doc->DrawFCS();
        m_doc->DrawSmith(true);
        m_doc->DrawNy(true);
    }
}

void CGuiTran::ShowStorage(int mode)
{
    // The mode is stored before anything is redrawn, since CalcMinMaxY reads it from the member.
    m_storageMode = std::clamp(mode, 0, 2);
    DrawTran(true);
    InitTable();
    DrawRunTools(true);
    if (CSettingsView* settings = DocViews().Settings())
        settings->UpdateStorage();
}

void CGuiTran::DataChanged()
{
    m_calls.Record("DataChanged");
    UpdateInterval(m_winSettings);
    if (m_isTran) {
        m_tran->Lock();
        if (CSettingsView* settings = DocViews().Settings())
            settings->UpdateTranHor();
        if (m_doc->m_tranWin && m_traces->GetPreviewTrace())
            DocViews().UpdatePreviewCursors(m_doc);
        m_tran->Unlock();
    } else if (CSettingsView* settings = DocViews().Settings()) {
        settings->UpdateFreqScreen();
    }
    // Math comes before the table and the graphs below, so that they are built on its new results.
    // For the same reason CalcFFT and CalcAH each run ahead of their draw calls.
    RecalcAllMath(false);
    if (CSettingsView* settings = DocViews().Settings())
        settings->UpdateTableInterval();
    RecalcTranTable(true);
    if (m_isTran) {
        m_doc->DrawXY(true);
        m_doc->CalcFFT();
        m_doc->DrawFFT();
        m_doc->CalcAH();
        m_doc->DrawAH(true);
        m_doc->DrawED(true);
        m_doc->DrawCS();
        m_doc->CalcPower();
    } else {
        m_doc->DrawSmith(true);
        m_doc->DrawNy(true);
        m_doc->DrawFCS();
    }
    DocViews().UpdateDataStrings();
}

void CGuiTran::CalcMinMaxY(CTrace* trace, double from, double to, bool scaled, bool asShown)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN stands for no limits found, and stays if the interval is NaN or no run is visible. The
    // loop below calls CalcTraceMinMaxY once per run without a reset in between, so it relies on
    // each call to widen the limits.
    trace->m_minY = trace->m_maxY = trace->m_minPhase = trace->m_maxPhase = nan;
    if (std::isnan(from) || std::isnan(to))
        return;
    // Data under run -1 takes precedence over the storage mode. Loaded runs cannot collide with
    // it, as negative ids are refused.
    if (CData* opened = trace->GetData(-1)) {
        trace->CalcTraceMinMaxY(opened, from, to, scaled, asShown);
        return;
    }
    if (m_storageMode != smSelected) {
        for (int i = 0; i < trace->GetDataSize(); ++i) {
            CData* data = trace->GetDataAt(i);
            // A run without a storage record counts as shown; only a record can hide it.
            const SStorage* s = m_tran->GetStorage(data->m_runId);
            if (!s || s->shown)
                trace->CalcTraceMinMaxY(data, from, to, scaled, asShown);
        }
        return;
    }
    CData* data = trace->GetData(m_shownRun);
    const SStorage* s = m_tran->GetStorage(m_shownRun);
    if (data && (!s || s->shown))
        trace->CalcTraceMinMaxY(data, from, to, scaled, asShown);
}

// ---- run log ------------------------------------------------------------------------

void CGuiTran::StartLog()
{
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    const QString started =
        locale.toString(now.date(), QLocale::ShortFormat) + ' ' + locale.toString(now.time(), QLocale::LongFormat);
    // The text ends without a line break, since AddLog puts one in front of each line it adds.
    // This replaces the log of the previous run.
    const AnsiString log = AnsiString(m_isTran ? "Transient log" : "AC log") + "\nStarted : " + ui::fromQ(started) +
                           "\nFile : " + m_doc->m_doc->m_doc_file;
    SetLog(log);
}

void CGuiTran::AddLog(const AnsiString& line)
{
    // No call record: the simulation threads add their messages too. The
    // text is built before the lock, so a thread holds it for the append only.
    const AnsiString added = "\n" + line;
    const std::lock_guard<std::mutex> lock(m_logMutex);
    m_log += added;
}

AnsiString CGuiTran::GetLog() const
{
    // The caller gets a copy made under the lock, so it can read the text while other threads go
    // on adding lines.
    const std::lock_guard<std::mutex> lock(m_logMutex);
    return m_log;
}

void CGuiTran::SetLog(const AnsiString& text)
{
    const std::lock_guard<std::mutex> lock(m_logMutex);
    m_log = text;
}

void CGuiTran::ClearShownLog(const AnsiString& shown)
{
    const std::lock_guard<std::mutex> lock(m_logMutex);
    const std::string& now = m_log.str();
    const std::string& head = shown.str();
    // Only text that still stands at the head of the log is removed, so lines added since it was
    // shown survive: with "A\nB" shown and "A\nB\nC" in the log, "C" remains. If the log was
    // restarted or is now shorter than the shown text, the comparison fails and nothing is
    // cleared.
    if (now.compare(0, head.size(), head) != 0)
        return;
    // The line break that joined the first later line goes too.
    size_t from = head.size();
    // AddLog joins with a bare line feed; the carriage return is accepted for text that came in
    // through SetLog.
    if (from < now.size() && now[from] == '\r')
        ++from;
    if (from < now.size() && now[from] == '\n')
        ++from;
    m_log = AnsiString(now.substr(from));
}


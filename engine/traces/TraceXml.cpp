// The "Trace" node: one operation reads and writes a trace's description,
// following the node's direction. An absent attribute keeps the field.

#include "Trace.h"

#include "DocBase.h"
#include "Traces.h"
#include "Tran.h"
#include "xml.h"

namespace {

// Pairs a stored code with its word. The entry with a null word ends a table and stops both
// lookups below, so new entries go before it.
struct SWord {
    int code;
    const char* word;
};

// ttFFT has no word in this table; SerializeTraces leaves such traces out when it writes.
const SWord kTypeWords[] = {
    {ttV, "V"},         {ttI, "I"},     {ttP, "P"},         {ttS, "S"},         {ttVar, "Var"},
    {ttFunction, "Function"}, {ttZ, "Z"}, {ttY, "Y"}, {ttGamma, "Gamma"}, {ttVSWR, "VSWR"},
    {ttLoop, "Loop"},   {ttScope, "Scope"}, {ttMath, "Math"}, {ttData, "Data"}, {-1, nullptr},
};
const SWord kModeWords[] = {{tmAnalog, "analog"}, {tmDigital, "digital"}, {tmBus, "bus"}, {-1, nullptr}};
const SWord kBusWords[] = {{bfBin, "bin"}, {bfOct, "oct"}, {bfHex, "hex"}, {bfDec, "dec"}, {bfTxt, "txt"},
                           {-1, nullptr}};
const SWord kAcOutWords[] = {{acMagPhase, "mag_phase"}, {acReal, "r"}, {acImag, "x"}, {-1, nullptr}};
// Written words first; the last two are older names that are only read.
const SWord kFuncWords[] = {
    {tfFunction, "function"}, {tfMin, "min"},        {tfMax, "max"},        {tfIntegral, "integral"},
    {tfMean, "mean"},         {tfRMS, "rms"},        {tfSD, "sd"},          {tfLPF, "lpf"},
    {tfHPF, "hpf"},           {tfMovAver, "movaver"}, {tfMovRMS, "movrms"}, {tfMovSD, "movsd"},
    {tfRegression, "regr"},   {tfCounter, "counter"}, {tfFVConverter, "fvconverter"},
    {tfTVConverter, "tvconverter"}, {tfSD, "acrms"}, {tfMovSD, "movacrms"}, {-1, nullptr},
};

// The first entry with the code wins, so table order decides what is written: tfSD is listed as
// "sd" and as "acrms" and goes out as "sd". A code without an entry gives an empty string, not
// null.
const char* word_of(const SWord* table, int code)
{
    for (; table->word; ++table)
        if (table->code == code)
            return table->word;
    return "";
}

// Exact comparison, with letter case; -1 when no word matches.
int code_of(const SWord* table, const AnsiString& word)
{
    // Several words may share a code: "acrms" and "sd" both come back as tfSD, so a trace read
    // with the older word is written with the newer one.
    for (; table->word; ++table)
        if (word == table->word)
            return table->code;
    return -1;
}

// Errors gather on the node, one per line, and do not stop the reading; the callers go on with a
// substitute value or skip the item.
void add_error(CXMLNode* node, const AnsiString& text)
{
    if (!node->m_error.IsEmpty())
        node->m_error += "\n";
    node->m_error += text;
}

// A named attribute: written as its word, read back by exact comparison.
// Reading gives -1 for an unknown or absent word.
int named(CXMLNode* node, const char* name, const SWord* table, int code, AnsiString& text)
{
    // The text parameter is filled only when reading, for use in error messages. When storing, the
    // code comes back unchanged.
    if (node->m_store) {
        node->SetAttribute(name, word_of(table, code));
        return code;
    }
    text = node->GetAttribute(name, AnsiString());
    return code_of(table, text);
}

}  // namespace

// Order matters here: the component id and name are read before the type, which needs them, and
// the type is settled before SerializeFunction and SerializeDataList, which depend on it. Unknown
// words are reported on the node and still give true; false means a null node.
bool CTrace::SerializeTrace(CXMLNode* node, bool withData)
{
    if (!node)
        return false;
    const bool store = node->m_store;
    // Null when the trace is not attached to a document; the old digital levels then default to 5
    // and 0.
    const CDocBase* doc = m_owner && m_owner->m_tran ? m_owner->m_tran->m_doc : nullptr;
    AnsiString text;

    m_cmpId = node->AttributeInt("id", m_cmpId);
    m_expr = node->AttributeSafe("expr", m_expr);
    m_name = node->AttributeSafe("name", m_name);
    m_color = node->AttributeColor("color", m_color);
    m_selected = node->AttributeBool("sel", m_selected);
    m_plot = node->AttributeBool("plot", m_plot);
    m_pane = node->AttributeInt("window", m_pane);
    m_table = node->AttributeBool("table", m_table);
    m_storage = node->AttributeBool("storage", m_storage);
    m_tools = node->AttributeInt("tools", m_tools);

    const int type = named(node, "type", kTypeWords, m_type, text);
    if (!store) {
        // The component id outranks the word: -1 makes a Data trace whatever the word says, even
        // an unknown one, and no error is added. The other way round, the word "Data" with id 7
        // sets the id to -1, so both agree after reading.
        if (m_cmpId == -1) {
            m_type = ttData;
        } else if (type < 0) {
            add_error(node, m_name + " : unknown trace type = " + text);
            m_type = ttV;
        } else {
            m_type = type;
            if (type == ttData)
                m_cmpId = -1;
        }
    }

    if (m_transient) {
        // Unlike the plain attributes, a worded one does not keep the field when absent: a missing
        // mode is reported like an unknown one and becomes analog.
        const int mode = named(node, "mode", kModeWords, m_mode, text);
        if (!store) {
            if (mode < 0)
                add_error(node, m_name + " : unknown trace mode = " + text);
            SetMode(mode < 0 ? tmAnalog : mode);
        }
    }

    if (m_type == ttMath)
        SerializeFunction(node);

    if (m_transient) {
        // Storing writes the single threshold. Reading a node without it takes the midpoint of the
        // two levels: high 5 and low 0 give 2.5.
        if (store || node->AttributeExists("dig_threshold")) {
            m_digThreshold = node->AttributeDouble("dig_threshold", m_digThreshold);
        } else {
            // Files from before the threshold was stored keep both levels.
            const double high = node->GetAttributeDouble("dig_high", doc ? doc->high : 5);
            const double low = node->GetAttributeDouble("dig_low", doc ? doc->low : 0);
            m_digThreshold = (high + low) / 2;
        }
        m_scale = node->AttributeDouble("scale", m_scale);
        m_mid = node->AttributeDouble("mid", m_mid);
        m_digStyle = node->AttributeInt("dig_style", m_digStyle);
        // An unknown or absent bus format becomes binary with no error text, and ac_out falls back
        // to magnitude and phase in the same way.
        const int bus = named(node, "bus_format", kBusWords, m_busFormat, text);
        if (!store)
            m_busFormat = bus < 0 ? bfBin : bus;
        m_busBits = node->AttributeInt("bus_bits", m_busBits);
        m_busContent = node->AttributeInt("bus_content", m_busContent);
        m_busFp = node->AttributeInt("bus_fp", m_busFp);
        m_busText = node->AttributeSafe("bus_text", m_busText);
        m_shift = node->AttributeDouble("shift", m_shift);
        m_xy = node->AttributeBool("xy", m_xy);
    } else {
        m_phaseWidth = node->AttributeInt("phase_width", m_phaseWidth);
        const int out = named(node, "ac_out", kAcOutWords, m_acOutput, text);
        if (!store)
            m_acOutput = out < 0 ? acMagPhase : out;
    }

    m_width = node->AttributeInt("width", m_width);
    m_scaleHistory = node->AttributeSafe("scale_history", m_scaleHistory);
    m_simpleLine = node->AttributeBool("simple_line", m_simpleLine);
    m_simpleDataPoints = node->AttributeBool("simple_dp", m_simpleDataPoints);
    m_line = node->AttributeInt("line", m_line);
    m_marker = node->AttributeInt("marker", m_marker);
    m_markerStyle = node->AttributeInt("marker_style", m_markerStyle);
    m_markerSize = node->AttributeInt("marker_size", m_markerSize);
    m_fftDiv = node->AttributeBool("fft_div", m_fftDiv);

    // The current run's annotations travel at trace level.
    if (store) {
        // The copy comes before the size test, so that the test sees the current run's
        // annotations.
        if (m_data && m_data->m_annotations && m_annotations)
            m_annotations->CopyAnnotations(m_data->m_annotations);
        if (m_annotations && m_annotations->GetAnnotationsSize() > 0)
            m_annotations->SerializeAnnotations(node->CreateNode("Annotations"));
    } else if (m_annotations) {
        if (CXMLNode* a = node->GetNode("Annotations", 0))
            m_annotations->SerializeAnnotations(a);
    }

    // The node holds only the description of each data set. The samples go to the binary part,
    // through SaveTracesData and OpenTraceData.
    if (withData) {
        if (store)
            SerializeDataList(node->CreateNode("DataList"));
        else if (CXMLNode* list = node->GetNode("DataList", 0))
            ReadDataList(list);
    }
    return true;
}

void CTrace::SerializeFunction(CXMLNode* node)
{
    // When reading, a missing "Function" child leaves all function settings as they were.
    CXMLNode* f = node->m_store ? node->CreateNode("Function") : node->GetNode("Function", 0);
    if (!f)
        return;
    AnsiString text;
    const int func = named(f, "func", kFuncWords, m_function, text);
    if (!f->m_store) {
        m_function = func;
        // The error goes on the trace's node, not on the "Function" child.
        if (func < 0) {
            add_error(node, m_name + " : unknown trace function = " + text);
            m_function = tfFunction;
        }
    }
    m_range = f->AttributeInt("range", m_range);
    m_left = f->AttributeDouble("left", m_left);
    m_right = f->AttributeDouble("right", m_right);
    // Only the parameters of the chosen function are written or read, so m_function must be
    // settled first. Those of other functions keep their values on reading and are absent from the
    // file.
    switch (m_function) {
    case tfMax: m_maxRange = f->AttributeBool("max_range", m_maxRange); break;
    case tfMin: m_minRange = f->AttributeBool("min_range", m_minRange); break;
    case tfMean: m_meanRange = f->AttributeBool("mean_range", m_meanRange); break;
    case tfLPF:
    case tfHPF: m_tc = f->AttributeDouble("tc", m_tc); break;
    case tfMovAver:
    case tfMovRMS:
    case tfMovSD: m_window = f->AttributeDouble("window", m_window); break;
    case tfRegression:
        m_order = f->AttributeInt("order", m_order);
        m_regRange = f->AttributeBool("reg_range", m_regRange);
        break;
    case tfCounter:
    case tfFVConverter:
    case tfTVConverter:
        m_threshold = f->AttributeDouble("threshold", m_threshold);
        m_edge = f->AttributeInt("edge", m_edge);
        break;
    default: break;
    }
}

// The order of the "Data" nodes is a contract: SaveTracesData writes the samples in the same
// GetDataAt order, and OpenTraceData matches them by position alone.
void CTrace::SerializeDataList(CXMLNode* list)
{
    // Math traces compute their samples again from their source.
    if (!list || (m_type == ttMath && m_cmpId != -1))
        return;
    for (int i = 0; i < GetDataSize(); ++i) {
        const CData* d = GetDataAt(i);
        CXMLNode* n = list->CreateNode("Data");
        if (!n)
            return;
        n->CreateAttribute("id", AnsiString(d->m_runId));
        n->CreateAttributeInt("size", d->m_count);
        d->StoreCoding(n);
        // Run 0 is left out because the trace-level "Annotations" node carries the current run's.
        if (d->m_runId != 0 && d->m_annotations && d->m_annotations->GetAnnotationsSize() > 0)
            d->m_annotations->SerializeAnnotations(n->CreateNode("Annotations"));
    }
}

// Queues one STraceDataRead per "Data" node, also for sets that are refused or cannot be created,
// since OpenTraceData must still step over their samples to reach the next ones.
void CTrace::ReadDataList(CXMLNode* list)
{
    m_dataReads.clear();
    for (CXMLNode* n = list->GetNode("Data", 0); n; n = list->GetNextNode()) {
        const int id = n->GetAttributeInt("id", 0);
        const int coding = n->GetAttributeInt("type", 0);
        STraceDataRead r;
        const int size = n->GetAttributeInt("size", 0);
        // A negative size counts as zero, and OpenTraceData passes over entries of size zero.
        r.size = size > 0 ? size : 0;
        if (coding < 0 || coding > dcCode8 || !CDataBlock::IsKnownCoding(coding)) {
            // Codes without a decoding rule are refused; their samples are
            // skipped. A code outside the table has no sample size, so the
            // samples after it cannot be found.
            add_error(n, m_name + " : unknown data type = " + n->GetAttribute("type", AnsiString()));
            r.point_bytes = coding < 0 || coding > dcCode8 ? -1 : CDataBlock::SampleSize(coding);
            m_dataReads.push_back(r);
            continue;
        }
        // Id 0 is the current run; any other id gets a data set of its own.
        CData* d = id != 0 ? CreateData(id) : CreateRunData(true);
        if (!d) {
            // Plain samples are taken as two 8-byte values in a transient trace and three
            // otherwise: 100 transient samples make 1600 bytes to skip.
            r.point_bytes = coding != dcPlain ? CDataBlock::SampleSize(coding) : 8 * (m_transient ? 2 : 3);
            m_dataReads.push_back(r);
            continue;
        }
        // The id waits here until OpenTraceData has read the samples and copies it to m_runId.
        d->m_restoreId = id;
        d->m_expectedCount = static_cast<int>(r.size);
        d->m_coding = coding;
        // Offsets and scales are read only for coded samples; an absent one keeps the value the
        // new set came with.
        if (coding != dcPlain) {
            d->m_pointSize = CDataBlock::SampleSize(coding);
            d->m_xZero = n->GetAttributeDouble("x_zero", d->m_xZero);
            d->m_xScale = n->GetAttributeDouble("x_scale", d->m_xScale);
            d->m_yZero = n->GetAttributeDouble("y_zero", d->m_yZero);
            d->m_yScale = n->GetAttributeDouble("y_scale", d->m_yScale);
            d->m_yOffset = n->GetAttributeDouble("y_offset", d->m_yOffset);
        }
        if (d->m_annotations)
            if (CXMLNode* a = n->GetNode("Annotations", 0))
                d->m_annotations->SerializeAnnotations(a);
        r.data = d;
        // For plain data this is the point size the set was created with.
        r.point_bytes = d->m_pointSize;
        m_dataReads.push_back(r);
    }
}

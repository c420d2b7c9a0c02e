#pragma once
// CSubCir: the subcircuit part of every component. A component of model
// SubCir (10) is a whole schematic inside one component: its pins join
// labels of that schematic, its "Cmd" text runs start-up commands inside it
// and its "IC" text holds the inner initial conditions. The component's node
// carries these texts in its child "SubCir".
//
// The parameter table ("File", one "Pin%d" row per pin, "Cmd", "IC") is
// rebuilt whenever the component's pin count changes (CreateSubCir); its
// rows point into this object, so it is never copied.

#include "AnsiString.h"
#include "Param.h"

#include <string>
#include <vector>

class CCalc;
class CCmp;
class CCmps;
class CDocBase;
class CXMLNode;

class CSubCir {
public:
    CCmp* m_owner = nullptr;
    CCmps* m_cmps = nullptr;           // the inner components, owned; null until loaded
    AnsiString m_file;                 // "file"
    std::vector<AnsiString> m_labels;  // per pin: the inner label it joins ("label1" ...)
    AnsiString m_cmd;                  // "cmd"
    AnsiString m_ic;                   // "ic"
    AnsiString m_pending_ic;           // initial conditions kept for a reload
    bool m_no_label_params = false;    // the pin labels are not offered as parameters
    std::vector<CParam> m_params;      // ends with a CParam() row
    int m_pin_count = -1;              // -1 until the first CreateSubCir
    AnsiString m_loaded_file;          // whose components are loaded
    std::vector<int> m_saved_nodes;    // inner node numbers right after loading
    AnsiString m_resolved_file;        // the file read, as an absolute path; empty for an attachment
    AnsiString m_read_errors;          // what reading the loaded components reported, by lines

    // Deepest nesting of subcircuits inside subcircuits.
    static constexpr int kMaxDepth = 64;

    CSubCir() = default;
    CSubCir(const CSubCir&) = delete;
    CSubCir& operator=(const CSubCir&) = delete;
    virtual ~CSubCir();

    // Releases what a run loaded, the inner components among them.
    void ClearSubCir();
    // Reads the inner components from the attachment or the file, with
    // the reason in the solver's error when it fails.
    bool LoadSubCir(CCalc* calc);
    // At a run start: loads (or reuses) the inner components, notes their
    // read errors in the solver, applies the IC and Cmd texts, adds the
    // components to the run and joins each pin to the node of its label.
    bool InitSubCir(CCalc* calc);
    // Builds m_cmps from the owner's attachment, without messages; false
    // when the attachment holds no component list.
    bool LoadAttachment(CDocBase* doc);
    // Exchanges the inner components' node numbers with those saved after
    // loading: the file's own numbering for a written attachment, then
    // back to the run's. Nothing when the list was not loaded for a run.
    void SwapLoadedNodes();
    // The inner components' present states as IC text, also kept as m_ic.
    AnsiString SaveSubCirIC();
    // N labels, all empty, and the parameter table for N pins.
    void CreateSubCir(int pins);
    // The parameter table, null before the first CreateSubCir.
    CParam* GetParams() { return m_params.empty() ? nullptr : m_params.data(); }
    // Reads or writes the child "SubCir" by the node's direction; false for
    // a null node or a missing child.
    bool SerializeSubCir(CXMLNode* node);

private:
    std::vector<std::string> m_pin_names;  // the names the pin rows point at

    // How many subcircuits enclose this one, itself included.
    int Depth() const;
    // Whether the file is already open further out: the document itself
    // or an enclosing subcircuit.
    bool OnChain(const AnsiString& file, const AnsiString& doc_file) const;
    // The pins of all inner components together.
    size_t NodeTotal() const;
    void ApplyIC(CCalc* calc);
    bool RunCommands(CCalc* calc);
};

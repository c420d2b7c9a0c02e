#pragma once
// CCmps: the components of one document or subcircuit. It owns them, finds
// them by id, by name and by dotted name through loaded subcircuits, gives
// new components unused names and ids, keeps them sorted (circuit elements,
// then labels, then variables), reads and writes the "Cmps" node, settles
// formula parameters, renumbers nodes and collects initial conditions.

#include "AnsiString.h"
#include "FormulaContext.h"
#include "TList.h"
#include "VarList.h"

#include <memory>

class CCmp;
class CDocBase;
class CElemSet;
class CParam;
class CSubCir;
class CXMLNode;

// What Code and user DLL components offer the list: their variable table,
// which commands and formulas read and write as component.variable.
class CCmpVars {
public:
    virtual CVarList* GetCmpVars() = 0;

protected:
    ~CCmpVars() = default;
};

class CCmps : public CExprCmps {
public:
    CDocBase* m_doc;  // for a subcircuit's list the top-level document
    // Where AddCmp and SerializeCmps create components; the registry.
    const CElemSet* m_elemset;
    // The subcircuit whose inner list this is; null for a document's list.
    CSubCir* m_owner_sub = nullptr;

    explicit CCmps(CDocBase* doc);
    CCmps(const CCmps&) = delete;
    CCmps& operator=(const CCmps&) = delete;
    virtual ~CCmps();

    void ClearCmps();
    bool IsEmpty() const;
    int GetCount() const;
    // 0-based; the caller keeps i in range.
    CCmp* GetAt(int i) const;
    // Appends without sorting; the list owns cmp from now on.
    void Add(CCmp* cmp);
    // Takes cmp out of the list unfreed; the caller owns it.
    void Extract(CCmp* cmp);
    void DeleteCmp(int id);

    CCmp* GetCmp(int id) const;
    // Without regard to case; null for an empty name.
    CCmp* GetCmp(const AnsiString& name) const;
    // X1.X2.R1: through subcircuits already loaded.
    CCmp* GetCmpName(const AnsiString& name) override;
    CParam* GetCmpParam(const AnsiString& name, CCmp** found);
    bool GetCmpParamValue(const AnsiString& name, SNumber* value) override;
    SVar* GetCmpVar(const AnsiString& name) override;
    CFormula* GetCmpFormula(const AnsiString& name, AnsiString& text) override;

    AnsiString GetNewName(const AnsiString& prefix) const;
    AnsiString GetNewName(char letter) const;
    int GetNewCmpId() const;
    // A new component of the registry type, named, numbered and sorted in.
    CCmp* AddCmp(const AnsiString& type_id);
    // The new component's id; -1 when it cannot be made.
    int AddLabel(const AnsiString& name);
    int AddVariable(const AnsiString& name);

    // Reads or writes every component by the node's direction. Reading
    // never fails: problems go into the nodes' error texts. False only for
    // a null node.
    bool SerializeCmps(CXMLNode* node);
    // The library's save: the node's children rewritten from the list,
    // embedded subcircuit texts renewed from their lists.
    bool SerializeDllCmps(CXMLNode* node);
    void ArrangeCmps();
    static int Compare(CCmp* a, CCmp* b);

    // Recomputes formula parameters until they settle; true when the first
    // pass changed anything. Formulas still changing after as many passes as
    // there are formulas (plus one) are marked invalid, with an error.
    bool CalculateFormulas();
    // The error of the last CalculateFormulas; empty when all settled.
    AnsiString m_formula_error;
    // A formula parameter failed ("#VAL") in the last evaluation.
    bool HasInvalidFormula() const;

    int CreateNewNodes(int offset);
    void ChangeCmpNode(int from, int to);
    // The node numbers of every pin, component after component.
    std::unique_ptr<int[]> SaveNodes() const;
    // The list must not have changed since SaveNodes.
    void RestoreNodes(const int* nodes);
    AnsiString SaveCmpsIC();

    // One split statement on a component (text commands): op 0 queries,
    // 20 assigns, the compound codes of find_equal_sign combine. Returns the
    // component addressed by the first name, or null.
    CCmp* ExecuteCommandCmps(int op, const AnsiString& name, int index, const AnsiString& value,
                             AnsiString& reply, bool& ok, CVarList* vars, double* out);

private:
    TList* m_list;  // CCmp*, owned
    int AddNamed(CCmp* cmp, const AnsiString& name);
    CVarList* CmpVars(CCmp* cmp) const;
};

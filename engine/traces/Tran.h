#pragma once
// CTran: the run data store of one result set (transient or AC) of a
// document: its trace list, the records of its stored runs, the count of
// memory in use, the flag that samples were cut short, and the lock that
// guards all of it between a simulation thread and the windows that read it.
//
// The lock is re-entrant: the thread that holds it may call any operation,
// including those that take it again. The solver holds it while it binds
// the traces of a run; AddTranPoint takes it once per step for all traces.
// In the library build it does nothing: library callers serialise their
// calls.

#include "AnsiString.h"
#include "RunStore.h"
#include "TCriticalSection.h"
#include "TList.h"
#include "Trace.h"

#include <atomic>
#include <thread>

class CDocBase;
class CTraces;
class CXMLNode;

// The record of one run shown on a storage tab; id 0 is the current run.
struct SStorage {
    int id = 0;
    AnsiString name;
    bool shown = true;
    bool mark = false;
};

class CTran : public CRunStore {
public:
    CDocBase* m_doc;
    bool m_transient;
    CTraces* m_traces;
    // A trace could not append a sample: memory ran out.
    bool m_truncated = false;
    // Every x read from a data set includes that data set's stored-run
    // shift while this is set.
    bool m_storageShift = false;

    CTran(CDocBase* doc, bool transient);
    CTran(const CTran&) = delete;
    CTran& operator=(const CTran&) = delete;
    ~CTran() override;

    // Taken once per step; a no-op in the library build. Out of line, so
    // that only this unit differs between the two builds.
    void Lock();
    void Unlock();
    // How many holds of the lock the calling thread has (0 in the library
    // build, whose lock does nothing).
    int LockDepth() const;

    // Hands the child "Traces" to the trace list; true also when a node
    // being read has none. False for a null node.
    bool SerializeTran(CXMLNode* node, bool withData);

    // Sets up a new trace of a type and component (0: none, -1: data of no
    // run) and adds it in display order.
    void AddTranTrace(CTrace* trace, int type, int componentId, const AnsiString& text, TColor colour);
    void ClearRunData() override;
    AnsiString BindTraces(CCalc* calc) override;
    bool AddTranPoint(bool replace) override;
    bool AddTranDCPoint(int i);
    // The library's run-data file (root "ZQ9_tran" or "ZQ9_freq"): the
    // descriptions of the traces with a current run, a NUL, their samples.
    bool SaveDLLData(const AnsiString& name, AnsiString* reason = nullptr);

    // ---- stored runs ----------------------------------------------------------
    int GetStorageSize() const { return m_storage.Count(); }
    SStorage* GetStorageAt(int i) const;
    SStorage* GetStorage(int id) const;
    // -1 for a Data trace, 0 for i below 0, else the id of the i-th stored
    // run (the current run's record skipped); -2 when there are fewer.
    int GetStorageId(int i, const CTrace* trace) const;
    int GetNewStorageId() const;
    void AddStorage(SStorage* s);
    void InsertStorage(int i, SStorage* s);
    // Removes the entry; the caller frees the record.
    void DeleteStorage(int i);
    void ExchangeStorage(int i, int j);
    // Frees the records no data set refers to.
    void DeleteEmptyStorage();
    // doIt: deletes every stored run; otherwise whether there is any.
    bool DeleteAllStorage(bool doIt);

private:
    TCriticalSection m_lock;
    // The holder and its hold count; the count is touched by the holder only.
    std::atomic<std::thread::id> m_owner{};
    int m_depth = 0;
    TList m_storage;  // SStorage*, owned
};

#pragma once
// CRunStore: what the solver and the elements' buffers write into a run
// data store (CTran of the traces layer) during a run, so that neither
// names the store's class. The store counts every byte charged to it.

#include "AnsiString.h"

#include <atomic>
#include <cstdint>

class CCalc;

class CRunStore {
public:
    // Bytes of sample memory, matrices, delay buffers and line histories.
    std::atomic<int64_t> m_memory{0};

    CRunStore() = default;
    CRunStore(const CRunStore&) = delete;
    CRunStore& operator=(const CRunStore&) = delete;
    virtual ~CRunStore() = default;

    // Empties the current run of every trace before a new run starts.
    virtual void ClearRunData() = 0;
    // Binds the traces to the solver's run and orders them for
    // recalculation; the error text of that order, empty when there is none.
    virtual AnsiString BindTraces(CCalc* calc) = 0;
    // The newest step into every trace, in recalculation order; replace
    // keeps each trace at one point (before the start time). False when a
    // trace gave the solver an error; every trace is visited.
    virtual bool AddTranPoint(bool replace) = 0;
};

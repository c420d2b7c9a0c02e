#pragma once
// Imported traces straight into a result set's store, with no document or
// window to tell: the Data trace added as the document adds it (kind 15,
// no component), refusals kept as "caption: text".

#include "ImportSink.h"

#include <string>
#include <vector>

class CTran;

class CStoreImportSink : public CImportSink {
public:
    explicit CStoreImportSink(CTran& store) : m_store(store) {}
    CTraces* Traces() override;
    CTrace* NewDataTrace(const AnsiString& name, bool newMark, const AnsiString& text) override;
    void Refuse(const AnsiString& caption, const AnsiString& text) override;
    void DropTrace(CTrace* trace) override;

    std::vector<std::string> refusals;

protected:
    CTran& m_store;
};

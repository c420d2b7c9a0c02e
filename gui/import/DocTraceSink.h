#pragma once
// The document as the place imported traces go: each a Data trace added
// through CGuiDoc::AddTrace (kind 15, no component), refusals shown with
// Err. The readers of foreign formats and the table imports use it.

#include "ImportSink.h"

class CGuiDoc;
class CTran;

class CDocTraceSink final : public CImportSink {
public:
    CDocTraceSink(CGuiDoc* doc, CTran* store) : m_doc(doc), m_store(store) {}
    CTraces* Traces() override;
    CTrace* NewDataTrace(const AnsiString& name, bool newMark, const AnsiString& text) override;
    void Refuse(const AnsiString& caption, const AnsiString& text) override;
    void DropTrace(CTrace* trace) override;

private:
    CGuiDoc* m_doc;
    CTran* m_store;
};

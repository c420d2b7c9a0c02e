#pragma once
// Draws an opened schematic's existing components onto its first sheet
// through the editor's model (symbols, wires, grounds, net labels, texts)
// and gives it traces, as a user placing and wiring them would; Finish
// proves that the drawing joins the pins exactly as the component list
// does before anything is saved.

#include "AnsiString.h"
#include "Types.h"

#include <map>
#include <string>
#include <vector>

class CCmp;
class CElement;
class CPct;
class CGuiDoc;
class CPcts;
class CSheet;
class CTrace;

class CExampleDrawing {
public:
    // Clears the first sheet of doc (its components stay) and keeps every
    // pin's node as the file gave it.
    explicit CExampleDrawing(CGuiDoc* doc);
    CExampleDrawing(const CExampleDrawing&) = delete;
    CExampleDrawing& operator=(const CExampleDrawing&) = delete;

    // ---- the drawing (grid points) ----------------------------------------------
    // The symbol of component name at p, turned by dir quarter turns.
    void Place(const char* name, TPoint p, int dir, bool mirror = false);
    // Where pin i of a placed symbol lies.
    TPoint Pin(const char* name, int pin) const;
    // A wire through the points in turn; each step must be horizontal or
    // vertical.
    void Wire(const std::vector<TPoint>& points);
    void Ground(TPoint p);
    // Where a placed symbol's name block and value block are centred, as
    // pct offsets from its point on the sheet, when its type's places
    // would meet other objects.
    void Texts(const char* name, TPoint nameAt, TPoint valueAt);
    // A net label of label component name at p; its name centred at the
    // pct offset text.
    void Label(const char* name, TPoint p, TPoint text = {16, -24});
    // A text whose top-left lies at grid point p; lines end with "\n".
    void Text(const char* text, TPoint p, int size, bool bold);
    // The title in blue at p and, under it, what the example shows, which
    // the document's properties keep as their comment too.
    void Title(const char* title, const char* note, TPoint p);

    // ---- traces -----------------------------------------------------------------
    // Added as the component's pop-up menu adds them; one already there by
    // that name is kept as the file has it. mid and half set the vertical
    // range mid - half .. mid + half.
    void VTrace(const char* name, double mid, double half);
    void ITrace(const char* name, double mid, double half);
    void DigitalTrace(const char* name);
    void ACTrace(const char* name);
    // The transient traces added next go into a new pane of their own;
    // separated, each of them in a band of its own.
    void NewPane(bool separated = false);
    // The file's logic levels are the circuit's: Start need not remind
    // the user to set them.
    void LogicLevelsSet();
    // The height in pixels of the transient window's digital band.
    void DigitalHeight(int pixels);
    // Where the two cursors of the transient or AC window stand.
    void Cursors(bool tran, double left, double right);
    // The AC window's frequency and magnitude ranges.
    void ACView(double left, double right, double bottom, double top);

    // Trims wires under symbols, runs the junction check and compares the
    // nets it numbers with the file's; then centres the view on the
    // drawing. Empty when all is well, else what is wrong.
    std::string Finish();

private:
    CGuiDoc* m_doc;
    CSheet* m_sheet;
    CPcts* m_pcts;
    std::map<std::string, CElement*> m_placed;
    std::vector<int> m_nets;  // the file's, renumbered (see Nets)
    std::string m_faults;
    int m_pane = 0;  // the pane new traces go into
    std::vector<TRect> m_texts;  // the texts' pct rectangles of Text

    CCmp* Cmp(const char* name);
    // The pct rectangle of an object's name and value texts.
    std::vector<TRect> TextRects(CPct* p);
    // The trace of name and kind in the transient or AC list, or null.
    CTrace* Find(bool tran, const AnsiString& kind, const char* name) const;
    CTrace* Add(const char* name, int type, bool tran);
    // Every pin's node renumbered in the order nets first appear, ground
    // 0, so that two numberings of one connectivity compare equal.
    std::vector<int> Nets() const;
    // The component and pin each entry of Nets stands for.
    std::string PinName(size_t index) const;
};

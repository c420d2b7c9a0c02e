#pragma once
// CAnnotation: a note pinned to one x of a data set (a time, or a frequency
// for AC data) with a label text and the items the label shows.
// CAnnotations: the annotations of one data set, owned, in insertion order.
//
// Only the user's choices are saved; the window flags, the detached mark
// and the drawing state belong to the graph windows and start fresh after
// every copy, because copies go through the XML attributes.

#include "AnsiString.h"
#include "TList.h"
#include "Types.h"

class CData;
class CXMLNode;

// Graph window kinds that can show an annotation (schematic 0 … DC sweep 14).
constexpr int kAnnotationWindowKinds = 15;
// Label positions: transient/AC, XY, eye, amplitude histogram, Nyquist,
// the unused "offset_ni", Smith.
constexpr int kAnnotationPlaces = 7;

// What a label shows besides its text.
enum AnnotationOutput : int { aoName = 1, aoX = 2, aoValue = 4 };

class CAnnotation {
public:
    CData* m_data;
    int m_align = -1;  // -1 left, 0 centred, 1 right
    int m_dir = 0;     // quarter turns, 0 to 3
    TPoint m_offset;   // transient and AC windows
    AnsiString m_txt;
    double m_t = 0;
    int m_output = aoName;
    TPoint m_offsetXY{-50, -50};
    TPoint m_offsetED{-50, -50};
    TPoint m_offsetAH{-50, -50};  // not saved
    TPoint m_offsetNY{-50, -50};
    TPoint m_offsetNI{-50, -50};
    TPoint m_offsetSmith{-50, -50};
    bool m_show[kAnnotationWindowKinds];
    // The graph window that last drew the data set found no point at m_t.
    bool m_detached = false;
    // Anchor and label rectangle as last drawn, per label position.
    TPoint m_anchor[kAnnotationPlaces] = {};
    TRect m_rect[kAnnotationPlaces] = {};

    // The label starts up and left of an analog trace's point, below and
    // left of a digital or bus one (and without a data set).
    explicit CAnnotation(CData* data);
    CAnnotation(const CAnnotation&) = delete;
    CAnnotation& operator=(const CAnnotation&) = delete;
    virtual ~CAnnotation() = default;

    bool SerializeAnnotation(CXMLNode* node);
};

class CAnnotations {
public:
    CData* m_data;  // null for a trace's own list

    explicit CAnnotations(CData* data);
    CAnnotations(const CAnnotations&) = delete;
    CAnnotations& operator=(const CAnnotations&) = delete;
    virtual ~CAnnotations();

    void ClearAnnotations();
    int GetAnnotationsSize() const { return m_list.Count(); }
    CAnnotation* GetAnnotationAt(int index) const;
    // The list takes ownership.
    void AddAnnotation(CAnnotation* annotation);
    void RemoveAnnotationAt(int index);
    // Takes the annotation out of the list without deleting it; false when
    // it is not there.
    bool Extract(CAnnotation* annotation);
    // Writing: one child "Annotation" per annotation. Reading: every child,
    // whatever its name, appended (the list is not cleared first).
    bool SerializeAnnotations(CXMLNode* node);
    // A deep copy of source through the XML attributes; the copies belong
    // to this list's data set.
    void CopyAnnotations(const CAnnotations* source);

private:
    TList m_list;  // CAnnotation*, owned
};

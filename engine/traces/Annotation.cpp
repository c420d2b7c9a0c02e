/*
 * Keeps the labels pinned to a data set, and saves, loads and copies them through XML nodes. A
 * list owns its annotations and deletes them when cleared or destroyed; Extract is the way to take
 * one out alive. The same serialising methods write and read, with the node's m_store telling the
 * list which way to go. Copying uses both directions in turn, so an attribute left out of
 * SerializeAnnotation is lost in copies as well as in files.
 */
#include "Annotation.h"

#include "Data.h"
#include "Trace.h"
#include "xml.h"

#include <algorithm>
#include <new>

CAnnotation::CAnnotation(CData* data) : m_data(data)
{
    const bool analog = data && data->m_trace && data->m_trace->m_mode == tmAnalog;
    m_offset = analog ? TPoint{-50, -50} : TPoint{-30, 30};
    std::fill(std::begin(m_show), std::end(m_show), true);
}

// One set of calls serves both directions: each passes the current value to the node and keeps
// what comes back.
bool CAnnotation::SerializeAnnotation(CXMLNode* node)
{
    if (!node)
        return false;
    m_align = node->AttributeInt("align", m_align);
    m_dir = node->AttributeInt("dir", m_dir);
    node->AttributePoint("offset", m_offset);
    m_txt = node->AttributeSafe("txt", m_txt);
    m_t = node->AttributeDouble("t", m_t);
    m_output = node->AttributeInt("output", m_output);
    node->AttributePoint("offset_xy", m_offsetXY);
    node->AttributePoint("offset_ed", m_offsetED);
    node->AttributePoint("offset_ny", m_offsetNY);
    node->AttributePoint("offset_ni", m_offsetNI);
    node->AttributePoint("offset_smith", m_offsetSmith);
    return true;
}

CAnnotations::CAnnotations(CData* data) : m_data(data) {}

CAnnotations::~CAnnotations()
{
    ClearAnnotations();
}

void CAnnotations::ClearAnnotations()
{
    for (int i = 0; i < m_list.Count(); ++i)
        delete static_cast<CAnnotation*>(m_list.Items[i]);
    m_list.Clear();
}

CAnnotation* CAnnotations::GetAnnotationAt(int index) const
{
    return index >= 0 && index < m_list.Count() ? static_cast<CAnnotation*>(m_list.Items[index]) : nullptr;
}

void CAnnotations::AddAnnotation(CAnnotation* annotation)
{
    if (annotation)
        m_list.Add(annotation);
}

void CAnnotations::RemoveAnnotationAt(int index)
{
    CAnnotation* a = GetAnnotationAt(index);
    if (!a)
        return;
    // The entry leaves the list before the object is deleted, so the list holds no dangling
    // pointer.
    m_list.Delete(index);
    delete a;
}

// On success the caller owns the annotation and has to delete it or hand it to another list.
bool CAnnotations::Extract(CAnnotation* annotation)
{
    const int i = m_list.IndexOf(annotation);
    if (i < 0)
        return false;
    m_list.Delete(i);
    return true;
}

bool CAnnotations::SerializeAnnotations(CXMLNode* node)
{
    if (!node)
        return false;
    if (node->m_store) {
        for (int i = 0; i < m_list.Count(); ++i)
            GetAnnotationAt(i)->SerializeAnnotation(node->CreateNode("Annotation"));
        return true;
    }
    for (int i = 0; i < node->GetNodeCount(); ++i) {
        CAnnotation* a = new (std::nothrow) CAnnotation(m_data);
        if (!a)
            continue;  // out of memory: this one is skipped
        a->SerializeAnnotation(node->GetNode(i));
        m_list.Add(a);
    }
    return true;
}

void CAnnotations::CopyAnnotations(const CAnnotations* source)
{
    ClearAnnotations();
    if (!source || source == this || source->GetAnnotationsSize() == 0)
        return;
    CXMLNode node("Annotations");
    if (!const_cast<CAnnotations*>(source)->SerializeAnnotations(&node))
        return;
    // The node was filled in store mode. Each child carries its own flag and SerializeAnnotation
    // works on the child, so the children must be switched to reading as well as their parent.
    node.m_store = false;
    for (int i = 0; i < node.GetNodeCount(); ++i)
        node.GetNode(i)->m_store = false;
    SerializeAnnotations(&node);
}

// Annotations: their XML form, deep copies, and how they travel with the
// current and stored runs of a trace.

#include "Annotation.h"
#include "TracesTestUtil.h"

using namespace tracetest;

namespace {

// The returned pointer refers to the annotation held in the data set's list, so a test can go on
// to set other fields through it, such as the detached mark.
CAnnotation* annotate(CData* d, double t, const char* text)
{
    CAnnotation* a = d->Annotate(t);
    a->m_txt = text;
    return a;
}

// Texts come in list order, so comparing the result checks order and count as well as content. A
// null list gives an empty vector, because the loop tests the pointer before asking for the size.
std::vector<std::string> texts_of(const CAnnotations* l)
{
    std::vector<std::string> r;
    for (int i = 0; l && i < l->GetAnnotationsSize(); ++i)
        r.push_back(l->GetAnnotationAt(i)->m_txt.str());
    return r;
}

}  // namespace

TEST(Annotation, StartingPlaceFollowsTheTraceMode)
{
    SDocFixture f;
    CTrace t(f.tran()->m_traces);
    CData* d = t.CreateRunData(true);
    // One data set serves all three cases and the mode changes before each construction, so the
    // constructor has to read the trace's current mode, not one remembered when the data set was
    // made.
    struct {
        int mode;
        TPoint offset;
    } cases[] = {{tmAnalog, {-50, -50}}, {tmDigital, {-30, 30}}, {tmBus, {-30, 30}}};
    for (const auto& c : cases) {
        t.m_mode = c.mode;
        CAnnotation a(d);
        EXPECT_EQ(a.m_offset.x, c.offset.x) << c.mode;
        EXPECT_EQ(a.m_offset.y, c.offset.y) << c.mode;
        // The Smith offset stays at -50 even where the mode gives the plain offset an x of -30.
        EXPECT_EQ(a.m_offsetSmith.x, -50);
        EXPECT_EQ(a.m_align, -1);
        EXPECT_EQ(a.m_output, aoName);
        EXPECT_TRUE(a.m_show[14]);
    }
    // Without a data set there is no trace to ask for a mode; the y of 30 is the digital and bus
    // value.
    CAnnotation loose(nullptr);
    EXPECT_EQ(loose.m_offset.y, 30);
}

TEST(Annotation, XmlRoundTripKeepsWhatIsSavedOnly)
{
    CAnnotations src(nullptr);
    auto* a = new CAnnotation(nullptr);
    a->m_align = 1;
    a->m_dir = 3;
    a->m_offset = {12, -7};
    // The quotes and angle brackets have to be escaped in the XML attribute and come back
    // unchanged.
    a->m_txt = "peak, \"1\" <here>";
    a->m_t = 1.25e-3;
    a->m_output = aoName | aoX | aoValue;
    a->m_offsetXY = {1, 2};
    a->m_offsetED = {3, 4};
    // This differs from the starting -50 so that the check after reading can tell a lost value
    // from a saved one. The detached mark and the cleared show flag below serve the same way.
    a->m_offsetAH = {5, 6};
    a->m_offsetNY = {7, 8};
    a->m_offsetNI = {9, 10};
    a->m_offsetSmith = {11, 12};
    a->m_detached = true;
    a->m_show[3] = false;
    src.AddAnnotation(a);
    src.AddAnnotation(new CAnnotation(nullptr));

    CXMLNode node("Annotations");
    ASSERT_TRUE(src.SerializeAnnotations(&node));
    ASSERT_EQ(node.GetNodeCount(), 2);
    // The 40 characters end right after the 12 of the offset. This pins the order of the first
    // attributes but not how x and y are separated.
    EXPECT_EQ(node_text(*node.GetNode(0)).substr(0, 40), "<Annotation align=\"1\" dir=\"3\" offset=\"12");

    CAnnotations back(nullptr);
    auto read = reparsed(node);
    ASSERT_TRUE(back.SerializeAnnotations(read.get()));
    ASSERT_EQ(back.GetAnnotationsSize(), 2);
    const CAnnotation* b = back.GetAnnotationAt(0);
    EXPECT_EQ(b->m_align, 1);
    EXPECT_EQ(b->m_dir, 3);
    EXPECT_EQ(b->m_offset.x, 12);
    EXPECT_EQ(b->m_offset.y, -7);
    EXPECT_EQ(b->m_txt, a->m_txt);
    // The comparison is exact, so the text form must carry enough digits to restore the same
    // double.
    EXPECT_EQ(b->m_t, 1.25e-3);
    // The literal 7 pins the combined value of the three flags; renumbering them would change the
    // meaning of saved output masks.
    EXPECT_EQ(b->m_output, 7);
    EXPECT_EQ(b->m_offsetXY.y, 2);
    EXPECT_EQ(b->m_offsetED.y, 4);
    EXPECT_EQ(b->m_offsetNY.y, 8);
    EXPECT_EQ(b->m_offsetNI.y, 10);
    EXPECT_EQ(b->m_offsetSmith.y, 12);
    // Not saved: the histogram place, the window flags and the mark.
    EXPECT_EQ(b->m_offsetAH.x, -50);
    EXPECT_TRUE(b->m_show[3]);
    EXPECT_FALSE(b->m_detached);

    // Reading appends, and a child of any name is an annotation.
    back.SerializeAnnotations(read.get());
    // Two annotations were there and two more are read from the same node, which makes 4; a caller
    // wanting a replacement must start with an empty list.
    EXPECT_EQ(back.GetAnnotationsSize(), 4);
    auto odd = parsed_node("<Annotations><Note txt=\"x\" /></Annotations>");
    CAnnotations other(nullptr);
    other.SerializeAnnotations(odd.get());
    EXPECT_EQ(texts_of(&other), std::vector<std::string>{"x"});
    EXPECT_FALSE(other.SerializeAnnotations(nullptr));
}

TEST(Annotation, CopiesAreDeepAndBelongToTheirList)
{
    SDocFixture f;
    CTrace t(f.tran()->m_traces);
    CData* d1 = t.CreateData(-1);
    CData* d2 = t.CreateData(-1);
    annotate(d1, 1, "one");
    annotate(d1, 2, "two");
    annotate(d2, 9, "old");
    // The copy replaces what the target held: "old" is gone afterwards.
    d2->m_annotations->CopyAnnotations(d1->m_annotations);
    EXPECT_EQ(texts_of(d2->m_annotations), (std::vector<std::string>{"one", "two"}));
    EXPECT_NE(d2->m_annotations->GetAnnotationAt(0), d1->m_annotations->GetAnnotationAt(0));
    // The copy points back to the data set that received it, not to the one it came from.
    EXPECT_EQ(d2->m_annotations->GetAnnotationAt(1)->m_data, d2);
    d1->m_annotations->GetAnnotationAt(0)->m_txt = "changed";
    EXPECT_EQ(texts_of(d2->m_annotations)[0], "one");

    CAnnotations empty(nullptr);
    d2->m_annotations->CopyAnnotations(&empty);
    EXPECT_EQ(d2->m_annotations->GetAnnotationsSize(), 0);

    // Deleting goes through the data set, and only its own.
    CAnnotation* a = d1->m_annotations->GetAnnotationAt(1);
    // The annotation belongs to d1, so asking d2 to delete it must leave d1's list at 2.
    d2->DeleteAnnotation(a);
    EXPECT_EQ(d1->m_annotations->GetAnnotationsSize(), 2);
    d1->DeleteAnnotation(a);
    EXPECT_EQ(texts_of(d1->m_annotations), std::vector<std::string>{"changed"});
}

TEST(Annotation, CurrentRunAtTraceLevelStoredRunsInTheirDataNode)
{
    SDocFixture f;
    CTrace t(f.tran()->m_traces);
    t.m_type = ttV;
    t.m_cmpId = 1;
    CData* cur = t.CreateRunData(true);
    cur->AddDataPoint(0, 1);
    annotate(cur, 0, "now");
    CData* stored = t.CreateData(2);
    annotate(stored, 0, "then");
    CXMLNode node("Trace");
    t.SerializeTrace(&node, true);
    ASSERT_NE(node.GetNode("Annotations", 0), nullptr);
    EXPECT_EQ(node.GetNode("Annotations", 0)->GetNodeCount(), 1);
    CXMLNode* list = node.GetNode("DataList", 0);
    // The first entry of the list is the current run. It has no annotations of its own here
    // because they are already written at trace level.
    EXPECT_EQ(list->GetNode(0)->GetNode("Annotations", 0), nullptr);
    ASSERT_NE(list->GetNode(1)->GetNode("Annotations", 0), nullptr);

    CTrace back(f.tran()->m_traces);
    back.SerializeTrace(reparsed(node).get(), true);
    EXPECT_EQ(texts_of(back.m_annotations), std::vector<std::string>{"now"});
    ASSERT_NE(back.GetData(0), nullptr);
    // The single trace-level node fills both the trace's list and that of data set 0, while run 2
    // reads its own node.
    EXPECT_EQ(texts_of(back.GetData(0)->m_annotations), std::vector<std::string>{"now"});
    EXPECT_EQ(texts_of(back.GetData(2)->m_annotations), std::vector<std::string>{"then"});

    // A trace without annotations writes no node.
    CTrace plain(f.tran()->m_traces);
    CXMLNode p("Trace");
    plain.SerializeTrace(&p, false);
    EXPECT_EQ(p.GetNode("Annotations", 0), nullptr);
}

TEST(Annotation, TheyFollowTheCurrentRunIntoStorageAndBack)
{
    SDocFixture f;
    CTrace t(f.tran()->m_traces);
    CData* cur = t.CreateRunData(true);
    cur->AddDataPoint(0, 1);
    annotate(cur, 0, "kept");
    annotate(cur, 5, "off the data")->m_detached = true;
    // Storing copies the current annotations to run 3 but leaves out the detached one; the trace
    // still shows both.
    t.AddTraceRunToStorage(3);
    EXPECT_EQ(texts_of(t.GetData(3)->m_annotations), std::vector<std::string>{"kept"});
    EXPECT_EQ(texts_of(t.m_annotations), (std::vector<std::string>{"kept", "off the data"}));

    // A destroyed current data set leaves its annotations with the trace,
    // and the next one starts with them.
    annotate(cur, 7, "late");
    // After this call cur must not be used. "late" was added after the run was stored, so it can
    // survive only by passing from the current data set to the trace.
    t.DeleteData(0);
    EXPECT_EQ(texts_of(t.m_annotations), (std::vector<std::string>{"kept", "off the data", "late"}));
    CData* next = t.CreateRunData(true);
    EXPECT_EQ(texts_of(next->m_annotations), (std::vector<std::string>{"kept", "off the data", "late"}));
    EXPECT_TRUE(t.UpdateAnnotations());

    // With false the call reports whether there is anything to delete and removes nothing, which
    // is why the call with true still succeeds. Once that has deleted them, the same question
    // gives false.
    EXPECT_TRUE(t.TraceAnnotateDeleteAll(false));
    EXPECT_TRUE(t.TraceAnnotateDeleteAll(true));
    EXPECT_FALSE(t.TraceAnnotateDeleteAll(false));
    EXPECT_FALSE(t.UpdateAnnotations());
    // Deleted annotations do not come back with a new current data set.
    t.DeleteData(0);
    EXPECT_EQ(t.CreateRunData(true)->m_annotations->GetAnnotationsSize(), 0);
}

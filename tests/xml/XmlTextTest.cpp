// The XML text form: writer, reader and files.

#include "xml.h"

#include "globals.h"

#include "../TestUtil.h"
#include "XmlTestUtil.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

// WriteToFile puts this line ahead of the root, while WriteToString leaves it out.
const char kDecl[] = "<?xml version=\"1.0\"?>\n";

// Parses text from position 1 into a fresh node; returns the result.
int parse(const AnsiString& text, CXMLNode& n)
{
    // The result is the position after the element, or -1 for refused text.
    return n.ExecuteNode(text, 1);
}

}  // namespace

// ---- writer -----------------------------------------------------------------

TEST(XmlWriter, FileFormWithAttributesAndChild)
{
    TempDir dir;
    CXMLNode a("A");
    a.CreateAttribute("x", "1");
    a.CreateAttribute("y", "2");
    a.CreateNode("B");
    ASSERT_TRUE(a.WriteToFile(dir.file("a.xml")));
    // In a file each element starts on its own line, two blanks deeper than its parent, and the
    // last line is ended too.
    EXPECT_EQ(read_bytes(dir.file("a.xml")), std::string(kDecl) + "<A x=\"1\" y=\"2\">\n  <B />\n</A>\n");
}

TEST(XmlWriter, ElementForms)
{
    CXMLNode a("A");
    a.CreateData("abc");
    EXPECT_EQ(to_string(a), "<A>abc</A>");
    TStringList lines;
    a.WriteToList(&lines, 0);
    EXPECT_EQ(bracketed(lines), "[<A>abc</A>]");

    // Children win over data.
    a.CreateNode("B")->CreateAttribute("k", "v");
    EXPECT_EQ(to_string(a), "<A><B k=\"v\" /></A>");

    // After the only child is deleted the node is childless again.
    a.DeleteNode(0);
    a.CreateData("");
    EXPECT_EQ(to_string(a), "<A />");

    // A child list emptied by MoveNode still makes an element with children.
    CXMLNode from("F"), to("T");
    CXMLNode* c = from.CreateNode("C");
    CXMLNode::MoveNode(c, &from, &to);
    // Compare "<A />" above: DeleteNode brought the childless form back, whereas MoveNode leaves
    // the empty list in place. WriteToList accordingly gives a start and an end entry instead of
    // one.
    EXPECT_EQ(to_string(from), "<F></F>");
    lines.Clear();
    from.WriteToList(&lines, 0);
    EXPECT_EQ(bracketed(lines), "[<F>][</F>]");

    // An unnamed node, and texts written byte for byte.
    CXMLNode u;
    u.CreateAttribute("a b", "c d");
    EXPECT_EQ(to_string(u), "< a b=\"c d\" />");

    // One list entry per element, even for data holding a line break.
    CXMLNode raw("R");
    raw.CreateData("a\nb");
    lines.Clear();
    raw.WriteToList(&lines, 2);
    ASSERT_EQ(lines.Count(), 1);
    // The indent of 2 goes before the start tag; the second line of the data gets none, as blanks
    // there would become part of the data.
    EXPECT_EQ(lines.Strings[0], "  <R>a\nb</R>");

    // WriteToString appends.
    AnsiString s = "prefix:";
    a.WriteToString(s);
    EXPECT_EQ(s, "prefix:<A />");
}

TEST(XmlWriter, IndentationPerLevel)
{
    CXMLNode r("R");
    CXMLNode* a = r.CreateNode("A");
    a->CreateNode("B")->CreateData("d");
    a->CreateNode("C")->CreateNode("D");
    r.CreateNode("E")->CreateAttribute("e", "1");
    TStringList lines;
    // The second argument is the indent of the node itself, and each level adds 2: R at 4, A at 6,
    // B and C at 8, D at 10.
    r.WriteToList(&lines, 4);
    EXPECT_EQ(bracketed(lines), "[    <R>][      <A>][        <B>d</B>][        <C>][          <D />][        </C>]"
                                "[      </A>][      <E e=\"1\" />][    </R>]");
    lines.Clear();
    r.WriteToList(&lines, 0);
    // R, A and C take two entries each, B, D and E one each, which makes nine. Index 4 is D, three
    // levels down and so indented by 6.
    EXPECT_EQ(lines.Count(), 9);
    EXPECT_EQ(lines.Strings[4], "      <D />");
}

// ---- reader: hand-written texts -----------------------------------------------

TEST(XmlReader, SchematicFileReadsAndWritesBackTheSameBytes)
{
    TempDir dir;
    const std::string fixture = read_bytes(data_path("xml_schematic.zq9"));
    // read_bytes returns an empty string for an unreadable file, so this separates a missing
    // fixture from a reader fault.
    ASSERT_FALSE(fixture.empty());
    CXMLNode root("ZQ9");
    ASSERT_TRUE(root.ReadFromFile(data_path("xml_schematic.zq9").c_str())) << root.m_error.str();
    EXPECT_FALSE(root.m_store);
    EXPECT_EQ(root.GetNodeError(), "");
    ASSERT_TRUE(root.WriteToFile(dir.file("out.zq9")));
    EXPECT_EQ(read_bytes(dir.file("out.zq9")), fixture);

    // The string form parses back to the same tree.
    const AnsiString s = to_string(root);
    CXMLNode again;
    // Length + 1 shows that the parser used the whole text and did not stop early.
    EXPECT_EQ(parse(s, again), s.Length() + 1);
    EXPECT_EQ(to_string(again), s);

    // What serialize code sees.
    EXPECT_EQ(root.GetNode("c", 0)->GetData(), "======================================");
    // GetNextNode takes no name; it goes on with the search for "c" begun on root, so the three
    // calls have to stay in this order.
    EXPECT_EQ(root.GetNextNode()->GetData(), " CAUTION: DO NOT MODIFY THIS FILE !!! ");
    EXPECT_EQ(root.GetNextNode()->GetData(), "     ...if you don't know how...      ");
    EXPECT_EQ(root.Node("Version")->AttributeInt("ver", 0), 3);
    CXMLNode* cmps = root.Node("Doc")->Node("Cir")->Node("Cmps");
    ASSERT_NE(cmps, nullptr);
    EXPECT_EQ(cmps->GetNodeCount(), 4);
    CXMLNode* v1 = cmps->GetNode("Cmp", 0);
    EXPECT_FALSE(v1->m_store);
    EXPECT_EQ(v1->AttributeSafe("descr", ""), "Supply rail, 5 V");
    EXPECT_EQ(v1->Node("Signal")->AttributeDouble("w", 0), 500e-6);
    // The fallback "x" would come back if the attribute were missing.
    EXPECT_EQ(v1->Node("Signal")->Attribute("list", "x"), "");
    // Continues the search that found v1. The lookups made on v1 in between do not disturb it,
    // because each node keeps its own place.
    EXPECT_EQ(cmps->GetNextNode()->AttributeDouble("r", 0), 4700);
    EXPECT_EQ(root.Node("Doc")->Node("Sheet")->Node("Pcts")->Node("Pct")->Attribute("txt", ""),
              "New ZQ9 file format not supported");
    EXPECT_EQ(root.Node("Doc")->Node("Sheet")->Node("Pcts")->Node("Pct")->Node("Font")->AttributeColor("Color", 0),
              RGB(0, 255, 255));
}

// Each variant wraps or re-encodes the same document, so all must yield the same tree as the plain
// file.
TEST(XmlReader, DeclarationCommentsLineEndsAndRunDataAroundTheRoot)
{
    TempDir dir;
    const std::string fixture = read_bytes(data_path("xml_schematic.zq9"));
    CXMLNode plain("ZQ9");
    ASSERT_TRUE(plain.ReadFromFile(data_path("xml_schematic.zq9").c_str()));
    const AnsiString expected = to_string(plain);

    const std::string decl = kDecl;
    // Relies on the fixture beginning with exactly the text of kDecl.
    std::string body = fixture.substr(decl.size());
    std::string crlf;
    for (char c : fixture) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    // The explicit length is needed: built from the literal alone, the string would end before the
    // NUL and stay empty.
    std::string binary("\0", 1);
    // 37 is odd, so i * 37 modulo 256 takes all 256 byte values within the first 256 steps; i = 7,
    // for example, gives 259 and so 3. The run data thus holds NULs, brackets and quotes.
    for (int i = 0; i < 300; ++i)
        binary += static_cast<char>((i * 37) & 255);
    // A complete second root behind the NUL, which must not be taken in place of the real one.
    binary += "<ZQ9><Doc a=\"1\"/></ZQ9>";

    struct { const char* name; std::string bytes; } variants[] = {
        {"comments", decl + "<!-- saved by a test -->\n<!-- <ZQ9_tran> -->\n" + body},
        {"no_declaration", body},
        {"crlf", crlf},
        {"run_data", fixture + binary},
        {"text_after_root", fixture + "trailing text < > \n"},
        {"no_final_line_break", fixture.substr(0, fixture.size() - 1)},
    };
    for (const auto& v : variants) {
        const std::string path = dir.file(v.name);
        ASSERT_TRUE(write_bytes(path, v.bytes));
        CXMLNode root("ZQ9");
        ASSERT_TRUE(root.ReadFromFile(path.c_str())) << v.name << ": " << root.m_error.str();
        EXPECT_EQ(to_string(root), expected) << v.name;
    }
}

TEST(XmlReader, RootNameMustEndAtBlankOrBracket)
{
    // "ZQ9" is the beginning of the file's root name "ZQ9_tran", but the next character is "_", so
    // it does not count as a match.
    CXMLNode root("ZQ9");
    const std::string path = data_path("xml_tran_root.zqt");
    EXPECT_FALSE(root.ReadFromFile(path.c_str()));
    EXPECT_EQ(root.m_error, AnsiString(path) + " : wrong file format");
    EXPECT_EQ(root.GetNodeError(), AnsiString(path) + " : wrong file format");

    CXMLNode tran("ZQ9_tran");
    ASSERT_TRUE(tran.ReadFromFile(path.c_str()));
    EXPECT_EQ(tran.Node("Trace")->AttributeSafe("name", ""), "V(C1)");

    // "<ZQ9_tran>" fills positions 1 to 10 and the tag with the attribute 11 to 21, so the bare
    // "<ZQ9>" stands at 22. It is returned although a match at 11 comes first; without it, the
    // next line gets 11. No match gives 0.
    EXPECT_EQ(CXMLNode::FindNode("<ZQ9_tran><ZQ9 a=\"1\"><ZQ9>", "ZQ9"), 22);
    EXPECT_EQ(CXMLNode::FindNode("<ZQ9_tran><ZQ9 a=\"1\">", "ZQ9"), 11);
    EXPECT_EQ(CXMLNode::FindNode("<ZQ9_tran>", "ZQ9"), 0);
    EXPECT_EQ(CXMLNode::FindNode("", "ZQ9"), 0);
}

TEST(XmlReader, UnnamedNodeReadsTopLevelElements)
{
    TempDir dir;
    const std::string path = dir.file("top.xml");
    ASSERT_TRUE(write_bytes(path, "<A x=\"1\" />\n<B>data</B>\n"));
    // Without a name to look for, the file may have several top-level elements. They become
    // children of the node, which is named after the file: "top.xml" gives "top".
    CXMLNode top;
    ASSERT_TRUE(top.ReadFromFile(path.c_str()));
    EXPECT_EQ(top.m_name, "top");
    EXPECT_EQ(to_string(top), "<top><A x=\"1\" /><B>data</B></top>");
}

TEST(XmlReader, FileErrors)
{
    TempDir dir;
    // The line is that of the innermost element left open: "<Cmps>" of the
    // cut file, "<Cir>" of the one whose text ends in NULs.
    struct { std::string path; std::string error; int line; } cases[] = {
        {"", "No file name", 0},
        {dir.file("missing.zq9"), "Cannot open file", 0},
        {dir.path(), dir.path() + " : not a regular file", 0},
        {data_path("xml_truncated.zq9"), data_path("xml_truncated.zq9") + " : wrong file format", 7},
        {data_path("xml_zero_tail.zq9"), data_path("xml_zero_tail.zq9") + " : wrong file format", 5},
    };
    for (const auto& c : cases) {
        CXMLNode root("ZQ9");
        m_global_errstr = "old";
        EXPECT_FALSE(root.ReadFromFile(c.path.c_str())) << c.path;
        EXPECT_EQ(root.m_error.str(), c.error) << c.path;
        // The line is static state of the last read, not of a node, so it has to be checked before
        // another file is read. Errors found before parsing begins give 0.
        EXPECT_EQ(CXMLNode::ReadErrorLine(), c.line) << c.path;
        // A failed read still switches the node to load mode.
        EXPECT_FALSE(root.m_store);
    }
    CXMLNode root("ZQ9");
    EXPECT_FALSE(root.ReadFromFile(dir.file("missing.zq9").c_str()));
    EXPECT_EQ(m_global_errstr, "Cannot open file");
    // An empty file opens without trouble and fails for want of a root, so it gets the format
    // message and not the one for opening.
    ASSERT_TRUE(write_bytes(dir.file("empty.zq9"), ""));
    EXPECT_FALSE(root.ReadFromFile(dir.file("empty.zq9").c_str()));
    EXPECT_EQ(root.m_error.str(), dir.file("empty.zq9") + " : wrong file format");
}

// Files of several megabytes are read in pieces: the data text, the line
// ends and the cut at the first NUL must not depend on where a piece ends.
TEST(XmlReader, LargeFilesReadWhole)
{
    TempDir dir;
    const std::string big(3 << 20, 'x');
    std::string crlf_data = big;
    crlf_data.insert(1 << 20, "\r\n");  // a CR LF across the first piece's end
    std::string lf_data = big;
    lf_data.insert(1 << 20, "\n");
    // Two more megabytes after the NUL, so the end of the document is far from the end of the
    // file.
    const std::string garbage(2 << 20, 'y');
    struct { const char* name; std::string bytes; std::string data; } cases[] = {
        {"plain", "<ZQ9><c>" + big + "</c></ZQ9>", big},
        {"crlf", "<ZQ9><c>" + crlf_data + "</c></ZQ9>\r\n", lf_data},
        {"run_data", "<ZQ9><c>" + big + "</c></ZQ9>" + std::string(1, '\0') + garbage, big},
        {"nul_in_element", "<ZQ9><c>" + big + std::string(1, '\0') + "</c></ZQ9>", ""},
    };
    for (const auto& c : cases) {
        const std::string path = dir.file(c.name);
        ASSERT_TRUE(write_bytes(path, c.bytes));
        CXMLNode root("ZQ9");
        const bool ok = root.ReadFromFile(path.c_str());
        // Empty expected data marks the case to be refused: its NUL cuts the text before "</c>"
        // and leaves the element open.
        EXPECT_EQ(ok, !c.data.empty()) << c.name;
        if (!ok) {
            EXPECT_EQ(root.m_error.str(), path + " : wrong file format") << c.name;
            continue;
        }
        const CXMLNode* data = root.GetNode("c", 0);
        ASSERT_NE(data, nullptr) << c.name;
        // Compared with == inside EXPECT_TRUE, so that a failure prints a length instead of
        // megabytes of text.
        EXPECT_TRUE(data->m_data.str() == c.data) << c.name << ": " << data->m_data.Length() << " bytes";
    }
}

// Nothing but a regular file is read: a pipe without a writer or a device
// is refused at once instead of waiting or streaming.
TEST(XmlReader, OnlyRegularFilesAreRead)
{
    TempDir dir;
    const std::string fifo = dir.file("pipe.zq9");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // "/dev/null" would read as an empty file; the message must name the file's kind and not its
    // format.
    for (const std::string& path : {fifo, std::string("/dev/null"), std::string("/dev/zero")}) {
        CXMLNode root("ZQ9");
        EXPECT_FALSE(root.ReadFromFile(path.c_str())) << path;
        EXPECT_EQ(root.m_error.str(), path + " : not a regular file");
    }
}

// Each row is a text parsed from position 1 and the result expected.
TEST(XmlReader, ExecuteNodeResults)
{
    // Results are one past the closing bracket: "<A x="1" />" has 11 characters and gives 12. In
    // the row with a blank after "=", the blank is skipped as the opening quote and the real quote
    // ends the value at once, so x is empty and the next name is read as 1" y. Rows with NULs give
    // their length, since the literal alone would be cut there.
    struct { std::string text; int result; const char* tree; } cases[] = {
        {"<A x=\"1\" />", 12, "<A x=\"1\" />"},
        {"<A />tail", 6, "<A />"},
        {"<A>abc</A>", 11, "<A>abc</A>"},
        {"<A>abc<B /></A>", 16, "<A><B /></A>"},
        {"<A>\n  <B />\n</A>", 17, "<A><B /></A>"},
        {"<A>\n  stray <B /> text\n</A>", 28, "<A><B /></A>"},
        // The end tag's name is not compared.
        {"<A><B></C></D>", 15, "<A><B /></A>"},
        // Blanks around the attribute name and inside the quotes are trimmed.
        {"<A  x =\" 1 \"  y=\"2\" />", 23, "<A x=\"1\" y=\"2\" />"},
        // Values may hold ">" and "=".
        {"<A x=\"a>b=c\" y=\"=\" />", 22, "<A x=\"a>b=c\" y=\"=\" />"},
        // A blank between "=" and the quote stands in for the quote.
        {"<A x= \"1\" y=\"2\" />", 19, "<A x=\"\" 1\" y=\"2\" />"},
        // Truncated or malformed texts are refused.
        {"<A", -1, nullptr},
        {"<", -1, nullptr},
        {"<ABC", -1, nullptr},          // the start tag runs to the end of the text
        {"<A x=\"1\"/", -1, nullptr},   // "/" without ">"
        {"<A x=\"1\"/ >", -1, nullptr},
        {"<A b/c=\"1\">", -1, nullptr},
        {"<A x=\"1", -1, nullptr},
        {"<A x=", -1, nullptr},
        {"<A x", -1, nullptr},
        {"<A x=\"1\"", -1, nullptr},
        {"<A>abc", -1, nullptr},
        {"<A></A", -1, nullptr},
        {"<A><", -1, nullptr},
        {"<A><B />", -1, nullptr},
        {"<A>\n<B>\n</B>\n", -1, nullptr},
        {std::string("<A><B>\0</B></A>", 15), -1, nullptr},  // a NUL inside an open element
        {std::string("<A>\0", 4), -1, nullptr},
        {std::string("<A>ab\0c</A>", 11), -1, nullptr},
        {std::string("<A><B />\0</A>", 13), -1, nullptr},
        {std::string("<A>\n  \0\0\0", 9), -1, nullptr},
    };
    for (const auto& c : cases) {
        CXMLNode n;
        const AnsiString text(c.text);
        EXPECT_EQ(parse(text, n), c.result) << c.text;
        // Holds for refused rows as well: parsing sets load mode before it is known whether the
        // text is good.
        EXPECT_FALSE(n.m_store);
        if (c.tree) {
            EXPECT_EQ(to_string(n), c.tree) << c.text;
        }
    }
}

TEST(XmlReader, PositionsAndAppending)
{
    const AnsiString text = "xx<A k=\"v\"><B /></A>yy";
    CXMLNode n;
    // A position below 1 gives 0, while one beyond the text gives -1, so the two kinds of bad
    // start can be told apart.
    EXPECT_EQ(n.ExecuteNode(text, 0), 0);
    EXPECT_EQ(n.ExecuteNode(text, -5), 0);
    // The start tag takes 3 to 11, "<B />" 12 to 16 and the end tag 17 to 20, so the result is 21
    // and the trailing "yy" is left unread.
    EXPECT_EQ(n.ExecuteNode(text, 3), 21);
    // The parser never clears: a second parse appends.
    EXPECT_EQ(n.ExecuteNode(text, 3), 21);
    EXPECT_EQ(to_string(n), "<A k=\"v\" k=\"v\"><B /><B /></A>");
    EXPECT_EQ(n.ExecuteNode(text, 100), -1);

    CXMLNode b;
    // ExecuteBody starts behind a start tag and consumes the end tag as well: seven characters
    // give 8.
    EXPECT_EQ(b.ExecuteBody("abc</X>", 1), 8);
    EXPECT_EQ(b.m_data, "abc");
    EXPECT_EQ(b.ExecuteBody("abc</X>", 9), -1);
    EXPECT_EQ(b.ExecuteBody("abc</X>", 0), 0);
    CXMLNode at;
    // Stops on the "/" at 13 and does not step over it, so the caller can still see whether the
    // tag closes itself.
    EXPECT_EQ(at.ExecuteAttributes("p=\"1\" q=\"2\" />", 1), 13);
    EXPECT_EQ(to_string(at), "< p=\"1\" q=\"2\" />");
    EXPECT_EQ(at.ExecuteAttributes("p=\"1", 1), -1);
    EXPECT_EQ(at.ExecuteAttributes("p", 0), 0);
    EXPECT_EQ(at.ExecuteAttributes("p", 2), -1);
}

TEST(XmlReader, NestingDepthIsBounded)
{
    // A depth of 2 gives "<a><a></a></a>": correct text at each depth, so a refusal is due to the
    // depth alone.
    auto nested = [](int depth) {
        std::string s;
        for (int i = 0; i < depth; ++i)
            s += "<a>";
        for (int i = 0; i < depth; ++i)
            s += "</a>";
        return AnsiString(s);
    };
    CXMLNode ok;
    // The bound itself is still allowed.
    const AnsiString deep = nested(CXMLNode::kMaxDepth);
    EXPECT_EQ(ok.ExecuteNode(deep, 1), deep.Length() + 1);
    // Far beyond the bound: refused, not a stack overflow.
    CXMLNode refused;
    EXPECT_EQ(refused.ExecuteNode(nested(200000), 1), -1);
    CXMLNode open_only;
    EXPECT_EQ(open_only.ExecuteNode(AnsiString(std::string(300000, '<')), 1), -1);
}

// ---- files: writing -----------------------------------------------------------

TEST(XmlFiles, SaveReplacesTheOldFileAndKeepsItsMode)
{
    TempDir dir;
    const std::string path = dir.file("doc.zq9");
    ASSERT_TRUE(write_bytes(path, "old content"));
    // Set explicitly, because the mode given at creation depends on the umask of whoever runs the
    // tests.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    CXMLNode root("ZQ9");
    root.CreateNode("Doc")->CreateAttribute("a", "1");
    ASSERT_TRUE(root.WriteToFile(path.c_str())) << root.m_error.str();
    EXPECT_EQ(read_bytes(path), std::string(kDecl) + "<ZQ9>\n  <Doc a=\"1\" />\n</ZQ9>\n");
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask drops the file type, which st_mode also carries.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // One name in the folder: nothing used while saving may be left behind.
    EXPECT_EQ(dir.Files(), std::vector<std::string>{"doc.zq9"});
    EXPECT_EQ(root.m_error, "");
}

TEST(XmlFiles, SaveThroughALinkReplacesItsTarget)
{
    TempDir dir;
    const std::string target = dir.file("target.zq9");
    const std::string link = dir.file("link.zq9");
    ASSERT_TRUE(write_bytes(target, "old"));
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    CXMLNode root("R");
    ASSERT_TRUE(root.WriteToFile(link.c_str()));
    struct stat st;
    // lstat, because stat would follow the link. A save that put a new file at the given path
    // would have turned the link into a regular file and left the target old.
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(read_bytes(target), std::string(kDecl) + "<R />\n");
}

TEST(XmlFiles, FailedWritesAreReportedAndKeepTheOldFile)
{
    TempDir dir;
    CXMLNode root("ZQ9");
    // Each child takes at least 17 bytes in the file, so the text has over 3400 and is sure to
    // pass the 1024-byte limit set further down.
    for (int i = 0; i < 200; ++i)
        root.CreateNode("Cmp")->CreateAttributeInt("id", i);

    // A folder that does not exist, a file system that takes no files, a
    // folder in place of the file, and no file name.
    const struct {
        std::string path;
        const char* reason;  // null: the system's own
    } targets[] = {{dir.file("no/such/folder.zq9"), "No such file or directory"},
                   {"/proc/zq9_test.zq9", nullptr},
                   {dir.path(), "Is a directory"}};
    for (const auto& t : targets) {
        const std::string& p = t.path;
        // Cleared so that the text checked next comes from this write and not from the target
        // before.
        root.m_error = "";
        EXPECT_FALSE(root.WriteToFile(p.c_str())) << p;
        // The fixed part " : cannot write file (" has 22 characters, and the system's reason
        // follows it in brackets.
        EXPECT_EQ(root.m_error.SubString(1, p.size() + 22).str(), p + " : cannot write file (") << root.m_error.str();
        if (t.reason) {
            EXPECT_EQ(WriteErrorReason(root.m_error).str(), t.reason);
        }
    }
    EXPECT_FALSE(root.WriteToFile(""));
    EXPECT_EQ(root.m_error, "No file name");
    // A message without a bracketed reason is returned whole.
    EXPECT_EQ(WriteErrorReason(root.m_error), "No file name");
    EXPECT_TRUE(dir.Files().empty());

    // A full disk, made by a file-size limit below the text's size.
    const std::string path = dir.file("doc.zq9");
    ASSERT_TRUE(write_bytes(path, "previous version"));
    struct rlimit old_limit;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    // Passing the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with an error that WriteToFile can report.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old_limit;
    // Lowers the soft limit alone; a lowered hard limit could not be raised again by an ordinary
    // process.
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    root.m_error = "";
    // The result is kept and checked later, after the limit and the handler are restored, since a
    // failed assertion could otherwise leave the limit in force for the tests that follow.
    const bool written = root.WriteToFile(path.c_str());
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
    EXPECT_FALSE(written);
    EXPECT_EQ(root.m_error.str(), path + " : cannot write file (File too large)");
    EXPECT_EQ(WriteErrorReason(root.m_error).str(), "File too large");
    // The old text must survive although the write broke off midway, so the new text may not go
    // straight into the existing file.
    EXPECT_EQ(read_bytes(path), "previous version");
    EXPECT_EQ(dir.Files(), std::vector<std::string>{"doc.zq9"});
}

// Randomised reading of truncated and mutated texts: the reader must answer,
// never crash or hang, and must refuse every text cut short. Fixed seeds,
// bounded sizes.

#include "xml.h"

#include "../TestUtil.h"
#include "XmlTestUtil.h"

#include <gtest/gtest.h>

#include <random>

namespace {

std::string fixture_text()
{
    return read_bytes(data_path("xml_schematic.zq9"));
}

// Applies 1 to 8 random edits to its own copy: overwrite, insert, erase up to 16 bytes, duplicate
// a slice of up to 64, or cut off the tail. The loop stops once the text is empty, because a
// position is drawn modulo its size.
std::string mutate(std::string s, std::mt19937& rng)
{
    static const char kSpecial[] = "<>/=\" \n\r\0a%";
    // The standard fixes the output of mt19937 but not that of the distributions, so a fixed seed
    // repeats the same edits just with the same standard library.
    std::uniform_int_distribution<int> kind(0, 4);
    // The bounds are inclusive and sizeof counts the terminator: indexes 0 to 11, of which 8 and
    // 11 are both NUL.
    std::uniform_int_distribution<int> special(0, sizeof kSpecial - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    const int edits = 1 + static_cast<int>(rng() % 8);
    for (int e = 0; e < edits && !s.empty(); ++e) {
        const size_t at = rng() % s.size();
        const char c = rng() % 2 ? kSpecial[special(rng)] : static_cast<char>(byte(rng));
        switch (kind(rng)) {
        case 0: s[at] = c; break;
        case 1: s.insert(s.begin() + static_cast<long>(at), c); break;
        case 2: s.erase(at, 1 + rng() % 16); break;
        case 3: {
            const size_t len = 1 + rng() % 64;
            // The slice is copied out by substr before the insertion, so source and target may
            // overlap; substr also clips a length that runs past the end.
            s.insert(at, s.substr(rng() % s.size(), len));
            break;
        }
        default: s.resize(at); break;
        }
    }
    return s;
}

}  // namespace

TEST(XmlFuzz, EveryCutOfTheRootIsRefused)
{
    const std::string full = fixture_text();
    const AnsiString text(full);
    // Positions count from 1, and the parser returns the position after the closing bracket. For
    // "<A />" at 1 the end is 6.
    const int start = CXMLNode::FindNode(text, "ZQ9");
    ASSERT_GT(start, 0);
    CXMLNode whole;
    const int end = whole.ExecuteNode(text, start);
    ASSERT_GT(end, start);
    // cut is the number of characters kept. It runs from a text ending in the root's "<" to one
    // that lacks nothing but the final ">"; keeping end - 1 characters would leave the root
    // complete.
    for (int cut = start; cut < end - 1; ++cut) {
        CXMLNode n;
        // The reader ends every file with a line break.
        const AnsiString part(full.substr(0, static_cast<size_t>(cut)) + "\n");
        ASSERT_EQ(n.ExecuteNode(part, start), -1) << "cut after " << cut << " characters";
    }
}

TEST(XmlFuzz, MutatedTextsAnswerWithinBounds)
{
    std::mt19937 rng(20261216);
    const std::string seeds[] = {
        fixture_text(),
        "<A x=\"1\"><B>data</B><C /></A>",
        "<ZQ9><Cmp Encr1=\"C6A9D787CA4ECC8A3502035DADB103FE\">%IkVC8f'pw</Cmp></ZQ9>",
    };
    for (int round = 0; round < 4000; ++round) {
        const std::string& seed = seeds[static_cast<size_t>(round) % 3];
        const AnsiString text(mutate(seed, rng));
        const int L = text.Length();
        CXMLNode n;
        const int p = CXMLNode::FindNode(text, "ZQ9");
        // FindNode gives 0 when the mutation destroyed the root's tag; parsing then starts at
        // position 1, since 0 would be turned away without reading.
        const int r = n.ExecuteNode(text, p > 0 ? p : 1);
        ASSERT_GE(r, -1);
        // The highest valid result is L + 1, when the root closes on the last character.
        ASSERT_LE(r, L + 1);
        // A refused parse can leave a partly built tree, and writing it has to work as well.
        AnsiString out;
        n.WriteToString(out);
        n.GetNodeError();
        // Deciphering whatever was read must not fault either.
        for (CXMLNode* c = n.GetNode("", 0); c; c = n.GetNextNode())
            c->N(nullptr);
    }
}

TEST(XmlFuzz, MutatedFilesAreReadOrRefused)
{
    TempDir dir;
    std::mt19937 rng(77);
    const std::string seed = fixture_text();
    const std::string path = dir.file("fuzz.zq9");
    for (int round = 0; round < 300; ++round) {
        ASSERT_TRUE(write_bytes(path, mutate(seed, rng)));
        CXMLNode root("ZQ9");
        if (!root.ReadFromFile(path.c_str())) {
            // The file exists and is regular, so a refusal can have no cause but its content, and
            // the message must say so.
            EXPECT_EQ(root.m_error.str(), path + " : wrong file format");
        }
        // An unnamed node takes the top-level elements instead of looking for a root. Its result
        // is left unchecked, since a mutated text may be accepted or refused.
        CXMLNode top;
        top.ReadFromFile(path.c_str());
    }
}

TEST(XmlFuzz, RandomCipherTextsAreRefused)
{
    std::mt19937 rng(5);
    const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!'()*+-._~%";
    for (int round = 0; round < 500; ++round) {
        std::string data;
        // Lengths run from 0 to 399, so empty data is among the cases.
        const size_t len = rng() % 400;
        for (size_t i = 0; i < len; ++i)
            data += alphabet[rng() % (sizeof alphabet - 1)];
        CXMLNode n("Cmp");
        // As long as the check text that M writes.
        n.CreateAttribute("Encr1", "00000000000000000000000000000000");
        n.CreateData(data);
        EXPECT_FALSE(n.N(nullptr));
        EXPECT_EQ(n.GetNodeCount(), 0);
    }
}

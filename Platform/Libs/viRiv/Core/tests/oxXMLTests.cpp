// XML trees: editing, lookup, merging with inheritance, the writer and round trips.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "oxMemoryPool.h"
#include "oxXML.h"
#include "TestSupport/oxXMLTestSupport.h"

namespace
{
// The expected dumps read as Name[level]{attributes}="text"(children). The level is left out when
// it is 0, meaning the document defines the element itself. C[1]="old" is text inherited from one
// file away.
class XMLTreeTest : public XMLTestBase
{
protected:
    // Root "Root" with children a="1", b (with c="3"), and an attribute.
    oxXMLElement* Build(oxXML& doc)
    {
        oxXMLElement* root = doc.AddChild("Root");
        root->AddAttribute("id", "7");
        root->AddChild("a", "1");
        // AddChild returns the element it made, so the chained call puts c under b and not under
        // root.
        root->AddChild("b")->AddChild("c", "3");
        return root;
    }
    // Copies the text into a std::string before the local oxString goes away. A failed write is
    // recorded by EXPECT_TRUE, but the test carries on and still compares the text that was
    // returned.
    static std::string Write(const oxXML& doc, bool writeInherits = true, s32 type = oxEXMLOutput_INDENTED)
    {
        oxString out;
        EXPECT_TRUE(doc.WriteToString(out, writeInherits, type));
        return out.c_str();
    }
};
} // namespace

TEST_F(XMLTreeTest, EditingBuildsLinkedTree)
{
    oxXML doc;
    oxXMLElement* root = Build(doc);
    EXPECT_EQ("Root{id=7}(a=\"1\" b(c=\"3\"))", DumpDoc(doc));
    ASSERT_EQ(2u, root->GetChildCount());
    EXPECT_EQ(root->GetChild(1), root->GetFirstChild()->GetNextSibling());
    EXPECT_EQ(nullptr, root->GetChild(1)->GetNextSibling());
    // An index equal to the child count is a legal question and gives null, so callers can walk by
    // index until they get null.
    EXPECT_EQ(nullptr, root->GetChild(2));
    EXPECT_EQ(root, root->GetChild(0)->GetParent());
    // The document is itself the parent of its top-level elements, which is why the same editing
    // calls work on doc and on an element.
    EXPECT_EQ(&doc, root->GetParent());

    oxString path;
    EXPECT_TRUE(doc.FindPath("Root/b/c")->GetPath(path));
    EXPECT_STREQ("Root/b/c", path.c_str());
    // The document adds nothing to a path: its own is empty, and the path of c starts at Root.
    oxString docPath;
    EXPECT_TRUE(doc.GetPath(docPath));
    EXPECT_TRUE(docPath.IsEmpty());

    oxString text;
    EXPECT_TRUE(doc.GetChildText("root/B/C", text));
    EXPECT_STREQ("3", text.c_str());
    // A missing path only returns false. The empty log checked at the end of the test also covers
    // this failed lookup.
    EXPECT_FALSE(doc.GetChildText("Root/x", text));

    // Names and texts are interned: equal texts share one copy.
    EXPECT_EQ(oxFixedString("Root").c_str(), root->GetName());
    EXPECT_EQ(0u, m_Log.m_Records.size());
}

TEST_F(XMLTreeTest, FindPathCases)
{
    oxXML doc;
    Build(doc);
    // Names match without regard to case, both slash directions separate them, and empty parts are
    // skipped, so "Root//b/c/" finds c. "Roo" and "Roots" make sure that whole names are compared
    // and not just a common start.
    const struct
    {
        const char* path;
        const char* found; // name of the element found, null for none
    } cases[] = {
        {"Root/b/c", "c"},   {"rOOT\\B\\c", "c"},     {"Root//b/c/", "c"}, {"/Root/b", "b"},
        {"Root/b/c//", "c"}, {"", nullptr},           {nullptr, nullptr},  {"/", nullptr},
        {"Root/x", nullptr}, {"Root/b/c/d", nullptr}, {"Roo", nullptr},    {"Roots", nullptr},
    };
    for (const auto& c : cases)
    {
        const oxXMLElement* e = doc.FindPath(c.path);
        if (c.found)
        {
            ASSERT_NE(nullptr, e) << (c.path ? c.path : "null");
            EXPECT_STREQ(c.found, e->GetName()) << c.path;
        }
        else
            EXPECT_EQ(nullptr, e) << (c.path ? c.path : "null");
    }
    // The position reported is the index among the siblings at the last step of the path: b
    // follows a under Root, so it is 1.
    s32 position = -1;
    EXPECT_NE(nullptr, doc.FindPath("Root/b", &position));
    EXPECT_EQ(1, position);
}

TEST_F(XMLTreeTest, AttributesAreCaseSensitiveAndReplacedWithAnAssertion)
{
    oxXML doc;
    oxXMLElement* e = doc.AddChild("E");
    e->AddAttribute("Key", "1");
    e->AddAttribute("other", "2");
    // Unlike element names in a path, attribute names must match in case.
    EXPECT_EQ(nullptr, e->FindAttribute("key"));
    ASSERT_NE(nullptr, e->FindAttribute("Key"));

    // Position is read as well as written: the search starts one past it. With -1 it starts at
    // index 0 and finds "other" at 1. The second call starts at 2, past the last attribute, and
    // finds nothing.
    s32 position = -1;
    EXPECT_EQ(e->GetAttribute(1), e->FindAttribute("other", position));
    EXPECT_EQ(1, position);
    EXPECT_EQ(nullptr, e->FindAttribute("other", position)); // searched after the match

    // Adding an existing name reuses the attribute object: the same pointer comes back with the
    // new value, and the count stays 2.
    oxXMLAttribute* again = e->AddAttribute("Key", "9");
    EXPECT_EQ(e->GetAttribute(0), again);
    EXPECT_STREQ("9", again->GetValue());
    EXPECT_EQ(2u, e->GetAttributeCount());
    const tfRecordingLog::Record* r = m_Log.Only(oxLogType_ASSERT);
    ASSERT_NE(nullptr, r);
    EXPECT_EQ("Adding attribute \"Key\" which already exists with value \"1\".\n  => Replacing value with \"9\"",
              r->m_sText);
    // The condition is compared as source text, so renaming a variable inside that assertion also
    // breaks this test.
    EXPECT_EQ("m_poAttributes == 0 || FindAttribute(_szName) == 0", r->m_sCondition);

    EXPECT_TRUE(e->RemoveAttribute("Key"));
    EXPECT_FALSE(e->RemoveAttribute("Key"));
    EXPECT_TRUE(e->RemoveAttribute("other"));
    EXPECT_EQ(0u, e->GetAttributeCount());
    EXPECT_EQ(nullptr, e->GetAttribute(0));
}

TEST_F(XMLTreeTest, NullNamesAreAsserted)
{
    oxXML doc;
    // A null name is reported but an element still comes back, so callers that chain on the result
    // do not meet a null pointer. The records are then checked in the order of the two calls.
    EXPECT_NE(nullptr, doc.AddChild(nullptr));
    EXPECT_NE(nullptr, doc.AddAttribute(nullptr, "v"));
    ASSERT_EQ(2u, m_Log.Count(oxLogType_ASSERT));
    EXPECT_EQ("Element name is NULL", m_Log.m_Records[0].m_sText);
    EXPECT_EQ("_szElementName != 0", m_Log.m_Records[0].m_sCondition);
    EXPECT_EQ("Attribute name is NULL", m_Log.m_Records[1].m_sText);
    EXPECT_EQ("_szName != 0", m_Log.m_Records[1].m_sCondition);
}

TEST_F(XMLTreeTest, RemovingAndMovingKeepSiblingLinks)
{
    oxXML doc;
    oxXMLElement* root = doc.AddChild("R");
    oxXMLElement* a = root->AddChild("a");
    oxXMLElement* b = root->AddChild("b");
    oxXMLElement* c = root->AddChild("c");
    // Removing the middle child must join its neighbours: a's next link has to skip to c. From
    // here on b serves only as a value to compare.
    EXPECT_TRUE(root->RemoveChild(b));
    EXPECT_EQ(c, a->GetNextSibling());
    EXPECT_FALSE(root->RemoveChild(b)); // no longer a child (the pointer is not followed)

    // Removal by name reports a miss with an assertion that quotes the name.
    EXPECT_FALSE(root->RemoveChild("zz"));
    const tfRecordingLog::Record* r = m_Log.Only(oxLogType_ASSERT);
    ASSERT_NE(nullptr, r);
    EXPECT_EQ("Child element zz not found", r->m_sText);

    oxXMLElement* other = doc.AddChild("Other");
    // A move has to repair both lists. The old parent's first child becomes c, and a's own next
    // link is cleared, or it would still lead into the children of root.
    EXPECT_TRUE(a->MoveTo(other));
    EXPECT_EQ(c, root->GetFirstChild());
    EXPECT_EQ(other, a->GetParent());
    EXPECT_EQ(nullptr, a->GetNextSibling());
    // Since a now sits under other, this move would close the tree into a loop.
    EXPECT_FALSE(other->MoveTo(a));  // under its own child: refused
    EXPECT_FALSE(doc.MoveTo(other)); // no parent

    // Delete also takes the element out of its parent, so root is left with no children and no
    // stale link.
    c->Delete();
    EXPECT_EQ(0u, root->GetChildCount());
    // Drops the assertion about zz, so that the next check sees only what Delete logs.
    m_Log.Clear();
    doc.Delete(); // a document is not freed by Delete
    EXPECT_TRUE(Logged(oxLogType_ASSERT, "oxXMLElement::Delete called on an element it cannot free"));
    EXPECT_EQ(nullptr, root->GetFirstChild());
    EXPECT_FALSE(root->RemoveChild("a")); // no children: false without an assertion
    // The refused moves and the Delete on the document have left the tree as it was, with a still
    // under Other.
    EXPECT_EQ("R Other(a)", DumpDoc(doc));
}

TEST_F(XMLTreeTest, SetDataOnInheritedElementMakesItLocal)
{
    oxXML base;
    ASSERT_TRUE(base.Parse("<A><B><C>old</C></B><D>d</D></A>"));
    oxXML doc;
    // Overloading is switched on before the merge, so that the document can hold inherited
    // elements and override them.
    doc.SetAllowOverloading(true);
    doc.SetIncludeName("base.xml");
    doc.MergeDocument(base, 1);
    EXPECT_EQ("A[1](B[1](C[1]=\"old\") D[1]=\"d\")", DumpDoc(doc));

    // Making C local must make its ancestors local too, or the writer would leave out A and B and
    // have nowhere to put C. The sibling D keeps level 1.
    doc.FindPath("A/B/C")->SetData("new");
    EXPECT_EQ("A(B(C=\"new\") D[1]=\"d\")", DumpDoc(doc));
    const oxXMLElement* c = doc.FindPath("A/B/C");
    // The replaced text goes into the history together with the level it came from, which is what
    // allows the removal below to restore it.
    ASSERT_EQ(1u, c->GetHistoryCount());
    EXPECT_STREQ("old", c->GetHistoryEntry(0)->m_Value.c_str());
    EXPECT_EQ(1, c->GetHistoryEntry(0)->m_uIncludeLevel);

    // Saved: only what the document defines.
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\n<Inherits file = "
              "\"base.xml\"/>\n\n<A>\n\t<B>\n\t\t<C>new</C>\n\t</B>\n</A>",
              Write(doc));
    // Removing the local value brings the inherited one back, and it is no longer saved.
    EXPECT_TRUE(doc.RemoveChild("A/B/C"));
    // The element is not destroyed here because its history holds an inherited value. The same
    // object takes back "old" and level 1 and uses up the entry, so the pointer c stays valid.
    EXPECT_STREQ("old", c->GetData());
    EXPECT_EQ(1u, c->GetIncludeLevel());
    EXPECT_EQ(0u, c->GetHistoryCount());
}

TEST_F(XMLTreeTest, WriterForms)
{
    oxXML doc;
    oxXMLElement* root = doc.AddChild("R");
    root->AddAttribute("k", "v");
    root->AddAttribute("n", "2");
    // The children cover the shapes an element can be written in: text alone, nothing at all, and
    // text followed by a child. In the last one the text gets a line of its own.
    root->AddChild("Text", "hello");
    root->AddChild("Empty");
    oxXMLElement* both = root->AddChild("Both", "t");
    both->AddChild("Leaf", "x");

    EXPECT_EQ("<?xml version=\"1.0\" "
              "encoding=\"Windows-1252\"?>\n\n<R\n\tk=\"v\"\n\tn=\"2\">\n\t<Text>hello</Text>\n\t<Empty/>"
              "\n\t<Both>\n\t\tt\n\t\t<Leaf>x</Leaf>\n\t</Both>\n</R>",
              Write(doc));
    // Compact leaves out the declaration and keeps the attributes on the tag's line, but children
    // are still put on indented lines.
    EXPECT_EQ(
        "<R k=\"v\" n=\"2\">\n\t<Text>hello</Text>\n\t<Empty/>\n\t<Both>\n\t\tt\n\t\t<Leaf>x</Leaf>\n\t</Both>\n</R>",
        Write(doc, true, oxEXMLOutput_COMPACT));
    // A find result of 0 means the output starts with this text. The utf-8 declaration also
    // differs in its blank before the closing mark.
    EXPECT_EQ(0u, Write(doc, true, oxEXMLOutput_UTF8).find("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n\n<R"));

    // Compact output appends to what the string holds; the others replace it.
    oxString out("prefix:");
    doc.WriteToString(out, true, oxEXMLOutput_COMPACT);
    EXPECT_EQ(0u, std::string(out.c_str()).find("prefix:<R k="));
    out = "prefix:";
    doc.WriteToString(out, true, oxEXMLOutput_INDENTED);
    EXPECT_EQ(0u, std::string(out.c_str()).find("<?xml"));
}

TEST_F(XMLTreeTest, InheritsLineWithoutOverloadingIsAsserted)
{
    oxXML doc;
    // The include name is set while overloading stays off. The writer asserts on this mismatch but
    // still writes the Inherits line.
    doc.SetIncludeName("base.xml");
    doc.AddChild("A", "1");
    const std::string text = Write(doc);
    EXPECT_NE(std::string::npos, text.find("<Inherits file = \"base.xml\"/>"));
    const tfRecordingLog::Record* r = m_Log.Only(oxLogType_ASSERT);
    ASSERT_NE(nullptr, r);
    EXPECT_EQ("Should be equal...", r->m_sText);
    EXPECT_EQ(std::string::npos, Write(doc, false).find("Inherits"));
}

TEST_F(XMLTreeTest, EverySpecialCharacterRoundTrips)
{
    // Among the hard cases are blanks at the ends, carriage returns, which XML parsers normally
    // turn into line feeds, and texts that already look like entities: "&amp; stays literal" must
    // not come back as "& stays literal". The blank after \xe9 also ends the hex escape.
    const char* values[] = {
        "a<b",
        "a&b",
        "quote\"in",
        "gt>",
        "&amp; stays literal",
        "&lt;&#32;",
        "  lead and trail  ",
        "\ttabbed\t",
        "line\nbreak",
        "cr\r\nlf",
        "\n",
        " ",
        "]]>",
        "<!-- not a comment -->",
        "'single'",
        "caf\xe9 100%",
        "x&",
        "&#65;",
        "a\r",
    };
    oxXML doc;
    oxXMLElement* root = doc.AddChild("Root");
    u32 i = 0;
    for (const char* v : values)
    {
        // The index makes each name unique, and the V is needed because an XML name cannot start
        // with a digit. Each value is used as text and as an attribute, since the two are quoted
        // under different rules.
        oxXMLElement* e = root->AddChild(("V" + std::to_string(i++)).c_str(), v);
        e->AddAttribute("attr", v);
    }
    // A text together with children.
    oxXMLElement* mixed = root->AddChild("Mixed", " <both> ");
    mixed->AddChild("Child", "&");
    doc.SetAllowOverloading(false);

    // Comparing dumps checks the content whatever the layout, so one expectation serves all three
    // output forms.
    for (s32 type : {oxEXMLOutput_INDENTED, oxEXMLOutput_COMPACT, oxEXMLOutput_UTF8})
    {
        const std::string text = Write(doc, true, type);
        oxXML back;
        ASSERT_TRUE(back.Parse(text.c_str())) << text;
        EXPECT_EQ(DumpDoc(doc), DumpDoc(back)) << text;
    }

    // Through a file, read back as text.
    const std::string dir = TempDir("roundtrip");
    const std::string file = dir + "/special.xml";
    ASSERT_TRUE(doc.SaveToFile(file.c_str()));
    // SaveToFile stores the path in the document, and a later Save relies on it.
    EXPECT_STREQ(file.c_str(), doc.GetFileName().c_str());
    oxXML loaded;
    ASSERT_TRUE(loaded.LoadFromFile(file.c_str()));
    EXPECT_EQ(DumpDoc(doc), DumpDoc(loaded));
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(XMLTreeTest, SaveAndSaveAgain)
{
    const std::string dir = TempDir("save");
    oxXML doc;
    doc.AddChild("A", "1");
    const std::string file = dir + "/x.xml";
    ASSERT_TRUE(doc.SaveToFile(file.c_str(), true, oxEXMLOutput_COMPACT));
    EXPECT_EQ("<A>1</A>", ReadFile(file));
    // The edit shows that Save writes the current tree over the old file, using the name
    // remembered from SaveToFile.
    doc.FindPath("A")->SetData("2");
    ASSERT_TRUE(doc.Save(oxEXMLOutput_COMPACT));
    EXPECT_EQ("<A>2</A>", ReadFile(file));

    oxXML unnamed;
    // With no remembered name there is nowhere to write, so Save returns false.
    EXPECT_FALSE(unnamed.Save());
}

TEST_F(XMLTreeTest, MergeRules)
{
    // Destination already holds X (text "base", level 2); merge X with various texts and levels.
    struct Case
    {
        const char* name;
        const char* existingText;
        // Children decide what an empty, nearer source does. With K present, X keeps "base" and
        // level 2. Without children, the level 0 source replaces it and the text is lost.
        bool existingChildren;
        // Lower means nearer, and 0 is the document itself. Level 1 beats the existing 2, while 2
        // and 3 with a text of their own are refused as a duplicate key.
        u32 sourceLevel;
        const char* sourceText;
        const char* expect; // dump of the destination afterwards
        bool keyError;
    } cases[] = {
        {"both empty: nearer level", "", false, 1, "", "X[1]", false},
        {"empty source on text with children", "base", true, 0, "", "X[2]=\"base\"(K[2])", false},
        {"nearer source overrides", "base", false, 1, "new", "X[1]=\"new\"", false},
        {"local source overrides", "base", false, 0, "", "X", false},
        {"same level: key already found", "base", false, 2, "other", "X[2]=\"base\"", true},
        {"deeper level: key already found", "base", false, 3, "other", "X[2]=\"base\"", true},
    };
    for (const Case& c : cases)
    {
        // An error logged by an earlier case would otherwise count for this one.
        m_Log.Clear();
        oxXML doc;
        doc.SetAllowOverloading(true);
        oxXML src;
        oxXMLElement* existingSrc = src.AddChild("X", c.existingText);
        if (c.existingChildren)
            existingSrc->AddChild("K");
        doc.MergeDocument(src, 2);

        oxXML other;
        // The lower-case name shows that merging matches elements without regard to case. The
        // destination keeps its own spelling X, while the error message quotes the source's x.
        oxXMLElement* source = other.AddChild("x", c.sourceText);
        source->SetIncludeLevel(c.sourceLevel);
        // With 0 passed here, the level set on the source decides the outcome: a source at level 1
        // leaves X at 1.
        doc.MergeChild(*source, 0);
        EXPECT_EQ(c.expect, DumpDoc(doc)) << c.name;
        EXPECT_EQ(c.keyError, Logged(oxLogType_ERROR, "A key with name x was already found in this file\nTurn off "
                                                      "overloading to allow multiple key."))
            << c.name;
    }
}

TEST_F(XMLTreeTest, MergeKeepsHistoryAndAttributes)
{
    oxXML doc;
    doc.SetAllowOverloading(true);
    oxXML deep;
    oxXMLElement* d = deep.AddChild("V", "deep");
    d->AddAttribute("a", "1");
    doc.MergeDocument(deep, 2);
    // The ~ marks attributes that came in by inheritance. Compare the last dump of this test,
    // where attributes set by a local source show without it.
    EXPECT_EQ("V[2]~{a=1}=\"deep\"", DumpDoc(doc));

    // A nearer source with its own history and no attributes.
    oxXML mid;
    mid.SetAllowOverloading(true);
    oxXML midBase;
    midBase.AddChild("V", "older");
    mid.MergeDocument(midBase, 1);
    // This pushes "older" into mid's own history at level 1, so the merge below has two histories
    // to combine.
    mid.FindPath("V")->SetData("mid");
    doc.MergeDocument(mid, 0);
    const oxXMLElement* v = doc.FindPath("V");
    EXPECT_EQ("V~{a=1}=\"mid\"", Dump(*v));
    // The destination's displaced text goes in first and the source's history follows it, giving
    // "deep" at level 2, then "older" at level 1.
    ASSERT_EQ(2u, v->GetHistoryCount());
    EXPECT_STREQ("deep", v->GetHistoryEntry(0)->m_Value.c_str());
    EXPECT_EQ(2, v->GetHistoryEntry(0)->m_uIncludeLevel);
    EXPECT_STREQ("older", v->GetHistoryEntry(1)->m_Value.c_str());
    EXPECT_EQ(1, v->GetHistoryEntry(1)->m_uIncludeLevel);

    // A source with attributes sets them and makes them written.
    oxXML local;
    local.AddChild("V", "top")->AddAttribute("b", "2");
    local.FindPath("V")->SetIncludeLevel(0);
    oxXML doc2;
    doc2.SetAllowOverloading(true);
    doc2.MergeDocument(deep, 1);
    doc2.MergeDocument(local, 0);
    // Attributes merge by name: b is added and a stays, although the local source does not have
    // it.
    EXPECT_EQ("V{a=1,b=2}=\"top\"", DumpDoc(doc2));
}

TEST_F(XMLTreeTest, WithoutOverloadingSiblingsOfOneNameAreKept)
{
    oxXML doc;
    ASSERT_TRUE(doc.Parse("<L><I>1</I><I>2</I></L>"));
    EXPECT_EQ("L(I=\"1\" I=\"2\")", DumpDoc(doc));
    oxXML copy;
    copy.MergeDocument(doc, 0);
    EXPECT_EQ(DumpDoc(doc), DumpDoc(copy));
}

TEST_F(XMLTreeTest, ExpandEntities)
{
    // The text is expanded in one pass and the result is not read again, so "&amp;lt;" ends as
    // "&lt;". A failed entity stays as written, while those before it are already replaced.
    // "&amplt" shows that a known name must be closed by a semicolon.
    const struct
    {
        const char* in;
        bool ok;
        const char* out;
    } cases[] = {
        {"a &lt; b &gt; c", true, "a < b > c"},
        {"&quot;x&quot;&apos;", true, "\"x\"'"},
        {"&quot;x&apos", false, "\"x&apos"}, // the last name runs to the end of the text
        {"&amp;lt; stays", true, "&lt; stays"},
        {"no entity", true, "no entity"},
        {"&amplt", false, "&amplt"},
        {"&bogus; x", false, "&bogus; x"},
        {"&lt", false, "&lt"},
    };
    for (const auto& c : cases)
    {
        m_Log.Clear();
        oxString text(c.in);
        EXPECT_EQ(c.ok, oxXML::ExpandEntities(text)) << c.in;
        EXPECT_STREQ(c.out, text.c_str()) << c.in;
        if (!c.ok)
        {
            // Either kind of log entry will do, as the test only asks that a failure does not pass
            // silently.
            EXPECT_TRUE(Logged(oxLogType_ERROR, "Failed to traduce entity") ||
                        Logged(oxLogType_ASSERT, "Failed to traduce entity"))
                << c.in;
        }
    }
}

TEST_F(XMLTreeTest, ParserStringPoolReusesStrings)
{
    oxXML doc;
    oxString* a = doc.AcquireString();
    oxString* b = doc.AcquireString();
    EXPECT_NE(a, b);
    EXPECT_EQ(2u, doc.GetParserStringCount());
    doc.ReleaseString(a);
    EXPECT_EQ(1u, doc.GetFreeParserStringCount());
    // A released string is handed out again before a new one is made, so the same pointer comes
    // back and the free count drops to 0.
    EXPECT_EQ(a, doc.AcquireString());
    EXPECT_EQ(0u, doc.GetFreeParserStringCount());
    // Clear gives up the pooled strings as well, so a and b must not be used after it.
    doc.Clear();
    EXPECT_EQ(0u, doc.GetParserStringCount());
}

TEST_F(XMLTreeTest, ClearEmptiesTheDocument)
{
    oxXML doc;
    ASSERT_TRUE(doc.Parse("<!DOCTYPE a [<!ELEMENT a ANY>]><a x=\"1\"><b/></a>"));
    EXPECT_TRUE(doc.HasDTD());
    doc.SetFileName("f.xml");
    doc.Clear();
    EXPECT_EQ(0u, doc.GetChildCount());
    EXPECT_FALSE(doc.HasDTD());
    EXPECT_TRUE(doc.GetFileName().IsEmpty());
    EXPECT_FALSE(doc.GetAllowOverloading());

    // Clearing an element keeps its place among its siblings.
    oxXML tree;
    ASSERT_TRUE(tree.Parse("<r><a k=\"v\">t<c/></a><b/></r>"));
    oxXMLElement* a = tree.FindPath("r/a");
    // Attributes, text and children go, but the name and the links to parent and sibling stay, so
    // the element can still be deleted through its parent afterwards.
    a->Clear();
    EXPECT_EQ("r(a b)", DumpDoc(tree));
    EXPECT_EQ(tree.FindPath("r"), a->GetParent());
    a->Delete();
    EXPECT_EQ("r(b)", DumpDoc(tree));
}

TEST_F(XMLTreeTest, NodesGoBackToWhereTheyCameFrom)
{
    // Built before any pool is installed, so that its nodes can be told apart from pooled ones
    // when they are freed.
    oxXML before;
    before.AddChild("Before")->AddAttribute("k", "v");

    oxXMLNodePool* pools[oxEXMLNodeKind_COUNT];
    for (u32 k = 0; k < oxEXMLNodeKind_COUNT; ++k)
    {
        pools[k] = oxXMLNodePool::Create((oxEXMLNodeKind)k, 16);
        pools[k]->Install();
    }
    {
        // The inner scope destroys this document before the live counts are checked for 0.
        oxXML during;
        oxXMLElement* e = during.AddChild("During");
        e->AddAttribute("k", "v");
        // The level has to be raised first: SetData on an inherited element saves the old value,
        // and that is what creates the one history node counted below.
        e->SetIncludeLevel(1);
        e->SetData("edited"); // history queue
        EXPECT_EQ(1, pools[oxEXMLNodeKind_ELEMENT]->GetLiveCount());
        EXPECT_EQ(1, pools[oxEXMLNodeKind_ATTRIBUTE]->GetLiveCount());
        EXPECT_EQ(2, pools[oxEXMLNodeKind_VECTOR]->GetLiveCount()); // children + attributes vectors
        EXPECT_EQ(1, pools[oxEXMLNodeKind_HISTORY]->GetLiveCount());
        // A node made before the pools goes back to the memory manager, not into a pool.
        before.Clear();
        // Had the older element been given to the pool, the live count would have dropped from 1
        // to 0.
        EXPECT_EQ(1, pools[oxEXMLNodeKind_ELEMENT]->GetLiveCount());
    }
    for (u32 k = 0; k < oxEXMLNodeKind_COUNT; ++k)
        EXPECT_EQ(0, pools[k]->GetLiveCount());

    // A document that outlives its pools keeps them until it goes.
    oxXML* survivor = OX_NEW(0) oxXML();
    survivor->AddChild("S", "1")->AddAttribute("a", "b");
    // Uninstalling comes first so that no new node is taken from a pool that is about to retire.
    // The pointers in pools are not used again after Retire.
    for (u32 k = 0; k < oxEXMLNodeKind_COUNT; ++k)
        oxXMLNodePool::Uninstall((oxEXMLNodeKind)k);
    for (u32 k = 0; k < oxEXMLNodeKind_COUNT; ++k)
        pools[k]->Retire();
    // S and its attribute are one live node each in their pools, hence the 1 in the text.
    EXPECT_TRUE(Logged(oxLogType_WARNING, "retired with 1 nodes still alive"));
    // The document now mixes nodes from the retired pools with nodes made without them, and each
    // must go back to its own source on delete.
    survivor->AddChild("T", "made without pools");
    EXPECT_EQ("S{a=b}=\"1\" T=\"made without pools\"", DumpDoc(*survivor));
    OX_DELETE(survivor); // frees into the retired pools, which then go
}

TEST_F(XMLTreeTest, DocumentEmptiedAfterTheTableIsGone)
{
    oxXML doc;
    ASSERT_TRUE(doc.Parse("<a k=\"v\"><b>t</b></a>"));
    // Gives b a level above 0, so that emptying the document is also tried on an inherited
    // element.
    doc.FindPath("a/b")->SetIncludeLevel(1);
    // The table goes while the document still holds names and texts interned in it, so Clear may
    // free nodes but must not look at their strings.
    OX_DELETE(m_pTable);
    m_pTable = nullptr;
    doc.Clear(); // needs no interned text
    EXPECT_EQ(0u, doc.GetChildCount());
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ASSERT));
    // Gives the fixture a live table again before the test ends. The document's destructor runs
    // after this line, on a tree that is already empty.
    m_pTable = OX_NEW(1) oxFixedStringTable();
}

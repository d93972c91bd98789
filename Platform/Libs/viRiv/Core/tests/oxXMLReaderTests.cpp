// The XML reader: grammar, error texts, includes and inheritance, limits, and the
// document type declarations it stores.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "oxXML.h"
#include "oxXMLDTD.h"
#include "oxXMLReader.h"
#include "TestSupport/oxXMLTestSupport.h"
#include "TestSupport/tfPeakMemory.h"

namespace
{
// The teardown here runs after each test of the fixture, so even tests that look only at results
// are held to two rules: no record of type ERROR_BUILD, and no input left open.
class XMLReaderTest : public XMLTestBase
{
protected:
    void TearDown() override
    {
        // A broken data file never ends the process.
        EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR_BUILD));
        // A parse that fails deep inside an include has to close the inputs it saved; a depth
        // other than 0 would mean that one was left behind.
        EXPECT_EQ(0u, oxXMLGetInputDepth());
        XMLTestBase::TearDown();
    }

    // The expected text of the log record of a reader error.
    static std::string Record(const char* token, const char* source, int line, const std::string& message)
    {
        // Record("y", "Buffer", 1, "parse error") gives: XML ParseError, while parsing "y":
        // Buffer(1): parse error. A text parsed from memory has Buffer in place of a file name.
        return std::string("XML ParseError, while parsing \"") + token + "\": " + source + "(" + std::to_string(line) +
               "): " + message;
    }
};
} // namespace

TEST_F(XMLReaderTest, ReadsTheDialect)
{
    // The dialect drops name prefixes and compares tag names without regard to case, so an element
    // opened as p:a closes with P:A and is called a. Several root elements are allowed, names may
    // start with a digit, and a document without content is a success with an empty tree.
    const struct
    {
        // References are decoded once, so a doubly escaped ampersand keeps one level of escaping.
        // The numbers 65 and hexadecimal 42 give A and B, while 200 and unknown names stay as
        // written. Text is trimmed at both ends, pieces on both sides of a comment are joined, and
        // CDATA is trimmed too but keeps its references.
        const char* text;
        // In the dumps, braces hold attributes, the quoted part after = is the text, parentheses
        // hold children, and in later tests a number in square brackets is the inheritance level
        // the element came from.
        const char* dump;
    } cases[] = {
        {"", ""},
        {"<a/>", "a"},
        {"<a/><b/>", "a b"},
        {"<p:a>1</P:A>", "a=\"1\""},
        {"<x:y:z/>", "z"},
        {"<a>  hello world \t\n</a>", "a=\"hello world\""},
        {"<a>one<!-- c -->two</a>", "a=\"onetwo\""},
        {"<a><![CDATA[  ]]></a>", "a"},
        {"<a>x<![CDATA[ <y>&amp; ]]></a>", "a=\"x<y>&amp;\""},
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<a k=\"v\" n = \"2\"/>", "a{k=v,n=2}"},
        {"<?XML version=\"1.0\"?><a/>", "a"},
        {"<a><b/><c>t</c></a>", "a(b c=\"t\")"},
        {"<_x1 _y=\"\"/>", "_x1{_y=}"},
        {"<1a 2b=\"x\"/>", "1a{2b=x}"},
        {"<a>&lt;&amp;&#65;&#x42;&bogus; &#200;</a>", "a=\"<&AB&bogus; &#200;\""},
        {"<a v=\"&quot;q&quot; &amp;amp;\"/>", "a{v=\"q\" &amp;}"},
        {"<a>\n  <b/>\n</a>", "a(b)"},
        {"<!-- top --><a/><!-- end -->", "a"},
        {"<ANY EMPTY=\"1\"/>", "ANY{EMPTY=1}"},
        {"<a>\r\n\t<b>x</b>\r\n</a>\r\n", "a(b=\"x\")"},
        {"<a v=\"multi\nline\"/>", "a{v=multi\nline}"},
        {"<a> x > y </a>", "a=\"x > y\""},
    };
    for (const auto& c : cases)
    {
        oxXML doc;
        EXPECT_TRUE(doc.Parse(c.text)) << c.text;
        EXPECT_EQ(c.dump, DumpDoc(doc)) << c.text;
        EXPECT_EQ(0u, doc.GetErrorFlag()) << c.text;
    }
    EXPECT_EQ(0u, m_Log.m_Records.size());
}

TEST_F(XMLReaderTest, RejectsWithTheErrorTexts)
{
    const struct
    {
        const char* text;
        // Two kinds of failure share the table: Unknown char when the characters form no token,
        // parse error when a valid token stands where the grammar does not allow it, such as the
        // text y after a child element. Text that runs to the end of the input is of the first
        // kind, text followed by a tag of the second.
        const char* message;
        const char* token; // null: not checked
        int line;
    } cases[] = {
        {"<a>x<b/>y</a>", "parse error", "y", 1},
        {"<a>\n\n<b>\n</c>", "Open tag \"b\" and close tag \"c\" are unrelated", ">", 4},
        {"<a><b>x</b>", "parse error", "", 1},
        {"<a/>junk", "Unknown char junk", "junk", 1},
        {"<a/>\n<b", "parse error", "", 2},
        {"<a><![CDATA[x]]>more</a>", "parse error", "more", 1},
        {"<a x='1'/>", "Unknown char '", "'", 1},
        {"<!ELEMENT a ANY><a/>", "parse error", "<!ELEMENT", 1},
        {"<a/><!ENTITY e \"v\">", "parse error", "<!ENTITY", 1},
        {"<a>text", "Unknown char text", "text", 1},
        {"<a><![CDATA[x]]y]]></a>", "Unknown char ]]", "]]", 1},
        {"<a><!-- never closed </a>", "Unknown char <!--", "<!--", 1},
        {"text<a/>", "parse error", "text", 1},
        {"<a:>", "parse error", ">", 1},
        {"<a></a>\r<b/>", "parse error", "", 1}, // a lone carriage return is text, and text is not allowed here
        {"<my-elem/>", "Unknown char -", "-", 1},
        {"</a>", "parse error", nullptr, 1},
        {"<a/><?xml version=\"1\"?>", "parse error", "<?xml", 1},
        {"<a b=\"1/>", "Unknown char \"", "\"", 1},
        {"<a>1</a b>", "parse error", "b", 1},
        {"<a\n/ >", "Unknown char /", "/", 2},
        {"< a/>", "whitespace after '<'", "<", 1},
        {"<a>\n<\tb/></a>", "whitespace after '<'", "<", 2},
    };
    for (const auto& c : cases)
    {
        m_Log.Clear();
        oxXML doc;
        // Without old content, a load that failed and left the document untouched would look the
        // same as one that emptied it.
        doc.AddChild("Old");
        EXPECT_FALSE(doc.Parse(c.text)) << c.text;
        EXPECT_EQ(0u, doc.GetChildCount()) << c.text; // a failed load leaves the document empty
        EXPECT_EQ(1u, doc.GetErrorFlag()) << c.text;
        EXPECT_STREQ(c.message, doc.GetLastError().c_str()) << c.text;
        const tfRecordingLog::Record* r = m_Log.Only(oxLogType_ERROR);
        ASSERT_NE(nullptr, r) << c.text;
        EXPECT_EQ("CORE", r->m_sModule);
        if (c.token)
        {
            EXPECT_EQ(Record(c.token, "Buffer", c.line, c.message), r->m_sText) << c.text;
        }
    }
}

// A NUL inside a document would cut the text the writer gives back, so the document is
// refused; NULs that only end the buffer (its terminator counted in the length) are not.
TEST_F(XMLReaderTest, ANulCharacterInsideTheDocumentIsRefused)
{
    const struct
    {
        // Built with explicit lengths, since a plain literal would end at the first NUL.
        std::string text;
        bool read;
        // The byte is counted from 0: in the first text the NUL follows the seven characters up to
        // x, so it is byte 7.
        const char* message;
    } cases[] = {
        {std::string("<a b=\"x\0y\"/>", 12), false, "the document holds a NUL character at byte 7"},
        {std::string("<a>\0</a>", 8), false, "the document holds a NUL character at byte 3"},
        {std::string("<a/>\0", 5), true, ""},
        {std::string("<a/>\0\0", 6), true, ""},
    };
    for (const auto& c : cases)
    {
        m_Log.Clear();
        oxXML doc;
        EXPECT_EQ(c.read, doc.ParseText(c.text.data(), (u32)c.text.size(), nullptr, nullptr)) << c.message;
        EXPECT_EQ(c.read ? 1u : 0u, doc.GetChildCount()) << c.message;
        if (c.read)
        {
            EXPECT_EQ(nullptr, m_Log.Only(oxLogType_ERROR));
            continue;
        }
        EXPECT_STREQ(c.message, doc.GetLastError().c_str());
        const tfRecordingLog::Record* r = m_Log.Only(oxLogType_ERROR);
        ASSERT_NE(nullptr, r) << c.message;
        EXPECT_EQ("CORE", r->m_sModule);
    }
}

TEST_F(XMLReaderTest, ErrorsNameTheFileAndLine)
{
    const std::string dir = TempDir("errors");
    const std::string file = dir + "/broken.xml";
    WriteFile(file, "<a>\r\n  <b>\r\n</a>\r\n");
    oxXML doc;
    EXPECT_FALSE(doc.LoadFromFile(file.c_str()));
    EXPECT_EQ(Record(">", file.c_str(), 3, "Open tag \"b\" and close tag \"a\" are unrelated"),
              Texts(oxLogType_ERROR).at(0));
    EXPECT_TRUE(doc.GetFileName().IsEmpty());

    // A document read again after a failure starts with a clear error state.
    ASSERT_TRUE(doc.Parse("<ok/>"));
    EXPECT_EQ(0u, doc.GetErrorFlag());
    EXPECT_TRUE(doc.GetLastError().IsEmpty());

    EXPECT_FALSE(doc.LoadFromFile((dir + "/missing.xml").c_str()));
    EXPECT_TRUE(Logged(oxLogType_ERROR, "can't open file"));
}

TEST_F(XMLReaderTest, InheritanceChainFromFiles)
{
    oxXML doc;
    // a.xml inherits b.xml, which inherits c.xml. Elements from b.xml show level 1, those from
    // c.xml level 2 and the document's own none; of the three values for Speed the nearest one, 3,
    // is shown.
    ASSERT_TRUE(doc.LoadFromFile(Data("inherit/a.xml").c_str()));
    EXPECT_EQ("Config(Name[2]=\"third\" Speed=\"3\" Only3[2]=\"c\" Group[2](X[2]=\"c-x\") Only2[1]=\"b\" "
              "Tag[1]~{a=1,b=2} Own=\"a\")",
              DumpDoc(doc));
    EXPECT_STREQ("b.xml", doc.GetIncludeName().c_str());
    EXPECT_TRUE(doc.GetAllowOverloading());

    // Saving writes the Inherits line and only the document's own content.
    const std::string expected = "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\n<Inherits file = \"b.xml\"/>\n\n"
                                 "<Config>\n\t<Speed>3</Speed>\n\t<Own>a</Own>\n</Config>";
    oxString saved;
    doc.WriteToString(saved);
    EXPECT_EQ(expected, saved.c_str());

    // Read back beside the inherited files, it gives the same tree.
    const std::string dir = TempDir("inherit");
    // The inherited files are looked up beside the document, so both have to be in the new folder
    // before the saved copy is read.
    WriteFile(dir + "/b.xml", ReadFile(Data("inherit/b.xml")));
    WriteFile(dir + "/c.xml", ReadFile(Data("inherit/c.xml")));
    ASSERT_TRUE(doc.SaveToFile((dir + "/a.xml").c_str()));
    EXPECT_EQ(expected, ReadFile(dir + "/a.xml"));
    oxXML back;
    ASSERT_TRUE(back.LoadFromFile((dir + "/a.xml").c_str()));
    EXPECT_EQ(DumpDoc(doc), DumpDoc(back));

    // Removing the local value brings the nearest inherited one back, then the next one.
    EXPECT_TRUE(doc.RemoveChild("Config/Speed"));
    // RemoveChild takes away just the value on top, so the path has to be removed three times
    // before FindPath gives null.
    EXPECT_EQ("Speed[1]=\"2\"", Dump(*doc.FindPath("Config/Speed")));
    EXPECT_TRUE(doc.RemoveChild("Config/Speed"));
    EXPECT_EQ("Speed[2]=\"1\"", Dump(*doc.FindPath("Config/Speed")));
    EXPECT_TRUE(doc.RemoveChild("Config/Speed"));
    EXPECT_EQ(nullptr, doc.FindPath("Config/Speed"));
    saved.Clear();
    doc.WriteToString(saved);
    EXPECT_EQ(std::string::npos, std::string(saved.c_str()).find("Speed"));
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(XMLReaderTest, EditsOfInheritedElementsAreSavedAndReadBack)
{
    const std::string dir = TempDir("inheritedit");
    WriteFile(dir + "/base.xml", "<City><Building id=\"1\" kind=\"house\">old</Building><Position x=\"1\" y=\"2\"/>"
                                 "<Park><Tree>oak</Tree></Park><Road>main</Road></City>");
    WriteFile(dir + "/doc.xml", "<Inherits file=\"base.xml\"/><City><Mayor>Ann</Mayor></City>");
    // Every name is searched for in each saved file, Tree among them although it lies inside Park.
    const char* const inherited[] = {"Building", "Position", "Park", "Tree", "Road"};

    struct Case
    {
        const char* name;
        // Lambdas without captures turn into this plain function pointer, so an edit works on the
        // document it is handed.
        void (*edit)(oxXML& doc);
        const char* path;     // the edited element
        const char* reloaded; // its dump once saved and read again
        // At most one name per case; an empty text means that nothing inherited is written, as
        // when an attribute is set to the value it already has.
        const char* written;  // the inherited elements the saved file holds
    } cases[] = {
        {"attribute added to an empty element", [](oxXML& d) { d.FindPath("City/Position")->AddAttribute("z", "3"); },
         "City/Position", "Position{x=1,y=2,z=3}", "Position"},
        {"attribute added to an element with a text",
         [](oxXML& d) { d.FindPath("City/Building")->AddAttribute("level", "2"); }, "City/Building",
         "Building{id=1,kind=house,level=2}=\"old\"", "Building"},
        {"attribute changed through the attribute",
         [](oxXML& d) { d.FindPath("City/Building")->FindAttribute("kind")->SetValue("shop"); }, "City/Building",
         "Building{id=1,kind=shop}=\"old\"", "Building"},
        {"attribute set to the value it has",
         [](oxXML& d) { d.FindPath("City/Building")->FindAttribute("kind")->SetValue("house"); }, "City/Building",
         "Building[1]~{id=1,kind=house}=\"old\"", ""},
        // The file cannot say that an inherited attribute is gone: it comes back from base.xml.
        {"attribute removed", [](oxXML& d) { d.FindPath("City/Building")->RemoveAttribute("kind"); }, "City/Building",
         "Building{id=1,kind=house}=\"old\"", "Building"},
        {"text changed", [](oxXML& d) { d.FindPath("City/Road")->SetData("high"); }, "City/Road", "Road=\"high\"",
         "Road"},
        {"child added", [](oxXML& d) { d.FindPath("City/Park")->AddChild("Bench"); }, "City/Park",
         "Park(Tree[1]=\"oak\" Bench)", "Park"},
    };
    for (const Case& c : cases)
    {
        oxXML doc;
        ASSERT_TRUE(doc.LoadFromFile((dir + "/doc.xml").c_str())) << c.name;
        // The tree before the edit: all five inherited elements still carry level 1. An edited
        // element loses that mark once it is saved and read back, because it then stands in the
        // document itself.
        ASSERT_EQ("City(Building[1]~{id=1,kind=house}=\"old\" Position[1]~{x=1,y=2} Park[1](Tree[1]=\"oak\") "
                  "Road[1]=\"main\" Mayor=\"Ann\")",
                  DumpDoc(doc))
            << c.name;
        c.edit(doc);
        ASSERT_TRUE(doc.SaveToFile((dir + "/saved.xml").c_str())) << c.name;

        // Only the edited element (and the document's own content) is written.
        const std::string saved = ReadFile(dir + "/saved.xml");
        EXPECT_NE(std::string::npos, saved.find("<Mayor>Ann</Mayor>")) << c.name;
        // A name may be in the file exactly when it is the written one, so both a missing edit and
        // an extra inherited element fail. With a child added, Park is written but Tree is not; it
        // still comes from base.xml on reading.
        for (const char* name : inherited)
            EXPECT_EQ(std::string(c.written) == name, saved.find(std::string("<") + name) != std::string::npos)
                << c.name << ": " << name << " in\n"
                << saved;

        oxXML back;
        ASSERT_TRUE(back.LoadFromFile((dir + "/saved.xml").c_str())) << c.name;
        ASSERT_NE(nullptr, back.FindPath(c.path)) << c.name;
        EXPECT_EQ(c.reloaded, Dump(*back.FindPath(c.path))) << c.name;
        EXPECT_EQ(0u, back.GetErrorFlag()) << c.name;
    }
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(XMLReaderTest, SecondElementOfOneNameInAnInheritingDocument)
{
    const std::string dir = TempDir("keytwice");
    WriteFile(dir + "/base.xml", "<R/>");
    WriteFile(dir + "/doc.xml", "<Inherits file=\"base.xml\"/><R><I>1</I><I>2<J>j</J></I></R>");
    oxXML doc;
    ASSERT_TRUE(doc.LoadFromFile((dir + "/doc.xml").c_str()));
    EXPECT_EQ("R(I=\"2\"(J=\"j\"))", DumpDoc(doc));
    EXPECT_EQ(1u, doc.GetErrorFlag());
    EXPECT_STREQ("XML Parse Error:\nA key with name I was already found in this file\nTurn off overloading to allow "
                 "multiple key.",
                 doc.GetLastError().c_str());
}

TEST_F(XMLReaderTest, IncludedFilesBecomeSiblings)
{
    oxXML doc;
    ASSERT_TRUE(doc.LoadFromFile(Data("include/main.xml").c_str()));
    // PartA and PartB stand directly in Section, between no extra element that would mark the
    // included file.
    EXPECT_EQ("Root(Before=\"1\" Section(PartA=\"pa\" PartB=\"pb\") After=\"2\")", DumpDoc(doc));
    EXPECT_TRUE(doc.GetIncludeName().IsEmpty());
    // Unlike Inherits, an include neither gives the document an include name nor turns overloading
    // on.
    EXPECT_FALSE(doc.GetAllowOverloading());
}

TEST_F(XMLReaderTest, IncludeNestingLimitAndCycles)
{
    const std::string dir = TempDir("nesting");
    // Files inc0 to inc16, each with one element and an include of the next. The chain from inc1
    // makes 15 includes up to inc16, whose own include of inc17 would be the sixteenth.
    for (int i = 0; i <= 16; ++i)
        WriteFile(dir + "/inc" + std::to_string(i) + ".xml",
                  "<L" + std::to_string(i) + "/>\n<include file=\"inc" + std::to_string(i + 1) + ".xml\"/>");
    // Fifteen nested includes load; the sixteenth fails the whole load.
    oxXML within;
    EXPECT_FALSE(within.LoadFromFile((dir + "/inc1.xml").c_str()));
    // Without its include, inc16 ends the chain at 15, and the elements L1 to L16 arrive as 16
    // children of the document.
    WriteFile(dir + "/inc16.xml", "<L16/>");
    EXPECT_TRUE(within.LoadFromFile((dir + "/inc1.xml").c_str()));
    EXPECT_EQ(16u, within.GetChildCount());
    EXPECT_EQ(0u, within.GetErrorFlag());

    oxXML doc;
    // One file earlier in the chain, inc16 itself is the sixteenth include.
    EXPECT_FALSE(doc.LoadFromFile((dir + "/inc0.xml").c_str()));
    EXPECT_EQ(1u, doc.GetErrorFlag());
    EXPECT_STREQ("Too Many include levels (while trying to include inc16.xml)", doc.GetLastError().c_str());

    // A file that includes or inherits a file still being read is refused at once.
    WriteFile(dir + "/self.xml", "<S/><include file=\"self.xml\"/>");
    WriteFile(dir + "/x.xml", "<X/><include file=\"y.xml\"/>");
    // y.xml writes the name with a capital X: a cycle is found without regard to case, and the
    // error shows the name as written.
    WriteFile(dir + "/y.xml", "<Y/><include file=\"X.xml\"/>");
    WriteFile(dir + "/selfinherit.xml", "<Inherits file=\"selfinherit.xml\"/><S>1</S>");
    const struct
    {
        const char* file;
        const char* cycle;
    } cases[] = {{"self.xml", "self.xml"}, {"x.xml", "X.xml"}, {"selfinherit.xml", "selfinherit.xml"}};
    for (const auto& c : cases)
    {
        m_Log.Clear();
        oxXML cyclic;
        EXPECT_FALSE(cyclic.LoadFromFile((dir + "/" + c.file).c_str())) << c.file;
        EXPECT_EQ(1u, cyclic.GetErrorFlag()) << c.file;
        EXPECT_EQ("Include cycle: " + dir + "/" + c.cycle, cyclic.GetLastError().c_str()) << c.file;
        EXPECT_TRUE(Logged(oxLogType_ERROR, "Include cycle: ")) << c.file;
    }
}

TEST_F(XMLReaderTest, HostileDocumentsFailFast)
{
    // Inputs that made the reader's work grow as k^15, or that read back otherwise
    // than they were saved: each fails with a report, within a small memory allowance.
    struct Callback
    {
        // The same text answers every include, whatever name is asked for, so an include in it
        // leads to the next one.
        std::string text;
        u32 calls = 0;
        static bool Answer(oxXML*, oxString& out, const oxString&, const oxString&, u32, void* user)
        {
            Callback* self = static_cast<Callback*>(user);
            ++self->calls;
            out = self->text.c_str();
            return true;
        }
    };
    const struct
    {
        const char* file;
        bool withCallback; // the file holds the document, "####", then the text every include answers
        const char* error;
    } cases[] = {
        {"xml_include_amplification.xml", true, "Include cycle: "},
        {"a2.xml", false, "Include cycle: "},
        {"a3.xml", false, "Include cycle: "},
        // "<\nInherits file=\"\"/>" would be an element saved as an include.
        {"xml_space_after_lt.xml", false, "whitespace after '<'"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        m_Log.Clear();
        const std::string path = Data(std::string("hostile/") + c.file);
        oxXML doc;
        bool ok;
        Callback callback;
        tfPeakMemory peak;
        // Measured from before the document is read, so the text held here counts too; the limit
        // therefore adds the file size to the allowance.
        peak.Start();
        if (c.withCallback)
        {
            const std::string all = ReadFile(path);
            const size_t cut = all.find("####");
            // Without the mark, find gives npos, and npos + 5 wraps round to 4; the text would
            // then be cut at the wrong place.
            ASSERT_NE(std::string::npos, cut);
            callback.text = all.substr(cut + 5);
            ok = doc.Parse(all.substr(0, cut).c_str(), &Callback::Answer, &callback);
            // The first chain down reaches the depth limit and ends the parse there.
            EXPECT_LE(callback.calls, (u32)E_OX_XML_MAX_SAVED_INPUTS);
        }
        else
            ok = doc.LoadFromFile(path.c_str());
        EXPECT_FALSE(ok);
        EXPECT_LE(peak.Rise(), ReadFile(path).size() + tfHostileMemoryAllowance);
        EXPECT_EQ(1u, doc.GetErrorFlag());
        EXPECT_EQ(0u, doc.GetChildCount());
        // Only the beginning is compared, since the cycle error goes on with a path.
        EXPECT_EQ(0, strncmp(c.error, doc.GetLastError().c_str(), strlen(c.error))) << doc.GetLastError().c_str();
        EXPECT_TRUE(Logged(oxLogType_ERROR, c.error));
    }
}

TEST_F(XMLReaderTest, IncludedInputsAndBytesAreBounded)
{
    // A wide include tree stays within the depth limit but not within the input count.
    struct Callback
    {
        std::string text;
        static bool Answer(oxXML*, oxString& out, const oxString&, const oxString&, u32, void* user)
        {
            out = static_cast<Callback*>(user)->text.c_str();
            return true;
        }
    };
    // The root stays open so that each case can add its own end. All includes are children of one
    // element, so the depth stays at one while their number reaches the limit exactly.
    std::string wide = "<r>";
    for (u32 i = 0; i < (u32)E_OX_XML_MAX_INCLUDED_INPUTS; ++i)
        wide += "<include file=\"p" + std::to_string(i) + "\"/>";
    const struct
    {
        std::string document;
        std::string answer;
        // The first case meets the input limit exactly and loads; one include more fails. In the
        // last, the x characters alone fill the byte limit and the two tags go 7 bytes over it.
        const char* error;
    } cases[] = {
        {wide + "</r>", "<p/>", nullptr},
        {wide + "<include file=\"last\"/></r>", "<p/>", "Too many included inputs (while trying to include last)"},
        {"<r><include file=\"big\"/></r>", "<p>" + std::string(k_OxXMLMaxIncludedBytes, 'x') + "</p>",
         "Too many included bytes (while trying to include big)"},
    };
    for (const auto& c : cases)
    {
        m_Log.Clear();
        Callback callback{c.answer};
        oxXML doc;
        const bool ok = doc.Parse(c.document.c_str(), &Callback::Answer, &callback);
        EXPECT_EQ(c.error == nullptr, ok);
        if (c.error)
        {
            EXPECT_STREQ(c.error, doc.GetLastError().c_str());
            EXPECT_EQ(1u, doc.GetErrorFlag());
        }
        else
        {
            ASSERT_EQ(1u, doc.GetChildCount());
            // Each include brought in one p element, so none was skipped on the way to the limit.
            EXPECT_EQ((u32)E_OX_XML_MAX_INCLUDED_INPUTS, doc.GetChild(0)->GetChildCount());
        }
    }
}

TEST_F(XMLReaderTest, FailedIncludes)
{
    const std::string dir = TempDir("failed");
    WriteFile(dir + "/doc.xml", "<a><include file=\"missing.xml\"/></a>");
    // A path is judged after its dots are resolved: a/../../outside.xml begins inside but ends one
    // folder above, and is refused like ../outside.xml.
    const struct
    {
        const char* text; // parsed from a buffer when non-null
        std::string message;
        // The document's own error stays short and names the file as written; the reason, such as
        // a path outside the data folders, is only in the log.
        const char* logged;
    } cases[] = {
        {nullptr, "missing.xml: Include error", "Failed to open included file "},
        {"<include file=\"../outside.xml\"/>", "../outside.xml: Include error", "lies outside the data folders"},
        {"<include file=\"a/../../outside.xml\"/>", "a/../../outside.xml: Include error", "lies outside"},
        {"<include file=\"/etc/hostname\"/>", "/etc/hostname: Include error", "is not a relative path"},
        {"<Inherits file=\"missing-base.xml\"/><a/>", "missing-base.xml: Include error", "Failed to open included"},
    };
    for (const auto& c : cases)
    {
        m_Log.Clear();
        oxXML doc;
        const bool ok = c.text ? doc.Parse(c.text) : doc.LoadFromFile((dir + "/doc.xml").c_str());
        EXPECT_FALSE(ok) << c.message;
        EXPECT_EQ(c.message, doc.GetLastError().c_str());
        EXPECT_TRUE(Logged(oxLogType_ERROR, c.logged)) << c.message;
        EXPECT_EQ(0u, doc.GetChildCount());
        EXPECT_TRUE(doc.GetIncludeName().IsEmpty());
    }
}

TEST_F(XMLReaderTest, IncludeCallbackServesTexts)
{
    struct Call
    {
        std::string fullPath;
        std::string name;
        // 0 for an include; for Inherits, the number of steps from the document, so b is 1 and c,
        // inherited by b, is 2.
        u32 level;
    };
    struct Served
    {
        std::map<std::string, std::string> files;
        std::vector<Call> calls;
    } served;
    served.files["b"] = "<Inherits file=\"c\"/><B>1</B><Shared>b</Shared>";
    served.files["c"] = "<C>2</C><Shared>c</Shared>";
    served.files["d"] = "<D>3</D>";
    served.files["merged"] = ""; // the callback takes it in itself
    auto callback = [](oxXML* document, oxString& text, const oxString& fullPath, const oxString& name, u32 level,
                       void* user) -> bool {
        Served* s = static_cast<Served*>(user);
        s->calls.push_back({fullPath.c_str(), name.c_str(), level});
        auto it = s->files.find(name.c_str());
        // An answer of false makes the whole parse fail, as the last part of this test shows.
        if (it == s->files.end())
            return false;
        // An empty answer is a success with nothing to read, so the callback may add to the
        // document itself instead.
        if (it->second.empty())
            document->AddChild("FromCallback", "m");
        text = it->second.c_str();
        return true;
    };
    oxXML doc;
    ASSERT_TRUE(doc.Parse("<Inherits file=\"b\"/><A>0<include file=\"d\"/></A><include file=\"merged\"/>"
                          "<Shared>a</Shared>",
                          callback, &served));
    // Shared keeps the place where c first defined it, after C, but has the value of the document
    // itself; A and its included D follow in the order of the text.
    EXPECT_EQ("C[2]=\"2\" Shared=\"a\" B[1]=\"1\" A=\"0\"(D=\"3\") FromCallback=\"m\"", DumpDoc(doc));
    ASSERT_EQ(4u, served.calls.size());
    EXPECT_EQ("b", served.calls[0].fullPath); // a buffer has no folder: the name as written
    EXPECT_EQ(1u, served.calls[0].level);
    // b came without a folder, so a name asked for from within it gets ./ in front.
    EXPECT_EQ("./c", served.calls[1].fullPath);
    EXPECT_EQ("c", served.calls[1].name);
    EXPECT_EQ(2u, served.calls[1].level);
    EXPECT_EQ(0u, served.calls[2].level); // include, not inherit
    EXPECT_STREQ("b", doc.GetIncludeName().c_str());

    m_Log.Clear();
    oxXML failing;
    EXPECT_FALSE(failing.Parse("<a><include file=\"nowhere\"/></a>", callback, &served));
    EXPECT_TRUE(Logged(oxLogType_ERROR, "Failed to open included file nowhere"));
    EXPECT_STREQ("nowhere: Include error", failing.GetLastError().c_str());
}

TEST_F(XMLReaderTest, NestedParseInsideTheCallback)
{
    auto callback = [](oxXML* document, oxString& text, const oxString&, const oxString& name, u32 level,
                       void*) -> bool {
        // The inner read runs while the outer one is stopped at its Inherits line, so neither may
        // disturb the other's state; the outer goes on afterwards and still reads Y.
        oxXML inner;
        if (!inner.Parse("<Inner><X>1</X></Inner>"))
            return false;
        // The level is passed on, so X counts as inherited; the text is left empty because the
        // content is already merged.
        document->MergeDocument(inner, level);
        text.Clear();
        return true;
    };
    oxXML doc;
    ASSERT_TRUE(doc.Parse("<Inherits file=\"x\"/><Inner><Y>2</Y></Inner>", callback, nullptr));
    EXPECT_EQ("Inner(X[1]=\"1\" Y=\"2\")", DumpDoc(doc));
}

TEST_F(XMLReaderTest, NestingLimit)
{
    // Opens all elements before closing one, so depth is the number open at the same time.
    auto nested = [](u32 depth) {
        std::string text;
        for (u32 i = 0; i < depth; ++i)
            text += "<a>";
        for (u32 i = 0; i < depth; ++i)
            text += "</a>";
        return text;
    };
    oxXML deepest;
    ASSERT_TRUE(deepest.Parse(nested(E_OX_XML_MAX_OPEN_ELEMENTS).c_str()));
    oxXML tooDeep;
    EXPECT_FALSE(tooDeep.Parse(nested(E_OX_XML_MAX_OPEN_ELEMENTS + 1).c_str()));
    EXPECT_STREQ("parser stack overflow", tooDeep.GetLastError().c_str());
    oxXML huge;
    // Far beyond the limit the answer must be the same error, without the depth using up the call
    // stack.
    EXPECT_FALSE(huge.Parse(nested(200000).c_str()));
    EXPECT_STREQ("parser stack overflow", huge.GetLastError().c_str());
}

TEST_F(XMLReaderTest, ParsesOnSeveralThreads)
{
    std::vector<std::thread> threads;
    // Each thread writes only its own counter, so no lock is needed, and the main thread reads
    // them after the joins.
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, &failures]() {
            for (int i = 0; i < 100; ++i)
            {
                // Values differ between all threads and turns, for example 2007 for thread 2 and
                // turn 7, so text that strayed from another parse shows up as a mismatch.
                const std::string value = std::to_string(t * 1000 + i);
                oxXML doc;
                if (!doc.Parse(("<r><v k=\"" + value + "\">" + value + "</v></r>").c_str()) ||
                    value != doc.FindPath("r/v")->GetData() ||
                    value != doc.FindPath("r/v")->FindAttribute("k")->GetValue())
                    ++failures[t];
            }
        });
    for (auto& t : threads)
        t.join();
    for (int f : failures)
        EXPECT_EQ(0, f);
}

// ---- document type declarations

TEST_F(XMLReaderTest, InternalDeclarationsFillTheStore)
{
    oxXML doc;
    ASSERT_TRUE(doc.Parse("<?xml version=\"1.0\"?>\n<!DOCTYPE doc [\n"
                          "<!ELEMENT doc (head, item+, foot?, item*)>\n"
                          "<!ELEMENT item (#PCDATA)>\n"
                          "<!ELEMENT mixed ((#PCDATA|b|i)*)>\n"
                          "<!ELEMENT e EMPTY>\n"
                          "<!ELEMENT any ANY>\n"
                          "<!ATTLIST doc version CDATA #REQUIRED>\n"
                          "<!ATTLIST doc lang \"en\">\n"
                          "<!ATTLIST item id #IMPLIED>\n"
                          "<!ATTLIST item kind CDATA #FIXED \"x\">\n"
                          "<!-- comment inside -->\n"
                          "<!ENTITY author \"Me\">\n"
                          "<!ENTITY logo SYSTEM \"logo.png\">\n"
                          "]>\n<doc version=\"1\"><item>a</item></doc>"));
    EXPECT_EQ("doc{version=1}(item=\"a\")", DumpDoc(doc));
    ASSERT_TRUE(doc.HasDTD());
    const oxXMLDTD& dtd = *doc.GetDTD();
    EXPECT_EQ(5u, dtd.GetElements().size());

    // The names are looked up without regard to case, as are LANG and Author below.
    const oxXMLDTDElement* d = dtd.FindElement("DOC");
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(oxEXMLDTDContent_SEQUENCE, d->m_uContentKind);
    ASSERT_EQ(3u, d->m_Children.size()); // "item" is kept once, as first declared
    EXPECT_EQ(oxEXMLDTDOccurrence_ONCE, d->FindChild("head")->m_uOccurrence);
    EXPECT_EQ(oxEXMLDTDOccurrence_ONE_OR_MORE, d->FindChild("item")->m_uOccurrence);
    EXPECT_EQ(oxEXMLDTDOccurrence_OPTIONAL, d->FindChild("foot")->m_uOccurrence);
    const oxXMLDTDAttribute* version = d->FindAttribute("version");
    ASSERT_NE(nullptr, version);
    EXPECT_EQ(oxEXMLDTDAttributeType_CDATA, version->m_uType);
    EXPECT_EQ(oxEXMLDTDDefault_REQUIRED, version->m_uDefaultKind);
    const oxXMLDTDAttribute* lang = d->FindAttribute("LANG");
    ASSERT_NE(nullptr, lang);
    // lang was declared without a type, which this dialect accepts.
    EXPECT_EQ(oxEXMLDTDAttributeType_NONE, lang->m_uType);
    EXPECT_EQ(oxEXMLDTDDefault_VALUE, lang->m_uDefaultKind);
    EXPECT_STREQ("en", lang->m_strDefault.c_str());

    const oxXMLDTDElement* item = dtd.FindElement("item");
    EXPECT_EQ(oxEXMLDTDContent_TEXT, item->m_uContentKind);
    EXPECT_EQ(oxEXMLDTDDefault_IMPLIED, item->FindAttribute("id")->m_uDefaultKind);
    EXPECT_EQ(oxEXMLDTDDefault_FIXED, item->FindAttribute("kind")->m_uDefaultKind);
    EXPECT_STREQ("x", item->FindAttribute("kind")->m_strDefault.c_str());
    EXPECT_EQ(oxEXMLDTDContent_MIXED_SEQUENCE, dtd.FindElement("mixed")->m_uContentKind);
    // The names b and i from the mixed group are not stored, so the content kind is what remains
    // of it.
    EXPECT_TRUE(dtd.FindElement("mixed")->m_Children.empty());
    EXPECT_EQ(oxEXMLDTDContent_EMPTY, dtd.FindElement("e")->m_uContentKind);
    EXPECT_EQ(oxEXMLDTDContent_ANY, dtd.FindElement("any")->m_uContentKind);
    ASSERT_NE(nullptr, dtd.FindEntity("Author"));
    EXPECT_STREQ("Me", dtd.FindEntity("author")->c_str());
    // For a SYSTEM entity the stored text is the file name, not the content of the file.
    EXPECT_STREQ("logo.png", dtd.FindEntity("logo")->c_str());
}

TEST_F(XMLReaderTest, DeclarationEdgeCases)
{
    const struct
    {
        // An ATTLIST needs its ELEMENT before it, even if the element follows in the same block. A
        // choice loads inside a sequence, as in ((b|c)+, d), but not as the whole content model.
        const char* text;
        const char* error; // null: loads
    } cases[] = {
        {"<!DOCTYPE a [<!ATTLIST later a CDATA #IMPLIED><!ELEMENT later ANY>]><a/>",
         "DTD Error : Element later not found while defining attribute a"},
        {"<!DOCTYPE a [<!ELEMENT a ANY><!ATTLIST a id ID #IMPLIED>]><a/>", "parse error"},
        {"<!DOCTYPE a [<!ELEMENT a ANY><!ATTLIST a t (x|y) \"x\">]><a/>", "parse error"},
        {"<!DOCTYPE a [<!ELEMENT a (#PCDATA|b)*>]><a/>", "parse error"},
        {"<!DOCTYPE a [<!ELEMENT a (b|c)>]><a/>", "parse error"},
        {"<!DOCTYPE a [<!ELEMENT a (#PCDATA)*>]><a/>", "parse error"},
        {"<!DOCTYPE a [<!ELEMENT a ((b,c))>]><a/>", "parse error"},
        {"<!DOCTYPE a [<!ENTITY % p \"x\">]><a/>", "Unknown char %"},
        {"<!DOCTYPE a [<!ELEMENT a ANY>]>", nullptr},
        {"<!DOCTYPE a [<!ELEMENT a ((b|c)+, d)>]><a/>", nullptr},
    };
    for (const auto& c : cases)
    {
        oxXML doc;
        const bool ok = doc.Parse(c.text);
        EXPECT_EQ(c.error == nullptr, ok) << c.text;
        if (c.error)
        {
            EXPECT_STREQ(c.error, doc.GetLastError().c_str()) << c.text;
        }
    }

    // Declared twice: the second definition stays.
    oxXML twice;
    ASSERT_TRUE(twice.Parse("<!DOCTYPE a [<!ELEMENT a (x)><!ATTLIST a k \"1\"><!ATTLIST a k \"2\">"
                            "<!ELEMENT b ANY><!ELEMENT b EMPTY>]>"));
    EXPECT_EQ(0u, twice.GetChildCount()); // a doctype without a root element is an empty tree
    // Here the later declaration wins, while a name repeated inside one content model keeps its
    // first occurrence, as item does in the test before.
    EXPECT_STREQ("2", twice.GetDTD()->FindElement("a")->FindAttribute("k")->m_strDefault.c_str());
    EXPECT_EQ(oxEXMLDTDContent_EMPTY, twice.GetDTD()->FindElement("b")->m_uContentKind);

    oxXML seq;
    ASSERT_TRUE(seq.Parse("<!DOCTYPE a [<!ELEMENT a ((b|c)+, d)>]><a/>"));
    const oxXMLDTDElement* a = seq.GetDTD()->FindElement("a");
    EXPECT_EQ(oxEXMLDTDContent_SEQUENCE, a->m_uContentKind);
    ASSERT_EQ(1u, a->m_Children.size()); // names of a choice are not kept
    EXPECT_NE(nullptr, a->FindChild("d"));
}

TEST_F(XMLReaderTest, ExternalDeclarations)
{
    // Read as it stands even when the caller serves includes itself.
    auto refuseAll = [](oxXML*, oxString&, const oxString&, const oxString&, u32, void*) -> bool { return false; };
    for (bool withCallback : {false, true})
    {
        oxXML doc;
        // The plus turns the lambda into a function pointer; the lambda and nullptr alone have no
        // common type for the conditional.
        ASSERT_TRUE(doc.LoadFromFile(Data("dtd/external.xml").c_str(), withCallback ? +refuseAll : nullptr, nullptr));
        // The document's own fr stands in the tree, while the store keeps the declared default en.
        EXPECT_EQ("note{lang=fr}(to=\"Ann\")", DumpDoc(doc));
        const oxXMLDTDElement* note = doc.GetDTD()->FindElement("note");
        ASSERT_NE(nullptr, note);
        EXPECT_EQ(2u, note->m_Children.size());
        EXPECT_STREQ("en", note->FindAttribute("lang")->m_strDefault.c_str());
        EXPECT_STREQ("Regards", doc.GetDTD()->FindEntity("sig")->c_str());
    }

    const std::string dir = TempDir("dtd");
    WriteFile(dir + "/doc.xml", "<!DOCTYPE a SYSTEM \"none.dtd\"><a/>");
    oxXML missing;
    // A missing declaration file fails the whole load, although the root element itself could be
    // read.
    EXPECT_FALSE(missing.LoadFromFile((dir + "/doc.xml").c_str()));
    EXPECT_STREQ("none.dtd: External DTD include error", missing.GetLastError().c_str());
}

TEST_F(XMLReaderTest, NamesTheTableCannotKeepAreNotComparedPastTheirEnd)
{
    // Without a string table no name is kept: a repeated name must not be compared with
    // the empty text as if that held it (the sanitizer build sees the overread).
    OX_DELETE(m_pTable);
    m_pTable = nullptr;
    ASSERT_EQ(nullptr, oxFixedStringTable::GetSelf());
    oxXML doc;
    // The result of Parse is left open; what counts is that a name used twice gives no ERROR_BUILD
    // record.
    doc.Parse("<r><abcdefg/><abcdefg/></r>");
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR_BUILD));
}

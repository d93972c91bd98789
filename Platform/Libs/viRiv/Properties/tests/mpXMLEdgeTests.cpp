// XML form of property trees: attribute order, reading modes, names nobody
// registered, texts that need care, restrictions read from elements.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mpGenre.h"
#include "mpIterator.h"
#include "mpPropertySet.h"
#include "mpRestriction.h"
#include "mpTreeTestSupport.h"
#include "mpXMLSerializer.h"
#include "oxXML.h"
#include "TestSupport/tfTestSupport.h"
#include "TestSupport/tfFileBytes.h"

namespace
{
// The names come in the order the element stores them, which is what the tests compare. A null
// element gives an empty list, so a failed lookup shows as a mismatch and not as a crash.
std::vector<std::string> AttributeNames(const oxXMLElement* element)
{
    std::vector<std::string> names;
    for (u32 i = 0; element && i < element->GetAttributeCount(); ++i)
        names.push_back(element->GetAttribute(i)->GetName());
    return names;
}

// Reads an XML text into tree in the given mode.
bool ReadText(mpPropertyTree& tree, const char* xml, s32 mode)
{
    // The document lives only for this call, so the tree must not keep pointers into it.
    oxXML doc;
    // An ASSERT macro returns without a value and cannot be used in a function that returns bool.
    // A text that does not parse is reported and the read goes on.
    EXPECT_TRUE(doc.Parse(xml)) << xml;
    // Callers may have added variables already, and CreateRoot must leave those in place. For a
    // tree that is still empty it provides the root dereferenced in the next step.
    tree.CreateRoot();
    return mpSerializeXML(*tree.GetRoot(), &doc, mode, nullptr);
}

// Kept outside the fixture because FallbackToString is handed over as a plain function and has no
// object to record into. It must be cleared before each use, or paths from an earlier case would
// be counted again.
std::vector<std::vector<std::string>> s_FallbackPaths;

// Records the path it was asked about, one name to a level and without the root, then answers with
// an oxString variable. An element Odd inside Branch arrives as "Branch", "Odd".
mpBaseVariable* FallbackToString(const oxVString& path)
{
    std::vector<std::string> names;
    for (const oxString& name : path)
        names.push_back(name.c_str());
    s_FallbackPaths.push_back(names);
    return mpPropertyManager::s_GetInstance()->CreateVariable("oxString");
}
} // namespace

class mpXMLEdgeTest : public mpTreeTest
{
protected:
    // The fallback creator is set on the shared manager and would otherwise reach into the next
    // test. GoogleTest calls TearDown even after a fatal failure in SetUp, so the manager is
    // checked before use.
    void TearDown() override
    {
        s_FallbackPaths.clear();
        if (mpPropertyManager::s_GetInstance())
            mpPropertyManager::s_GetInstance()->SetFallbackCreator(nullptr);
        mpTreeTest::TearDown();
    }
};

TEST_F(mpXMLEdgeTest, AttributesOfAnElementComeInTheirOrder)
{
    // Type and Flag come first and Help last, with the restriction's kind and its data between
    // them. The data attributes are expected although the restrictions are created without any
    // data. EnumBitField adds nothing beyond its kind, and a variable without help gets no Help
    // attribute.
    const struct
    {
        const char* m_pType;
        const char* m_pRestriction; // kind name, or none
        const char* m_pHelp;
        std::vector<std::string> m_Names;
    } cases[] = {
        {"f32", nullptr, "help", {"Type", "Flag", "Help"}},
        {"f32", nullptr, nullptr, {"Type", "Flag"}},
        {"f32", "Limit_f32", "help", {"Type", "Flag", "Restriction", "Min", "Max", "Help"}},
        {"s32", "Limit_s32", nullptr, {"Type", "Flag", "Restriction", "Min", "Max"}},
        {"u32", "Limit_u32", "help", {"Type", "Flag", "Restriction", "Min", "Max", "Help"}},
        {"oxString", "Enum", "help", {"Type", "Flag", "Restriction", "Vals", "Help"}},
        {"oxString", "File", "help", {"Type", "Flag", "Restriction", "Path", "Ext", "Help"}},
        {"oxString", "Directory", "help", {"Type", "Flag", "Restriction", "Path", "Help"}},
        {"s32", "EnumBitField", "help", {"Type", "Flag", "Restriction", "Help"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.m_pType) + " " + (c.m_pRestriction ? c.m_pRestriction : "-"));
        mpPropertyTree tree;
        mpBaseVariable* variable = mpPropertyManager::s_GetInstance()->CreateVariable(c.m_pType);
        ASSERT_NE(nullptr, variable);
        variable->SetFlags(mpEFlag_SAVABLE);
        if (c.m_pRestriction)
            variable->SetRestriction(mpRestrictionManager::s_GetInstance()->CreateRestriction(c.m_pRestriction));
        // CreatePath makes the Group branch along with the leaf, which is why Group can be looked
        // up and given its help below.
        mpProperty* node = tree.CreatePath("Group/V");
        node->SetVariable(variable, nullptr);
        if (c.m_pHelp)
            node->SetHelp(c.m_pHelp);
        tree.FindByPath("Group")->SetHelp("branch help");

        oxXML doc;
        // Mode 3 writes the attributes as well as the values.
        ASSERT_TRUE(mpSerializeXML(*tree.GetRoot(), &doc, 3, nullptr));
        const oxXMLElement* element = doc.FindPath("Group/V");
        ASSERT_NE(nullptr, element);
        // The lists are compared whole, so an extra attribute or a changed order fails just as a
        // lacking one does.
        EXPECT_EQ(c.m_Names, AttributeNames(element));
        EXPECT_STREQ(c.m_pType, element->FindAttribute("Type")->GetValue());
        // Flags are written as a decimal number, and 16 is mpEFlag_SAVABLE alone.
        EXPECT_STREQ("16", element->FindAttribute("Flag")->GetValue());
        // A branch carries its help only.
        EXPECT_EQ(std::vector<std::string>{"Help"}, AttributeNames(doc.FindPath("Group")));
    }

    // The file keeps the order, one attribute to a line.
    mpPropertyTree tree;
    // The null pointer only tells AddVariable the type. The variable holds its own value, with no
    // storage outside the tree.
    tree.AddVariable("Speed", (f32*)nullptr, mpEFlag_SAVABLE, "how fast");
    mpRestrictionPtr limit = mpRestrictionManager::s_GetInstance()->CreateRestriction("Limit_f32");
    // The cast is unchecked, so the class must be the one registered under the kind name used
    // above. The bounds -1.5 and 10.0 appear in the file as "-1.5" and "10", without trailing
    // zeros.
    static_cast<mpLimitF32Restriction*>(limit.get())->SetBounds(-1.5f, 10.0f);
    Variable(tree, "Speed")->SetRestriction(limit);
    const std::string file = std::string(tfTestTempRoot()) + "/attribute_order.xml";
    mpIterator it;
    tree.GetIterator(it);
    ASSERT_TRUE(mpIteratorSerializeXMLFile(it, file.c_str(), 3));
    const std::string text = tfReadBytes(file);
    // Holds the position of the previous attribute. Starting at 0 suits the first one too, since
    // the XML declaration and the element's name stand before it.
    size_t last = 0;
    for (const char* expected : {"Type=\"f32\"", "Flag=\"16\"", "Restriction=\"Limit_f32\"", "Min=\"-1.5\"",
                                 "Max=\"10\"", "Help=\"how fast\""})
    {
        const size_t at = text.find(expected);
        ASSERT_NE(std::string::npos, at) << expected << " in\n" << text;
        EXPECT_LT(last, at) << expected;
        // Walks back over the tabs of the indentation. Only a line break may come before them; any
        // other character means the attribute shares its line.
        size_t lineStart = at;
        while (lineStart > 0 && text[lineStart - 1] == '\t')
            --lineStart;
        EXPECT_TRUE(lineStart > 0 && text[lineStart - 1] == '\n') << expected << " not on a line of its own";
        last = at;
    }
}

TEST_F(mpXMLEdgeTest, BranchHelpComesBackWithoutAVariable)
{
    mpPropertyTree source;
    source.AddVariable("Group/Leaf", (s32*)nullptr, 0, "leaf help");
    source.FindByPath("Group")->SetHelp("group help");
    // 3 differs from the default of a new s32, so finding it in the target proves that the value
    // made the trip.
    Variable(source, "Group/Leaf")->FromString(oxString("3"));
    oxXML doc;
    ASSERT_TRUE(mpSerializeXML(*source.GetRoot(), &doc, 3, nullptr));

    mpPropertyTree target;
    target.CreateRoot();
    // The target has a root and nothing else, so each node found below was created by mode 1 from
    // the document.
    ASSERT_TRUE(mpSerializeXML(*target.GetRoot(), &doc, 1, nullptr));
    ASSERT_NE(nullptr, target.FindByPath("Group"));
    // An element without a Type can become a string variable, as Extra does in the next test.
    // Having only a Help attribute must not be enough for that.
    EXPECT_EQ(nullptr, Variable(target, "Group"));
    EXPECT_STREQ("group help", target.FindByPath("Group")->GetHelp().c_str());
    EXPECT_EQ("3", Text(target, "Group/Leaf"));
    EXPECT_STREQ("leaf help", target.FindByPath("Group/Leaf")->GetHelp().c_str());

    // Written again, the branch still has no text.
    oxXML again;
    ASSERT_TRUE(mpSerializeXML(*target.GetRoot(), &again, 3, nullptr));
    ASSERT_NE(nullptr, again.FindPath("Group"));
    // If the branch had been given a string variable on the way, an empty one would be written
    // here as two quotes.
    EXPECT_STREQ("", again.FindPath("Group")->GetData());
    EXPECT_EQ(std::vector<std::string>{"Help"}, AttributeNames(again.FindPath("Group")));
}

TEST_F(mpXMLEdgeTest, ElementsWithoutSonAreSkippedOrCreatedByMode)
{
    // "known" differs in case from the variable it must reach. The other elements have no
    // counterpart in the tree: one without a type, a branch, one with a type and a restriction
    // nobody registered, and two with unusual flags.
    const char* xml = "<known>5</known>"
                      "<Extra>free text</Extra>"
                      "<Branch><Inner Type=\"s32\">3</Inner>"
                      "<Odd Type=\"NoSuchType\" Restriction=\"NoSuchKind\">odd</Odd></Branch>"
                      "<Flagged Type=\"s32\" Flag=\"abc\">2</Flagged>"
                      "<Signed Type=\"s32\" Flag=\"-1\">4</Signed>";
    const struct
    {
        s32 m_iMode;
        bool m_bFallback;
    } cases[] = {{0, false}, {1, false}, {1, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.m_iMode << (c.m_bFallback ? " with fallback" : ""));
        // Log and recorded paths outlast a case, so both are emptied before the next one is
        // judged.
        m_Log.Clear();
        s_FallbackPaths.clear();
        mpPropertyManager::s_GetInstance()->SetFallbackCreator(c.m_bFallback ? &FallbackToString : nullptr);
        mpPropertyTree tree;
        tree.AddVariable("Known", (s32*)nullptr, 0);
        EXPECT_TRUE(ReadText(tree, xml, c.m_iMode));
        // The streamed part is evaluated only when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(m_Log.m_Records.empty()) << m_Log.m_Records.front().m_sText;
        EXPECT_EQ("5", Text(tree, "Known")); // names match without case
        if (c.m_iMode == 0)
        {
            // In mode 0 elements without a counterpart are passed over, and the read still counts
            // as successful. The checks after this block need the created nodes.
            EXPECT_EQ(1, tree.GetRoot()->GetChildCount());
            continue;
        }
        // Known, Extra, Branch, Flagged and Signed. A sixth child would mean that "known" had been
        // added beside Known instead of matched to it.
        EXPECT_EQ(5, tree.GetRoot()->GetChildCount());
        // Without "Type": a string with the element's text.
        ASSERT_NE(nullptr, Variable(tree, "Extra"));
        EXPECT_STREQ("oxString", Variable(tree, "Extra")->GetTypeName());
        EXPECT_EQ("free text", Text(tree, "Extra"));
        // No text, no attributes: a branch, its elements read into it.
        ASSERT_NE(nullptr, tree.FindByPath("Branch"));
        // The fallback is not asked for a branch either, otherwise Branch would hold a string when
        // one is set.
        EXPECT_EQ(nullptr, Variable(tree, "Branch"));
        EXPECT_EQ("3", Text(tree, "Branch/Inner"));
        // A type and a restriction kind nobody registered: a plain string, no restriction.
        ASSERT_NE(nullptr, Variable(tree, "Branch/Odd"));
        EXPECT_EQ("odd", Text(tree, "Branch/Odd"));
        EXPECT_EQ(nullptr, Variable(tree, "Branch/Odd")->GetRestriction());
        // An unknown kind must leave nothing registered for the path, or a variable made there
        // later could pick it up.
        EXPECT_EQ(nullptr, mpRestrictionManager::s_GetInstance()->FindRestriction("Branch/Odd"));
        // A flag that does not parse adds nothing; a parsed one gives its low byte.
        EXPECT_EQ(0, Variable(tree, "Flagged")->GetFlags());
        EXPECT_EQ("2", Text(tree, "Flagged"));
        EXPECT_EQ(0xFF, Variable(tree, "Signed")->GetFlags());
        // Only elements without a usable type reach the fallback, in document order. Inner,
        // Flagged and Signed name s32 and are created directly. Without a fallback, Extra and Odd
        // still become strings.
        const std::vector<std::vector<std::string>> asked =
            c.m_bFallback ? std::vector<std::vector<std::string>>{{"Extra"}, {"Branch", "Odd"}}
                          : std::vector<std::vector<std::string>>{};
        EXPECT_EQ(asked, s_FallbackPaths);
    }
}

TEST_F(mpXMLEdgeTest, ReadingBypassesReadOnlyAndRestrictionAndKeepsFlags)
{
    mpPropertyTree tree;
    tree.AddVariable("Locked", (s32*)nullptr, mpEFlag_READONLY);
    tree.AddVariable("Limited", (s32*)nullptr, 0);
    tree.AddVariable("Inherited", (s32*)nullptr, 0);
    tree.AddVariable("Bad", (s32*)nullptr, 0);
    tree.AddVariable("After", (s32*)nullptr, 0);
    Variable(tree, "Inherited")->SetFlag(mpEFlag_INHERITED);
    // 1 is set first because a new s32 holds 0. If it stayed 0, a value that was reset could not
    // be told from one that was kept.
    Variable(tree, "Bad")->FromString(oxString("1"));
    mpRestrictionPtr limit = mpRestrictionManager::s_GetInstance()->CreateRestriction("Limit_s32");
    // The bounds are 0 to 10, so the 60 read below lies well outside and would end as 10 if the
    // restriction were applied.
    static_cast<mpLimitS32Restriction*>(limit.get())->SetBounds(0, 10);
    Variable(tree, "Limited")->SetRestriction(limit);

    // True is expected even though "abc" is no number: a value that cannot be read does not make
    // the read fail, whereas a damaged restriction does, as a later test shows.
    EXPECT_TRUE(ReadText(tree,
                         "<Locked>6</Locked><Limited>60</Limited><Inherited>5</Inherited>"
                         "<Bad>abc</Bad><After>8</After>",
                         0));
    EXPECT_EQ("6", Text(tree, "Locked"));
    EXPECT_EQ((u8)mpEFlag_READONLY, Variable(tree, "Locked")->GetFlags());
    EXPECT_EQ("60", Text(tree, "Limited"));
    // The variable still has the same restriction object, not a copy or a new one.
    EXPECT_EQ(limit, Variable(tree, "Limited")->GetRestriction());
    // Unlike a value set by a caller, a value read from a file leaves the variable inherited.
    EXPECT_EQ("5", Text(tree, "Inherited"));
    EXPECT_TRUE(Variable(tree, "Inherited")->HasFlag(mpEFlag_INHERITED));
    // A text the type cannot read keeps the value; the walk goes on.
    EXPECT_EQ("1", Text(tree, "Bad"));
    EXPECT_EQ("8", Text(tree, "After"));
    // Callers still meet the read-only flag and the restriction.
    Variable(tree, "Locked")->FromString(oxString("7"));
    EXPECT_EQ("6", Text(tree, "Locked"));
    // 70 is brought down to the upper bound and not refused. The 60 read from the file is replaced
    // only now, when a caller sets a value.
    Variable(tree, "Limited")->FromString(oxString("70"));
    EXPECT_EQ("10", Text(tree, "Limited"));
}

TEST_F(mpXMLEdgeTest, TreeOfInheritedValuesWritesOnlyTheDeclaration)
{
    mpPropertyTree tree;
    tree.AddVariable("A/B", (s32*)nullptr, 0, "help");
    tree.AddVariable("C", (oxString*)nullptr, 0);
    // With the flag on both leaves, branch A has nothing left to write and must disappear as well,
    // even though A/B has a help text.
    for (const char* path : {"A/B", "C"})
        Variable(tree, path)->SetFlag(mpEFlag_INHERITED);
    const std::string file = std::string(tfTestTempRoot()) + "/all_inherited.xml";
    mpIterator it;
    tree.GetIterator(it);
    ASSERT_TRUE(mpIteratorSerializeXMLFile(it, file.c_str(), 3));
    const std::string text = tfReadBytes(file);
    EXPECT_EQ(0u, text.find("<?xml version=\"1.0\" encoding=\"Windows-1252\"?>")) << text;
    // The one "<" belongs to the declaration. Any element, even an empty one for the branch or the
    // root, would add another.
    EXPECT_EQ(1, std::count(text.begin(), text.end(), '<')) << text;
}

TEST_F(mpXMLEdgeTest, EmptyAndCDataTexts)
{
    mpPropertyTree tree;
    tree.AddVariable("Empty", (oxString*)nullptr, 0);
    tree.AddVariable("Code", (oxString*)nullptr, mpEFlag_CDATA);
    Variable(tree, "Code")->FromString(oxString("if (a<b) x = \"y\";"));
    oxXML doc;
    ASSERT_TRUE(mpSerializeXML(*tree.GetRoot(), &doc, 2, nullptr));
    // An empty string is written as two quotes, which sets it apart from an element that has no
    // text at all.
    EXPECT_STREQ("\"\"", doc.FindPath("Empty")->GetData());
    // In the document just built the markers are part of the element's data, with one blank
    // between each marker and the value.
    EXPECT_STREQ("<![CDATA[ if (a<b) x = \"y\"; ]]>", doc.FindPath("Code")->GetData());

    // Hand-written files: a real CDATA section and the empty text.
    const struct
    {
        const char* m_pXML;
        const char* m_pValue;
    } cases[] = {
        {"<Code><![CDATA[ a<b & c ]]></Code>", "a<b & c"},
        {"<Code><![CDATA[a]]><![CDATA[>b]]></Code>", "a>b"},
        {"<Code>\"\"</Code>", ""},
        {"<Code>plain &lt;text&gt;</Code>", "plain <text>"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_pXML);
        mpPropertyTree target;
        target.AddVariable("Code", (oxString*)nullptr, mpEFlag_CDATA);
        // With a value already present, the row that expects an empty string can pass only if the
        // reader really stores it.
        Variable(target, "Code")->FromString(oxString("before"));
        EXPECT_TRUE(ReadText(target, c.m_pXML, 0));
        EXPECT_EQ(c.m_pValue, Text(target, "Code"));
    }
}

TEST_F(mpXMLEdgeTest, RestrictionsReadFromElements)
{
    mpRestrictionManager* restrictions = mpRestrictionManager::s_GetInstance();
    const std::string folder = tfTestTempRoot();
    // Level, Model and Mode carry what their restriction needs. Cap has no Max, Choice no Vals and
    // Where no Path. Elements without a Type become strings, and "enum" is spelled in lower case
    // to show that kind names match without case.
    const std::string xml = "<Level Type=\"s32\" Restriction=\"Limit_s32\" Min=\"0\" Max=\"10\">4</Level>"
                            "<Cap Type=\"f32\" Restriction=\"Limit_f32\" Min=\"-1\">0</Cap>"
                            "<Model Restriction=\"File\" Path=\"" +
                            folder +
                            "\" Ext=\"*\">m</Model>"
                            "<Choice Restriction=\"Enum\">a</Choice>"
                            "<Where Restriction=\"Directory\">d</Where>"
                            "<Mode Restriction=\"enum\" Vals=\"Fast|Slow\">Slow</Mode>";
    mpPropertyTree tree;
    // Damaged restrictions fail the read (with an error each); the rest is read all the same.
    EXPECT_FALSE(ReadText(tree, xml.c_str(), 1));

    // Registered for the path and given to the new variable.
    ASSERT_NE(nullptr, Variable(tree, "Level")->GetRestriction());
    // The manager and the variable share one restriction object, so a change to its bounds reaches
    // both.
    EXPECT_EQ(restrictions->FindRestriction("Level"), Variable(tree, "Level")->GetRestriction());
    Variable(tree, "Level")->FromString(oxString("20"));
    EXPECT_EQ("10", Text(tree, "Level"));
    // A missing bound is reported and leaves that side open.
    ASSERT_NE(nullptr, Variable(tree, "Cap")->GetRestriction());
    // The only bound is the lower one, -1: 42 passes unchanged, while -5 is raised to -1.
    Variable(tree, "Cap")->FromString(oxString("42"));
    EXPECT_EQ("42", Text(tree, "Cap"));
    Variable(tree, "Cap")->FromString(oxString("-5"));
    EXPECT_EQ("-1", Text(tree, "Cap"));
    // "*" is the pattern of every file, shared with restrictions made without patterns.
    auto* model = dynamic_cast<mpFileRestriction*>(Variable(tree, "Model")->GetRestriction().get());
    ASSERT_NE(nullptr, model);
    ASSERT_EQ(1u, model->GetPatterns().size());
    EXPECT_STREQ("*.*", model->GetPatterns()[0].c_str());
    mpRestrictionPtr same = restrictions->GetFileRestriction(oxString(folder.c_str()), oxVString());
    // Comparing pointers shows that both restrictions use the same data: the pattern "*" and an
    // empty list of patterns lead to one entry for this folder.
    EXPECT_EQ(model->GetData(), static_cast<mpFileRestriction*>(same.get())->GetData());
    // Kinds whose data are missing would refuse every value: left out, with a report.
    for (const char* path : {"Choice", "Where"})
    {
        EXPECT_EQ(nullptr, Variable(tree, path)->GetRestriction()) << path;
        // Nothing may stay registered under the path either, or the restriction could come back by
        // way of the manager.
        EXPECT_EQ(nullptr, restrictions->FindRestriction(path)) << path;
    }
    EXPECT_TRUE(Variable(tree, "Choice")->FromString(oxString("anything")));
    EXPECT_EQ("Slow", Text(tree, "Mode"));
    // "Medium" is not in "Fast|Slow" and is refused, while "fast" passes because the values are
    // compared without case.
    EXPECT_FALSE(Variable(tree, "Mode")->FromString(oxString("Medium")));
    EXPECT_TRUE(Variable(tree, "Mode")->FromString(oxString("fast")));

    std::vector<std::string> reports;
    for (const mpTreeTestLog::Record& r : m_Log.m_Records)
    {
        EXPECT_EQ(oxLogType_ERROR, r.m_iType) << r.m_sText;
        reports.push_back(r.m_sText);
    }
    // The reports come in document order, one for each incomplete restriction. Level, Model and
    // Mode must produce none, and the whole list is compared so that an extra report fails too.
    const std::vector<std::string> expected = {
        "Restriction Limit_f32 of <Cap>: missing bound \"Max\"",
        "Restriction Enum of <Choice>: missing \"Vals\"",
        "Restriction Directory of <Where>: missing \"Path\"",
    };
    EXPECT_EQ(expected, reports);
    // The counterpart to the failed read above: with complete restriction data, the same mode
    // returns true.
    mpPropertyTree sound;
    EXPECT_TRUE(ReadText(sound, "<Whole Type=\"s32\" Restriction=\"Limit_s32\" Min=\"0\" Max=\"10\">4</Whole>", 1));
}

/*
 * Property trees are written to XML and read back, and the values that return are compared as
 * text. The first test goes through a file on disk with two pairs of write and read forms, one
 * filling an empty tree and one filling variables declared beforehand. The second loads a document
 * that inherits from another file, changes one inherited value and checks which entries a new
 * write contains.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "mpGenre.h"
#include "mpIterator.h"
#include "mpPropertySet.h"
#include "mpTreeTestSupport.h"
#include "mpXMLSerializer.h"
#include "oxXML.h"
#include "TestSupport/tfTestSupport.h"

class mpXMLFormTest : public mpTreeTest
{};

TEST_F(mpXMLFormTest, ValuesRoundTripThroughFiles)
{
    const std::string longText(5000, 'x');
    // Form 3 is read back with 1 and form 2 with 0; the two numbers go to separate calls and need
    // not match.
    struct Case
    {
        s32 m_iWrite;
        s32 m_iRead;
    } cases[] = {{3, 1}, {2, 0}};
    for (const Case& c : cases)
    {
        mpPropertyTree source;
        source.AddVariable("A/F", (f32*)nullptr, mpEFlag_SAVABLE, "a float");
        source.AddVariable("A/S", (s32*)nullptr, 0);
        source.AddVariable("Long", (oxString*)nullptr, 0);
        source.AddVariable("Empty", (oxString*)nullptr, 0);
        source.AddVariable("Data", (oxString*)nullptr, mpEFlag_CDATA);
        source.FindByPath("A/F")->GetRawVariable()->FromString(oxString("2.5"));
        source.FindByPath("A/S")->GetRawVariable()->FromString(oxString("-9"));
        source.FindByPath("Long")->GetRawVariable()->FromString(oxString(longText.c_str()));
        // The text holds "]]>", which ends a CDATA section, so it cannot sit unchanged inside a
        // single one.
        source.FindByPath("Data")->GetRawVariable()->FromString(oxString("a<b ]]> c"));
        const std::string file = std::string(tfTestTempRoot()) + "/props" + std::to_string(c.m_iWrite) + ".xml";
        mpIterator it;
        source.GetIterator(it);
        ASSERT_TRUE(mpIteratorSerializeXMLFile(it, file.c_str(), c.m_iWrite));

        mpPropertyTree target;
        // Read form 1 gets no declarations, so the lookups below succeed only if reading creates
        // the variables.
        if (c.m_iRead == 0)
        {
            target.AddVariable("A/F", (f32*)nullptr, 0);
            target.AddVariable("A/S", (s32*)nullptr, 0);
            target.AddVariable("Long", (oxString*)nullptr, 0);
            target.AddVariable("Empty", (oxString*)nullptr, 0);
            target.AddVariable("Data", (oxString*)nullptr, 0);
        }
        target.CreateRoot();
        oxXML doc;
        ASSERT_TRUE(doc.LoadFromFile(file.c_str()));
        ASSERT_TRUE(mpSerializeXML(*target.GetRoot(), &doc, c.m_iRead, nullptr));
        EXPECT_EQ("2.5", Text(target, "A/F"));
        EXPECT_EQ("-9", Text(target, "A/S"));
        EXPECT_EQ(longText, Text(target, "Long"));
        EXPECT_EQ("", Text(target, "Empty"));
        // Nothing was declared in this target, so type, flag and help must come from the file.
        if (c.m_iWrite == 3)
        {
            EXPECT_EQ("a<b ]]> c", Text(target, "Data"));
            EXPECT_STREQ("f32", target.FindByPath("A/F")->GetRawVariable()->GetTypeName());
            EXPECT_TRUE(target.FindByPath("A/F")->GetRawVariable()->HasFlag(mpEFlag_SAVABLE));
            EXPECT_STREQ("a float", target.FindByPath("A/F")->GetHelp().c_str());
        }
    }
}

TEST_F(mpXMLFormTest, InheritedValuesAreLeftOutOnWrite)
{
    const std::string dir = tfTestTempRoot();
    // Each temporary stream closes at the end of its statement, so both files are complete before
    // the load.
    std::ofstream(dir + "/base.xml") << "<Base>1</Base><Shared>b</Shared>";
    std::ofstream(dir + "/child.xml") << "<Inherits file=\"base.xml\"/><Own>2</Own>";
    oxXML doc;
    ASSERT_TRUE(doc.LoadFromFile((dir + "/child.xml").c_str()));
    mpPropertyTree tree;
    tree.CreateRoot();
    ASSERT_TRUE(mpSerializeXML(*tree.GetRoot(), &doc, 1, nullptr));
    ASSERT_NE(nullptr, tree.FindByPath("Base"));
    EXPECT_TRUE(tree.FindByPath("Base")->GetRawVariable()->HasFlag(mpEFlag_INHERITED));
    EXPECT_FALSE(tree.FindByPath("Own")->GetRawVariable()->HasFlag(mpEFlag_INHERITED));
    // Shared arrives as "b" from the base file; changing it makes it differ from what is
    // inherited.
    tree.FindByPath("Shared")->GetRawVariable()->FromString(oxString("changed"));

    oxXML out;
    ASSERT_TRUE(mpSerializeXML(*tree.GetRoot(), &out, 3, nullptr));
    // Base kept its inherited value and is omitted, while Own and the changed Shared are written.
    EXPECT_EQ(nullptr, out.FindPath("Base"));
    ASSERT_NE(nullptr, out.FindPath("Own"));
    ASSERT_NE(nullptr, out.FindPath("Shared"));
    EXPECT_STREQ("changed", out.FindPath("Shared")->GetData());
}

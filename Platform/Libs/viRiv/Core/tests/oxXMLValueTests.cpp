// Typed reads of element texts: numbers, booleans, texts and colours; a miss leaves
// the target as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "TestSupport/tfStringTable.h"
#include "oxXML.h"
#include "oxXMLValue.h"

namespace
{
// The document is a member, so a test's calls of Holding parse into the same m_Doc one after
// another. Use an answered root before the next call.
class XMLValue : public ::testing::Test
{
protected:
    void SetUp() override { tfEnsureStringTable(); }
    // <Root><V>text</V></Root>, answering the root.
    oxXMLElement* Holding(const std::string& text)
    {
        // The text goes in unescaped, so a case must not hold markup characters. A failed parse is
        // noted, but the test runs on.
        EXPECT_TRUE(m_Doc.Parse(("<Root><V>" + text + "</V></Root>").c_str()));
        return m_Doc.GetFirstChild();
    }
    oxXML m_Doc;
};
} // namespace

TEST_F(XMLValue, NumbersAfterBlanks)
{
    struct Case
    {
        const char* text;
        bool ok;
        f32 f;
        s32 i;
    };
    // The integer read stops at the first character that is no digit: "1e3" gives 1 where the
    // float read gives 1000. The float read takes a small e as exponent but not a capital one, so
    // "1E3" is 1. 4294967297 is 2^32 + 1 and wraps to 1 as an integer. 1e99 is too large for a
    // float and becomes infinity, still a success.
    const Case cases[] = {
        {"12", true, 12.0f, 12},
        {"  -1", true, -1.0f, -1},
        {"2.5", true, 2.5f, 2},
        {"1e3", true, 1000.0f, 1},
        {"1E3", true, 1.0f, 1},
        {".5", true, 0.5f, -7},
        {"7abc", true, 7.0f, 7},
        {"true", false, -7.0f, -7},
        {"", false, -7.0f, -7},
        {"-", false, -7.0f, -7},
        {"4294967297", true, 4294967297.0f, 1},
        {"1e99", true, HUGE_VALF, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        oxXMLElement* root = Holding(c.text);
        // No text in the table reads as -7, so finding -7 afterwards means that the target was not
        // written.
        f32 f = -7.0f;
        s32 i = -7;
        EXPECT_EQ(c.ok, oxXMLReadValue(root, "V", f));
        EXPECT_EQ(c.f, f);
        // The ok column speaks for the float read. The integer read has its own answer, taken from
        // the expected value: ".5" is a float but has no digit before the point, so the integer
        // read misses.
        const bool integer = c.i != -7;
        EXPECT_EQ(integer, oxXMLReadValue(root, "v", i)); // names without case
        EXPECT_EQ(c.i, i);
    }
}

TEST_F(XMLValue, UnsignedBooleanAndMissingElements)
{
    // A sign is accepted for unsigned targets, and -1 wraps to the largest u32.
    oxXMLElement* root = Holding("-1");
    u32 u = 5;
    EXPECT_TRUE(oxXMLReadValue(root, "V", u));
    EXPECT_EQ(0xFFFFFFFFu, u);
    // Set back to 5 so that one check after the three misses proves that none of them wrote.
    u = 5;
    EXPECT_FALSE(oxXMLReadValue(root, "W", u));
    EXPECT_FALSE(oxXMLReadValue(root, "VV", u)); // the whole name
    EXPECT_FALSE(oxXMLReadValue(nullptr, "V", u));
    EXPECT_EQ(5u, u);

    struct Case
    {
        const char* text;
        bool ok;
        bool value;
    };
    // The number is cut to its low byte before it becomes a boolean: 256 leaves 0 and reads false,
    // 257 leaves 1 and reads true. The words "true" and "false" are misses, so b keeps its
    // starting true even for "false".
    for (const Case& c : {Case{"1", true, true}, Case{"0", true, false}, Case{"256", true, false},
                          Case{"257", true, true}, Case{"true", false, true}, Case{"false", false, true}})
    {
        bool b = true;
        EXPECT_EQ(c.ok, oxXMLReadValue(Holding(c.text), "V", b)) << c.text;
        EXPECT_EQ(c.value, b) << c.text;
    }
}

TEST_F(XMLValue, TextsAndTheOwnTextBesideChildren)
{
    // Layer has a text of its own, wrapped in line breaks and blanks, before a child element. The
    // read must trim it and leave the child's "ARRAY" out.
    ASSERT_TRUE(m_Doc.Parse("<Root><Layer>\n  Noise\n  <Type>ARRAY</Type>\n</Layer><E/></Root>"));
    oxXMLElement* layer = m_Doc.GetFirstChild()->FindPath("Layer");
    ASSERT_NE(nullptr, layer);
    oxFixedString name("keep");
    // A null name reads the element itself instead of looking for a child.
    EXPECT_TRUE(oxXMLReadValue(layer, nullptr, name));
    EXPECT_STREQ("Noise", name.c_str());
    oxString type;
    EXPECT_TRUE(oxXMLReadValue(layer, "type", type));
    EXPECT_STREQ("ARRAY", type.c_str());
    // An element that exists but is empty is a hit and clears the target, unlike a missing one,
    // which keeps it.
    oxString empty("keep");
    EXPECT_TRUE(oxXMLReadValue(m_Doc.GetFirstChild(), "E", empty));
    EXPECT_STREQ("", empty.c_str());
    EXPECT_FALSE(oxXMLReadValue(m_Doc.GetFirstChild(), "Nope", name));
    EXPECT_STREQ("Noise", name.c_str());
}

TEST_F(XMLValue, Colours)
{
    struct Case
    {
        const char* text;
        bool ok;
        u8 r, g, b, a;
    };
    // Parts are cut to a byte: 256 becomes 0 and -1 becomes 255. A missing fourth part gives alpha
    // 255. With fewer than three numbers nothing is written, so "1,2" leaves all four bytes at 9.
    const Case cases[] = {
        {"10,20,30", true, 10, 20, 30, 255},
        {"10, 20, 30, 40", true, 10, 20, 30, 40},
        {"256,-1,3", true, 0, 255, 3, 255},
        {"1;2;3", true, 1, 2, 3, 255},
        {"", false, 9, 9, 9, 9},
        {"1,2", false, 9, 9, 9, 9},
        {"a,b,c", false, 9, 9, 9, 9},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        u8 rgba[4] = {9, 9, 9, 9};
        EXPECT_EQ(c.ok, oxXMLReadColor(Holding(c.text), "V", rgba));
        EXPECT_EQ(c.r, rgba[0]);
        EXPECT_EQ(c.g, rgba[1]);
        EXPECT_EQ(c.b, rgba[2]);
        EXPECT_EQ(c.a, rgba[3]);
    }
}

TEST_F(XMLValue, ReadS32OfElementsAndAttributes)
{
    const struct
    {
        const char* m_pText;
        bool m_bOk;
        s32 m_iValue;
    } cases[] = {
        {"12", true, 12}, {" \t\r\n-3", true, -3}, {"8 and more", true, 8}, {"x1", false, -7}, {"", false, -7},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_pText);
        // The same text is placed in the attribute and in the element, so both overloads must
        // agree on one expected value.
        ASSERT_TRUE(m_Doc.Parse((std::string("<Root Flag=\"") + c.m_pText + "\">" + c.m_pText + "</Root>").c_str()));
        const oxXMLElement* root = m_Doc.GetFirstChild();
        s32 fromText = -7, fromAttribute = -7;
        EXPECT_EQ(oxXML::ReadS32(root, fromText), c.m_bOk);
        EXPECT_EQ(fromText, c.m_iValue);
        EXPECT_EQ(oxXML::ReadS32(root->FindAttribute("Flag"), fromAttribute), c.m_bOk);
        EXPECT_EQ(fromAttribute, c.m_iValue);
    }
    s32 untouched = 5;
    // The casts pick the overload, since a bare nullptr would fit both pointer types.
    EXPECT_FALSE(oxXML::ReadS32((const oxXMLElement*)nullptr, untouched));
    EXPECT_FALSE(oxXML::ReadS32((const oxXMLAttribute*)nullptr, untouched));
    EXPECT_EQ(untouched, 5);
}

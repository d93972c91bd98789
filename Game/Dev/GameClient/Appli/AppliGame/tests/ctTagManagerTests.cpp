/*
 * Feeds small XML texts to the tag manager and checks the tree it builds, along with the errors it
 * logs when names repeat or families run out. A test passes its text to the fixture's Load, which
 * goes through a real file on disk, then looks tags up by name and compares them. The log recorder
 * lives beside the manager, so a test can check both the outcome and the messages that came with
 * it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "TestSupport/tfStringTable.h"
#include "agTagManager.h"
#include "TestSupport/tfTestSupport.h"

namespace
{
class TagTest : public ::testing::Test
{
protected:
    // Writes the tag file text and loads it.
    bool Load(const std::string& xml)
    {
        const std::string path = std::string(tfTestTempRoot()) + "/Tags_TEST.cfg";
        FILE* f = std::fopen(path.c_str(), "w");
        // ASSERT_NE returns without a value and would not compile in a bool function, hence
        // EXPECT_NE and the separate null check.
        EXPECT_NE(nullptr, f);
        if (!f)
            return false;
        std::fputs(xml.c_str(), f);
        // Closing flushes the buffered text; LoadFile opens the file by path and could otherwise
        // find it empty.
        std::fclose(f);
        const bool result = m_oTags.LoadFile(path.c_str());
        std::remove(path.c_str());
        return result;
    }
    ctTag* Tag(const char* name) { return m_oTags.GetTag(name); }

    // Members are destroyed in reverse order, so the string table and log exist before the manager
    // and outlive it.
    tfStringTableFirst m_oTable;
    tfRecordingLog m_oLog;
    agTagManager m_oTags;
};
} // namespace

// Indices run depth first in file order. Roots take family bits from the top down and descendants
// share their root's bit. The relative index is the place among siblings, but for a root it equals
// the global index: B gives 4, not 1.
TEST_F(TagTest, TreeGivesIndicesFamiliesAndDepths)
{
    ASSERT_TRUE(Load("<A><A1/><A2><A21/></A2></A><B/>"));
    EXPECT_EQ(&m_oTags, ctTagManager::s_GetInstance());
    const struct
    {
        const char* name;
        s32 index;
        u32 family;
        s32 depth;
        const char* parent;
        s32 relative;
    } cases[] = {
        {"A", 0, 0x80000000u, 0, nullptr, 0}, {"A1", 1, 0x80000000u, 1, "A", 0},    {"A2", 2, 0x80000000u, 1, "A", 1},
        {"A21", 3, 0x80000000u, 2, "A2", 0},  {"B", 4, 0x40000000u, 0, nullptr, 4},
    };
    ASSERT_EQ(std::size(cases), m_oTags.GetTagCount());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ctTag* tag = Tag(c.name);
        // ASSERT, because the tag is dereferenced below.
        ASSERT_NE(nullptr, tag);
        EXPECT_EQ(tag, m_oTags.GetTagByIndex((u32)c.index));
        EXPECT_EQ(c.index, tag->GetIndex());
        EXPECT_EQ(c.family, tag->GetFamily());
        EXPECT_EQ(c.depth, tag->GetDepth());
        EXPECT_EQ(c.parent ? Tag(c.parent) : nullptr, tag->GetParent());
        EXPECT_EQ(c.relative, tag->GetRelativeIndex());
    }
    ASSERT_EQ(2u, Tag("A")->GetChildren().size());
    EXPECT_EQ(Tag("A2"), Tag("A")->GetChildren()[1]);
    EXPECT_TRUE(m_oLog.m_Records.empty());
}

TEST_F(TagTest, NamesDifferingInCaseAreOneTag)
{
    ASSERT_TRUE(Load("<Vehicle><Car/></Vehicle>"));
    EXPECT_EQ(Tag("Car"), Tag("CAR"));
    EXPECT_EQ(Tag("vehicle"), Tag("Vehicle"));
    EXPECT_EQ(nullptr, Tag("Bus"));
    // Declaring a known name returns null, and the error carries the spelling of the refused call.
    EXPECT_EQ(nullptr, m_oTags.DeclareTag("CAR"));
    EXPECT_TRUE(m_oLog.Has(oxLogType_ERROR, "Tag <CAR> is already declared"));
}

TEST_F(TagTest, RepeatedNamesAreReportedAndTheirSubtreesSkipped)
{
    // A child repeating its parent's name, and a family named twice (which uses no bit):
    // reported as errors of the file, whose load fails, and the rest is kept.
    EXPECT_FALSE(Load("<A><A><Deep/></A><A1/></A><A/><B/>"));
    // One error for the A inside A and one for the second root A. Deep sits under a refused tag,
    // so it is never declared.
    EXPECT_EQ(2u, m_oLog.Count(oxLogType_ERROR, "Tag <A> is already declared"));
    EXPECT_EQ(0u, m_oLog.Count(oxLogType_ERROR_BUILD));
    EXPECT_EQ(nullptr, Tag("Deep"));
    // A, A1 and B remain.
    EXPECT_EQ(3u, m_oTags.GetTagCount());
    EXPECT_EQ(1u, Tag("A")->GetChildren().size());
    EXPECT_EQ(0x40000000u, Tag("B")->GetFamily());
}

TEST_F(TagTest, TheThirtyThirdFamilyEndsTheLoad)
{
    std::string xml;
    // 34 roots put two past the limit of 32, so the single log record expected below shows that
    // loading stops at the first refusal.
    for (int i = 0; i < 34; ++i)
        xml += "<F" + std::to_string(i) + "/>";
    EXPECT_FALSE(Load(xml));
    EXPECT_EQ(32u, m_oTags.GetTagCount());
    // The 32nd family gets the lowest bit: 0x80000000 >> 31 is 1.
    EXPECT_EQ(0x1u, Tag("F31")->GetFamily());
    EXPECT_EQ(nullptr, Tag("F32"));
    EXPECT_TRUE(m_oLog.Has(oxLogType_ERROR, "Maximum number of tag parent reached <32>, check <Tag.cfg>"));
    EXPECT_EQ(1u, m_oLog.m_Records.size());
    EXPECT_EQ("AppliTag", m_oLog.m_Records[0].m_sModule);
}

// Descent is strict and one way: A is not its own descendant, and A1 is not below A11. Family
// depends on the root alone, so the siblings A1 and A2 share one.
TEST_F(TagTest, DescendantsAndFamilies)
{
    ASSERT_TRUE(Load("<A><A1><A11/></A1><A2/></A><B><B1/></B>"));
    const struct
    {
        const char* ancestor;
        const char* tag;
        bool descendant;
        bool sameFamily;
    } cases[] = {
        {"A", "A1", true, true},    {"A", "A11", true, true},  {"A1", "A11", true, true},
        {"A11", "A1", false, true}, {"A1", "A2", false, true}, {"A", "A", false, true},
        {"A", "B1", false, false},  {"B", "B1", true, true},   {"A2", "A11", false, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.ancestor) + " > " + c.tag);
        EXPECT_EQ(c.descendant, ctTag::IsDescendantOf(Tag(c.ancestor), Tag(c.tag)));
        EXPECT_EQ(c.sameFamily, ctTag::IsSameFamily(Tag(c.ancestor), Tag(c.tag)));
    }
}

TEST_F(TagTest, StopForgetsEveryTagAndAMissingFileLoadsNothing)
{
    ASSERT_TRUE(Load("<A><A1/></A>"));
    EXPECT_TRUE(m_oTags.Stop());
    EXPECT_EQ(0u, m_oTags.GetTagCount());
    EXPECT_EQ(nullptr, Tag("A"));

    EXPECT_FALSE(m_oTags.LoadFile("Data/Config/NoSuchTags.cfg"));
    EXPECT_EQ(0u, m_oTags.GetTagCount());
    cmIgniteContext context;
    EXPECT_TRUE(m_oTags.Ignite(context)); // whatever the tag file gives
}

// The cursor base: the selection messages SetSelection and SelectOnly send, the
// pattern reset, the list helpers, and a new cursor's identity and property.
#include <gtest/gtest.h>

#include "camEvent.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "oxString.h"
#include "v3CursorTestSupport.h"

namespace
{
class Cursor : public v3CursorWorldTest
{
protected:
    void SetUp() override
    {
        v3CursorWorldTest::SetUp();
        // Comes after the base SetUp, which opens the messenger and puts it in the context.
        v3Cursor::s_SetViewContext(&m_oContext);
    }
    void TearDown() override
    {
        // The context pointer is static and points into this fixture, so it must be cleared before
        // the fixture goes, or it would dangle into the next test.
        v3Cursor::s_SetViewContext(nullptr);
        v3CursorWorldTest::TearDown();
    }
    v3RecordingCursor m_oCursor;
};

// Deselections go out first, in held order, then selections in wanted order. For "cad" to "dab", c
// is no longer wanted and gives "D c", a and d are in both lists and stay silent, and b gives "S
// b". The order of the wanted list alone is no difference: "ab" to "ba" sends nothing.
TEST_F(Cursor, SetSelectionSendsTheDifferenceAndLeavesTheListToTheMessages)
{
    // In the "bcc" row c is sent twice: the held list does not change between the sends, so the
    // second c still counts as new.
    const struct
    {
        const char* m_szHeld;
        const char* m_szWanted;
        std::vector<std::string> m_vMessages;
    } rows[] = {
        {"ab", "ab", {}},
        {"ab", "ba", {}},
        {"abc", "", {"D a", "D b", "D c"}},
        {"ab", "bcc", {"D a", "S c", "S c"}},
        {"", "d", {"S d"}},
        {"cad", "dab", {"D c", "S b"}},
    };
    for (const auto& row : rows)
    {
        v3RecordingCursor cursor;
        cursor.Hold(VectorOf(row.m_szHeld));
        // The record belongs to the fixture and runs across rows, so each row starts by dropping
        // the previous one's messages.
        m_vMessages.clear();
        cursor.SetSelection(ListOf(row.m_szWanted));
        EXPECT_EQ(row.m_vMessages, m_vMessages) << row.m_szHeld << " -> " << row.m_szWanted;
        // No cursor manager hands the messages back: the list is as it was.
        EXPECT_EQ(row.m_szHeld, Letters(cursor.GetSelection()));
    }
}

// With "abc" and b, only a and c are deselected; b is already held, so no "S b" follows. A null
// entity deselects everything held and selects nothing.
TEST_F(Cursor, SelectOnlyDeselectsTheOthersAndSelectsOnlyANewEntity)
{
    const struct
    {
        const char* m_szHeld;
        char m_cOnly; // 0: null
        std::vector<std::string> m_vMessages;
    } rows[] = {
        {"a", 'a', {}},
        {"abc", 'b', {"D a", "D c"}},
        {"", 0, {}},
        {"ab", 0, {"D a", "D b"}},
        {"a", 'c', {"D a", "S c"}},
        {"", 'd', {"S d"}},
    };
    for (const auto& row : rows)
    {
        v3RecordingCursor cursor;
        cursor.Hold(VectorOf(row.m_szHeld));
        m_vMessages.clear();
        cursor.SelectOnly(row.m_cOnly ? &m_aEntities[row.m_cOnly - 'a'] : nullptr);
        EXPECT_EQ(row.m_vMessages, m_vMessages) << row.m_szHeld << " only " << (row.m_cOnly ? row.m_cOnly : '-');
    }
}

TEST_F(Cursor, ResetTakesOutTheEntitiesOfOnePatternAndKeepsTheOrderOfTheOthers)
{
    // The ids are read from the patterns instead of assumed. The row with 7 expects an id that
    // matches neither of them.
    const s32 a = m_pPatternA->GetId();
    const s32 b = m_pPatternB->GetId();
    ASSERT_NE(a, b);
    const struct
    {
        const char* m_szHeld;
        s32 m_iPattern;
        const char* m_szLeft;
    } rows[] = {
        {"abcd", 7, "abcd"}, {"ab", a, ""}, {"cadb", b, "ab"}, {"cadb", a, "cd"}, {"", a, ""},
    };
    // Resetting "cadb" by pattern B takes out c and d and leaves "ab"; by pattern A it leaves
    // "cd".
    for (const auto& row : rows)
    {
        v3RecordingCursor cursor;
        cursor.Hold(VectorOf(row.m_szHeld));
        cursor.Reset(row.m_iPattern);
        EXPECT_EQ(row.m_szLeft, Letters(cursor.GetSelection())) << row.m_szHeld << " reset " << row.m_iPattern;
    }
    // Reset edits the list directly: although a context is installed, no row sent a deselection.
    EXPECT_TRUE(m_vMessages.empty());
}

TEST_F(Cursor, TheListHoldsAnEntityOnceInArrivalOrder)
{
    EXPECT_TRUE(m_oCursor.Take(c()));
    EXPECT_TRUE(m_oCursor.Take(a()));
    // A refused duplicate keeps its first place, so the list reads "ca" and not "ac".
    EXPECT_FALSE(m_oCursor.Take(c()));
    EXPECT_FALSE(m_oCursor.Take(nullptr));
    EXPECT_EQ("ca", Letters(m_oCursor.GetSelection()));
    EXPECT_TRUE(m_oCursor.IsSelected(a()));
    EXPECT_FALSE(m_oCursor.IsSelected(b()));
    EXPECT_FALSE(m_oCursor.Drop(b()));
    EXPECT_TRUE(m_oCursor.Drop(c()));
    EXPECT_EQ("a", Letters(m_oCursor.GetSelection()));
    m_oCursor.Hold(VectorOf("bd"));
    // The list is "abd" here. It is emptied without a message, unlike SelectOnly with null, which
    // sends one deselection per entity.
    m_oCursor.OnDeselectAll();
    EXPECT_TRUE(m_oCursor.GetSelection().empty());
    EXPECT_TRUE(m_vMessages.empty());
}

TEST_F(Cursor, ANewCursorHasNoNameIdMinusOneAndItsPropertyFollowsTheId)
{
    v3RecordingCursor cursor;
    EXPECT_STREQ("", cursor.GetName().c_str());
    EXPECT_EQ(-1, cursor.GetId());
    EXPECT_TRUE(cursor.GetSelection().empty());
    // Looks the property up afresh on each call. ASSERT macros cannot be used in a lambda that
    // returns a value, so the null cases are guarded by hand after each EXPECT.
    auto read = [&cursor]() {
        mpProperty* property = cursor.GetProperty("CursorId");
        EXPECT_NE(nullptr, property);
        mpBaseVariable* variable = property ? property->GetVariable(&cursor) : nullptr;
        EXPECT_NE(nullptr, variable);
        if (!variable)
            return std::string("none");
        EXPECT_TRUE(variable->HasFlag(mpEFlag_READONLY));
        EXPECT_EQ(mpEGenre_Protected, variable->GetGenre());
        oxString text;
        variable->ToString(text);
        return std::string(text.c_str());
    };
    EXPECT_EQ("-1", read());
    cursor.SetName("PLACEMENT");
    cursor.SetId(1);
    EXPECT_STREQ("PLACEMENT", cursor.GetName().c_str());
    EXPECT_EQ("1", read());
    // The name is not exposed as a property under this name, and an unknown property name gives
    // null.
    EXPECT_EQ(nullptr, cursor.GetProperty("CursorName"));
    // The escape and right-button-up answers of the base.
    EXPECT_FALSE(cursor.OnCursorEsc(camEvent()));
    EXPECT_FALSE(cursor.OnMouseUpRight(camEvent()));
}

TEST_F(Cursor, WithoutAViewContextASelectionChangeIsReportedAndNothingIsSent)
{
    v3Cursor::s_SetViewContext(nullptr);
    m_oCursor.Hold(VectorOf("a"));
    m_oCursor.SelectOnly(b());
    m_oCursor.SetSelection(ListOf("c"));
    EXPECT_TRUE(m_vMessages.empty());
    // Each unsent message is one error. SelectOnly(b) would deselect a and select b; the list
    // still holds a, so SetSelection of c would deselect a and select c: two and two make four.
    EXPECT_EQ(4u, m_oLog.CountFrom(oxLogType_ERROR, "CURSORMANAGER"));
}
} // namespace

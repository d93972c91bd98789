/*
 * Exercises pesSkiTransportManager: which components it lists, when it marks its lines as changed,
 * which events it sends, and how both lists are saved and loaded. The tests make components
 * straight from the pools and report them by hand through OnComponentAdded and OnComponentRemoved,
 * so nothing is listed until such a call is made after Ignite. Saved chunks refer to components by
 * their place in the objects vector, counted from 1. Expected bytes come from golden files or are
 * built word by word.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TestSupport/sbChunkBytes.h"
#include "pesPluginPoolsWorld.h"
#include "pesSkiTransportManager.h"

namespace
{
class MainManagerSkiTransport : public pesPluginPoolsTest
{
protected:
    void SetUp() override
    {
        // The base fixture makes the pools and the recorder that the tests use, so it is set up
        // before the manager, and TearDown goes the other way round.
        pesPluginPoolsTest::SetUp();
        m_pSki = std::make_unique<pesSkiTransportManager>();
    }
    void TearDown() override
    {
        m_pSki.reset();
        pesPluginPoolsTest::TearDown();
    }
    void Ignite()
    {
        cmIgniteContext context;
        ASSERT_TRUE(m_pSki->Ignite(context));
    }
    // Copies the manager's list into a vector so that contents and order can be compared in one
    // step.
    std::vector<pesCoSkiLine*> Lines() const { return {m_pSki->GetSkiLines().begin(), m_pSki->GetSkiLines().end()}; }
    std::vector<pesCoSkiSlope*> Slopes() const
    {
        return {m_pSki->GetSkiSlopes().begin(), m_pSki->GetSkiSlopes().end()};
    }
    // Made without an entity, and the manager does not learn of it until the test reports it.
    pesCoSkiLine* NewLine() { return static_cast<pesCoSkiLine*>(m_pLines->CreateComponent(nullptr, nullptr)); }
    pesCoSkiSlope* NewSlope() { return static_cast<pesCoSkiSlope*>(m_pSlopes->CreateComponent(nullptr, nullptr)); }

    std::unique_ptr<pesSkiTransportManager> m_pSki;
};
} // namespace

TEST_F(MainManagerSkiTransport, LinesAndSlopesAreListedFromIgniteOnAndLinesMarkTheChange)
{
    EXPECT_EQ(m_pSki.get(), pesSkiTransportManager::s_GetInstance());
    EXPECT_STREQ("pesSkiTransportManager", m_pSki->GetName().c_str());
    // A line reported before Ignite is dropped for good: Ignite does not pick it up later, and the
    // rows below expect lists without it.
    pesCoSkiLine* early = NewLine();
    m_pSki->OnComponentAdded(nullptr, early);
    EXPECT_TRUE(Lines().empty());
    EXPECT_FALSE(m_pSki->IsSkiLinesChanged());
    Ignite();
    EXPECT_STREQ("PESCOSKILINE", m_pSki->GetSkiLineFilter().c_str());
    EXPECT_STREQ("PESCOSKISLOPE", m_pSki->GetSkiSlopeFilter().c_str());
    // Ignite marks the lines as changed by itself, although the list is still empty.
    EXPECT_TRUE(m_pSki->IsSkiLinesChanged());

    pesCoSkiLine* line = NewLine();
    pesCoSkiSlope* slope = NewSlope();
    ceComponent* tourist = m_pTourists->CreateComponent(nullptr, nullptr);
    // The rows run in order on one manager, so each expects what the earlier rows left behind. The
    // slope row, for example, still finds the line added by the first row.
    const struct
    {
        const char* m_szCase;
        ceComponent* m_pComponent;
        bool m_bAdd;
        std::vector<pesCoSkiLine*> m_vLines;
        std::vector<pesCoSkiSlope*> m_vSlopes;
        // Set when the list of lines really changes; adding or removing a slope does not set it,
        // nor does removing a line that was not listed.
        bool m_bChanged;
        // The number and component of each event: 37 when a component enters a list, 38 when it
        // leaves one, and nothing when the call changes no list.
        std::vector<std::pair<s32, void*>> m_vEvents;
    } rows[] = {
        {"a line is added", line, true, {line}, {}, true, {{37, line}}},
        {"a slope is added", slope, true, {line}, {slope}, false, {{37, slope}}},
        {"a tourist is not ski", tourist, true, {line}, {slope}, false, {}},
        {"a line never listed is removed", early, false, {line}, {slope}, false, {}},
        {"a slope is removed", slope, false, {line}, {}, false, {{38, slope}}},
        {"the slope again", slope, false, {line}, {}, false, {}},
        {"the listed line is removed", line, false, {}, {}, true, {{38, line}}},
    };
    for (const auto& row : rows)
    {
        // Flag and events add up across calls, so both are cleared to let a row see its own effect
        // alone.
        m_pSki->ClearSkiLinesChanged();
        m_pRecorder->m_vEvents.clear();
        if (row.m_bAdd)
            m_pSki->OnComponentAdded(nullptr, row.m_pComponent);
        else
            m_pSki->OnComponentRemoved(nullptr, row.m_pComponent);
        EXPECT_EQ(row.m_vLines, Lines()) << row.m_szCase;
        EXPECT_EQ(row.m_vSlopes, Slopes()) << row.m_szCase;
        EXPECT_EQ(row.m_bChanged, m_pSki->IsSkiLinesChanged()) << row.m_szCase;
        EXPECT_EQ(row.m_vEvents, m_pRecorder->m_vEvents) << row.m_szCase;
    }
}

TEST_F(MainManagerSkiTransport, AResetOfSceneZeroEmptiesBothLists)
{
    Ignite();
    m_pSki->OnComponentAdded(nullptr, NewLine());
    m_pSki->OnComponentAdded(nullptr, NewSlope());
    // Resetting another scene succeeds but leaves the lists as they are.
    EXPECT_TRUE(m_pSki->Reset(3));
    EXPECT_EQ(1u, Lines().size());
    EXPECT_TRUE(m_pSki->Stop());
    // Stop keeps the lists; it takes the reset of scene 0 to empty them.
    EXPECT_EQ(1u, Slopes().size());
    EXPECT_TRUE(m_pSki->Reset(0));
    EXPECT_TRUE(Lines().empty());
    EXPECT_TRUE(Slopes().empty());
    EXPECT_TRUE(m_pSki->CanSave(0));
}

TEST_F(MainManagerSkiTransport, ListsRoundTripByteForByteAndAVersionZeroChunkKeepsTheSlopes)
{
    Ignite();
    pesCoSkiLine* first = NewLine();
    pesCoSkiLine* second = NewLine();
    pesCoSkiSlope* slope = NewSlope();
    // Added in the reverse of creation order, so the round trip shows that the order of adding is
    // what gets saved.
    m_pSki->OnComponentAdded(nullptr, second);
    m_pSki->OnComponentAdded(nullptr, first);
    m_pSki->OnComponentAdded(nullptr, slope);
    // The place in this vector gives the saved id: first is 1, second is 2, slope is 3.
    const std::vector<const void*> objects = {first, second, slope};
    const std::vector<u8> bytes = Write(*m_pSki, objects);
    tfExpectGolden(Golden("ski_transport_lists_v1.bin"), bytes);

    m_pSki->Reset(0);
    // Reads the golden file instead of the bytes just written, so the stored format itself has to
    // load.
    ASSERT_TRUE(Read(ReadGolden("ski_transport_lists_v1.bin"), *m_pSki, objects));
    EXPECT_EQ((std::vector<pesCoSkiLine*>{second, first}), Lines());
    EXPECT_EQ((std::vector<pesCoSkiSlope*>{slope}), Slopes());
    EXPECT_EQ(ReadGolden("ski_transport_lists_v1.bin"), Write(*m_pSki, objects));

    // A version 0 chunk holds the lines only.
    const std::vector<u8> older = sbChunkBytes(0, [](oxStreamIO& out) {
        // One line with id 1, which is first. It replaces the two listed lines, and the slope
        // stays because the chunk says nothing about slopes.
        sbPut<u32>(out, 1);
        sbPut<u32>(out, 1);
    });
    ASSERT_TRUE(Read(older, *m_pSki, objects));
    EXPECT_EQ((std::vector<pesCoSkiLine*>{first}), Lines());
    EXPECT_EQ((std::vector<pesCoSkiSlope*>{slope}), Slopes());
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(MainManagerSkiTransport, AnotherSceneWritesAnEmptyChunkAndBrokenListsAreRefused)
{
    Ignite();
    pesCoSkiLine* line = NewLine();
    pesCoSkiSlope* slope = NewSlope();
    m_pSki->OnComponentAdded(nullptr, line);
    m_pSki->OnComponentAdded(nullptr, slope);
    const std::vector<u8> empty = sbChunkBytes(1, [](oxStreamIO&) {});
    // For scene 1 the chunk has its version but no body, and reading it back for that scene leaves
    // the lists alone.
    EXPECT_EQ(empty, Write(*m_pSki, {line, slope}, 1));
    ASSERT_TRUE(Read(empty, *m_pSki, {}, 1));
    EXPECT_EQ((std::vector<pesCoSkiLine*>{line}), Lines());

    const std::vector<const void*> objects = {line, slope};
    const struct
    {
        const char* m_szCase;
        // The words are a line count, the line ids, a slope count and the slope ids. In {2, 1, 2,
        // 1, 1} the two lines are id 1, a line, and id 2, a slope that is dropped; the single
        // slope is id 1, a line that is dropped too. The lists become {line} and {}.
        std::vector<u32> m_vWords;
        bool m_bAccepted;
        std::vector<pesCoSkiLine*> m_vLines;
        std::vector<pesCoSkiSlope*> m_vSlopes;
    } rows[] = {
        {"slopes past the chunk", {1, 1, 4, 2}, false, {line}, {slope}},
        {"no slope count", {1, 1}, false, {line}, {slope}},
        {"a slope among lines and a line among slopes", {2, 1, 2, 1, 1}, true, {line}, {}},
    };
    for (const auto& row : rows)
    {
        const std::vector<u8> bytes = sbChunkBytes(1, [&](oxStreamIO& out) {
            for (u32 word : row.m_vWords)
                sbPut<u32>(out, word);
        });
        EXPECT_EQ(row.m_bAccepted, Read(bytes, *m_pSki, objects)) << row.m_szCase;
        // A refused chunk must leave both lists as they were, even when its line part could be
        // read.
        EXPECT_EQ(row.m_vLines, Lines()) << row.m_szCase;
        EXPECT_EQ(row.m_vSlopes, Slopes()) << row.m_szCase;
    }
    // In {1, 1, 4, 2} four slopes are announced and one word, 4 bytes, is left.
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR, "pesSkiTransportManager: 4 saved components cannot fit in 4 bytes"));
}

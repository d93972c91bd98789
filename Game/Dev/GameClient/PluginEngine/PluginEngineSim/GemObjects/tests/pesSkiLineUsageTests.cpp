/*
 * Checks the running state of a ski line: passages and the tourists on it, named counters, the
 * open flag and the maintenance value. Most tests walk a table of steps on one line, so the rows
 * build on each other and their order matters.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "pesNewManagerTourist.h"
#include "pesSkiLineWorld.h"

namespace
{
class SkiLineUsage : public pesSkiLineTest
{};
} // namespace

TEST_F(SkiLineUsage, PassagesCountEachUseAndTouristsOnce)
{
    pesCoSkiLine* ski = NewSkiLine({{0, 0}, {100, 0}});
    pesCoGemTourist* a = NewTourist();
    pesCoGemTourist* b = NewTourist();
    // A passage changes two records, a plain count of uses and a list that holds a tourist once,
    // and the line does not link the two itself.
    const auto start = [ski](pesCoGemTourist* t) {
        ski->IncUseFrequency();
        ski->AddTourist(t);
    };
    const auto stop = [ski](pesCoGemTourist* t) {
        ski->DecUseFrequency();
        ski->RemoveTourist(t);
    };
    // The records can drift apart. After a has started twice and b once there are 3 uses and 2
    // tourists; the first stop of a removes it from the list although one of its uses is still
    // counted.
    const struct
    {
        const char* m_szCase;
        std::function<void()> m_fnStep;
        u32 m_uUse;
        u32 m_uUnique;
        std::vector<pesCoGemTourist*> m_vTourists;
    } rows[] = {
        {"an end of use at 0 stays at 0", [&] { stop(a); }, 0, 0, {}},
        {"a starts", [&] { start(a); }, 1, 1, {a}},
        {"a again: the track twice in its path", [&] { start(a); }, 2, 1, {a}},
        {"b starts", [&] { start(b); }, 3, 2, {a, b}},
        {"a stops", [&] { stop(a); }, 2, 1, {b}},
        {"a absent stops again", [&] { stop(a); }, 1, 1, {b}},
        {"a path reset", [&] { ski->ResetFrequencies(); }, 0, 0, {}},
        {"b absent stops", [&] { stop(b); }, 0, 0, {}},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        row.m_fnStep();
        EXPECT_EQ(row.m_uUse, ski->GetUseFrequency());
        EXPECT_EQ(row.m_uUnique, ski->GetUniqueFrequency());
        EXPECT_EQ(row.m_vTourists, std::vector<pesCoGemTourist*>(ski->GetTourists().begin(), ski->GetTourists().end()));
    }
}

TEST_F(SkiLineUsage, ADestroyedTouristLeavesTheLines)
{
    pesCoSkiLine* first = NewSkiLine({{0, 0}, {100, 0}});
    pesCoSkiLine* second = NewSkiLine({{0, 0}, {0, 100}});
    pesCoGemTourist* gone = NewTourist();
    pesCoGemTourist* stays = NewTourist();
    for (pesCoSkiLine* line : {first, second})
    {
        line->IncUseFrequency();
        line->AddTourist(gone);
        line->AddTourist(stays);
    }
    // Destroying the component must take it off every line that lists it, or the lines would keep
    // a dangling pointer. The use count stays at 1, since it is not tied to a tourist.
    m_pTourists->DestroyComponent(gone);
    for (pesCoSkiLine* line : {first, second})
    {
        ASSERT_EQ(1u, (u32)line->GetTourists().size());
        EXPECT_EQ(stays, line->GetTourists()[0]);
        EXPECT_EQ(1u, line->GetUniqueFrequency());
        EXPECT_EQ(1u, line->GetUseFrequency());
    }
}

TEST_F(SkiLineUsage, CountersAreCreatedAtZeroAndWrapAsWords)
{
    pesCoSkiLine* ski = NewSkiLine({{0, 0}, {100, 0}});
    const oxFixedString queue("Queue");
    const oxFixedString rides("Rides");
    // Results wrap at 32 bits: -5 - INT_MAX is -2147483652, and adding 2^32 gives 2147483644,
    // which is INT_MAX - 3. In the same way 7 + INT_MAX becomes INT_MIN + 6.
    const struct
    {
        const char* m_szCase;
        std::function<s32()> m_fnStep;
        s32 m_iResult;
    } rows[] = {
        {"an unknown name is read as 0", [&] { return ski->GetCounter(queue); }, 0},
        {"raised from 0", [&] { return ski->IncCounter(rides, 3); }, 3},
        {"raised again", [&] { return ski->IncCounter(rides, 4); }, 7},
        {"lowered below 0", [&] { return ski->DecCounter(queue, 5); }, -5},
        {"lowered past the lowest word", [&] { return ski->DecCounter(queue, INT_MAX); }, INT_MAX - 3},
        {"raised past the highest word", [&] { return ski->IncCounter(rides, INT_MAX); }, INT_MIN + 6},
        {"a new name lowered", [&] { return ski->DecCounter(oxFixedString("Snow"), -2); }, 2},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_szCase);
        EXPECT_EQ(row.m_iResult, row.m_fnStep());
    }
    // The names used are Queue, Rides and Snow, however often each was changed.
    EXPECT_EQ(3u, (u32)ski->GetCounters().size());
    EXPECT_EQ(INT_MAX - 3, ski->GetCounter(queue));
}

TEST_F(SkiLineUsage, OpenStateAndMaintenance)
{
    pesCoSkiLine* ski = NewSkiLine({{0, 0}, {100, 0}});
    EXPECT_TRUE(ski->IsOpen());
    ski->SetOpen(false); // no manager: only stored
    EXPECT_FALSE(ski->IsOpen());
    pesNewManagerTourist manager;
    ski->SetTourismManager(&manager);
    const struct
    {
        bool m_bOpen;
        u32 m_uChanges;
    } opens[] = {{false, 0}, {true, 1}, {true, 1}, {false, 2}};
    // The manager hears of real changes only: closing a closed line or opening an open one leaves
    // its count as it was.
    for (const auto& row : opens)
    {
        ski->SetOpen(row.m_bOpen);
        EXPECT_EQ(row.m_bOpen, ski->IsOpen());
        EXPECT_EQ(row.m_uChanges, manager.GetOpenChangeCount());
    }
    // The manager is local to this test and the line outlives it, so the pointer is taken back
    // first.
    ski->SetTourismManager(nullptr);

    EXPECT_EQ(100.0f, ski->GetMaintenanceState());
    // NAN keeps the last value, so its row must follow the 42.5 one. The infinities are clamped to
    // 0 and 100 like other values out of range.
    const struct
    {
        f32 m_fIn;
        f32 m_fOut;
    } states[] = {{-5.0f, 0.0f}, {250.0f, 100.0f}, {42.5f, 42.5f}, {NAN, 42.5f}, {-INFINITY, 0.0f}, {INFINITY, 100.0f}};
    for (const auto& row : states)
    {
        ski->SetMaintenanceState(row.m_fIn);
        EXPECT_EQ(row.m_fOut, ski->GetMaintenanceState()) << row.m_fIn;
    }
}

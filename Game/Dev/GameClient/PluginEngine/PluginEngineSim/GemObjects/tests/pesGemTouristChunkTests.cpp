/*
 * Checks saving and loading of a tourist: an exact round trip, the repair of stays from older
 * chunks and the handling of damaged values. The fixture either fills a live tourist with distinct
 * values and saves it, or writes an older chunk field by field in the order the loader reads it.
 * References are stored as ids given by position in an object list, so saving and loading must use
 * lists in the same order. After loading, the tests look at the tourist and also at the hotel,
 * which has to list its guest again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "pesGemTouristWorld.h"

namespace
{
class GemTouristChunk : public pesGemTouristTest
{
protected:
    // A tourist with every field set, guest of the hotel, its action in the building.
    pesCoGemTourist* Filled(pesCoGemTourismBuilding* hotel, pesCoGemTourismBuilding* building)
    {
        pesCoGemTourist* tourist = NewTourist();
        tourist->InitFromLua(m_pLua, Table("{StayDuration = 3, MoneyPerTourist = 80}"));
        // Each gauge gets its own pair of values, for example 2.5 of 20 for the third, so swapped
        // or shifted gauges would show after loading.
        for (u32 i = 0; i < 6; ++i)
        {
            tourist->GetGauges()[i].m_fCurrent = (f32)i + 0.5f;
            tourist->GetGauges()[i].m_fMax = (f32)(10 * i);
        }
        tourist->SetHotel(hotel);
        tourist->SetProfileIndex(2);
        tourist->SetSkiLevel(pesESkiLevel_Black);
        tourist->UpdateFromLuaInfo(m_pLua, Table("{VisualActionName = 'SkiRun', ActionVisualIndex = 1, Hour = 3, "
                                                 "BuildingPointer = 2}"));
        // Replaces the ski run as the current action, so WaitLift is the name expected after
        // loading.
        tourist->UpdateFromLuaInfo(m_pLua, Table("{VisualActionName = 'WaitLift', ActionVisualIndex = 1, Hour = 4}"));
        // Gives the chunk a second object reference besides the hotel, so the round trip can tell
        // the two ids apart.
        tourist->GetAction().m_pBuilding = building;
        // A stay of 3 days has 3 x 8 = 24 steps, so 5 steps leave the 19 checked after loading.
        for (u32 step = 0; step < 5; ++step)
            tourist->UpdateStep(step);
        // Takes the budget from 80 to 67.5.
        tourist->Pay(12.5f);
        return tourist;
    }

    // A tourist chunk of an older version, field by field: gauges, DejaVu, action,
    // level, name, hotel id 1, then the version's stay fields.
    std::vector<u8> OldChunk(u16 version, u32 gauges, u32 days, u32 stay, u32 steps, s32 level)
    {
        auto out = NewWriter();
        {
            // Closes at the end of this block, before the bytes are taken. Gauges and level carry
            // tags of their own inside it.
            cbSerializeTag tag(*out, version);
            out->SerializeU32(gauges);
            for (u32 i = 0; i < gauges; ++i)
            {
                cbSerializeTag gauge(*out, 1);
                f32 current = (f32)i, max = (f32)(i * 2);
                out->SerializeF32(current);
                out->SerializeF32(max);
            }
            u32 none = 0;
            out->SerializeU32(none);
            gtAction action;
            action.m_Name = oxFixedString("Sleep");
            EXPECT_TRUE(action.Serialize(*out, nullptr));
            {
                cbSerializeTag levelTag(*out, 1);
                out->SerializeS32(level);
            }
            oxFixedString name("Sleep");
            name.Serialize(*out);
            // The first object in the list passed to Load, so the caller decides what this
            // reference leads to.
            u32 hotel = 1;
            out->SerializeU32(hotel);
            f32 satisfaction = 50.0f, initial = 100.0f, current = 60.0f, ok = 1.0f;
            out->SerializeF32(satisfaction);
            out->SerializeF32(initial);
            out->SerializeF32(current);
            out->SerializeF32(ok);
            s32 decal = 3, profile = 1, visual = 1, state = 0;
            // The full stay is written before the remaining days, the reverse of the parameter
            // order.
            out->SerializeU32(stay);
            out->SerializeU32(days);
            out->SerializeS32(decal);
            out->SerializeS32(profile);
            out->SerializeS32(visual);
            out->SerializeS32(state);
            // Later versions only append: the remaining steps came with version 2 and the KO count
            // with version 3.
            if (version >= 2)
                out->SerializeU32(steps);
            if (version >= 3)
            {
                f32 ko = 1.0f;
                out->SerializeF32(ko);
            }
        }
        return BytesOf(*out);
    }
};
} // namespace

TEST_F(GemTouristChunk, TheChunkRoundTripsByteForByte)
{
    pesCoGemTourismBuilding* hotel = NewBuilding();
    pesCoGemTourismBuilding* building = NewBuilding();
    pesCoGemTourist* tourist = Filled(hotel, building);
    // The hotel becomes the first id and the building the second, both when saving and when
    // loading.
    const std::vector<std::pair<const void*, u32>> objects = {{hotel, ceSaveTag::E_COMPONENT},
                                                              {building, ceSaveTag::E_COMPONENT}};
    const std::vector<u8> bytes = Save(*tourist, objects);
    tfExpectGolden(Golden("gem_tourist_v3.bin"), bytes);

    pesCoGemTourist* loaded = NewTourist();
    ASSERT_TRUE(Load(bytes, *loaded, objects));
    EXPECT_EQ(hotel, loaded->GetHotel());
    EXPECT_EQ(building, loaded->GetAction().m_pBuilding);
    EXPECT_EQ(19u, loaded->GetRemainingSteps());
    EXPECT_EQ(3u, loaded->GetRemainingDays());
    EXPECT_EQ(67.5f, loaded->GetCurrentBudget());
    EXPECT_EQ(50.0f, loaded->GetSatisfaction());
    EXPECT_EQ(1.0f, loaded->GetKOCount());
    EXPECT_EQ(pesESkiLevel_Black, loaded->GetSkiLevel());
    EXPECT_STREQ("WaitLift", loaded->GetAction().m_Name.c_str());
    // The hotel lists the loaded tourist as its guest.
    EXPECT_EQ(2u, (u32)hotel->GetTourists().size());
    // Saving the loaded tourist must give the same bytes, which also covers the fields not
    // compared above.
    EXPECT_EQ(bytes, Save(*loaded, objects));
}

TEST_F(GemTouristChunk, OlderVersionsRepairTheStay)
{
    pesCoGemTourismBuilding* hotel = NewBuilding();
    const std::vector<std::pair<const void*, u32>> objects = {{hotel, ceSaveTag::E_COMPONENT}};
    // A day has 8 steps, so a stay of 4 days holds at most 32. Version 1 stores no steps and
    // starts again with 4 days and 32 steps; version 2 also returns to 4 days and keeps 11 steps,
    // but 33 do not fit and end the stay. Version 3 trusts its stored days up to the stay: 4 of 4
    // goes on, 9 of 4 ends with nothing left.
    const struct
    {
        const char* m_szGolden;
        u16 m_uVersion;
        u32 m_uDays;
        u32 m_uStay;
        u32 m_uStoredSteps;
        u32 m_uDaysAfter;
        u32 m_uStepsAfter;
        pesEGemTouristState m_eState;
        f32 m_fKO;
    } rows[] = {
        // Version 1 restarts the stay from its full length.
        {"gem_tourist_v1.bin", 1, 2, 4, 0, 4, 32, pesEGemTouristState_STAYING, 0.0f},
        // Version 2 keeps the remaining steps that fit the stay.
        {"gem_tourist_v2.bin", 2, 2, 4, 11, 4, 11, pesEGemTouristState_STAYING, 0.0f},
        {nullptr, 2, 2, 4, 33, 4, 0, pesEGemTouristState_STAY_OVER, 0.0f},
        // More days left than the stay has: the stay is over.
        {nullptr, 3, 9, 4, 5, 0, 0, pesEGemTouristState_STAY_OVER, 1.0f},
        {nullptr, 3, 4, 4, 5, 4, 5, pesEGemTouristState_STAYING, 1.0f},
    };
    for (const auto& row : rows)
    {
        const std::vector<u8> bytes = OldChunk(row.m_uVersion, 6, row.m_uDays, row.m_uStay, row.m_uStoredSteps, 2);
        if (row.m_szGolden)
            tfExpectGolden(Golden(row.m_szGolden), bytes);
        pesCoGemTourist* tourist = NewTourist();
        ASSERT_TRUE(Load(bytes, *tourist, objects)) << row.m_uVersion;
        EXPECT_EQ(row.m_uDaysAfter, tourist->GetRemainingDays()) << row.m_uVersion << "/" << row.m_uDays;
        EXPECT_EQ(row.m_uStepsAfter, tourist->GetRemainingSteps()) << row.m_uVersion << "/" << row.m_uStoredSteps;
        EXPECT_EQ(row.m_eState, tourist->GetState()) << row.m_uVersion;
        // The KO count exists only from version 3 on, so older chunks must give 0 and not a
        // leftover.
        EXPECT_EQ(row.m_fKO, tourist->GetKOCount()) << row.m_uVersion;
        EXPECT_EQ(hotel, tourist->GetHotel());
        EXPECT_EQ(pesESkiLevel_Red, tourist->GetSkiLevel());
    }
}

TEST_F(GemTouristChunk, DamagedCountsAndValuesAreRefusedOrRepaired)
{
    pesCoGemTourismBuilding* hotel = NewBuilding();
    // Takes the hotel's place in the object list of the last row, so the stored reference leads to
    // an object of another class.
    pesCoGemTourist* other = NewTourist();
    const struct
    {
        const char* m_szWhat;
        u32 m_uGauges;
        s32 m_iLevel;
        bool m_bRead;
        const void* m_pHotelObject;
        u32 m_uErrors;
    } rows[] = {
        // Eight gauges: six kept, the rest read and dropped.
        {"eight gauges", 8, 1, true, hotel, 0},
        {"three gauges", 3, 1, true, hotel, 0},
        {"gauge count past the chunk", 100000, 1, false, hotel, 1},
        {"ski level 9", 6, 9, true, hotel, 1},
        {"ski level -1", 6, -1, true, hotel, 1},
        // A hotel reference to a tourist is dropped.
        {"hotel of another class", 6, 1, true, other, 0},
    };
    for (const auto& row : rows)
    {
        m_Log.Clear();
        // The oversized count cannot be written out in full, so that row starts from a normal
        // chunk of six gauges.
        std::vector<u8> bytes = OldChunk(3, row.m_uGauges == 100000 ? 6 : row.m_uGauges, 2, 4, 5, row.m_iLevel);
        if (row.m_uGauges == 100000)
        {
            // The count of a whole chunk raised past what the chunk holds.
            const u8 six[] = {6, 0, 0, 0};
            auto at = std::search(bytes.begin(), bytes.end(), std::begin(six), std::end(six));
            ASSERT_NE(bytes.end(), at);
            // The count is stored with its lowest byte first, so A0 86 01 00 reads as 0x0186A0 =
            // 100000. The fourth byte is already 0.
            at[0] = 0xA0;
            at[1] = 0x86;
            at[2] = 0x01;
        }
        pesCoGemTourist* tourist = NewTourist();
        const bool read = Load(bytes, *tourist, {{row.m_pHotelObject, ceSaveTag::E_COMPONENT}});
        EXPECT_EQ(row.m_bRead, read) << row.m_szWhat;
        EXPECT_EQ(row.m_uErrors, m_Log.CountFrom(oxLogType_ERROR, "PluginEngineSim")) << row.m_szWhat;
        // A tourist has six gauges whatever the chunk says, even after a refused read.
        EXPECT_EQ(6u, (u32)tourist->GetGauges().size()) << row.m_szWhat;
        if (!read)
            continue;
        // With three stored gauges, the first three hold 0, 1 and 2 and the others read 0. With
        // eight, the last two are dropped.
        const u32 kept = row.m_uGauges < 6 ? row.m_uGauges : 6;
        for (u32 i = 0; i < 6; ++i)
            EXPECT_EQ(i < kept ? (f32)i : 0.0f, tourist->GetGauges()[i].m_fCurrent) << row.m_szWhat << i;
        // A level outside the known range is logged and becomes green, the lowest, while the rest
        // of the chunk is still used.
        EXPECT_EQ(row.m_iLevel == 1 ? pesESkiLevel_Blue : pesESkiLevel_Green, tourist->GetSkiLevel()) << row.m_szWhat;
        EXPECT_EQ(row.m_pHotelObject == hotel ? hotel : nullptr, tourist->GetHotel()) << row.m_szWhat;
        // Takes the tourist out of the hotel, so that no guest is carried into the next row.
        tourist->SetHotel(nullptr);
    }
}

// The ski domain manager's chunk: version 7 written, versions 1 to 7 read,
// damaged chunks refused with an error.
#include "ceSaveTag.h"
#include "pesSkiDomainWorld.h"

namespace
{
// Two buildings and a tourist, with the object list that both saving and loading use to turn
// references into ids and back. Its order is part of the golden files: the hotel is 1, the office
// 2, the tourist 3.
class SkiDomainManagerChunk : public pesSkiDomainTest
{
protected:
    void SetUp() override
    {
        pesSkiDomainTest::SetUp();
        // The 6 matches the room maximum that the round trip expects after loading.
        m_pHotel = Site(pesSkiDomainDesign("<IsHotel>1</IsHotel>", 6), "Lodge");
        m_pOffice = Site(pesSkiDomainDesign("<IsTourismOffice>1</IsTourismOffice><IsDomain>1</IsDomain>"), "Office");
        m_pTourist = NewTourist();
        m_Objects = {{m_pHotel, ceSaveTag::E_COMPONENT},
                     {m_pOffice, ceSaveTag::E_COMPONENT},
                     {m_pTourist, ceSaveTag::E_COMPONENT}};
    }
    // The manager of the golden chunk: both buildings, the tourist, two counters.
    void Fill(pesNewManagerTourist& manager)
    {
        manager.OnNotify(32, 0, const_cast<char*>("GemSki"));
        manager.OnNotify(37, 0, m_pHotel);
        manager.OnNotify(37, 0, m_pOffice);
        manager.OnNotify(37, 0, m_pTourist);
        manager.IncCounter("Lifts", 3);
        manager.DecCounter("Passes", 2);
    }
    // A chunk of an earlier version written field by field: the two buildings
    // in all buildings, the office as DomainOfficeBuilding (ids 1 and 2).
    std::vector<u8> OldChunk(u16 version)
    {
        // The manager writes only version 7, so older layouts are spelled out here. The order of
        // the calls is the format; moving one changes the golden bytes.
        auto out = NewWriter();
        cbSave save(E_SAVE_VERSION, 0);
        // The objects are numbered before the first reference is written, since a reference is
        // stored as its number.
        Number(save, m_Objects, false);
        save.SetStream(out);
        oxStreamIO& s = *out;
        u32 zero = 0, two = 2, one = 1;
        auto ref = [&](const void* object) {
            ceComponent* component = static_cast<ceComponent*>(const_cast<void*>(object));
            save.SerializePointer(component, ceSaveTag::E_COMPONENT);
        };
        {
            // The tag lives in an inner scope, so it is closed before BytesOf reads the stream.
            cbSerializeTag chunk(s, version);
            s.SerializeU32(zero); // resources
            s.SerializeU32(two);
            ref(m_pHotel);
            ref(m_pOffice);
            s.SerializeU32(one); // hotels
            ref(m_pHotel);
            for (u32 i = 0; i < 6; ++i) // activities ... influence queue
                s.SerializeU32(zero);
            for (u32 i = 0; i < 5; ++i) // tourists ... ski slopes
                s.SerializeU32(zero);
            s.SerializeU32(zero); // levels
            s.SerializeU32(zero); // chat
            s.SerializeU32(zero); // selections
            gtbCoBudget budget;
            budget.Serialize(s, &save);
            // Seven names in a fixed sequence, with distinct letters after the first two so that a
            // shifted read shows in the bytes.
            const char* names[7] = {"GemSki", "GemSki", "A", "B", "C", "D", "E"};
            for (const char* name : names)
                oxFixedString(name).Serialize(s);
            ref(m_pOffice);
            save.SkipPointer();
            f32 reputation = 12.5f;
            for (u32 i = 0; i < 8; ++i)
            {
                // Only the second of the eight values is set, to 12.5; the others are zero.
                f32 value = i == 1 ? reputation : 0.0f;
                s.SerializeF32(value);
            }
            for (u32 i = 0; i < 7; ++i)
                s.SerializeU32(zero);
            u8 active = 1;
            s.SerializeU8(active);
            // From here each version appends to the one before. A version 4 chunk, for example,
            // has the office list, the cash flow, the ski length and the highest value, but no
            // counters and no room count.
            if (version >= 2)
            {
                s.SerializeU32(one);
                ref(m_pOffice);
                s.SerializeU32(zero);
            }
            f32 cashFlow = -4.0f, skiLength = 900.0f;
            u32 highest = 3;
            if (version >= 3)
                s.SerializeF32(cashFlow);
            if (version >= 4)
            {
                s.SerializeF32(skiLength);
                s.SerializeU32(highest);
            }
            if (version >= 5)
            {
                s.SerializeU32(one);
                oxFixedString("Lifts").Serialize(s);
                s32 lifts = 4;
                s.SerializeS32(lifts);
            }
            s32 rooms = 6;
            if (version >= 6)
                s.SerializeS32(rooms);
        }
        return BytesOf(*out);
    }

    pesCoGemTourismBuilding* m_pHotel = nullptr;
    pesCoGemTourismBuilding* m_pOffice = nullptr;
    pesCoGemTourist* m_pTourist = nullptr;
    std::vector<std::pair<const void*, u32>> m_Objects;
};

TEST_F(SkiDomainManagerChunk, VersionSevenIsGoldenStableAndRoundTrips)
{
    Fill(*m_pManager);
    const std::vector<u8> first = SaveDomain(*m_pManager, m_Objects);
    // Saving a second time gives the same bytes, so saving does not alter what is saved.
    EXPECT_EQ(first, SaveDomain(*m_pManager, m_Objects));
    tfExpectGolden(Golden("ski_domain_v7.bin"), first);

    pesNewManagerTourist loaded;
    // A counter that is not in the chunk. The later comparison of counters fails if loading merges
    // instead of replacing.
    loaded.IncCounter("Stale", 1);
    ASSERT_TRUE(LoadDomain(first, loaded, m_Objects));
    EXPECT_EQ(m_pManager->GetAllBuildings(), loaded.GetAllBuildings());
    EXPECT_EQ(m_pManager->GetHotels(), loaded.GetHotels());
    EXPECT_EQ(m_pManager->GetActivities(), loaded.GetActivities());
    EXPECT_EQ(m_pManager->GetDomainOffices(), loaded.GetDomainOffices());
    EXPECT_EQ(m_pManager->GetTourists(), loaded.GetTourists());
    EXPECT_EQ(m_pOffice, loaded.GetDomainOfficeBuilding());
    EXPECT_EQ(m_pManager->GetCounters(), loaded.GetCounters());
    EXPECT_EQ(6, loaded.GetHotelRoomsMax());
    EXPECT_TRUE(loaded.IsDomainActive());
    // Loading also binds the buildings to the manager that read them.
    EXPECT_EQ(&loaded, m_pHotel->GetManager());
    EXPECT_EQ(first, SaveDomain(loaded, m_Objects));
}

TEST_F(SkiDomainManagerChunk, EarlierVersionsReadWhatTheyHold)
{
    for (u16 version = 1; version <= 6; ++version)
    {
        SCOPED_TRACE(version);
        const std::vector<u8> bytes = OldChunk(version);
        const std::string name = "ski_domain_v" + std::to_string(version) + ".bin";
        tfExpectGolden(Golden(name.c_str()), bytes);
        pesNewManagerTourist loaded;
        ASSERT_TRUE(LoadDomain(bytes, loaded, m_Objects));
        EXPECT_EQ(2u, loaded.GetAllBuildings().size());
        EXPECT_EQ(m_pOffice, loaded.GetDomainOfficeBuilding());
        // Version 1 kept only the office: the office list starts from it.
        ASSERT_EQ(1u, loaded.GetDomainOffices().size());
        EXPECT_EQ(m_pOffice, loaded.GetDomainOffices()[0]);
        // A value the version does not hold stays at zero: version 3 gives a ski length of 0,
        // version 4 gives 900.
        EXPECT_EQ(version >= 4 ? 900.0f : 0.0f, loaded.GetSkiLength());
        EXPECT_EQ(version >= 5 ? 4 : 0, loaded.GetCounterValue("Lifts"));
        EXPECT_EQ(version >= 6 ? 6 : 0, loaded.GetHotelRoomsMax());
        EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
    }
}

TEST_F(SkiDomainManagerChunk, DamagedChunksAreRefusedWithAnError)
{
    Fill(*m_pManager);
    const std::vector<u8> good = SaveDomain(*m_pManager, m_Objects);
    struct Row
    {
        const char* what;
        size_t offset; // byte changed (the chunk header is 4 bytes)
        u8 value;
        size_t cut; // bytes kept; 0: all
    };
    // After the 4 header bytes come the resource count at 4 and the building count at 8. Setting
    // byte 4 to 1 announces a resource record, and 0xff at byte 8 replaces the count of 2 with far
    // more buildings than the chunk holds. A cut at 20 keeps the header, both counts and 8 bytes
    // of what follows.
    const Row rows[] = {
        {"resource records", 4, 1, 0},
        {"a building count beyond the chunk", 8, 0xff, 0},
        {"cut inside the lists", 0, 0, 20},
        {"cut inside the values", 0, 0, good.size() - 9},
        {"cut before the categories", 0, 0, good.size() - 4},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        std::vector<u8> bytes = good;
        // A row either cuts or changes a byte, never both, so the offset and value of a cutting
        // row are not used.
        if (row.cut)
            bytes.resize(row.cut);
        else
            bytes[row.offset] = row.value;
        // Cleared for each row, so an error from an earlier row can't satisfy this one.
        m_Log.Clear();
        pesNewManagerTourist loaded;
        EXPECT_FALSE(LoadDomain(bytes, loaded, m_Objects));
        EXPECT_LE(1u, m_Log.Count(oxLogType_ERROR));
    }
}

TEST_F(SkiDomainManagerChunk, AReferenceToAnotherKindIsDropped)
{
    Fill(*m_pManager);
    // The tourist's id where a building is expected and the reverse.
    std::vector<std::pair<const void*, u32>> swapped = {
        {m_pHotel, ceSaveTag::E_COMPONENT}, {m_pOffice, ceSaveTag::E_COMPONENT}, {m_pTourist, ceSaveTag::E_COMPONENT}};
    const std::vector<u8> bytes = SaveDomain(*m_pManager, m_Objects);
    // Only the list used for loading is swapped. Id 1, saved for the hotel, now finds the tourist,
    // and id 3 finds the hotel, while id 2 still finds the office.
    std::swap(swapped[0], swapped[2]);
    pesNewManagerTourist loaded;
    // A reference of the wrong kind does not fail the load; the entry is left out and the rest is
    // kept.
    ASSERT_TRUE(LoadDomain(bytes, loaded, swapped));
    ASSERT_EQ(1u, loaded.GetAllBuildings().size());
    EXPECT_EQ(m_pOffice, loaded.GetAllBuildings()[0]);
    EXPECT_TRUE(loaded.GetHotels().empty());
    EXPECT_TRUE(loaded.GetTourists().empty());
    // The hotel's id is dropped from two lists and the tourist's from one, yet a single error is
    // logged for the whole load.
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
}
} // namespace

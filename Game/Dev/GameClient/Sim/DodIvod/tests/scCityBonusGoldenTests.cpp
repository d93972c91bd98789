// Golden files of the CITYBONUS section chunk (versions 1 to 3) and of the bonus
// manager's list chunk, and the checks a loaded chunk goes through.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestSupport/sbChunkBytes.h"
#include "TestSupport/tfGolden.h"
#include "ceSaveTag.h"
#include "oxXML.h"
#include "scCityBonusTestSupport.h"
#include "scGoldenSupport.h"

// Helpers for the chunk of a single section. Write and Read both go through scPsBonus::Serialize,
// the kind of stream deciding the direction, and Same compares the eight value members, so a test
// can tell a load that replaced a table from one that left it alone.
class CityBonusGolden : public scCityBonusTest
{
protected:
    // Gives each table an entry, with names that differ between tables, so a table that is lost or
    // loaded in another one's place makes Same fail. The zeros in Global have to be written too,
    // since a value's position is its richness.
    static scBonusPercents Full()
    {
        return scBonusPercents()
            .CityConsumption({{"water", -10.0f}})
            .FirmProduction({{"wood", 25.0f}, {"coal", 5.0f}})
            .FirmConsumption({{"iron", -3.5f}})
            .BuyPrice({{"electricity", 5.0f}})
            .SellPrice({{"oil", 7.0f}})
            .Services({{"Health", 4.0f}, {"Police", 1.0f}})
            .Tokens({{"Gold", 3.0f}})
            .Global({1.0f, 0.0f, 2.5f, 0.0f});
    }
    static std::vector<u8> Write(scPsBonus& section)
    {
        auto out = NewWriter();
        EXPECT_TRUE(section.Serialize(*out));
        return BytesOf(*out);
    }
    static bool Read(scPsBonus& section, const std::vector<u8>& bytes)
    {
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        const bool ok = section.Serialize(*in);
        // The stream has to stand at the end of the chunk whether or not the load succeeded.
        EXPECT_EQ(in->GetSize(), in->Tell());
        return ok;
    }
    static bool Same(const scPsBonus& a, const scPsBonus& b)
    {
        return a.m_vGlobal == b.m_vGlobal && a.m_mServices == b.m_mServices && a.m_mToken == b.m_mToken &&
               a.m_mFirmProduction == b.m_mFirmProduction && a.m_mFirmConsumption == b.m_mFirmConsumption &&
               a.m_mFirmBuyPrice == b.m_mFirmBuyPrice && a.m_mFirmSellPrice == b.m_mFirmSellPrice &&
               a.m_mCityConsumption == b.m_mCityConsumption;
    }
};

TEST_F(CityBonusGolden, SectionVersion3RoundTrips)
{
    std::unique_ptr<scPsBonus> section(MakeSection(Full()));
    const std::vector<u8> bytes = Write(*section);
    tfExpectGolden(scGoldenPath("citybonus_section_v3.bin"), bytes);
    std::vector<u8> golden;
    // The load takes the stored file rather than the bytes just written, so the test also fails if
    // a file of this version can no longer be read.
    ASSERT_TRUE(tfReadGolden(scGoldenPath("citybonus_section_v3.bin"), golden));
    scPsBonus loaded;
    loaded.m_mToken.Set("Old", 1.0f); // emptied by the load
    ASSERT_TRUE(Read(loaded, golden));
    EXPECT_TRUE(Same(*section, loaded));
    EXPECT_EQ(golden, Write(loaded));
}

// A CITYBONUS element found by fuzzing, whose percent (-1.1e95) an f64 holds but an f32 does not:
// the entry is refused with an Error instead of being kept as an infinite value, which the
// section wrote and then refused to read. What the section writes reads back to the same bytes.
TEST_F(CityBonusGolden, AnElementPastTheRangeOfItsValuesWritesASectionThatReadsBack)
{
    std::vector<u8> text;
    ASSERT_TRUE(tfReadGolden(scGoldenPath("citybonus_percent_past_f32.class"), text));
    oxXML document;
    ASSERT_TRUE(document.Parse(std::string(text.begin(), text.end()).c_str()));
    document.SetFileName("fuzz.class");
    scPsBonus section;
    // Create succeeds although an entry is refused: a bad entry costs that entry, not the section.
    // An f32 ends near 3.4e38, far below the size of this percent.
    ASSERT_TRUE(section.Create(&document, document.GetFirstChild()->FindPath("CityBonus")));
    EXPECT_EQ(1u, m_pLog->Count(oxLogType_ERROR,
                                "scPsBonus::Create invalid section CityBonus/Resource/CityConsumption <fuzz.class>"));
    EXPECT_TRUE(section.m_mCityConsumption.empty());
    const std::vector<u8> bytes = Write(section);
    scPsBonus loaded;
    ASSERT_TRUE(Read(loaded, bytes));
    EXPECT_TRUE(Same(section, loaded));
    EXPECT_EQ(bytes, Write(loaded));
}

TEST_F(CityBonusGolden, OlderSectionsFillOnlyTheirMembers)
{
    // Version 1 holds the global values alone: a u32 count, then that many f32.
    const std::vector<u8> v1 = sbChunkBytes(1, [](oxStreamIO& out) {
        sbPut<u32>(out, 2);
        sbPut<f32>(out, 1.5f);
        sbPut<f32>(out, -2.0f);
    });
    // Version 2 stores tokens, services and globals in that order. A name table is a count
    // followed by name and f32 pairs; the globals are a count and bare values.
    const std::vector<u8> v2 = sbChunkBytes(2, [](oxStreamIO& out) {
        sbPut<u32>(out, 1); // Token
        sbPutText(out, "Gold");
        sbPut<f32>(out, 3.0f);
        sbPut<u32>(out, 1); // Services
        sbPutText(out, "Health");
        sbPut<f32>(out, 2.0f);
        sbPut<u32>(out, 1); // Global
        sbPut<f32>(out, 4.0f);
    });
    tfExpectGolden(scGoldenPath("citybonus_section_v1.bin"), v1);
    tfExpectGolden(scGoldenPath("citybonus_section_v2.bin"), v2);
    {
        // Starting from a full section shows what an old chunk leaves alone: tables it does not
        // carry keep their values, here Gold and the two production entries.
        std::unique_ptr<scPsBonus> section(MakeSection(Full()));
        ASSERT_TRUE(Read(*section, v1));
        EXPECT_EQ((oxVector<f32>{1.5f, -2.0f}), section->m_vGlobal);
        EXPECT_EQ(1u, section->GetTokens().size()); // kept
        EXPECT_EQ(2u, section->GetFirmProduction().size());
    }
    {
        std::unique_ptr<scPsBonus> section(MakeSection(Full()));
        ASSERT_TRUE(Read(*section, v2));
        EXPECT_EQ((oxVector<f32>{4.0f}), section->m_vGlobal);
        ASSERT_NE(nullptr, section->GetTokens().Find("Gold"));
        EXPECT_EQ(3.0f, *section->GetTokens().Find("Gold"));
        // Full had Health and Police; one entry is left, so a table the chunk does carry is
        // replaced and not merged.
        EXPECT_EQ(1u, section->GetServices().size());
        EXPECT_EQ(2u, section->GetFirmProduction().size()); // kept
    }
    EXPECT_EQ(0u, m_pLog->CountTypes(~0));
}

TEST_F(CityBonusGolden, ADamagedSectionChunkIsRefusedAndChangesNothing)
{
    const struct
    {
        const char* what;
        u32 version;
        std::vector<u8> bytes;
    } cases[] = {
        {"a count past the bytes left", 3, sbChunkBytes(3, [](oxStreamIO& out) { sbPut<u32>(out, 0x7FFFFFFF); })},
        {"a global count past the bytes left", 1,
         sbChunkBytes(1,
                      [](oxStreamIO& out) {
                          // Three values would need 12 bytes, but just 4 follow the count.
                          sbPut<u32>(out, 3);
                          sbPut<f32>(out, 1.0f);
                      })},
        {"a cut entry", 2,
         sbChunkBytes(2,
                      [](oxStreamIO& out) {
                          sbPut<u32>(out, 1);
                          sbPut<u32>(out, 4);
                      })},
        {"a value that is not a number", 1,
         sbChunkBytes(1,
                      [](oxStreamIO& out) {
                          sbPut<u32>(out, 1);
                          // Written as u32 so that the bits of an f32 NaN reach the stream
                          // unchanged.
                          sbPut<u32>(out, 0x7FC00000u);
                      })},
        {"a repeated name", 2,
         sbChunkBytes(2,
                      [](oxStreamIO& out) {
                          sbPut<u32>(out, 2);
                          sbPutText(out, "A");
                          sbPut<f32>(out, 1.0f);
                          sbPutText(out, "A");
                          sbPut<f32>(out, 2.0f);
                          // The empty services and globals complete the chunk, so the repeated
                          // name is the one thing wrong with it.
                          sbPut<u32>(out, 0);
                          sbPut<u32>(out, 0);
                      })},
        {"a newer version", 4, sbChunkBytes(4, [](oxStreamIO& out) { sbPut<u32>(out, 0); })},
        {"version 0", 0, sbChunkBytes(0, [](oxStreamIO& out) { sbPut<u32>(out, 0); })},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_pLog->Clear();
        std::unique_ptr<scPsBonus> section(MakeSection(Full()));
        std::unique_ptr<scPsBonus> before(MakeSection(Full()));
        auto in = ReaderOf(c.bytes.data(), (u32)c.bytes.size());
        EXPECT_FALSE(section->Serialize(*in));
        // A refused chunk is still consumed to its end, so whatever follows it in a stream starts
        // at the right place.
        EXPECT_EQ(in->GetSize(), in->Tell());
        // The repeated name is found after a first entry has been read, so no value may reach the
        // section until the whole chunk has proved good.
        EXPECT_TRUE(Same(*before, *section));
        EXPECT_EQ(1u, m_pLog->Count(oxLogType_ERROR, "scPsBonus::Serialize : damaged CITYBONUS section (version " +
                                                         std::to_string(c.version) + ")"));
    }
}

// The bonus manager's chunk: its ids stand for components registered before it.
class CityBonusListGolden : public CityBonusGolden
{
protected:
    // Registers the objects (each with its tag), then the manager's chunk.
    std::vector<u8> WriteList(const std::vector<std::pair<const void*, u32>>& objects)
    {
        auto out = NewWriter();
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(out);
        for (const auto& object : objects)
            save.RegisterObject(object.first, object.second);
        // Registering an object while writing puts data in the stream ahead of the chunk. Its size
        // is noted here so that the returned bytes start at the manager's own chunk.
        const u32 prefix = out->GetSize();
        EXPECT_TRUE(m_pManager->SceneSerialize(*out, save));
        const std::vector<u8> all = BytesOf(*out);
        return std::vector<u8>(all.begin() + prefix, all.end());
    }
    // Ids 1, 2... stand for the objects, then the manager reads the chunk.
    bool ReadList(const std::vector<std::pair<const void*, u32>>& objects, const std::vector<u8>& chunk)
    {
        std::vector<u8> bytes;
        // Four bytes per id, lowest byte first: id 2 becomes 02 00 00 00. They take the place of
        // what registering wrote in WriteList, and RegisterObject reads them back below.
        for (u32 id = 1; id <= objects.size(); ++id)
            for (u32 k = 0; k < 4; ++k)
                bytes.push_back((u8)(id >> (8 * k)));
        bytes.insert(bytes.end(), chunk.begin(), chunk.end());
        auto in = ReaderOf(bytes.data(), (u32)bytes.size());
        cbSave save(E_SAVE_VERSION, 0);
        save.SetStream(in);
        // The objects must be registered in the order of the ids and before the manager reads its
        // chunk, because the ids in the chunk refer to them.
        for (const auto& object : objects)
            save.RegisterObject(object.first, object.second);
        const bool ok = m_pManager->SceneSerialize(*in, save);
        // The ids are turned into pointers here, after the read, so the manager's list is to be
        // checked after this call.
        save.ResolvePointers(true);
        EXPECT_EQ(in->GetSize(), in->Tell());
        return ok;
    }
    // Builds a chunk by hand, a count and then the ids, so a test can use ids such as 0 or one
    // that was never registered.
    static std::vector<u8> ListChunk(u16 version, const std::vector<u32>& ids)
    {
        return sbChunkBytes(version, [&](oxStreamIO& out) {
            sbPut<u32>(out, (u32)ids.size());
            for (u32 id : ids)
                sbPut<u32>(out, id);
        });
    }
};

TEST_F(CityBonusListGolden, ManagerVersion1RoundTrips)
{
    ceEntity* a = Building(scBonusPercents().Tokens({{"Gold", 1.0f}}));
    ceEntity* b = Building(scBonusPercents().Tokens({{"Gold", 2.0f}}));
    const std::vector<std::pair<const void*, u32>> objects = {{BonusOf(a), ceSaveTag::E_COMPONENT},
                                                              {BonusOf(b), ceSaveTag::E_COMPONENT}};
    const std::vector<u8> bytes = WriteList(objects);
    tfExpectGolden(scGoldenPath("bonus_manager_v1.bin"), bytes);
    std::vector<u8> golden;
    ASSERT_TRUE(tfReadGolden(scGoldenPath("bonus_manager_v1.bin"), golden));
    // Reset empties the list, which the two buildings joined on arrival, so the entries found
    // below come from the chunk. The components live on, and the loaded pointers must equal their
    // addresses.
    m_pManager->Reset(0);
    ASSERT_TRUE(ReadList(objects, golden));
    ASSERT_EQ(2u, m_pManager->GetBonuses().size());
    EXPECT_EQ(BonusOf(a), m_pManager->GetBonuses()[0]);
    EXPECT_EQ(BonusOf(b), m_pManager->GetBonuses()[1]);
    EXPECT_EQ(golden, WriteList(objects));
    // The tables come back with the load-finished notification.
    m_pManager->m_mTokens.Clear();
    // The token table was cleared just before, so the total of 1 + 2 = 3 can come from nothing but
    // a new computation over the loaded list.
    m_pManager->OnNotify(scBonusManager::E_NOTIFY_LOADED, 0, nullptr);
    EXPECT_FLOAT_EQ(3.0f, m_pManager->GetTokens("Gold"));
    EXPECT_EQ(0u, m_pLog->Count(oxLogType_ERROR));
}

TEST_F(CityBonusListGolden, ReferencesResolveOnlyToBonusComponents)
{
    ceEntity* a = Building(scBonusPercents().Tokens({{"Gold", 1.0f}}));
    // This is a component as well and is registered under the same tag, so the tag cannot tell it
    // from a bonus; its component type has to.
    ceComponent* state = a->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE);
    int notAComponent = 0;
    const std::vector<std::pair<const void*, u32>> objects = {
        {BonusOf(a), ceSaveTag::E_COMPONENT}, {state, ceSaveTag::E_COMPONENT}, {&notAComponent, 0x54534554u}};
    // Ids follow the registration order: 1 is the bonus, 2 the construction state, 3 the int. Id 2
    // and null are dropped without a message, while 3 and the unregistered 9 cost one Error each.
    const struct
    {
        const char* what;
        std::vector<u32> ids;
        size_t errors;
    } cases[] = {
        {"a component of another kind", {2, 1}, 0},
        {"an object of another class", {3, 1}, 1},
        {"null", {0, 1, 0}, 0},
        {"an unknown id", {1, 9}, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_pLog->Clear();
        m_pManager->Reset(0);
        // The load succeeds even with such a reference: the entry is dropped and the bonus of id 1
        // stays, wherever it stands in the list.
        EXPECT_TRUE(ReadList(objects, ListChunk(1, c.ids)));
        ASSERT_EQ(1u, m_pManager->GetBonuses().size());
        EXPECT_EQ(BonusOf(a), m_pManager->GetBonuses()[0]);
        EXPECT_EQ(c.errors, m_pLog->Count(oxLogType_ERROR));
    }
}

TEST_F(CityBonusListGolden, ADamagedOrOlderListChunk)
{
    ceEntity* a = Building({});
    const std::vector<std::pair<const void*, u32>> objects = {{BonusOf(a), ceSaveTag::E_COMPONENT}};
    const struct
    {
        const char* what;
        std::vector<u8> bytes;
        bool ok;
        size_t errors;
    } cases[] = {
        {"a count past the bytes left",
         sbChunkBytes(1,
                      [](oxStreamIO& out) {
                          // 1000 ids would need 4000 bytes, and a single id of 4 bytes follows.
                          sbPut<u32>(out, 1000);
                          sbPut<u32>(out, 1);
                      }),
         false, 1},
        {"a newer version", ListChunk(2, {1}), false, 2}, // the chunk's own report too
        {"the empty chunk of version 0", sbChunkBytes(0, [](oxStreamIO&) {}), true, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_pLog->Clear();
        EXPECT_EQ(c.ok, ReadList(objects, c.bytes));
        EXPECT_EQ(c.errors, m_pLog->Count(oxLogType_ERROR));
        // Nothing resets the manager here, so the building's bonus was in the list before the
        // first load. A refused list chunk leaves the list empty, unlike a refused section chunk,
        // which keeps the old values.
        if (!c.ok)
        {
            EXPECT_TRUE(m_pManager->GetBonuses().empty());
        }
    }
}

TEST_F(CityBonusGolden, ComponentWritesAnEmptyVersion1Chunk)
{
    ceEntity* a = Building({});
    auto out = NewWriter();
    // The component writes no values of its own, as its percents come from the prototype's
    // section. It needs no cbSave for this, hence the null.
    EXPECT_TRUE(BonusOf(a)->Serialize(*out, nullptr));
    EXPECT_EQ(sbChunkBytes(1, [](oxStreamIO&) {}), BytesOf(*out));
}

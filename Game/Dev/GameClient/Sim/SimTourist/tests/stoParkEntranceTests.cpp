// Park entrances: admission up to the capacity of the section or of the domain's
// activity, the daily reset, the property paths and the saved forms.
#include "TestSupport/sbChunkBytes.h"
#include "stoDomainWorld.h"
#include "stoTouristManager.h"

namespace
{
// Drives park entrances from three sides: calls on a live component, its property paths, and the
// bytes it saves and loads. ParkEntranceTest builds entrances from a section and asks them
// directly. ParkEntranceChunk adds two tourists and a domain, puts chunks together by hand with
// EntranceChunk and ThreeRegistered, and loads them with ReadEntrance, which also resolves the
// references and tells whether the whole stream was used. Golden files then tie the saved forms to
// bytes kept on disk.
class ParkEntranceTest : public stoDomainWorld
{
protected:
    // A plain entrance (no domain) of that capacity.
    stoCoParkEntrance* NewPlainEntrance(u32 capacity)
    {
        return Part<stoCoParkEntrance>(NewEntity({"STOCOPARKENTRANCE"}, EntranceSection(capacity, nullptr)));
    }
};

TEST_F(ParkEntranceTest, AdmissionUpToTheCapacity)
{
    struct Row
    {
        const char* what;
        bool inDomain;
        bool withActivity;
        u32 sectionCapacity;
        u32 activityRoom; // max clients of the one open slot
        // Expected out of sectionCapacity + 1 tries.
        u32 admitted;
        bool asserts; // once per call
    };
    const Row rows[] = {
        {"five of 5 outside a domain", false, false, 5, 0, 5, false},
        {"domain: the activity's daily capacity, not the section's", true, true, 5, 3, 3, false},
        {"domain: a daily capacity of 0 admits nobody", true, true, 5, 0, 0, false},
        {"domain entrance without an activity stays closed", true, false, 5, 0, 0, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        std::vector<std::string> parts = {"STOCOPARKENTRANCE"};
        if (row.withActivity)
            parts.push_back("STOCOTOURISTACTIVITY");
        ceEntity* entity = NewEntity(parts, EntranceSection(row.sectionCapacity, row.inDomain ? "North" : nullptr),
                                     row.withActivity ? ActivitySection(10) : nullptr);
        auto* entrance = Part<stoCoParkEntrance>(entity);
        // Gives the activity its one open slot; the room of that slot is what limits a domain
        // entrance, whatever its section says.
        if (row.withActivity)
            Serve(Part<stoCoTouristActivity>(entity), row.activityRoom);
        // The name in the section resolves only through a tourism manager, and there is none here,
        // so the link is set by hand.
        stoCoGemDomain* domain = row.inDomain ? NewDomain("North") : nullptr;
        if (domain)
            entrance->SetParentDomain(domain);
        // Cleared after the building, so that the asserts counted below come from the admissions
        // alone.
        m_pLog->Clear();
        u32 admitted = 0;
        // One try more than the section's capacity, so that the limit shows: six tries at a
        // section of 5 admit 5 outside a domain, but 3 in a domain whose activity has room for 3.
        for (u32 i = 0; i < row.sectionCapacity + 1; ++i)
            admitted += entrance->AddTourist(NewTourist()) ? 1 : 0;
        EXPECT_EQ(admitted, row.admitted);
        // A refused tourist must not be left on the list either.
        EXPECT_EQ(entrance->GetTouristCount(), row.admitted);
        // Each try asks for the capacity once, so the entrance without an activity logs 5 + 1 = 6
        // asserts and the other rows none.
        EXPECT_EQ(m_pLog->CountAsserts("stoCoParkEntrance::GetTouristCapacity : park entrance component has no "
                                       "tourist activity component associated with"),
                  row.asserts ? (size_t)row.sectionCapacity + 1 : 0u);
    }
}

TEST_F(ParkEntranceTest, SameTouristOnceAndEveryOccurrenceRemoved)
{
    stoCoParkEntrance* entrance = NewPlainEntrance(5);
    stoCoTourist* tourist = NewTourist();
    EXPECT_TRUE(entrance->AddTourist(tourist));
    EXPECT_FALSE(entrance->AddTourist(tourist));
    EXPECT_EQ(entrance->GetTouristCount(), 1u);
    // A loaded list may hold a tourist twice: removal takes both.
    std::vector<u8> all = Written([](oxStreamIO&, cbSave& save) {
        // Takes the tourist's place on the writing side. One registration goes ahead of the chunk
        // and the reader makes one for the real tourist, so that id 1 means that tourist.
        static const s32 first = 0;
        save.RegisterObject(&first);
    });
    // In order: line length 0, line count 0, two tourists, id 1 twice, and 0 for no domain.
    const std::vector<u8> chunk = sbChunkBytes(3, [](oxStreamIO& out) {
        sbPut<f32>(out, 0.0f);
        sbPut<u32>(out, 0);
        sbPut<u32>(out, 2);
        sbPut<u32>(out, 1);
        sbPut<u32>(out, 1);
        sbPut<u32>(out, 0);
    });
    all.insert(all.end(), chunk.begin(), chunk.end());
    stoCoParkEntrance* read = NewPlainEntrance(5);
    EXPECT_TRUE(ReadBack(all, [&](oxStreamIO& in, cbSave& save) {
        save.RegisterObject(tourist, 0, stoCoTourist::E_COMPONENT_TYPE);
        return read->Serialize(in, &save);
    }));
    // Loading keeps the duplicate that AddTourist refused above. The test stops if it didn't, as
    // the removal would then prove nothing.
    ASSERT_EQ(read->GetTouristCount(), 2u);
    read->RemoveTourist(tourist);
    EXPECT_EQ(read->GetTouristCount(), 0u);
}

TEST_F(ParkEntranceTest, PathsReadTheCountAndTheDailyResetEmptiesIt)
{
    stoCoParkEntrance* entrance = NewPlainEntrance(5);
    entrance->AddTourist(NewTourist());
    entrance->AddTourist(NewTourist());
    EXPECT_EQ(stoPropertyText(*entrance, "ParkEntrance/TouristCount"), "2");
    EXPECT_EQ(stoPropertyText(*entrance, "ParkEntrance/TouristCountPerCulture"), "0");
    // The count can be read by its path but not written: it follows from the list.
    EXPECT_FALSE(stoSetPropertyText(*entrance, "ParkEntrance/TouristCount", "7"));
    entrance->OnNewDay();
    EXPECT_EQ(stoPropertyText(*entrance, "ParkEntrance/TouristCount"), "0");
    EXPECT_EQ(stoPropertyText(*entrance, "ParkEntrance/TouristCountPerCulture"), "0");
}

TEST_F(ParkEntranceTest, ParentDomainByNameAtCreationAndRefresh)
{
    // Without a tourism manager no name resolves; a set link stays until the flag asks again.
    stoCoParkEntrance* entrance =
        Part<stoCoParkEntrance>(NewEntity({"STOCOPARKENTRANCE"}, EntranceSection(1, "North")));
    EXPECT_EQ(entrance->GetParentDomain(), nullptr);
    stoCoParkEntrance* plain = NewPlainEntrance(1);
    stoCoGemDomain* domain = NewDomain("North");
    // This section names no domain, so Refresh has nothing to look up and the link set by hand
    // stays.
    plain->SetParentDomain(domain);
    plain->Refresh();
    EXPECT_EQ(plain->GetParentDomain(), domain);
    // This section does name one, so Refresh looks "North" up again, finds nothing and replaces
    // the link with null.
    entrance->SetParentDomain(domain);
    entrance->Refresh();
    EXPECT_EQ(entrance->GetParentDomain(), nullptr);
}

namespace
{
// Records the lists park entrances hand over.
class stoListeningTouristManager : public stoTouristManager
{
public:
    void TakeParkEntranceTourists(const stoCoParkEntrance& entrance, const oxVector<stoCoTourist*>& tourists) override
    {
        // The list is copied at the time of the call. It comes in by reference and the test clears
        // it later, which would empty the first record if only the reference were kept.
        m_vHanded.push_back({&entrance, std::vector<stoCoTourist*>(tourists.begin(), tourists.end())});
    }
    std::vector<std::pair<const stoCoParkEntrance*, std::vector<stoCoTourist*>>> m_vHanded;
};
} // namespace

TEST_F(ParkEntranceTest, RefreshHandsTheTouristListToTheTourismManager)
{
    stoCoParkEntrance* entrance = NewPlainEntrance(3);
    stoCoTourist* first = Part<stoCoTourist>(NewEntity({"STOCOTOURIST"}));
    stoCoTourist* second = Part<stoCoTourist>(NewEntity({"STOCOTOURIST"}));
    ASSERT_TRUE(entrance->AddTourist(first));
    ASSERT_TRUE(entrance->AddTourist(second));
    // Without a manager nobody is told.
    entrance->Refresh();
    // Creating the manager is enough for the entrance to find it, so it is made only after the
    // first Refresh, which must leave no record.
    stoListeningTouristManager manager;
    entrance->Refresh();
    entrance->ClearTourists();
    entrance->Refresh();
    using Handed = std::vector<std::pair<const stoCoParkEntrance*, std::vector<stoCoTourist*>>>;
    // Two records, one for each Refresh with a manager: the tourists in the order they were
    // admitted, then an empty list, since an empty one is handed over as well.
    EXPECT_EQ(manager.m_vHanded, (Handed{{entrance, {first, second}}, {entrance, {}}}));
    // The list itself is left as it was.
    EXPECT_EQ(entrance->GetTouristCount(), 0u);
}

// Fixture for the saved form. Ids follow the order of registration, so writer and reader must
// register the same objects in the same order: 1 is m_pA, 2 is m_pB and 3 is m_pDomain.
class ParkEntranceChunk : public ParkEntranceTest
{
protected:
    // The registrations of two tourists and a domain (ids 1, 2, 3), then the chunk.
    static std::vector<u8> ThreeRegistered(const std::vector<u8>& chunk)
    {
        std::vector<u8> bytes = Written([](oxStreamIO&, cbSave& save) {
            static const s32 first = 0, second = 0, third = 0;
            save.RegisterObject(&first);
            save.RegisterObject(&second);
            save.RegisterObject(&third);
        });
        // The chunk follows the registrations, as the reader registers its three objects before it
        // calls Serialize.
        bytes.insert(bytes.end(), chunk.begin(), chunk.end());
        return bytes;
    }
    // The entrance chunk of a version, by hand.
    static std::vector<u8> EntranceChunk(u16 version)
    {
        // Version 1 is the list and the domain: 2, 1, 2, 3. Version 2 puts the line count 4 ahead
        // of that, and version 3 the length 1250.5 ahead of the count. The domain stays last, so a
        // reader has to pick the fields by version before it reaches the list.
        return ThreeRegistered(sbChunkBytes(version, [&](oxStreamIO& out) {
            if (version >= 3)
                sbPut<f32>(out, 1250.5f);
            if (version >= 2)
                sbPut<u32>(out, 4);
            sbPut<u32>(out, 2);
            sbPut<u32>(out, 1);
            sbPut<u32>(out, 2);
            if (version >= 1)
                sbPut<u32>(out, 3);
        }));
    }
    // Reads bytes into a new entrance with the three objects registered.
    stoCoParkEntrance* ReadEntrance(const std::vector<u8>& bytes, s32 fileVersion, bool* ok = nullptr)
    {
        stoCoParkEntrance* read = NewPlainEntrance(5);
        auto in = ReaderOfBytes(bytes);
        // The version of the file is apart from the version inside the chunk: under E_SAVE_VERSION
        // the chunk versions 1 to 3 are all read.
        cbSave save(fileVersion, 0);
        save.SetStream(in);
        save.RegisterObject(m_pA, 0, stoCoTourist::E_COMPONENT_TYPE);
        save.RegisterObject(m_pB, 0, stoCoTourist::E_COMPONENT_TYPE);
        save.RegisterObject(m_pDomain, 0, stoCoGemDomain::E_COMPONENT_TYPE);
        const bool done = read->Serialize(*in, &save);
        // Turns the ids that were read into pointers, so the list and the domain are to be looked
        // at only after this.
        save.ResolvePointers(true);
        if (ok)
            *ok = done && in->Tell() == in->GetSize();
        return read;
    }
    void SetUp() override
    {
        ParkEntranceTest::SetUp();
        m_pA = NewTourist();
        m_pB = NewTourist();
        m_pDomain = NewDomain("North");
    }
    stoCoTourist* m_pA = nullptr;
    stoCoTourist* m_pB = nullptr;
    stoCoGemDomain* m_pDomain = nullptr;
};

TEST_F(ParkEntranceChunk, GoldenRoundTripAndOlderVersions)
{
    stoCoParkEntrance* entrance = NewPlainEntrance(5);
    entrance->AddTourist(m_pA);
    entrance->AddTourist(m_pB);
    entrance->SetParentDomain(m_pDomain);
    // The same figures as in EntranceChunk, so that the saved bytes and the hand-made ones can be
    // equal.
    const u32 count = 4;
    const f32 length = 1250.5f;
    entrance->SetConnectedLineCount(&count);
    entrance->SetConnectedLineLength(&length);
    auto out = NewWriter();
    cbSave save(E_SAVE_VERSION, 0);
    save.SetStream(out);
    // The order of ThreeRegistered; another order would give other ids and so other bytes.
    save.RegisterObject(m_pA, 0, stoCoTourist::E_COMPONENT_TYPE);
    save.RegisterObject(m_pB, 0, stoCoTourist::E_COMPONENT_TYPE);
    save.RegisterObject(m_pDomain, 0, stoCoGemDomain::E_COMPONENT_TYPE);
    ASSERT_TRUE(entrance->Serialize(*out, &save));
    const std::vector<u8> bytes = BytesOf(*out);
    // The golden file catches a change made to Serialize and EntranceChunk alike; the comparison
    // with EntranceChunk shows which field has moved.
    ExpectGolden("stoCoParkEntrance_v3.bin", bytes);
    EXPECT_EQ(bytes, EntranceChunk(3));
    struct Row
    {
        u16 version;
        const char* file;
    };
    for (const Row& row :
         {Row{3, "stoCoParkEntrance_v3.bin"}, Row{2, "stoCoParkEntrance_v2.bin"}, Row{1, "stoCoParkEntrance_v1.bin"}})
    {
        SCOPED_TRACE(row.file);
        // Saving gives version 3, so the files of the older versions are held against the
        // hand-made chunk before they are read.
        if (row.version < 3)
            ExpectGolden(row.file, EntranceChunk(row.version));
        bool ok = false;
        stoCoParkEntrance* read = ReadEntrance(Golden(row.file), E_SAVE_VERSION, &ok);
        EXPECT_TRUE(ok);
        ASSERT_EQ(read->GetTouristCount(), 2u);
        EXPECT_EQ(read->GetTourists()[0], m_pA);
        EXPECT_EQ(read->GetTourists()[1], m_pB);
        EXPECT_EQ(read->GetParentDomain(), m_pDomain);
        // A field the chunk's version lacks comes out as 0: version 2 has the count 4 but a length
        // of 0, version 1 has neither.
        EXPECT_EQ(read->GetConnectedLineCount(), row.version >= 2 ? 4u : 0u);
        EXPECT_EQ(read->GetConnectedLineLength(), row.version >= 3 ? 1250.5f : 0.0f);
    }
}

TEST_F(ParkEntranceChunk, FileVersionNineCarriesNothing)
{
    stoCoParkEntrance* entrance = NewPlainEntrance(5);
    entrance->AddTourist(m_pA);
    auto out = NewWriter();
    cbSave save(9, 0);
    save.SetStream(out);
    // Saving succeeds without a byte written, so the admitted tourist doesn't get into a file of
    // this version.
    ASSERT_TRUE(entrance->Serialize(*out, &save));
    EXPECT_EQ(out->GetSize(), 0u);
    // Reading at version 9 takes no byte: the list stays empty, the figures 0.
    bool ok = false;
    // With an empty chunk the stream holds the registrations alone, so reaching its end exactly
    // means Serialize took nothing.
    stoCoParkEntrance* read = ReadEntrance(ThreeRegistered({}), 9, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(read->GetTouristCount(), 0u);
    EXPECT_EQ(read->GetConnectedLineCount(), 0u);
    EXPECT_EQ(read->GetConnectedLineLength(), 0.0f);
}

TEST_F(ParkEntranceChunk, DamagedChunksFailWithAnError)
{
    struct Row
    {
        const char* what;
        std::vector<u8> bytes;
        u32 tourists;
    };
    // The first chunk ends right after its count. That many ids of 4 bytes make 2^32 bytes, which
    // is 0 in 32-bit arithmetic, so the count has to be held against the bytes left in a way that
    // doesn't wrap. The second stops after the line length, where version 3 goes on with the line
    // count.
    const Row rows[] = {
        {"a count beyond the bytes left",
         ThreeRegistered(sbChunkBytes(1, [](oxStreamIO& out) { sbPut<u32>(out, 0x40000000u); })), 0},
        {"cut short", ThreeRegistered(sbChunkBytes(3, [](oxStreamIO& out) { sbPut<f32>(out, 1.0f); })), 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        // The log isn't cleared between rows, so only the rise in errors counts.
        const size_t errors = m_pLog->Count(oxLogType_ERROR);
        // Starts out true, so a false can only have come from ReadEntrance.
        bool ok = true;
        stoCoParkEntrance* read = ReadEntrance(row.bytes, E_SAVE_VERSION, &ok);
        EXPECT_FALSE(ok);
        EXPECT_GT(m_pLog->Count(oxLogType_ERROR), errors);
        // A failed read leaves no part of a list behind.
        EXPECT_EQ(read->GetTouristCount(), row.tourists);
    }
    // References resolve only to their class: a domain id in the tourist list, a
    // tourist id as the domain, stay null.
    bool ok = false;
    // Two tourists with ids 3 and 1, then 2 as the domain. Id 3 is the domain and id 2 a tourist,
    // so both are of the wrong class, while id 1 fits.
    stoCoParkEntrance* read = ReadEntrance(ThreeRegistered(sbChunkBytes(1,
                                                                        [](oxStreamIO& out) {
                                                                            sbPut<u32>(out, 2);
                                                                            sbPut<u32>(out, 3);
                                                                            sbPut<u32>(out, 1);
                                                                            sbPut<u32>(out, 2);
                                                                        })),
                                           E_SAVE_VERSION, &ok);
    EXPECT_TRUE(ok);
    // The unresolved entry keeps its place as a null, so the count is still 2 and m_pA comes
    // second. The read succeeds all the same, so code that walks a loaded list has to allow for
    // null.
    ASSERT_EQ(read->GetTouristCount(), 2u);
    EXPECT_EQ(read->GetTourists()[0], nullptr);
    EXPECT_EQ(read->GetTourists()[1], m_pA);
    EXPECT_EQ(read->GetParentDomain(), nullptr);
}

TEST_F(ParkEntranceChunk, SectionKeepsItsThreeKeys)
{
    stoPsParkEntrance section;
    EXPECT_EQ(SectionText(section, "ParkEntrance/MaxTourist"), "0");
    EXPECT_EQ(SectionText(section, "ParkEntrance/DomainInfo/Enabled"), "0");
    // These values go in by property path, out as bytes, and are checked through the getters, so a
    // path tied to the wrong field would show.
    section.GetProperty("ParkEntrance/MaxTourist")->FromString(oxString("12"));
    section.GetProperty("ParkEntrance/DomainInfo/ParentDomain")->FromString(oxString("North"));
    section.m_bDomainEnabled = true;
    auto out = NewWriter();
    ASSERT_TRUE(section.Serialize(*out));
    const std::vector<u8> bytes = BytesOf(*out);
    ExpectGolden("stoPsParkEntrance_v1.bin", bytes);
    stoPsParkEntrance read;
    // Reads the file on disk, not the bytes just written, so that a section saved earlier is what
    // has to load.
    auto in = ReaderOfBytes(Golden("stoPsParkEntrance_v1.bin"));
    ASSERT_TRUE(read.Serialize(*in));
    EXPECT_EQ(read.GetMaxTourist(), 12u);
    EXPECT_TRUE(read.IsDomainEnabled());
    EXPECT_EQ(read.GetParentDomain(), oxFixedString("North"));
    // A chunk cut inside the name fails with an error.
    std::vector<u8> cut(bytes.begin(), bytes.end() - 2);
    // The name comes last in the chunk, so two bytes fewer damage it alone and leave the fields
    // before it whole.
    auto short_in = ReaderOfBytes(cut);
    stoPsParkEntrance damaged;
    EXPECT_FALSE(damaged.Serialize(*short_in));
}
} // namespace

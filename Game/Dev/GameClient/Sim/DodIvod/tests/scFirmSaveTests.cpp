// The budget manager's chunk and the firm statistics chunks byte for byte: the
// current layouts written, compared with their golden files and read back; the
// older layouts written by hand, kept as golden files and read.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "cbSave.h"
#include "TestSupport/tfFixedRandomDevice.h"
#include "ccmGameCommandLink.h"
#include "ceSaveTag.h"
#include "scFirmTestSupport.h"
#include "scGoldenSupport.h"

namespace
{
// The game command manager's link, recording what is posted.
class FirmCommandLog : public ccmGameCommandLink
{
public:
    // The log is the registered link for just as long as it lives, so a test declares it before
    // the first read that may post.
    FirmCommandLog() { s_Register(this); }
    ~FirmCommandLog() override { s_Unregister(this); }
    bool IsFullRecord() const override { return false; }
    bool IsReplaying() const override { return false; }
    bool IsRecording() const override { return false; }
    bool PostCommandByName(const char* type, const char* first, const char* second) override
    {
        // Joins the three parts with bars so that one string comparison covers the whole command.
        // None of the pointers may be null, as they go straight into std::string.
        m_vPosts.push_back(std::string(type) + "|" + first + "|" + second);
        return true;
    }
    std::vector<std::string> m_vPosts;
};

class FirmSave : public scFirmTest
{
protected:
    // Generators seeded from the device read fixed words here.
    tfFixedRandomDevice m_Device;
    static void U32(oxStreamIO& s, u32 value) { s.SerializeU32(value); }
    static void F32(oxStreamIO& s, f32 value) { s.SerializeF32(value); }
    // The stream takes an address, and the by-value parameter provides one, so callers can pass
    // literals.
    static void F64(oxStreamIO& s, f64 value) { s.Serialize(&value, 8, 1); }
    static void U8(oxStreamIO& s, u8 value) { s.SerializeU8(value); }
    // A firm type chunk of an older version with the numbers 1, 2, ... in its fields.
    static void OldTypeChunk(oxStreamIO& s, u16 version)
    {
        // The tag covers what is written while it lives. Its scope is the whole function, so the
        // early return below ends the chunk too.
        cbSerializeTag chunk(s, version);
        // From version 8 on the old figures are gone. Version 10 writes 31, 32, 99, version 9
        // writes 32, 99 and version 8 only 99.
        if (version >= 8)
        {
            if (version >= 10)
                U32(s, 31);
            if (version >= 9)
                U32(s, 32);
            U32(s, 99); // skipped
            return;
        }
        // Below version 8 the newest fields come first: each version put its block in front of the
        // older ones. A version-1 chunk is therefore 20, 21, 22, 23, and version 7 runs through
        // all the blocks. Reordering them would shift every value after the change.
        if (version >= 7)
            for (u32 v : {1u, 2u, 3u, 4u})
                U32(s, v);
        if (version >= 6)
        {
            F64(s, 5.0);
            F32(s, 6.0f);
        }
        if (version >= 5)
        {
            for (u32 v : {7u, 8u, 9u})
                U32(s, v);
            F32(s, 10.0f);
            F32(s, 11.0f);
        }
        if (version >= 4)
        {
            // These two are 0 instead of following the numbering, and the checks below do not look
            // at them.
            U32(s, 0);
            U32(s, 0);
        }
        if (version >= 3)
            F64(s, 12.0);
        if (version >= 2)
        {
            for (u32 v : {13u, 14u, 15u})
                U32(s, v);
            F32(s, 16.0f);
            for (u32 v : {17u, 18u, 19u})
                U32(s, v);
        }
        if (version >= 1)
            U32(s, 20);
        // The 16 bytes common to versions 0 to 7, last in the chunk.
        F64(s, 21.0);
        F32(s, 22.0f);
        U32(s, 23);
    }
    // An empty agent list.
    static void NoAgents(oxStreamIO& s) { U32(s, 0); }
    bool Load(oxStreamIO& s)
    {
        // The fresh save has no registered objects, which is enough for chunks whose agent list is
        // empty. Chunks with agent ids need a save of their own, as in the last test.
        cbSave save(0, 0);
        return m_pBudget->SceneSerialize(s, save);
    }
};
} // namespace

TEST_F(FirmSave, FirmTypeChunks)
{
    scFirmTypeStats written;
    written.m_uNbFirmsWithWorkersProblems = 4;
    written.m_uNbZAC = 9;
    written.m_uNbFirm = 77; // not saved from version 8 on
    auto out = NewWriter();
    ASSERT_TRUE(written.Serialize(*out));
    tfExpectGolden(scGoldenPath("firm_type_stats_v10.bin"), BytesOf(*out));
    scFirmTypeStats read;
    // A stale value in the target, to show that reading does not merge into what was there.
    read.m_fImmigrationCounter = 3.0f;
    ASSERT_TRUE(read.Serialize(*ReaderOf(*out)));
    EXPECT_EQ(4u, read.m_uNbFirmsWithWorkersProblems);
    EXPECT_EQ(9u, read.m_uNbZAC);
    EXPECT_EQ(0u, read.m_uNbFirm);
    EXPECT_EQ(0.0f, read.m_fImmigrationCounter); // zeroed before a read
    // Stops at 9 because version 10 is the current layout, covered by the round trip above.
    for (u16 version = 0; version <= 9; ++version)
    {
        const std::string file = "firm_type_stats_v" + std::to_string(version) + ".bin";
        scReadOldGolden(
            file.c_str(), [&](oxStreamIO& s) { OldTypeChunk(s, version); },
            [&](oxStreamIO& s) {
                scFirmTypeStats old;
                old.m_fEmigrationRandCounter = 5.0f;
                ASSERT_TRUE(old.Serialize(s));
                EXPECT_EQ(0.0f, old.m_fEmigrationRandCounter);
                if (version >= 8)
                {
                    // Version 8 lacks this count, so it has to come out as 0 there.
                    EXPECT_EQ(version >= 9 ? 32u : 0u, old.m_uNbZAC);
                    return;
                }
                // The expected numbers are those OldTypeChunk writes, and the version in each
                // condition is the one that brought the field in. A field newer than the chunk
                // must read as 0: a version-4 chunk gives sales of 12 but an immigration counter
                // of 0.
                EXPECT_EQ(23u, old.m_uNbFirmsInActivity);
                EXPECT_DOUBLE_EQ(21.0, old.m_dAvgBalance);
                EXPECT_EQ(version >= 1 ? 20u : 0u, old.m_uNbFirmsInBankruptcy);
                EXPECT_EQ(version >= 2 ? 19u : 0u, old.m_uNbTotalJobs);
                EXPECT_DOUBLE_EQ(version >= 3 ? 12.0 : 0.0, old.m_dSales);
                EXPECT_EQ(version >= 5 ? 10.0f : 0.0f, old.m_fImmigrationCounter);
                EXPECT_DOUBLE_EQ(version >= 6 ? 5.0 : 0.0, old.m_dAvgBalanceNotYoung);
                EXPECT_EQ(version >= 7 ? 4u : 0u, old.m_uNbFirmsWithSellResourceProblems);
            });
    }
    // A cut chunk is reported and leaves the record as it was.
    std::vector<u8> bytes;
    // Version 7 is the longest of the old layouts, with 112 bytes of fields. Cutting 4 takes away
    // the final 23 while the chunk still claims its full length.
    ASSERT_TRUE(tfReadGolden(scGoldenPath("firm_type_stats_v7.bin"), bytes));
    bytes.resize(bytes.size() - 4); // the chunk runs past the stream
    scFirmTypeStats cut;
    cut.m_uNbFirm = 5;
    EXPECT_FALSE(cut.Serialize(*ReaderOf(bytes.data(), (u32)bytes.size())));
    // A good read zeroes the record first, as checked above, so the length has to be refused
    // before that zeroing for the 5 to survive.
    EXPECT_EQ(5u, cut.m_uNbFirm);
    EXPECT_LE(1u, m_pLog->Count(oxLogType_ERROR));
}

TEST_F(FirmSave, FirmsStatisticsChunks)
{
    FirmCommandLog commands;
    // Added out of alphabetical order on purpose for the check: the commands expected below come
    // sorted as Farm, Mill, Shop.
    AddType("Shop", 20.0f);
    AddType("Farm", 10.0f);
    AddType("Mill", 12.345f);
    Stats().GetAllFirms().m_uNbFirmsWithWorkersProblems = 3;
    auto out = NewWriter();
    ASSERT_TRUE(Stats().Serialize(*out));
    tfExpectGolden(scGoldenPath("firms_stats_v5.bin"), BytesOf(*out));
    // This object has no firm types of its own, so the names and taxes in the posted commands can
    // only come from the chunk.
    scFirmsStats read;
    ASSERT_TRUE(read.Serialize(*ReaderOf(*out)));
    EXPECT_EQ(3u, read.GetAllFirms().m_uNbFirmsWithWorkersProblems);
    // Reading posts one tax command per type, with two decimals: 12.345f is stored slightly above
    // 12.345 and becomes 12.35. The log also spans the write, so the exact list shows that writing
    // posts nothing.
    EXPECT_EQ(
        (std::vector<std::string>{"CITYBUDGET|TAXPERCENTBENEF|10.00;Farm", "CITYBUDGET|TAXPERCENTBENEF|12.35;Mill",
                                  "CITYBUDGET|TAXPERCENTBENEF|20.00;Shop"}),
        commands.m_vPosts);
    for (u16 version = 0; version <= 4; ++version)
    {
        const std::string file = "firms_stats_v" + std::to_string(version) + ".bin";
        scReadOldGolden(
            file.c_str(),
            [&](oxStreamIO& s) {
                cbSerializeTag chunk(s, version);
                if (version >= 2)
                {
                    // The inner chunks carry their own version, independent of the outer one. The
                    // first is the all-firms record, whose 32 is checked below.
                    OldTypeChunk(s, 10);
                    OldTypeChunk(s, 10);
                }
                if (version >= 4)
                    return;
                // Version 0 has one count here and versions 1 and 2 have two, followed by the same
                // two figures. Version 3 has none of this and goes straight to the type list.
                if (version != 3)
                {
                    for (u32 i = 0; i < (version == 0 ? 1u : 2u); ++i)
                        U32(s, 1);
                    F64(s, 2.0);
                    F32(s, 3.0f);
                }
                // The number of types, then that many type chunks.
                U32(s, 1);
                OldTypeChunk(s, 7);
            },
            [&](oxStreamIO& s) {
                scFirmsStats old;
                ASSERT_TRUE(old.Serialize(s));
                EXPECT_EQ(version >= 2 ? 32u : 0u, old.GetAllFirms().m_uNbZAC);
                // Version 4 ends after the two records, so no type may appear.
                EXPECT_EQ(version >= 4 ? 0u : 1u, old.GetFirmTypeCount());
                if (version < 4)
                {
                    ASSERT_NE(nullptr, old.GetFirmType(0));
                    EXPECT_EQ(23u, old.GetFirmType(0)->m_uNbFirmsInActivity);
                }
            });
    }
    EXPECT_EQ(3u, commands.m_vPosts.size()); // older versions post nothing
}

TEST_F(FirmSave, BudgetChunkOfAnEmptyCity)
{
    FirmCommandLog commands;
    auto out = NewWriter();
    cbSave save(0, 0);
    ASSERT_TRUE(m_pBudget->SceneSerialize(*out, save));
    const std::vector<u8> bytes = BytesOf(*out);
    tfExpectGolden(scGoldenPath("budget_manager_v12.bin"), bytes);
    // The header, agents 4, four zeros 32, three zeros 12, the generator 2500, then 1 and the byte 1.
    const size_t header = bytes.size() > 1 && bytes[0] == 0xAA && bytes[1] == 0xAA ? 8 : 4;
    // Guards the indexing below: with a 4-byte header the chunk must be longer than 2589 bytes,
    // with an 8-byte one longer than 2593. The generator's 2500 bytes are 625 words of 4.
    ASSERT_GT(bytes.size(), header + 4 + 32 + 12 + 2500 + 5 + 32);
    for (size_t i = header; i < header + 4 + 32 + 12; ++i)
        EXPECT_EQ(0u, bytes[i]) << i;
    const size_t account = header + 4 + 32 + 12 + 2500;
    // The account count 1 as a little-endian word, then the byte 1 that marks the city account.
    EXPECT_EQ((std::vector<u8>{1, 0, 0, 0, 1}), std::vector<u8>(bytes.begin() + account, bytes.begin() + account + 5));
    EXPECT_EQ(std::vector<u8>(32, 0), std::vector<u8>(bytes.end() - 32, bytes.end()));
    // A value the saved chunk does not hold, so that the check after the load can tell whether the
    // cash was replaced.
    m_pBudget->SetCash(5.0);
    ASSERT_TRUE(Load(*ReaderOf(*out)));
    EXPECT_EQ(1u, m_pBudget->GetAccountCount());
    // The city account is read into the manager's own account and is not added as a second one.
    EXPECT_EQ(m_pBudget->GetCityAccount(), m_pBudget->GetAccount(0));
    EXPECT_NE(5.0, m_pBudget->GetCash());
    auto again = NewWriter();
    cbSave second(0, 0);
    ASSERT_TRUE(m_pBudget->SceneSerialize(*again, second));
    // Saving again must give the same bytes, generator state included, so loading may neither lose
    // that state nor draw from it.
    EXPECT_EQ(bytes, BytesOf(*again));
}

TEST_F(FirmSave, OlderBudgetChunks)
{
    FirmCommandLog commands;
    std::vector<u8> account;
    {
        auto out = NewWriter();
        // Taken once, before any case changes the budget, and pasted unchanged into the older
        // chunks below wherever they need an account.
        m_pBudget->GetCityAccount()->Serialize(*out, nullptr);
        account = BytesOf(*out);
    }
    // Writes the part that comes before the accounts. Unlike the firm type chunk, newer fields are
    // appended here, so a version-3 head is a version-2 head plus one word.
    auto Head = [&](oxStreamIO& s, u16 version) {
        NoAgents(s);
        if (version >= 2)
        {
            for (int i = 0; i < 4; ++i)
                F64(s, 0.0);
            // A count, then for each entry a name and a nested chunk. The current layout has a 0
            // in this place, so this content is only there to be passed over.
            U32(s, 1); // one named chunk
            oxFixedString name("Old");
            name.Serialize(s);
            {
                cbSerializeTag old(s, 3);
                U32(s, 5);
            }
        }
        if (version >= 3)
            U32(s, 0);
        if (version >= 4)
            U32(s, 0);
        // The generator state, the same 2500 bytes as in the current layout.
        if (version >= 5)
            for (u32 i = 0; i < 625; ++i)
                U32(s, i);
    };
    struct Case
    {
        const char* file;
        u16 version;
        // Writes what follows the head, inside the same chunk. Versions 1 and 3 have nothing more
        // to write.
        std::function<void(oxStreamIO&)> rest;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"budget_manager_v10.bin", 10,
         [&](oxStreamIO& s) {
             U32(s, 1);
             U8(s, 1);
             s.Serialize(account.data(), 1, (u32)account.size());
             // Added before the statistics are written so that they hold a type. The read step
             // clears the types again, so this one cannot pass for loaded data.
             AddType("Farm");
             Stats().Serialize(s);
             for (int i = 0; i < 5; ++i)
                 U32(s, 0); // the version-8 block, all empty
             U32(s, 7);     // skipped with the rest
             U32(s, 8);
         },
         [&] { EXPECT_EQ(1u, m_pBudget->GetAccountCount()); }},
        {"budget_manager_v7.bin", 7,
         [&](oxStreamIO& s) {
             U32(s, 1);
             U8(s, 1);
             s.Serialize(account.data(), 1, (u32)account.size());
             Stats().Serialize(s);
         },
         [&] {
             // Version 7 ends before the version-8 block, so the lists that block would fill stay
             // empty and the serials start at 0.
             EXPECT_TRUE(m_pBudget->GetBankruptFirms().IsEmpty());
             EXPECT_TRUE(m_pBudget->GetBlueprintAgents().IsEmpty());
             EXPECT_EQ(0u, m_pBudget->TakeNextBlueprintSerial());
         }},
        // An old company account first: its chunk is skipped and the city account after it read.
        {"budget_manager_v6_company.bin", 6,
         [&](oxStreamIO& s) {
             // Two accounts are announced but one is kept. The byte 0 marks a company account,
             // which has a name before its chunk, and the byte 1 marks the city account, which has
             // none. The name must be consumed too, or the city account would be read from the
             // wrong place.
             U32(s, 2);
             U8(s, 0);
             oxFixedString name("Company");
             name.Serialize(s);
             s.Serialize(account.data(), 1, (u32)account.size()); // the company account's chunk
             U8(s, 1);
             s.Serialize(account.data(), 1, (u32)account.size());
         },
         [&] {
             EXPECT_EQ(1u, m_pBudget->GetAccountCount());
             EXPECT_EQ(m_pBudget->GetCityAccount(), m_pBudget->GetAccount(0));
         }},
        {"budget_manager_v3.bin", 3, [](oxStreamIO&) {},
         [&] { EXPECT_EQ(m_pBudget->GetCityAccount(), m_pBudget->GetAccount(0)); }},
        {"budget_manager_v1.bin", 1, [](oxStreamIO&) {},
         [&] { EXPECT_EQ(m_pBudget->GetCityAccount(), m_pBudget->GetAccount(0)); }},
    };
    for (const Case& c : cases)
    {
        // Cleared per case, so that the error count after the read belongs to this file alone.
        m_pLog->Clear();
        scReadOldGolden(
            c.file,
            [&](oxStreamIO& s) {
                cbSerializeTag chunk(s, c.version);
                Head(s, c.version);
                c.rest(s);
            },
            [&](oxStreamIO& s) {
                // Building the chunk may have changed the same manager the chunk is read into, so
                // both are emptied first.
                Stats().ClearFirmTypes();
                m_pBudget->Reset(0);
                EXPECT_TRUE(Load(s)) << c.file;
                c.check();
            });
        EXPECT_EQ(0u, m_pLog->Count(oxLogType_ERROR)) << c.file;
        // Puts the text of each logged error into the test output, since the count alone does not
        // tell what went wrong.
        for (const tfRecordingLog::Record& r : m_pLog->m_Records)
            if (r.m_iType == oxLogType_ERROR)
                ADD_FAILURE() << c.file << ": " << r.m_sText;
    }
}

TEST_F(FirmSave, DamagedBudgetChunks)
{
    const auto Chunk = [](u16 version, const std::function<void(oxStreamIO&)>& body) {
        // Captures by value because the maker runs later, when the function object passed as body
        // no longer exists.
        return [version, body]() {
            auto out = NewWriter();
            {
                // The inner scope ends the tag, and with it the chunk, before the reader is made
                // from the bytes.
                cbSerializeTag chunk(*out, version);
                body(*out);
            }
            return ReaderOf(*out);
        };
    };
    // Each row has a description, a maker and the log text expected. Version 13 is one past the
    // current 12. The huge counts stand at the very end of their chunks with no entries behind
    // them, so they must be checked against the bytes left before anything is allocated or looped
    // over.
    const scDamagedChunk cases[] = {
        {"a newer version", Chunk(13, [](oxStreamIO& s) { U32(s, 0); }), "unknown chunk version"},
        {"more agents than bytes", Chunk(1, [](oxStreamIO& s) { U32(s, 0x40000000u); }), "the agent list is damaged"},
        {"more named chunks than bytes",
         Chunk(2,
               [](oxStreamIO& s) {
                   U32(s, 0);
                   for (int i = 0; i < 4; ++i)
                       F64(s, 0.0);
                   U32(s, 0x10000000u);
               }),
         "the old named chunks are damaged"},
        {"a cut generator state",
         Chunk(5,
               [](oxStreamIO& s) {
                   U32(s, 0);
                   for (int i = 0; i < 4; ++i)
                       F64(s, 0.0);
                   // The count of named chunks and the words added by versions 3 and 4, all 0, so
                   // that reading gets as far as the generator.
                   for (int i = 0; i < 3; ++i)
                       U32(s, 0);
                   // One word of the 625 the state needs.
                   U32(s, 7);
               }),
         "cut off"},
        {"more accounts than bytes",
         Chunk(6,
               [](oxStreamIO& s) {
                   U32(s, 0);
                   for (int i = 0; i < 4; ++i)
                       F64(s, 0.0);
                   for (int i = 0; i < 3; ++i)
                       U32(s, 0);
                   // A complete generator state, so that the account count after it is the first
                   // thing wrong.
                   for (u32 i = 0; i < 625; ++i)
                       U32(s, i);
                   U32(s, 0x7FFFFFFFu);
               }),
         "the accounts are damaged"},
    };
    for (const scDamagedChunk& c : cases)
    {
        m_pLog->Clear();
        auto in = c.make();
        EXPECT_FALSE(Load(*in)) << c.what;
        // Exactly one matching error: a refused chunk must not set off further reports of the same
        // kind.
        EXPECT_EQ(1u, Errors(c.error)) << c.what;
        // Ending on the last byte lets a caller go on with whatever follows the chunk, even after
        // a failed load.
        EXPECT_EQ(in->GetSize(), in->Tell()) << c.what; // the rest of the chunk is skipped
    }
}

TEST_F(FirmSave, AgentIdsResolveOnlyToBudgetAgents)
{
    scCoBudgetAgent* agent = NewAgent(Building());
    Building withJobs;
    withJobs.jobProvider = true;
    scCoBudgetAgent* employer = NewAgent(withJobs);
    // A real component, but not a budget agent, which makes it the wrong kind of target for an id
    // in the agent list.
    ceComponent* jobs = employer->GetJobProvider();
    ASSERT_NE(nullptr, jobs);
    auto out = NewWriter();
    {
        cbSave save(0, 0);
        save.SetStream(out);
        // Registration gives the objects their ids. The loading save below registers the same two
        // in the same order, so the ids in the stream lead back to them.
        save.RegisterObject(static_cast<ceComponent*>(agent), ceSaveTag::E_COMPONENT);
        save.RegisterObject(jobs, ceSaveTag::E_COMPONENT);
        // A list entry naming the job provider (only its address is written).
        m_pBudget->GetBudgetAgentList().Remove(employer);
        // The cast pointer must never be used as an agent. It therefore goes in just before the
        // save and comes out right after, ahead of the Reset that works on the manager.
        m_pBudget->GetBudgetAgentList().PushBack(reinterpret_cast<scCoBudgetAgent*>(jobs));
        ASSERT_TRUE(m_pBudget->SceneSerialize(*out, save));
        m_pBudget->GetBudgetAgentList().Remove(reinterpret_cast<scCoBudgetAgent*>(jobs));
    }
    // Empties the manager, so the agents found at the end come from the stream.
    m_pBudget->Reset(0);
    auto in = ReaderOf(*out);
    cbSave save(0, 0);
    save.SetStream(in);
    save.RegisterObject(static_cast<ceComponent*>(agent), ceSaveTag::E_COMPONENT);
    save.RegisterObject(jobs, ceSaveTag::E_COMPONENT);
    ASSERT_TRUE(m_pBudget->SceneSerialize(*in, save));
    // Ids become pointers only here, after the objects are registered and the chunk is read. The
    // load-finished notification has to follow, and the list is checked after both.
    save.ResolvePointers(true);
    m_pBudget->OnNotify(scBudgetManager::E_LOAD_FINISHED_NOTIFICATION, 0, nullptr);
    // The id of the job provider resolves to a live component, yet it must be dropped and not end
    // up in the list as an agent.
    EXPECT_EQ((oxVector<scCoBudgetAgent*>{agent}), m_pBudget->GetBudgetAgents().GetAgents());
}

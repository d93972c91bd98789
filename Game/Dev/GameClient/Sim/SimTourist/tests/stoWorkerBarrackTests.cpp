// Worker barracks: the WORKERBARRACK section read from design text and its chunk.
#include <gtest/gtest.h>

#include "TestSupport/sbChunkBytes.h"
#include "oxXML.h"
#include "stoPsWorkerBarrack.h"
#include "stoRecordTestSupport.h"

namespace
{
std::string stoBarrackTypesText(const stoPsWorkerBarrack& section)
{
    std::string text;
    for (const stoBarrackTypeProto& type : section.GetTypes())
        text += std::to_string(type.m_uTypeId) + ":" + std::to_string(type.m_uMaxWorkers) + " ";
    return text;
}
} // namespace

class WorkerBarrackSection : public stoRecordTest
{};

TEST_F(WorkerBarrackSection, WorkerTypesAreReadUntilTheFirstMissingNode)
{
    struct Row
    {
        const char* name;
        const char* body;
        bool created;
        const char* types;
        const char* error;
    };
    const Row rows[] = {
        {"types 1 and 2",
         "<Types><Type1><MaxWorkers>10</MaxWorkers></Type1><Type2><MaxWorkers>5</MaxWorkers></Type2></Types>", true,
         "1:10 2:5 ", nullptr},
        {"types 1 and 3 read 1",
         "<Types><Type1><MaxWorkers>4</MaxWorkers></Type1><Type3><MaxWorkers>5</MaxWorkers></Type3></Types>", true,
         "1:4 ", nullptr},
        {"a blank before the number", "<Types><Type1><MaxWorkers> 12</MaxWorkers></Type1></Types>", true, "1:12 ",
         nullptr},
        {"an empty MaxWorkers", "<Types><Type1><MaxWorkers></MaxWorkers></Type1></Types>", false, "",
         "stoPsTouristActivity::Create : Can't find Types/Type1/MaxWorkers in file <barrack.class>"},
        {"type 2 without MaxWorkers keeps type 1", "<Types><Type1><MaxWorkers>3</MaxWorkers></Type1><Type2/></Types>",
         false, "1:3 ", "stoPsTouristActivity::Create : Can't find Types/Type2/MaxWorkers in file <barrack.class>"},
        {"no type 1 node", "<Types><Type2><MaxWorkers>3</MaxWorkers></Type2></Types>", false, "", nullptr},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        tfRecordingLog log;
        oxXML document;
        ASSERT_TRUE(
            document.Parse((std::string("<Class><WorkerBarrack>") + row.body + "</WorkerBarrack></Class>").c_str()));
        document.SetFileName("barrack.class");
        stoPsWorkerBarrack section;
        EXPECT_EQ(section.Create(&document, document.GetFirstChild()->FindPath("WorkerBarrack")), row.created);
        EXPECT_EQ(stoBarrackTypesText(section), row.types);
        EXPECT_EQ(log.Count(oxLogType_ERROR), row.error ? 1u : 0u);
        if (row.error)
        {
            EXPECT_EQ(log.Count(oxLogType_ERROR, row.error), 1u);
        }
    }
}

TEST_F(WorkerBarrackSection, TheSectionRoundTripsAndDamagedChunksFail)
{
    stoPsWorkerBarrack section;
    section.m_vTypes = {{1, 10}, {2, 5}};
    const std::vector<u8> bytes = Written([&](oxStreamIO& out, cbSave&) { section.Serialize(out); });
    ExpectGolden("stoPsWorkerBarrack_v1.bin", bytes);
    stoPsWorkerBarrack read;
    EXPECT_TRUE(
        ReadBack(Golden("stoPsWorkerBarrack_v1.bin"), [&](oxStreamIO& in, cbSave&) { return read.Serialize(in); }));
    EXPECT_EQ(stoBarrackTypesText(read), "1:10 2:5 ");
    EXPECT_EQ(Written([&](oxStreamIO& out, cbSave&) { read.Serialize(out); }), bytes);
    stoBarrackTypeProto type{3, 7};
    const std::vector<u8> typeBytes = Written([&](oxStreamIO& out, cbSave&) { type.Serialize(out); });
    ExpectGolden("stoBarrackTypeProto_v1.bin", typeBytes);
    stoBarrackTypeProto readType;
    EXPECT_TRUE(ReadBack(Golden("stoBarrackTypeProto_v1.bin"),
                         [&](oxStreamIO& in, cbSave&) { return readType.Serialize(in); }));
    EXPECT_EQ(readType.m_uTypeId, 3u);
    EXPECT_EQ(readType.m_uMaxWorkers, 7u);
    struct Row
    {
        const char* name;
        std::vector<u8> bytes;
        size_t kept;
    };
    const Row rows[] = {
        {"a count past the bytes left", sbChunkBytes(1, [](oxStreamIO& s) { sbPut<u32>(s, 70000); }), 0},
        {"a record cut off",
         sbChunkBytes(1,
                      [&](oxStreamIO& s) {
                          sbPut<u32>(s, 2);
                          s.Serialize(const_cast<u8*>(typeBytes.data()), (u32)typeBytes.size(), 1);
                          const std::vector<u8> cut = sbChunkBytes(1, [](oxStreamIO& r) { sbPut<u32>(r, 1); });
                          s.Serialize(const_cast<u8*>(cut.data()), (u32)cut.size(), 1);
                      }),
         1},
        {"a newer section", sbChunkBytes(2, [](oxStreamIO& s) { sbPut<u32>(s, 0); }), 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        const size_t errors = m_pLog->Count(oxLogType_ERROR);
        stoPsWorkerBarrack damaged;
        EXPECT_FALSE(ReadBack(row.bytes, [&](oxStreamIO& in, cbSave&) { return damaged.Serialize(in); }));
        EXPECT_EQ(damaged.GetTypes().size(), row.kept);
        EXPECT_GE(m_pLog->Count(oxLogType_ERROR), errors + 1);
    }
}

// The PROJECT section: its file form, the texts it queues and the table
// functions it calls at the moments of a project, the record it hands the
// validation and reads back, and its stored chunk of each version.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport/tfGolden.h"
#include "cbSave.h"
#include "ceEntityPrototype.h"
#include "oxLog.h"
#include "vplzProjectState.h"
#include "vplzProjectWorld.h"

namespace
{
struct ProjectSection : ::testing::Test, vplzProjectWorld
{
    std::vector<unsigned char> Write(vplzPsProject& written)
    {
        auto out = vplPlacementWorld::Writer();
        EXPECT_TRUE(written.Serialize(*out));
        return vplPlacementWorld::Bytes(*out);
    }
    bool Read(vplzPsProject& read, const std::vector<unsigned char>& bytes)
    {
        auto in = vplPlacementWorld::Reader(bytes.data(), bytes.size());
        const bool ok = read.Serialize(*in);
        EXPECT_EQ(in->GetSize(), in->Tell());
        return ok;
    }
    // A chunk of that version written field by field: name, the element open,
    // element close and validation texts, then the open and close texts, then
    // the table name.
    static std::vector<unsigned char> Chunk(u16 version)
    {
        auto out = vplPlacementWorld::Writer();
        {
            cbSerializeTag tag(*out, version);
            for (const char* text : {"Harbour", "eo()", "ec()", "pv()"})
                oxString(text).SerializeStr(*out);
            if (version >= 1)
                for (const char* text : {"op()", "cl()"})
                    oxString(text).SerializeStr(*out);
            if (version >= 2)
                oxString("HarbourTable").SerializeStr(*out);
        }
        return vplPlacementWorld::Bytes(*out);
    }

    vplzPsProject section;
    vplzProjectState state;
};

TEST_F(ProjectSection, TheDesignFileGivesTheNameTheTableAndTheTexts)
{
    ceEntityPrototype* prototype = world.m_oEntities.GetPrototype("project.class");
    ASSERT_NE(nullptr, prototype);
    auto* read = dynamic_cast<vplzPsProject*>(prototype->GetSection(sbEPrototypeSection_PROJECT, false));
    ASSERT_NE(nullptr, read);
    EXPECT_STREQ("Test station", read->GetName().c_str());
    EXPECT_STREQ("ProjectTest", read->GetTableName().c_str());
    // The table was there when the name was set.
    ASSERT_NE(nullptr, read->GetTable());
    EXPECT_TRUE(read->GetTable()->IsTable());
    EXPECT_STREQ("ProjectTest.nOpenTexts = ProjectTest.nOpenTexts + 1", read->m_sOpenText.c_str());
    EXPECT_STREQ("ProjectTest.nElementCloseTexts = ProjectTest.nElementCloseTexts + 1",
                 read->m_sElementCloseText.c_str());
    EXPECT_TRUE(read->m_sValidationText.IsEmpty());
}

// The validation with and without a table: what runs at once, what waits for the
// script update, and what the record holds afterwards.
TEST_F(ProjectSection, TheValidationRunsTheTextLaterAndTheTableAtOnce)
{
    struct Case
    {
        const char* table;
        const char* text;
        const char* answer; // Lua run first: what the table's validation answers
        bool valid;
        std::vector<std::string> feedbacks;
        size_t errors;
    };
    const Case cases[] = {
        // No table: valid, no call, only the text, at the next update.
        {"",
         "ProjectTest.nTexts = (ProjectTest.nTexts or 0) + 1",
         "ProjectTest.bAnswerValid = false ProjectTest.vAnswerFeedbacks = {'x'}",
         true,
         {},
         0},
        // A table and no text: its answer is the record's, at once.
        {"ProjectTest",
         "",
         "ProjectTest.bAnswerValid = false ProjectTest.vAnswerFeedbacks = {'a', 'b'}",
         false,
         {"a", "b"},
         0},
        // A number among the feedbacks gives an empty text.
        {"ProjectTest",
         "",
         "ProjectTest.bAnswerValid = true ProjectTest.vAnswerFeedbacks = {7, 'x'}",
         true,
         {"", "x"},
         0},
        // A table name that is not a Lua name is refused: nothing is called.
        {"os.exit", "", "ProjectTest.bAnswerValid = true", false, {}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.table) + " / " + c.text);
        ASSERT_TRUE(lua.Run(c.answer));
        ASSERT_TRUE(lua.Run("ProjectTest.nValidation = 0 ProjectTest.nTexts = 0"));
        world.m_oLog.Clear();
        vplzPsProject project;
        project.SetTableName(c.table);
        project.m_sValidationText = c.text;
        state.Reset();
        state.m_vFeedbacks.push_back("stale");
        project.OnProjectValidation(state);
        const bool called = c.table[0] && c.errors == 0;
        EXPECT_EQ(called ? 1.0 : 0.0, Number("ProjectTest.nValidation"));
        EXPECT_EQ(0.0, Number("ProjectTest.nTexts"));
        EXPECT_EQ(c.valid, state.m_bValid);
        std::vector<std::string> got;
        for (const oxString& text : state.m_vFeedbacks)
            got.push_back(text.c_str());
        EXPECT_EQ(called ? c.feedbacks : std::vector<std::string>{"stale"}, got);
        EXPECT_EQ(c.errors, world.m_oLog.Count(oxLogType_ERROR));
        lua.Flush();
        EXPECT_EQ(c.text[0] ? 1.0 : 0.0, Number("ProjectTest.nTexts"));
        EXPECT_EQ(called ? 1.0 : 0.0, Number("ProjectTest.nValidation"));
    }
}

TEST_F(ProjectSection, TheRecordTheTableReadsAndTheOtherMoments)
{
    ASSERT_TRUE(lua.Run("function ProjectTest.OnClose() ProjectTest.nClose = 1 end "
                        "function ProjectTest.OnElementClose(s, flag) "
                        "  ProjectTest.vCloseFlags[#ProjectTest.vCloseFlags + 1] = flag "
                        "  ProjectTest.seen = (s.pProjectEntity ~= nil and 1 or 0) + #s.vPlacedEntities * 10 "
                        "    + #s.vCurrentEntities * 100 + (s.bIsValid and 1000 or 0) + #s.vFeedbacks * 10000 "
                        "end"));
    section.SetTableName("ProjectTest");
    section.m_sCloseText = "ProjectTest.nCloseTexts = ProjectTest.nCloseTexts + 1";
    section.m_sOpenText = "ProjectTest.nOpenTexts = ProjectTest.nOpenTexts + 1";
    int a = 0, b = 0, c = 0;
    state.m_pProjectEntity = reinterpret_cast<ceEntity*>(&a);
    state.m_vPlacedEntities = {reinterpret_cast<ceEntity*>(&b), reinterpret_cast<ceEntity*>(&c)};
    state.m_vCurrentEntities = {reinterpret_cast<ceEntity*>(&c)};
    state.m_bValid = true;
    state.m_vFeedbacks.push_back("not handed");

    section.OnClose();
    EXPECT_EQ(0.0, Number("ProjectTest.nClose or 0"));
    section.OnOpen(nullptr);
    EXPECT_EQ(1.0, Number("ProjectTest.nOpen"));
    section.OnElementOpen(reinterpret_cast<ceEntity*>(&b));
    EXPECT_EQ(1.0, Number("ProjectTest.nElementOpen"));
    section.OnElementClose(state, true);
    section.OnElementClose(state, false);
    EXPECT_EQ(1.0 + 20.0 + 100.0 + 1000.0, Number("ProjectTest.seen"));
    EXPECT_EQ(1.0, Number("ProjectTest.vCloseFlags[1]"));
    EXPECT_EQ(0.0, Number("ProjectTest.vCloseFlags[2]"));
    // The element close reads nothing back.
    ASSERT_EQ(1u, state.m_vFeedbacks.size());
    EXPECT_EQ(0.0, Number("ProjectTest.nCloseTexts"));
    lua.Flush();
    EXPECT_EQ(1.0, Number("ProjectTest.nCloseTexts"));
    EXPECT_EQ(1.0, Number("ProjectTest.nOpenTexts"));
    EXPECT_EQ(0.0, Number("ProjectTest.nClose or 0"));
}

TEST_F(ProjectSection, EachChunkVersionIsGoldenAndRestoresItsFields)
{
    struct Case
    {
        u16 version;
        const char* file;
    };
    for (const Case& c : {Case{0, "project_v0.bin"}, Case{1, "project_v1.bin"}, Case{2, "project_v2.bin"}})
    {
        SCOPED_TRACE(c.file);
        const std::vector<unsigned char> bytes = Chunk(c.version);
        tfExpectGolden(tfGoldenPath("ViewPlacementZoning", c.file), bytes);
        vplzPsProject read;
        read.m_sOpenText = "kept open";
        read.m_sCloseText = "kept close";
        read.m_sTableName = "KeptTable";
        ASSERT_TRUE(Read(read, bytes));
        EXPECT_STREQ("Harbour", read.GetName().c_str());
        EXPECT_STREQ("eo()", read.m_sElementOpenText.c_str());
        EXPECT_STREQ("ec()", read.m_sElementCloseText.c_str());
        EXPECT_STREQ("pv()", read.m_sValidationText.c_str());
        EXPECT_STREQ(c.version >= 1 ? "op()" : "kept open", read.m_sOpenText.c_str());
        EXPECT_STREQ(c.version >= 1 ? "cl()" : "kept close", read.m_sCloseText.c_str());
        EXPECT_STREQ(c.version >= 2 ? "HarbourTable" : "KeptTable", read.GetTableName().c_str());
        // Reading does not take the table again.
        EXPECT_FALSE(read.GetTable()->IsTable());
        if (c.version == 2)
        {
            EXPECT_EQ(bytes, Write(read));
        }
    }
}

TEST_F(ProjectSection, ATruncatedChunkFailsWithItsError)
{
    std::vector<unsigned char> bytes = Chunk(2);
    bytes.resize(bytes.size() - 3);
    auto in = vplPlacementWorld::Reader(bytes.data(), bytes.size());
    vplzPsProject read;
    EXPECT_FALSE(read.Serialize(*in));
}
} // namespace

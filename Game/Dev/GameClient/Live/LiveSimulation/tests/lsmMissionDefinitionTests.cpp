// The mission definitions over mission files copied from tests/data into the test's folder and
// read through the XML bank: their values, state lists, enumeration texts, the version raised
// on each write, the root objective from the first "bloc", and the written form of a file.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "LuaPlus.h"
#include "TestSupport/tfGolden.h"
#include "cbXMLBank.h"
#include "cglTimeDesc.h"
#include "lenBloc.h"
#include "lsmBlocDefinition_Objective.h"
#include "lsmBloc_Objective.h"
#include "lsmLiveSimulationWorld.h"
#include "lsmMissionDefinition.h"
#include "mpProperty.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxXML.h"

extern "C"
{
#include "lua.h"
}

namespace lsmMissionDefinitionTests
{
class MissionDefinition : public lsmLiveSimulationWorld
{
protected:
    // The file of tests/data copied below the test's folder; its path there.
    static std::string Copy(const char* name)
    {
        std::ifstream in(tfGoldenPath("LiveSimulation", name), std::ios::binary);
        EXPECT_TRUE(in.good()) << name;
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string path = std::string("data/design/mission/") + name;
        Write(path, text);
        return path;
    }
    // The definition read from the document of the file, or null when the read fails.
    static std::unique_ptr<lsmMissionDefinition> Read(const std::string& path)
    {
        const oxXMLPtr document = cbXMLBank::s_GetInstance()->GetXML(path.c_str(), false);
        EXPECT_NE(nullptr, document) << path;
        auto definition = std::make_unique<lsmMissionDefinition>();
        definition->SetName(path.c_str());
        if (!document || !definition->SerializeXML(document.get(), 0))
            return nullptr;
        return definition;
    }
    static std::unique_ptr<lsmMissionDefinition> ReadText(const std::string& text)
    {
        Write("data/design/mission/inline.mission", text);
        cbXMLBank::s_GetInstance()->Clear();
        return Read("data/design/mission/inline.mission");
    }
    // The definition written into a new document, as text.
    static std::string WriteText(lsmMissionDefinition& definition)
    {
        oxXML document;
        EXPECT_TRUE(definition.SerializeXML(&document, 1));
        oxString text;
        EXPECT_TRUE(document.WriteToString(text));
        return text.c_str();
    }
    static std::vector<s32> States(const lsmMissionDefinition& definition)
    {
        return std::vector<s32>(definition.GetStateTypes().begin(), definition.GetStateTypes().end());
    }
    size_t Errors() const { return m_Log.CountTypes(oxLogType_ERROR | oxLogType_ERROR_BUILD | oxLogType_ASSERT); }
};

TEST_F(MissionDefinition, AnEmptyMissionElementLoadsWithItsDefaults)
{
    const std::unique_ptr<lsmMissionDefinition> definition = Read(Copy("empty.mission"));
    ASSERT_NE(nullptr, definition);
    EXPECT_EQ(lsmEMissionSynchronisation_TIME_BASED, definition->GetSynchronisation());
    EXPECT_EQ(10.0f, definition->GetPeriod());
    EXPECT_EQ(sbESceneType_COUNT, definition->GetScene());
    EXPECT_EQ(1u, definition->GetVersion());
    EXPECT_TRUE(definition->GetStateTypes().empty());
    EXPECT_STREQ("", definition->GetFilter().c_str());
    const lsmBlocDefinition_Objective* root = definition->GetObjectiveDefinition();
    ASSERT_NE(nullptr, root);
    EXPECT_EQ(lenEBlocType_OBJECTIVE, root->GetType());
    EXPECT_STREQ("", root->GetFnCheck().c_str());
    EXPECT_STREQ("", root->GetFnRealize().c_str());
    EXPECT_EQ(0u, root->GetChildCount());
    EXPECT_EQ(lsmEObjectiveRealisation_AND_R, root->GetRealisation());
    EXPECT_EQ(0u, Errors());
}

TEST_F(MissionDefinition, StateTypesAreNamesOrNumbersAndOtherWordsAreReported)
{
    const struct
    {
        const char* m_pText;
        std::vector<s32> m_vStates;
        const char* m_pError;
    } rows[] = {
        {"play; visit", {vbEStateType_PLAY, vbEStateType_VISIT}, nullptr},
        {"PLAY/PLAY", {vbEStateType_PLAY, vbEStateType_PLAY}, nullptr},
        {"xyz,PLAY", {vbEStateType_PLAY}, "'XYZ' is no view state, dropped."},
        {"2", {vbEStateType_BEQ}, nullptr},
        {"Playback_Saynete:loading.13", {5, 11, 13}, nullptr},
        {"unknown count 2x -1 PLAY", {vbEStateType_PLAY}, nullptr},
        {"", {}, nullptr},
        {";;, /", {}, nullptr},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_pText);
        m_Log.Clear();
        const std::unique_ptr<lsmMissionDefinition> definition =
            ReadText(std::string("<mission><statetypes>") + row.m_pText + "</statetypes></mission>");
        ASSERT_NE(nullptr, definition);
        EXPECT_EQ(row.m_vStates, States(*definition));
        if (row.m_pError)
        {
            EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
            const std::string error = row.m_pError;
            EXPECT_EQ(1u, m_Log.CountIf([&](const tfRecordingLog::Record& r) {
                return r.m_sText.find(error) != std::string::npos && r.m_sText.find("inline") != std::string::npos;
            })) << "the report names the word and the mission";
        }
        EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR_BUILD));
    }
    // The word list of the "unknown ..." row: each bad word is reported once.
    m_Log.Clear();
    ReadText("<mission><statetypes>unknown count 2x -1 PLAY</statetypes></mission>");
    EXPECT_EQ(4u, m_Log.Count(oxLogType_ERROR));
    // The file of the data folder reads like its row.
    m_Log.Clear();
    const std::unique_ptr<lsmMissionDefinition> file = Read(Copy("statetypes.mission"));
    ASSERT_NE(nullptr, file);
    EXPECT_EQ((std::vector<s32>{vbEStateType_PLAY}), States(*file));
    EXPECT_EQ(1u, m_Log.Count(oxLogType_ERROR));
}

TEST_F(MissionDefinition, EnumerationTextsAreNamesOrNumbersAndABadOneKeepsTheDefault)
{
    const struct
    {
        const char* m_pSynchronisation;
        const char* m_pScene;
        s32 m_iSynchronisation;
        s32 m_iScene;
        size_t m_uErrors;
    } rows[] = {
        {"TURN_BASED", "GAME", lsmEMissionSynchronisation_TURN_BASED, sbESceneType_GAME, 0},
        {"1", "2", lsmEMissionSynchronisation_TURN_BASED, sbESceneType_BUILDINGEDITOR, 0},
        {"2", "7", 2, 7, 0},
        {"SOMETIMES", "NOWHERE", lsmEMissionSynchronisation_TIME_BASED, sbESceneType_COUNT, 2},
        {"turn_based", "AVATAREDITOR", lsmEMissionSynchronisation_TIME_BASED, sbESceneType_AVATAREDITOR, 1},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.m_pSynchronisation) + " " + row.m_pScene);
        m_Log.Clear();
        const std::unique_ptr<lsmMissionDefinition> definition =
            ReadText(std::string("<mission><synchronisation>") + row.m_pSynchronisation + "</synchronisation><scene>" +
                     row.m_pScene + "</scene></mission>");
        ASSERT_NE(nullptr, definition);
        EXPECT_EQ(row.m_iSynchronisation, (s32)definition->GetSynchronisation());
        EXPECT_EQ(row.m_iScene, (s32)definition->GetScene());
        EXPECT_EQ(row.m_uErrors, m_Log.Count(oxLogType_ERROR));
        EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR_BUILD));
    }
}

TEST_F(MissionDefinition, EachWriteStoresTheVersionOneHigher)
{
    const std::unique_ptr<lsmMissionDefinition> definition = Read(Copy("version7.mission"));
    ASSERT_NE(nullptr, definition);
    EXPECT_EQ(7u, definition->GetVersion());
    for (u32 expected : {8u, 9u})
    {
        oxXML document;
        ASSERT_TRUE(definition->SerializeXML(&document, 1));
        const oxXMLElement* version = document.FindPath("mission/version");
        ASSERT_NE(nullptr, version);
        EXPECT_EQ(std::to_string(expected), version->GetData());
        EXPECT_EQ(expected, definition->GetVersion());
        // The written document reads back with that version.
        lsmMissionDefinition reread;
        ASSERT_TRUE(reread.SerializeXML(&document, 0));
        EXPECT_EQ(expected, reread.GetVersion());
    }
    // Writing replaces the document's "mission" element.
    oxXML document;
    ASSERT_TRUE(document.Parse("<mission><filter>old</filter></mission>"));
    ASSERT_TRUE(definition->SerializeXML(&document, 1));
    EXPECT_EQ(1u, document.GetChildCount());
    EXPECT_STREQ("\"\"", document.FindPath("mission/filter")->GetData());
    EXPECT_EQ(0u, Errors());
}

TEST_F(MissionDefinition, ADocumentWithoutAMissionElementFails)
{
    for (const char* text : {"<missions><statetypes>PLAY</statetypes></missions>", "<quest/>"})
    {
        SCOPED_TRACE(text);
        m_Log.Clear();
        EXPECT_EQ(nullptr, ReadText(text));
        EXPECT_EQ(
            1u, m_Log.Count(oxLogType_ERROR, "[lsmMissionDefinition] SerializeXML : cannot find <mission> root node."));
        EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR_BUILD)) << "a file of the data never ends the game";
    }
    lsmMissionDefinition definition;
    EXPECT_FALSE(definition.SerializeXML(nullptr, 0));
    oxXML document;
    EXPECT_FALSE(definition.SerializeXML(&document, 2)) << "no other mode";
    EXPECT_EQ(1u, definition.GetVersion());
}

TEST_F(MissionDefinition, OnlyTheFirstBlocIsTheRootObjective)
{
    const std::unique_ptr<lsmMissionDefinition> definition = ReadText(
        "<mission><bloc><type>OBJECTIVE</type><realisation>OR</realisation><bloc><type>OBJECTIVE</type></bloc></bloc>"
        "<bloc><type>OBJECTIVE</type><realisation>AND_S</realisation><bloc><type>OBJECTIVE</type></bloc>"
        "<bloc><type>OBJECTIVE</type></bloc></bloc></mission>");
    ASSERT_NE(nullptr, definition);
    EXPECT_EQ(lsmEObjectiveRealisation_OR, definition->GetObjectiveDefinition()->GetRealisation());
    EXPECT_EQ(1u, definition->GetObjectiveDefinition()->GetChildCount());
    const std::unique_ptr<lsmMissionDefinition> without = ReadText("<mission><period>1.5</period></mission>");
    ASSERT_NE(nullptr, without);
    EXPECT_EQ(1.5f, without->GetPeriod());
    EXPECT_EQ(0u, without->GetObjectiveDefinition()->GetChildCount());
    EXPECT_EQ(0u, Errors());
}

TEST_F(MissionDefinition, TheClassPropertiesAnswerByPath)
{
    lsmMissionDefinition definition;
    ASSERT_NE(nullptr, lsmMissionDefinition::s_GetPropertySet());
    for (const char* path : {"statetypes", "filter", "synchronisation", "period", "scene", "version"})
        EXPECT_NE(nullptr, definition.GetProperty(path)) << path;
    EXPECT_EQ(nullptr, definition.GetProperty("name"));
    EXPECT_EQ(nullptr, definition.GetProperty(nullptr));
}

TEST_F(MissionDefinition, AnAndSFileWritesBackToItsGoldenForm)
{
    const std::unique_ptr<lsmMissionDefinition> definition = Read(Copy("and_s.mission"));
    ASSERT_NE(nullptr, definition);
    EXPECT_EQ(3u, definition->GetVersion());
    EXPECT_EQ(lsmEMissionSynchronisation_TURN_BASED, definition->GetSynchronisation());
    EXPECT_EQ(sbESceneType_GAME, definition->GetScene());
    EXPECT_STREQ("tutorial;intro", definition->GetFilter().c_str());
    const lsmBlocDefinition_Objective* root = definition->GetObjectiveDefinition();
    EXPECT_EQ(lsmEObjectiveRealisation_AND_S, root->GetRealisation());
    ASSERT_EQ(3u, root->GetChildCount());
    EXPECT_STREQ("return roads >= 1",
                 static_cast<const lsmBlocDefinition_Objective*>(root->GetChild(0))->GetFnCheck().c_str());
    EXPECT_EQ(lsmBlocDefinition_Objective::E_FLAG_HIDDEN,
              static_cast<const lsmBlocDefinition_Objective*>(root->GetChild(2))->GetObjectiveFlags());

    const std::string written = WriteText(*definition);
    tfExpectGolden(tfGoldenPath("LiveSimulation", "and_s_written.mission"),
                   std::vector<unsigned char>(written.begin(), written.end()));
    EXPECT_EQ(4u, definition->GetVersion());
    // The written form reads back to the same values, and writes the same text one version on.
    Write("data/design/mission/again.mission", written);
    const std::unique_ptr<lsmMissionDefinition> again = Read("data/design/mission/again.mission");
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(4u, again->GetVersion());
    EXPECT_EQ(States(*definition), States(*again));
    std::string rewritten = WriteText(*again);
    const size_t at = rewritten.find("<version>5</version>");
    ASSERT_NE(std::string::npos, at);
    rewritten.replace(at, 20, "<version>4</version>");
    EXPECT_EQ(written, rewritten);
    EXPECT_EQ(0u, Errors());
}

TEST_F(MissionDefinition, TheDataMissionsRunTheirObjectives)
{
    const struct
    {
        const char* m_pFile;
        u32 m_uFlags;
        u32 m_uStateAfter;
        const char* m_pCounter;
        double m_dCount;
    } rows[] = {
        {"or.mission", 0, 2, nullptr, 0},
        {"volatile.mission", 0x3, 2, "rewards", 3},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.m_pFile);
        const std::unique_ptr<lsmMissionDefinition> read = Read(Copy(row.m_pFile));
        ASSERT_NE(nullptr, read);
        const lsmBlocDefinition_Objective* root = read->GetObjectiveDefinition();
        EXPECT_EQ(row.m_uFlags, root->GetObjectiveFlags());
        lenBloc* bloc = lenBloc::s_Create(root->GetType(), root);
        ASSERT_NE(nullptr, bloc);
        bloc->Start(nullptr);
        const cglTimeDesc time;
        for (int i = 0; i < 3; ++i)
            bloc->Update(time);
        EXPECT_EQ(row.m_uStateAfter, static_cast<lsmBloc_Objective*>(bloc)->GetObjectiveState());
        if (row.m_pCounter)
        {
            lua_State* L = m_pScripts->GetLuaState()->GetCState();
            lua_getglobal(L, row.m_pCounter);
            EXPECT_EQ(row.m_dCount, lua_tonumber(L, -1));
            lua_pop(L, 1);
        }
        lenBloc::s_Destroy(bloc);
    }
    EXPECT_EQ(0u, Errors());
}
} // namespace lsmMissionDefinitionTests

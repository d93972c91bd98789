// The ATTACH bloc over the display's scene object: object models written by the model writer
// below the test folder's "Data/Gfx/Objects" hang on a bone of a drawn actor (or on its own
// node), an empty object clears the bone of everything but bones and balloons, and a program
// that stops clears every bone its ATTACH blocs used.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "ggTextBalloon.h"
#include "lenActionBlocTestSupport.h"
#include "lenBloc_Attach.h"
#include "oxFileUtils.h"
#include "sgGraphEngine.h"
#include "sgTypes.h"

namespace
{
class AttachBloc : public lenActionBlocTest
{
protected:
    void SetUp() override
    {
        lenActionBlocTest::SetUp();
        if (HasFatalFailure())
            return;
        MakeObjectFolder();
        WriteObject("props/hat.sgbin", "hat");
        WriteObject("hat.sgbin", "hat");
        WriteObject("stick.sgbin", "stick");
        {
            std::ofstream broken("Data/Gfx/Objects/broken.sgbin", std::ios::binary);
            broken << "not a model";
        }
        oxFileFunc::FlushCaseCache();
        m_pActor = Named("prop", "static");
        ASSERT_NE(nullptr, m_pActor);
        m_pNode = m_pActor->GetNode();
        ASSERT_TRUE(m_pNode);
        // A hand bone, marked as the skeleton marks its nodes, with a sub-bone of its own.
        m_pHand = Node("hand", sgUserFlags::BIPED_NODE);
        m_pNode->AddChild(m_pHand);
        m_pHand->AddChild(Node("finger", sgUserFlags::BIPED_NODE));
        m_Log.Clear();
    }
    void TearDown() override
    {
        m_Scene.SetEntity(nullptr);
        m_Entity.SetPrototype(nullptr);
        m_pHand = sgNodePtr();
        m_pNode = sgNodePtr();
        lenActionBlocTest::TearDown();
    }

    // The test folder's "Data" made a folder of its own that still reaches the shipped data,
    // so that the object models can be written under its "Gfx/Objects".
    void MakeObjectFolder()
    {
        namespace fs = std::filesystem;
        fs::remove("Data");
        fs::create_directories("Data/Gfx/Objects");
        for (const fs::directory_entry& entry : fs::directory_iterator(m_Home / "Data"))
            if (entry.path().filename() != "Gfx")
                fs::create_directory_symlink(entry.path(), fs::path("Data") / entry.path().filename());
        for (const fs::directory_entry& entry : fs::directory_iterator(m_Home / "Data" / "Gfx"))
            fs::create_directory_symlink(entry.path(), fs::path("Data/Gfx") / entry.path().filename());
    }
    // A model whose root is named after the object.
    void WriteObject(const char* file, const char* name)
    {
        sgGraphEnginePtr engine(OX_NEW(20) sgGraphEngine());
        sgNodePtr holder = sgNode::s_Create();
        holder->SetName(name);
        Save(*engine, (std::string("Data/Gfx/Objects/") + file).c_str(), holder);
    }
    static sgNodePtr Node(const char* name, u8 userFlags)
    {
        sgNodePtr node = sgNode::s_Create();
        node->SetName(name);
        node->SetUserFlags(userFlags);
        return node;
    }
    static sgNodePtr Balloon()
    {
        ggTextBalloonPtr balloon(OX_NEW(2) ggTextBalloon());
        balloon->SetName("balloon");
        return sgNodePtr(balloon.Get());
    }
    static std::string Attach(const char* bone, const char* object, const char* reference = "prop")
    {
        return std::string("<bloc><type>ATTACH</type><reference>") + reference + "</reference><bone>" + bone +
               "</bone><object>" + object + "</object></bloc>";
    }
    // The blocs run as one program, in one frame.
    lenEBlocStatus Run(const std::vector<std::string>& blocs)
    {
        std::string program = "<bloc><type>SERIAL</type>";
        for (const std::string& bloc : blocs)
            program += bloc;
        program += "</bloc>";
        const lenBlocDefinition* definition = Read(program);
        EXPECT_NE(nullptr, definition);
        if (!definition)
            return lenEBlocStatus_NONE;
        Start(*definition);
        return Step(0.1f);
    }
    // The program stopped and destroyed, as its scene does.
    void StopProgram()
    {
        lenBloc::s_Destroy(m_pBloc);
        m_pBloc = nullptr;
    }
    // The actor's node as the fixture made it (its two graphics and the hand), a balloon on the
    // node and one on the hand.
    void Rebuild()
    {
        while (m_pNode->GetNbChild())
            m_pNode->GetChild(0)->DetachFromParent();
        while (m_pHand->GetNbChild())
            m_pHand->GetChild(0)->DetachFromParent();
        for (const char* name : {"body", "sign"})
            m_pNode->AddChild(Node(name, 0));
        m_pNode->AddChild(m_pHand);
        m_pNode->AddChild(Balloon());
        m_pHand->AddChild(Node("finger", sgUserFlags::BIPED_NODE));
        m_pHand->AddChild(Balloon());
        m_Log.Clear();
    }
    static std::vector<std::string> Children(const sgNodePtr& node)
    {
        std::vector<std::string> names;
        for (u32 i = 0; i < node->GetNbChild(); ++i)
            names.push_back(node->GetChild(i)->GetName().c_str());
        return names;
    }
    size_t AssertsOf(const char* condition) const
    {
        return m_Log.CountIf([&](const tfRecordingLog::Record& r) {
            return r.m_iType == oxLogType_ASSERT && r.m_sCondition == condition && r.m_sModule == "LIVE";
        });
    }

    lsnActor* m_pActor = nullptr;
    sgNodePtr m_pNode;
    sgNodePtr m_pHand;
    ceEntityPrototype m_Prototype;
    ceEntity m_Entity;
};

using Names = std::vector<std::string>;

TEST_F(AttachBloc, ObjectsHangOnTheBoneAndAnEmptyObjectClearsAllButBonesAndBalloons)
{
    struct Row
    {
        const char* m_szName;
        std::vector<std::string> m_vBlocs;
        Names m_vHand;
        Names m_vActor;
    };
    const Names hand = {"finger", "balloon"};
    const Names actor = {"body", "sign", "hand", "balloon"};
    const Row rows[] = {
        {"a name with a sub-folder attaches that folder's model",
         {Attach("hand", "props/hat")},
         {"finger", "balloon", "hat"},
         actor},
        {"a name of the top folder", {Attach("hand", "stick")}, {"finger", "balloon", "stick"}, actor},
        {"a name ending in the extension gets it twice and attaches nothing",
         {Attach("hand", "hat.sgbin")},
         hand,
         actor},
        {"a missing model attaches nothing", {Attach("hand", "cane")}, hand, actor},
        {"two objects on one bone",
         {Attach("hand", "props/hat"), Attach("hand", "stick")},
         {"finger", "balloon", "hat", "stick"},
         actor},
        {"two objects then an empty one leave the sub-bone and the balloon",
         {Attach("hand", "props/hat"), Attach("hand", "stick"), Attach("hand", "")},
         hand,
         actor},
        {"an empty bone hangs the object on the actor's node",
         {Attach("", "stick")},
         hand,
         {"body", "sign", "hand", "balloon", "stick"}},
        {"an empty bone clears the actor's node of all but its bone and balloon",
         {Attach("hand", "stick"), Attach("", "props/hat"), Attach("", "")},
         {"finger", "balloon", "stick"},
         {"hand", "balloon"}},
        {"one model on two nodes is two copies",
         {Attach("hand", "stick"), Attach("", "stick")},
         {"finger", "balloon", "stick"},
         {"body", "sign", "hand", "balloon", "stick"}},
        {"an unknown actor attaches nothing", {Attach("hand", "stick", "nobody")}, hand, actor},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        Rebuild();
        EXPECT_EQ(lenEBlocStatus_DONE, Run(row.m_vBlocs));
        EXPECT_EQ(row.m_vHand, Children(m_pHand));
        EXPECT_EQ(row.m_vActor, Children(m_pNode));
        EXPECT_EQ(0u, Reports()) << Asserts();
        StopProgram();
    }
}

TEST_F(AttachBloc, TheWalkLooksAgainAtTheIndexOfADetachedChild)
{
    // Unmarked children side by side, and bones and a balloon between them.
    m_pHand->AddChild(Node("a", 0));
    m_pHand->AddChild(Node("b", 0));
    m_pHand->AddChild(Node("bone", sgUserFlags::BIPED_NODE));
    m_pHand->AddChild(Node("c", 0));
    m_pHand->AddChild(Balloon());
    m_pHand->AddChild(Node("d", sgUserFlags::MAIN_BONE));
    m_pHand->AddChild(Node("e", 0));
    EXPECT_EQ(lenEBlocStatus_DONE, Run({Attach("hand", "")}));
    // Only bit 0x02 spares a node.
    EXPECT_EQ((Names{"finger", "bone", "balloon"}), Children(m_pHand));
}

TEST_F(AttachBloc, AStoppedProgramClearsEveryBoneItsBlocsUsed)
{
    EXPECT_EQ(lenEBlocStatus_DONE, Run({Attach("hand", "props/hat"), Attach("", "stick")}));
    EXPECT_EQ((Names{"finger", "hat"}), Children(m_pHand));
    EXPECT_EQ((Names{"body", "sign", "hand", "stick"}), Children(m_pNode));
    // The objects stay after the blocs ended, until their program stops.
    EXPECT_EQ(lenEBlocStatus_DONE, Step(0.1f));
    EXPECT_EQ((Names{"finger", "hat"}), Children(m_pHand));
    StopProgram();
    EXPECT_EQ(Names{"finger"}, Children(m_pHand));
    EXPECT_EQ(Names{"hand"}, Children(m_pNode));
    EXPECT_EQ(0u, Reports()) << Asserts();

    // A bloc whose actor was never found clears nothing at its stop.
    m_pHand->AddChild(Node("kept", 0));
    EXPECT_EQ(lenEBlocStatus_DONE, Run({Attach("hand", "", "nobody")}));
    StopProgram();
    EXPECT_EQ((Names{"finger", "kept"}), Children(m_pHand));
}

TEST_F(AttachBloc, ANameOutsideTheObjectFolderIsRefusedWithAnError)
{
    // The model a climbing name would reach, so that only the refusal keeps it off.
    WriteObject("../hat.sgbin", "hat");
    oxFileFunc::FlushCaseCache();
    for (const char* object : {"../hat", "props/../../hat", "/tmp/hat", "C:hat", "props\\..\\..\\hat"})
    {
        SCOPED_TRACE(object);
        m_Log.Clear();
        EXPECT_EQ(lenEBlocStatus_DONE, Run({Attach("hand", object)}));
        EXPECT_EQ(Names{"finger"}, Children(m_pHand));
        ASSERT_EQ(1u, m_Log.CountFrom(oxLogType_ERROR, "LIVE"));
        const tfRecordingLog::Record* error =
            m_Log.FindIf([](const tfRecordingLog::Record& r) { return r.m_iType == oxLogType_ERROR; });
        EXPECT_NE(std::string::npos, error->m_sText.find("[lenBloc_Attach]"));
        EXPECT_NE(std::string::npos, error->m_sText.find(object));
        StopProgram();
    }
}

TEST_F(AttachBloc, AnUnknownBoneIsReportedAndTheActorsNodeIsUsed)
{
    m_Prototype.SetFilename("data/design/house.class");
    m_Entity.SetPrototype(&m_Prototype);
    m_Scene.SetEntity(&m_Entity);
    EXPECT_EQ(lenEBlocStatus_DONE, Run({Attach("head", "stick")}));
    EXPECT_EQ((Names{"body", "sign", "hand", "stick"}), Children(m_pNode));
    ASSERT_EQ(1u, AssertsOf("ptrNodeBone"));
    const tfRecordingLog::Record* report =
        m_Log.FindIf([](const tfRecordingLog::Record& r) { return r.m_sCondition == "ptrNodeBone"; });
    EXPECT_EQ("Could not find bone 'head' in saynete on entity 'data/design/house.class'! Go tell Tavrel!",
              report->m_sText);
    // The stop looks the bone up again and clears the actor's own node.
    StopProgram();
    EXPECT_EQ(2u, AssertsOf("ptrNodeBone"));
    EXPECT_EQ(Names{"hand"}, Children(m_pNode));
}

TEST_F(AttachBloc, AModelThatDoesNotLoadIsReportedAndNothingHangs)
{
    EXPECT_EQ(lenEBlocStatus_DONE, Run({Attach("hand", "broken")}));
    EXPECT_EQ(Names{"finger"}, Children(m_pHand));
    ASSERT_EQ(1u, AssertsOf("ptrNodeObj"));
    const tfRecordingLog::Record* report =
        m_Log.FindIf([](const tfRecordingLog::Record& r) { return r.m_sCondition == "ptrNodeObj"; });
    EXPECT_EQ("Could not create object : Data/Gfx/Objects/broken.sgbin", report->m_sText);
}

TEST_F(AttachBloc, TheDefinitionReadsItsThreeProperties)
{
    const auto* definition = dynamic_cast<const lenBlocDefinition_Attach*>(Read(Attach("Bip01 R Hand", "props/hat")));
    ASSERT_NE(nullptr, definition);
    EXPECT_EQ(lenEBlocType_ATTACH, definition->GetType());
    EXPECT_STREQ("prop", definition->GetReference().c_str());
    EXPECT_STREQ("Bip01 R Hand", definition->GetBone().c_str());
    EXPECT_STREQ("props/hat", definition->GetObject().c_str());
    const auto* empty = dynamic_cast<const lenBlocDefinition_Attach*>(Read("<bloc><type>ATTACH</type></bloc>"));
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(0u, empty->GetReference().GetLength() + empty->GetBone().GetLength() + empty->GetObject().GetLength());
}
} // namespace

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "TestSupport/ceTestWorld.h"
#include "TestSupport/tfGolden.h"
#include "TestSupport/tfStringTable.h"
#include "cbSave.h"
#include "ceEntityManager.h"
#include "doBuilding.h"
#include "doModelObject.h"
#include "doObjectManager.h"
#include "dsSceneManager.h"
#include "ebCoEditedPrototype.h"
#include "ggLodManager.h"
#include "mgEngineTestFixture.h"
#include "mpBaseVariable.h"
#include "mpProperty.h"
#include "oxFileSystem.h"
#include "oxStreamBin.h"
#include "sgNode.h"

namespace
{
// The component's values as one comparable record.
struct EditedValues
{
    oxString m_sModel, m_sPlaceholder, m_sFundamentModel;
    P2f m_vCollision, m_vLine;
    f32 m_fHeight;
    bool m_bAdjust, m_bUse;
    bool operator==(const EditedValues& o) const
    {
        return m_sModel == o.m_sModel && m_sPlaceholder == o.m_sPlaceholder &&
               m_sFundamentModel == o.m_sFundamentModel && m_vCollision == o.m_vCollision && m_vLine == o.m_vLine &&
               m_fHeight == o.m_fHeight && m_bAdjust == o.m_bAdjust && m_bUse == o.m_bUse;
    }
};

// Gives the tests the members the editor's setters fill.
class EditedPrototypeProbe : public ebCoEditedPrototype
{
public:
    void Fill()
    {
        m_strDisplayModel = "data/gfx/building/b_test.sgbin";
        m_strPlaceholder = "data/gfx/placeholder/b_aahop_t1.sgbin";
        m_strFundamentModel = "data/gfx/building/b_socle.sgbin";
        m_vCollisionShapeDimension = P2f(12.0f, 8.0f);
        m_vTransportLineDimension = P2f(40.0f, 20.0f);
        m_fCollisionShapeHeight = 6.5f;
        m_bUndefinedAdjustHeight = true;
        m_bFundamentUse = true;
    }
    EditedValues Values() const
    {
        return {
            m_strDisplayModel,         m_strPlaceholder,        m_strFundamentModel,      m_vCollisionShapeDimension,
            m_vTransportLineDimension, m_fCollisionShapeHeight, m_bUndefinedAdjustHeight, m_bFundamentUse};
    }
};
} // namespace

// The component in the building editor's surroundings: a headless engine with the display
// objects, an entity manager reading design files of one pattern, and an install folder of its
// own holding the base box, a box model and "Data/Design".
const char k_szBox[] = "Data/Gfx/Placeholder/b_aahop_t2.sgbin";

struct EditedPrototype : mgEngineTest
{
    EditedPrototype() : mgEngineTest(u"EditedPrototype")
    {
        m_pPool = m_oWorld.AddPool<EditedPrototypeProbe>("EBCOEDITEDPROTOTYPE", ebCoEditedPrototype::E_COMPONENT_TYPE);
        m_pComponent = static_cast<EditedPrototypeProbe*>(m_pPool->CreateComponent(nullptr, nullptr));
        m_pComponent->Fill();
        m_oLog.Clear();
    }
    ~EditedPrototype() override
    {
        if (m_pComponent)
            m_pPool->DestroyComponent(m_pComponent);
    }
    void SetUp() override
    {
        mgEngineTest::SetUp();
        m_Home = std::filesystem::current_path();
        m_Dir = std::filesystem::temp_directory_path() / ("tf_edited_prototype_" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_Dir);
        for (const char* folder : {"Data/Gfx/Editor", "Data/Gfx/Building", "Data/Design/Test"})
            std::filesystem::create_directories(m_Dir / folder);
        std::filesystem::copy_file(m_Home / ebCoEditedPrototype::s_szBaseModel,
                                   m_Dir / ebCoEditedPrototype::s_szBaseModel);
        // A unit box: its height is 1 (its entries are named after its path, so it keeps it).
        std::filesystem::create_directories(m_Dir / "Data/Gfx/Placeholder");
        std::filesystem::copy_file(m_Home / k_szBox, m_Dir / k_szBox);
        ASSERT_EQ(0, ::chdir(m_Dir.string().c_str()));
        ASSERT_TRUE(m_Scenes.Init());
        ASSERT_TRUE(m_Scenes.Ignite(cmIgniteContext()));
        m_pObjects = std::make_unique<doObjectManager>();
        ASSERT_TRUE(m_pObjects->Init());
        ggLodManager::s_Create();
        m_pEntities = std::make_unique<ceEntityManager>();
        m_pEntities->AddPrototypeSectionPool(m_oWorld.GetEntitySectionPool());
        m_pEntities->AddEntityPattern(m_oWorld.AddPattern("BUILDING", {}));
        m_oLog.Clear();
    }
    // A component with the defaults in place of the filled one.
    void Fresh()
    {
        m_pPool->DestroyComponent(m_pComponent);
        m_pComponent = static_cast<EditedPrototypeProbe*>(m_pPool->CreateComponent(nullptr, nullptr));
    }
    void TearDown() override
    {
        m_pPool->DestroyComponent(m_pComponent);
        m_pComponent = nullptr;
        m_pEntities->Stop();
        m_pEntities.reset();
        ggLodManager::s_Destroy();
        m_pObjects->Exit();
        m_pObjects.reset();
        m_Scenes.Stop();
        m_Scenes.Exit();
        EXPECT_EQ(0, ::chdir(m_Home.string().c_str()));
        oxFileSystem::DestroyOwnedInstance();
        std::filesystem::remove_all(m_Dir);
        mgEngineTest::TearDown();
    }

    bool Write(const char* path, const std::string& text)
    {
        std::ofstream out(m_Dir / path, std::ios::binary);
        out << text;
        return (bool)out;
    }
    std::string Read(const char* path) const
    {
        std::ifstream in(m_Dir / path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    bool Exists(const char* path) const { return std::filesystem::exists(m_Dir / path); }
    bool SetText(const char* path, const char* text)
    {
        mpProperty* property = m_pComponent->GetProperty(path);
        mpBaseVariable* variable = property ? property->GetVariable(m_pComponent) : nullptr;
        return variable && variable->FromString(oxString(text));
    }
    // The component's own Errors (the file layer and the engine report on their channels).
    size_t Errors() const
    {
        return m_oLog.CountIf(
            [](const tfRecordingLog::Record& r) { return r.m_iType == oxLogType_ERROR && r.m_sModule == "EDITOR"; });
    }

    tfStringTableLog m_oLog;
    ceTestWorld m_oWorld;
    ceComponentPool* m_pPool = nullptr;
    EditedPrototypeProbe* m_pComponent = nullptr;
    std::filesystem::path m_Home, m_Dir;
    dsSceneManager m_Scenes;
    std::unique_ptr<doObjectManager> m_pObjects;
    std::unique_ptr<ceEntityManager> m_pEntities;
};

TEST_F(EditedPrototype, HooksAnswerWithoutTouchingTheValues)
{
    const EditedValues before = m_pComponent->Values();
    EXPECT_EQ(m_pPool, m_pComponent->GetPool());
    EXPECT_TRUE(m_pComponent->OnCreate(nullptr, nullptr));
    m_pComponent->OnEnable(true);
    m_pComponent->OnEnable(false);
    EXPECT_TRUE(m_pComponent->Values() == before);
    EXPECT_TRUE(m_oLog.m_Records.empty());
}

// The two write accessors store what they are given and change nothing else.
TEST_F(EditedPrototype, PropertyWritesStoreOnly)
{
    const struct
    {
        const char* m_pszPath;
        const char* m_pszText;
        std::function<void(EditedValues&)> m_fnExpected;
    } rows[] = {
        {"Display/Fundament/Use", "0", [](EditedValues& v) { v.m_bUse = false; }},
        {"Display/Fundament/Use", "1", [](EditedValues& v) { v.m_bUse = true; }},
        // The flag takes the byte it is given: 256 has a zero low byte.
        {"Display/Fundament/Use", "256", [](EditedValues& v) { v.m_bUse = false; }},
        {"EntityPosition/CollisionShape/Height", "-3.25", [](EditedValues& v) { v.m_fHeight = -3.25f; }},
        {"EntityPosition/CollisionShape/Height", "1000", [](EditedValues& v) { v.m_fHeight = 1000.0f; }},
        {"Layouts/UndefinedAdjustHeight", "0", [](EditedValues& v) { v.m_bAdjust = false; }},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.m_pszPath) + " = " + row.m_pszText);
        EditedValues expected = m_pComponent->Values();
        row.m_fnExpected(expected);
        mpProperty* property = m_pComponent->GetProperty(row.m_pszPath);
        ASSERT_NE(nullptr, property);
        mpBaseVariable* variable = property->GetVariable(m_pComponent);
        ASSERT_NE(nullptr, variable);
        EXPECT_TRUE(variable->FromString(oxString(row.m_pszText)));
        EXPECT_TRUE(m_pComponent->Values() == expected);
        oxString read;
        EXPECT_TRUE(variable->ToString(read));
        oxString again;
        EXPECT_TRUE(property->GetVariable(m_pComponent)->ToString(again));
        EXPECT_EQ(read, again);
    }
    EXPECT_TRUE(m_oLog.m_Records.empty());
}

// A save holds nothing of the component: nothing is written, nothing is read, and the
// values stay as they were.
TEST_F(EditedPrototype, SerializeWritesAndReadsNothing)
{
    const EditedValues before = m_pComponent->Values();
    cbSave save(30, 0);
    for (cbSave* withSave : {static_cast<cbSave*>(nullptr), &save})
    {
        SCOPED_TRACE(withSave ? "with a save" : "without a save");
        oxStreamBin out;
        out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
        EXPECT_TRUE(m_pComponent->Serialize(out, withSave));
        EXPECT_EQ(0u, out.GetSize());

        oxStreamBin in;
        const u8 bytes[] = {1, 2, 3, 4, 5, 6, 7, 8};
        in.CopyFromBuffer(bytes, sizeof(bytes));
        in.Seek(0, oxStream::E_SEEK_BEGIN);
        in.SetSerializeMode(oxStreamIO::E_IO_READ);
        EXPECT_TRUE(m_pComponent->Serialize(in, withSave));
        EXPECT_EQ(0u, in.Tell());
        EXPECT_TRUE(m_pComponent->Values() == before);
    }
}

namespace
{
// Where the base box stands: present, position and scale of its node.
struct BaseBox
{
    bool m_bPresent;
    P3f m_vPosition, m_vScale;
};

BaseBox BaseOf(const ebCoEditedPrototype& component)
{
    const doGraphNode* base = component.GetBaseObject();
    if (!base || !base->GetNodePtr())
        return {false, P3f(0.f, 0.f, 0.f), P3f(0.f, 0.f, 0.f)};
    const mmTransform& t = base->GetNodePtr()->GetLocalTransform();
    return {true, t.m_Position, t.m_Scale};
}

void ExpectNear(const P3f& expected, const P3f& actual)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(expected[i], actual[i], 1e-5f) << "axis " << i;
}

const char k_Design[] = R"(<?xml version="1.0" encoding="utf-8"?>
<Prototype>
  <Entity>
    <Type>BUILDING</Type>
  </Entity>
  <Display>
    <Model>Data/Gfx/Placeholder/b_aahop_t2.sgbin</Model>
    <Placeholder>Data/Gfx/Building/missing.sgbin</Placeholder>
  </Display>
  <EntityPosition>
    <CollisionShape>
      <Dimension>12,16</Dimension>
      <Height>9</Height>
    </CollisionShape>
  </EntityPosition>
  <Layouts>
    <UndefinedAdjustHeight>1</UndefinedAdjustHeight>
    <LayoutFile3>Data/Design/Test/third.xml</LayoutFile3>
    <Other>kept</Other>
    <LayoutFile1>Data/Design/Test/first.xml</LayoutFile1>
  </Layouts>
</Prototype>
)";
} // namespace

// The base box follows whichever footprint was last set to a usable size; a model path
// written again in other letter case changes nothing.
TEST_F(EditedPrototype, BaseBoxShowsTheLastUsableFootprint)
{
    Fresh();
    const struct Step
    {
        const char* m_pszPath;
        const char* m_pszText;
        BaseBox m_Expected;
    } steps[] = {
        {"TransportLine/Dimension", "8,20", {true, P3f(4.f, 0.f, -2.5f), P3f(8.f, 20.f, 5.f)}},
        // A degenerate collision shape leaves the transport-line base alone.
        {"EntityPosition/CollisionShape/Dimension", "10,0", {true, P3f(4.f, 0.f, -2.5f), P3f(8.f, 20.f, 5.f)}},
        {"EntityPosition/CollisionShape/Dimension", "12,16", {true, P3f(0.f, 0.f, -2.52f), P3f(12.f, 16.f, 5.f)}},
        {"TransportLine/Dimension", "0,0", {true, P3f(0.f, 0.f, -2.52f), P3f(12.f, 16.f, 5.f)}},
        {"TransportLine/Dimension", "8,20", {true, P3f(4.f, 0.f, -2.5f), P3f(8.f, 20.f, 5.f)}},
        // Just above the single-precision epsilon counts as a size; at it, as none.
        {"EntityPosition/CollisionShape/Dimension",
         "0.0000002,16",
         {true, P3f(0.f, 0.f, -2.52f), P3f(0.0000002f, 16.f, 5.f)}},
        {"EntityPosition/CollisionShape/Dimension",
         "0.00000011920929,16",
         {true, P3f(0.f, 0.f, -2.52f), P3f(0.0000002f, 16.f, 5.f)}},
        {"TransportLine/Dimension", "8,0", {false, P3f(), P3f()}},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(std::string(step.m_pszPath) + " = " + step.m_pszText);
        ASSERT_TRUE(SetText(step.m_pszPath, step.m_pszText));
        const BaseBox base = BaseOf(*m_pComponent);
        ASSERT_EQ(step.m_Expected.m_bPresent, base.m_bPresent);
        if (base.m_bPresent)
        {
            ExpectNear(step.m_Expected.m_vPosition, base.m_vPosition);
            ExpectNear(step.m_Expected.m_vScale, base.m_vScale);
        }
    }

    // The model: loaded once, its height plus 5 taken as the collision height; the same path in
    // other letter case neither reloads nor changes the path.
    ASSERT_TRUE(SetText("Display/Model", "Data/Gfx/Placeholder/b_aahop_t2.sgbin"));
    const doBuilding* model = m_pComponent->GetModelObject();
    ASSERT_NE(nullptr, model);
    EXPECT_NEAR(6.0f, m_pComponent->GetCollisionShapeHeight(), 1e-4f);
    ASSERT_TRUE(SetText("Display/Model", "DATA/GFX/PLACEHOLDER/B_AAHOP_T2.SGBIN"));
    EXPECT_EQ(model, m_pComponent->GetModelObject());
    EXPECT_STREQ("Data/Gfx/Placeholder/b_aahop_t2.sgbin", m_pComponent->GetDisplayModel().c_str());
    EXPECT_FALSE(m_pComponent->GetDisplayMode());

    // A placeholder that does not load: the model object is replaced, the height stays.
    m_pComponent->SetCollisionShapeHeight(40.0f);
    ASSERT_TRUE(SetText("Display/Placeholder", "Data/Gfx/Building/missing.sgbin"));
    EXPECT_TRUE(m_pComponent->GetDisplayMode());
    EXPECT_FLOAT_EQ(40.0f, m_pComponent->GetCollisionShapeHeight());

    EXPECT_TRUE(m_pComponent->OnDestroy());
    EXPECT_EQ(nullptr, m_pComponent->GetModelObject());
    EXPECT_EQ(nullptr, m_pComponent->GetBaseObject());
}

// A fresh component whose model does not load keeps the default height.
TEST_F(EditedPrototype, ModelThatDoesNotLoadKeepsTheHeight)
{
    Fresh();
    EXPECT_FLOAT_EQ(40.0f, m_pComponent->GetCollisionShapeHeight());
    ASSERT_TRUE(SetText("Display/Model", "Data/Gfx/Building/missing.sgbin"));
    EXPECT_FLOAT_EQ(40.0f, m_pComponent->GetCollisionShapeHeight());
}

// Loading takes the values and the layout files in document order; saving writes the values
// back, renumbers the layout files and leaves the rest of the file; the saved bytes are the
// golden file's.
TEST_F(EditedPrototype, LoadAndSaveKeepTheLayoutFilesInOrder)
{
    Fresh();
    ASSERT_TRUE(Write("Data/Design/Test/House.class", k_Design));
    ASSERT_TRUE(m_pComponent->SerializeFile(oxString("Data/Design/Test/House.class"), false));
    ASSERT_NE(nullptr, m_pComponent->GetEditedPrototype());
    ASSERT_EQ(2u, m_pComponent->GetLayoutFiles().size());
    EXPECT_STREQ("Data/Design/Test/third.xml", m_pComponent->GetLayoutFiles()[0].c_str());
    EXPECT_STREQ("Data/Design/Test/first.xml", m_pComponent->GetLayoutFiles()[1].c_str());
    EXPECT_STREQ("Data/Gfx/Placeholder/b_aahop_t2.sgbin", m_pComponent->GetDisplayModel().c_str());
    EXPECT_FALSE(m_pComponent->GetDisplayMode());
    EXPECT_NE(nullptr, m_pComponent->GetModelObject());
    EXPECT_TRUE(m_pComponent->GetUndefinedAdjustHeight());
    EXPECT_EQ(P2f(12.f, 16.f), m_pComponent->GetCollisionShapeDimension());
    const BaseBox base = BaseOf(*m_pComponent);
    ASSERT_TRUE(base.m_bPresent);
    ExpectNear(P3f(12.f, 16.f, 5.f), base.m_vScale);
    // The model was shown once the values were in: its height wins over the file's.
    EXPECT_NEAR(6.0f, m_pComponent->GetCollisionShapeHeight(), 1e-4f);
    EXPECT_EQ(0u, Errors());

    // Saved as they were listed, renumbered from 1.
    ASSERT_TRUE(m_pComponent->SerializeFile(oxString("Data/Design/Test/House.class"), true));
    const std::string renumbered = Read("Data/Design/Test/House.class");
    const size_t first = renumbered.find("<LayoutFile1>Data/Design/Test/third.xml</LayoutFile1>");
    const size_t second = renumbered.find("<LayoutFile2>Data/Design/Test/first.xml</LayoutFile2>");
    EXPECT_NE(std::string::npos, first);
    EXPECT_NE(std::string::npos, second);
    EXPECT_LT(first, second);
    EXPECT_EQ(std::string::npos, renumbered.find("<LayoutFile3>"));

    ASSERT_TRUE(SetText("EntityPosition/CollisionShape/Dimension", "20,24"));
    m_pComponent->RemoveLayoutFile(oxString("DATA/DESIGN/TEST/THIRD.XML"));
    m_pComponent->AddLayoutFile(oxString("Data/Design/Test/second.xml"), oxString());
    m_pComponent->AddLayoutFile(oxString("Data/Design/Test/third.xml"), oxString());
    ASSERT_TRUE(m_pComponent->SerializeFile(oxString("Data/Design/Test/House.class"), true));
    const std::string saved = Read("Data/Design/Test/House.class");
    EXPECT_NE(std::string::npos, saved.find("<LayoutFile1>Data/Design/Test/first.xml</LayoutFile1>"));
    EXPECT_NE(std::string::npos, saved.find("<LayoutFile3>Data/Design/Test/third.xml</LayoutFile3>"));
    EXPECT_EQ(std::string::npos, saved.find("<LayoutFile4>"));
    EXPECT_NE(std::string::npos, saved.find("<Other>kept</Other>"));
    EXPECT_NE(std::string::npos, saved.find("20,24"));
    // The cached prototype holds the saved values too.
    oxString cached;
    ASSERT_NE(nullptr, m_pComponent->GetEditedPrototype()->GetProperty("EntityPosition/CollisionShape/Dimension"));
    m_pComponent->GetEditedPrototype()->GetProperty("EntityPosition/CollisionShape/Dimension")->ToString(cached);
    EXPECT_STREQ("20,24", cached.c_str());
    tfExpectGolden(tfGoldenPath("EditorBase", "edited_prototype.class"),
                   std::vector<unsigned char>(saved.begin(), saved.end()));

    // Loaded again, the saved file gives the same list.
    m_pComponent->ClearLayoutFiles();
    ASSERT_TRUE(m_pComponent->SerializeFile(oxString("Data/Design/Test/House.class"), false));
    ASSERT_EQ(3u, m_pComponent->GetLayoutFiles().size());
    EXPECT_STREQ("Data/Design/Test/second.xml", m_pComponent->GetLayoutFiles()[1].c_str());
    EXPECT_EQ(0u, Errors());
}

// Files the component may not, or need not, write: each refused one logs an Error and
// leaves the disk as it was.
TEST_F(EditedPrototype, WritesStayBelowTheDesignFolder)
{
    Fresh();
    ASSERT_TRUE(Write("Data/Design/Test/House.class", k_Design));
    ASSERT_TRUE(Write("Data/Design/Test/kept.xml", "keep me"));
    // Saving before anything is loaded writes nothing.
    EXPECT_FALSE(m_pComponent->SerializeFile(oxString("Data/Design/Test/House.class"), true));
    EXPECT_EQ(1u, Errors());
    EXPECT_EQ(std::string(k_Design), Read("Data/Design/Test/House.class"));
    ASSERT_TRUE(m_pComponent->SerializeFile(oxString("Data/Design/Test/House.class"), false));
    m_oLog.Clear();

    const struct
    {
        const char* m_pszPath;
        const char* m_pszOnDisk; // what must not appear (relative to the install folder)
    } refused[] = {
        {"/tmp/House.class", nullptr},
        {"Data/Design/../House.class", "Data/House.class"},
        {"Data/Design/Test/../../../House.class", "../House.class"},
        {"Data/Gfx/House.class", "Data/Gfx/House.class"},
        {"C:/Data/Design/House.class", nullptr},
        {"Data/Design/", nullptr},
        {"", nullptr},
        // A new file: nothing to copy the values into, so no file made of "Layouts" only.
        {"Data/Design/Test/New.class", "Data/Design/Test/New.class"},
    };
    for (const auto& row : refused)
    {
        SCOPED_TRACE(row.m_pszPath);
        m_oLog.Clear();
        EXPECT_FALSE(m_pComponent->SerializeFile(oxString(row.m_pszPath), true));
        EXPECT_EQ(1u, Errors());
        if (row.m_pszOnDisk)
        {
            EXPECT_FALSE(Exists(row.m_pszOnDisk));
        }
    }

    // A layout file that exists is never rewritten, even with a template; one that does not
    // exist is written from its template only inside the design folder, and without such a
    // template nothing is listed.
    m_pComponent->ClearLayoutFiles();
    m_oLog.Clear();
    m_pComponent->AddLayoutFile(oxString("Data/Design/Test/kept.xml"), oxString("Data/Design/Layout/None.xml"));
    EXPECT_EQ("keep me", Read("Data/Design/Test/kept.xml"));
    EXPECT_EQ(1u, m_pComponent->GetLayoutFiles().size());
    EXPECT_EQ(0u, Errors());
    for (const char* path : {"../escape.xml", "Data/Design/Test/made.xml"})
    {
        SCOPED_TRACE(path);
        m_oLog.Clear();
        m_pComponent->AddLayoutFile(oxString(path), oxString("Data/Design/Layout/None.xml"));
        EXPECT_EQ(1u, Errors());
        EXPECT_FALSE(Exists(path));
        EXPECT_EQ(1u, m_pComponent->GetLayoutFiles().size());
    }
}

// A design file whose XML no longer reads (its prototype still cached) loads its values but
// reports the failure and lists no layout file.
TEST_F(EditedPrototype, UnreadableDesignFileFailsTheLoad)
{
    Fresh();
    ASSERT_TRUE(Write("Data/Design/Test/House.class", k_Design));
    ASSERT_TRUE(m_pComponent->SerializeFile(oxString("Data/Design/Test/House.class"), false));
    ASSERT_EQ(2u, m_pComponent->GetLayoutFiles().size());
    ASSERT_TRUE(Write("Data/Design/Test/House.class", "<Prototype><Layouts>"));
    m_oLog.Clear();
    EXPECT_FALSE(m_pComponent->SerializeFile(oxString("Data/Design/Test/House.class"), false));
    EXPECT_EQ(1u, Errors());
    EXPECT_TRUE(m_pComponent->GetLayoutFiles().empty());
    EXPECT_EQ(P2f(12.f, 16.f), m_pComponent->GetCollisionShapeDimension());
    // Nor is it saved over.
    m_oLog.Clear();
    EXPECT_FALSE(m_pComponent->SerializeFile(oxString("Data/Design/Test/House.class"), true));
    EXPECT_EQ(1u, Errors());
    EXPECT_EQ("<Prototype><Layouts>", Read("Data/Design/Test/House.class"));
    // A design file the entity manager cannot load.
    m_oLog.Clear();
    EXPECT_FALSE(m_pComponent->SerializeFile(oxString("Data/Design/Test/Nothing.class"), false));
    EXPECT_EQ(nullptr, m_pComponent->GetEditedPrototype());
    EXPECT_EQ(P2f(0.f, 0.f), m_pComponent->GetCollisionShapeDimension());
}

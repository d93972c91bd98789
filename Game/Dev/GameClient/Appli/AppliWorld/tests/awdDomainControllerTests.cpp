#include <gtest/gtest.h>

#include <algorithm>

#include "TestSupport/tfFixedRandomDevice.h"
#include "TestSupport/tfGolden.h"
#include "TestSupport/sbRecordingManagers.h"
#include "TestSupport/sbSimTestFixture.h"
#include "awdDomainController.h"
#include "dbDisplayManager.h"
#include "ebEditorManager.h"
#include "mpPropertyManager.h"
#include "vbViewManager.h"

namespace
{
using DomainNames = std::vector<std::string>;

const DomainNames k_Domains = {"dbDisplayManager", "sbSimManager", "vbViewManager", "ebEditorManager"};

class awdDomainControllerTest : public sbSimTest
{
protected:
    void SetUp() override
    {
        sbSimTest::SetUp();
        // The managers' class property sets are registered with it and freed with it.
        if (!mpPropertyManager::s_GetInstance())
        {
            mpPropertyManager::Create(false);
            m_bOwnsPropertyManager = true;
        }
        sbCallJournal::Current() = &m_oJournal;
        sbSimManager::s_SetFactory(sbMakeRecordingSimFactory());
        awdDomainFactory f;
        f.m_fnDisplay = [] {
            return static_cast<dbDisplayManager*>(OX_NEW(1) sbRecordingComponents<dbDisplayManager>());
        };
        f.m_fnSim = [] { return static_cast<sbSimManager*>(OX_NEW(1) sbRecordingComponents<sbSimManager>()); };
        f.m_fnView = [] { return static_cast<vbViewManager*>(OX_NEW(1) sbRecordingComponents<vbViewManager>()); };
        f.m_fnEditor = [] { return static_cast<ebEditorManager*>(OX_NEW(1) sbRecordingComponents<ebEditorManager>()); };
        awdDomainController::s_SetFactory(f);
    }
    void TearDown() override
    {
        awdDomainController::s_ResetFactory();
        sbSimManager::s_ResetFactory();
        sbCallJournal::Current() = nullptr;
        if (m_bOwnsPropertyManager && mpPropertyManager::s_GetInstance())
            mpPropertyManager::Destroy();
        sbSimTest::TearDown();
    }
    bool m_bOwnsPropertyManager = false;
    // The calls of one kind that reached the four domains.
    DomainNames DomainsOf(const std::string& kind) const
    {
        DomainNames names;
        for (const std::string& name : m_oJournal.Of(kind))
            if (std::find(k_Domains.begin(), k_Domains.end(), name) != k_Domains.end())
                names.push_back(name);
        return names;
    }
    sbCallJournal m_oJournal;
};
} // namespace

TEST_F(awdDomainControllerTest, DomainsInTheirOrdersAndLinked)
{
    tfRecordingLog log;
    {
        awdDomainController controller;
        EXPECT_EQ(&controller, awdDomainController::s_GetInstance());
        ASSERT_TRUE(controller.Init());
        ASSERT_EQ(4u, controller.GetManagers().size());
        dbDisplayManager* display = controller.GetDisplayManager();
        vbViewManager* view = controller.GetViewManager();
        sbSimManager* sim = controller.GetSimManager();
        EXPECT_EQ(view, display->GetViewManager());
        EXPECT_EQ(sim, display->GetSimManager());
        EXPECT_EQ(display, view->GetDisplayManager());
        EXPECT_EQ(sim, view->GetSimManager());
        EXPECT_EQ(sim, controller.FindManager("sbSimManager"));
        EXPECT_EQ(nullptr, controller.FindManager("nothing"));

        cmIgniteContext context;
        EXPECT_TRUE(controller.Ignite(context));
        EXPECT_TRUE(controller.SceneCreate(1));
        EXPECT_TRUE(controller.SceneDestroy(1));
        auto out = NewWriter();
        cbSave save(E_SAVE_VERSION, 0);
        EXPECT_TRUE(controller.Serialize(*out, save));
        EXPECT_TRUE(controller.SceneSerialize(*out, save));
        EXPECT_TRUE(controller.Stop());
        EXPECT_TRUE(controller.Exit());
        EXPECT_EQ(nullptr, controller.GetSimManager());
    }
    EXPECT_FALSE(awdDomainController::s_HasInstance());

    const struct
    {
        const char* kind;
        DomainNames expected;
    } cases[] = {
        {"Init", k_Domains},
        {"Ignite", {"sbSimManager", "dbDisplayManager", "vbViewManager", "ebEditorManager"}},
        {"Stop", {"ebEditorManager", "vbViewManager", "sbSimManager", "dbDisplayManager"}},
        {"Exit", {"ebEditorManager", "vbViewManager", "sbSimManager", "dbDisplayManager"}},
        {"SceneCreate", {"ebEditorManager", "vbViewManager", "sbSimManager", "dbDisplayManager"}},
        {"SceneDestroy", {"ebEditorManager", "vbViewManager", "sbSimManager", "dbDisplayManager"}},
        {"Serialize", {"sbSimManager", "dbDisplayManager"}},
        // The editor takes no part in the scene save.
        {"SceneSerialize", {"vbViewManager", "sbSimManager", "dbDisplayManager"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(c.expected, DomainsOf(c.kind));
    }
}

TEST_F(awdDomainControllerTest, EntityEventsReachTheSimulationAfterTheDisplay)
{
    awdDomainController controller;
    ASSERT_TRUE(controller.Init());
    const struct
    {
        const char* kind;
        DomainNames expected;
    } cases[] = {
        // Each domain is journalled as the call enters it, its sub-managers after it.
        {"EntityAdded",
         {"dbDisplayManager", "sbSimManager", "sbGridManager", "slaLayerManager", "stTransportManager",
          "sltLayoutManager", "spAreaManager", "ssfSurfaceManager", "vbViewManager", "ebEditorManager"}},
        {"EntityRemoved",
         {"dbDisplayManager", "sbSimManager", "ssfSurfaceManager", "spAreaManager", "sltLayoutManager",
          "stTransportManager", "slaLayerManager", "sbGridManager", "vbViewManager", "ebEditorManager"}},
        // The transport manager hears of components through the grid manager.
        {"ComponentAdded",
         {"dbDisplayManager", "sbSimManager", "sbGridManager", "stTransportManager", "slaLayerManager",
          "sltLayoutManager", "spAreaManager", "vbViewManager", "ebEditorManager"}},
        {"ComponentRemoved",
         {"dbDisplayManager", "sbSimManager", "spAreaManager", "sltLayoutManager", "slaLayerManager", "sbGridManager",
          "stTransportManager", "vbViewManager", "ebEditorManager"}},
    };
    controller.OnEntityAdded(nullptr);
    controller.OnEntityRemoved(nullptr);
    controller.OnComponentAdded(nullptr, nullptr);
    controller.OnComponentRemoved(nullptr, nullptr);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(c.expected, m_oJournal.Of(c.kind));
    }
    controller.Exit();
}

TEST_F(awdDomainControllerTest, FailingDomainInitStillCreatesTheOthers)
{
    m_oJournal.m_FailingInits.insert("dbDisplayManager");
    awdDomainController controller;
    EXPECT_FALSE(controller.Init());
    EXPECT_EQ(k_Domains, DomainsOf("Init"));
    EXPECT_NE(nullptr, controller.GetViewManager()->GetDisplayManager());
    controller.Exit();
}

// The controller's two chunks with the real domains of a new city: its own
// (the simulation's part, then the display's) and its scene chunk (view,
// simulation, display).
TEST_F(awdDomainControllerTest, GoldenChunks)
{
    tfRecordingLog log;
    // The citizen and budget parts hold a generator state of a fixed seed; other draws use a fixed device.
    tfFixedRandomDevice device;
    sbCallJournal::Current() = nullptr;
    sbSimManager::s_ResetFactory();
    awdDomainController::s_ResetFactory();
    awdDomainController controller;
    ASSERT_TRUE(controller.Init());
    cbSave save(E_SAVE_VERSION, 0);
    const struct
    {
        const char* file;
        bool scene;
    } chunks[] = {{"domain_controller_v1.bin", false}, {"domain_controller_scene_v0.bin", true}};
    for (const auto& c : chunks)
    {
        SCOPED_TRACE(c.file);
        auto out = NewWriter();
        ASSERT_TRUE(c.scene ? controller.SceneSerialize(*out, save) : controller.Serialize(*out, save));
        const std::string path = tfGoldenPath("AppliWorld", c.file);
        tfExpectGolden(path, BytesOf(*out));
        std::vector<u8> golden;
        ASSERT_TRUE(tfReadGolden(path, golden));
        auto in = ReaderOf(golden.data(), (u32)golden.size());
        EXPECT_TRUE(c.scene ? controller.SceneSerialize(*in, save) : controller.Serialize(*in, save));
        EXPECT_EQ(in->GetSize(), in->Tell());
    }
    EXPECT_EQ(0u, log.Count(oxLogType_ERROR));
    controller.Exit();
}

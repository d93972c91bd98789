// The display manager's life cycle: the orders in which it drives its sub-managers, missing
// and failing sub-managers, the saved chunks of every version, and the settings it reads.
#include "dbDisplayTestSupport.h"

#include <algorithm>
#include <functional>

#include "TestSupport/sbChunkBytes.h"
#include "TestSupport/tfGolden.h"
#include "oxStreamBin.h"
#include "dsDisplayMode.h"

namespace
{
dbJournal Steps(const dbJournal& journal, const std::string& step)
{
    dbJournal out;
    for (const std::string& entry : journal)
        if (entry.size() > step.size() && entry.compare(entry.size() - step.size(), step.size(), step) == 0 &&
            entry[entry.size() - step.size() - 1] == ':')
            out.push_back(entry.substr(0, entry.size() - step.size() - 1));
    return out;
}

const dbJournal k_InitOrder = {
    "dsSceneManager",         "dbRenderPassManager",      "dbCursorManager",
    "dbEditorDisplayManager", "dbBuildingDisplayManager", "dlaLayerDisplayManager",
    "dlActorManager",         "dlvLevelManager",          "dbScreenshotManager",
    "dtTransportManager",     "dsfSurfaceManager",        "dtrTrackManager",
    "diIconManager",          "dltLayoutManager",         "diBusIconManager",
};
const dbJournal k_IgniteOrder = {
    "dsSceneManager",         "dbCursorManager",   "dbEditorDisplayManager", "dbBuildingDisplayManager",
    "dlaLayerDisplayManager", "dlActorManager",    "dlvLevelManager",        "dbScreenshotManager",
    "dtTransportManager",     "dsfSurfaceManager", "dtrTrackManager",        "diIconManager",
    "dltLayoutManager",       "diBusIconManager",
};
const dbJournal k_StopOrder = {
    "dsfSurfaceManager", "dtTransportManager",       "dbScreenshotManager",    "dlvLevelManager",
    "dlActorManager",    "dbBuildingDisplayManager", "dlaLayerDisplayManager", "dbEditorDisplayManager",
    "dbCursorManager",   "dsSceneManager",           "dtrTrackManager",        "diIconManager",
    "dltLayoutManager",  "diBusIconManager",
};
const dbJournal k_ExitOrder = {
    "dbRenderPassManager",    "dsfSurfaceManager", "dtTransportManager",     "dbScreenshotManager",
    "dlvLevelManager",        "dlActorManager",    "dlaLayerDisplayManager", "dbBuildingDisplayManager",
    "dbEditorDisplayManager", "dbCursorManager",   "dsSceneManager",         "dtrTrackManager",
    "diIconManager",          "dltLayoutManager",  "diBusIconManager",
};
const dbJournal k_ResetOrder = {
    "dsfSurfaceManager",        "dtTransportManager",     "dsSceneManager",  "dlvLevelManager",
    "dlActorManager",           "dbEditorDisplayManager", "dbCursorManager", "dlaLayerDisplayManager",
    "dbBuildingDisplayManager", "dtrTrackManager",        "diIconManager",   "diBusIconManager",
    "dltLayoutManager",
};
const dbJournal k_CanSaveOrder = {
    "dbCursorManager",    "dbEditorDisplayManager",   "dlvLevelManager",        "dlActorManager",    "dsSceneManager",
    "dtTransportManager", "dbBuildingDisplayManager", "dlaLayerDisplayManager", "dsfSurfaceManager", "dtrTrackManager",
    "diIconManager",      "diBusIconManager",         "dltLayoutManager",
};

class DisplayManager : public dbDisplayTest
{
protected:
    std::vector<u8> SaveScene(dbDisplayManager& display)
    {
        oxStreamBin out;
        out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
        cbSave save(21, 0);
        EXPECT_TRUE(display.SceneSerialize(out, save));
        const u8* p = static_cast<const u8*>(out.GetBuffer());
        return std::vector<u8>(p, p + out.GetSize());
    }
    bool LoadScene(dbDisplayManager& display, const std::vector<u8>& bytes)
    {
        oxStreamBin in;
        in.CopyFromBuffer(bytes.data(), (u32)bytes.size());
        in.Seek(0, oxStream::E_SEEK_BEGIN);
        in.SetSerializeMode(oxStreamIO::E_IO_READ);
        cbSave save(21, 0);
        return display.SceneSerialize(in, save);
    }
};
} // namespace

TEST_F(DisplayManager, LifeCycleDrivesTheSubManagersInTheirOrders)
{
    dbTestDisplay& display = MakeDisplay();
    ASSERT_TRUE(display.Init());
    EXPECT_EQ(k_InitOrder, Steps(m_Journal, "Init"));
    EXPECT_TRUE(display.GetGraphicsManager());
    EXPECT_TRUE(display.GetDispContext());
    EXPECT_EQ(display.GetTerraformDisplay(), nullptr); // made by Ignite

    m_Journal.clear();
    ASSERT_TRUE(display.Ignite(m_Context));
    EXPECT_EQ(k_IgniteOrder, Steps(m_Journal, "Ignite"));
    EXPECT_EQ(dbJournal{"dbRenderPassManager"}, Steps(m_Journal, "Setup"));
    EXPECT_NE(display.GetTerraformDisplay(), nullptr);
    EXPECT_EQ(display.GetLayerDisplayManager()->GetBuildingDisplay(), display.GetBuildingDisplay());
    EXPECT_EQ(display.GetRenderPassManager()->GetTerraformDisplay(), display.GetTerraformDisplay());
    // The display's update, the display-object manager's, the cursor display's and the far-road
    // level of detail's.
    EXPECT_EQ(4u, m_Timer.GetHandlerCount());

    struct Case
    {
        const char* m_szStep;
        std::function<bool()> m_Run;
        const dbJournal* m_pExpected;
    };
    const Case cases[] = {
        {"Reset", [&] { return display.Reset(0); }, &k_ResetOrder},
        {"CanSave", [&] { return display.CanSave(sbESceneType_GAME); }, &k_CanSaveOrder},
        {"Stop", [&] { return display.Stop(); }, &k_StopOrder},
        {"Exit", [&] { return display.Exit(); }, &k_ExitOrder},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szStep);
        m_Journal.clear();
        EXPECT_TRUE(c.m_Run());
        EXPECT_EQ(*c.m_pExpected, Steps(m_Journal, c.m_szStep));
    }
    EXPECT_EQ(display.GetSceneManager(), nullptr);
    EXPECT_FALSE(display.GetGraphicsManager());
    // The display's handler stays connected after Stop; the deleted display-object manager's is gone.
    EXPECT_EQ(1u, m_Timer.GetHandlerCount());
}

TEST_F(DisplayManager, FailingOrMissingSubManagerStillRunsTheRest)
{
    struct Case
    {
        const char* m_szName;
        dbESubManager m_eSlot;
        bool m_bMissing;
    };
    const Case cases[] = {
        {"editor fails its Init", dbESubManager_EDITOR, false},
        {"icons fail their Init", dbESubManager_ICON, false},
        {"no surfaces", dbESubManager_SURFACE, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szName);
        m_Journal.clear();
        dbTestDisplay& display = MakeDisplay();
        (c.m_bMissing ? display.m_Missing : display.m_FailingInit).insert(c.m_eSlot);
        const size_t errors = m_Log.Count(oxLogType_ERROR);
        EXPECT_FALSE(display.Init());
        dbJournal expected = k_InitOrder;
        if (c.m_bMissing)
            expected.erase(std::find(expected.begin(), expected.end(), "dsfSurfaceManager"));
        EXPECT_EQ(expected, Steps(m_Journal, "Init"));
        EXPECT_EQ(errors + (c.m_bMissing ? 1 : 0), m_Log.Count(oxLogType_ERROR));
        // Ignite and Stop count a missing one false, once each, and still run the rest.
        EXPECT_EQ(!c.m_bMissing, display.Ignite(m_Context));
        EXPECT_EQ(!c.m_bMissing, display.Stop());
        EXPECT_EQ(k_StopOrder.size() - (c.m_bMissing ? 1 : 0), Steps(m_Journal, "Stop").size());
        EXPECT_EQ(errors + (c.m_bMissing ? 3 : 0), m_Log.Count(oxLogType_ERROR));
        // CanSave answers true whatever they answer.
        EXPECT_TRUE(display.CanSave(0));
        m_pDisplay.reset();
    }
}

// CanSave answers true for its callers, and names every sub-manager that answered false.
TEST_F(DisplayManager, CanSaveNamesEveryFalseAnswer)
{
    dbTestDisplay& display = StartDisplay();
    static_cast<dbRecording<dsfSurfaceManager>*>(display.GetSurfaceManager())->m_bFailCanSave = true;
    static_cast<dbRecording<dltLayoutManager>*>(display.GetLayoutManager())->m_bFailCanSave = true;
    EXPECT_TRUE(display.CanSave(sbESceneType_GAME));
    EXPECT_EQ(k_CanSaveOrder, Steps(m_Journal, "CanSave"));
    for (const char* name : {"dsfSurfaceManager", "dltLayoutManager"})
        EXPECT_EQ(1u,
                  m_Log.Count(oxLogType_WARNING, std::string("dbDisplayManager::CanSave: ") + name + " answered false"))
            << name;
    EXPECT_EQ(0u, m_Log.Count(oxLogType_WARNING, "dbDisplayManager::CanSave: dtrTrackManager answered false"));
}

TEST_F(DisplayManager, DisplayModeIsReadAtIgniteAndShownAsAProperty)
{
    struct Case
    {
        const char* m_szSetting; // null: missing
        dbEDisplayMode m_eExpected;
    };
    const Case cases[] = {
        {nullptr, dbEDisplayMode_NORMAL},
        {"PLACEHOLDER", dbEDisplayMode_PLACEHOLDER},
        {"NULLVIEW", dbEDisplayMode_NULLVIEW},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szSetting ? c.m_szSetting : "missing");
        Settings(c.m_szSetting ? std::string("<Render><DisplayMode Type=\"oxString\">") + c.m_szSetting +
                                     "</DisplayMode></Render>"
                               : std::string("<Render></Render>"));
        cbGlobalSettings* settings = cbGlobalSettings::s_GetInstance();
        dbTestDisplay& display = StartDisplay();
        EXPECT_EQ(c.m_eExpected, display.GetDisplayMode());
        dbEDisplayMode stored = dbEDisplayMode_COUNT;
        EXPECT_TRUE(settings->GetEnum("Render/DisplayMode", stored)); // created when missing
        EXPECT_EQ(c.m_eExpected, stored);
        EXPECT_NE(display.GetProperty("Render/DisplayMode"), nullptr);
        // The scene's model loader, below the display manager, reads the instance's mode.
        EXPECT_EQ(c.m_eExpected, dsDisplayMode::s_Current());
        m_pDisplay.reset();
        EXPECT_EQ(dbEDisplayMode_NORMAL, dsDisplayMode::s_Current()) << "the mode goes with the manager";
    }
}

TEST_F(DisplayManager, DisplayRenderSettingGoesIntoTheRenderFlag)
{
    for (bool on : {false, true})
    {
        SCOPED_TRACE(on);
        Settings(std::string("<Render><DisplayRender Type=\"oxBool\">") + (on ? "1" : "0") +
                 "</DisplayRender></Render>");
        dbTestDisplay& display = StartDisplay();
        EXPECT_EQ(on, display.GetGraphicsManager()->GetRenderFlags().Get(ggERenderFlag_DisplayRender));
        m_pDisplay.reset();
    }
}

TEST_F(DisplayManager, NotificationsGoToTheLayoutManagerAlone)
{
    dbTestDisplay& display = StartDisplay();
    display.OnNotify(8, 1, nullptr);
    EXPECT_TRUE(m_Journal.empty()); // no life-cycle call on any sub-manager
    EXPECT_EQ(display.GetCurrentSceneType(), (s32)sbESceneType_GAME);
}

// The display chunk of version 5 as the display manager writes it with empty sub-managers.
TEST_F(DisplayManager, SceneChunkVersionFiveIsWrittenByteExact)
{
    dbTestDisplay& display = StartDisplay();
    const std::vector<u8> bytes = SaveScene(display);
    EXPECT_EQ((dbJournal{"dbCursorManager", "dbEditorDisplayManager", "dlvLevelManager", "dsSceneManager",
                         "dtTransportManager", "dsfSurfaceManager", "dbBuildingDisplayManager"}),
              Steps(m_Journal, "SceneSerialize"));
    tfExpectGolden(tfGoldenPath("DisplayBase", "display_scene_v5.bin"), bytes);

    m_Journal.clear();
    EXPECT_TRUE(LoadScene(display, bytes));
    EXPECT_EQ(7u, Steps(m_Journal, "SceneSerialize").size());
}

TEST_F(DisplayManager, OlderChunksLoadOnlyTheirMembers)
{
    struct Case
    {
        u16 m_uVersion;
        dbJournal m_Read;
    };
    const dbJournal v1 = {"dbCursorManager", "dbEditorDisplayManager", "dlvLevelManager"};
    dbJournal v2 = v1;
    v2.push_back("dsSceneManager");
    dbJournal v3 = v2;
    v3.push_back("dtTransportManager");
    dbJournal v4 = v3;
    v4.push_back("dsfSurfaceManager");
    v4.push_back("dbBuildingDisplayManager");
    const Case cases[] = {{0, {}}, {1, v1}, {2, v2}, {3, v3}, {4, v4}};
    dbTestDisplay& display = StartDisplay();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_uVersion);
        std::vector<u8> golden;
        const std::string path =
            tfGoldenPath("DisplayBase", ("display_scene_v" + std::to_string(c.m_uVersion) + ".bin").c_str());
        if (!tfReadGolden(path, golden))
        {
            // The older layouts: the members of that version, each an empty chunk of version 0.
            golden = sbChunkBytes(c.m_uVersion, [&](oxStreamIO& out) {
                for (size_t i = 0; i < c.m_Read.size(); ++i)
                    cbSerializeTag tag(out, 0);
            });
            tfExpectGolden(path, golden);
        }
        m_Journal.clear();
        EXPECT_TRUE(LoadScene(display, golden));
        EXPECT_EQ(c.m_Read, Steps(m_Journal, "SceneSerialize"));
    }
}

TEST_F(DisplayManager, NewerChunkVersionIsRefusedAndNothingRead)
{
    dbTestDisplay& display = StartDisplay();
    const std::vector<u8> bytes = sbChunkBytes(6, [](oxStreamIO& out) {
        u32 junk = 0xDEADBEEF;
        out.SerializeU32(junk);
    });
    EXPECT_FALSE(LoadScene(display, bytes));
    EXPECT_TRUE(Steps(m_Journal, "SceneSerialize").empty());
    EXPECT_EQ(1u, m_Log.CountFrom(oxLogType_ERROR, "DISPLAY"));
}

TEST_F(DisplayManager, SerializeHoldsTheLevelDisplay)
{
    dbTestDisplay& display = StartDisplay();
    oxStreamBin out;
    out.SetSerializeMode(oxStreamIO::E_IO_WRITE);
    cbSave save(21, 0);
    EXPECT_TRUE(display.Serialize(out, save));
    EXPECT_EQ(dbJournal{"dlvLevelManager"}, Steps(m_Journal, "Serialize"));
    const u8* p = static_cast<const u8*>(out.GetBuffer());
    const std::vector<u8> bytes(p, p + out.GetSize());
    tfExpectGolden(tfGoldenPath("DisplayBase", "display_serialize_v0.bin"), bytes);

    // Read back, and an empty chunk of the saves written before the level display had a part.
    struct Case
    {
        const char* m_szName;
        std::vector<u8> m_Bytes;
        dbJournal m_Read;
    };
    const Case cases[] = {
        {"with the level display", bytes, {"dlvLevelManager"}},
        {"empty chunk", sbChunkBytes(0, [](oxStreamIO&) {}), {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_szName);
        m_Journal.clear();
        oxStreamBin in;
        in.CopyFromBuffer(c.m_Bytes.data(), (u32)c.m_Bytes.size());
        in.Seek(0, oxStream::E_SEEK_BEGIN);
        in.SetSerializeMode(oxStreamIO::E_IO_READ);
        EXPECT_TRUE(display.Serialize(in, save));
        EXPECT_EQ(c.m_Read, Steps(m_Journal, "Serialize"));
        EXPECT_EQ(in.GetSize(), in.Tell());
    }
    EXPECT_EQ(0u, m_Log.Count(oxLogType_ERROR));
}

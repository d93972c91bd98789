/*
 * Puts recorders in place of the parts a display manager drives, so that a test can read the order
 * of calls out of a list of strings. The fixture owns the list and gives its address to the
 * display, which hands it to the recorders it makes; they append to the same vector, so entries of
 * different parts stand in call order. Life-cycle recorders write their entry and then run the
 * real method, while a few update and drawing steps are recorded without running it. Choices about
 * empty or failing slots must be set on the display before it creates its sub-managers. Tear-down
 * removes the display first, then the registries and settings it was started with.
 */
#pragma once
// The display manager with recording sub-managers: each life-cycle call of a sub-manager
// and of the render passes is written "<name>:<step>" into one journal, a chosen slot can be
// left empty or made to fail its Init, and the benchmark reads a fixed machine.
#include <gtest/gtest.h>

#include <omp.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestSupport/tfRecordingLog.h"
#include "TestSupport/tfStringTable.h"
#include "TestSupport/cbSettingsBody.h"
#include "cbGlobalSettings.h"
#include "cbSave.h"
#include "cglTimerSignal.h"
#include "cmNameRegistry.h"
#include "dbBuildingDisplayManager.h"
#include "dbCursorManager.h"
#include "dbDisplayLinks.h"
#include "dbDisplayManager.h"
#include "dbEditorDisplayManager.h"
#include "dbRenderPassManager.h"
#include "dbScreenshotManager.h"
#include "dbTerraformDisplayManager.h"
#include "diBusIconManager.h"
#include "diIconManager.h"
#include "dlActorManager.h"
#include "dlaLayerDisplayManager.h"
#include "dltLayoutManager.h"
#include "dlvLevelManager.h"
#include "dlvTerraformingManager.h"
#include "sgMesh.h"
#include "dsSceneManager.h"
#include "dsfSurfaceManager.h"
#include "dtTransportManager.h"
#include "dtrTrackManager.h"
#include "ggRenderFlags.h"
#include "mbBenchmark.h"
#include "oxMem.h"
#include "oxThread.h"

// Entries are only appended, so the position in the vector is the order of the calls; the
// recorders keep a plain pointer to it and the vector must outlive them.
typedef std::vector<std::string> dbJournal;

// Derives from the real manager T, so the display drives the true class and the overrides only add
// the entry. T must supply s_szInstanceName and the overridden virtual methods.
template <class T>
class dbRecording : public T
{
public:
    // The arguments after the flag go unchanged to the constructor of T, which lets one template
    // serve managers with and without constructor arguments, such as the cursor manager that takes
    // the scene manager.
    template <class... A>
    dbRecording(dbJournal* journal, bool failInit, A&&... args)
        : T(std::forward<A>(args)...)
        , m_pJournal(journal)
        , m_bFailInit(failInit)
    {}
    // Public and off by default, so a test can switch the refusal on after the manager exists,
    // unlike the Init failure, which is fixed at construction.
    bool m_bFailCanSave = false;
    // Note returns true, so the chain goes on to the real Init, and the flag is looked at last.
    // With failInit set, the entry is written, T::Init() does its full work and the result is
    // still false: the caller sees a failure from a manager that has in fact been initialised.
    bool Init() override { return Note("Init") && T::Init() && !m_bFailInit; }
    bool Exit() override { return Note("Exit") && T::Exit(); }
    bool Ignite(const cmIgniteContext& context) override { return Note("Ignite") && T::Ignite(context); }
    bool Stop() override { return Note("Stop") && T::Stop(); }
    bool Reset(s32 arg) override { return Note("Reset") && T::Reset(arg); }
    // The real check runs before the switch is read, so a forced refusal still leaves the entry
    // and any effect of T::CanSave.
    bool CanSave(s32 arg) override { return Note("CanSave") && T::CanSave(arg) && !m_bFailCanSave; }
    bool Serialize(oxStreamIO& stream, cbSave& save) override
    {
        return Note("Serialize") && T::Serialize(stream, save);
    }
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override
    {
        return Note("SceneSerialize") && T::SceneSerialize(stream, save);
    }

protected:
    // Writes before the real method is called, so entries made by nested calls follow that of
    // their caller. The constant true lets the callers join it to the real call with &&.
    bool Note(const char* step)
    {
        // The name is read from T, so a further derived recorder writes the same name as the plain
        // template would.
        m_pJournal->push_back(std::string(T::s_szInstanceName) + ":" + step);
        return true;
    }

private:
    dbJournal* m_pJournal;
    bool m_bFailInit;
};

// Does for the render passes what the template does for sub-managers, with the name written out in
// its own Note. It has no failure switch: results are those of the real class.
class dbRecordingPasses : public dbRenderPassManager
{
public:
    explicit dbRecordingPasses(dbJournal* journal) : m_pJournal(journal) {}
    bool Init() override { return Note("Init") && dbRenderPassManager::Init(); }
    bool Exit() override { return Note("Exit") && dbRenderPassManager::Exit(); }
    bool Setup(const cmIgniteContext& context, ggManager* graphics, sgGraphEngine* engine,
               dtTransportManager* transport) override
    {
        return Note("Setup") && dbRenderPassManager::Setup(context, graphics, engine, transport);
    }
    // The frame steps return nothing, so the entry is a statement of its own, again ahead of the
    // real call.
    void BeginFrame(dispContext& context) override
    {
        Note("BeginFrame");
        dbRenderPassManager::BeginFrame(context);
    }
    void EndFrame(dispContext& context) override
    {
        Note("EndFrame");
        dbRenderPassManager::EndFrame(context);
    }

private:
    bool Note(const char* step)
    {
        m_pJournal->push_back(std::string("dbRenderPassManager:") + step);
        return true;
    }
    dbJournal* m_pJournal;
};

// The sub-managers whose tick or frame step the display manager calls, recording it.
struct dbRecordingIcons : dbRecording<diIconManager>
{
    using dbRecording<diIconManager>::dbRecording;
    // The real update is not called: a tick leaves only the entry, and the icon manager's own work
    // is skipped.
    void Update(f32) override { Note("Update"); }
};
// Unlike the icon recorder, this one runs the real update after its entry, so the buildings do
// advance with the time passed in.
struct dbRecordingBuildings : dbRecording<dbBuildingDisplayManager>
{
    using dbRecording<dbBuildingDisplayManager>::dbRecording;
    void Update(const cglTimeDesc& time) override
    {
        Note("Update");
        dbBuildingDisplayManager::Update(time);
    }
};
struct dbRecordingLayouts : dbRecording<dltLayoutManager>
{
    using dbRecording<dltLayoutManager>::dbRecording;
    void Update(const cglTimeDesc& time) override
    {
        Note("Update");
        dltLayoutManager::Update(time);
    }
};
// Records only its frame step: the level display's life-cycle entries stay its own.
struct dbRecordingTerraforming : dlvTerraformingManager
{
    explicit dbRecordingTerraforming(dbJournal* journal) : m_pJournal(journal) {}
    void Render(const cglTimeDesc&) override { m_pJournal->push_back("dlvTerraformingManager:Render"); }
    dbJournal* m_pJournal;
};
// The level display with a recording terraforming display.
struct dbRecordingLevel : dbRecording<dlvLevelManager>
{
    using dbRecording<dlvLevelManager>::dbRecording;
    // Hands over the journal pointer as it is at this moment. m_pLevelJournal must therefore be
    // set before the level display asks for its terraforming display, or Render would write
    // through null.
    dlvTerraformingManager* CreateTerraformingManager() override
    {
        return OX_NEW(2) dbRecordingTerraforming(m_pLevelJournal);
    }
    // A second copy of the pointer, needed because the one in dbRecording is private; the
    // inherited constructor does not fill it.
    dbJournal* m_pLevelJournal = nullptr;
};
struct dbRecordingSurfaces : dbRecording<dsfSurfaceManager>
{
    using dbRecording<dsfSurfaceManager>::dbRecording;
    // Only the entry is made; no overlay is drawn.
    void RenderOverlays(dispContext&) override { Note("RenderOverlays"); }
};

// The machine the benchmark compares against its file.
inline mbMachineFacts dbTestMachine(const char* cpu)
{
    mbMachineFacts facts;
    facts.m_sCpuName = cpu;
    facts.m_fRegistryFrequency = 3.0f;
    facts.m_sAdapter = "Test Adapter";
    facts.m_uDeviceId = 7;
    facts.m_uMemoryMiB = 4096;
    facts.m_uVideoMemoryMB = 512;
    return facts;
}

class dbTestDisplay : public dbDisplayManager
{
public:
    explicit dbTestDisplay(dbJournal* journal) : m_pJournal(journal) {}

    // Read at the moment a slot is created, so filling either set later has no effect on managers
    // that already exist. A slot in both sets stays empty, because m_Missing is tested first.
    std::set<dbESubManager> m_Missing;
    std::set<dbESubManager> m_FailingInit;
    std::string m_sCpu = "Test CPU";
    bool m_bBenchmarkThrows = false;

protected:
    cmBaseManager* CreateSubManager(dbESubManager which) override
    {
        if (m_Missing.count(which))
            return nullptr;
        const bool fail = m_FailingInit.count(which) != 0;
        switch (which)
        {
        case dbESubManager_SCENE:
            return OX_NEW(2) dbRecording<dsSceneManager>(m_pJournal, fail);
        case dbESubManager_CURSOR:
            // Takes the scene manager the display holds at this moment, so the result depends on
            // the scene slot being filled before the cursor slot.
            return OX_NEW(2) dbRecording<dbCursorManager>(m_pJournal, fail, GetSceneManager());
        case dbESubManager_EDITOR:
            return OX_NEW(2) dbRecording<dbEditorDisplayManager>(m_pJournal, fail);
        case dbESubManager_BUILDING:
            return OX_NEW(2) dbRecordingBuildings(m_pJournal, fail);
        case dbESubManager_LAYER:
            return OX_NEW(2) dbRecording<dlaLayerDisplayManager>(m_pJournal, fail);
        case dbESubManager_LIVE:
            return OX_NEW(2) dbRecording<dlActorManager>(m_pJournal, fail);
        case dbESubManager_LEVEL:
        {
            // Built through a typed pointer, since the journal for the terraforming display has to
            // be set after construction and before the manager is handed out.
            dbRecordingLevel* level = OX_NEW(2) dbRecordingLevel(m_pJournal, fail);
            level->m_pLevelJournal = m_pJournal;
            return level;
        }
        case dbESubManager_SCREENSHOT:
            return OX_NEW(2) dbRecording<dbScreenshotManager>(m_pJournal, fail);
        case dbESubManager_TRANSPORT:
            return OX_NEW(2) dbRecording<dtTransportManager>(m_pJournal, fail);
        case dbESubManager_SURFACE:
            return OX_NEW(2) dbRecordingSurfaces(m_pJournal, fail);
        case dbESubManager_TRACK:
            return OX_NEW(2) dbRecording<dtrTrackManager>(m_pJournal, fail);
        case dbESubManager_ICON:
            return OX_NEW(2) dbRecordingIcons(m_pJournal, fail);
        case dbESubManager_LAYOUT:
            return OX_NEW(2) dbRecordingLayouts(m_pJournal, fail);
        case dbESubManager_BUSICON:
            return OX_NEW(2) dbRecording<diBusIconManager>(m_pJournal, fail);
        case dbESubManager_TERRAFORM:
            return OX_NEW(2) dbRecording<dbTerraformDisplayManager>(m_pJournal, fail);
        // The count is no slot and ends in the null return below. Naming it instead of using a
        // default label lets the compiler warn about an enumerator without a case.
        case dbESubManager_COUNT:
            break;
        }
        return nullptr;
    }
    dbRenderPassManager* CreateRenderPassManager() override { return OX_NEW(0) dbRecordingPasses(m_pJournal); }
    // Reads m_sCpu and m_bBenchmarkThrows when called, so a test must set them before the
    // benchmark is prepared.
    void PrepareBenchmark(mbBenchmark& benchmark) override
    {
        if (m_bBenchmarkThrows)
            benchmark.SetMachineSource([]() -> mbMachineFacts { throw std::runtime_error("no machine"); });
        else
        {
            // The lambda captures a copy of the string, so the source stays valid whatever later
            // happens to m_sCpu or to this display.
            const std::string cpu = m_sCpu;
            benchmark.SetMachineSource([cpu]() { return dbTestMachine(cpu.c_str()); });
        }
    }

private:
    dbJournal* m_pJournal;
};

// Settings, registries and the string table of a display test; the links emptied.
class dbDisplayTest : public ::testing::Test
{
protected:
    // Resets the process-wide state a display test leans on: save version, chunk-size hook,
    // settings and links. A test thus starts the same way whatever ran before it.
    void SetUp() override
    {
        tfEnsureStringTable();
        cbSave::s_uCurrentVersion = 21;
        cbSave::s_SetChunkSizeState(nullptr, nullptr);
        cbGlobalSettings::Create();
        m_pRegistry = std::make_unique<cmRegistrySet>();
        dbDisplayLinks::s_Get() = dbDisplayLinks();
        // The benchmark's parallel count on one thread: the OpenMP runtime's own threads are not
        // seen by the thread sanitizer, which then reports their hand-over as races.
        omp_set_num_threads(1);
        m_Context.m_pFirstSignal = &m_Timer;
    }
    // The display goes first, because its deleter still runs Exit and that needs the registries
    // and settings in place. The version and links are put back for the next test, and threading
    // is switched on again in case the test had turned it off.
    void TearDown() override
    {
        m_pDisplay.reset();
        m_pRegistry.reset();
        cbGlobalSettings::Destroy();
        dbDisplayLinks::s_Get() = dbDisplayLinks();
        cbSave::s_uCurrentVersion = 0;
        oxSetThreadingEnabled(true);
    }

    // Replaces the settings by a file with that body.
    void Settings(const std::string& body) { cbLoadSettingsBody("DisplaySettings.cfg", body); }

    struct Deleter
    {
        // Exit runs even if Init failed or was never called, and a second time if the test called
        // it itself; its result is ignored. The object came from OX_NEW, so it must be released
        // with OX_DELETE and not by the default deleter.
        void operator()(dbTestDisplay* display) const
        {
            display->Exit();
            OX_DELETE(display);
        }
    };

    dbTestDisplay& MakeDisplay()
    {
        // The new display is built before reset deletes the old one, so a second call makes the
        // old display's Exit entries land in the journal after the new one exists. References to
        // the old display are dead from then on.
        m_pDisplay.reset(OX_NEW(2) dbTestDisplay(&m_Journal));
        return *m_pDisplay;
    }
    // Made, initialised and ignited, with the journal emptied after.
    dbTestDisplay& StartDisplay()
    {
        dbTestDisplay& display = MakeDisplay();
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value; Ignite is therefore tried even after a failed Init.
        EXPECT_TRUE(display.Init());
        EXPECT_TRUE(display.Ignite(m_Context));
        m_Journal.clear();
        return display;
    }

    tfRecordingLog m_Log;
    dbJournal m_Journal;
    std::unique_ptr<cmRegistrySet> m_pRegistry;
    cglTimerSignal m_Timer;
    // Points at m_Timer once SetUp has run, so a copy of the context must not outlive the fixture.
    cmIgniteContext m_Context;
    // Declared last and so destroyed first, while the journal, timer and registries that it may
    // use still exist.
    std::unique_ptr<dbTestDisplay, Deleter> m_pDisplay;
};

// A mesh the last cull found visible: picks test only those.
class dbVisibleMesh : public sgMesh
{
public:
    dbVisibleMesh() { SetFlag(FLAG_VISIBLE, true); }
};

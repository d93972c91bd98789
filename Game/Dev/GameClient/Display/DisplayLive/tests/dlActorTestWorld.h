/*
 * Gives each test its own temporary folder of generated models and a running display on top of it,
 * then takes both down again. SetUp writes the models by full path and starts the display while
 * the process is still in its starting folder; only then does it change into the temporary one, so
 * the relative names that tests pass lead to the generated files. Objects are made through the
 * display's actor manager and looked up through their collections, the zone grid and the recorded
 * log. TearDown leaves the folder before deleting it.
 */
#pragma once
// A started display on the headless engine whose working folder holds the live actors' test
// models (and reaches the shipped data), written through the graph engine's model writer: a prop
// of two graphics ("body", "sign"), a vehicle whose level is one mesh with wheel nodes numbered
// 1, 2 and 4 (the fourth one out of the run), and a pedestrian whose level is one mesh beside a
// "Bip01" bone.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>

#include "../../DisplayBase/tests/dbDisplayTestSupport.h"
#include "mgMeshTestFixture.h"
#include "dlActorCollection.h"
#include "dlActorManager.h"
#include "doObjectDesc.h"
#include "dsSceneManager.h"
#include "gsSceneGrid.h"
#include "motActorMotion.h"
#include "oxFileSystem.h"
#include "sgGraphEngine.h"
#include "sgGraphic.h"
#include "sgMesh.h"

class dlActorWorld : public mgMeshTest
{
protected:
    dlActorWorld() : mgMeshTest(u"LiveActorTest") {}

    struct Wheel
    {
        const char* m_szName;
        f32 m_fHeight;
    };

    void SetUp() override
    {
        mgMeshTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so its failure has
        // to be looked for before anything is built on it.
        if (HasFatalFailure())
            return;
        tfEnsureStringTable();
        cbSave::s_uCurrentVersion = 21;
        cbSave::s_SetChunkSizeState(nullptr, nullptr);
        cbGlobalSettings::Create();
        m_pRegistry = std::make_unique<cmRegistrySet>();
        // The links are one shared object, put back to their defaults both here and in TearDown so
        // that nothing a test sets in them reaches the next one.
        dbDisplayLinks::s_Get() = dbDisplayLinks();
        omp_set_num_threads(1);
        m_Context.m_pFirstSignal = &m_Timer;
        m_Home = std::filesystem::current_path();
        // The process id and the test's name keep parallel runs apart: process 4711 running a test
        // called Foo works in "tf_live_actor_4711_Foo".
        m_Dir =
            std::filesystem::temp_directory_path() / ("tf_live_actor_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier run under the same id must go first, as creating the "Data"
        // link throws if the name is already taken.
        std::filesystem::remove_all(m_Dir);
        std::filesystem::create_directories(m_Dir);
        // The shipped shaders the meshes ask for stay reachable from the test folder.
        std::filesystem::create_directory_symlink(m_Home / "Data", m_Dir / "Data");
        sgGraphEnginePtr engine(OX_NEW(20) sgGraphEngine());
        {
            sgNodePtr holder = sgNode::s_Create();
            for (const char* name : {"body", "sign"})
            {
                sgNodePtr node(sgGraphic::s_Create().Get());
                node->SetName(name);
                holder->AddChild(node);
            }
            Save(*engine, "models/prop.sgbin", holder);
        }
        {
            sgNodePtr holder = sgNode::s_Create();
            holder->AddChild(Level("car_L1"));
            // The wheels differ in height, 0 for the second and 0.5 for the others, so a result
            // that depends on one wheel can be told from the rest. A count going up from 1 stops
            // after 2, because there is no number 3.
            for (const Wheel& wheel : {Wheel{"Bip01 w01", 0.5f}, Wheel{"Bip01 w02", 0.f}, Wheel{"Bip01 w04", 0.5f}})
            {
                sgNodePtr node = sgNode::s_Create();
                node->SetName(wheel.m_szName);
                node->SetLocalTransform(P3f(1.f, 0.f, wheel.m_fHeight), mmQuat(), P3f(1.f, 1.f, 1.f));
                holder->AddChild(node);
            }
            Save(*engine, "models/car.sgbin", holder);
        }
        {
            sgNodePtr holder = sgNode::s_Create();
            holder->AddChild(Level("walker_L1"));
            sgNodePtr bip = sgNode::s_Create();
            bip->SetName("Bip01");
            holder->AddChild(bip);
            Save(*engine, "models/walker.sgbin", holder);
        }
        {
            // A walker with a fine and a coarse level.
            sgNodePtr holder = sgNode::s_Create();
            holder->AddChild(Level("walker_L1"));
            holder->AddChild(Level("walker_L3"));
            sgNodePtr bip = sgNode::s_Create();
            bip->SetName("Bip01");
            holder->AddChild(bip);
            Save(*engine, "models/walker_levels.sgbin", holder);
        }
        cbLoadSettingsBody("LiveActorSettings.cfg",
                           "<Render><DisplayMode Type=\"oxString\">NORMAL</DisplayMode></Render>");
        m_pDisplay.reset(OX_NEW(2) dbTestDisplay(&m_Journal));
        ASSERT_TRUE(m_pDisplay->Init());
        ASSERT_TRUE(m_pDisplay->Ignite(m_Context));
        // Init and Ignite have run in the starting folder by now. The flag is set only once the
        // change has worked, and each ASSERT above leaves SetUp early, so TearDown changes back
        // only when there is something to undo.
        ASSERT_EQ(0, ::chdir(m_Dir.string().c_str()));
        m_bAway = true;
        // Whatever the start-up logged is dropped, so Reports counts what the test body itself
        // causes.
        m_Log.Clear();
    }
    void TearDown() override
    {
        if (m_bAway)
        {
            EXPECT_EQ(0, ::chdir(m_Home.string().c_str()));
        }
        // The display goes before the registry and the settings, the reverse of the order in which
        // SetUp made them.
        m_pDisplay.reset();
        m_pRegistry.reset();
        cbGlobalSettings::Destroy();
        dbDisplayLinks::s_Get() = dbDisplayLinks();
        cbSave::s_uCurrentVersion = 0;
        oxSetThreadingEnabled(true);
        oxFileSystem::DestroyOwnedInstance();
        // remove_all deletes the "Data" link itself and does not follow it, so the shipped data
        // stays.
        std::filesystem::remove_all(m_Dir);
        mgMeshTest::TearDown();
    }
    // Exit has to run while the object still exists, so it comes before the delete. unique_ptr
    // calls this only for a pointer that is not null, so a SetUp that stopped before making the
    // display needs no check.
    struct Deleter
    {
        void operator()(dbTestDisplay* display) const
        {
            display->Exit();
            OX_DELETE(display);
        }
    };

    // A mesh node named as a model level, holding a box mesh keyed after it.
    static sgNodePtr Level(const char* name)
    {
        // The key depends on the name alone: "walker_L1" gives "walker_L1.msh" in both walker
        // models.
        const std::string key = std::string(name) + ".msh";
        sgMeshPtr level = sgMesh::s_Create();
        level->SetMesh(oxString(key.c_str()), Built(key.c_str(), BoxMesh(1.f, 1.f, 1.f)));
        level->SetName(name);
        return sgNodePtr(level);
    }
    // The ASSERT leaves only Save when writing fails: the test is marked as failed, but SetUp goes
    // on with the next model.
    void Save(sgGraphEngine& engine, const char* file, const sgNodePtr& holder)
    {
        const std::filesystem::path path = m_Dir / file;
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(engine.SaveGraph(oxString(path.string().c_str()), holder)) << path;
    }
    // The scale of 2 and the turn of 0.25 radians differ from what the models carry, so a test can
    // see which of the two an actor took. The setup test relies on this when it expects scale 1
    // and no rotation.
    static doObjectDesc Desc(const char* file, const P3f& position = P3f(3.f, 4.f, 5.f))
    {
        doObjectDesc desc;
        desc.m_strResourceFile = file;
        desc.m_strPlaceholderFile = file;
        desc.m_iScene = 0;
        desc.m_oTransform.m_Position = position;
        desc.m_oTransform.m_Scale = P3f(2.f, 2.f, 2.f);
        desc.m_oTransform.m_Rotation.SetAxisAngle(P3f(0.f, 0.f, 1.f), 0.25f);
        desc.m_oDefaultColor = mgColor{10, 20, 30, 255};
        return desc;
    }
    dlActorManager& Actors() { return *m_pDisplay->GetActorManager(); }
    dsSceneManager& Scenes() { return *m_pDisplay->GetSceneManager(); }
    // Gives null when the creation fails, for instance on a model that does not exist, so callers
    // check the pointer first. The tests end an object through its collection's Remove, not by
    // deleting it.
    template <class T>
    T* Make(const char* file, const P3f& position = P3f(3.f, 4.f, 5.f))
    {
        doObjectDesc desc = Desc(file, position);
        return Actors().CreateObject<T>(desc);
    }
    template <class T>
    doTObjectCollection<T>& Collection()
    {
        return *doTObjectCollection<T>::s_GetInstance();
    }
    // Whether any actor zone of the game scene holds the node.
    bool InZones(const sgNodePtr& node)
    {
        std::vector<u16> cells;
        ggZoneManager& grid = Scenes().GetGameSceneGrid()->GetActorGrid();
        u16 index = 0;
        // The grid's own lookup is asked first. Only if it does not know the node are the children
        // of every used cell compared by address; a node deeper below such a child is not found.
        if (grid.GetNodeCell(node.Get(), index))
            return true;
        grid.GetUsedCells(cells);
        for (u16 cell : cells)
            for (u32 i = 0; i < grid.GetCell(cell)->GetNbChild(); ++i)
                if (grid.GetCell(cell)->GetChild(i).Get() == node.Get())
                    return true;
        return false;
    }
    static sgActorMotionPtr Motion() { return boost::make_shared<motActorMotion>(); }
    // Both deltas get the same value, so code reading either clock moves on by the same number of
    // seconds.
    static cglTimeDesc Step(f32 seconds)
    {
        cglTimeDesc time;
        time.m_fDeltaTime = seconds;
        time.m_fGameDeltaTime = seconds;
        return time;
    }
    size_t Reports() const
    {
        return m_Log.CountIf([](const tfRecordingLog::Record& r) {
            return r.m_iType == oxLogType_ERROR || r.m_iType == oxLogType_ASSERT || r.m_iType == oxLogType_ERROR_BUILD;
        });
    }

    // The display is built with this member's address. Members are destroyed in reverse order, so
    // the journal, the timer and the context all outlive the display further down, even without
    // the reset in TearDown.
    dbJournal m_Journal;
    std::unique_ptr<cmRegistrySet> m_pRegistry;
    cglTimerSignal m_Timer;
    cmIgniteContext m_Context;
    std::unique_ptr<dbTestDisplay, Deleter> m_pDisplay;
    std::filesystem::path m_Home;
    std::filesystem::path m_Dir;
    bool m_bAway = false;
};

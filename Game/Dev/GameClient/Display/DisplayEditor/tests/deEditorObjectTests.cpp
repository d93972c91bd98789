// The editor display objects and their collection: which object an editable entity gets, where it
// is linked, the editor-wide flag, the dummy models, the marker lookups, junction scales, track
// arrows and tree scales.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "../../DisplayBase/tests/dbDisplayTestSupport.h"
#include "TestSupport/ceTestWorld.h"
#include "ceEntity.h"
#include "dbCoEditorDisplay.h"
#include "dbEditorDisplayManager.h"
#include "dbPsDisplay.h"
#include "deEditorObjects.h"
#include "deObjectBaseCollection.h"
#include "deRoadMesh.h"
#include "doObjectDesc.h"
#include "oxFileSystem.h"
#include "oxXML.h"
#include "mpPropertyManager.h"
#include "sgGraphEngine.h"
#include "sgGraphEngine.h"
#include "sgGraphic.h"
#include "sbCoEditorPosition.h"
#include "sltCoEditableData.h"
#include "sltCoEditableLayout.h"
#include "sltLayoutCollisionBoxInfo.h"
#include "sltLayoutEntry.h"
#include "sltLayoutEntryCarpetPattern.h"
#include "sltLayoutEntryCollisionBox.h"
#include "sltLayoutEntrySubLayout.h"
#include "sltLayoutEntryTree.h"

namespace
{
// Saves a small scene graph for the tests to load: a holder node with one graphic child that
// carries the given name. The name is what DummyModelsLoadNothingAndOtherModelsLoad later reads
// back to tell that the file was really loaded.
void deWriteModel(sgGraphEngine& engine, const std::filesystem::path& file, const char* name)
{
    // SetUp has just removed the whole test directory, so the subfolders of each model have to be
    // made before the save.
    std::filesystem::create_directories(file.parent_path());
    sgNodePtr holder = sgNode::s_Create();
    sgGraphicPtr node = sgGraphic::s_Create();
    node->SetName(name);
    holder->AddChild(sgNodePtr(node));
    // An ASSERT in a helper returns from the helper only: the test is marked as failed, but SetUp
    // goes on with the next model.
    ASSERT_TRUE(engine.SaveGraph(oxString(file.string().c_str()), holder)) << file;
}

// An entry of the class the kind's files make.
sltLayoutEntry* deNewEntry(sltELayoutEntryType type)
{
    // The kinds with data of their own need their own class, because tests cast the entry back:
    // SelectionBoxPrefersTheEntrysCollisionBox casts GetEntry() to sltLayoutEntryFurniture, and
    // the sub-layout test casts to sltLayoutEntrySubLayout. A plain sltLayoutEntry there would
    // make those casts undefined.
    switch (type)
    {
    case sltELayoutEntryType_JUNCTION:
        return new sltLayoutEntryJunction();
    case sltELayoutEntryType_TRACK:
        return new sltLayoutEntryTrack();
    case sltELayoutEntryType_TREE:
        return new sltLayoutEntryTree();
    case sltELayoutEntryType_FURNITURE:
        return new sltLayoutEntryFurniture();
    case sltELayoutEntryType_CARPETPATTERN:
        return new sltLayoutEntryCarpetPattern();
    case sltELayoutEntryType_COLLISIONBOX:
        return new sltLayoutEntryCollisionBox();
    case sltELayoutEntryType_SUBLAYOUT:
        return new sltLayoutEntrySubLayout();
    default:
        // Kinds such as ACTOR, PLUG, DUMMY and LINEAR are told apart by the stored type alone, so
        // the base class is enough.
        return new sltLayoutEntry(type);
    }
}

// Marker settings with values the tests rely on. The PLUG size of 1 by 2 by 3 gives a centred box
// from (-0.5, -1, -1.5) to (0.5, 1, 1.5), from which the expected pick distances and the
// sub-layout's union are worked out. The two Dummy sets give only a colour. Changing a number here
// means changing the expectations below.
constexpr const char* kEditorObjectCfg = R"(<?xml version="1.0" encoding="utf-8"?>
<DISPLAYPARAMS><DisplayType>DummyTerrain</DisplayType><DisplayColor>0,200,0,255</DisplayColor></DISPLAYPARAMS>
<DISPLAYPARAMS><DisplayType>DummyWater</DisplayType><DisplayColor>0,0,200,255</DisplayColor></DISPLAYPARAMS>
<DISPLAYPARAMS><DisplayType>PLUG</DisplayType><DisplaySize>1 2 3</DisplaySize></DISPLAYPARAMS>
)";

// Runs each test against a started display, a temporary directory of models and a small entity
// world. Objects come about in two ways: MakeObject makes them directly and the fixture frees
// them, while CreateForEntity and the display component make them through the collection, which
// then holds them. TearDown treats the two groups separately.
class EditorObject : public dbDisplayTest
{
protected:
    // The order matters: the model files are written first, the display is started, the working
    // directory is changed, and only then are the collection, the marker settings and the entity
    // world set up. The ASSERTs can leave SetUp early, so TearDown has to cope with members that
    // are still null.
    void SetUp() override
    {
        dbDisplayTest::SetUp();
        // Another user of the process may already have created the property manager. It is made
        // here only when there is none, and the flag lets TearDown destroy just what this fixture
        // made.
        if (!mpPropertyManager::s_GetInstance())
        {
            mpPropertyManager::Create(false);
            m_bOwnsProperties = true;
        }
        m_Home = std::filesystem::current_path();
        // The process id and the test name keep test processes that run side by side from sharing,
        // and deleting, each other's files.
        m_Dir =
            std::filesystem::temp_directory_path() / ("tf_editor_object_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same process id and test name may have left
        // behind.
        std::filesystem::remove_all(m_Dir);
        // This engine serves only to write the model files, before the display is started.
        sgGraphEnginePtr engine(OX_NEW(20) sgGraphEngine());
        deWriteModel(*engine, m_Dir / "models/crate.sgbin", "crate");
        deWriteModel(*engine, m_Dir / "data/gfx/editor/dummy.sgbin", "dummy");
        deWriteModel(*engine, m_Dir / "data/gfx/editor/arrow.sgbin", "arrow");
        StartDisplay();
        // From here on, relative names such as "models/crate.sgbin" mean the files written above.
        // The display was started before this, while the original working directory was still
        // current.
        ASSERT_EQ(0, ::chdir(m_Dir.string().c_str()));
        // Borrowed, not owned: the fixture never deletes the collection, and it looks it up only
        // after StartDisplay.
        m_pCollection = deObjectBaseCollection::s_Find();
        ASSERT_NE(nullptr, m_pCollection);
        oxXML document;
        ASSERT_TRUE(document.Parse(kEditorObjectCfg));
        ASSERT_NE(nullptr, m_pDisplay->GetEditorDisplay());
        m_pDisplay->GetEditorDisplay()->ReadParams(&document);

        m_pWorld = std::make_unique<ceTestWorld>();
        ceTestWorld::InitSections(m_oDisplaySections, "DISPLAY", "Display", 1);
        m_pWorld->AddPool<sltCoEditableData>("SLTCOEDITABLEDATA", sltCoEditableData::E_COMPONENT_TYPE, 2);
        // Entities of this pattern have editable data but no display component, so enabling one
        // shows nothing by itself; the tests call CreateForEntity on it.
        m_pEditorPattern = m_pWorld->AddPattern("ELEMENT", {"SLTCOEDITABLEDATA"}, {}, 2);
        m_pWorld->AddPool<sbCoEditorPosition>("SBCOEDITORPOSITION", sbCoEditorPosition::E_COMPONENT_TYPE, 2);
        m_pWorld->AddPool<dbCoEditorDisplay>("DBCOEDITORDISPLAY", dbCoEditorDisplay::E_COMPONENT_TYPE, 2);
        m_pWorld->AddPool<sltCoEditableLayout>("SLTCOEDITABLELAYOUT", sltCoEditableLayout::E_COMPONENT_TYPE, 2);
        // With a position, a display and a layout component as well, an entity of this pattern
        // gets its display object as soon as it is enabled, and it can serve as the container of
        // other elements.
        m_pShownPattern = m_pWorld->AddPattern(
            "SHOWN", {"SBCOEDITORPOSITION", "DBCOEDITORDISPLAY", "SLTCOEDITABLEDATA", "SLTCOEDITABLELAYOUT"}, {}, 2);
        // Drops what was logged during the set-up, so that a test searching the log finds only its
        // own reports.
        m_Log.Clear();
    }
    // Takes things down from the users to what they use: loose objects, entities, objects left in
    // the collection, the world, the section pool, and only then the display that the objects
    // depend on.
    void TearDown() override
    {
        for (doObject* object : m_vObjects)
        {
            // These came from MakeObject and are not in the collection's care, so they are stepped
            // down and then freed here, matching the OX_NEW that made them.
            doObject::s_StepDown(*object);
            OX_DELETE(object);
        }
        // The entities first: their display components hand their objects back.
        ceTestWorld::DestroyEntities(m_vEntities);
        // Objects made by CreateForEntity for entities without a display component have nobody to
        // hand them back, so they are removed here. The pointer is null when SetUp stopped before
        // finding the collection.
        if (m_pCollection)
            for (doObject* object : m_pCollection->GetObjects())
                m_pCollection->Remove(object);
        m_pWorld.reset();
        m_oDisplaySections.Exit();
        // Must come before the directory is removed: the process would otherwise be left in a
        // deleted directory, and the next test's SetUp would fail to read current_path().
        EXPECT_EQ(0, ::chdir(m_Home.string().c_str()));
        m_pDisplay.reset();
        oxFileSystem::DestroyOwnedInstance();
        std::filesystem::remove_all(m_Dir);
        dbDisplayTest::TearDown();
        // A property manager that was there before SetUp is left alone for its other users.
        if (m_bOwnsProperties && mpPropertyManager::s_GetInstance())
            mpPropertyManager::Destroy();
    }
    // An editable entity of that pattern holding an entry of that kind; with a DISPLAY section
    // naming the model unless asked otherwise.
    ceEntity* MakeEntity(sltELayoutEntryType type, bool withDisplay = true, ceEntityPattern* pattern = nullptr,
                         sltCoEditableLayout* holder = nullptr)
    {
        // A null pattern means the plain ELEMENT pattern. Each entity gets a prototype of its own,
        // so a section added for one does not show up in another.
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(pattern ? pattern : m_pEditorPattern);
        if (withDisplay)
        {
            auto* display = new dbPsDisplay();
            display->m_sModel = "data/gfx/editor/dummy.sgbin";
            prototype->AddSection(display);
        }
        // The vector owns the entity and keeps it until TearDown; callers get a borrowed pointer
        // that stays valid when the vector grows, since only the unique_ptr moves.
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        EXPECT_TRUE(entity->Init(prototype));
        auto* data = static_cast<sltCoEditableData*>(entity->GetComponent(sltCoEditableData::E_COMPONENT_TYPE));
        EXPECT_NE(nullptr, data);
        // The function returns a value, so ASSERT cannot be used in it; the failed EXPECT is
        // reported and this test avoids using the null pointer.
        if (data)
            data->SetEntry(deNewEntry(type));
        if (data && holder)
            data->SetOwnerLayout(holder);
        // The entry and the owning layout must be set before this. For the SHOWN pattern, enabling
        // makes the display object, whose class depends on the entry's kind and whose parent node
        // depends on the owning layout.
        entity->Enable();
        return entity;
    }
    // An object of class T set up and started from that model, kept until the end of the test.
    template <class T>
    T* MakeObject(const char* model = "models/crate.sgbin", s32 scene = 2)
    {
        // The object is set up and started without the collection, so it does not count in
        // GetObjectCount() and its root is under no scene root until a test calls Link.
        T* object = OX_NEW(11) T();
        doObjectDesc desc;
        desc.m_strResourceFile = model;
        desc.m_iScene = scene;
        EXPECT_TRUE(object->Setup(desc));
        EXPECT_TRUE(object->Start());
        // Recorded even when Setup or Start failed, so that TearDown frees the object in either
        // case.
        m_vObjects.push_back(object);
        return object;
    }

    bool m_bOwnsProperties = false;
    // m_Home is the working directory found at the start, which TearDown restores; m_Dir is this
    // test's own directory, deleted at the end.
    std::filesystem::path m_Home, m_Dir;
    deObjectBaseCollection* m_pCollection = nullptr;
    std::unique_ptr<ceTestWorld> m_pWorld;
    // Holds the DISPLAY sections' pool outside the world; TearDown calls its Exit only after the
    // world, with its prototypes, is gone.
    ceTypedPrototypeSectionPool<dbPsDisplay> m_oDisplaySections;
    ceEntityPattern* m_pEditorPattern = nullptr;
    ceEntityPattern* m_pShownPattern = nullptr;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
    // Raw pointers that the fixture owns, filled by MakeObject alone. An object of the collection
    // must not be put here, or it would be freed twice.
    std::vector<doObject*> m_vObjects;
};
} // namespace

// Runs every entry kind of the table through CreateForEntity and checks the class, the object
// count and the parent node. The objects pile up in the collection over the rows, so counts are
// compared with the one taken at the start of the row.
TEST_F(EditorObject, CollectionMakesTheClassOfTheEntryKindAndNothingWithoutADisplaySection)
{
    struct Row
    {
        sltELayoutEntryType m_eType;
        bool m_bDisplay;
        const std::type_info* m_pClass; // null: no object
    };
    const Row rows[] = {
        {sltELayoutEntryType_ACTOR, true, &typeid(dePlug)},
        {sltELayoutEntryType_PLUG, true, &typeid(dePlug)}, // a plug is shown as an actor
        {sltELayoutEntryType_JUNCTION, true, &typeid(deJunction)},
        {sltELayoutEntryType_TRACK, true, &typeid(deTrack)},
        {sltELayoutEntryType_TREE, true, &typeid(deTree)},
        {sltELayoutEntryType_CARPETPATTERN, true, &typeid(deCarpetPattern)},
        {sltELayoutEntryType_COLLISIONBOX, true, &typeid(deCollisionBox)},
        {sltELayoutEntryType_FURNITURE, true, &typeid(deFurniture)},
        {sltELayoutEntryType_LINEAR, true, &typeid(deRoadMesh)},
        {sltELayoutEntryType_SUBLAYOUT, true, &typeid(deSubLayout)},
        {sltELayoutEntryType_DUMMY, true, &typeid(deObjectBase)},
        {sltELayoutEntryType_PLACEMENTDUMMY, true, &typeid(deObjectBase)},
        {sltELayoutEntryType_ACTOR, false, nullptr}, // editable data but no DISPLAY section
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::to_string((s32)row.m_eType) + (row.m_bDisplay ? "" : " without DISPLAY"));
        const u32 before = m_pCollection->GetObjectCount();
        deObjectBase* object = m_pCollection->CreateForEntity(MakeEntity(row.m_eType, row.m_bDisplay));
        if (!row.m_pClass)
        {
            // A refused entity must not leave a half-made object behind, hence the check that the
            // count stays the same.
            EXPECT_EQ(nullptr, object);
            EXPECT_EQ(before, m_pCollection->GetObjectCount());
            continue;
        }
        ASSERT_NE(nullptr, object);
        // typeid of the dereferenced pointer gives the exact dynamic class, so a class derived
        // from the expected one fails too; a dynamic_cast would let it pass.
        EXPECT_EQ(*row.m_pClass, typeid(*object));
        EXPECT_EQ(before + 1, m_pCollection->GetObjectCount());
        // Linked under the root of the building editor's scene.
        ASSERT_TRUE(object->GetRootNode());
        EXPECT_EQ(m_pCollection->GetSceneNode(2).Get(), object->GetRootNode()->GetParent());
    }
    // Removed through the collection: unlinked and freed (each object was allocated on its own).
    for (doObject* object : m_pCollection->GetObjects())
        EXPECT_TRUE(m_pCollection->Remove(object));
    EXPECT_EQ(0u, m_pCollection->GetObjectCount());
}

// Checks the range at its edge: scene 4 still has a root, 5 is the first index past them, and -2
// stands for the negative ones.
TEST_F(EditorObject, SceneIndexPastTheRootsIsReportedAndLeftUnlinked)
{
    struct Row
    {
        s32 m_iScene;
        bool m_bLinked;
    };
    const Row rows[] = {{4, true}, {5, false}, {-2, false}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_iScene);
        // Without this, the report of an earlier row could satisfy the search of a later one.
        m_Log.Clear();
        deObjectBase* object = MakeObject<deObjectBase>("data/gfx/editor/dummy.sgbin", row.m_iScene);
        m_pCollection->Link(object);
        const std::string text =
            "[deObjectBaseCollection] Link : scene index is out of range (" + std::to_string(row.m_iScene) + ")";
        // Tested both ways: a bad index must be reported, and a good one must not be.
        EXPECT_EQ(!row.m_bLinked, m_Log.FindAssert(text) != nullptr);
        EXPECT_EQ(row.m_bLinked ? m_pCollection->GetSceneNode(row.m_iScene).Get() : nullptr,
                  object->GetRootNode()->GetParent());
        // For the rows that were never linked this also shows that Unlink accepts an object
        // without a parent and leaves it so.
        m_pCollection->Unlink(object);
        EXPECT_EQ(nullptr, object->GetRootNode()->GetParent());
    }
    m_Log.Clear();
    m_pCollection->Link(nullptr);
    EXPECT_NE(nullptr, m_Log.FindAssert("[deObjectBaseCollection] NULL pointer."));
}

// The flag is kept by the collection as well as by its objects: setting it changes those already
// held, and an object made afterwards takes over the collection's value.
TEST_F(EditorObject, DisplayFlagReachesEveryHeldObjectAndLaterOnesWhenLinked)
{
    std::vector<deObjectBase*> objects;
    for (int i = 0; i < 3; ++i)
        objects.push_back(m_pCollection->CreateForEntity(MakeEntity(sltELayoutEntryType_DUMMY)));
    for (deObjectBase* object : objects)
        ASSERT_TRUE(object && object->GetDisplayFlag());
    m_pCollection->SetDisplayFlag(false);
    EXPECT_FALSE(m_pCollection->GetDisplayFlag());
    for (deObjectBase* object : objects)
        EXPECT_FALSE(object->GetDisplayFlag());
    // Made while the flag is off; a new object starting with its own default would be visible
    // although the editor hides all the others.
    deObjectBase* later = m_pCollection->CreateForEntity(MakeEntity(sltELayoutEntryType_DUMMY));
    ASSERT_NE(nullptr, later);
    EXPECT_FALSE(later->GetDisplayFlag());
}

// A dummy model's file is never read, whereas another name is loaded. Either way the object ends
// up with a model node under its root, so callers need no null check.
TEST_F(EditorObject, DummyModelsLoadNothingAndOtherModelsLoad)
{
    struct Row
    {
        const char* m_szModel;
        const char* m_szLoaded; // the model node's name; empty: an empty node
    };
    const Row rows[] = {
        {"models/crate.sgbin", "crate"},
        {"data/gfx/editor/dummy.sgbin", ""},
        {"DATA/GFX/EDITOR/DUMMY.SGBIN", ""}, // the dummy names compare without case
        {"models/missing.sgbin", ""},        // a model that does not load leaves an empty node
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szModel);
        deObjectBase* object = MakeObject<deObjectBase>(row.m_szModel);
        const sgNodePtr model = object->GetModelNode();
        ASSERT_TRUE(model);
        EXPECT_EQ(object->GetRootNode().Get(), model->GetParent());
        if (*row.m_szLoaded)
        {
            EXPECT_EQ(std::string(row.m_szLoaded), model->GetName().c_str());
        }
        else
        {
            // SetUp did write a file with a child named "dummy" under the lower-case name. An
            // empty node for that row therefore shows that loading was skipped, not that the file
            // was absent.
            EXPECT_NE(std::string("dummy"), model->GetName().c_str());
            EXPECT_EQ(0u, model->GetNbChild());
        }
    }
}

// A placement dummy picks its colour set by words in its entry's name. "SpotTerrain" gets
// DummyTerrain's green, and "TerrainAndWater" matches both words and ends with DummyWater's blue,
// because the water test comes second and overwrites the first result.
TEST_F(EditorObject, MarkerOfAPlacementDummyByItsNameTheLaterTestWinning)
{
    struct Row
    {
        const char* m_szName;
        mgColor m_Color;
    };
    const Row rows[] = {
        {"SpotTerrain", mgColor(0, 200, 0, 255)},
        {"TerrainAndWater", mgColor(0, 0, 200, 255)}, // both: "DummyWater"
        {"SpotWater", mgColor(0, 0, 200, 255)},
        {"Elsewhere", mgColor(128, 0, 128, 150)}, // no set: the purple default, size still zero
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szName);
        deObjectBase* object = MakeObject<deObjectBase>("data/gfx/editor/dummy.sgbin");
        sltLayoutEntry entry(sltELayoutEntryType_PLACEMENTDUMMY);
        entry.SetID(row.m_szName);
        object->UpdateFromEntry(0, &entry);
        EXPECT_EQ(row.m_Color.r, object->GetMarkerColor().r);
        EXPECT_EQ(row.m_Color.g, object->GetMarkerColor().g);
        EXPECT_EQ(row.m_Color.b, object->GetMarkerColor().b);
        EXPECT_EQ(row.m_Color.a, object->GetMarkerColor().a);
    }
    // A plug looks its type name up; the pick box is the marker size, centred.
    dePlug* plug = MakeObject<dePlug>("data/gfx/editor/dummy.sgbin");
    // The size 1 2 3 becomes a box centred on the object, so its z range is -3/2 to 3/2, that is
    // -1.5 to 1.5.
    sltLayoutEntry entry(sltELayoutEntryType_PLUG);
    plug->UpdateFromEntry(0, &entry);
    EXPECT_EQ(2.0f, plug->GetMarkerSize().y);
    EXPECT_EQ(-1.5f, plug->GetPickBox().p0.z);
    EXPECT_EQ(1.5f, plug->GetPickBox().p1.z);
    EXPECT_EQ(1u, plug->GetArrowLoadCount());
    plug->UpdateFromEntry(0, &entry);
    EXPECT_EQ(1u, plug->GetArrowLoadCount()); // loaded once
}

// The comparison asks whether the entry's name starts with a known kind, ignoring case.
// "Road_Garden_east" does, but "CAR_ROAD" is only the beginning of a kind's name and stays at
// scale 1. The address flag doubles the scale whatever the name is.
TEST_F(EditorObject, JunctionScaleTwiceForKnownKindsOrEitherFlag)
{
    struct Row
    {
        const char* m_szName;
        bool m_bAddress;
        f32 m_fScale;
    };
    const Row rows[] = {
        {"CAR_ROAD_GARDEN_01", false, 2.0f}, {"car_road_garden", false, 2.0f}, // any case
        {"Road_Garden_east", false, 2.0f},   {"PLAIN_JUNCTION", false, 1.0f},
        {"PLAIN_JUNCTION", true, 2.0f}, // the entry's own flag
        {"CAR_ROAD", false, 1.0f},      // a kind's name must begin the entry's whole
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(std::string(row.m_szName) + (row.m_bAddress ? " flagged" : ""));
        // SetUp writes no such file, so the scale is checked without a loaded model. A new
        // junction for each row keeps the scale of the last row from carrying over.
        deJunction* junction = MakeObject<deJunction>("data/gfx/editor/junction.sgbin");
        sltLayoutEntryJunction entry;
        entry.SetID(row.m_szName);
        entry.SetIsAddress(row.m_bAddress);
        junction->UpdateFromEntry(0, &entry);
        EXPECT_EQ(row.m_fScale, junction->GetLocalTransform().m_Scale.x);
        EXPECT_EQ(row.m_fScale, junction->GetLocalTransform().m_Scale.z);
    }
}

// One track goes through all the rows, so their order is part of the test and the load counts add
// up: BOTH loads two arrows, NORMAL drops the reverse one, NONE drops the other, and REVERT has to
// load its arrow anew, which makes three.
TEST_F(EditorObject, TrackArrowsFollowTheOrientationAndAreLoadedOnlyWhenTheyAppear)
{
    deTrack* track = MakeObject<deTrack>("data/gfx/editor/track.sgbin");
    sltLayoutEntryTrack entry;
    struct Row
    {
        strETrackOrientation m_eOrientation;
        bool m_bNormal;
        bool m_bReverse;
        u32 m_uLoads;
    };
    const Row rows[] = {
        {strETrackOrientation_BOTH, true, true, 2},
        {strETrackOrientation_NORMAL, true, false, 2}, // the normal arrow kept, not reloaded
        {strETrackOrientation_NONE, false, false, 2},
        {strETrackOrientation_REVERT, false, true, 3},
    };
    // Remembers the arrow of the BOTH row, so that the NORMAL row can check that the very same
    // node is still in use.
    sgNodePtr normal;
    for (const Row& row : rows)
    {
        SCOPED_TRACE((s32)row.m_eOrientation);
        entry.SetOrientation(row.m_eOrientation);
        track->UpdateFromEntry(0, &entry);
        EXPECT_EQ(row.m_bNormal, (bool)track->GetNormalArrow());
        EXPECT_EQ(row.m_bReverse, (bool)track->GetReverseArrow());
        EXPECT_EQ(row.m_uLoads, track->GetArrowLoadCount());
        if (row.m_eOrientation == strETrackOrientation_BOTH)
            normal = track->GetNormalArrow();
        if (row.m_eOrientation == strETrackOrientation_NORMAL)
        {
            EXPECT_EQ(normal.Get(), track->GetNormalArrow().Get());
        }
        if (track->GetNormalArrow())
        {
            EXPECT_EQ(track->GetRootNode().Get(), track->GetNormalArrow()->GetParent());
        }
    }
}

// The random range is shown by its middle: (0.8 + 1.2) / 2 = 1.0, then (0.8 + 2.0) / 2 = 1.4 after
// the maximum is raised. The second update also shows that the scale is worked out again each
// time.
TEST_F(EditorObject, TreeIsShownAtTheMeanOfItsScales)
{
    deTree* tree = MakeObject<deTree>("data/gfx/editor/dummy.sgbin");
    sltLayoutEntryTree entry;
    entry.SetScaleRandomMin(0.8f);
    entry.SetScaleRandomMax(1.2f);
    tree->UpdateFromEntry(0, &entry);
    EXPECT_FLOAT_EQ(1.0f, tree->GetTreeScale());
    entry.SetScaleRandomMax(2.0f);
    tree->UpdateFromEntry(0, &entry);
    EXPECT_FLOAT_EQ(1.4f, tree->GetTreeScale());
}

// The carpet remembers what it was last built from and rebuilds only on a difference. The rows
// change one shared entry step by step, so the build counts are running totals and the rows cannot
// be reordered freely.
TEST_F(EditorObject, CarpetPatternIsRebuiltOnlyWhenItsDataChanged)
{
    deCarpetPattern* carpet = MakeObject<deCarpetPattern>("data/gfx/editor/dummy.sgbin");
    sltLayoutEntryCarpetPattern entry;
    entry.SetDimension(P2f(4.0f, 2.0f));
    struct Row
    {
        const char* m_szWhat;
        // Lambdas without captures convert to this plain function pointer; one that captures
        // anything would not compile here.
        void (*m_pfnChange)(sltLayoutEntryCarpetPattern&);
        u32 m_uBuilds;
    };
    const Row rows[] = {
        {"first update", [](sltLayoutEntryCarpetPattern&) {}, 1},
        {"unchanged", [](sltLayoutEntryCarpetPattern&) {}, 1},
        {"dimension", [](sltLayoutEntryCarpetPattern& e) { e.SetDimension(P2f(6.0f, 2.0f)); }, 2},
        {"texture creation", [](sltLayoutEntryCarpetPattern& e) { e.SetCreateTexture(false); }, 3},
        {"tesselation", [](sltLayoutEntryCarpetPattern& e) { e.SetTesselationType(sltETesselationType_FUNDAMENT); }, 4},
        {"unchanged again", [](sltLayoutEntryCarpetPattern&) {}, 4},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szWhat);
        row.m_pfnChange(entry);
        carpet->UpdateFromEntry(0, &entry);
        EXPECT_EQ(row.m_uBuilds, carpet->GetBuildCount());
    }
    // The given transform is ignored: the root stays the identity, the model spans the dimension.
    mmTransform moved;
    // A position of 5 on each axis would show up at once if the transform were taken over.
    moved.m_Position = P3f(5.0f, 5.0f, 5.0f);
    carpet->SetLocalTransform(moved, false);
    EXPECT_EQ(0.0f, carpet->GetLocalTransform().m_Position.x);
    ASSERT_TRUE(carpet->GetModelNode());
    // The width is 6 because the "dimension" row replaced the 4 by 2 carpet with one of 6 by 2.
    EXPECT_EQ(6.0f, carpet->GetModelNode()->GetLocalTransform().m_Scale.x);
    EXPECT_EQ(-0.5f, carpet->GetModelNode()->GetLocalTransform().m_Position.z);
}

// Distances follow from the box of 1 by 2 by 3 around the origin. From y = -10 the near face is at
// y = -1, so the distance is 9; from z = 10 the top is at 1.5, so it is 8.5. That second ray's
// direction has length 2, which shows that real distance is reported and not a multiple of the
// direction. The ray at x = 0.6 passes just outside the face at 0.5.
TEST_F(EditorObject, PickMeetsTheMarkerBoxOutsideThePlayState)
{
    dePlug* plug = MakeObject<dePlug>("data/gfx/editor/dummy.sgbin");
    sltLayoutEntry entry(sltELayoutEntryType_PLUG);
    plug->UpdateFromEntry(0, &entry); // the PLUG marker: 1 by 2 by 3
    struct Row
    {
        const char* m_szWhat;
        P3f m_Origin;
        P3f m_Direction;
        bool m_bPlaying;
        bool m_bHit;
        f32 m_fDistance;
    };
    const Row rows[] = {
        {"through the box along y", P3f(0, -10, 0), P3f(0, 1, 0), false, true, 9.0f},
        {"from above", P3f(0, 0, 10), P3f(0, 0, -2), false, true, 8.5f},
        {"beside the box", P3f(0.6f, -10, 0), P3f(0, 1, 0), false, false, 0.0f},
        {"pointing away", P3f(0, -10, 0), P3f(0, -1, 0), false, false, 0.0f},
        {"in the PLAY state", P3f(0, -10, 0), P3f(0, 1, 0), true, false, 0.0f},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szWhat);
        // The view state comes from a hook in links shared by the whole display. Returning 0 means
        // PLAY, in which picking is refused; with no hook the object can be picked. The unary plus
        // turns the lambda into a function pointer, which the conditional needs to find a common
        // type with nullptr.
        dbDisplayLinks::s_Get().m_pfnViewState = row.m_bPlaying ? +[]() -> s32 { return 0; } : nullptr;
        oxVector<sgPickHit> hits;
        EXPECT_EQ(row.m_bHit, plug->Pick(row.m_Origin, row.m_Direction, hits));
        // ASSERT rather than EXPECT, as the code below reads hits[0].
        ASSERT_EQ(row.m_bHit ? 1u : 0u, (u32)hits.size());
        if (row.m_bHit)
        {
            EXPECT_FLOAT_EQ(row.m_fDistance, hits[0].m_fDistance);
            EXPECT_EQ(plug->GetModelNode().Get(), hits[0].m_pNode.Get());
        }
    }
    // The links are shared state, so the hook is taken out again before the picks below, which
    // would otherwise depend on the last row.
    dbDisplayLinks::s_Get().m_pfnViewState = nullptr;
    // An object whose marker was never looked up has an empty pick box: nothing is met.
    oxVector<sgPickHit> hits;
    EXPECT_FALSE(MakeObject<deObjectBase>("data/gfx/editor/dummy.sgbin")->Pick(P3f(0, -10, 0), P3f(0, 1, 0), hits));
    // The selection box is the pick box, its matrix enlarged by 1.005.
    deObjectPickInfo info;
    // The enlargement sits in the matrix alone: the box still ends at 1.5, while the x scale reads
    // 1.005.
    plug->GetPickInfo(info);
    EXPECT_EQ(1, info.m_uValid);
    EXPECT_EQ(1.5f, info.m_Box.p1.z);
    EXPECT_FLOAT_EQ(1.005f, info.m_Matrix.m[0]);
}

// Two plugs stand at x = 0 and x = 10, each 1 wide. The ray along y at x = 10 passes the first,
// which ends at 0.5, and meets only the second; the ray along x goes through both.
TEST_F(EditorObject, CollectionGathersThePickHitsOfItsObjects)
{
    std::vector<deObjectBase*> objects;
    for (int i = 0; i < 2; ++i)
    {
        ceEntity* entity = MakeEntity(sltELayoutEntryType_PLUG);
        deObjectBase* object = m_pCollection->CreateForEntity(entity);
        ASSERT_NE(nullptr, object);
        mmTransform place;
        place.m_Position = P3f(i * 10.0f, 0.0f, 0.0f);
        object->SetLocalTransform(place, true);
        // This gives the object its marker size. Without it the pick box stays empty and neither
        // ray would meet anything.
        object->UpdateFromEntry(
            0, static_cast<sltCoEditableData*>(entity->GetComponent(sltCoEditableData::E_COMPONENT_TYPE))->GetEntry());
        objects.push_back(object);
    }
    oxVector<sgPickHit> hits;
    m_pCollection->CollectPickHits(P3f(10, -10, 0), P3f(0, 1, 0), hits);
    ASSERT_EQ(1u, (u32)hits.size());
    EXPECT_EQ(objects[1]->GetModelNode().Get(), hits[0].m_pNode.Get());
    // Emptied so that the next count belongs to the second ray alone.
    hits.clear();
    m_pCollection->CollectPickHits(P3f(-10, 0, 0), P3f(1, 0, 0), hits); // along x through both
    EXPECT_EQ(2u, (u32)hits.size());
}

// The dimension 4 by 2 by 3 is centred in x, from -2 to 2, but stands on its base in z, from 0 to
// 3, unlike a marker box. That is why a ray at z = 1 meets it and one at z = 3.5 passes above.
TEST_F(EditorObject, CollisionBoxFollowsTheEntryEvenWhileDetached)
{
    deCollisionBox* box = MakeObject<deCollisionBox>("data/gfx/editor/dummy.sgbin");
    // Detached before the first update, so all the values below must come from an update made in
    // that state.
    box->SetAttached(false);
    sltLayoutEntryCollisionBox entry;
    entry.SetDimension(P3f(4.0f, 2.0f, 3.0f));
    box->UpdateFromEntry(0, &entry);
    EXPECT_EQ(-2.0f, box->GetPickBox().p0.x);
    EXPECT_EQ(0.0f, box->GetPickBox().p0.z);
    EXPECT_EQ(3.0f, box->GetPickBox().p1.z);
    EXPECT_EQ(4.0f, box->GetModelNode()->GetLocalTransform().m_Scale.x);
    oxVector<sgPickHit> hits;
    EXPECT_TRUE(box->Pick(P3f(0, -10, 1), P3f(0, 1, 0), hits));
    EXPECT_FALSE(box->Pick(P3f(0, -10, 3.5f), P3f(0, 1, 0), hits));
    deObjectPickInfo info;
    box->GetPickInfo(info);
    EXPECT_EQ(3.0f, info.m_Box.p1.z);
}

// The count covers attempts, so the name that cannot be loaded raises it to 2. It also replaces
// the model with an empty node, so going back to the crate is a change of name and loads a third
// time.
TEST_F(EditorObject, FurnitureLoadsItsModelAgainOnlyWhenTheEntryNamesAnother)
{
    deFurniture* furniture = MakeObject<deFurniture>("data/gfx/editor/dummy.sgbin");
    sltLayoutEntryFurniture entry;
    struct Row
    {
        const char* m_szModel;
        u32 m_uLoads;
        bool m_bGraphic; // a model was loaded under the root
    };
    const Row rows[] = {
        {"models/crate.sgbin", 1, true},
        {"models/crate.sgbin", 1, true}, // the same name: kept
        {"models/missing.sgbin", 2, false},
        {"models/crate.sgbin", 3, true},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_szModel);
        // Taken before the update, to check afterwards that a replaced node was unhooked from the
        // root and does not stay visible beside the new one.
        const sgNodePtr before = furniture->GetModelNode();
        entry.SetResourceFile(row.m_szModel);
        furniture->UpdateFromEntry(0, &entry);
        EXPECT_EQ(row.m_uLoads, furniture->GetModelLoadCount());
        const sgNodePtr model = furniture->GetModelNode();
        ASSERT_TRUE(model);
        EXPECT_EQ(furniture->GetRootNode().Get(), model->GetParent());
        // A loaded model may come as a node with children or as a graphic node itself, so either
        // counts as loaded.
        EXPECT_EQ(row.m_bGraphic, model->GetNbChild() > 0 || model->IsClassCompatible(sgEObjectClassID_GRAPHIC));
        if (before && before != model)
        {
            EXPECT_EQ(nullptr, before->GetParent()); // the old model was dropped
        }
    }
}

// Follows a display component through its entity's life: the object is made on enabling, hangs
// under its container, follows the editor position, is unlinked on disabling and is handed back on
// destruction.
TEST_F(EditorObject, DisplayComponentShowsItsObjectAtTheEditorPositionUnderItsContainer)
{
    ceEntity* container = MakeEntity(sltELayoutEntryType_SUBLAYOUT, true, m_pShownPattern);
    auto* outerDisplay = static_cast<dbCoEditorDisplay*>(container->GetComponent(dbCoEditorDisplay::E_COMPONENT_TYPE));
    ASSERT_NE(nullptr, outerDisplay);
    deObjectBase* outer = outerDisplay->GetDisplayObject();
    ASSERT_NE(nullptr, outer); // made when the entity was enabled
    EXPECT_TRUE(outerDisplay->IsShown());
    EXPECT_EQ(m_pCollection->GetSceneNode(2).Get(), outer->GetRootNode()->GetParent());

    auto* layout = static_cast<sltCoEditableLayout*>(container->GetComponent(sltCoEditableLayout::E_COMPONENT_TYPE));
    // Passing the container's layout makes it the owner of the new element before the element is
    // enabled, which decides where its node is linked.
    ceEntity* element = MakeEntity(sltELayoutEntryType_DUMMY, true, m_pShownPattern, layout);
    auto* display = static_cast<dbCoEditorDisplay*>(element->GetComponent(dbCoEditorDisplay::E_COMPONENT_TYPE));
    deObjectBase* inner = display->GetDisplayObject();
    ASSERT_NE(nullptr, inner);
    EXPECT_EQ(display, inner->GetOwner());
    // An element of a layout hangs under the editor object of the element holding that layout.
    EXPECT_EQ(outer->GetRootNode().Get(), inner->GetRootNode()->GetParent());

    // Moved with its editor position; hidden and shown again with the entity.
    auto* position = static_cast<sbCoEditorPosition*>(element->GetComponent(sbCoEditorPosition::E_COMPONENT_TYPE));
    // Elements 12, 13 and 14 of the matrix hold the x, y and z translation; only x is changed
    // here.
    mmMatrix44 moved(true);
    moved.m[12] = 7.0f;
    position->SetMatrix(moved, true);
    // The test asks for the new position to be taken over explicitly before it checks the object's
    // transform.
    display->UpdateTransform();
    EXPECT_FLOAT_EQ(7.0f, inner->GetLocalTransform().m_Position.x);
    // Disabling only takes the node out of the scene. The object itself stays alive, so inner may
    // still be used here and is linked again under the same container on enabling.
    element->Disable();
    EXPECT_FALSE(display->IsShown());
    EXPECT_EQ(nullptr, inner->GetRootNode()->GetParent());
    element->Enable();
    EXPECT_TRUE(display->IsShown());
    EXPECT_EQ(outer->GetRootNode().Get(), inner->GetRootNode()->GetParent());
    // Destroyed with its entity: handed back to the collection.
    const u32 before = m_pCollection->GetObjectCount();
    // After Destroy the object belongs to the collection again and is removed from it, so inner
    // must not be used past this point.
    element->Disable();
    element->Destroy();
    EXPECT_EQ(before - 1, m_pCollection->GetObjectCount());
}

// The selection box comes from the entry's collision box when its kind is one that takes part, and
// falls back to the object's pick box otherwise.
TEST_F(EditorObject, SelectionBoxPrefersTheEntrysCollisionBox)
{
    ceEntity* entity = MakeEntity(sltELayoutEntryType_FURNITURE);
    deObjectBase* object = m_pCollection->CreateForEntity(entity);
    ASSERT_NE(nullptr, object);
    auto* data = static_cast<sltCoEditableData*>(entity->GetComponent(sltCoEditableData::E_COMPONENT_TYPE));
    // The object reaches the entry through its owner. This pattern has no display component to set
    // one, so the test does it by hand.
    object->SetOwner(data);
    // A reference into the entry itself, so each change of a row is seen by the next GetPickInfo
    // without any update call.
    sltLayoutCollisionBoxInfo& collision =
        static_cast<sltLayoutEntryFurniture*>(data->GetEntry())->GetCollisionBoxInfo();
    struct Row
    {
        sltELayoutCollisionBoxType m_eType;
        bool m_bOwnBox;
    };
    const Row rows[] = {
        {sltELayoutCollisionBoxType_FROMAABB, true},
        {sltELayoutCollisionBoxType_FROMMESH, true},
        {sltELayoutCollisionBoxType_NONE, false},      // kind 0 takes no part
        {sltELayoutCollisionBoxType_UNDEFINED, false}, // kind 3 neither
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE((s32)row.m_eType);
        collision.SetType(row.m_eType);
        // The same box is set in every row, also for the kinds that ignore it, so the kind alone
        // decides the result.
        collision.SetBox(mmAABB(P3f(-1, -2, 0), P3f(1, 2, 5)));
        deObjectPickInfo info;
        object->GetPickInfo(info);
        // Otherwise the pick box, still empty: no marker update ran.
        EXPECT_EQ(row.m_bOwnBox ? 5.0f : object->GetPickBox().p1.z, info.m_Box.p1.z);
        EXPECT_EQ(row.m_bOwnBox ? -2.0f : object->GetPickBox().p0.y, info.m_Box.p0.y);
    }
}

// A sub-layout takes its size from its elements: Refresh joins their boxes in the sub-layout's own
// frame, uses the result as the pick box and writes it to the entry's collision box too.
TEST_F(EditorObject, SubLayoutBoxEnclosesItsElementsAndItsModelShowsWithTheDefinition)
{
    ceEntity* container = MakeEntity(sltELayoutEntryType_SUBLAYOUT, true, m_pShownPattern);
    auto* outerDisplay = static_cast<dbCoEditorDisplay*>(container->GetComponent(dbCoEditorDisplay::E_COMPONENT_TYPE));
    auto* outer = dynamic_cast<deSubLayout*>(outerDisplay->GetDisplayObject());
    ASSERT_NE(nullptr, outer);
    auto* layout = static_cast<sltCoEditableLayout*>(container->GetComponent(sltCoEditableLayout::E_COMPONENT_TYPE));
    auto* entry = static_cast<sltLayoutEntrySubLayout*>(
        static_cast<sltCoEditableData*>(container->GetComponent(sltCoEditableData::E_COMPONENT_TYPE))->GetEntry());
    // A box no union of the elements below could give, so it is clear whether Refresh left the
    // entry alone or wrote to it.
    const mmAABB kept(P3f(-9, -9, -9), P3f(9, 9, 9));
    entry->GetCollisionBoxInfo().SetBox(kept);
    // Sets the editor position and then has the display component take it over. For an element
    // inside a layout the place is relative to the container.
    const auto place = [](ceEntity* entity, const P3f& at) {
        auto* position = static_cast<sbCoEditorPosition*>(entity->GetComponent(sbCoEditorPosition::E_COMPONENT_TYPE));
        mmMatrix44 moved(true);
        moved.m[12] = at.x;
        moved.m[13] = at.y;
        moved.m[14] = at.z;
        position->SetMatrix(moved, true);
        static_cast<dbCoEditorDisplay*>(entity->GetComponent(dbCoEditorDisplay::E_COMPONENT_TYPE))->UpdateTransform();
    };
    place(container, P3f(10, 0, 0));

    // Without elements: an empty pick box, and the entry keeps its box.
    outer->Refresh(0);
    EXPECT_EQ(outer->GetPickBox().p0, outer->GetPickBox().p1);
    EXPECT_EQ(kept.p1, entry->GetCollisionBoxInfo().GetBox().p1);

    // Two plugs (markers 1 x 2 x 3 from the configuration) inside, at (3, 0, 0) and (-2, 1, 0) in
    // the sub-layout's frame.
    const P3f at[2] = {P3f(3, 0, 0), P3f(-2, 1, 0)};
    // With half sizes 0.5, 1 and 1.5, the first plug covers x 2.5 to 3.5 and y -1 to 1, the second
    // x -2.5 to -1.5 and y 0 to 2. Their union is x -2.5 to 3.5, y -1 to 2 and z -1.5 to 1.5, as
    // the rows below expect.
    for (const P3f& where : at)
    {
        ceEntity* element = MakeEntity(sltELayoutEntryType_PLUG, true, m_pShownPattern, layout);
        // MakeEntity told the element which layout owns it; this is the other direction, and gives
        // the layout the element in its list.
        layout->AddItem(static_cast<sltCoEditableData*>(element->GetComponent(sltCoEditableData::E_COMPONENT_TYPE)));
        place(element, where);
        auto* display = static_cast<dbCoEditorDisplay*>(element->GetComponent(dbCoEditorDisplay::E_COMPONENT_TYPE));
        ASSERT_NE(nullptr, display->GetDisplayObject());
        // Placed within the sub-layout: its world place is the sub-layout's plus its own.
        EXPECT_NEAR(10.0f + where.x, display->GetDisplayObject()->GetRootNode()->GetWorldMatrix().m[12], 1e-4f);
        // Gives the plug its marker box. It has to happen before the container's Refresh, which
        // joins the boxes the elements have at that moment.
        display->GetDisplayObject()->Refresh(0);
    }
    struct Row
    {
        const char* m_pWhat;
        bool m_bShowDefinition;
        bool m_bAttached;
    };
    const Row rows[] = {
        {"definition hidden: no model", false, true},
        {"definition shown: the model", true, true},
        {"detached: still updated", true, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_pWhat);
        // The definition flag only decides whether the model is shown. The expected box is the
        // same in all rows, also while detached.
        layout->SetShowDefinitionProperties(row.m_bShowDefinition);
        outer->SetAttached(row.m_bAttached);
        outer->Refresh(0);
        EXPECT_EQ(row.m_bShowDefinition, outer->IsModelShown());
        const mmAABB& box = outer->GetPickBox();
        EXPECT_NEAR(-2.5f, box.p0.x, 1e-4f);
        EXPECT_NEAR(3.5f, box.p1.x, 1e-4f);
        EXPECT_NEAR(-1.0f, box.p0.y, 1e-4f);
        EXPECT_NEAR(2.0f, box.p1.y, 1e-4f);
        EXPECT_NEAR(-1.5f, box.p0.z, 1e-4f);
        EXPECT_NEAR(1.5f, box.p1.z, 1e-4f);
        // The entry's box is the same union.
        EXPECT_NEAR(box.p1.x, entry->GetCollisionBoxInfo().GetBox().p1.x, 1e-4f);
        EXPECT_NEAR(box.p0.y, entry->GetCollisionBoxInfo().GetBox().p0.y, 1e-4f);
        // Its selection box is its own, in its world place (the container stands at x = 10).
        deObjectPickInfo info;
        outer->GetPickInfo(info);
        EXPECT_NEAR(3.5f, info.m_Box.p1.x, 1e-4f);
        EXPECT_NEAR(10.0f, info.m_Matrix.m[12], 1e-4f);
    }
    // The last row left the object detached; it is attached again for the picks.
    outer->SetAttached(true);
    // A ray down through the second plug's place in the world meets the box.
    oxVector<sgPickHit> hits;
    // World (8, 1) is (-2, 1) in the container's frame, the middle of the second plug. The ray
    // starts at z = 10 and meets the top at 1.5, hence 8.5. The ray at x = 14 is at 4 in that
    // frame, past the edge at 3.5.
    EXPECT_TRUE(outer->Pick(P3f(8, 1, 10), P3f(0, 0, -1), hits));
    ASSERT_EQ(1u, hits.size());
    EXPECT_NEAR(8.5f, hits[0].m_fDistance, 1e-3f);
    EXPECT_FALSE(outer->Pick(P3f(14, 0, 10), P3f(0, 0, -1), hits));
}

// The building editor's track, junction and sub-layout components: a track's links to its two
// junctions, its editor position between theirs and the frame its display object takes along the
// segment, a junction's display moving the tracks that end at it, and a sub-layout's working copy
// of its entry's definition and its display handing moves and highlights to its elements.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport/ceTestWorld.h"
#include "dbDisplayTestSupport.h"
#include "cmeMessage.h"
#include "dbPsDisplay.h"
#include "deEditorObjects.h"
#include "deObjectBase.h"
#include "deObjectBaseCollection.h"
#include "doObjectCollection.h"
#include "doObjectDesc.h"
#include "ebCoDisplaySubLayout.h"
#include "ebCoEditableSubLayout.h"
#include "ebCoEditableSubLayoutData.h"
#include "cbXMLBank.h"
#include "elCoDisplayActor.h"
#include "elCoDisplaySaynete.h"
#include "elCoEditableActor.h"
#include "elCoEditableSaynete.h"
#include "dlActor.h"
#include "lsnActor.h"
#include "lsnDBPrototype.h"
#include "lsnFactory.h"
#include "lsnLayoutEntryActor.h"
#include "lsnLayoutEntrySaynete.h"
#include "lmdLiveRandom.h"
#include "mktVehicleManager.h"
#include "etCoDisplayJunction.h"
#include "etCoDisplayTrack.h"
#include "etCoEditableJunction.h"
#include "etCoEditableTrack.h"
#include "mmMatrix44.h"
#include "mmTransform.h"
#include "mpPropertyManager.h"
#include "oxFileSystem.h"
#include "sbCoEditorPosition.h"
#include "sgGraphEngine.h"
#include "sgGraphic.h"
#include "sltLayoutDefinition.h"
#include "sltLayoutEntry.h"
#include "sltLayoutEntrySubLayout.h"
#include "sltLayoutManager.h"

namespace
{
class EditableComponents : public dbDisplayTest
{
protected:
    void SetUp() override
    {
        dbDisplayTest::SetUp();
        if (!mpPropertyManager::s_GetInstance())
        {
            mpPropertyManager::Create(false);
            m_bOwnsProperties = true;
        }
        m_Home = std::filesystem::current_path();
        m_Dir = std::filesystem::temp_directory_path() / ("tf_editable_components_" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_Dir);
        std::filesystem::create_directories(m_Dir / "models");
        sgGraphEnginePtr engine(OX_NEW(20) sgGraphEngine());
        sgNodePtr holder = sgNode::s_Create();
        holder->AddChild(sgNodePtr(sgGraphic::s_Create()));
        ASSERT_TRUE(engine->SaveGraph(oxString((m_Dir / "models/crate.sgbin").string().c_str()), holder));
        StartDisplay();
        ASSERT_EQ(0, ::chdir(m_Dir.string().c_str()));
        m_pCollection = deObjectBaseCollection::s_Find();
        ASSERT_NE(nullptr, m_pCollection);
        m_pWorld = std::make_unique<ceTestWorld>();
        ceTestWorld::InitSections(m_oDisplaySections, "DISPLAY", "Display", 1);
        ceComponentPool* data =
            m_pWorld->AddPool<sltCoEditableData>("SLTCOEDITABLEDATA", sltCoEditableData::E_COMPONENT_TYPE, 2);
        ceComponentPool* display =
            m_pWorld->AddPool<dbCoEditorDisplay>("DBCOEDITORDISPLAY", dbCoEditorDisplay::E_COMPONENT_TYPE, 2);
        m_pWorld->AddPool<sbCoEditorPosition>("SBCOEDITORPOSITION", sbCoEditorPosition::E_COMPONENT_TYPE, 2);
        m_pWorld->AddPool<etCoEditableTrack>("ETCOEDITABLETRACK", etCoEditableTrack::E_COMPONENT_TYPE, 2, data);
        m_pWorld->AddPool<etCoEditableJunction>("ETCOEDITABLEJUNCTION", etCoEditableJunction::E_COMPONENT_TYPE, 2,
                                                data);
        m_pWorld->AddPool<etCoDisplayTrack>("ETCODISPLAYTRACK", etCoDisplayTrack::E_COMPONENT_TYPE, 2, display);
        m_pWorld->AddPool<etCoDisplayJunction>("ETCODISPLAYJUNCTION", etCoDisplayJunction::E_COMPONENT_TYPE, 2,
                                               display);
        m_pTrackPattern =
            m_pWorld->AddPattern("EDITORTRACK", {"SBCOEDITORPOSITION", "ETCODISPLAYTRACK", "ETCOEDITABLETRACK"}, {}, 2);
        m_pJunctionPattern = m_pWorld->AddPattern(
            "EDITORJUNCTION", {"SBCOEDITORPOSITION", "ETCODISPLAYJUNCTION", "ETCOEDITABLEJUNCTION"}, {}, 2);
        ceComponentPool* layout =
            m_pWorld->AddPool<sltCoEditableLayout>("SLTCOEDITABLELAYOUT", sltCoEditableLayout::E_COMPONENT_TYPE, 2);
        ceComponentPool* subDisplay = m_pWorld->AddPool<ebCoDisplaySubLayout>(
            "EBCODISPLAYSUBLAYOUT", ebCoDisplaySubLayout::E_COMPONENT_TYPE, 2, display);
        m_pWorld->AddPool<elCoDisplaySaynete>("ELCODISPLAYSAYNETE", elCoDisplaySaynete::E_COMPONENT_TYPE, 2,
                                              subDisplay);
        m_pWorld->AddPool<ebCoEditableSubLayout>("EBCOEDITABLESUBLAYOUT", ebCoEditableSubLayout::E_COMPONENT_TYPE, 2,
                                                 layout);
        m_pWorld->AddPool<ebCoEditableSubLayoutData>("EBCOEDITABLESUBLAYOUTDATA",
                                                     ebCoEditableSubLayoutData::E_COMPONENT_TYPE, 2, data);
        m_pSubLayoutPattern = m_pWorld->AddPattern(
            "EDITORSUBLAYOUT",
            {"SBCOEDITORPOSITION", "EBCODISPLAYSUBLAYOUT", "EBCOEDITABLESUBLAYOUTDATA", "EBCOEDITABLESUBLAYOUT"}, {},
            2);
        m_pSaynetePattern = m_pWorld->AddPattern(
            "EDITORSAYNETE", {"SBCOEDITORPOSITION", "ELCODISPLAYSAYNETE", "SLTCOEDITABLEDATA", "SLTCOEDITABLELAYOUT"},
            {}, 2);
        m_pWorld->AddPool<elCoEditableActor>("ELCOEDITABLEACTOR", elCoEditableActor::E_COMPONENT_TYPE, 2, data);
        m_pWorld->AddPool<elCoEditableSaynete>("ELCOEDITABLESAYNETE", elCoEditableSaynete::E_COMPONENT_TYPE, 2, layout);
        m_pWorld->AddPool<elCoDisplayActor>("ELCODISPLAYACTOR", elCoDisplayActor::E_COMPONENT_TYPE, 2, display);
        m_pActorPattern =
            m_pWorld->AddPattern("EDITORACTOR", {"SBCOEDITORPOSITION", "ELCODISPLAYACTOR", "ELCOEDITABLEACTOR"}, {}, 2);
        m_pActorDisplayOnlyPattern = m_pWorld->AddPattern(
            "EDITORACTORDISPLAY", {"SBCOEDITORPOSITION", "ELCODISPLAYACTOR", "SLTCOEDITABLEDATA"}, {}, 2);
        m_pLiveSaynetePattern = m_pWorld->AddPattern(
            "EDITORLIVESAYNETE",
            {"SBCOEDITORPOSITION", "ELCODISPLAYSAYNETE", "SLTCOEDITABLEDATA", "ELCOEDITABLESAYNETE"}, {}, 2);
        m_Log.Clear();
    }
    void TearDown() override
    {
        ceTestWorld::DestroyEntities(m_vEntities);
        StopLive();
        if (m_pLayouts)
            m_pLayouts->Exit();
        m_pLayouts.reset();
        if (m_pCollection)
            for (doObject* object : m_pCollection->GetObjects())
                m_pCollection->Remove(object);
        m_pWorld.reset();
        m_oDisplaySections.Exit();
        EXPECT_EQ(0, ::chdir(m_Home.string().c_str()));
        m_pDisplay.reset();
        oxFileSystem::DestroyOwnedInstance();
        std::filesystem::remove_all(m_Dir);
        dbDisplayTest::TearDown();
        if (m_bOwnsProperties && mpPropertyManager::s_GetInstance())
            mpPropertyManager::Destroy();
    }
    // An entity of the pattern with a DISPLAY section and an entry of the kind; not enabled.
    ceEntity* Make(ceEntityPattern* pattern, sltLayoutEntry* entry)
    {
        ceEntityPrototype* prototype = m_pWorld->AddPrototype(pattern);
        auto* display = new dbPsDisplay();
        display->m_sModel = "models/crate.sgbin";
        prototype->AddSection(display);
        m_vEntities.push_back(std::make_unique<ceEntity>());
        ceEntity* entity = m_vEntities.back().get();
        EXPECT_TRUE(entity->Init(prototype));
        static_cast<sltCoEditableData*>(entity->GetComponent(sltCoEditableData::E_COMPONENT_TYPE))->SetEntry(entry);
        return entity;
    }
    ceEntity* Junction(const P3f& at)
    {
        ceEntity* entity = Make(m_pJunctionPattern, new sltLayoutEntryJunction());
        mmMatrix44 matrix(true);
        matrix.SetTranslation(at);
        Position(entity)->SetMatrix(matrix, false);
        return entity;
    }
    template <class T>
    static T* Get(const ceEntity* entity, const char* name)
    {
        return dynamic_cast<T*>(entity->GetComponentByName(name));
    }
    static sbCoEditorPosition* Position(const ceEntity* entity)
    {
        return Get<sbCoEditorPosition>(entity, "SBCOEDITORPOSITION");
    }
    static etCoEditableJunction* JunctionData(const ceEntity* entity)
    {
        return Get<etCoEditableJunction>(entity, "ETCOEDITABLEJUNCTION");
    }

    // The layout manager through which definitions are copied.
    void StartLayouts()
    {
        m_pLayouts = std::make_unique<sltLayoutManager>();
        ASSERT_TRUE(m_pLayouts->Init());
    }
    static sltLayoutEntry* NamedJunction(const char* id)
    {
        auto* entry = new sltLayoutEntryJunction();
        entry->SetID(oxString(id));
        return entry;
    }
    // The IDs of a definition's entries, in order.
    static std::vector<std::string> IDs(const sltLayoutDefinition* definition)
    {
        std::vector<std::string> out;
        if (definition)
            for (const sltLayoutEntry* entry : definition->GetEntries())
                out.emplace_back(entry->GetID().c_str());
        return out;
    }

    // The live layer's actor prototypes (files below the working folder, read through the XML
    // bank), its factory and a vehicle manager whose one brand is always drawn.
    void StartLive()
    {
        m_bOwnsBank = cbXMLBank::Create();
        std::filesystem::create_directories(m_Dir / "data/design/actor");
        std::ofstream(m_Dir / "data/design/actor/bench.actor")
            << "<actor><class>STATIC</class></actor><casting><type>bench</type></casting>";
        m_pPrototypes = std::make_unique<lsnDBPrototype>(3u);
        m_pFactory = std::make_unique<lsnFactory>();
        m_pVehicles = std::make_unique<mktVehicleManager>(nullptr);
        // The marketing draws come from the live random generator.
        m_pRandom = std::make_unique<lmdLiveRandom>();
        ASSERT_TRUE(m_pPrototypes->Init());
        ASSERT_TRUE(m_pPrototypes->Start());
        ASSERT_TRUE(m_pFactory->Init());
        const char* brands = "<b><Brand>alpha</Brand><PDMWithoutCarDealer>1.5</PDMWithoutCarDealer></b>";
        ASSERT_EQ(1u, m_pVehicles->LoadBrands(brands, (u32)std::strlen(brands), "vehicles.xml"));
    }
    void StopLive()
    {
        if (m_pFactory)
            m_pFactory->Destroy();
        if (m_pPrototypes)
        {
            m_pPrototypes->Shutdown();
            m_pPrototypes->Destroy();
        }
        m_pFactory.reset();
        m_pPrototypes.reset();
        m_pVehicles.reset();
        m_pRandom.reset();
        if (m_bOwnsBank)
            cbXMLBank::Destroy();
        m_bOwnsBank = false;
    }
    static lsnLayoutEntryActor* ActorEntry(const char* prototype)
    {
        auto* entry = new lsnLayoutEntryActor();
        entry->SetPrototype(prototype);
        return entry;
    }

    std::unique_ptr<lsnDBPrototype> m_pPrototypes;
    std::unique_ptr<lsnFactory> m_pFactory;
    std::unique_ptr<mktVehicleManager> m_pVehicles;
    std::unique_ptr<lmdLiveRandom> m_pRandom;
    bool m_bOwnsBank = false;
    ceEntityPattern* m_pActorPattern = nullptr;
    ceEntityPattern* m_pActorDisplayOnlyPattern = nullptr;
    ceEntityPattern* m_pLiveSaynetePattern = nullptr;
    std::unique_ptr<sltLayoutManager> m_pLayouts;
    ceEntityPattern* m_pSubLayoutPattern = nullptr;
    ceEntityPattern* m_pSaynetePattern = nullptr;
    bool m_bOwnsProperties = false;
    std::filesystem::path m_Home, m_Dir;
    deObjectBaseCollection* m_pCollection = nullptr;
    std::unique_ptr<ceTestWorld> m_pWorld;
    ceTypedPrototypeSectionPool<dbPsDisplay> m_oDisplaySections;
    ceEntityPattern* m_pTrackPattern = nullptr;
    ceEntityPattern* m_pJunctionPattern = nullptr;
    std::vector<std::unique_ptr<ceEntity>> m_vEntities;
};

// A live actor shown by a display object of its own, as the actor display carries it.
class ShownActor : public lsnActor
{
public:
    explicit ShownActor(dlActor* display) : lsnActor(lsnEActorClass_STATIC) { m_pDisplayObject = display; }
};

void ExpectNear(const P3f& expected, const P3f& actual, const char* what)
{
    SCOPED_TRACE(what);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(expected[i], actual[i], 1e-5f) << "axis " << i;
}
} // namespace

// The frame of a segment: the first axis across it by the first usable component, the third the
// segment itself; a segment of no length has none and leaves the object where it was.
TEST_F(EditableComponents, TrackSpansTheSegmentBetweenItsJunctions)
{
    const f32 k = 0.8f, q = 0.6f; // (1, -3/4, 0) normalised
    const struct Row
    {
        const char* m_pszName;
        P3f m_vStart, m_vEnd;
        bool m_bFrame;
        P3f m_vAcross;
    } rows[] = {
        {"one position", P3f(3.f, 4.f, 5.f), P3f(3.f, 4.f, 5.f), false, P3f()},
        {"along x only", P3f(0.f, 0.f, 0.f), P3f(10.f, 0.f, 0.f), true, P3f(0.f, 1.f, 0.f)},
        {"along z only", P3f(1.f, 2.f, 0.f), P3f(1.f, 2.f, 4.f), true, P3f(1.f, 0.f, 0.f)},
        {"in the plane", P3f(0.f, 0.f, 0.f), P3f(3.f, 4.f, 0.f), true, P3f(k, -q, 0.f)},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_pszName);
        ceEntity* first = Junction(row.m_vStart);
        ceEntity* second = Junction(row.m_vEnd);
        ceEntity* track = Make(m_pTrackPattern, new sltLayoutEntryTrack());
        Get<etCoEditableTrack>(track, "ETCOEDITABLETRACK")->SetJunctions(JunctionData(first), JunctionData(second));
        auto* display = Get<etCoDisplayTrack>(track, "ETCODISPLAYTRACK");
        // The object first stands at a place of its own: only a frame moves it.
        display->SetShown(true);
        ASSERT_NE(nullptr, display->GetDisplayObject());
        const P3f sentinel(-7.f, -7.f, -7.f);
        display->GetDisplayObject()->SetTransform(mmTransform(sentinel, mmQuat(), P3f(1.f, 1.f, 1.f)));
        track->Enable();
        ASSERT_TRUE(display->IsEnabled());

        mmMatrix44 own;
        Position(track)->GetMatrix(own, false);
        const P3f mid((row.m_vStart.x + row.m_vEnd.x) * 0.5f, (row.m_vStart.y + row.m_vEnd.y) * 0.5f,
                      (row.m_vStart.z + row.m_vEnd.z) * 0.5f);
        ExpectNear(mid, own.GetTranslation(), "editor position");

        mmMatrix44 frame;
        EXPECT_EQ(row.m_bFrame, etCoDisplayTrack::s_SegmentMatrix(row.m_vStart, row.m_vEnd, frame));
        const P3f placed = display->GetDisplayObject()->GetRootNode()->GetLocalTransform().m_Position;
        if (!row.m_bFrame)
        {
            ExpectNear(sentinel, placed, "object not moved");
            ExpectNear(row.m_vStart, frame.GetTranslation(), "translation");
            ExpectNear(P3f(0.f, 0.f, 0.f), frame.GetAxisX(), "no axes");
            continue;
        }
        ExpectNear(mid, placed, "object");
        ExpectNear(row.m_vAcross, frame.GetAxisX(), "across");
        ExpectNear(P3f(row.m_vEnd.x - row.m_vStart.x, row.m_vEnd.y - row.m_vStart.y, row.m_vEnd.z - row.m_vStart.z),
                   frame.GetAxisZ(), "along");
        const P3f b = frame.GetAxisY();
        EXPECT_NEAR(1.0f, b.x * b.x + b.y * b.y + b.z * b.z, 1e-5f);
        EXPECT_NEAR(0.0f, b.x * row.m_vAcross.x + b.y * row.m_vAcross.y + b.z * row.m_vAcross.z, 1e-5f);
    }
}

// A track's two junction slots: adding a junction already held leaves the other slot empty;
// setting a junction links the track on the junction's side; the links list both junctions.
TEST_F(EditableComponents, TrackKeepsTwoDistinctJunctions)
{
    ceEntity* a = Junction(P3f(0.f, 0.f, 0.f));
    ceEntity* b = Junction(P3f(5.f, 0.f, 0.f));
    ceEntity* c = Junction(P3f(9.f, 0.f, 0.f));
    ceEntity* entity = Make(m_pTrackPattern, new sltLayoutEntryTrack());
    auto* track = Get<etCoEditableTrack>(entity, "ETCOEDITABLETRACK");
    etCoEditableJunction *ja = JunctionData(a), *jb = JunctionData(b), *jc = JunctionData(c);

    track->AddLink(ja);
    track->AddLink(ja); // already junction 0
    EXPECT_EQ(ja, track->GetJunction(0));
    EXPECT_EQ(nullptr, track->GetJunction(1));
    track->AddLink(jb);
    EXPECT_EQ(jb, track->GetJunction(1));
    track->AddLink(jc); // both held
    EXPECT_EQ((oxVector<sltCoEditableData*>{ja, jb}), track->GetLinks(0));
    EXPECT_EQ(nullptr, track->GetJunction(2));

    track->ReplaceLink(jb, jc);
    EXPECT_EQ(jc, track->GetJunction(1));
    track->RemoveLink(jc);
    EXPECT_EQ(nullptr, track->GetJunction(1));
    track->RemoveLink(ja);
    EXPECT_EQ(nullptr, track->GetJunction(0));
    EXPECT_TRUE(track->GetLinks(0).empty());

    track->SetJunctions(ja, jb);
    EXPECT_EQ((oxVector<sltCoEditableData*>{track}), ja->GetLinks(0));
    EXPECT_EQ((oxVector<sltCoEditableData*>{track}), jb->GetLinks(0));
    EXPECT_TRUE(ja->GetLinks(etCoEditableJunction::E_LINK_TRACK).empty()); // its own list
    track->SetJunction(1, jc);
    EXPECT_TRUE(jb->GetLinks(0).empty());
    EXPECT_EQ((oxVector<sltCoEditableData*>{track}), jc->GetLinks(0));
    track->SetJunction(5, ja); // no such slot
    EXPECT_EQ(jc, track->GetJunction(1));

    // The entry takes the junctions' entries as its ends.
    ja->GetEntry()->SetID(oxString("J1"));
    jc->GetEntry()->SetID(oxString("J3"));
    auto* entry = static_cast<sltLayoutEntryTrack*>(track->GetLayoutEntry());
    oxString start, end;
    entry->GetJunctionID(0, start);
    entry->GetJunctionID(1, end);
    EXPECT_STREQ("J1", start.c_str());
    EXPECT_STREQ("J3", end.c_str());

    EXPECT_TRUE(ja->CanLink(b));
    EXPECT_FALSE(ja->CanLink(a));
    EXPECT_FALSE(ja->CanLink(entity));
}

// Moving a junction and updating its display moves the track between it and the other one.
TEST_F(EditableComponents, JunctionDisplayMovesItsTracks)
{
    ceEntity* a = Junction(P3f(0.f, 0.f, 0.f));
    ceEntity* b = Junction(P3f(4.f, 0.f, 0.f));
    ceEntity* entity = Make(m_pTrackPattern, new sltLayoutEntryTrack());
    Get<etCoEditableTrack>(entity, "ETCOEDITABLETRACK")->SetJunctions(JunctionData(a), JunctionData(b));
    entity->Enable();
    a->Enable();
    mmMatrix44 moved(true);
    moved.SetTranslation(P3f(0.f, 8.f, 0.f));
    Position(a)->SetMatrix(moved, false);
    Get<etCoDisplayJunction>(a, "ETCODISPLAYJUNCTION")->UpdateTransform();
    mmMatrix44 own;
    Position(entity)->GetMatrix(own, false);
    ExpectNear(P3f(2.f, 4.f, 0.f), own.GetTranslation(), "track between the junctions");
}

// A sub-layout's definition is a copy of its entry's, taken once per loading of the entry; placing
// the entity writes the copy back first; disabling it forgets the loading.
TEST_F(EditableComponents, SubLayoutCopiesItsEntryOncePerLoading)
{
    StartLayouts();
    sltLayoutDefinition included;
    included.AddEntry(NamedJunction("A"));
    included.AddEntry(NamedJunction("B"));
    auto* entry = new sltLayoutEntrySubLayout();
    entry->SetIncludedDefinition(&included);
    ceEntity* entity = Make(m_pSubLayoutPattern, entry);
    auto* layout = Get<ebCoEditableSubLayout>(entity, "EBCOEDITABLESUBLAYOUT");
    auto* data = Get<ebCoEditableSubLayoutData>(entity, "EBCOEDITABLESUBLAYOUTDATA");
    ASSERT_NE(nullptr, layout);
    ASSERT_NE(nullptr, data);
    ASSERT_EQ(entry, layout->GetSubLayoutEntry());
    using Names = std::vector<std::string>;

    layout->StoreToEntry(); // not loaded yet: the entry keeps its entries
    EXPECT_EQ((Names{"A", "B"}), IDs(&included));
    EXPECT_FALSE(entry->IsEditCopied());

    layout->LoadFromEntry();
    EXPECT_TRUE(entry->IsEditCopied());
    EXPECT_EQ((Names{"A", "B"}), IDs(layout->GetDefinition()));
    EXPECT_NE(included.GetEntries()[0], layout->GetDefinition()->GetEntries()[0]); // a copy

    included.AddEntry(NamedJunction("X"));
    layout->LoadFromEntry(); // loaded already
    EXPECT_EQ((Names{"A", "B"}), IDs(layout->GetDefinition()));

    layout->GetDefinition()->AddEntry(NamedJunction("C"));
    data->PlaceEntity(); // stored, then kept as it is
    EXPECT_EQ((Names{"A", "B", "C"}), IDs(&included));
    EXPECT_EQ((Names{"A", "B", "C"}), IDs(layout->GetDefinition()));

    entity->Enable();
    entity->Disable();
    EXPECT_FALSE(entry->IsEditCopied());
    included.AddEntry(NamedJunction("D"));
    layout->LoadFromEntry();
    EXPECT_EQ((Names{"A", "B", "C", "D"}), IDs(layout->GetDefinition()));

    // An entity whose entry is no sub-layout has nothing to load or store.
    ceEntity* other = Make(m_pSubLayoutPattern, NamedJunction("J"));
    auto* otherLayout = Get<ebCoEditableSubLayout>(other, "EBCOEDITABLESUBLAYOUT");
    EXPECT_EQ(nullptr, otherLayout->GetSubLayoutEntry());
    otherLayout->LoadFromEntry();
    EXPECT_TRUE(otherLayout->GetDefinition()->GetEntries().empty());
    entry->SetIncludedDefinition(nullptr);
}

// The sub-layout display makes a sub-layout object of its DISPLAY section in the entity's scene;
// its update moves the displays of the layout's elements and a highlight goes on to them, not to
// itself. The scripted-scene display does the same.
TEST_F(EditableComponents, SubLayoutDisplayLeadsItsElements)
{
    struct Row
    {
        const char* m_pszName;
        ceEntityPattern* m_pPattern;
        const char* m_pszDisplay;
    } rows[] = {
        {"sub-layout", m_pSubLayoutPattern, "EBCODISPLAYSUBLAYOUT"},
        {"scripted scene", m_pSaynetePattern, "ELCODISPLAYSAYNETE"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.m_pszName);
        ceEntity* holder = Make(row.m_pPattern, new sltLayoutEntrySubLayout());
        auto* display = Get<ebCoDisplaySubLayout>(holder, row.m_pszDisplay);
        auto* layout = dynamic_cast<sltCoEditableLayout*>(holder->GetComponent(sltCoEditableLayout::E_COMPONENT_TYPE));
        ASSERT_NE(nullptr, display);
        ASSERT_NE(nullptr, layout);
        ceEntity* a = Junction(P3f(1.f, 0.f, 0.f));
        ceEntity* b = Junction(P3f(0.f, 2.f, 0.f));
        for (ceEntity* element : {a, b})
        {
            layout->AddItem(JunctionData(element));
            Get<dbCoEditorDisplay>(element, "ETCODISPLAYJUNCTION")->SetShown(true);
        }

        display->SetShown(true);
        auto* object = dynamic_cast<deSubLayout*>(display->GetDisplayObject());
        ASSERT_NE(nullptr, object);
        EXPECT_EQ(display, object->GetOwner());
        EXPECT_EQ(holder->GetScene(), object->GetSceneIndex());
        EXPECT_TRUE(display->IsShown());

        mmMatrix44 moved(true);
        moved.SetTranslation(P3f(6.f, 5.f, 4.f));
        Position(a)->SetMatrix(moved, false);
        moved.SetTranslation(P3f(-3.f, 0.f, 1.f));
        Position(b)->SetMatrix(moved, false);
        display->UpdateTransform();
        auto placed = [](const ceEntity* element) {
            return Get<dbCoEditorDisplay>(element, "ETCODISPLAYJUNCTION")
                ->GetDisplayObject()
                ->GetRootNode()
                ->GetLocalTransform()
                .m_Position;
        };
        ExpectNear(P3f(6.f, 5.f, 4.f), placed(a), "first element");
        ExpectNear(P3f(-3.f, 0.f, 1.f), placed(b), "second element");

        dtHighlightState red;
        red.SetColor(dtEHighlightColor_RED);
        red.SetOpacityByte(128);
        cmeMessage message(dbCoEditorDisplay::E_MESSAGE_HIGHLIGHT, holder);
        message.SetParam<u8>(0, 1);
        message.SetParam<const dtHighlightState*>(1, &red);
        display->OnMessage(0, message);
        for (ceEntity* element : {a, b})
            EXPECT_EQ(dtEHighlightColor_RED,
                      Get<dbCoEditorDisplay>(element, "ETCODISPLAYJUNCTION")->GetHighlight().GetColor());
        EXPECT_EQ(dtEHighlightColor_NONE, display->GetHighlight().GetColor());
        layout->RemoveAllItems();
    }
}

// A sub-layout object asked for the current scene (-1) is made in that scene and held by the
// collection.
TEST_F(EditableComponents, SubLayoutObjectTakesTheCurrentScene)
{
    struct Scenes : doObjectCollection
    {
        using doObjectCollection::s_GetCurrentSceneIndex;
    };
    doObjectDesc desc;
    desc.m_strResourceFile = "models/crate.sgbin";
    deObjectBase* object = m_pCollection->CreateSubLayoutObject(desc);
    ASSERT_NE(nullptr, dynamic_cast<deSubLayout*>(object));
    EXPECT_EQ(Scenes::s_GetCurrentSceneIndex(), object->GetSceneIndex());
    EXPECT_NE(-1, object->GetSceneIndex());
    const auto& held = m_pCollection->GetObjects();
    EXPECT_NE(held.end(), std::find(held.begin(), held.end(), object));
    EXPECT_TRUE(m_pCollection->Remove(object));
}

// An actor entry asks the factory for its actor once, when first placed: a car query without a
// brand gets the marketing filter (the test runs on the lower-cased name), one with a brand keeps
// it, and a name that resolves to nothing leaves the entity without actor.
TEST_F(EditableComponents, ActorEntryCreatesItsActorOnceWithTheVehicleFilter)
{
    StartLive();
    const struct
    {
        const char* prototype;
        const char* query;
    } rows[] = {
        {"/type==car", "/type==car;/mkt==alpha;/cardealer!=1"},
        {"/TYPE==CAR;/Country==fr", "/type==car;/country==fr;/mkt==alpha;/cardealer!=1"},
        {"/type==car;/mkt==beta", "/type==car;/mkt==beta"},
        {"/type==truck", "/type==truck"},
    };
    for (const auto& row : rows)
    {
        m_Log.Clear();
        ceEntity* entity = Make(m_pActorPattern, ActorEntry(row.prototype));
        auto* actor = Get<elCoEditableActor>(entity, "ELCOEDITABLEACTOR");
        ASSERT_NE(nullptr, actor);
        EXPECT_TRUE(actor->GetActorQuery().IsEmpty());
        actor->PlaceEntity();
        EXPECT_STREQ(row.query, actor->GetActorQuery().c_str()) << row.prototype;
        EXPECT_EQ(nullptr, actor->GetActor()); // no car prototype here
        EXPECT_TRUE(
            m_Log.Has(oxLogType_WARNING,
                      std::string("[lsnFactory] SpawnByName : no actor prototype matches '") + row.query + "'."));
    }

    ceEntity* entity = Make(m_pActorPattern, ActorEntry("Data/Design/Actor/Bench.actor"));
    auto* bench = Get<elCoEditableActor>(entity, "ELCOEDITABLEACTOR");
    bench->PlaceEntity();
    lsnActor* made = bench->GetActor();
    ASSERT_NE(nullptr, made);
    EXPECT_TRUE(made->IsKindOf(lsnEActorClass_STATIC));
    EXPECT_EQ(clSimpleton::EState_STAGE2, made->GetInternalState());
    bench->PlaceEntity();
    EXPECT_EQ(made, bench->GetActor());

    // An entry of another kind, or without prototype, asks for nothing.
    for (sltLayoutEntry* other :
         {static_cast<sltLayoutEntry*>(NamedJunction("J")), static_cast<sltLayoutEntry*>(ActorEntry(""))})
    {
        auto* data = Get<elCoEditableActor>(Make(m_pActorPattern, other), "ELCOEDITABLEACTOR");
        data->PlaceEntity();
        EXPECT_EQ(nullptr, data->GetActor());
        EXPECT_TRUE(data->GetActorQuery().IsEmpty());
    }
}

// A scene entry's editable layout makes its definition on first request, based on the layout of
// the scene file the entry names; any other entry gives none.
TEST_F(EditableComponents, SceneEntryDefinitionIsBasedOnItsSceneLayout)
{
    StartLayouts();
    auto* held = new sltLayoutDefinition();
    held->AddEntry(NamedJunction("Stall"));
    held->AddEntry(NamedJunction("Crate"));
    m_pLayouts->AddLayout(held, "data/design/saynete/held.saynete");
    auto* entry = new lsnLayoutEntrySaynete();
    entry->SetPrototype("data/design/saynete/held.saynete");
    ceEntity* entity = Make(m_pLiveSaynetePattern, entry);
    auto* scene = Get<elCoEditableSaynete>(entity, "ELCOEDITABLESAYNETE");
    ASSERT_NE(nullptr, scene);
    sltLayoutDefinition* definition = scene->GetDefinition();
    ASSERT_NE(nullptr, definition);
    EXPECT_STREQ("data/design/saynete/held.saynete", definition->GetBaseFileName().c_str());
    EXPECT_EQ(held, definition->GetBaseDefinition());
    EXPECT_EQ((std::vector<std::string>{"Stall", "Crate"}), IDs(definition));
    EXPECT_EQ(definition, scene->GetDefinition());
    entity->Enable();
    entity->Disable();
    EXPECT_EQ(definition, scene->GetDefinition());

    // A scene file not read yet is read by the layout manager first.
    std::filesystem::create_directories(m_Dir / "data/design/saynete");
    std::ofstream(m_Dir / "data/design/saynete/market.saynete") << "<Layout><Type>BASE</Type></Layout>";
    auto* fileEntry = new lsnLayoutEntrySaynete();
    fileEntry->SetPrototype("data/design/saynete/market.saynete");
    EXPECT_FALSE(m_pLayouts->HasLayout("data/design/saynete/market.saynete"));
    sltLayoutDefinition* fromFile =
        Get<elCoEditableSaynete>(Make(m_pLiveSaynetePattern, fileEntry), "ELCOEDITABLESAYNETE")->GetDefinition();
    ASSERT_NE(nullptr, fromFile);
    EXPECT_TRUE(m_pLayouts->HasLayout("data/design/saynete/market.saynete"));
    EXPECT_STREQ("data/design/saynete/market.saynete", fromFile->GetBaseFileName().c_str());

    ceEntity* other = Make(m_pLiveSaynetePattern, NamedJunction("J"));
    EXPECT_EQ(nullptr, Get<elCoEditableSaynete>(other, "ELCOEDITABLESAYNETE")->GetDefinition());
}

// The actor display places the live actor where its editor object stands and takes the object's
// box while the actor gives none; its refresh asserts without an editable actor, and its
// selection answers for actor entities only.
TEST_F(EditableComponents, ActorDisplayPlacesTheActorAtItsObject)
{
    StartLive();
    ceEntity* entity = Make(m_pActorPattern, ActorEntry("data/design/actor/bench.actor"));
    auto* display = Get<elCoDisplayActor>(entity, "ELCODISPLAYACTOR");
    auto* editable = Get<elCoEditableActor>(entity, "ELCOEDITABLEACTOR");
    ASSERT_NE(nullptr, display);
    EXPECT_GT(display->GetActorBox().GetMin().x, display->GetActorBox().GetMax().x); // empty
    editable->PlaceEntity();
    ASSERT_NE(nullptr, editable->GetActor());
    display->SetShown(true);
    ASSERT_NE(nullptr, display->GetDisplayObject());
    mmMatrix44 matrix(true);
    matrix.SetTranslation(P3f(5.0f, 6.0f, 7.0f));
    Position(entity)->SetMatrix(matrix, false);
    display->UpdateTransform();
    ExpectNear(P3f(5.0f, 6.0f, 7.0f), display->GetActorTransform().m_Position, "actor transform");
    ExpectNear(P3f(5.0f, 6.0f, 7.0f), editable->GetActor()->GetPosition(), "actor");
    mmAABB objectBox;
    ASSERT_TRUE(display->GetBoundingBox(objectBox));
    EXPECT_EQ(objectBox.GetMin(), display->GetActorBox().GetMin());
    EXPECT_EQ(objectBox.GetMax(), display->GetActorBox().GetMax());
    EXPECT_FALSE(display->IsActorAttached()); // an actor without scene node is never carried

    // Without a scene node the selection is the object's own.
    deObjectPickInfo own, base;
    EXPECT_EQ(display->dbCoEditorDisplay::GetSelectionInfo(base), display->GetSelectionInfo(own));
    EXPECT_EQ(base.m_uValid, own.m_uValid);
    EXPECT_EQ(0, std::memcmp(&base.m_Matrix, &own.m_Matrix, sizeof(mmMatrix44)));

    m_Log.Clear();
    display->RefreshActor(nullptr);
    EXPECT_TRUE(m_Log.Has(oxLogType_ASSERT, "[elCoDisplayActor] NULL pointer!", "_pInstigator"));

    // An entity whose editable data is no actor: no selection, nothing placed.
    ceEntity* plain = Make(m_pActorDisplayOnlyPattern, NamedJunction("J"));
    auto* other = Get<elCoDisplayActor>(plain, "ELCODISPLAYACTOR");
    other->SetShown(true);
    other->UpdateTransform();
    deObjectPickInfo none;
    EXPECT_FALSE(other->GetSelectionInfo(none));
}

// An actor with a scene node is carried by the display's object at the identity while attached,
// its nodes in the attached state, and let go with its transform when detached; without an actor
// nothing changes.
TEST_F(EditableComponents, ActorDisplayCarriesAnActorWithASceneNode)
{
    StartLive();
    ceEntity* entity = Make(m_pActorPattern, ActorEntry("data/design/actor/bench.actor"));
    auto* display = Get<elCoDisplayActor>(entity, "ELCODISPLAYACTOR");
    display->SetShown(true);
    ASSERT_NE(nullptr, display->GetDisplayObject());
    mmMatrix44 matrix(true);
    matrix.SetTranslation(P3f(2.0f, 0.0f, 0.0f));
    Position(entity)->SetMatrix(matrix, false);
    display->UpdateTransform();

    dlActor shown;
    sgNodePtr node = sgNode::s_Create();
    sgNodePtr child = sgNode::s_Create();
    node->AddChild(child);
    ASSERT_TRUE(shown.SetNode(node));
    ShownActor actor(&shown);
    display->SetActorAttached(nullptr, true);
    EXPECT_FALSE(display->IsActorAttached());

    display->SetActorAttached(&actor, true);
    EXPECT_TRUE(display->IsActorAttached());
    EXPECT_EQ(display->GetDisplayObject()->GetRootNode().Get(), node->GetParent());
    EXPECT_EQ(1u, child->GetState());
    mmMatrix44 local;
    node->GetLocalMatrix(local);
    EXPECT_TRUE(local.IsIdentity());
    ExpectNear(P3f(2.0f, 0.0f, 0.0f), actor.GetPosition(), "carried actor");

    display->SetActorAttached(&actor, false);
    EXPECT_FALSE(display->IsActorAttached());
    EXPECT_EQ(nullptr, node->GetParent());
    EXPECT_EQ(0u, child->GetState());
}

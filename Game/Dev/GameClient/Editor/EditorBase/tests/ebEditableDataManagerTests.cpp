// The editable data manager behind the editor manager: unique entry names, the
// default and active layouts, the edited entity of the building-editor scene,
// editable-entity reports, and layout files read, written, refused and converted.
#include "ebEditorTestWorld.h"

#include "oxLog.h"
#include "oxPath.h"
#include "sgNode.h"
#include "vbViewLinks.h"
#include "vplEditorDataLink.h"
#include "vplGroundPicker.h"
#include "vplPlacementEditorElement.h"

namespace
{
using EditableData = ebEditorTestWorld;

// A taken name loses its trailing digits and gets the first free three-digit number. The second
// "Lamp12" therefore becomes "Lamp001", not "Lamp13". In the last row the second "Tree001" becomes
// "Tree002" because 001 is in use, while the plain "Tree" after it is still free and stays as
// given.
TEST_F(EditableData, EntryNamesAreMadeUniqueWithinTheirLayout)
{
    const struct
    {
        std::vector<const char*> m_Given;
        std::vector<std::string> m_Expected;
    } rows[] = {
        {{"Tree", "Tree", "Tree"}, {"Tree", "Tree001", "Tree002"}},
        {{"Lamp12"}, {"Lamp12"}},
        {{"Lamp12", "Lamp12"}, {"Lamp12", "Lamp001"}},
        {{"Bench", "Tree001", "Tree001", "Tree"}, {"Bench", "Tree001", "Tree002", "Tree"}},
    };
    for (const auto& row : rows)
    {
        // Each row starts from an empty scene, otherwise "Tree" from the first row would already
        // be taken in the last one.
        m_pEditor->ClearScene();
        std::vector<ceEntity*> elements;
        for (const char* id : row.m_Given)
            elements.push_back(AddElement(id));
        // The names are read after all the elements are in, so a later arrival that renamed an
        // earlier element would show up here too.
        std::vector<std::string> names;
        for (const ceEntity* element : elements)
            names.push_back(Name(element));
        EXPECT_EQ(row.m_Expected, names) << row.m_Given.size() << " elements, first " << row.m_Given[0];
        // Every element went into the default layout, under the name it took.
        EXPECT_EQ(row.m_Expected, Names(m_pData->FindDefaultLayout()));
        for (const ceEntity* element : elements)
            EXPECT_EQ(m_pData->FindDefaultLayout(), Data(element)->GetOwnerLayout());
    }
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT));
}

// Two layouts are bound at once and the active one is taken away in either order. If the active
// layout leaves, the default takes over. If the default leaves, the other stays active but is not
// promoted to default, and once both are gone there is no active layout.
TEST_F(EditableData, RemovingALayoutEntityMovesTheActiveLayout)
{
    const struct
    {
        bool m_bDefaultFirst;
        bool m_bSecondStaysActive; // the active layout once the first entity is gone
    } rows[] = {{false, false}, {true, false}};
    for (const auto& row : rows)
    {
        m_pEditor->ClearScene();
        // GetDefaultLayout makes a layout when the cleared scene has none, whereas
        // FindDefaultLayout just looks and may answer null, as it does further down.
        sltCoEditableLayout* first = m_pData->GetDefaultLayout();
        ASSERT_NE(nullptr, first);
        EXPECT_EQ(first, m_pData->GetActiveLayout());
        EXPECT_TRUE(first->IsActive());
        ceEntity* secondEntity = m_pEntities->CreateEntity(ebEditableDataManager::s_szDefaultLayoutFile, true);
        m_pEntities->EnableEntity(secondEntity);
        auto* second =
            static_cast<sltCoEditableLayout*>(secondEntity->GetComponent(sltCoEditableLayout::E_COMPONENT_TYPE));
        EXPECT_EQ(first, m_pData->FindDefaultLayout()); // the first layout stays the default
        // The second layout has to be made active by hand: entering the world did not take the
        // default role from the first.
        m_pData->SetActiveLayout(second);
        EXPECT_FALSE(first->IsActive());
        EXPECT_TRUE(second->IsActive());
        if (!row.m_bDefaultFirst)
        {
            // The active layout leaves while the default is still there, so the active role falls
            // back to the first.
            m_pEntities->DisableEntity(secondEntity);
            EXPECT_EQ(first, m_pData->GetActiveLayout());
            EXPECT_TRUE(first->IsActive());
            // Once as the unbound layout, once as the entity that left.
            EXPECT_EQ(2u, Posted(vbEMessageType_ONEDITABLEENTITY_REMOVED, secondEntity));
            continue;
        }
        // Here the default leaves while the second layout is active, so the active layout must not
        // change.
        m_pEntities->DisableEntity(first->GetEntity());
        EXPECT_EQ(nullptr, m_pData->FindDefaultLayout());
        EXPECT_EQ(second, m_pData->GetActiveLayout());
        m_pEntities->DisableEntity(secondEntity);
        EXPECT_EQ(nullptr, m_pData->GetActiveLayout());
        EXPECT_FALSE(second->IsActive());
    }
}

// CanSave answers true for all five scenes, but just the building editor's call creates the edited
// entity, on first use. Later calls find the same one, until a Reset of that scene drops it.
TEST_F(EditableData, OnlyTheBuildingEditorSceneMakesTheEditedEntity)
{
    for (s32 scene :
         {sbESceneType_GAME, sbESceneType_EARTHVIEW, sbESceneType_PLAYBACKSAYNETE, sbESceneType_AVATAREDITOR})
    {
        EXPECT_TRUE(m_pEditor->CanSave(scene)) << scene;
        EXPECT_EQ(nullptr, m_pData->GetEditedEntity()) << scene;
        // An empty list shows that no layout was made as a side effect either.
        EXPECT_EQ(0u, m_pEntities->GetListedEntities().size()) << scene;
    }
    EXPECT_TRUE(m_pEditor->CanSave(sbESceneType_BUILDINGEDITOR));
    ceEntity* edited = m_pData->GetEditedEntity();
    ASSERT_NE(nullptr, edited);
    EXPECT_TRUE(edited->IsEnabled());
    // The editor manager reaches the edited entity through its component, so both routes must lead
    // to the same entity.
    ceComponent* component = m_pEditor->GetEditedPrototypeComponent();
    ASSERT_NE(nullptr, component);
    EXPECT_EQ(edited, component->GetEntity());
    EXPECT_TRUE(m_pEditor->CanSave(sbESceneType_BUILDINGEDITOR));
    EXPECT_EQ(1u, m_pEntities->GetListedEntities().size()); // made once
    // Another scene's reset keeps it; the building editor's forgets it.
    EXPECT_TRUE(m_pEditor->Reset(sbESceneType_GAME));
    EXPECT_EQ(edited, m_pData->GetEditedEntity());
    EXPECT_TRUE(m_pEditor->Reset(sbESceneType_BUILDINGEDITOR));
    EXPECT_EQ(nullptr, m_pData->GetEditedEntity());
    EXPECT_EQ(nullptr, m_pData->FindDefaultLayout());
}

// An entity counts as editable here when it is an element of a layout. Null and the edited entity
// of the building editor are turned down without a message.
TEST_F(EditableData, UpdateEditableEntityReportsOnlyEditableEntities)
{
    ceEntity* element = AddElement("Oak");
    // This call creates the edited entity that the second row needs; without it that row would
    // hold null and repeat the first.
    ASSERT_TRUE(m_pEditor->CanSave(sbESceneType_BUILDINGEDITOR));
    const struct
    {
        ceEntity* m_pEntity;
        bool m_bAnswer;
    } rows[] = {{nullptr, false}, {m_pData->GetEditedEntity(), false}, {element, true}};
    for (const auto& row : rows)
    {
        // Adding the element and its layout has already posted messages, and so may earlier rows,
        // so the record is emptied before each call.
        m_vPosted.clear();
        EXPECT_EQ(row.m_bAnswer, m_pEditor->UpdateEditableEntity(row.m_pEntity));
        // The total is checked beside the count by type, so an extra message of another type would
        // fail. For the null row Posted takes null as any entity, which makes that check cover all
        // CHANGED messages.
        EXPECT_EQ(row.m_bAnswer ? 1u : 0u, (u32)m_vPosted.size());
        EXPECT_EQ(row.m_bAnswer ? 1u : 0u, Posted(vbEMessageType_ONEDITABLEENTITY_CHANGED, row.m_pEntity));
    }
    // The entry takes the entity's place.
    auto* position = static_cast<sbCoEditorPosition*>(element->GetComponent(sbCoEditorPosition::E_COMPONENT_TYPE));
    // Moving the component alone is not the whole edit: the test looks for the new place in the
    // entry after UpdateEditableEntity has run.
    position->SetPosition(P3f(4.0f, -2.0f, 1.5f));
    EXPECT_TRUE(m_pEditor->UpdateEditableEntity(element));
    EXPECT_EQ(P3f(4.0f, -2.0f, 1.5f), Data(element)->GetEntry()->GetPosition());
}

// The first element also brings the default layout into being, so one AddElement leads to two
// ADDED reports, one for the element and one for the layout's entity.
TEST_F(EditableData, AddedAndRemovedElementsAreReported)
{
    ceEntity* element = AddElement("Oak");
    EXPECT_EQ(1u, Posted(vbEMessageType_ONEDITABLEENTITY_ADDED, element));
    EXPECT_EQ(1u, Posted(vbEMessageType_ONEDITABLEENTITY_ADDED, m_pData->FindDefaultLayout()->GetEntity()));
    m_pEntities->DisableEntity(element);
    EXPECT_EQ(1u, Posted(vbEMessageType_ONEDITABLEENTITY_REMOVED, element));
    // Leaving the world also takes the entry out of the layout's definition, not just the entity
    // out of the list.
    EXPECT_TRUE(Names(m_pData->FindDefaultLayout()).empty());
}

TEST_F(EditableData, LayoutPathsOutsideTheirFoldersAreRefused)
{
    AddElement("Oak");
    // Paths under Data/Design/Layout resolve to the working folder, in any letter case and with
    // "." steps, and other relative paths go to the user's folder. Absolute paths, a leading
    // backslash, a drive letter and climbing are refused. "Data/Design/../../house.layout" starts
    // well but its two ".." steps cancel both folders and leave "house.layout" in the working
    // folder itself.
    const struct
    {
        const char* m_szPath;
        bool m_bAccepted;
        bool m_bUserFolder;
    } rows[] = {
        {"Data/Design/Layout/house.layout", true, false},
        {"data/design/layout/./house.layout", true, false},
        {"mine/house.layout", true, true},
        {"/tmp/house.layout", false, false},
        {"\\tmp\\house.layout", false, false},
        {"../house.layout", false, false},
        {"Data/Design/../../house.layout", false, false},
        {"C:/house.layout", false, false},
        {"", false, false},
    };
    for (const auto& row : rows)
    {
        // The error count below is per row, so what the previous row logged must go first.
        m_Log.Clear();
        std::string resolved;
        EXPECT_EQ(row.m_bAccepted, ebEditableDataManager::s_ResolveLayoutPath(row.m_szPath, resolved)) << row.m_szPath;
        EXPECT_EQ(row.m_bAccepted, m_pData->LoadOrSaveDefaultLayout(row.m_szPath, true)) << row.m_szPath;
        // The resolve and the save above together log two errors for a refused path and none for
        // an accepted one. The load further down comes after this check so that its own errors
        // stay out of the count.
        EXPECT_EQ(row.m_bAccepted ? 0u : 2u, m_Log.Count(oxLogType_ERROR)) << row.m_szPath;
        if (!row.m_bAccepted)
        {
            // An empty path reads nothing and clears the scene: not a refusal.
            if (*row.m_szPath)
            {
                EXPECT_FALSE(m_pEditor->LoadOrSaveLayout(row.m_szPath, false)) << row.m_szPath;
            }
            continue;
        }
        const std::string user =
            oxUniFileFunc::GetFolderUtf8(oxPathTypeValues::E_PERSONAL, ebEditableDataManager::s_szUserLayoutFolder);
        // Searching backwards from position 0 can match at the very start alone, which makes this
        // a prefix test: the resolved path must begin with the user folder exactly when the row
        // says so.
        EXPECT_EQ(row.m_bUserFolder, resolved.rfind(user, 0) == 0) << resolved;
        EXPECT_TRUE(std::filesystem::exists(resolved)) << resolved;
    }
    // Nothing was written outside the two folders.
    EXPECT_FALSE(std::filesystem::exists(m_Root / "house.layout"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/house.layout"));
}

// A failed load must not touch the scene: the file has to be read and accepted before the old
// children are let go. The three paths cover a file that is absent, one with another root element
// and one cut off in the middle of a tag.
TEST_F(EditableData, ALayoutFileThatCannotBeReadLeavesTheChildrenBound)
{
    ceEntity* oak = AddElement("Oak");
    ceEntity* elm = AddElement("Elm");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before a load reads it.
    std::ofstream(m_Root / "data/design/layout/nolayout.layout") << "<Other/>";
    std::ofstream(m_Root / "data/design/layout/broken.layout") << "<Layout><";
    for (const char* path : {"Data/Design/Layout/missing.layout", "data/design/layout/nolayout.layout",
                             "data/design/layout/broken.layout"})
    {
        m_Log.Clear();
        EXPECT_FALSE(m_pData->LoadOrSaveDefaultLayout(path, false)) << path;
        EXPECT_FALSE(m_pEditor->LoadOrSaveLayout(path, false)) << path;
        // Two failed calls give two messages, and each quotes the path as the caller wrote it, not
        // in its resolved form.
        EXPECT_EQ(2u, m_Log.Count(oxLogType_ERROR,
                                  std::string("[ebEditableDataManager] : Unable to load layout file ") + path))
            << path;
        EXPECT_EQ((std::vector<std::string>{"Oak", "Elm"}), Names(m_pData->FindDefaultLayout())) << path;
        EXPECT_TRUE(oak->IsEnabled() && elm->IsEnabled()) << path;
    }
}

// Save, load and save again must give the same bytes. The scene holds a moved element, one of
// another class file and a duplicate name, so that place, class and the number in "Oak001" all
// have to survive the file.
TEST_F(EditableData, ALayoutSavedAndReadAgainIsWrittenTheSame)
{
    ceEntity* oak = AddElement("Oak");
    AddElement("Lamp", "Data/Design/Editor/Furniture.class");
    AddElement("Oak");
    auto* position = static_cast<sbCoEditorPosition*>(oak->GetComponent(sbCoEditorPosition::E_COMPONENT_TYPE));
    position->SetPosition(P3f(3.0f, 1.0f, 0.0f));
    // This carries the new position into the entry; the check on item 0 after the load then shows
    // that the place went through the file.
    ASSERT_TRUE(m_pEditor->UpdateEditableEntity(oak));
    const char* path = "Data/Design/Layout/house.layout";
    ASSERT_TRUE(m_pEditor->LoadOrSaveLayout(path, true));
    // The path is given in mixed case, but the file is found under the lower-case folders of the
    // test world. The text is kept in memory because the second save overwrites the same file.
    const std::string first = ReadFile(m_Root / "data/design/layout/house.layout");
    ASSERT_FALSE(first.empty());

    ASSERT_TRUE(m_pEditor->LoadOrSaveLayout(path, false));
    // The load replaces the layout as well as its elements, so the layout is looked up again and
    // oak is not used from here on.
    sltCoEditableLayout* layout = m_pData->FindDefaultLayout();
    ASSERT_NE(nullptr, layout);
    EXPECT_EQ((std::vector<std::string>{"Oak", "Lamp", "Oak001"}), Names(layout));
    // A fatal check, because item 0 is indexed below.
    ASSERT_EQ(3u, layout->GetItems().size());
    for (const sltCoEditableData* item : layout->GetItems())
        EXPECT_TRUE(item->GetEntity()->IsEnabled());
    EXPECT_EQ(P3f(3.0f, 1.0f, 0.0f), layout->GetItems()[0]->GetEntry()->GetPosition());
    // The old elements went: only the new layout and its three elements are left.
    EXPECT_EQ(4u, EnabledEditorEntities());
    // Four listed and four enabled means that no disabled entity of the old scene is left behind
    // in the list.
    EXPECT_EQ(4u, m_pEntities->GetListedEntities().size());

    ASSERT_TRUE(m_pEditor->LoadOrSaveLayout(path, true));
    EXPECT_EQ(first, ReadFile(m_Root / "data/design/layout/house.layout"));
    EXPECT_EQ(0u, m_Log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT));
}

// Loading an empty path succeeds and acts as a clear. The edited entity is outside the layout and
// survives both this and ClearScene.
TEST_F(EditableData, AnEmptyPathClearsTheSceneButTheEditedEntity)
{
    AddElement("Oak");
    AddElement("Elm");
    ASSERT_TRUE(m_pEditor->CanSave(sbESceneType_BUILDINGEDITOR));
    // Oak, Elm, their default layout and the edited entity.
    EXPECT_EQ(4u, EnabledEditorEntities());
    EXPECT_TRUE(m_pEditor->LoadOrSaveLayout("", false));
    EXPECT_EQ(1u, m_pEntities->GetListedEntities().size());
    EXPECT_EQ(m_pData->GetEditedEntity(), m_pEntities->GetListedEntities()[0]);
    // The new element brings a layout with it again, so ClearScene has two entities to remove and
    // one to keep.
    AddElement("Oak");
    m_pEditor->ClearScene();
    EXPECT_EQ(1u, m_pEntities->GetListedEntities().size());
}

// A conversion rewrites the layout file itself. Whatever the reason for a refusal, the file must
// keep its old bytes, which is why the text is held in a variable for comparison.
TEST_F(EditableData, ALayoutFileIsConvertedInPlace)
{
    const char* layout = "<Layout><LayoutEntry><ID>Oak</ID><Type>TREE</Type>"
                         "<PrototypeFile>Data/Design/Editor/Tree.class</PrototypeFile></LayoutEntry></Layout>";
    std::ofstream(m_Root / "data/design/layout/old.layout") << layout;
    std::ofstream(m_Root / "data/design/layout/empty.conversion") << "<Conversion/>";
    const struct
    {
        const char* m_szLayout;
        const char* m_szConversion;
    } refused[] = {
        {"Data/Design/Layout/old.layout", "Data/Design/Layout/missing.conversion"},
        {"Data/Design/Layout/missing.layout", "Data/Design/Layout/empty.conversion"},
        {"Data/Design/Layout/old.layout", "Data/Design/Layout/empty.conversion"}, // no LayoutConversion
        {"../old.layout", "Data/Design/Layout/empty.conversion"},
    };
    for (const auto& row : refused)
    {
        EXPECT_FALSE(m_pData->ConvertLayoutFile(row.m_szLayout, row.m_szConversion))
            << row.m_szLayout << " " << row.m_szConversion;
        // Checked after each row, also for those that name another layout file, so a partial write
        // is pinned to the row that made it.
        EXPECT_EQ(layout, ReadFile(m_Root / "data/design/layout/old.layout"));
    }
    // The action names both the type and the class file of the single entry, so the converted file
    // should keep its Layout element and lose Oak.
    std::ofstream(m_Root / "data/design/layout/drop.conversion")
        << "<LayoutConversion><Action>DELETE<Type>TREE</Type><From>Data/Design/Editor/Tree.class</From></Action>"
           "</LayoutConversion>";
    EXPECT_TRUE(m_pData->ConvertLayoutFile("Data/Design/Layout/old.layout", "Data/Design/Layout/drop.conversion"));
    const std::string converted = ReadFile(m_Root / "data/design/layout/old.layout");
    EXPECT_NE(std::string::npos, converted.find("<Layout")) << converted;
    EXPECT_EQ(std::string::npos, converted.find("Oak")) << converted;
}

// A manager whose Init was never called has no data manager to pass calls on to. Each call must
// then answer false or null and log no error or assert. A plain TEST is used because the fixture
// would set up a working manager.
TEST(EditableDataAbsent, TheEditorManagerAnswersFalseWithoutItsDataManager)
{
    // Declared before the manager, so it is destroyed after it and still exists while the
    // manager's destructor runs.
    tfStringTableLog log;
    ebEditorManager bare;
    EXPECT_FALSE(bare.Exit());
    EXPECT_FALSE(bare.CanSave(sbESceneType_BUILDINGEDITOR));
    EXPECT_FALSE(bare.Reset(sbESceneType_BUILDINGEDITOR));
    EXPECT_FALSE(bare.Stop());
    EXPECT_FALSE(bare.LoadOrSaveLayout("Data/Design/Layout/house.layout", false));
    EXPECT_FALSE(bare.UpdateEditableEntity(nullptr));
    EXPECT_EQ(nullptr, bare.GetEditedPrototypeComponent());
    EXPECT_EQ(nullptr, bare.GetDefaultLayoutDefinition());
    bare.ClearScene();
    EXPECT_EQ(0u, log.CountTypes(oxLogType_ERROR | oxLogType_ASSERT));
}
} // namespace

namespace
{
// Picks the elements a test lists along any ray.
class ListedPicker : public vplGroundPicker
{
public:
    // The ray is ignored and the output is replaced, not appended to, so repeated picks give the
    // same list until the test changes it.
    void Pick(const vplPlacementRay&, std::vector<vplGroundPick>& out) override { out = m_vPicks; }
    bool GetGroundPosition(const vplPlacementRay&, P3f&) override { return false; }
    f32 GetHeight(f32, f32, bool) override { return 0.f; }
    f32 GetWaterLevel() override { return 0.f; }
    std::vector<vplGroundPick> m_vPicks;
};

// The link holds a plain function pointer, which cannot capture the fixture, so the data manager
// is looked up each time it is called.
vplEditorDataLink* EditorDataOfTheTest() { return ebEditableDataManager::s_FindInstance(); }

TEST_F(EditableData, TheElementToolClimbsToTheRootLayoutTheDataManagerHolds)
{
    // An element of the root layout, which the data manager made when it arrived.
    ceEntity* shelf = AddElement("Shelf");
    // The last fatal check comes before the shared context and link are changed. Those after it
    // are non-fatal, so a failure still reaches the lines that restore them.
    ASSERT_NE(nullptr, m_pData->FindDefaultLayout());
    ListedPicker picker;
    vplGroundPick pick;
    pick.m_pEntity = shelf;
    picker.m_vPicks.push_back(pick);
    // The context set below points at a picker on this function's stack, so the old one is kept
    // and must be put back before the test returns.
    const vplPlacementContext saved = vplPlacement::s_GetContext();
    vplPlacementContext context;
    context.m_pGroundPicker = &picker;
    vplPlacement::s_SetContext(context);
    vbViewLinks::s_Get().m_pfnEditorData = &EditorDataOfTheTest;
    EXPECT_EQ(m_pData->FindDefaultLayout(), vbViewLinks::s_Get().m_pfnEditorData()->GetRootLayout());

    vplPlacementEditorElement tool;
    vplPlacementRay ray;
    vplPlacementHit hit;
    EXPECT_EQ(shelf, tool.PickTarget(ray, hit)); // its parent is the root: it is the answer
    m_pEntities->DisableEntity(shelf);
    // The picker still lists the shelf, so the null answer must come from the tool turning down an
    // entity that is no longer enabled.
    EXPECT_EQ(nullptr, tool.PickTarget(ray, hit)); // out of the world: no answer

    vbViewLinks::s_Get().m_pfnEditorData = nullptr;
    vplPlacement::s_SetContext(saved);
}
} // namespace

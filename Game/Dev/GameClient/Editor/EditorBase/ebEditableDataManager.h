#pragma once
// The building editor's tree of editable entities: follows the entities that carry
// an editable entry (SLTCOEDITABLEDATA) or an editable layout (SLTCOEDITABLELAYOUT),
// binds each entry to its layout, keeps entry names unique within a layout, makes
// the entities of a layout's entries, tells the view which editable entities come,
// go or change, and loads, saves and converts layout files.
#include <memory>
#include <string>

#include "ceComponentManager.h"
#include "cmManagerInstance.h"
#include "vplEditorDataLink.h"

class ceComponent;
class ceEntity;
class ceEntityManager;
class oxXML;
class sltCoEditableData;
class sltCoEditableLayout;
struct sbMoveContext;

class ebEditableDataManager : public ceComponentManager,
                              public vplEditorDataLink,
                              public cmManagerInstance<ebEditableDataManager>
{
public:
    static constexpr const char* s_szInstanceName = "ebEditableDataManager";
    static constexpr const char* s_szInstanceModule = "EDITABLE-DATA-MANAGER";
    static constexpr const char* s_szEditedPrototypeFile = "Data\\Design\\Editor\\EditedPrototype.class";
    static constexpr const char* s_szDefaultLayoutFile = "Data/Design/Editor/DefaultLayout.class";
    // The folder of the player's own layout files, below the documents folder.
    static constexpr const char* s_szUserLayoutFolder = "Layouts";

    ebEditableDataManager(); // name "ebEditableDataManager"
    ~ebEditableDataManager() override;

    bool Init() override;
    // Requests the destruction of the edited entity.
    bool Exit() override;
    // Follows the grid's moves of editable entities.
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    // Building-editor scene: the edited entity is made when missing.
    bool CanSave(s32 sceneType) override;
    // Building-editor scene: the edited entity and both layouts are forgotten.
    bool Reset(s32 sceneType) override;
    void OnEntityAdded(ceEntity* entity) override;
    void OnEntityRemoved(ceEntity* entity) override;
    void OnComponentAdded(ceEntity* entity, ceComponent* component) override;
    void OnComponentRemoved(ceEntity* entity, ceComponent* component) override;

    // The EBCOEDITEDPROTOTYPE component of the edited entity, made first when missing.
    ceComponent* GetEditedPrototypeComponent();
    ceEntity* GetEditedEntity() const { return m_pEditedEntity; }
    // The default layout, its entity made from the default layout class file when missing.
    sltCoEditableLayout* GetDefaultLayout();
    sltCoEditableLayout* FindDefaultLayout() const { return m_pDefaultLayout; }
    // The editor element tool's root: the default layout, never made here.
    sltCoEditableLayout* GetRootLayout() override { return m_pDefaultLayout; }
    sltCoEditableLayout* GetActiveLayout() const { return m_pActiveLayout; }
    void SetActiveLayout(sltCoEditableLayout* layout);
    // Makes the entities of the layout's entries and takes its children into the world.
    void BindLayout(sltCoEditableLayout* layout);
    // Takes the layout's children out of the world.
    void UnbindLayout(sltCoEditableLayout* layout);
    // The entry takes its entity's state; false (nothing posted) without editable data.
    bool UpdateEditableEntity(ceEntity* entity);
    // Writes the default layout to the file, or reads it from the file and binds it.
    // A refused path or a file that cannot be read logs an Error and answers false,
    // the current children left as they are.
    bool LoadOrSaveDefaultLayout(const char* path, bool save);
    // Runs the conversion file's actions over the layout file and writes it back.
    bool ConvertLayoutFile(const char* layoutPath, const char* conversionPath);

    // The file a layout path names: below Data/Design from the installation folder,
    // or any other relative path below the player's layout folder. False (with an
    // Error) for an empty, absolute or climbing path.
    static bool s_ResolveLayoutPath(const char* path, std::string& out);
    // Reads a layout file that holds a "Layout"; false with an Error otherwise.
    static bool s_ReadLayoutFile(const char* path, oxXML& document);
    // The entry name the entity's entry takes in its layout: its own unless another
    // entry holds it, else its name without trailing digits and the first free "%03d".
    static std::string s_UniqueEntryName(const sltCoEditableData& data, const sltCoEditableLayout& layout);

private:
    void OnEntityMoved(ceEntity* entity, const sbMoveContext& move);
    void Post(s32 type, ceEntity* entity);
    ceEntity* CreateWorldEntity(const char* file);

    ceEntity* m_pEditedEntity = nullptr;
    sltCoEditableLayout* m_pDefaultLayout = nullptr;
    sltCoEditableLayout* m_pActiveLayout = nullptr;
    struct MoveConnection;
    std::unique_ptr<MoveConnection> m_pMoveConnection;
};

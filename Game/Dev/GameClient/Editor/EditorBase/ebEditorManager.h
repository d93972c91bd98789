#pragma once
// The editor domain: one of the four top-level managers. It owns the editable
// data manager, hands it every manager operation, and offers the scene-level
// editor operations (clear the scene, load or save a layout, report a changed
// editable entity) to the editor exchange and the scripts' editor table.
#include <vector>

#include "ceComponentManager.h"
#include "cmManagerInstance.h"

class ceComponent;
class ceEntity;
class ebEditableDataManager;
class sltLayoutDefinition;

class ebEditorManager : public ceComponentManager, public cmManagerInstance<ebEditorManager>
{
public:
    static constexpr const char* s_szInstanceName = "ebEditorManager";
    static constexpr const char* s_szInstanceModule = "EDITOR";

    ebEditorManager(); // name "ebEditorManager"
    ~ebEditorManager() override;

    // Makes the data manager (pool "_EDITOR"); true when it was made and its Init answered true.
    bool Init() override;
    // The data manager's Exit answers; then it is freed. False without one.
    bool Exit() override;
    // Forwarded to the data manager; false without one.
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    bool CanSave(s32 sceneType) override;
    bool Reset(s32 sceneType) override;
    void OnEntityAdded(ceEntity* entity) override;
    void OnEntityRemoved(ceEntity* entity) override;
    void OnComponentAdded(ceEntity* entity, ceComponent* component) override;
    void OnComponentRemoved(ceEntity* entity, ceComponent* component) override;

    ebEditableDataManager* GetEditableDataManager() const { return m_pEditableDataManager; }
    // Through the data manager; null without one.
    ceComponent* GetEditedPrototypeComponent();
    sltLayoutDefinition* GetDefaultLayoutDefinition();
    // Every editor entity but the edited one leaves the world and is destroyed.
    void ClearScene();
    // Loading: the editor entities leave the world, the file is read into the default
    // layout (an empty path reads nothing), then they are destroyed. Saving: the
    // default layout is written to the file.
    bool LoadOrSaveLayout(const char* path, bool save);
    bool UpdateEditableEntity(ceEntity* entity);

private:
    // The editor entities (editor patterns) other than the edited entity.
    std::vector<ceEntity*> CollectEditorEntities() const;

    ebEditableDataManager* m_pEditableDataManager = nullptr;
};

#pragma once
// The forest display manager: the list of the forest display components (type 40), the tree model
// of each of the four forest kinds with a sphere whose radius is the model's footprint, and the
// ground height at which a forest tree stands. It puts the trees back on the ground when an
// entity with a forest display moves or a city finished loading, swaps the trees of a kind when
// that kind's model changes, and saves the models and the list with the city.
#include <memory>

#include "ceComponentManager.h"
#include "cmManagerInstance.h"
#include "mmSphere.h"
#include "oxVector.h"

class dlvCoForestDisplay;
struct sbMoveContext;

class dlvForestManager : public ceComponentManager, public cmManagerInstance<dlvForestManager>
{
public:
    static constexpr const char* s_szInstanceName = "dlvForestManager";
    static constexpr const char* s_szInstanceModule = "UNKNOWN";

    enum : u32
    {
        E_KIND_COUNT = 4,
    };
    enum : u16
    {
        // 0: nothing; 1 and 2: the model paths, the count and the references of the list.
        E_CHUNK_VERSION = 2,
    };
    enum : s32
    {
        // The tree manager drops unused models and the tree grid is flushed.
        E_NOTIFY_SCENE_DESTROYED = 6,
        // The tree manager's policy switch follows the display options record's tree policy bit.
        E_NOTIFY_DISPLAY_OPTIONS = 14,
        // Every forest puts its trees back on the ground; a load's progress (the notification's
        // save) advances by 10 percent.
        E_NOTIFY_POST_LOAD = 15,
    };

    dlvForestManager();
    ~dlvForestManager() override;

    void OnNotify(s32 type, s32 param, void* data) override;
    // Found by name both as a manager and as the manager of the forest display pool.
    bool Register() override;
    bool Unregister() override;
    // The base, then the move handler on the grid manager (when there is one).
    bool Ignite(const cmIgniteContext& context) override;
    // The move handler disconnected, then the base.
    bool Stop() override;
    bool Exit() override;
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    // Flag 0: four empty kinds.
    bool CanSave(s32 sceneType) override;
    // Flag 0: no kinds and no displays.
    bool Reset(s32 sceneType) override;
    void OnComponentAdded(ceEntity* entity, ceComponent* component) override;
    void OnComponentRemoved(ceEntity* entity, ceComponent* component) override;

    // Loads the model of kind (below E_KIND_COUNT) and, when the kind had another model, moves
    // every planted tree of that kind onto it; the kind's sphere takes the model's footprint.
    // False, nothing changed, when the model does not load or the kind is out of range.
    bool SetModel(u32 kind, const oxString& path);
    // The tree manager's live instances of the kind's model (0 without a manager or model).
    u32 GetModelInstanceCount(u32 kind) const;
    // Every forest display, in list order, puts its trees back on the ground.
    void RefreshAll();
    // The height at which a tree stands at (x, y) over the graphics root's landscape.
    f32 GetGroundHeight(f32 x, f32 y) const;
    // The tree manager's policy switch.
    void SetTreePolicyActive(bool active);
    // The grid manager's move handler: the moved entity's forest display, if any, refreshes.
    void OnEntityMoved(ceEntity* entity, const sbMoveContext& move);

    // Ground height h with a ground normal whose z is nz: 0.1 below on flat ground, down to 1.1
    // below on slopes whose normal has z at most 0.5.
    static f32 s_GroundHeight(f32 h, f32 nz);
    // A saved model path brought to the form the game stores: lower case, '/' separators, and
    // whatever stood before a "data/" folder cut away.
    static oxString s_NormaliseSavedPath(const oxString& path);
    // Lower case with '/' separators.
    static oxString s_LowerSlashed(const oxString& path);

    const oxVString& GetModelPaths() const { return m_vModelPaths; }
    const oxVector<mmSphere>& GetModelSpheres() const { return m_vModelSpheres; }
    const oxVector<dlvCoForestDisplay*>& GetForestDisplays() const { return m_vpCoForest; }

private:
    struct MoveConnection;
    // Four empty kinds.
    void ClearKinds();
    bool SerializeList(oxStreamIO& stream, cbSave& save);

    oxVString m_vModelPaths;
    oxVector<mmSphere> m_vModelSpheres;
    oxVector<dlvCoForestDisplay*> m_vpCoForest;
    std::unique_ptr<MoveConnection> m_pMoveConnection;
};

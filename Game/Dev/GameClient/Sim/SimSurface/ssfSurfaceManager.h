#pragma once
// The ground surfaces' manager: the tuning of surface building, the factory of
// surface operations and their records, the pools of expansion-mesh elements,
// and the generation counter by which surface position components know that
// their surfaces must be rebuilt. The collision manager tells it of every shape
// it removes; the grid manager's move signal has it rebuild the section layouts
// of moved surfaces.
#include <functional>
#include <memory>
#include <thread>

#include "ceComponentManager.h"
#include "cmManagerInstance.h"
#include "oxSignalsFwd.h"
#include "oxVector.h"
#include "ssfSurfaceTypes.h"

struct cbSettingTable;
struct sbMoveContext;
struct sbSimManagerLinks;
class cbSave;
class ceEntity;
class oxMemoryPool;
class sclCollisionShape;
class sltLayoutDefinition;
class ssfCoSurfacePosition;
class ssfMeshElement;
class ssfPlanarMeshFactory;
class ssfSOExpandMesh;
class ssfSOInfo;
class ssfSurfaceOperation;

class ssfSurfaceManager : public ceComponentManager, public cmManagerInstance<ssfSurfaceManager>
{
public:
    static constexpr const char* s_szInstanceName = "ssfSurfaceManager";
    static constexpr const char* s_szInstanceModule = "SIM";
    // The settings this class reads, with their defaults.
    static cbSettingTable s_GetSettings();

    enum : u16
    {
        E_SCENE_CHUNK_VERSION = 0,
        E_OPERATION_CHUNK_VERSION = 1,
    };
    enum : u32
    {
        E_ELEMENTS_PER_BLOCK = 2000,
        // The element sizes of a 32-bit build; a pool takes at least its element's size.
        E_POINT_BYTES = 40,
        E_SEGMENT_BYTES = 24,
        E_NEVER_BUILT = 0xFFFFFFFFu,
    };

    typedef std::function<void()> GenerationResetSlot;

    // The links block is read after construction, once the simulation manager filled it.
    explicit ssfSurfaceManager(sbSimManagerLinks* links);
    ~ssfSurfaceManager() override;

    CM_DECLARE_MANAGER_PROPERTIES(ssfSurfaceManager)

    bool Init() override;
    bool Exit() override;
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    // An empty chunk of version 0.
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    bool CanSave(s32 arg) override;
    // keep 0: the registered surface position components are forgotten.
    bool Reset(s32 keep) override;
    void OnComponentAdded(ceEntity* entity, ceComponent* component) override;
    void OnComponentRemoved(ceEntity* entity, ceComponent* component) override;

    sbSimManagerLinks* GetSimLinks() const { return m_pSimLinks; }

    // --- factories
    // Kinds without a class answer null.
    ssfSurfaceOperation* CreateSurfaceOperation(s32 type);
    void DestroySurfaceOperation(ssfSurfaceOperation* operation);
    // The slot holds an operation of that type afterwards (none for a type without
    // class); false when it held one of that type already.
    bool EnsureSurfaceOperation(ssfSurfaceOperation*& slot, s32 type);
    ssfSOInfo* CreateSOInfo(s32 type);
    void DestroySOInfo(ssfSOInfo* info);
    // A chunk of version 1: the type (10 for an empty slot), then the operation.
    bool SerializeSurfaceOperation(ssfSurfaceOperation*& slot, oxStreamIO& stream, cbSave* save);

    // --- element pools (from Ignite on)
    // On the thread that ignited the manager a released element's room is kept
    // aside (until Stop) and made into the next element of its kind, sparing the
    // pool's lock; elsewhere elements come from and go back to the pools.
    ssfMeshElement* AllocateMeshElement(u32 kind);
    void ReleaseMeshElement(ssfMeshElement*& element);
    const oxVector<oxMemoryPool*>& GetPools() const { return m_vpElementPools; }
    ssfPlanarMeshFactory* GetMeshFactory() const { return m_pMeshFactory; }
    // The expansion builder's meshes: on the thread that ignited the manager a mesh
    // given back is kept (cleared, its lists keeping their room) and handed out
    // again until Stop; elsewhere each is made and deleted.
    ssfSOExpandMesh* TakeExpandMesh();
    void ReturnExpandMesh(ssfSOExpandMesh*& mesh);

    // --- generation
    u32& GetGeneration() { return m_uGeneration; }
    // Moves on; at 0xFFFFFFFF it wraps to 0, every registered component is
    // invalidated and the reset signal fires.
    void AdvanceGeneration();
    // A shape left the collision grid: the generation moves on (not for null).
    void OnCollisionChanged(const sclCollisionShape* shape);
    boost::signals2::connection ConnectOnGenerationReset(const GenerationResetSlot& slot);

    // --- section layouts and collision
    void RefreshSectionLayouts(ssfCoSurfacePosition* surfacePosition, bool force);
    void RefreshSectionLayoutsWith(ssfCoSurfacePosition* surfacePosition, sltLayoutDefinition* definition);
    // The component's shape leaves the collision grid and enters it again.
    void RegisterCollisionShape(ssfCoSurfacePosition* surfacePosition);
    const oxVector<ssfCoSurfacePosition*>& GetSurfacePositions() const { return m_vpSurfacePositions; }
    // The grid manager's move signal calls this.
    void OnEntityMoved(ceEntity* entity, const sbMoveContext& context);
    bool IsMoveCallbackConnected() const;

    // --- settings
    u32 GetPropagate() const { return m_uPropagate; }
    f32 GetPropagationLimit() const { return m_fPropagationLimit; }
    f32 GetPropagationFrontDist() const { return m_fPropagationFrontDist; }
    f32 GetPropagationClipDist() const { return m_fPropagationClipDist; }
    u32 GetTesselator() const { return m_uTesselator; }
    u32 GetTesselatorOMP() const { return m_uTesselatorOMP; }
    u32 GetOffset() const { return m_uOffset; }
    u32 GetSmoothIteration() const { return m_uSmoothIteration; }
    bool IsPropagationSegmentCacheEnabled() const { return m_bPropagationSegmentCacheEnabled; }
    u32 GetExpander() const { return m_uExpander; }
    void SetPropagate(u32 value) { m_uPropagate = value; }
    void SetExpander(u32 value) { m_uExpander = value; }
    void SetTesselator(u32 value) { m_uTesselator = value; }
    void SetTesselatorOMP(u32 value) { m_uTesselatorOMP = value; }
    void SetSmoothIteration(u32 value) { m_uSmoothIteration = value; }

private:
    struct Signals;

    void DisconnectMoveCallback();
    void SeedLayoutGenerator(u32 seed);
    // The kept meshes deleted and the kept element rooms back in their pools.
    void ReleaseKeptExpandMeshes();

    u32 m_uPropagate = 2;
    f32 m_fPropagationLimit = 0.3f;
    f32 m_fPropagationFrontDist = 0.2f;
    f32 m_fPropagationClipDist = 0.0f;
    u32 m_uTesselator = 1;
    u32 m_uTesselatorOMP = 0xFFFFFFFFu;
    u32 m_uOffset = 0;
    u32 m_uSmoothIteration = 20;
    bool m_bPropagationSegmentCacheEnabled = true;
    u32 m_uExpander = 0;
    u32 m_uGeneration = 0;
    oxVector<oxMemoryPool*> m_vpElementPools;
    bool m_bPoolsSized = false;
    sbSimManagerLinks* m_pSimLinks;
    oxVector<ssfCoSurfacePosition*> m_vpSurfacePositions;
    ssfPlanarMeshFactory* m_pMeshFactory = nullptr;
    std::thread::id m_IgniteThread;
    bool m_bKeepsExpandMeshes = false;
    oxVector<ssfSOExpandMesh*> m_vpKeptExpandMeshes;
    oxVector<void*> m_vpSpareElements[2]; // by kind: point, source segment
    std::unique_ptr<Signals> m_pSignals;
};

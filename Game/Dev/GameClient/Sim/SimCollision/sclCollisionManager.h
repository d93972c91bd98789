#pragma once
// The broad phase of every placement and collision test: the scene cut into
// square patches, each listing the boxes of the shapes that touch it. A query
// with a rectangle gives every shape with a box touching it, once; callers then
// test the shapes exactly.
#include <unordered_map>
#include <vector>

#include "ceComponentManager.h"
#include "cmManagerInstance.h"
#include "oxString.h"
#include "sclCollisionPatch.h"
#include "ssfOrientedRect.h"

struct cbSettingTable;

class sclCollisionTemplate;

class sclCollisionManager : public ceComponentManager, public cmManagerInstance<sclCollisionManager>
{
public:
    static constexpr const char* s_szInstanceName = "sclCollisionManager";
    static constexpr const char* s_szInstanceModule = "SimCollision";
    // The settings this class reads, with their defaults.
    static cbSettingTable s_GetSettings();

    enum : u16
    {
        E_CHUNK_VERSION = 1,
        E_PATCH_CHUNK_VERSION = 0,
    };
    enum : u32
    {
        E_PATCH_SIZE = 512,
        // Sizes needing more patches are refused: they come from saves and settings.
        E_MAX_PATCHES = 1048576,
    };

    sclCollisionManager(); // name "sclCollisionManager"
    ~sclCollisionManager() override;

    CM_DECLARE_MANAGER_PROPERTIES(sclCollisionManager)

    // 15 with parameter 0 (a saved scene was loaded): ResizeToScene.
    void OnNotify(s32 type, s32 param, void* data) override;
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override;
    bool SceneSerialize(oxStreamIO& stream, cbSave& save) override;
    bool CanSave(s32 sceneType) override; // SceneCreate: the city scene takes the grid to its size
    bool Reset(s32 sceneType) override;   // SceneDestroy: the city scene empties the grid
    void OnComponentAdded(ceEntity* entity, ceComponent* component) override;
    void OnComponentRemoved(ceEntity* entity, ceComponent* component) override;

    // Drops the shape's old entries, then files each of its boxes in every patch
    // the box touches. A box that is not finite is reported and not filed.
    bool InsertShape(sclCollisionShape* shape);
    void RemoveShape(sclCollisionShape* shape);
    // Appends (without emptying out) every shape with a box touching the rectangle.
    void GetShapesInRect(const sclBox2D& rect, std::vector<sclCollisionShape*>& out);
    void CollectAllShapes(std::vector<sclCollisionShape*>& out);
    void ResetStamps();
    // Rebuilds the grid at the city scene's size when it differs from the grid's.
    void ResizeToScene();
    void GetPatchCount(P2u32& out) const { out = P2u32(m_iPatchCountX, m_iPatchCountY); }
    void GetPatchRect(s32 x, s32 y, sclBox2D& out) const;
    sclCollisionTemplate* GetNamedTemplate(const oxString& name);
    ssfOrientedRect& GetScratchRect() { return m_oScratchRect; }
    // Debug drawing through the box drawer entry of sbSimLinks (min and max
    // corners, colour as red, green, blue, alpha); nothing while it is empty.
    // The render context is the display's shape drawer (an mgShape3D), on which
    // the patch display also draws the entity positions' boxes.
    void Render(void* renderContext);

    // The grid's size in world units; refused (kept) unless finite, above 0 and
    // within E_MAX_PATCHES patches. The patches are emptied.
    bool SetSceneSize(f32 width, f32 height);
    u32 GetPatchSize() const { return m_uPatchSize; }
    const P2u32& GetSceneSize() const { return m_oSceneSize; }
    const std::vector<sclCollisionPatch>& GetPatches() const { return m_vPatches; }
    u32 GetQueryStamp() const { return m_uQueryStamp; }
    void SetQueryStamp(u32 stamp) { m_uQueryStamp = stamp; }
    bool IsPatchDisplayOn() const { return m_bPatchDisplay; }
    // "Render/CollisionPatch": Render draws the patches, their entries and the entity positions' boxes.
    void SetPatchDisplayOn(bool on) { m_bPatchDisplay = on; }
    // "Render/CollisionForest": Render draws every tree of the forest shapes.
    void SetForestDisplayOn(bool on) { m_bForestDisplay = on; }

private:
    void ComputePatchCounts();
    void PatchOf(f32 x, f32 y, s32& column, s32& row) const;
    void AdvanceStamp();
    // Every patch emptied, the patch vector sized to the current counts.
    void ClearEntries();
    bool CheckPatchCounts() const;
    bool ReadPatches(oxStreamIO& stream, cbSave& save, u16 version);
    // The patches of each filed shape, so that refiling or removing a shape visits
    // only its own patches: rebuilt from the patches when they changed as a whole,
    // and not used while entries read from a save still wait for their shapes.
    void ForgetFiledPatches();
    bool KnowFiledPatches();

    std::unordered_map<const sclCollisionShape*, std::vector<u32>> m_mFiledPatches;
    bool m_bFiledPatchesKnown = false;
    bool m_bEntriesAwaitShapes = false; // a save's entries before its pointers are resolved

    u32 m_uQueryStamp = 0;
    u32 m_iPatchCountX = 0;
    u32 m_iPatchCountY = 0;
    u32 m_uPatchSize = 0;
    P2u32 m_oSceneSize{4096u, 4096u};
    std::vector<sclCollisionPatch> m_vPatches;
    ssfOrientedRect m_oScratchRect;
    std::vector<sclCollisionTemplate*> m_vpTemplates;
    bool m_bPatchDisplay = false;
    bool m_bStampsReadFromSave = false;
    bool m_bForestDisplay = false;
    std::vector<sclBox2D> m_vScratchBoxes; // reused by InsertShape
};

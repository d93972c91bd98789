#pragma once
// Every tree of the city and the forests: one base tree a model key (lower-cased file name and
// the policy's variant suffix), the tree policy that swaps models for cheaper ones by quality,
// the wind, and the frame's level-of-detail pass over the visible instances of each model.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ggManager.h"
#include "oxFixedString.h"
#include "oxRandom.h"
#include "oxRefCounted.h"
#include "oxString.h"
#include "oxTypes.h"
#include "stBaseTree.h"
#include "stTreeCatalog.h"
#include "stTreeInstance.h"

class CSpeedWind;
class ggForest;
class mpPropertyTree;
class rsManager;
namespace WrapperDx11
{
class IndexBuffer;
class VertexDeclaration;
} // namespace WrapperDx11

// The visible instances of one model for one frame: those its tree nodes handed over and those
// of the far forests.
struct stVisibleModel
{
    // Appends the instance with its position, level and flags as they are at the hand-over (the
    // hand-over touches the record anyway; the frame then reads these side by side).
    void Add(const stTreeInstancePtr& instance);
    void Clear();

    stBaseTreePtr m_pTree;
    std::vector<stTreeInstancePtr> m_vInstances;
    std::vector<f32> m_vX, m_vY, m_vZ, m_vLod;
    std::vector<u8> m_vFlags;
};
typedef std::unordered_map<const stBaseTree*, stVisibleModel> stVisibleTreeTable;

class stTreeManager : public oxRefCounted
{
public:
    enum : u16
    {
        E_MAX_TREES_PER_MODEL = 10900,
    };

    stTreeManager();
    ~stTreeManager() override;
    stTreeManager(const stTreeManager&) = delete;
    stTreeManager& operator=(const stTreeManager&) = delete;
    static stTreeManager* s_GetInstance();

    // Reads the wind from windPath; a missing or broken file is logged and the trees stand still.
    void Init(const ggShaderSettingsPtr& settings, const char* windPath = "Data/Engine/Trees/SpeedWind.ini");
    void Update(bool flag, f32 dt);
    void Shutdown();

    stTreeInstancePtr CreateTreeInstance(const oxString& path, f32 size, u32 parameter);
    u32 GetInstanceCount(const std::string& key) const;
    // The path a request is drawn with, and the model key suffix (empty or a replacement's).
    std::string ApplyPolicy(const std::string& path, std::string& suffix);
    // The catalogue the policy reads.
    const stTreeCatalog& GetCatalog() const { return *m_pCatalog; }
    void PurgeUnusedModels();
    void SetPolicyActive(bool active) { m_bPolicyActive = active; }
    bool IsPolicyActive() const { return m_bPolicyActive; }

    // The render-settings floats "NearLod", "FarLod" and "PolicyQuality" under the prefix (the
    // graphics root's "SpeedTree/"); Shutdown takes them out again.
    void BindSettings(mpPropertyTree& set, const char* prefix);
    void UnbindSettings();

    // The culling (on the display's worker) hands visible instances to the chosen traversal's
    // table; the frame reads the drawn one. Each traversal has a table of its own; until the
    // display names its traversals, both are one table.
    void SetTreeLists(const void* drawnTraversal, const void* chosenTraversal);
    void AddVisibleTree(const stTreeInstancePtr& instance);
    // Every non-empty model list of the forest, read under its lock.
    void AddVisibleForest(const ggForest& forest);
    // The camera position (and, when given, its direction for the run time's camera); each
    // visible model's levels are computed, reset instances set to 0.
    void PrepareRender(const P3f& camera, const P3f* direction = nullptr);
    void EndFrame();
    // After a full reset of the display: the frame's lists are emptied and every instance
    // computes its level again.
    void PostReset();
    // The shadow split being rendered (255: none); the shadow pass draws only the geometry of
    // instances that took that split.
    void SetShadowCascade(u8 cascade) { m_uShadowCascade = cascade; }
    u8 GetShadowCascade() const { return m_uShadowCascade; }
    // Draws the render list in the main pass (1) and the shadow pass (8); other passes are
    // ignored. The engine's draw states are bound before and after. Geometry per visible
    // instance, then per model the 360-degree billboards as two instanced draws (the passes
    // "Billboards1" and "Billboards2", crossfading the two images nearest the camera's turn) and
    // the horizontal billboards as one.
    void Render(u32 passId);
    enum : u32
    {
        E_PASS_MAIN = 1,
        E_PASS_SHADOW = 8,
    };

    struct RenderEntry
    {
        stBaseTreePtr m_pTree;
        std::vector<stTreeInstance*> m_vVisible; // level above 0
        u32 m_uBillboards = 0;
    };
    // The statistics keys of the draws, by kind.
    enum EStat : u32
    {
        E_STAT_BRANCHES = 0,
        E_STAT_FRONDS,
        E_STAT_LEAVES,
        E_STAT_HBILLBOARDS,
        E_STAT_360BILLBOARDS,
        E_STAT_COUNT
    };
    static const char* s_GetStatName(EStat which);
    const std::vector<RenderEntry>& GetRenderList() const { return m_vRenderList; }

    f32 m_fNearLod = 50.f;
    f32 m_fFarLod = 400.f;
    f32 m_fForcedLod = -1.f;
    f32 m_fPolicyQuality = 1.f;
    oxRandom m_Random;

    bool m_bDrawBranches = true, m_bDrawFronds = true, m_bDrawLeafCards = true, m_bDrawLeafMeshes = true;
    bool m_bDraw360Billboards = true, m_bDrawHorzBillboards = true;

    bool HasWind() const { return m_bWindLoaded; }
    const boost::shared_ptr<WrapperDx11::IndexBuffer>& GetBillboardIndices() const { return m_pBillboardIndices; }
    WrapperDx11::VertexDeclaration* GetBillboardDeclaration() const;
    CSpeedWind* GetWind() const { return m_pWind.get(); }
    const std::vector<f32>& GetWindMatrices() const { return m_vfWindMatrices; }
    const std::vector<f32>& GetLeafAngleTable() const { return m_vfLeafAngles; }
    f32 GetWindTime() const { return m_fWindTime; }

private:
    std::string ModelKey(const std::string& path, const std::string& suffix) const;
    void DrawGeometry(stBaseTree& tree, const RenderEntry& entry, stEGeometry kind, s32 pass);
    bool FillBillboards(stBaseTree& tree, const RenderEntry& entry, bool horizontal);
    void DrawBillboards(stBaseTree& tree, const RenderEntry& entry, bool shadow, bool horizontal);
    void CountDraw(EStat which, u32 triangles) const;

    ggShaderSettingsPtr m_pShaderSettings;
    std::unordered_map<std::string, stBaseTreePtr> m_Models;
    stVisibleTreeTable m_SharedTable;
    std::unordered_map<const void*, stVisibleTreeTable> m_TraversalTables;
    stVisibleTreeTable* m_pDrawnTable = &m_SharedTable;
    stVisibleTreeTable* m_pChosenTable = &m_SharedTable;
    std::vector<RenderEntry> m_vRenderList;
    std::vector<std::vector<stTreeInstance*>> m_vVisiblePool;
    std::vector<stTreeInstance*> m_vScratch;
    // Billboard instances each model's instance streams hold (360-degree, horizontal).
    std::unordered_map<const stBaseTree*, u32> m_BillboardCapacity, m_HorzCapacity;
    boost::shared_ptr<WrapperDx11::IndexBuffer> m_pBillboardIndices;
    oxRefPtr<WrapperDx11::VertexDeclaration> m_pBillboardDeclaration;
    oxFixedString m_aStatNames[E_STAT_COUNT];
    mpPropertyTree* m_pSettings = nullptr;
    std::string m_sSettingsPrefix;
    u8 m_uShadowCascade = 255;
    bool m_bRenderingShadow = false;
    std::unique_ptr<CSpeedWind> m_pWind;
    bool m_bWindLoaded = false;
    bool m_bFirstUpdate = true;
    bool m_bPolicyActive = true;
    bool m_bTooManyReported = false;
    f32 m_fElapsed = 0.f;
    f32 m_fWindTime = 0.f;
    std::vector<f32> m_vfWindMatrices, m_vfLeafAngles;
    std::unique_ptr<stTreeCatalog> m_pCatalog;
};
typedef oxRefPtr<stTreeManager> stTreeManagerPtr;

// The tree manager as the graphics root's trees member.
class stTreeMember : public ggMember
{
public:
    static ggMemberPtr s_Make();
    stTreeMember();
    ~stTreeMember() override;
    // Init with the root's shader settings, and the "SpeedTree/" keys in the render settings.
    void Init(ggManager& root) override;
    void Update(bool flag, f32 dt) override { m_pManager->Update(flag, dt); }
    void Exit() override;
    stTreeManager& GetManager() { return *m_pManager; }

private:
    stTreeManagerPtr m_pManager;
    oxRefPtr<rsManager> m_pSettings; // while the keys are published in its properties
};

#pragma once
// The placement tools' terraforming manager: the landscape the updates work
// on, the pending updates it owns, the height a cell will have once they are
// applied (the upper limit the entity updates respect), the terrain records of
// the entities near a placement with their samples, the rule that combines
// proposed heights, and the reference point with the record and sample that
// decided its cell last. The entities near a placement come from the placement
// manager's query, which that manager sets here.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "mmPnt.h"
#include "oxRefCounted.h"
#include "oxVector.h"
#include "vplRoadSegmentProfile.h"

class ceEntity;
class lndHeightMap;
class sbCoBasePosition;
class sclCollisionShape;
class sltCoLayouts;
class vplLandscapeUpdate;
struct vplInfluenceSegment;
class vplPSPlacement;
struct sclBox2D;
class ssfPolygonWindow;
class scnFeedback;
class scnFeedbackDefinition;

// What the terraforming manager keeps of a collision shape for the road
// updates, made on first request: the shape and its bounding box.
struct vplShapeCacheRecord
{
    const sclCollisionShape* m_pShape = nullptr;
    P2f m_oMin{1.0f, 1.0f};
    P2f m_oMax{0.0f, 0.0f};
};

// A world rectangle the terrain refreshes after a write: low corner and extent.
struct vplTerrainRegion
{
    f32 m_fX = 0.0f;
    f32 m_fY = 0.0f;
    f32 m_fWidth = 0.0f;
    f32 m_fHeight = 0.0f;
};

// A neighbour's proposal of a ground height over a world rectangle.
struct vplTerrainSample
{
    P2f m_oMin{0.0f, 0.0f};
    P2f m_oMax{0.0f, 0.0f};
    f32 m_fHeight = -3.4028235e38f;
    f32 m_fWeight = 1.0f;

    // For a point inside it, offers its height to the combination rule; a
    // taken offer sets height, the found mark (its weight) and clears free.
    // Answers whether it was taken (a hit).
    bool Propose(const P2f& point, f32& height, f32& found, bool& free) const;
};

// What the manager knows of one entity near a placement, made on first use.
struct vplTerrainRecord
{
    ceEntity* m_pEntity = nullptr;
    // The bounds of the entity's collision shape (empty without one).
    P2f m_oMin{1.0f, 1.0f};
    P2f m_oMax{0.0f, 0.0f};
    sbCoBasePosition* m_pPosition = nullptr; // base position component, or null
    sclCollisionShape* m_pShape = nullptr;
    sltCoLayouts* m_pLayouts = nullptr; // the entity's own layouts component, or null
    oxVector<vplTerrainSample> m_vSamples;
    // Which landscape grid points of the bounds the shape contains, found once
    // when the record is made: cells [m_oCell0, m_oCell0 + m_oCellCount).
    P2s32 m_oCell0{0, 0};
    P2u32 m_oCellCount{0, 0};
    oxVector<u8> m_vCoverage;
    // A shape too large for a coverage grid is asked point by point.
    bool m_bCoverageKnown = false;

    bool Covers(const P2f& point) const
    {
        return point.x >= m_oMin.x && point.x <= m_oMax.x && point.y >= m_oMin.y && point.y <= m_oMax.y;
    }
    // Whether the entity's shape contains grid point (x, y) at world point.
    bool ShapeContains(s32 x, s32 y, const P2f& point) const;

    // For a road (an entity whose shape is a transport line), one profile per section of its
    // line, in order, each governed by the section's terraforming block; and the box that
    // holds their reaches (empty without profiles).
    oxVector<vplRoadSegmentProfile> m_vRoadProfiles;
    P2f m_oReachMin{1.0f, 1.0f};
    P2f m_oReachMax{0.0f, 0.0f};
};

class vplLandscapeTerraformingManager : public cmBaseManager, public cmManagerInstance<vplLandscapeTerraformingManager>
{
public:
    static constexpr const char* s_szInstanceName = "vplLandscapeTerraformingManager";
    static constexpr const char* s_szInstanceModule = "VIEWPLACEMENT";

    // The entities whose boxes meet the world rectangle [min, max], appended.
    typedef std::function<void(const P2f& min, const P2f& max, oxVector<ceEntity*>& out)> EntityQuery;
    // The collision shapes meeting a world box, appended (the placement manager's).
    typedef std::function<void(const sclBox2D& box, std::vector<sclCollisionShape*>& out)> ShapeQuery;
    // Refreshes the terrain regions that Apply wrote.
    typedef std::function<void(const oxVector<vplTerrainRegion>& regions)> RegionRefresh;
    // Rebuilds the water after a write below the water level.
    typedef std::function<void()> WaterRebuild;
    // Takes the feedbacks an added update raised (the placement manager's AddFeedbacks).
    typedef std::function<void(const oxVector<scnFeedback*>& feedbacks)> FeedbackSink;

    vplLandscapeTerraformingManager(); // name "vplLandscapeTerraformingManager"
    ~vplLandscapeTerraformingManager() override;

    enum : u32
    {
        // Records keep the coverage of shapes up to this many grid points.
        E_MAX_COVERAGE_CELLS = 1024u * 1024u,
    };

    CM_DECLARE_MANAGER_PROPERTIES(vplLandscapeTerraformingManager)

    // The base Ignite, then the preview level from "Render/PlacementTerraformingPreview" (0 when absent).
    bool Ignite(const cmIgniteContext& context) override;
    bool Stop() override; // Clear

    void SetLandscape(lndHeightMap* landscape);
    // The height map of the landscape shown now (the composition root's source).
    typedef std::function<lndHeightMap*()> LandscapeSource;
    void SetLandscapeSource(LandscapeSource source) { m_fnLandscapeSource = std::move(source); }
    // The landscape's height map: the one set, else the source's; null while none is loaded.
    lndHeightMap* GetLandscape() const;
    // The present height of a grid point in metres; 0 without a landscape.
    f32 GetTerrainHeight(u32 x, u32 y) const;

    // Takes the update (owned from now on), linking it with the pending updates
    // it meets. A null update is ignored; one whose rectangle misses a loaded
    // landscape is destroyed at once and never kept. From preview level 2 on
    // the border band of its rectangle goes to the terraforming display's points.
    void AddUpdate(vplLandscapeUpdate* update, bool collectFeedbacks = false);
    const oxVector<vplLandscapeUpdate*>& GetUpdates() const { return m_vpUpdates; }
    // The lowest height the candidates give the point (the updates linked to
    // within when given, else all pending ones); the terrain's when none does.
    f32 GetHeight(u32 x, u32 y, bool* found = nullptr, const vplLandscapeUpdate* within = nullptr) const;
    // The upper limit of a cell's target height: its height once the pending updates apply.
    f32 GetCellLimit(u32 x, u32 y) const { return GetHeight(x, y); }
    // Destroys the pending updates and forgets the records, the shape cache,
    // the display's preview points and the deciding pair.
    void Clear();
    // The pending updates' positive volumes summed, times the cost factor.
    f32 GetTotalCost() const;
    void ComputeAll();
    // Whether an entity standing on ground an update changes keeps that ground as it is.
    using KeepsGround = std::function<bool(ceEntity*)>;
    // Writes every valid pending update into the height map (clipped to it),
    // refreshes the written regions, then Clear. The entities standing on the
    // ground an update changes (CollectShapesOnWrittenGround), except the
    // network's lines and junctions, forests and terrain borders (a road keeps its
    // place on its own ground, trees go through the tree-clearing record): those
    // that keeps answers true for keep the grid points they stand on at their
    // height, the others are appended to touched, once each. The water is rebuilt
    // when a written height lies strictly below the water level.
    void Apply(oxVector<ceEntity*>* touched = nullptr, const KeepsGround& keeps = KeepsGround());
    // The shapes of the placed objects over the ground the (computed) update
    // changes: those standing on a grid point where the update's height differs
    // from the terrain's by more than s_fUnchanged (s_StandsOn), once each. Ground
    // inside the update's rectangle that it leaves as it is, or gives the height
    // it has, touches nothing.
    void CollectShapesOnWrittenGround(const vplLandscapeUpdate& update, std::vector<sclCollisionShape*>& out) const;
    // A target height this close to the terrain's leaves the ground as it is.
    static constexpr f32 s_fUnchanged = 0.001f;
    // Whether the shape stands on the ground of a grid point: it meets the
    // square of one cell each way around the point (so a shape between two grid
    // points stands on both).
    static bool s_StandsOn(const sclCollisionShape& shape, const P2f& point, const P2f& cell);
    // The same with the shape's bounding box (margin 0) taken once by the caller, for
    // the many grid points one shape is tested at (a line's box rebuilds its outline),
    // and, when given, the window of the shape's intersection outline around them.
    static bool s_StandsOn(const sclCollisionShape& shape, const sclBox2D& box, const P2f& point, const P2f& cell,
                           const ssfPolygonWindow* window = nullptr);
    // Every grid point with a height of every pending update: world x, y and the height.
    void CollectPreviewPoints(oxVector<P3f>& out) const;
    // The influence segments of every pending update, in their order: what drew the height each
    // of them gives the cell under the influence point, as their last Compute found it.
    void CollectInfluenceSegments(oxVector<vplInfluenceSegment>& out) const;
    vplShapeCacheRecord* GetShapeCache(const sclCollisionShape* shape);
    size_t GetShapeCacheSize() const { return m_ShapeCache.size(); }

    void SetCostFactor(f32 factor) { m_fCostFactor = factor; }
    const f32* GetCostFactor() const { return &m_fCostFactor; }
    bool GetUpdateBuildingOMP() const { return m_bUpdateBuildingOMP; }
    void SetUpdateBuildingOMP(bool on) { m_bUpdateBuildingOMP = on; }
    u32 GetPreviewLevel() const { return m_uPreviewLevel; }
    void SetPreviewLevel(u32 level) { m_uPreviewLevel = level; }
    void SetShapeQuery(ShapeQuery query) { m_fnShapeQuery = std::move(query); }
    // The shapes of the placed objects meeting the box, appended; nothing without a query.
    void QueryShapes(const sclBox2D& box, std::vector<sclCollisionShape*>& out) const
    {
        if (m_fnShapeQuery)
            m_fnShapeQuery(box, out);
    }
    void SetRegionRefresh(RegionRefresh refresh) { m_fnRegionRefresh = std::move(refresh); }
    void SetWaterRebuild(WaterRebuild rebuild) { m_fnWaterRebuild = std::move(rebuild); }
    void SetFeedbackSink(FeedbackSink sink) { m_fnFeedbackSink = std::move(sink); }
    // "ERROR_INVALID_TERRAFORMING" of the feedback manager, looked up once found.
    scnFeedbackDefinition* GetInvalidTerraformingFeedback();

    // The default section of the entity manager's PLACEMENT pool; null without one.
    const vplPSPlacement* GetDefaultPlacementSection() const;
    // The PLACEMENT section whose terraforming block applies to the shape: the
    // entity's section (the default one when its prototype has none), the
    // fallback for a junction, the default section when the block asks for it,
    // else the section when its block is enabled. Null without shape, entity or
    // section, and for a disabled block.
    const vplPSPlacement* FindTerraformSection(const sclCollisionShape* shape, const vplPSPlacement* fallback) const;
    // For a transport line, the own PLACEMENT section (no default) of the
    // prototype of its section of that index (the line's own prototype, as its
    // sections carry none), the default section when that block asks for it,
    // enabled or not; every other case is FindTerraformSection.
    const vplPSPlacement* FindLineTerraformSection(const sclCollisionShape* shape, s32 sectionIndex,
                                                   const vplPSPlacement* fallback) const;
    // For a transport line, the section of the shape's part (outline edge)
    // through FindLineTerraformSection; every other case is FindTerraformSection.
    const vplPSPlacement* FindTerraformSectionAtPart(const sclCollisionShape* shape, s32 part,
                                                     const vplPSPlacement* fallback) const;

    vplTerrainRecord* GetTerrainRecord(ceEntity* entity);
    // Whether proposed replaces current: a height with a positive weight and the
    // flag set, where there is none yet or it lies lower.
    static bool s_Combine(f32 proposed, f32 current, f32 weight, bool flag);

    void SetInfluencePoint(const P3f& point) { m_oInfluencePoint = point; }
    const P3f& GetInfluencePoint() const { return m_oInfluencePoint; }
    void SetDeciding(const vplTerrainRecord* record, const vplTerrainSample* sample)
    {
        m_pDebugRecord = record;
        m_pDebugSample = sample;
    }
    const vplTerrainRecord* GetDebugRecord() const { return m_pDebugRecord; }
    const vplTerrainSample* GetDebugSample() const { return m_pDebugSample; }

    void SetEntityQuery(EntityQuery query) { m_fnEntityQuery = std::move(query); }
    // Nothing is appended while no query is set.
    void QueryEntities(const P2f& min, const P2f& max, oxVector<ceEntity*>& out) const;

private:
    void BuildCoverage(vplTerrainRecord& record) const;
    void BuildRoadProfiles(vplTerrainRecord& record) const;
    // Whether the rectangle meets the landscape's grid (true without a landscape).
    bool MeetsLandscape(const vplLandscapeUpdate& update) const;

    P3f m_oInfluencePoint{0.0f, 0.0f, 0.0f};
    bool m_bUpdateBuildingOMP = true;
    u32 m_uPreviewLevel = 0;
    std::map<const sclCollisionShape*, std::unique_ptr<vplShapeCacheRecord>> m_ShapeCache;
    f32 m_fCostFactor = 1.0f;
    const vplTerrainRecord* m_pDebugRecord = nullptr;
    const vplTerrainSample* m_pDebugSample = nullptr;
    std::map<ceEntity*, std::unique_ptr<vplTerrainRecord>> m_Records;
    oxVector<vplLandscapeUpdate*> m_vpUpdates;
    oxRefPtr<lndHeightMap> m_pLandscape;
    EntityQuery m_fnEntityQuery;
    LandscapeSource m_fnLandscapeSource;
    ShapeQuery m_fnShapeQuery;
    RegionRefresh m_fnRegionRefresh;
    WaterRebuild m_fnWaterRebuild;
    FeedbackSink m_fnFeedbackSink;
    scnFeedbackDefinition* m_pInvalidFeedback = nullptr;
};

#pragma once
// The landscape update of a placed entity: from the entity's footprint and the
// plane it stands on, the cells around it get the ground height its
// neighbours propose, kept above the water and below each cell's limit, and
// the total height change is measured.
#include "mmPnt.h"
#include "vplLandscapeUpdate.h"

class ceEntity;
class lndHeightMap;
class sltCoLayouts;
class vplLandscapeTerraformingManager;
struct vplTerrainRecord;
struct vplTerrainSample;

// A source of footprint points in order.
class vplPointListProvider
{
public:
    virtual ~vplPointListProvider() = default;
    virtual u32 GetPointCount() const = 0;
    virtual P2f GetPoint(u32 index) const = 0;
};

// The height extent of a layouts component's height data: the sum of its two
// extent values when the component exists and its data is present, else -1.0.
f32 vplGetLayoutHeightExtent(const sltCoLayouts* layouts);

class vplLandscapeEntityUpdate : public vplLandscapeUpdate
{
public:
    enum : u32
    {
        // Setup refuses grids of more cells (2048 x 2048): no footprint needs them.
        E_MAX_CELLS = 2048u * 2048u,
    };
    static constexpr f32 s_fHeightMargin = 5.0f;
    // The total change of an update that cannot be applied.
    static constexpr f32 s_fInvalidChange = -1.0f;

    explicit vplLandscapeEntityUpdate(const vplTerraformingParams& params);
    ~vplLandscapeEntityUpdate() override;

    bool Clear() override;
    bool IsValid() const override { return m_fTotalHeightChange != s_fInvalidChange; }
    f32 GetTotalHeightChange() const override { return m_fTotalHeightChange; }
    // Refills the grid with no-height, then gives each cell its target height; the influence
    // cell's height is drawn from what decided it (a neighbour's sample, else its record). A
    // neighbouring road offers each cell within the reach of its sections the candidates of its
    // segment profiles, merged by the road rule; a cell whose taken road candidates were all
    // dig-only is not raised.
    void Compute() override;

    // Whether the update could be set up: fewer than three points, a point,
    // position or normal that is not a number, a normal lying in the ground
    // plane, a rectangle outside the landscape or beyond the cell budget, or
    // parameters not enabled answer false. The owner is not read.
    virtual bool Setup(const P3f& position, const P3f& normal, const oxVector<P2f>& footprint, const void* owner);
    virtual bool Setup(const P3f& position, const P3f& normal, const vplPointListProvider& provider);

    const P3f& GetPosition() const { return m_oPosition; }
    const P3f& GetNormal() const { return m_oNormal; }
    f32 GetLowestHeight() const { return m_fLowestHeight; }
    f32 GetHighestHeight() const { return m_fHighestHeight; }
    const oxVector<ceEntity*>& GetNeighbours() const { return m_vpNeighbours; }
    const oxVector<P2f>& GetFootprint() const { return m_vFootprint; }

private:
    // The influence segment of the cell at the world point given the target: from the nearest
    // point of the sample's rectangle at its height, else of the record's bounds; none without.
    void AddInfluence(const vplTerrainRecord* record, const vplTerrainSample* sample, const P2f& point, f32 target);

    P3f m_oPosition{0.0f, 0.0f, 0.0f};
    P3f m_oNormal{0.0f, 0.0f, 1.0f};
    f32 m_fLowestHeight = 0.0f;
    f32 m_fHighestHeight = 0.0f;
    oxVector<f32> m_vValues;
    oxVector<ceEntity*> m_vpNeighbours;
    f32 m_fTotalHeightChange = 0.0f;
    oxVector<P2f> m_vFootprint;
    // Compute's scratch, one value per cell: present heights, the free flag, and for the roads'
    // candidates the weight held, whether all taken were dig-only and whether one was taken.
    oxVector<f32> m_vPresent;
    oxVector<u8> m_vFree;
    oxVector<f32> m_vWeights;
    oxVector<u8> m_vOnlyDig;
    oxVector<u8> m_vRoadTaken;
};

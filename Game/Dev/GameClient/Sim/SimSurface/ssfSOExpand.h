#pragma once
// The expand operation: it keeps its outline as one planar part, its
// sub-operations (owned), sources and candidates; its compute produces nothing
// and answers false.
#include "ssfExpandSegment.h"
#include "ssfPlanarPart.h"
#include "ssfSurfaceOperation.h"

class ceEntity;
class sclCollisionShape;
class ssfOrientedRect;
class ssfSOInfoExpand;
class ssfVertexBuffer;

class ssfSOExpand : public ssfSurfaceOperation
{
public:
    enum : u16
    {
        E_CHUNK_VERSION = 3,
    };

    ssfSOExpand();
    // The sub-operations still listed are destroyed.
    ~ssfSOExpand() override;

    bool Create(const oxVector<P3f>& outline) override;
    // Destroys the sub-operations and forgets the sources and candidates.
    bool Destroy() override;
    const oxVector<ssfSurfacePart*>& GetParts() override { return m_vpParts; }
    const ssfPolygon& GetOutline() override { return m_OutlinePart.GetOutline(); }
    const oxVector<P3f>& GetVertices() override { return m_OutlinePart.GetVertices(); }
    ssfESurfaceType GetType() const override { return ssfESurfaceType_SO_EXPAND; }
    bool IsKindOf(s32 type) const override
    {
        return type == ssfESurfaceType_SO_EXPAND || ssfSurfaceOperation::IsKindOf(type);
    }
    // Chunk version 3: the outline part (from 1), then the sub-operations and the
    // sources as counted lists of 32-bit ids (from 2). Without a save both lists
    // go out empty and stored ids are dropped.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;
    s32 GetIndexCount() const override { return 1; }
    u32 GetSubOperationCount() const override { return (u32)m_vpSubOperations.size(); }
    ssfSurfaceOperation* GetSubOperation(u32 index) const override
    {
        return index < m_vpSubOperations.size() ? m_vpSubOperations[index] : nullptr;
    }
    void SetSubOperation(ssfSurfaceOperation* operation);
    // Destroys the current sub-operations the new list does not hold, then takes the list.
    void SetSubOperations(const oxVector<ssfSurfaceOperation*>& operations);
    // Collects the seeds (border segments of the candidates, or the plaza's
    // nearest border) and the obstacles, grows them with the builder and sets the
    // coverage. False without an expand info, while computing is off or without
    // candidates (with no source and no candidate, the own outline is the result).
    virtual bool Compute(const oxVector<ssfSurface*>& sources, const oxVector<sclCollisionShape*>& candidates,
                         ssfSOInfo* subInfo, ssfExpandResult& result);
    // Grows one region per seed, each stopping at the regions grown before it.
    // The shapes it appends to the obstacles are removed again before they are
    // destroyed, so the list ends as it came.
    virtual void BuildExpansion(const ssfOrientedRect& region, oxVector<ssfExpandSegment>& seeds,
                                oxVector<sclCollisionShape*>& obstacles, const oxVector<ceEntity*>& filtered,
                                ssfExpandResult& result);
    f32 GetCoverage() const { return m_fCoverage; }
    ssfSOInfoExpand* GetExpandInfo() const;
    bool IsSelfSource() const;
    // An ENTITYPOS shape whose entity's position section sets GardenAsCarpet.
    static bool s_IsBuildingWithoutGarden(const sclCollisionShape* shape);

    void EnableCompute(bool enable) { m_bComputeEnabled = enable; }
    bool IsComputeEnabled() const { return m_bComputeEnabled; }
    void SetSources(const oxVector<ssfSurface*>& sources) { m_vpSources = sources; }
    void SetCandidates(const oxVector<sclCollisionShape*>& candidates) { m_vpCandidates = candidates; }
    const oxVector<ssfSurface*>& GetSources() const { return m_vpSources; }
    const oxVector<sclCollisionShape*>& GetCandidates() const { return m_vpCandidates; }

protected:
    // A derived expansion that measures its border itself keeps its measure here.
    void SetCoverage(f32 coverage) { m_fCoverage = coverage; }

private:
    // Destroys the listed sub-operations that keep does not hold; the list empties.
    void DestroySubOperations(const oxVector<ssfSurfaceOperation*>& keep);

    bool m_bComputeEnabled = false;
    f32 m_fCoverage = 1.0f;
    ssfPlanarPart m_OutlinePart;
    oxVector<ssfSurfacePart*> m_vpParts;
    oxVector<ssfSurfaceOperation*> m_vpSubOperations;
    oxVector<sclCollisionShape*> m_vpCandidates;
    oxVector<ssfSurface*> m_vpSources;
};

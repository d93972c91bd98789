#pragma once
// The terraform tool's surface update: besides its children it finds the
// placed objects that lie under the changed ground, so that the tool can price
// them. Refresh gathers the objects meeting each child's world rectangle and
// marks those over a cell the child changes.
#include <functional>
#include <vector>

#include "vplLandscapeSurfaceUpdate.h"

class sclCollisionShape;

class vplLandscapeTerraformUpdate : public vplLandscapeSurfaceUpdate
{
public:
    // The identifier of a placed object, as the tool counts it.
    typedef std::function<u32(const sclCollisionShape& object)> IdSource;

    explicit vplLandscapeTerraformUpdate(const vplTerraformingParams& params);
    ~vplLandscapeTerraformUpdate() override;

    // Refreshes the children, then builds the candidate list anew: the placed
    // objects (shapes with an entity) meeting each child's world rectangle, in
    // child order (an object found for two children is listed twice), every
    // mark cleared, then MarkCells for each child over its rectangle.
    void Refresh() override;
    // Marks the unmarked candidates meeting the rectangle (x0, y0)-(x1, y1)
    // over a cell the update has a height for: the rectangle is cut in four
    // where some candidate still meets it, down to two terrain cells a side,
    // whose centre cell decides.
    void MarkCells(const vplLandscapeUpdate& update, const P2f& low, const P2f& high);
    // The identifiers of the marked candidates, each once, appended in candidate order.
    void CollectTouched(oxVector<u32>& ids, const IdSource& idSource) const;

    const std::vector<sclCollisionShape*>& GetCandidates() const { return m_vpCandidates; }
    bool IsMarked(size_t index) const { return index < m_vMarks.size() && m_vMarks[index] != 0; }

private:
    oxVector<u32> m_vMarks;
    std::vector<sclCollisionShape*> m_vpCandidates;
};

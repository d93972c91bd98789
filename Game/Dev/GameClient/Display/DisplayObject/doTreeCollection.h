#pragma once
// The collection of the doTree display objects and the tree decorations of layouts: each tree
// entry draws once, when its layout is set, whether the tree exists (its presence probability,
// with the outline function that favours or thins the trees near the layout's outline), spawns
// its tree at the near and far visibility levels with a drawn size and turn, keeps that size when
// the building moves and drops the tree at the despawn level. Its nodes are not linked under a
// scene container: the decoration attach places them.
#include <unordered_set>

#include "doDecorationCollection.h"
#include "doModelObject.h"
#include "mmPnt.h"

class sltLayoutDefinition;
class sltLayoutEntryTree;

OX_ENUM(doETreeCollectionOutlineProbalityFunction, doETreeCollectionOutlineProbalityFunction_NONE = 0,
        doETreeCollectionOutlineProbalityFunction_PROBA_MIN = 1,
        doETreeCollectionOutlineProbalityFunction_PROBA_MAX = 2)

class doTreeCollection : public doDecorationCollection<doTree, sltELayoutEntryType_TREE>
{
public:
    using Base = doDecorationCollection<doTree, sltELayoutEntryType_TREE>;

    doTreeCollection();

    // The outline settings, then the decoration settings and the collection.
    bool Init() override;

    void OnEntryAdded(sltLayoutEntryBinding& entry, sltCoLayouts* layouts) override;
    void OnEntryRefreshed(sltLayoutEntryBinding&, sltCoLayouts*) override {}
    void OnEntryMoved(sltLayoutEntryBinding& entry, sltCoLayouts* layouts) override;
    void OnEntryVisibility(const dltLayoutVisibilityDecision& record, sltLayoutEntryBinding& entry) override;

    // The drawn size and turn of a tree entry applied to its transform.
    void ApplyRandomSizeAndTurn(const sltLayoutEntryTree& tree, mmTransform& transform, const sltCoLayouts* layouts);

    f32 GetProbalityMaxDistance() const { return m_fProbalityMaxDistance; }
    const P2f& GetProbalityRange() const { return m_vProbalityRange; }
    doETreeCollectionOutlineProbalityFunction GetProbalityFunction() const { return m_eProbalityFunction; }

private:
    // A layout value as a probability: NaN counts as 0, the rest clamps to [0, 1]; a value that
    // had to be mended is reported once per layout.
    f32 Probability(f32 value, const sltCoLayouts* layouts);
    // A range with NaN ends as 0 and its ends in order, reported likewise.
    void Range(f32& min, f32& max, const sltCoLayouts* layouts);
    void ReportMended(const sltCoLayouts* layouts);

    f32 m_fProbalityMaxDistance = 20.0f;
    P2f m_vProbalityRange{0.0f, 1.0f};
    doETreeCollectionOutlineProbalityFunction m_eProbalityFunction =
        doETreeCollectionOutlineProbalityFunction_PROBA_MAX;
    std::unordered_set<const sltLayoutDefinition*> m_sReported;
};

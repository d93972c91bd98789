#pragma once
// The collection of the doFurniture display objects and the street-furniture decorations of
// layouts: each furniture entry draws once, when its layout is set, whether it exists; it spawns
// at the near level, and at the far level too when it is far-visible ("Furniture/Visibility"
// FAR or truly always visible), and is dropped at the despawn level and, when not far-visible,
// at the far level. Its objects' nodes hang under the container of their scene.
#include <unordered_set>

#include "doDecorationCollection.h"
#include "doModelObject.h"

class sltLayoutDefinition;
class sltLayoutEntryFurniture;

class doFurnitureCollection : public doDecorationCollection<doFurniture, sltELayoutEntryType_FURNITURE>
{
public:
    using Base = doDecorationCollection<doFurniture, sltELayoutEntryType_FURNITURE>;

    doFurnitureCollection();

    void OnEntryAdded(sltLayoutEntryBinding& entry, sltCoLayouts* layouts) override;
    // Any object of the entry goes, with or without a node; the entry becomes NOT_TREATED.
    void OnEntryRefreshed(sltLayoutEntryBinding&, sltCoLayouts*) override {}
    // The node's always-visible distance from the entry, then the base attach.
    void AttachDecorationNode(const sgNodePtr& node, doObject* object, ceEntity* entity) override;
    void OnEntryMoved(sltLayoutEntryBinding& entry, sltCoLayouts* layouts) override;
    void OnEntryVisibility(const dltLayoutVisibilityDecision& record, sltLayoutEntryBinding& entry) override;

    // Far-visible furniture shows at the far level as well.
    static bool s_IsFarVisible(const sltLayoutEntryFurniture& furniture);

private:
    f32 Probability(f32 value, const sltCoLayouts* layouts);

    // The entry whose node is being attached (its always-visible value goes to the node).
    const sltLayoutEntryFurniture* m_pAttaching = nullptr;
    std::unordered_set<const sltLayoutDefinition*> m_sReported;
};

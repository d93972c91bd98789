#pragma once
// One entity's layout: the bindings of a definition's entries in depth-first
// order, each sub-layout followed by its expansion, plus the sub-layout
// entries the instance made itself for transport-line sections.
#include "oxString.h"
#include "oxVector.h"
#include "sltLayoutDefinition.h"
#include "sltLayoutPlacement.h"

class ceEntity;
class sltLayoutBindingFilter;
class sltLayoutEntryBinding;
class sltLayoutFactory;

class sltLayoutInstance
{
public:
    // Sub-layouts nested deeper than this are not expanded.
    static constexpr u32 kMaxExpansionDepth = 32;
    // Budget of one instance, a fixed ceiling: a layout whose sub-layouts share
    // definitions can name 2^depth paths from a few kilobytes. An expansion that would
    // hold more bindings is refused: reported with its file, and none of it is kept.
    static constexpr u32 kMaxBindings = 65536;

    sltLayoutInstance() = default;
    sltLayoutInstance(const sltLayoutInstance&) = delete;
    sltLayoutInstance& operator=(const sltLayoutInstance&) = delete;
    virtual ~sltLayoutInstance();

    oxVector<sltLayoutEntryBinding*>& GetBindings() { return m_apBindings; }
    const oxVector<sltLayoutEntryBinding*>& GetBindings() const { return m_apBindings; }
    sltLayoutDefinition* GetDefinition() const { return m_pSourceDefinition; }
    sltLayoutDefinition& GetOwnDefinition() { return m_OwnDefinition; }

    // Cleared, then one binding per entry whose placement is valid, expanded;
    // false for a null definition, and empty and false past kMaxBindings.
    bool Instantiate(ceEntity* entity, sltLayoutDefinition* definition);
    // Without entity: the bindings a definition keeps to be cloned by its users
    // (none and false past kMaxBindings).
    bool Prepare(sltLayoutDefinition* definition);
    bool InstantiateSections(ceEntity* entity, const oxVector<sltSectionPlacement>& records);
    void AddSection(ceEntity* entity, const sltSectionPlacement& record);
    // Rebuilds the sections the records name in target and moves the others there.
    bool TransferSections(ceEntity* entity, const oxVector<sltSectionPlacement>& records, sltLayoutInstance& target,
                          const u32& count);
    // Appends the expansion of the sub-layout binding at index (nothing for others).
    void ExpandBinding(ceEntity* entity, oxVector<sltLayoutEntryBinding*>& bindings, const u32& index);
    // Appends clones of the prepared bindings under the parent at parentIndex.
    void CloneBindings(const sltLayoutInstance& prepared, oxVector<sltLayoutEntryBinding*>& bindings,
                       const u32& parentIndex);
    // Releases the bindings the filter rejects, leaving nulls; true.
    bool FilterBindings(sltLayoutBindingFilter& filter);
    void ReleaseBindings();
    bool Clear();
    // The binding of that entry ID (without case) nearest to start: its
    // siblings first, then each level further up.
    sltLayoutEntryBinding* FindBinding(const oxString& id, const sltLayoutEntryBinding* start) const;
    // As FindBinding from the first binding whose shared data holds the object.
    sltLayoutEntryBinding* FindBindingOf(const oxString& id, const void* object) const;

private:
    static sltLayoutFactory* Factory();
    // Binds (entity, entry) with a new binding of that type; appended and
    // expanded when valid, released else.
    void BindAndExpand(ceEntity* entity, sltLayoutEntryBinding* binding, sltLayoutEntry* entry,
                       oxVector<sltLayoutEntryBinding*>& bindings);

    sltLayoutDefinition m_OwnDefinition;
    sltLayoutDefinition* m_pSourceDefinition = nullptr;
    oxVector<sltLayoutEntryBinding*> m_apBindings;
};

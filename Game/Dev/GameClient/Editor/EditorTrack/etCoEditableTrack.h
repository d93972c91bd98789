#pragma once
// The editable data of a track of the layout under edit (ETCOEDITABLETRACK): the two junctions
// it runs between (each told of the track as a link) and the scripted scenes tied to it. A track
// placed without its junctions finds them again by the end names of its entry.
#include "sltCoEditableData.h"

class etCoEditableJunction;

class etCoEditableTrack : public sltCoEditableData
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 29, // ETCOEDITABLETRACK
        E_LINK_SAYNETE = 4,    // sltELayoutEntryType_SAYNETE
    };

    etCoEditableTrack();
    ~etCoEditableTrack() override;

    // The entry; a track entry first takes the entries of the two junctions as its ends.
    sltLayoutEntry* GetLayoutEntry();
    // Scripted scenes: their own list; any other kind: the base list made of junction 0 then
    // junction 1 (each when set).
    oxVector<sltCoEditableData*>& GetLinks(s32 kind = 0) override;
    void ReplaceLink(sltCoEditableData* old, sltCoEditableData* replacement) override;
    // Junction 0 when it is empty and the item is not junction 1, else junction 1 when it is
    // empty and the item is not junction 0.
    void AddLink(sltCoEditableData* item) override;
    // Junction 1 when it is the item, else junction 0 when it is.
    void RemoveLink(sltCoEditableData* item) override;
    // Its junctions let go of it before it goes.
    bool OnDestroy() override;
    // The base placement; then, without junctions, the junctions named by the entry's ends in
    // the owner layout.
    void PlaceEntity() override;

    // The old junction forgets this track, the new one links it; an index other than 0 or 1
    // does nothing.
    void SetJunction(u32 index, etCoEditableJunction* junction);
    void SetJunctions(etCoEditableJunction* first, etCoEditableJunction* second);
    // Null for an index other than 0 or 1.
    etCoEditableJunction* GetJunction(u32 index) const { return index < 2 ? m_apJunction[index] : nullptr; }

private:
    etCoEditableJunction* m_apJunction[2] = {nullptr, nullptr};
    oxVector<sltCoEditableData*> m_vpSaynetes;
};

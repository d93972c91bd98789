#pragma once
// The editable data of a junction of the layout under edit (ETCOEDITABLEJUNCTION): besides the
// base links (the tracks that end at it) it keeps a list of the tracks and actors tied to it.
#include "sltCoEditableData.h"

class ceEntity;

class etCoEditableJunction : public sltCoEditableData
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 30, // ETCOEDITABLEJUNCTION
        E_LINK_TRACK = 2,      // sltELayoutEntryType_TRACK
        E_LINK_ACTOR = 3,      // sltELayoutEntryType_ACTOR
    };

    etCoEditableJunction();
    ~etCoEditableJunction() override;

    // The tracks and actors tied to it let go of it before it goes.
    bool OnDestroy() override;
    // Tracks and actors: the junction's own list; any other kind: the base links.
    oxVector<sltCoEditableData*>& GetLinks(s32 kind = 0) override;
    // True when the entity carries a junction's editable data other than this one.
    bool CanLink(const ceEntity* entity) const;

private:
    oxVector<sltCoEditableData*> m_vpLinked;
};

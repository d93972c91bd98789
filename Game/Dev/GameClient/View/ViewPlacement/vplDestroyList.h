#pragma once
// The entities a terraform stroke or a bulldozer pass removes, kept in the
// placement state's tool data: the destructor that judges and removes them,
// and, while the data lives, the simulation's removal messages take an entity
// that leaves the city out of the list before a commit can reach it.
#include <boost/signals2/connection.hpp>
#include <map>

#include "dbHighlightDesc.h"
#include "oxEnumText.h"
#include "vplPlacementEntityDestructor.h"
#include "vplPlacementState.h"

class cmeMessage;
class sclCollisionShape;

using dbHighlightContext = dbHighlightDesc;

class vplDestroyListDestructor : public vplPlacementEntityDestructor
{
public:
    // An entity without construction state, or any entity in free-build mode,
    // leaves through the inherited removal; otherwise a construction that
    // accepts destruction and is not already DESTROYING restarts in DESTROYING,
    // and one that refuses leaves the entity in place.
    void Destroy(ceEntity* entity) const override;
    // Takes the entity out of the list (nothing when it is not listed).
    void RemoveEntity(const ceEntity* entity);
};

class vplDestroyListPlugin : public vplPlacementStatePlugin
{
public:
    vplDestroyListPlugin();
    ~vplDestroyListPlugin() override;
    vplDestroyListPlugin(const vplDestroyListPlugin&) = delete;
    vplDestroyListPlugin& operator=(const vplDestroyListPlugin&) = delete;

    vplDestroyListDestructor& GetDestructor() { return m_Destructor; }
    const vplDestroyListDestructor& GetDestructor() const { return m_Destructor; }
    // A type-0 message (an entity leaving the city): the entity is unlisted.
    void OnSimMessage(const cmeMessage& message);

private:
    vplDestroyListDestructor m_Destructor;
    boost::signals2::scoped_connection m_Removals;
};

// ---------------------------------------------------------------------------
// The highlights the terraform and bulldozer tools put on the entities they
// would remove, shared by both.

// The area whose entities carry a highlight: empty as min (1, 1), max (0, 0).
struct vplDirtyRect
{
    f32 m_fMinX = 1.f;
    f32 m_fMinY = 1.f;
    f32 m_fMaxX = 0.f;
    f32 m_fMaxY = 0.f;

    bool IsEmpty() const { return m_fMinX > m_fMaxX || m_fMinY > m_fMaxY; }
    void Clear() { *this = vplDirtyRect(); }
};

// The three styles both tools keep: RESET, DESTROY, INDESTRUCTIBLE, with their defaults.
void vplInitDestroyHighlights(oxVector<dbHighlightContext>& styles);

// The style last applied to each entity that still carries one (a RESET drops
// the entry), kept beside the displays' own highlight so that what a tool shows
// can be read back.
class vplHighlightRecord
{
public:
    void Apply(ceEntity* entity, const oxVector<dbHighlightContext>& styles, s32 index);
    // The style index the entity carries, or -1 when none.
    s32 Get(const ceEntity* entity) const;
    u32 GetCount() const { return (u32)m_Styles.size(); }
    void Forget(const ceEntity* entity) { m_Styles.erase(entity); }

private:
    std::map<const ceEntity*, s32> m_Styles;
};

// RESET on the entity of every shape the placement manager finds in the
// rectangle, then the rectangle is emptied; nothing when it is empty.
void vplResetDestroyHighlights(vplDirtyRect& rect, vplHighlightRecord& record,
                               const oxVector<dbHighlightContext>& styles);

// The check of indestructible entities: every entity that IsBlocking reports
// (and, when askCanDestroy is set, that CanDestroy accepts) makes the placement
// invalid and gets the INDESTRUCTIBLE style; one whose collision shape exists
// gets the ERROR_ENTITY_INDESTRUCTIBLE feedback at its footprint's centre when
// the state shows feedbacks. Entities without a shape get the style only when
// styleWithoutShape is set.
void vplCheckIndestructible(vplPlacementState& state, const vplDestroyListDestructor& destructor,
                            const oxVector<ceEntity*>& entities, bool askCanDestroy, bool styleWithoutShape,
                            vplHighlightRecord& record, const oxVector<dbHighlightContext>& styles);

// The collision shape of the entity's base position, or null.
sclCollisionShape* vplBaseShapeOf(ceEntity* entity);

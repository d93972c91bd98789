#pragma once
// The zone component of a road-map zone (VPLZCOROADMAPZONE): a zone component bound to its own
// pool, found on its entity as a zone component. It owns the road-map zone settings, filled from
// the entity's prototype when the component is made and emptied of its prototypes at its end,
// and the road-map zone tool, and keeps the zoning feedbacks of the tool's last pass.
#include <memory>

#include "mmPnt.h"
#include "vplzCoZone.h"
#include "vplzRoadmapZoneParams.h"

class ceEntityPrototype;
class scnFeedback;

class vplzCoRoadmapZone : public vplzCoZone
{
public:
    enum : s32
    {
        E_KIND_TYPE = 49, // VPLZCOROADMAPZONE
    };

    vplzCoRoadmapZone() : vplzCoZone("VPLZCOROADMAPZONE") {}
    // A component freed without OnDestroy still gives its zone tool back.
    ~vplzCoRoadmapZone() override;

    // The base's, then the road-map zone tool and the settings from the prototype (a prototype
    // they cannot use leaves them as they are); the zone starts without a valid surface.
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    // The settings forget their prototypes; then the base's (the zone tool cleared and deleted).
    bool OnDestroy() override;
    // Every zone road of the tool takes the zone's road slope limit; then the base's check.
    bool Validate(vplPlacementState& state) override;

    vplzRoadmapZoneParams& GetParams() { return m_oParams; }
    const vplzRoadmapZoneParams& GetParams() const { return m_oParams; }

    // The list emptied (the records belong to whoever took them); the slope is fine again.
    void ClearFeedbacks();
    // Zoning feedbacks appended to the list; each null (nothing appended) when the zoning
    // manager holds no descriptor for it.
    scnFeedback* AddBadTagsFeedback();
    scnFeedback* AddTooBigFeedback();
    scnFeedback* AddTooSmallFeedback();
    scnFeedback* AddNotReachedFeedback();
    // At that position; the slope is no longer fine.
    scnFeedback* AddSlopeFeedback(const P3f& position);
    // The size gauge of an interior: the area judged by the company prototype's
    // SURFACEOPERATION area limits (none without the section or with unusable limits),
    // else by min and max (none when either is negative); its percent as the argument.
    scnFeedback* AddSizeFeedback(ceEntityPrototype* company, f32 min, f32 max, f32 area);
    // False when a feedback of the list is a warning.
    bool HasNoWarning() const;
    bool IsSlopeOk() const { return m_bSlopeOk; }

    // The line road map's cache slot.
    std::shared_ptr<void> GetLineCache() const { return m_pLineCache; }
    void SetLineCache(const std::shared_ptr<void>& cache) { m_pLineCache = cache; }

private:
    // The feedback of that standard value appended; null without a descriptor.
    scnFeedback* Append(u32 value);

    bool m_bSlopeOk = false;
    vplzRoadmapZoneParams m_oParams;
    std::shared_ptr<void> m_pLineCache;
};

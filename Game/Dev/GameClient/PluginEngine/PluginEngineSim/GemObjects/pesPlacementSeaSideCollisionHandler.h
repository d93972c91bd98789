#pragma once
// The seaside placement rule: objects tagged "SeasideLine" may overlap one
// another, and nothing else may overlap them. When exactly one of the two
// carries the tag the placement collides; when both do it does not; when
// neither does (or either has no layouts) the rule leaves the decision to others.
#include "pesPlacementHandler.h"

class ctTag;

class pesPlacementSeaSideCollisionHandler : public pesPlacementHandler
{
public:
    static constexpr const char* s_szTagName = "SeasideLine";

    pesPlacementSeaSideCollisionHandler();
    ~pesPlacementSeaSideCollisionHandler() override;

    // Looks the tag up again (null when no tag has the name); true.
    bool Init() override;
    bool HandleCollision(ceEntity* a, ceEntity* b, f32 value, bool& collides) override;

    const ctTag* GetSeasideTag() const { return m_pSeasideTag; }

private:
    const ctTag* m_pSeasideTag = nullptr;
};

#pragma once
// The bulldozer: in brush mode (a bulldozer entity with a surface position)
// every destroyable entity under the brush outline around the cursor is
// selected and the trees under it can be marked for clearing; in pick mode the
// one destroyable entity under the cursor. The selection is highlighted,
// checked for indestructible entities, priced and destroyed on the click.
#include "mpPropertySet.h"
#include "vplDestroyList.h"
#include "vplPlacement.h"

OX_ENUM(vplEPlacementBulldozerHighlight, vplEPlacementBulldozerHighlight_RESET = 0,
        vplEPlacementBulldozerHighlight_DESTROY = 1, vplEPlacementBulldozerHighlight_INDESTRUCTIBLE = 2,
        vplEPlacementBulldozerHighlight_COUNT = 3)

class vplPlacementBulldozer : public vplPlacement
{
    MP_DECLARE_PROPERTY_SET(vplPlacementBulldozer)

public:
    vplPlacementBulldozer();
    ~vplPlacementBulldozer() override;

    mpIterator& GetIterator(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;
    bool Init() override { return true; }
    bool Exit() override { return true; }
    bool Open(vplPlacementState* state) override;
    void Close(vplPlacementState* state) override;
    void ComputeCost(vplPlacementState* state) override;
    // The price never waits for funds.
    bool ChecksFunds(vplPlacementState*) override { return false; }
    bool UpdateFromRay(vplPlacementState* state) override;
    bool Update(vplPlacementState* state) override;
    bool Validate(vplPlacementState* state) override;
    bool AddPoint(vplPlacementState* state) override;
    bool RemoveLastPoint(vplPlacementState* state) override;
    bool Commit(vplPlacementState* state) override;

    void ApplyHighlight(ceEntity* entity, vplEPlacementBulldozerHighlight index);
    void ResetHighlights();

    static vplDestroyListPlugin* s_GetPlugin(const vplPlacementState* state);
    const vplDirtyRect& GetDirtyRect() const { return m_DirtyRect; }
    const vplHighlightRecord& GetHighlightRecord() const { return m_Record; }

    vplDirtyRect m_DirtyRect;
    oxVector<dbHighlightContext> m_vHighlights;

private:
    void CollectUnderShape(vplPlacementState* state, vplDestroyListDestructor& destructor);
    void CollectPicked(vplPlacementState* state, vplDestroyListDestructor& destructor);

    vplHighlightRecord m_Record;
};

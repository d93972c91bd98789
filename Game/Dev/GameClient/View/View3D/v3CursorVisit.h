#pragma once
// The cursor of the city visit: the play cursor's single selection, limited to meeting places
// (entities whose prototype carries the tag "meetingplace"). Each deselection calls the
// script's VISIT:OnDeselectEntity and each selection VISIT:OnSelectEntity; its clicks become
// CursorVisit view commands. Suppr does nothing here.
#include "v3CursorPlay.h"

class v3CursorVisit : public v3CursorPlay
{
public:
    static constexpr const char* k_szMeetingPlaceTag = "meetingplace";
    static constexpr const char* k_szScriptTable = "VISIT";

    v3CursorVisit();
    ~v3CursorVisit() override;

    // Deselects, whatever the argument.
    void Activate(bool active) override;
    void OnCursorSuppr(const camEvent& event) override;
    void OnMouseMove(const camEvent& event) override;
    void OnMouseDownLeft(const camEvent& event) override;
    void OnMouseUpLeft(const camEvent& event) override;
    void OnMouseDownRight(const camEvent& event) override;
    // A held selection is dropped first (with VISIT:OnDeselectEntity); then a meeting place
    // becomes the selection (with VISIT:OnSelectEntity). Another entity is never selected.
    void SelectOnly(ceEntity* entity) override;

    static bool s_IsMeetingPlace(const ceEntity* entity);
};

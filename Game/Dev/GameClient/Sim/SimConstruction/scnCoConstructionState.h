#pragma once
// The construction state component (SCNCOCONSTRUCTIONSTATE, type 14): where a
// building is in its cycle plot -> site -> service -> demolition, the countdown of
// the timed states, and the zone plot a zone-grown building falls back to. Each
// change is told to the layouts, the building display, the job provider and the
// simulation messenger.
#include "ceComponent.h"
#include "ctTagContainer.h"
#include "mpPropertySet.h"
#include "oxEnumText.h"
#include "oxString.h"
#include "scnConstructionTypes.h"

class scnConstructionManager;
class ceEntityPrototype;
class ctTag;
class mpIterator;
class mpProperty;
class scnPsConstruction;

class scnCoConstructionState : public ceComponent
{
    MP_DECLARE_PROPERTY_SET(scnCoConstructionState)
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 14, // SCNCOCONSTRUCTIONSTATE
        E_LAYOUTS_COMPONENT = 18,
        E_DISPLAY_COMPONENT = 19, // DBCOBUILDINGDISPLAY
        E_JOB_PROVIDER_COMPONENT = 5,
        E_CONDITIONS_SECTION = 29,
        E_MESSAGE_REMOVE = 0,
        E_MESSAGE_STATE_CHANGED = 3,
    };
    enum : u16
    {
        E_CHUNK_VERSION = 12,
        E_FIRST_POINTER_VERSION = 11, // prototypes go by save reference from here on
        E_FIRST_TAG_POINTER_VERSION = 12,
    };

    scnCoConstructionState();
    ~scnCoConstructionState() override;

    virtual mpIterator& GetIterator(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);

    // After a load: the deterioration look is applied again.
    void PostLoad(cbSave* save) override;
    // Binds the new prototype's CONSTRUCTION section and restarts the current state.
    void OnPrototypeChanged(ceEntityPrototype* prototype) override;
    bool IsKeptOnPrototypeChange() const override { return true; }
    // EMPTY, the prototype's section (else the default one); nothing is sent.
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    bool OnDestroy() override { return true; }
    void OnEnable(bool) override {}
    // Chunk version 12; 0 to 12 are read. A newer or damaged chunk is reported and
    // fails with the component as it was.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;

    // Completion in [0, 1] of a timed state, by that state's time step.
    virtual f32 GetProgress(s32 state) const;
    // Once a frame with the scaled delta; false right when a demolition ended.
    virtual bool Update(f32 dt);
    // The one way to change the state (every transition is accepted).
    virtual void SetState(s32 state);

    void SetDeteriorationState(s32 state);
    void SetFromZoneConstruction(const oxVector<ctTag*>& tags, ceEntityPrototype* zonePrototype);
    void ClearZoneConstruction();
    const oxVector<ctTag*>& GetZoneTags() const { return m_oZoneTags.GetTags(); }
    void SetForcedPrototype(ceEntityPrototype* prototype) { m_pForcedPrototype = prototype; }
    bool IsDestroyable() const;
    bool IsAskForDestroyRequired() const;
    // The pending destroy request of the building: the building tool sets it back
    // to 0 when it finds the building destroyable. Not saved.
    s32 GetDestroyRequest() const { return m_iDestroyRequest; }
    void SetDestroyRequest(s32 value) { m_iDestroyRequest = value; }
    // "FORCED" (any case) moves to the forced prototype, another text to the design
    // file it names (under Data/Design only); then CONSTRUCTING on the zone plot.
    void ForceAlterEntity(const oxString& text);

    // The state, EMPTY when it holds no valid value (logged by the check).
    s32 GetState() const;
    s32 GetDeteriorationState() const;
    f32 GetRemainingTime() const;
    bool IsFromZoneConstruction() const { return m_bFromZoneConstruction; }
    u32 GetCompletionTurn() const { return m_uCompletionTurn; }
    u32 GetCompletionStep() const { return m_uCompletionStep; }
    scnPsConstruction* GetSection() const { return m_pSection; }
    ceEntityPrototype* GetForcedPrototype() const { return m_pForcedPrototype; }
    ceEntityPrototype* GetZonePrototype() const { return m_pZonePrototype; }
    // A demolition's end handled by the manager: the countdown is over.
    void SetRemainingTime(f32 time) { RemainingTime() = time; }

    f32 m_fReserved0 = 0.0f;
    f32 m_fReserved1 = 0.0f;
    ceEntityPrototype* m_pReservedPrototype = nullptr;
    bool m_bZacFirmChecked = false;
    s32 m_iZacNbClassPossible = 0;
    s32 m_iZacFirmNbSimConditionOk = 0;
    s32 m_iZacNbClassPossibleNotOverProd = 0;
    bool m_bZacSatisfFirmImmigrMinOk = false;

    // The fields of one chunk version, without the chunk; prototypes from version
    // 11 and tags from version 12 need the save.
    bool SerializeFields(oxStreamIO& stream, cbSave* save, u16 version);

protected:
    // The base SetState's steps, for derived components that forward first.
    void ApplyState(s32 state);
    // The chunk around SerializeFields; false (reported) for a newer or damaged one.
    bool SerializeChunkBody(oxStreamIO& stream, cbSave* save);
    // Cleared by a derived component whose Update does more than the countdown.
    void SetPlainCountdown(bool plain);

private:
    friend class scnConstructionManager;

    oxString GetForceAlterText() const { return oxString(); }
    void SetForceAlterText(const oxString& text) { ForceAlterEntity(text); }
    void UpdateLayouts(s32 oldState, s32 newState);
    void BindSection(ceEntityPrototype* prototype);
    bool SerializePrototype(oxStreamIO& stream, cbSave* save, u16 version, ceEntityPrototype*& prototype);
    bool SerializeZoneTags(oxStreamIO& stream, cbSave* save, u16 version);

    // The countdown: in the listing manager's array while listed, else here.
    f32& RemainingTime();

    f32 m_fRemainingTime = 0.0f;
    bool m_bFromZoneConstruction = false;
    // Update is the base countdown: the manager counts down in place until it ends.
    bool m_bPlainCountdown = true;
    u32 m_uCompletionTurn = 0;
    u32 m_uCompletionStep = 0;
    oxEnum<scnEConstructionState> m_eState;
    scnPsConstruction* m_pSection = nullptr;
    oxEnum<scnEDeteriorationState> m_eDeteriorationState = scnEDeteriorationState_Clean;
    ceEntityPrototype* m_pForcedPrototype = nullptr;
    ceEntityPrototype* m_pZonePrototype = nullptr;
    ctTagContainer m_oZoneTags;
    s32 m_iDestroyRequest = 0;
    // Place in the manager's list of all states; -1 when not listed.
    s32 m_iManagerIndex = -1;
    // The manager that lists the state (at m_iManagerIndex) and holds its countdown.
    scnConstructionManager* m_pListOwner = nullptr;
};

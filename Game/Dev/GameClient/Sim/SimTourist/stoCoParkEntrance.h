#pragma once
// The entrance of a gem park: the tourists who came in through it today, up to
// its capacity, the gem domain it belongs to and the lines that reach it.
#include "ceComponent.h"
#include "oxVector.h"

class mpIterator;
class mpProperty;
template <class Class>
class mpPropertySet;
class stoCoGemDomain;
class stoCoTourist;
class stoPsParkEntrance;

class stoCoParkEntrance : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 48, // STOCOPARKENTRANCE
        E_FIRST_SAVED_FILE_VERSION = 10,
    };
    static constexpr u16 E_CHUNK_VERSION = 3;

    stoCoParkEntrance();
    ~stoCoParkEntrance() override;

    // "ParkEntrance/TouristCount" and "ParkEntrance/TouristCountPerCulture" (always 0).
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    static mpPropertySet<stoCoParkEntrance>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<stoCoParkEntrance>& set);
    static mpPropertySet<stoCoParkEntrance>* ms_pPropertySet;

    // Binds the PARKENTRANCE section and looks its parent domain up by name.
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    // An entrance still listed by a tourism set leaves it.
    bool OnDestroy() override;
    // The relink pass after a load.
    void PostLoad(cbSave* save) override;
    // The tourism manager is handed the list; the parent domain is looked up again
    // when the section names one.
    void Refresh();
    // Channel 0, type 13: the gem manager of the entity's company fills the table.
    void OnMessage(s32 code, const cmeMessage& message) override;
    // Nothing below file version 10; else one chunk of version 3. False for a
    // damaged chunk.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;

    // The section's capacity outside a domain, the activity's daily capacity inside
    // one (0 without an activity: the entrance stays closed).
    u32 GetTouristCapacity() const;
    // False when listed already or full.
    bool AddTourist(stoCoTourist* tourist);
    // Every occurrence goes.
    void RemoveTourist(stoCoTourist* tourist);
    void ClearTourists() { m_vpTourists.clear(); }
    void OnNewDay() { ClearTourists(); }
    const oxVector<stoCoTourist*>& GetTourists() const { return m_vpTourists; }
    u32 GetTouristCount() const { return (u32)m_vpTourists.size(); }
    bool HasTourist(const stoCoTourist* tourist) const;

    stoPsParkEntrance* GetPrototype() const { return m_pPrototype; }
    // The section's domain flag (false without a section).
    bool IsDomainEnabled() const;
    stoCoGemDomain* GetParentDomain() const { return m_pParentDomain; }
    void SetParentDomain(stoCoGemDomain* domain) { m_pParentDomain = domain; }
    void ClearParentDomain() { m_pParentDomain = nullptr; }

    void SetConnectedLineCount(const u32* count) { m_uConnectedLineCount = count ? *count : 0; }
    u32 GetConnectedLineCount() const { return m_uConnectedLineCount; }
    void SetConnectedLineLength(const f32* length) { m_fConnectedLineLength = length ? *length : 0.0f; }
    f32 GetConnectedLineLength() const { return m_fConnectedLineLength; }

private:
    s32 GetTouristCountPerCultureValue() const { return 0; }
    void IgnoreCount(u32) {}
    void IgnoreSigned(s32) {}
    void ResolveParentDomain();

    u32 m_uConnectedLineCount = 0;
    f32 m_fConnectedLineLength = 0.0f;
    oxVector<stoCoTourist*> m_vpTourists;
    stoPsParkEntrance* m_pPrototype = nullptr;
    stoCoGemDomain* m_pParentDomain = nullptr;
};

#pragma once
// The alerts of one entity, in the order they were raised.
#include <vector>

#include "ceComponent.h"
#include "saSimAlert.h"

class saCoSimAlert : public ceComponent
{
public:
    saCoSimAlert();
    ~saCoSimAlert() override;

    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    // The alerts go without marking the component changed.
    bool OnDestroy() override;
    // Disabled: the alerts go; the component no longer counts as enabled, so it is not marked.
    void OnEnable(bool enable) override;
    // A count, then each alert.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;

    // The first entry of that name and position (two missing positions are equal), or -1.
    s32 Find(const oxFixedString& name, const P3f* position) const;
    // False (nothing changes) when the same alert is there already.
    bool Add(const oxFixedString& name, const P3f* position);
    // Every entry of that name, whatever its position.
    bool Remove(const oxFixedString& name);
    void RemoveAll(bool notify);
    const std::vector<saSimAlert>& GetAlerts() const { return m_vAlerts; }

private:
    void MarkChanged();

    std::vector<saSimAlert> m_vAlerts;
};

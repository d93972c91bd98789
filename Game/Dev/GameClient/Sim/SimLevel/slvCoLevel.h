#pragma once
// The level entity's component (the landscape): it owns the collision shape of
// the no-build border along the map's edge, which the view can switch off.
#include "sbCoBasePosition.h"

class slvTerrainBorderShape;

class slvCoLevel : public sbCoBasePosition
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 70, // SLVCOLEVEL
        E_CHUNK_VERSION = 1,
    };

    slvCoLevel();
    ~slvCoLevel() override;

    // The border shape, enabled.
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    bool OnDestroy() override;
    // Version 1: whether a shape exists, then the shape's chunk. A version-0 chunk
    // takes presence from the shape and lists the component in the save's set.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;

    sclCollisionShape* GetCollisionShape() override;
    slvTerrainBorderShape* GetBorderShape() const { return m_pShape; }
    // Switches the border shape on or off (kept for a shape made later).
    void SetCollisionOn(bool on);
    bool IsCollisionOn() const { return m_bCollisionOn; }

private:
    void CreateShape();
    void DeleteShape();

    slvTerrainBorderShape* m_pShape = nullptr;
    bool m_bCollisionOn = true;
};

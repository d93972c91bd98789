#pragma once
// The level entity's component (the landscape): its collision shape, which the
// view can switch off.
#include "sbCoBasePosition.h"

class slvCoLevel : public sbCoBasePosition
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 70, // SLVCOLEVEL
    };

    slvCoLevel();
    ~slvCoLevel() override;

    // None while switched off.
    sclCollisionShape* GetCollisionShape() override { return m_bCollisionOn ? m_pShape : nullptr; }
    void SetCollisionShape(sclCollisionShape* shape) { m_pShape = shape; }
    void SetCollisionOn(bool on) { m_bCollisionOn = on; }
    bool IsCollisionOn() const { return m_bCollisionOn; }

private:
    sclCollisionShape* m_pShape = nullptr;
    bool m_bCollisionOn = true;
};

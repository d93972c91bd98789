#pragma once
// Base of the components that place an entity (entity, editor, forest and level
// positions): what the collision grid files for them.
#include "ceComponent.h"

class sclCollisionShape;

class sbCoBasePosition : public ceComponent
{
public:
    sbCoBasePosition();
    ~sbCoBasePosition() override;

    // The shape the collision grid files; none here.
    virtual sclCollisionShape* GetCollisionShape() { return nullptr; }
};

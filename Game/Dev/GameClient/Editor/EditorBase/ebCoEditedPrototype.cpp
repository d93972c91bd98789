#include "ebCoEditedPrototype.h"

#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"

MP_IMPLEMENT_PROPERTY_SET(ebCoEditedPrototype)
MP_IMPLEMENT_PROPERTY_ACCESSORS(ebCoEditedPrototype, GetProperties)

void ebCoEditedPrototype::s_FillPropertySet(mpPropertySet<ebCoEditedPrototype>& set)
{
    set.AddVariable("Display/Fundament/Use", &ebCoEditedPrototype::GetFundamentUse,
                    &ebCoEditedPrototype::SetFundamentUse, 0, "");
    set.AddVariable("EntityPosition/CollisionShape/Height", &ebCoEditedPrototype::GetCollisionShapeHeight,
                    &ebCoEditedPrototype::SetCollisionShapeHeight, 0, "");
    set.AddVariable("Layouts/UndefinedAdjustHeight", &ebCoEditedPrototype::m_bUndefinedAdjustHeight, 0, "");
}

ebCoEditedPrototype::ebCoEditedPrototype() { BindPool("EBCOEDITEDPROTOTYPE"); }

ebCoEditedPrototype::~ebCoEditedPrototype() = default;

bool ebCoEditedPrototype::OnCreate(ceEntity*, ceEntityPrototype*) { return true; }

void ebCoEditedPrototype::OnEnable(bool) {}

bool ebCoEditedPrototype::Serialize(oxStreamIO&, cbSave*) { return true; }

/*
 * Gives concrete shapes their defaults: a property set with no entries, one box for the grid and a
 * small save chunk. GetBoxes relies on the subclass's GetBoundingBox, so a shape of one piece
 * needs no override.
 */
#include "sclCollisionShape.h"

#include "cbSave.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "oxStreamIO.h"
#include "sbPropertyXML.h"

MP_IMPLEMENT_PROPERTY_SET(sclCollisionShape)

void sclCollisionShape::s_FillPropertySet(mpPropertySet<sclCollisionShape>&) {}

sclCollisionShape::~sclCollisionShape() = default;

mpIterator& sclCollisionShape::GetIterator(mpIterator& out)
{
    if (mpPropertySet<sclCollisionShape>* set = sbGetClassPropertySet<sclCollisionShape>())
        set->MakeIterator(out, this);
    return out;
}

mpProperty* sclCollisionShape::GetProperty(const char* name)
{
    mpPropertySet<sclCollisionShape>* set = sbGetClassPropertySet<sclCollisionShape>();
    mpProperty* node = set && name ? set->FindByPath(name) : nullptr;
    if (node)
        node->GetVariable(this);
    return node;
}

void sclCollisionShape::GetBoxes(std::vector<sclBox2D>& out, f32 margin) const
{
    out.clear();
    sclBox2D box;
    GetBoundingBox(box, margin);
    out.push_back(box);
}

bool sclCollisionShape::Serialize(cbSave& save, void*)
{
    oxStreamIO* stream = save.GetStream();
    if (!stream)
        return false;
    cbSerializeTag tag(*stream, 0);
    if (!tag.IsValid())
        return false;
    // Reached only with a stream and a valid chunk, so a failed load leaves no registration behind
    // for references to find.
    save.RegisterObject(this, E_SAVE_TAG);
    return true;
}

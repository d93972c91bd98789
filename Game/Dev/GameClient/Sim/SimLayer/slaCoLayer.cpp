/*
 * Builds and owns the influence shapes that an entity brings to the simulation layers. OnCreate
 * looks up the layer section of the prototype and turns records of the two known types into
 * pool-allocated shapes, held by pointer until OnDestroy, the destructor or another OnCreate
 * deletes them. Loading a save creates no shapes and only registers the component with the save.
 */
#include "slaCoLayer.h"

#include <cstdio>

#include "cbSave.h"
#include "ceEntity.h"
#include "ceEntityPrototype.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "oxStreamIO.h"
#include "slaPropertyAccess.h"
#include "slaPsLayer.h"
#include "slaShape.h"

MP_IMPLEMENT_PROPERTY_SET(slaCoLayer)

void slaCoLayer::s_FillPropertySet(mpPropertySet<slaCoLayer>& set)
{
    mpPropertySet<slaShape>* shapes = slaShape::s_GetPropertySet();
    if (!shapes)
        return;
    // Paths are laid out for the largest section count, not for the shapes one component holds;
    // index 0 becomes Layer/Shape01.
    for (u32 i = 0; i < slaPsLayer::E_SECTION_COUNT; ++i)
    {
        char path[32];
        std::snprintf(path, sizeof(path), "Layer/Shape%.2u", i + 1);
        set.Aggregate(
            shapes, mpMakeAccessMethod<slaPointerVectorAccess<slaCoLayer, slaShape>>(&slaCoLayer::m_vpShapes, i), path);
    }
}

slaCoLayer::slaCoLayer() { BindPool("SLACOLAYER"); }

slaCoLayer::~slaCoLayer() { DeleteShapes(); }

mpIterator& slaCoLayer::GetIterator(mpIterator& out)
{
    if (mpPropertySet<slaCoLayer>* set = s_GetPropertySet())
        set->MakeIterator(out, this);
    return out;
}

mpProperty* slaCoLayer::GetProperty(const char* path)
{
    mpPropertySet<slaCoLayer>* set = s_GetPropertySet();
    mpProperty* node = (set && path) ? set->FindByPath(path) : nullptr;
    if (node)
        node->GetVariable(this); // binds the node's variable to this component
    return node;
}

void slaCoLayer::DeleteShapes()
{
    for (slaShape* shape : m_vpShapes)
        OX_DELETE(shape);
    // Emptying the list lets the destructor run this again after OnDestroy without deleting twice.
    m_vpShapes.clear();
}

bool slaCoLayer::OnCreate(ceEntity* entity, ceEntityPrototype* prototype)
{
    DeleteShapes();
    m_pPsLayer =
        prototype ? dynamic_cast<slaPsLayer*>(prototype->GetSection(slaPsLayer::E_SECTION_TYPE, true)) : nullptr;
    // A prototype without the section is no failure: the component just has no shapes.
    if (!m_pPsLayer)
        return true;
    for (slaPsLayerSection* record : m_pPsLayer->m_vpSection)
    {
        slaShape* shape = nullptr;
        if (record->m_Type == "CIRCLE")
            shape = OX_NEW(slaShape::E_POOL_SIM) slaCircleShape(entity, record);
        else if (record->m_Type == "ALLMAP")
            shape = OX_NEW(slaShape::E_POOL_SIM) slaAllMapShape(entity, record);
        // Skipped records leave no gap, so a shape's index can differ from its record's index.
        if (!shape)
            continue;
        shape->SetPsSection(record);
        m_vpShapes.push_back(shape);
    }
    return true;
}

bool slaCoLayer::OnDestroy()
{
    m_pPsLayer = nullptr;
    DeleteShapes();
    return true;
}

bool slaCoLayer::Serialize(oxStreamIO& stream, cbSave* save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (stream.IsLoading() && IsEnabled() && save)
        save->AddUnique(this);
    return true;
}

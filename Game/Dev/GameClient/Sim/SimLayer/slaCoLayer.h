#pragma once
// The layer component: one influence shape per active record of the entity's LAYER
// section; the layer manager files the shapes into the layers they name.
#include "ceComponent.h"
#include "oxVector.h"

class mpIterator;
class mpProperty;
template <class Class>
class mpPropertySet;
class slaPsLayer;
class slaShape;

class slaCoLayer : public ceComponent
{
public:
    static mpPropertySet<slaCoLayer>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<slaCoLayer>& set);
    static mpPropertySet<slaCoLayer>* ms_pPropertySet;

    enum : s32
    {
        E_COMPONENT_TYPE = 8, // SLACOLAYER
    };
    enum : u16
    {
        E_CHUNK_VERSION = 0,
    };

    slaCoLayer();
    ~slaCoLayer() override;

    mpIterator& GetIterator(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;
    // A circle or an all-map shape for each record typed "CIRCLE" or "ALLMAP".
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    bool OnDestroy() override;
    // An empty chunk of version 0; shapes are rebuilt from the prototype.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;

    const oxVector<slaShape*>& GetShapes() const { return m_vpShapes; }
    slaPsLayer* GetPsLayer() const { return m_pPsLayer; }

private:
    void DeleteShapes();

    slaPsLayer* m_pPsLayer = nullptr;
    oxVector<slaShape*> m_vpShapes;
};

#pragma once
// One kind of resource: what the resource list says of it (its prototype) and
// its city figures of the current resource step (its state).
#include "oxFixedString.h"
#include "srsResourceTypeProto.h"
#include "srsResourceTypeState.h"

class cbSave;
class mpIterator;
class mpProperty;
class oxStreamIO;
class oxXMLElement;
template <class Class>
class mpPropertySet;

class srsResourceType
{
public:
    srsResourceType();
    // The name is interned in lower case.
    explicit srsResourceType(const char* name);
    virtual ~srsResourceType();

    // "Name" (read-only), "QtyImported", "QtyExported" and the properties of the
    // prototype and the state at the type's own level.
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* name);
    static mpPropertySet<srsResourceType>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<srsResourceType>& set);
    static mpPropertySet<srsResourceType>* ms_pPropertySet;

    static oxFixedString s_MakeName(const char* name);

    // The prototype from a child of the resource list.
    bool Load(const oxXMLElement& node) { return m_Proto.Load(node); }
    // Only the state is saved: the rest comes from the resource files.
    bool Serialize(oxStreamIO& stream, cbSave& save) { return m_State.Serialize(stream, save); }

    const oxFixedString& GetName() const { return m_Proto.GetName(); }
    srsResourceTypeProto& GetProto() { return m_Proto; }
    const srsResourceTypeProto& GetProto() const { return m_Proto; }
    srsResourceTypeState& GetState() { return m_State; }
    const srsResourceTypeState& GetState() const { return m_State; }
    s32 GetCityProductionCurrent() const { return m_State.m_iCityProductionCurrent; }
    s32 GetCityConsumptionCurrent() const { return m_State.m_iCityConsumptionCurrent; }
    s32 GetCityImport() const { return m_State.m_iCityImport; }
    s32 GetCityExport() const { return m_State.m_iCityExport; }
    void SetCityFigures(s32 production, s32 consumption, s32 imported, s32 exported)
    {
        m_State.m_iCityProductionCurrent = production;
        m_State.m_iCityConsumptionCurrent = consumption;
        m_State.m_iCityImport = imported;
        m_State.m_iCityExport = exported;
    }

    // What the trade results ask the city to import and export of the resource
    // ("QtyImported", "QtyExported"); each new result replaces the last. Not saved:
    // the trade posts them again.
    u32 GetQtyImported() const { return m_uQtyImported; }
    void SetQtyImported(u32 quantity) { m_uQtyImported = quantity; }
    u32 GetQtyExported() const { return m_uQtyExported; }
    void SetQtyExported(u32 quantity) { m_uQtyExported = quantity; }

private:
    oxFixedString GetNameValue() const { return m_Proto.GetName(); }
    void IgnoreName(oxFixedString) {}

    srsResourceTypeProto m_Proto;
    srsResourceTypeState m_State;
    u32 m_uQtyImported = 0;
    u32 m_uQtyExported = 0;
};

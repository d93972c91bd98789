#pragma once
// What the resource list says of one resource: its name, market prices, base
// quantity, how its providers are found, and the replacement links to other
// resources that may serve in its place.
#include "oxEnumText.h"
#include "oxFixedString.h"
#include "oxString.h"
#include "oxTypes.h"
#include "oxVector.h"
#include "srsResourceTypeReplacement.h"

class mpIterator;
class mpProperty;
class oxXMLElement;
template <class Class>
class mpPropertySet;

// How the providers of a resource are found.
OX_ENUM(srsEFindResource, srsEFindResource_BYSHAPE = 0, srsEFindResource_BYROAD, srsEFindResource_INCITY)

class srsResourceTypeProto
{
public:
    static constexpr f32 s_fInitialInternalPrice = 5.0f;
    static constexpr f32 s_fInitialMinPrice = 1.0f;
    static constexpr f32 s_fInitialMaxPrice = 100.0f;

    srsResourceTypeProto();
    virtual ~srsResourceTypeProto();
    srsResourceTypeProto(const srsResourceTypeProto&) = default;
    srsResourceTypeProto& operator=(const srsResourceTypeProto&) = default;

    // "_FixedInternalPrice", "_FixedMinPrice", "_FixedMaxPrice", "ResourceSearch".
    virtual mpIterator& GetIterator(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    static mpPropertySet<srsResourceTypeProto>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<srsResourceTypeProto>& set);
    static mpPropertySet<srsResourceTypeProto>* ms_pPropertySet;

    // From a child of the list: its tag is the name. False, reported, at the first
    // missing price, base quantity or find mode; the values read before it stay.
    bool Load(const oxXMLElement& node);
    // The own name, or one reached through links of one replacement list (either
    // list, never both in one chain). A prototype met twice in a chain ends it.
    bool MatchesResource(const oxFixedString& name) const;

    // Name lower-cased; key upper-cased with its first character made "L".
    void SetName(const char* name);
    const oxFixedString& GetName() const { return m_Name; }
    const oxFixedString& GetKey() const { return m_Key; }
    void SetSourceName(const char* name);
    const oxString& GetSourceName() const { return m_SourceName; }
    srsEFindResource GetFindResource() const
    {
        return m_FindResource.IsValid() ? (srsEFindResource)m_FindResource.GetValue() : srsEFindResource_BYSHAPE;
    }
    void SetFindResource(srsEFindResource mode) { m_FindResource.SetValue(mode); }

    bool m_bMarketAvailable = true;
    f32 m_fMarketInternalPrice = s_fInitialInternalPrice;
    f32 m_fMarketMinPrice = s_fInitialMinPrice;
    f32 m_fMarketMaxPrice = s_fInitialMaxPrice;
    s32 m_iQuality = 0;
    s32 m_iMarketBaseQty = 0;
    oxVector<srsResourceTypeReplacement> m_vFirstReplacements;
    oxVector<srsResourceTypeReplacement> m_vSecondReplacements;

private:
    oxFixedString m_Name;
    oxString m_SourceName;
    oxFixedString m_Key;
    oxEnum<srsEFindResource> m_FindResource;
};

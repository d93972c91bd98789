#pragma once
// How one highlight state of the route placement tool shows what it highlights: the colour of the
// highlighted objects, whether the highlight is shown, and the road highlight state mounted under
// "Road". Its class property set ("Color", "Enabled", "Road/Color", "Road/Opacity") is made by
// dbDisplayUtils::s_CreateHighlightDescPropertySet.
#include "dtHighlightState.h"
#include "mpColor.h"
#include "mpPropertySet.h"

class mpIterator;
class mpProperty;

class dbHighlightDesc
{
    MP_DECLARE_PROPERTY_SET(dbHighlightDesc)
public:
    dbHighlightDesc() = default;
    virtual ~dbHighlightDesc() = default;

    // The class property set bound to this description, and one of its properties by path.
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);

    mgColor m_Color{255, 255, 255, 255};
    bool m_bEnabled = false;
    dtHighlightState m_Road;
};

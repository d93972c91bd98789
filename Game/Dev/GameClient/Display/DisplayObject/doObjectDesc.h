#pragma once
// What a display object is made from: its model and placeholder files, where it stands, its
// colour, the scene that shows it (-1: the current one, filled in by the collection) and whether
// trees and furniture build their graphic. Read and written by path through its class set.
#include "mmTransform.h"
#include "mpColor.h"
#include "mpPropertySet.h"
#include "oxString.h"

class mpIterator;
class mpProperty;

class doObjectDesc
{
    MP_DECLARE_PROPERTY_SET(doObjectDesc)

public:
    doObjectDesc() = default;
    virtual ~doObjectDesc() = default;
    doObjectDesc(const doObjectDesc&) = default;
    doObjectDesc& operator=(const doObjectDesc&) = default;

    // The class set bound to this description.
    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);

    oxString m_strResourceFile;
    oxString m_strPlaceholderFile;
    mmTransform m_oTransform;
    mgColor m_oDefaultColor{255, 255, 255, 255};
    s32 m_iScene = -1;
    bool m_bLoadGraphic = false;
    oxString m_strText;
};

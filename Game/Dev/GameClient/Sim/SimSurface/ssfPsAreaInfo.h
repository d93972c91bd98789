#pragma once
// How the area covered by an entity's surfaces is judged: the area range that
// maps to 0 and 100 percent ("AreaLimits") and the efficiency at 0, 50 and 100
// percent ("AreaEfficiency"). Beside it, the zoning project's status record
// exchanged with the scripts.
#include "mmPnt.h"
#include "mpPropertySet.h"
#include "oxString.h"
#include "oxVector.h"

class ceEntity;
class mpIterator;
class mpProperty;
class oxStreamIO;
class oxXMLElement;

namespace LuaPlus
{
class LuaObject;
}

class ssfPsAreaInfo
{
    MP_DECLARE_PROPERTY_SET(ssfPsAreaInfo)

public:
    enum : u16
    {
        E_CHUNK_VERSION = 1,
    };

    ssfPsAreaInfo() = default;
    virtual ~ssfPsAreaInfo() = default;

    virtual mpIterator& GetIterator(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    // The two properties from the node's children; false when a present value does not read.
    virtual bool ReadXML(const oxXMLElement* node);
    virtual bool IsUsable() const { return true; }
    // A chunk of version 1: the limits, then (version 1 on) the curve.
    virtual bool Serialize(oxStreamIO& stream);

    // (area - minimum) / (maximum - minimum), not clamped.
    f32 GetAreaPercent(f32 area) const;
    // The three-point curve at percent, clamped to [0, 1]; a curve with a
    // negative point is flat at 1.
    f32 GetEfficiency(f32 percent) const;
    // maximum >= minimum >= 0 and a range of at least 0.001.
    bool HasValidLimits() const;

    P2f m_AreaLimits{-1.0f, -1.0f};
    P3f m_AreaEfficiency{-1.0f, -1.0f, -1.0f};
};

// The zoning project's state: the entities it placed and holds, feedback texts
// and whether it can be built.
struct vplzProjectStatus
{
    // Empties the lists and the texts, clears the flag; true.
    bool Reset();
    // toLua: the entities go to the table as their script handles (the entity
    // manager's, 0 without one), with an empty feedback table and the flag. Else
    // the feedback texts (an element that is no string reads as an empty text)
    // and the flag are read back.
    bool ExchangeLua(LuaPlus::LuaObject& table, bool toLua);

    bool bIsValid = false;
    oxVString vFeedbacks;
    oxVector<ceEntity*> vPlacedEntities;
    oxVector<ceEntity*> vCurrentEntities;
    ceEntity* pProjectEntity = nullptr;
};

#pragma once
// One history step of the city (money, resources, contracts, citizens, tourists
// and firms, whole city and per richness level or firm type), and one turn of
// such steps.
#include "cbSave.h"
#include "mpPropertySet.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "oxTypes.h"
#include "oxVector.h"
#include "scBudgetStream.h"
#include "scHistoCitizen.h"
#include "scHistoFirm.h"
#include "scHistoRecords.h"
#include "scHistoTourist.h"

class mpIterator;
class mpProperty;
class scHistoTextWriter;

// A u32 count, then each element's own chunk. On load the list is resized to the
// count (checked against the bytes left first; every chunk takes a byte at least)
// and each element loads itself; the first element that fails ends the list.
// False when the count or an element fails.
template <class T>
bool scHistoSerializeList(oxStreamIO& stream, oxVector<T>& list, const char* what)
{
    u32 count = (u32)list.size();
    if (stream.SerializeU32(count) != 1)
        return false;
    if (stream.IsLoading())
    {
        if (!scCountFits(stream, count, 1))
        {
            OX_ERROR("SIM", "%s : %u records cannot fit in the chunk", what, count);
            return false;
        }
        list.resize(count);
    }
    for (T& element : list)
        if (!element.Serialize(stream))
            return false;
    return true;
}

class scHistoStep
{
    MP_DECLARE_PROPERTY_SET(scHistoStep)
public:
    enum : u16
    {
        E_CHUNK_VERSION = 3,
        E_PATH_ENTRIES = 10,
    };
    scHistoStep();
    virtual ~scHistoStep();
    // "Money", "FirmsAll", "FirmsType/T1".."T10", "CitizenAll", "CitizenRichness/R1".."R10".
    virtual mpIterator& GetIterator(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    // Version 3; versions 2 to 0 read what they hold and drop what they hold in
    // excess; version 0 leaves the firm members as they were. A member that fails
    // does not stop the next ones; the answer is then false.
    virtual bool Serialize(oxStreamIO& stream);
    virtual void WriteText(const char*, scHistoTextWriter&) const {}

    oxVector<scHistoContract> Contract;
    oxVector<scHistoResourceData> Resource;
    scHistoMoney Money;
    scHistoCitizen CitizenAll;
    scHistoTourist TouristAll;
    oxVector<scHistoCitizen> CitizenRichness;
    oxVector<scHistoTourist> TouristRichness;
    oxVector<scHistoFirm> FirmsType;
    scHistoFirm FirmsAll;
};

class scHistoTurn
{
    MP_DECLARE_PROPERTY_SET(scHistoTurn)
public:
    enum : u16
    {
        E_CHUNK_VERSION = 0,
        E_RESERVED_STEPS = 64,
    };
    scHistoTurn();
    virtual ~scHistoTurn();
    // "TurnNumber" and the step records "Step/S1" to "Step/S64" (elements 0 to 63
    // of Step; a path past the list's end resolves to nothing).
    virtual mpIterator& GetIterator(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    // Version 0: TurnNumber, then the step list.
    virtual bool Serialize(oxStreamIO& stream);
    virtual void WriteText(const char*, scHistoTextWriter&) const {}

    u32 TurnNumber = 0;
    oxVector<scHistoStep> Step;
};

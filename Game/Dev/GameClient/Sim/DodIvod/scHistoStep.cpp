/*
 * Saves and loads a history step and a turn of steps, and gives their members property paths. A
 * turn writes its number and then its steps, each in a chunk of its own, and a step hands the
 * stream to its members in a fixed order. Older step versions hold extra records, which are read
 * into locals to keep the stream in place.
 */
#include "scHistoStep.h"

#include <cstdio>

#include "mpIterator.h"
#include "mpPropertyManager.h"

MP_IMPLEMENT_PROPERTY_SET(scHistoStep)
MP_IMPLEMENT_PROPERTY_ACCESSORS(scHistoStep, GetIterator)
MP_IMPLEMENT_PROPERTY_SET(scHistoTurn)
MP_IMPLEMENT_PROPERTY_ACCESSORS(scHistoTurn, GetIterator)

namespace
{
// Elements 0 to count - 1 of the list under the numbered paths of the format.
template <class Owner, class Member>
void AggregateEntries(mpPropertySet<Owner>& set, mpPropertySet<Member>* records, oxVector<Member> Owner::*list,
                      const char* format, u32 count = scHistoStep::E_PATH_ENTRIES)
{
    // Without the member type's property set no paths are added.
    if (!records)
        return;
    // Paths are made for a fixed count, whatever the list's length: element 0 of FirmsType is
    // "FirmsType/T1", and an eleventh element is saved but has no path.
    for (u32 i = 0; i < count; ++i)
    {
        char path[32];
        std::snprintf(path, sizeof(path), format, i + 1);
        set.Aggregate(records, mpMakeAccessMethod<mpObjectVectorMemberAccessMethod<Owner, Member>>(list, i), path);
    }
}
} // namespace

void scHistoStep::s_FillPropertySet(mpPropertySet<scHistoStep>& set)
{
    using S = scHistoStep;
    if (mpPropertySet<scHistoMoney>* money = scHistoMoney::s_GetPropertySet())
        set.Aggregate(money, mpMakeAccessMethod<mpMemberAggregation<S, scHistoMoney>>(&S::Money), "Money");
    mpPropertySet<scHistoFirm>* firms = scHistoFirm::s_GetPropertySet();
    if (firms)
        set.Aggregate(firms, mpMakeAccessMethod<mpMemberAggregation<S, scHistoFirm>>(&S::FirmsAll), "FirmsAll");
    AggregateEntries(set, firms, &S::FirmsType, "FirmsType/T%u");
    mpPropertySet<scHistoCitizen>* citizens = scHistoCitizen::s_GetPropertySet();
    if (citizens)
        set.Aggregate(citizens, mpMakeAccessMethod<mpMemberAggregation<S, scHistoCitizen>>(&S::CitizenAll),
                      "CitizenAll");
    AggregateEntries(set, citizens, &S::CitizenRichness, "CitizenRichness/R%u");
}

scHistoStep::scHistoStep() = default;
scHistoStep::~scHistoStep() = default;

bool scHistoStep::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 v = tag.GetVersion();
    // A newer version is refused before any member is read, so the step stays unchanged.
    if (stream.IsLoading() && v > E_CHUNK_VERSION)
    {
        OX_ERROR("SIM", "scHistoStep::Serialize : unknown step record version %u", v);
        tag.Skip();
        return false;
    }
    const char* what = "scHistoStep::Serialize";
    bool ok = scHistoSerializeList(stream, Resource, what);
    // The call stands left of && so that it runs even after a failure; the other way round, the
    // member would be skipped.
    ok = scHistoSerializeList(stream, Contract, what) && ok;
    ok = Money.Serialize(stream) && ok;
    if (v == 0)
    {
        // Any version: the chunk is skipped unread.
        cbSerializeTag skipped(stream, 0xFF);
        ok = skipped.IsValid() && ok;
        skipped.Skip();
    }
    ok = TouristAll.Serialize(stream) && ok;
    if (v == 0)
    {
        // Version 0 has one more tourist list ahead of the richness list.
        oxVector<scHistoTourist> dropped;
        ok = scHistoSerializeList(stream, dropped, what) && ok;
    }
    ok = scHistoSerializeList(stream, TouristRichness, what) && ok;
    ok = CitizenAll.Serialize(stream) && ok;
    if (v <= 1)
    {
        // Versions 0 and 1 have an extra citizen list here.
        oxVector<scHistoCitizen> dropped;
        ok = scHistoSerializeList(stream, dropped, what) && ok;
    }
    ok = scHistoSerializeList(stream, CitizenRichness, what) && ok;
    if (v >= 1)
    {
        ok = scHistoSerializeList(stream, FirmsType, what) && ok;
        // Versions 1 and 2 keep one more firm record between FirmsType and FirmsAll.
        if (v <= 2)
        {
            scHistoFirm dropped;
            ok = dropped.Serialize(stream) && ok;
        }
        ok = FirmsAll.Serialize(stream) && ok;
    }
    // Passes over whatever a failed member left unread.
    if (stream.IsLoading())
        tag.Skip();
    return ok;
}

void scHistoTurn::s_FillPropertySet(mpPropertySet<scHistoTurn>& set)
{
    set.AddVariable("TurnNumber", &scHistoTurn::TurnNumber, mpEFlag_READONLY);
    AggregateEntries(set, scHistoStep::s_GetPropertySet(), &scHistoTurn::Step, "Step/S%u", E_RESERVED_STEPS);
}

// Reserves room for as many steps as have paths; the list itself starts empty.
scHistoTurn::scHistoTurn() { Step.reserve(E_RESERVED_STEPS); }
scHistoTurn::~scHistoTurn() = default;

bool scHistoTurn::Serialize(oxStreamIO& stream)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    // Unlike in a step, a failed TurnNumber leaves the list unread.
    const bool ok =
        stream.SerializeU32(TurnNumber) == 1 && scHistoSerializeList(stream, Step, "scHistoTurn::Serialize");
    if (stream.IsLoading())
        tag.Skip();
    return ok;
}

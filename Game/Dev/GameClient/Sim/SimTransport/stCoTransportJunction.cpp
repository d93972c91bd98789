/*
 * Holds what a transport junction owns: its connector, its outline and two arrays indexed by
 * attached plug, plus saving and loading. Lookups by plug turn the plug into its index in the
 * connector and use that index in the arrays, so the arrays must follow the connector's plug
 * order. Loading happens in two steps: Serialize reads the parts, then PostLoad checks the section
 * indices against the plugged lines. A connector that cannot be read is swapped for a fresh one
 * and set aside until OnDestroy or another such failure.
 */
#include "stCoTransportJunction.h"

#include <cfloat>
#include <cmath>

#include "cbSave.h"
#include "ceEntity.h"
#include "oxLog.h"
#include "oxStreamIO.h"
#include "sbGridManager.h"
#include "sbMoveContext.h"
#include "stCoTransportLine.h"
#include "stConnectorJunction.h"
#include "stConnectorPlug.h"
#include "stJunctionOutline.h"

namespace
{
const char* const kJunctionChannel = "SimTransport";
} // namespace

stCoTransportJunction::stCoTransportJunction() { BindPool("STCOTRANSPORTJUNCTION"); }

// OnDestroy nulls what it frees, so running it again here after an earlier call frees nothing
// twice.
stCoTransportJunction::~stCoTransportJunction() { stCoTransportJunction::OnDestroy(); }

void stCoTransportJunction::DropRetiredConnector()
{
    if (!m_pRetiredConnector)
        return;
    m_pRetiredConnector->Exit();
    delete m_pRetiredConnector;
    m_pRetiredConnector = nullptr;
}

// ---- component slots

bool stCoTransportJunction::OnCreate(ceEntity* entity, ceEntityPrototype* prototype)
{
    (void)entity;
    (void)prototype;
    // Frees the objects of an earlier OnCreate or load, which the new pointers would otherwise
    // leak.
    stCoTransportJunction::OnDestroy();
    m_pOutline = new stJunctionOutline(this);
    m_pConnector = new stConnectorJunction();
    m_pConnector->Init(this);
    return true;
}

bool stCoTransportJunction::OnDestroy()
{
    if (m_pConnector)
    {
        m_pConnector->Exit();
        delete m_pConnector;
        m_pConnector = nullptr;
    }
    DropRetiredConnector();
    delete m_pOutline;
    m_pOutline = nullptr;
    return true;
}

void stCoTransportJunction::OnEnable(bool enable)
{
    if (!enable)
        return;
    // Enabling gives the bounds' memory back: GetPlugBoundsFor returns null from here until the
    // array is sized again, as UpdateGeometry does.
    m_aPlugBounds.clear();
    m_aPlugBounds.shrink_to_fit();
}

void stCoTransportJunction::OnPositionHook(void* arg)
{
    if (m_pConnector)
        m_pConnector->OnValueHook(arg);
}

stConnectorBase* stCoTransportJunction::GetConnector() { return m_pConnector; }

sclCollisionShape* stCoTransportJunction::GetCollisionShape() { return m_pOutline; }

void stCoTransportJunction::GetCenter(P3f& out) const
{
    const stConnectorPlug* centre = m_pConnector ? m_pConnector->GetCentralPlug() : nullptr;
    out = centre ? centre->GetPosition() : P3f(0.f, 0.f, 0.f);
}

void stCoTransportJunction::GetHeightAt(f32& height, s32& section) const
{
    // Without a central plug the caller's height is left as it was, while the section is still set
    // to 0.
    if (const stConnectorPlug* centre = m_pConnector ? m_pConnector->GetCentralPlug() : nullptr)
        height = centre->GetPosition().z;
    section = 0;
}

// ---- plugs and limits

s32 stCoTransportJunction::IndexOfPlug(const stConnectorPlug* plug) const
{
    return plug && m_pConnector ? m_pConnector->FindPlugIndex(plug) : -1;
}

stJunctionLimit* stCoTransportJunction::GetLimitFor(const stConnectorPlug* plug)
{
    const s32 index = IndexOfPlug(plug);
    // The connector may have gained plugs since the limits were last sized, so an index past the
    // end gives null.
    return index >= 0 && (u32)index < m_aLimits.size() ? &m_aLimits[(u32)index] : nullptr;
}

const stJunctionLimit* stCoTransportJunction::GetLimitFor(const stConnectorPlug* plug) const
{
    const s32 index = IndexOfPlug(plug);
    return index >= 0 && (u32)index < m_aLimits.size() ? &m_aLimits[(u32)index] : nullptr;
}

stJunctionPlugBounds* stCoTransportJunction::GetPlugBoundsFor(const stConnectorPlug* plug)
{
    const s32 index = IndexOfPlug(plug);
    return index >= 0 && (u32)index < m_aPlugBounds.size() ? &m_aPlugBounds[(u32)index] : nullptr;
}

bool stCoTransportJunction::IsComponentPlugged(ceComponent* component) const
{
    // A null component casts to null and so counts as not plugged.
    auto* positioned = dynamic_cast<sbCoBasePosition*>(component);
    const stConnectorBase* connector = positioned ? positioned->GetConnector() : nullptr;
    if (!connector || !m_pConnector)
        return false;
    for (const stConnectorPlug* plug : m_pConnector->GetAttachedPlugs())
        if (plug && plug->GetOwner() == connector)
            return true;
    return false;
}

stCoTransportLine* stCoTransportJunction::GetPluggedLine(u32 index) const
{
    if (!m_pConnector || index >= m_pConnector->GetAttachedPlugs().size())
        return nullptr;
    const stConnectorPlug* plug = m_pConnector->GetAttachedPlugs()[index];
    const stConnectorBase* owner = plug ? plug->GetOwner() : nullptr;
    // Two owners are passed on the way: the plug belongs to a connector, and the connector to the
    // component that may be a line.
    return owner ? dynamic_cast<stCoTransportLine*>(owner->GetOwner()) : nullptr;
}

void stCoTransportJunction::ClearLimits()
{
    m_aLimits.clear();
    m_aPlugBounds.clear();
}

void stCoTransportJunction::SetLimitCount(u32 count) { stJunctionLimit::SetLimitCount(m_aLimits, count); }

u32 stCoTransportJunction::CheckLimitSections(cbSave* save)
{
    u32 reset = 0;
    for (u32 i = 0; i < m_aLimits.size(); ++i)
    {
        const stCoTransportLine* line = GetPluggedLine(i);
        // A plug without a line has no sections to check against, so its limit is kept.
        if (!line)
            continue;
        if (!m_aLimits[i].CheckSectionIndex((u32)line->GetSections(true).size()))
            ++reset;
    }
    if (reset > 0 && save)
        save->AddUnique(this);
    return reset;
}

void stCoTransportJunction::PostLoad(cbSave* save) { CheckLimitSections(save); }

void stCoTransportJunction::NotifyMoved()
{
    if (sbGridManager* grid = sbGridManager::s_FindInstance())
        grid->FireMove(GetEntity(), sbMoveContext());
}

// ---- height and reach

void stCoTransportJunction::UpdateHeight()
{
    if (!m_pConnector || !m_pConnector->GetCentralPlug())
        return;
    const f32 current = m_pConnector->GetCentralPlug()->GetPosition().z;
    const f32 height = stJunctionPlugBounds::ComputeHeight(m_aPlugBounds, current);
    // A NaN from damaged bounds never reaches the plugs.
    if (!std::isfinite(height))
    {
        OX_ERROR(kJunctionChannel, "Junction height from the plug bounds is not a number: kept at %f", current);
        return;
    }
    m_pConnector->SetHeight(height);
}

bool stCoTransportJunction::ComputeReach(const P2f& a, const P2f& b, f32& out) const
{
    // Stays at -FLT_MAX when no edge counts, so out means something only with a true result.
    out = -FLT_MAX;
    if (!m_pOutline)
        return false;
    const P2f ab = b - a;
    const f32 len2 = ab.x * ab.x + ab.y * ab.y;
    // Written this way round so that a NaN length is refused along with a zero one.
    if (!(len2 > 0.f))
        return false;
    const f32 len = std::sqrt(len2);
    const oxVector<P2f>& points = m_pOutline->GetPoints();
    const u32 n = (u32)points.size();
    bool found = false;
    for (u32 i = 0; i < n; ++i)
    {
        const P2f& p = points[i];
        const P2f& q = points[(i + 1) % n];
        // These projections carry the factor |ab|, so the span from a to b is 0 to len2. With a =
        // (0,0), b = (10,0) and an edge from (2,3) to (12,1), sp is 20 and sq 120 against a len2
        // of 100: the edge overlaps, its ends lie 3 and 1 to the left, and the reach is 3.
        const f32 sp = (p.x - a.x) * ab.x + (p.y - a.y) * ab.y;
        const f32 sq = (q.x - a.x) * ab.x + (q.y - a.y) * ab.y;
        if ((sp < 0.f && sq < 0.f) || (sp > len2 && sq > len2))
            continue;
        // Both ends count in full, even one lying outside the span.
        for (const P2f* end : {&p, &q})
        {
            const f32 left = (ab.x * (end->y - a.y) - ab.y * (end->x - a.x)) / len;
            out = left > out ? left : out;
        }
        found = true;
    }
    return found;
}

// ---- save

bool stCoTransportJunction::Serialize(oxStreamIO& stream, cbSave* savePointer)
{
    if (!savePointer)
        return false;
    cbSave& save = *savePointer;
    const bool reading = stream.IsLoading();
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
    {
        OX_ERROR(kJunctionChannel, "Transport junction: damaged chunk");
        return false;
    }
    const u16 version = tag.GetVersion();
    auto fail = [&]() {
        if (reading)
            tag.Skip();
        return false;
    };
    if (reading && version > E_CHUNK_VERSION)
    {
        OX_ERROR(kJunctionChannel, "Transport junction chunk version %u is unknown", (u32)version);
        return fail();
    }
    // The blocks from here on must keep their order, as each is read only from the version that
    // brought it in: a version 3 chunk holds the connector and the limits, but no layer values,
    // flag or outline.
    if (version >= 6 && !m_oLayerValues.Serialize(stream, save))
    {
        OX_ERROR(kJunctionChannel, "Transport junction: its layer values cannot be read");
        return fail();
    }
    // The mark is not part of the chunk, so a load drops it.
    if (reading)
        m_bMarkedInvalid = false;
    if (version >= 5)
    {
        u8 invalid = m_bInvalid ? 1 : 0;
        if (stream.SerializeU8(invalid) != 1)
        {
            OX_ERROR(kJunctionChannel, "Transport junction is truncated");
            return fail();
        }
        m_bInvalid = invalid != 0;
    }
    else if (reading)
        m_bInvalid = false;
    if (version >= 4)
    {
        if (!m_pOutline)
            m_pOutline = new stJunctionOutline(this);
        if (!m_pOutline->SerializeWith(stream, save))
            return fail();
    }
    if (version >= 2)
    {
        // Made here when OnCreate has not done so, as with the outline above.
        if (!m_pConnector)
        {
            m_pConnector = new stConnectorJunction();
            m_pConnector->Init(this);
        }
        if (!m_pConnector->Serialize(stream, save))
        {
            if (!reading)
                return fail();
            // The junction goes on with a fresh connector; the rebuild plugs
            // its lines in again. The failed one may already be registered
            // with the save, or hold slots still waiting for their pointers,
            // so it is not freed before the junction.
            OX_ERROR(kJunctionChannel, "Transport junction: its connector cannot be read, the junction is rebuilt");
            DropRetiredConnector();
            m_pRetiredConnector = m_pConnector;
            m_pConnector = new stConnectorJunction();
            m_pConnector->Init(this);
            save.AddUnique(this);
        }
    }
    if (version >= 3 && !stJunctionLimit::SerializeList(stream, m_aLimits))
    {
        // A list that failed is emptied rather than kept half read, so GetLimitFor gives null
        // until the rebuild.
        m_aLimits.clear();
        save.AddUnique(this);
        return fail();
    }
    return true;
}

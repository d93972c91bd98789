// What the line connector answers besides building its lanes: the patterns
// it uses, the masks of its metatracks and the clipping of pattern pieces to
// its sections.
#include "cmeMessage.h"
#include "sbSimMessenger.h"
#include "smtMetaJunction.h"
#include "smtMetaTrack.h"
#include "stCoTransportLine.h"
#include "stConnectorLine.h"
#include "stConnectorPlug.h"
#include "stTransportSection.h"
#include "strPsJunction.h"
#include "strPsTrack.h"

namespace
{
// The section's parameter range and the pattern length that turns a local
// first coordinate into a parameter; false without a section or a length.
bool SectionRange(const stConnectorBase* connector, u32 section, f32& lo, f32& hi, f32& length)
{
    const auto* line = dynamic_cast<const stCoTransportLine*>(connector->GetOwner());
    const stTransportSection* s = line ? line->GetSection(section) : nullptr;
    if (!s)
        return false;
    lo = s->GetLayoutStart();
    hi = s->GetLayoutEnd();
    length = line->GetDimension().x;
    return length != 0.0f;
}

P3f Along(const P3f& from, const P3f& to, f32 t) { return from + (to - from) * t; }

// The plug's owner for a metajunction at a plug, else the junction's owner.
stConnectorBase* EntryConnector(const smtMetaJunction* junction)
{
    if (const stConnectorPlug* plug = junction->GetPlug())
        if (plug->GetOwner())
            return plug->GetOwner();
    return junction->GetOwner();
}
} // namespace

bool stConnectorLine::UsesTrackPattern(const strTrackPattern* pattern) const
{
    const auto* line = dynamic_cast<const stCoTransportLine*>(m_pOwner);
    const u32 count = line ? line->GetSectionCount() : 0;
    for (u32 i = 0; i < count; ++i)
        if (line->GetSection(i)->GetTrackPattern() == pattern)
            return true;
    return false;
}

void stConnectorLine::UpdateTrackMasks()
{
    sbSimMessenger* messenger = sbSimMessenger::s_FindInstance();
    for (smtMetaTrack* track : m_vpMetaTracks)
    {
        if (!track)
            continue;
        track->ResetFlags();
        for (const smtMetaJunction* junction : track->GetIntermediates())
        {
            stConnectorBase* connector = junction ? EntryConnector(junction) : nullptr;
            if (!connector)
                continue;
            if (!connector->IsEndPoint())
                track->AddFlags(E_MASK_INNER_CONNECTOR);
            if (!connector->IsKindOf(stEConnectorKind_BUILDING) || !messenger)
                continue;
            u32 answer = 0;
            cmeMessage message(E_MESSAGE_BUILDING_TRACK_MASK, connector->GetEntity());
            message.SetParam<u32*>(0, &answer);
            messenger->Send(message);
            track->AddFlags(answer);
        }
    }
}

bool stConnectorLine::ClipToSectionRange(const strPsJunction* a, const strPsJunction* b, u32 section, P3f& out) const
{
    if (!a || !b)
        return false;
    const P3f& pa = a->GetLocalPos();
    const P3f& pb = b->GetLocalPos();
    out = pa;
    f32 lo = 0.0f, hi = 0.0f, length = 0.0f;
    if (!SectionRange(this, section, lo, hi, length))
        return false;
    const f32 ta = pa.x / length;
    const f32 tb = pb.x / length;
    // Each move divides by tb - ta, which is not 0 when one end is inside.
    if (ta < lo && tb >= lo)
        out = Along(pa, pb, (lo - ta) / (tb - ta));
    else if (ta > hi && tb < hi)
        out = Along(pa, pb, (hi - ta) / (tb - ta));
    return true;
}

bool stConnectorLine::ClipPieceToSection(const strPsTrack* piece, u32 section, P3f& start, P3f& end,
                                         P2f* parameters) const
{
    const strPsJunction* a = piece ? piece->GetJunction(0) : nullptr;
    const strPsJunction* b = piece ? piece->GetJunction(1) : nullptr;
    f32 lo = 0.0f, hi = 0.0f, length = 0.0f;
    if (!a || !b || !SectionRange(this, section, lo, hi, length))
        return false;
    const P3f& pa = a->GetLocalPos();
    const P3f& pb = b->GetLocalPos();
    const f32 ta = pa.x / length;
    const f32 tb = pb.x / length;
    P2f clipped(ta, tb);
    if (parameters)
        *parameters = clipped;
    if ((ta < lo && tb < lo) || (ta >= hi && tb >= hi))
        return false;
    // Past the test above, an end outside the range has the other inside or
    // beyond the far side: the divisors are never 0.
    start = pa;
    if (ta < lo)
    {
        start = Along(pa, pb, (lo - ta) / (tb - ta));
        clipped.x = lo;
    }
    else if (ta > hi)
    {
        start = Along(pa, pb, (hi - ta) / (tb - ta));
        clipped.x = hi;
    }
    end = pb;
    if (tb < lo)
    {
        end = Along(pb, pa, (lo - tb) / (ta - tb));
        clipped.y = lo;
    }
    else if (tb > hi)
    {
        end = Along(pb, pa, (hi - tb) / (ta - tb));
        clipped.y = hi;
    }
    if (parameters)
        *parameters = clipped;
    return true;
}

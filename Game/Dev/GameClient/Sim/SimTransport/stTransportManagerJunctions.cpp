// Junction building: at every junction point, lines that continue each other
// merge, a single line end meets a building, and two or more line ends get a
// junction.
#include <algorithm>
#include <cmath>

#include "ceEntityPrototype.h"
#include "scnFeedbackManager.h"
#include "stConnectorLine.h"
#include "stNetworkUpdateSupport.h"
#include "stPsTransportLine.h"
#include "stTransportFeedbackManager.h"
#include "stTransportManager.h"
#include "strPsPlug.h"

using namespace stNetworkUpdate;

namespace
{
bool PointLess(const P3f& a, const P3f& b)
{
    if (a.x != b.x)
        return a.x < b.x;
    if (a.y != b.y)
        return a.y < b.y;
    return a.z < b.z;
}

// Line end plugs in list order, each line by its entity: a replay meets them alike.
bool PlugLess(const stConnectorPlug* a, const stConnectorPlug* b)
{
    const ceEntity* ea = a->GetOwner() ? a->GetOwner()->GetEntity() : nullptr;
    const ceEntity* eb = b->GetOwner() ? b->GetOwner()->GetEntity() : nullptr;
    const s32 ia = ea ? ea->GetIndex() : -1;
    const s32 ib = eb ? eb->GetIndex() : -1;
    if (ia != ib)
        return ia < ib;
    const s32 ka = EndOf(LineOf(a->GetOwner()), a);
    const s32 kb = EndOf(LineOf(b->GetOwner()), b);
    if (ka != kb)
        return ka < kb;
    return a < b;
}
} // namespace

void stTransportManager::GetPlugsAt(const P3f& point, oxVector<stConnectorPlug*>& out) const
{
    const f32 jmd = GetJunctionMinDistance();
    for (stConnectorBase* connector : m_vpAreaConnectors)
    {
        if (m_bPreview && Contains(m_vpHiddenConnectors, connector))
            continue;
        const u32 count = connector->GetPlugCount();
        for (u32 i = 0; i < count; ++i)
        {
            stConnectorPlug* plug = connector->GetPlug(i);
            // A junction lists the plugs of the lines attached to it: in a preview, a real line
            // hidden behind its copy is no end at the point any more (its copy's ends are).
            if (!plug || (m_bPreview && Contains(m_vpHiddenConnectors, plug->GetOwner())))
                continue;
            const P3f& p = plug->GetPosition();
            if (std::fabs(p.x - point.x) < jmd && std::fabs(p.y - point.y) < jmd && std::fabs(p.z - point.z) < 10.0f)
                out.push_back(plug);
        }
    }
}

void stTransportManager::BuildJunctions()
{
    std::sort(m_vJunctionPoints.begin(), m_vJunctionPoints.end(), PointLess);
    m_vJunctionPoints.erase(std::unique(m_vJunctionPoints.begin(), m_vJunctionPoints.end()), m_vJunctionPoints.end());
    oxVector<stConnectorPlug*> plugs;
    for (u32 pass = 0; pass < 2; ++pass)
    {
        // A merge appends the far ends of its lines, which may move the list:
        // each point is read by index and copied. Points added in a pass are
        // met from the next pass on.
        const size_t count = m_vJunctionPoints.size();
        for (size_t index = 0; index < count; ++index)
        {
            const P3f point = m_vJunctionPoints[index];
            plugs.clear();
            GetPlugsAt(point, plugs);
            SortUnique(plugs);
            std::sort(plugs.begin(), plugs.end(), PlugLess);
            stCoTransportJunction* junction = nullptr;
            oxVector<stConnectorPlug*> buildingPlugs;
            oxVector<stConnectorPlug*> linePlugs;
            for (stConnectorPlug* plug : plugs)
            {
                stConnectorBase* owner = plug->GetOwner();
                if (!owner)
                    continue;
                if (owner->IsKindOf(stEConnectorKind_JUNCTION))
                    junction = JunctionOf(owner);
                else if (owner->IsKindOf(stEConnectorKind_BUILDING))
                    buildingPlugs.push_back(plug);
                else if (owner->IsKindOf(stEConnectorKind_LINE))
                    linePlugs.push_back(plug);
            }
            if (pass == 0)
            {
                if (linePlugs.size() != 2 || linePlugs[0]->GetOwner() == linePlugs[1]->GetOwner())
                    continue;
                if (-linePlugs[0]->GetSide().Dot(linePlugs[1]->GetSide()) <= 0.995f)
                    continue;
                stCoTransportLine* a = LineOf(linePlugs[0]->GetOwner());
                stCoTransportLine* b = LineOf(linePlugs[1]->GetOwner());
                if (!a || !b || PrototypeOf(a) != PrototypeOf(b))
                    continue;
                MergeLines(linePlugs[0]->GetOwner(), linePlugs[0], linePlugs[1]->GetOwner(), linePlugs[1], junction);
                continue;
            }
            if (!buildingPlugs.empty())
            {
                stConnectorPlug* building = buildingPlugs[0];
                if (linePlugs.size() == 1 && !m_bPreview && building->GetPsPlug() &&
                    building->GetPsPlug()->GetIsAttach())
                {
                    stConnectorPlug* plug = linePlugs[0];
                    stCoTransportLine* line = LineOf(plug->GetOwner());
                    const u32 side = EndOf(line, plug) == 0 ? 0u : 1u;
                    if (line && stConnectorLine::CanConnectPlug(building, PrototypeOf(line), side, true))
                    {
                        plug->Disconnect();
                        building->GetOwner()->AttachPlugTo(plug, building);
                    }
                }
                continue;
            }
            if (linePlugs.size() < 2)
                continue;
            // A merge at this point leaves fewer than two line ends: pass 0 already took it.
            BuildJunctionAt(point, linePlugs, junction);
        }
    }
}

void stTransportManager::BuildJunctionAt(const P3f& point, const oxVector<stConnectorPlug*>& linePlugs,
                                         stCoTransportJunction* found)
{
    stCoTransportJunction* junction = nullptr;
    if (found)
    {
        junction = GetEditableJunction(found);
        AddRebuilt(junction->GetConnector());
    }
    else
    {
        junction = CreateJunction(nullptr);
        if (!junction)
            return;
        junction->GetJunctionConnector()->GetCentralPlug()->SetPosition(point);
    }
    stConnectorJunction* connector = junction->GetJunctionConnector();
    // A preview's copy of a junction starts with the plugs of the real one; a real line this
    // preview edits is hidden behind its copy, whose ends (or those of its pieces) are the ones at
    // the junction now, so the real line's plug leaves the copy.
    if (m_bPreview && found)
    {
        oxVector<stConnectorPlug*> attached = connector->GetAttachedPlugs();
        const size_t before = attached.size();
        attached.erase(std::remove_if(attached.begin(), attached.end(),
                                      [this](const stConnectorPlug* plug) {
                                          return plug && Contains(m_vpHiddenConnectors, plug->GetOwner());
                                      }),
                       attached.end());
        if (attached.size() != before)
            connector->SetAttachedPlugs(attached);
    }
    bool invalid = false;
    stCoTransportLine* blamed = nullptr;
    for (stConnectorPlug* plug : linePlugs)
    {
        stCoTransportLine* line = LineOf(plug->GetOwner());
        const s32 end = EndOf(line, plug);
        if (!line || end < 0)
            continue;
        stConnectorPlug* otherEnd = line->GetPlug(1 - (u32)end);
        if (connector->HasPlug(otherEnd) && line->GetSectionCount(true) < 2)
            continue;
        if (m_bPreview)
        {
            const stPsTransportLine* section = line->GetPrototypeSection();
            bool allowed = !section || section->GetAllowIntersection();
            if (allowed && line->GetSectionCount(false) > 0)
            {
                const stTransportSection* touching =
                    line->GetSection(end == 0 ? 0u : line->GetSectionCount(false) - 1u, false);
                const ceEntityPrototype* foundation = touching ? touching->GetFoundation().m_pPrototype : nullptr;
                const auto* foundationLine = foundation ? dynamic_cast<const stPsTransportLine*>(foundation->GetSection(
                                                              stCoTransportLine::E_SECTION_TRANSPORTLINE, false))
                                                        : nullptr;
                allowed = !foundationLine || foundationLine->GetAllowIntersection();
            }
            if (!allowed)
            {
                invalid = true;
                if (line->m_pPreviewSource && (!blamed || line->m_uPreviewStamp >= blamed->m_uPreviewStamp))
                    blamed = line;
            }
        }
        if (!m_bPreview || line->m_uPreviewStamp != 0)
        {
            plug->Disconnect();
            connector->AttachPlugTo(plug, connector->GetCentralPlug());
        }
        else if (!connector->HasPlug(plug))
        {
            oxVector<stConnectorPlug*> attached = connector->GetAttachedPlugs();
            attached.push_back(plug);
            connector->SetAttachedPlugs(attached);
        }
    }
    // A new junction starts from the values of the sections that touch it.
    if (!m_bPreview && !found)
        for (stConnectorPlug* plug : connector->GetAttachedPlugs())
            if (stCoTransportLine* line = LineOf(plug->GetOwner()); line && line->GetSectionCount(true) > 0)
            {
                const u32 index = EndOf(line, plug) == 0 ? 0u : line->GetSectionCount(true) - 1u;
                junction->GetLayerValues().MergeMax(line->GetSection(index, true)->GetLayerValues());
            }
    if (m_bPreview && invalid)
    {
        junction->SetInvalid(true);
        if (stTransportFeedbackManager* feedback = GetFeedbackManager())
            feedback->AddFeedback(scnEFeedbackStandardInfo_ERROR_ROAD_INVALID_JUNCTION,
                                  blamed && blamed->m_pPreviewSource ? blamed->m_pPreviewSource->GetEntity() : nullptr,
                                  connector->GetCentralPlug()->GetPosition());
    }
}

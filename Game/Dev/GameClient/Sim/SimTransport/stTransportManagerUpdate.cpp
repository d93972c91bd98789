// The network update: the change set applied either as a preview on editable
// copies or as a commit, the area it gathers, the copies and new pieces it
// makes, and the rebuild order of a commit.
#include <algorithm>
#include <cfloat>

#include "ceEntityManager.h"
#include "ceEntityPrototype.h"
#include "cmNotification.h"
#include "cmeMessage.h"
#include "oxLog.h"
#include "sbPlacementRuler.h"
#include "sbSimMessenger.h"
#include "sclCollisionManager.h"
#include "sclTransportLineShape.h"
#include "sltCoLayouts.h"
#include "stJunctionOutline.h"
#include "stNetworkUpdateSupport.h"
#include "stPath.h"
#include "stPathfinder.h"
#include "stTransportFeedbackManager.h"
#include "stTransportManager.h"
#include "stTransportRouteManager.h"

using namespace stNetworkUpdate;

namespace
{
// Applies the collected change set to the road network, either as a preview on pooled entities or
// as a commit. UpdateNetwork empties the working lists and ProcessChangeSet gathers the area,
// trims lines and cuts placed lines into pieces. FinishPreview or CommitChanges then widens the
// rebuilt connectors to the touched components and passes those to RebuildComponents. The steps
// talk through member lists, so their order matters. m_bPreview decides where new entities come
// from, and a nonzero preview stamp marks a piece that may be edited directly.
const char* const kUpdateChannel = "SimTransport";
constexpr s32 kBasePositionType = 26;

// Gives null for a null component too, because dynamic_cast passes null through, so a caller need
// not test its argument first.
stConnectorBase* ConnectorOfComponent(ceComponent* component)
{
    auto* position = dynamic_cast<sbCoBasePosition*>(component);
    return position ? position->GetConnector() : nullptr;
}

// The bounds of every section volume of the line's shape; a shape without
// built volumes gives its full sections' points widened by half the road.
void CollectVolumeBounds(stCoTransportLine* line, oxVector<mmAABB>& out)
{
    sclTransportLineShape* shape = line ? line->GetShape() : nullptr;
    if (!shape)
        return;
    sclBox2D box;
    shape->GetBoundingBox(box, 0.0f);
    bool any = false;
    for (u32 i = 0; i < shape->GetVolumeCount(); ++i)
        if (const sclSectionVolume* volume = shape->GetVolume(i); volume && !volume->IsEmpty())
        {
            out.push_back(volume->GetBounds());
            any = true;
        }
    // The fallback runs only if no volume gave bounds, so a line is never measured in both ways.
    if (any || line->GetSectionCount(true) == 0)
        return;
    // With a road 8 wide, half is 4, and a section from (0, 0) to (10, 0) gives bounds from (-4,
    // -4) to (14, 4). The height range is not widened.
    const f32 half = 0.5f * line->GetDimension().y;
    const oxVector<stTransportSection>& sections = line->GetSections(true);
    for (u32 i = 0; i < sections.size(); ++i)
    {
        mmAABB bounds;
        bounds.AddPoint(sections[i].GetStart());
        // The last section has no following start, so its far point comes from the plug at the
        // road's end.
        bounds.AddPoint(i + 1 < sections.size() ? sections[i + 1].GetStart() : line->GetPlug(1)->GetPosition());
        bounds.p0 -= P3f(half, half, 0.0f);
        bounds.p1 += P3f(half, half, 0.0f);
        out.push_back(bounds);
    }
}
} // namespace

f32 stTransportManager::GetJunctionMinDistance() const
{
    const sbPlacementRuler* ruler = sbPlacementRuler::s_FindInstance();
    return ruler ? ruler->GetJunctionMinDistance() : 0.01f;
}

bool stTransportManager::IsClose2D(const P3f& a, const P3f& b) const
{
    const f32 d = GetJunctionMinDistance();
    // Tests each axis by itself, so the range is a square and not a circle. With a distance of 5,
    // an offset of (4, 4) is close although it is about 5.66 away; an offset of exactly 5 is not.
    return std::fabs(a.x - b.x) < d && std::fabs(a.y - b.y) < d;
}

bool stTransportManager::IsClose3D(const P3f& a, const P3f& b) const
{
    // Roads that cross at different levels are kept apart: with equal x and y, a height difference
    // of 12 is not close.
    return IsClose2D(a, b) && std::fabs(a.z - b.z) < 10.0f;
}

void stTransportManager::PostShow(ceEntity* entity, bool show, u32 value)
{
    sbSimMessenger* messenger = sbSimMessenger::s_FindInstance();
    // A null entity is ignored here, which lets HideEntities pass on a connector's entity without
    // testing it.
    if (!messenger || !entity)
        return;
    cmeMessage message(E_MESSAGE_SHOW_ENTITY, entity);
    message.SetParam<u8>(0, show ? 1 : 0);
    message.SetParam<u32>(4, value);
    messenger->Send(message);
}

void stTransportManager::SendDestroy(ceEntity* entity)
{
    if (sbSimMessenger* messenger = sbSimMessenger::s_FindInstance(); messenger && entity)
        messenger->Send(cmeMessage(E_MESSAGE_DESTROY_ENTITY, entity));
}

// Returns a pooled entity to a neutral state before it is used again. A stamp or source left
// behind would make the next user of the entity look like an editable copy or a derived piece of
// some older line.
void stTransportManager::ReleasePooledEntity(ceEntity* entity)
{
    PostShow(entity, false, 0);
    if (stCoTransportLine* line = LineOf(entity))
    {
        for (u32 end = 0; end < 2; ++end)
            if (stConnectorPlug* plug = line->GetPlug(end))
                plug->Disconnect();
        line->ClearSections();
        line->m_uPreviewStamp = 0;
        line->m_pPreviewSource = nullptr;
        line->m_bRebuildWithJunction = false;
    }
    auto* junction =
        entity
            ? dynamic_cast<stCoTransportJunction*>(entity->GetComponentExact(stCoTransportJunction::E_COMPONENT_TYPE))
            : nullptr;
    if (junction)
    {
        if (stConnectorJunction* connector = junction->GetJunctionConnector())
            connector->SetAttachedPlugs({});
        junction->ClearLimits();
        junction->SetPreviewStamp(0);
        junction->SetInvalid(false);
    }
}

void stTransportManager::HideEntities(bool hide)
{
    // Works from the list of hidden connectors, so showing the originals again has to come before
    // that list is cleared.
    for (stConnectorBase* connector : m_vpHiddenConnectors)
        PostShow(connector->GetEntity(), !hide, 0);
}

void stTransportManager::ResetPreviewState()
{
    // Lines first: their plugs leave the pooled junctions before those empty.
    auto release = [this](ceEntity* entity) { ReleasePooledEntity(entity); };
    m_oPreviewPool.ReleaseAll(release);
    // The list itself is left alone. UpdateNetwork clears it after this call; clearing it earlier
    // would leave the originals hidden.
    HideEntities(false);
}

void stTransportManager::DropUpdateState()
{
    HideEntities(false);
    m_oPreviewPool.ReleaseAll([this](ceEntity* entity) { ReleasePooledEntity(entity); });
    // The release callback has to run while the pool still holds its entities, so the pool is
    // emptied last.
    m_oPreviewPool.Clear();
    m_oChangeSet.Reset();
    m_vpAreaConnectors.clear();
    m_vpAreaLines.clear();
    m_vJunctionPoints.clear();
    m_vpRebuiltConnectors.clear();
    m_vpDiscarded.clear();
    m_vpCutAtJunctions.clear();
    m_vPreviewCopies.clear();
    m_vJunctionCopies.clear();
    m_vpDerivedLines.clear();
    m_vpDerivedJunctions.clear();
    m_vpHiddenConnectors.clear();
    m_vpTouched.clear();
    m_bPreview = false;
}

void stTransportManager::ClearChanges(bool restore)
{
    // With restore, the preview is taken down and the originals are shown again. Without it, only
    // the change set and the results of the last update are dropped, and whatever is on show
    // stays.
    if (restore)
    {
        HideEntities(false);
        m_oPreviewPool.ReleaseAll([this](ceEntity* entity) { ReleasePooledEntity(entity); });
        m_vpHiddenConnectors.clear();
        m_vPreviewCopies.clear();
        m_vJunctionCopies.clear();
    }
    m_oChangeSet.Reset();
    m_vpTouched.clear();
    m_vpDerivedLines.clear();
    m_vpDerivedJunctions.clear();
}

bool stTransportManager::UpdateNetwork(bool preview)
{
    if (preview)
    {
        if (stTransportFeedbackManager* feedback = GetFeedbackManager())
            feedback->ClearFeedbacks();
    }
    else
        cmNotification::SendAll(255, E_NOTIFY_NETWORK_UPDATE_BEGIN, 0, nullptr);
    // Must come before the lists are cleared, because it needs the hidden connectors of the
    // previous update to show them again.
    ResetPreviewState();
    // m_vpDiscarded and m_vpCutAtJunctions are not emptied here. They hold pending work that the
    // finishing step takes over.
    m_vpAreaConnectors.clear();
    m_vpAreaLines.clear();
    m_vpRebuiltConnectors.clear();
    m_vpTouched.clear();
    m_vJunctionPoints.clear();
    m_vpHiddenConnectors.clear();
    m_vPreviewCopies.clear();
    m_vJunctionCopies.clear();
    m_vpDerivedLines.clear();
    m_vpDerivedJunctions.clear();
    // Only a preview raises this counter, so pieces made in a commit carry the stamp 0.
    m_uCreationCounter = 0;
    m_bPreview = preview;
    m_bSplitCapReported = false;
    // The result is false only for an empty change set. The finishing step runs in either case,
    // which also keeps the begin and end notifications of a commit paired.
    const bool result = ProcessChangeSet();
    if (preview)
        FinishPreview();
    else
    {
        CommitChanges();
        cmNotification::SendAll(255, E_NOTIFY_NETWORK_UPDATE_END, 0, nullptr);
    }
    return result;
}

bool stTransportManager::ProcessChangeSet()
{
    PrepareRouteRecords();
    if (m_oChangeSet.IsEmpty())
        return false;
    const stESplittingForceMode mode = m_SplitMode.Get();
    // The forced modes win over the request: FORCE_NOT_USING turns splitting off even if it was
    // asked for, and FORCE_USING turns it on without a request.
    const bool split = (m_oChangeSet.m_bSplitRequest && mode != stESplittingForceMode_FORCE_NOT_USING) ||
                       mode == stESplittingForceMode_FORCE_USING;
    // Comes first, so the area is measured from the extent the lines have before they are trimmed
    // or detached.
    ComputeArea(split);
    TrimLines();
    ReplaceLinePrototypes();
    RefreshLines();
    for (ceEntity* entity : m_oChangeSet.m_vpRemovedLines)
        if (stCoTransportLine* line = LineOf(entity))
            DetachLine(line);
    SnapDanglingEnds();
    for (ceEntity* entity : m_oChangeSet.m_vpPlacedLines)
    {
        // Each placed line of a preview gets its own number, 1 for the first and 2 for the second,
        // and the pieces made for it are stamped with it. A line without sections uses up a number
        // as well.
        if (m_bPreview)
            ++m_uCreationCounter;
        stCoTransportLine* placed = LineOf(entity);
        if (!placed || placed->GetSectionCount(true) == 0)
            continue;
        oxVector<stCoTransportLine*> pieces;
        SplitOverlaps(placed, pieces, 0);
        // The overlaps are split off first, and each remaining piece is then crossed and cut by
        // itself. The accepted list starts empty for each piece, so one piece's crossings never
        // cut another.
        for (stCoTransportLine* piece : pieces)
        {
            oxVector<stCrossingPoint> accepted;
            RunCrossings(piece, placed, accepted);
            CutPieceAtCrossings(piece, placed, accepted);
        }
    }
    // Runs once after the loop, when the pieces of all placed lines exist.
    ReattachRouteRecords();
    BuildJunctions();
    return true;
}

void stTransportManager::ComputeArea(bool split)
{
    oxVector<mmAABB> bounds;
    const oxVector<ceEntity*>* lists[] = {&m_oChangeSet.m_vpPlacedLines, &m_oChangeSet.m_vpRefreshedLines,
                                          &m_oChangeSet.m_vpRemovedLines, &m_oChangeSet.m_vpPrototypeChangeLines};
    // All four kinds of change add to the bounds, so the surroundings of a removed road are
    // gathered just like those of a new one.
    for (const oxVector<ceEntity*>* list : lists)
        for (ceEntity* entity : *list)
            CollectVolumeBounds(LineOf(entity), bounds);
    if (!split)
    {
        m_oChangeSet.ComputeArea(bounds, E_AREA_MARGIN);
        GatherArea(m_oChangeSet.m_oArea);
    }
    else
    {
        m_oChangeSet.ComputeSplitBoxes(bounds, E_AREA_MARGIN);
        // Each box is searched by itself, so the ground between two distant boxes is left out,
        // where a single area would take it in.
        for (const mmAABB& box : m_oChangeSet.m_vSplitBoxes)
        {
            sbChangeArea area;
            area.m_fMinX = box.p0.x;
            area.m_fMinY = box.p0.y;
            area.m_fMaxX = box.p1.x;
            area.m_fMaxY = box.p1.y;
            GatherArea(area);
        }
    }
    SortAreaConnectors();
}

void stTransportManager::GatherArea(const sbChangeArea& area)
{
    sclCollisionManager* collisions = sclCollisionManager::s_FindInstance();
    if (!collisions || area.IsEmpty())
        return;
    sclBox2D box;
    box.x0 = area.m_fMinX;
    box.y0 = area.m_fMinY;
    box.x1 = area.m_fMaxX;
    box.y1 = area.m_fMaxY;
    std::vector<sclCollisionShape*> shapes;
    collisions->GetShapesInRect(box, shapes);
    for (sclCollisionShape* shape : shapes)
    {
        if (shape->IsType(sclECollisionType_TRANSPORTLINE))
            AppendOnce(m_vpAreaLines, static_cast<sclTransportLineShape*>(shape)->GetLine());
        // Lines are added once, but connectors go in unchecked: one that lies in two split boxes
        // is pushed twice before the sort.
        if (stConnectorBase* connector = ConnectorOfShape(shape))
            m_vpAreaConnectors.push_back(connector);
    }
}

void stTransportManager::SortAreaConnectors()
{
    SortByEntity(m_vpAreaConnectors);
    // Lines that the ordering ranks as equal keep the order in which they were gathered.
    std::stable_sort(m_vpAreaLines.begin(), m_vpAreaLines.end(),
                     [](const ceComponent* a, const ceComponent* b) { return s_ProcessingLess(a, b); });
}

void stTransportManager::AddJunctionPoint(const P3f& point, bool once)
{
    // With once set, a point already in the list is skipped; without it, repeated points are kept.
    if (!once || !Contains(m_vJunctionPoints, point))
        m_vJunctionPoints.push_back(point);
}

void stTransportManager::AddAreaConnector(stConnectorBase* connector) { AppendOnce(m_vpAreaConnectors, connector); }

void stTransportManager::AddRebuilt(stConnectorBase* connector)
{
    // Duplicates are allowed here. CommitChanges and FinishPreview both run SortUnique over the
    // list before they walk it.
    if (connector)
        m_vpRebuiltConnectors.push_back(connector);
}

void stTransportManager::AddTouched(ceComponent* component)
{
    // Repeats are accepted for the same reason: the finishing step sorts the touched list and
    // removes them before the rebuild.
    if (component)
        m_vpTouched.push_back(component);
}

// Takes the entity from the pool in a preview and from the entity manager in a commit. The result
// is null if there is no entity or if the prototype has no line component, so a caller has to be
// ready to skip the piece.
stCoTransportLine* stTransportManager::CreateLine(ceEntityPrototype* prototype, bool registered)
{
    ceEntity* entity = nullptr;
    bool created = false;
    if (m_bPreview)
    {
        entity = m_oPreviewPool.Acquire(prototype, created);
        // Release hides an entity, so one taken from the pool has to be shown again.
        if (entity)
            PostShow(entity, true, 0);
    }
    else if (ceEntityManager* entities = ceEntityManager::s_FindInstance(); entities && prototype)
        entity = entities->CreateEntity(prototype, true);
    if (!entity)
    {
        OX_ERROR(kUpdateChannel, "stTransportManager: no line entity could be made; the piece is skipped");
        return nullptr;
    }
    stCoTransportLine* line = LineOf(entity);
    if (!line)
    {
        OX_LOG(kUpdateChannel, oxLogType_ERROR_BUILD, "Invalid road prototype <%s>, check entity type",
               prototype->GetFilename().c_str());
        return nullptr;
    }
    line->m_uPreviewStamp = m_uCreationCounter;
    if (registered)
        Register(line);
    return line;
}

void stTransportManager::Register(stCoTransportLine* line)
{
    // The rebuilt list serves the finishing step, while the two area lists let the later steps of
    // this same update find the new line.
    AddRebuilt(line->GetConnector());
    AddAreaConnector(line->GetConnector());
    AppendOnce(m_vpAreaLines, line);
}

stCoTransportJunction* stTransportManager::CreateJunction(ceEntityPrototype* prototype)
{
    if (!prototype)
    {
        // Without a given prototype the default is looked up on first use and then kept, so later
        // junctions skip the lookup.
        if (!m_pJunctionPrototype)
            if (ceEntityManager* entities = ceEntityManager::s_FindInstance())
                m_pJunctionPrototype = entities->GetPrototype(s_szJunctionPrototype);
        prototype = m_pJunctionPrototype;
    }
    ceEntity* entity = nullptr;
    bool created = false;
    if (m_bPreview)
    {
        entity = m_oPreviewPool.Acquire(prototype, created);
        if (entity)
            PostShow(entity, true, 0);
    }
    else if (ceEntityManager* entities = ceEntityManager::s_FindInstance(); entities && prototype)
        entity = entities->CreateEntity(prototype, true);
    auto* junction =
        entity
            ? dynamic_cast<stCoTransportJunction*>(entity->GetComponentExact(stCoTransportJunction::E_COMPONENT_TYPE))
            : nullptr;
    if (!junction)
    {
        OX_ERROR(kUpdateChannel, "stTransportManager: no junction entity could be made; the point is skipped");
        return nullptr;
    }
    junction->SetPreviewStamp(m_uCreationCounter);
    AddRebuilt(junction->GetConnector());
    AddAreaConnector(junction->GetConnector());
    return junction;
}

// Gives the line that an edit may change. In a commit, or for a line that is already stamped, this
// is the line itself. In a preview an original is copied, and if that fails the original comes
// back, so a caller can compare the result with its argument. It does not look for an earlier
// copy; FindEditableLine does.
stCoTransportLine* stTransportManager::GetEditableLine(stCoTransportLine* line)
{
    if (!m_bPreview || !line || line->m_uPreviewStamp != 0)
        return line;
    ceEntity* entity = line->GetEntity();
    stCoTransportLine* copy = CreateLine(entity ? entity->GetPrototype() : nullptr, true);
    if (!copy)
        return line;
    copy->m_uPreviewStamp = m_uCreationCounter;
    copy->m_bRebuildWithJunction = line->m_bRebuildWithJunction;
    for (u32 end = 0; end < 2; ++end)
    {
        copy->GetPlug(end)->SetPosition(line->GetPlug(end)->GetPosition());
        copy->GetPlug(end)->SetSide(line->GetPlug(end)->GetSide());
    }
    // CopyFrom takes the index of the last section: five sections give 0 to 4. A line without
    // sections passes 0, as subtracting 1 from an unsigned 0 would wrap round to a huge index.
    copy->CopyFrom(*line, 0, line->GetSectionCount(true) ? line->GetSectionCount(true) - 1 : 0);
    // A copy of a copy points at the first original and not at the copy between them, so pieces
    // can be matched to the real road in one step.
    copy->m_pPreviewSource = line->m_pPreviewSource ? line->m_pPreviewSource : line;
    m_vPreviewCopies.push_back({line, copy});
    // CreateLine has already put the copy into the area. The original has to leave it, or later
    // steps would meet the same road twice.
    Erase(m_vpAreaConnectors, line->GetConnector());
    Erase(m_vpAreaLines, line);
    AppendOnce(m_vpHiddenConnectors, line->GetConnector());
    return copy;
}

stCoTransportLine* stTransportManager::FindEditableLine(stCoTransportLine* line)
{
    // Looks for an existing copy first, so one original does not get a second copy when it is
    // reached from both of its ends.
    for (const auto& pair : m_vPreviewCopies)
        if (pair.first == line)
            return pair.second;
    return GetEditableLine(line);
}

stCoTransportJunction* stTransportManager::GetEditableJunction(stCoTransportJunction* junction)
{
    if (!m_bPreview || !junction || junction->GetPreviewStamp() != 0)
        return junction;
    // The lookup is built in here, unlike for lines: asking twice for the same junction gives the
    // same copy.
    for (const auto& pair : m_vJunctionCopies)
        if (pair.first == junction)
            return pair.second;
    ceEntity* entity = junction->GetEntity();
    stCoTransportJunction* copy = CreateJunction(entity ? entity->GetPrototype() : nullptr);
    if (!copy)
        return junction;
    // Zero is the stamp of an original, so a copy made before the counter's first step is stamped
    // 1.
    copy->SetPreviewStamp(m_uCreationCounter ? m_uCreationCounter : 1);
    copy->CopyLayerValues(*junction);
    // The copy stands for the junction: it lists the same plugs, whose own links stay.
    copy->GetJunctionConnector()->SetAttachedPlugs(junction->GetJunctionConnector()->GetAttachedPlugs());
    P3f centre;
    junction->GetCenter(centre);
    copy->GetJunctionConnector()->GetCentralPlug()->SetPosition(centre);
    m_vJunctionCopies.push_back({junction, copy});
    Erase(m_vpAreaConnectors, junction->GetConnector());
    // Only noted here. The original stays visible until FinishPreview hides the whole list at its
    // end.
    AppendOnce(m_vpHiddenConnectors, junction->GetConnector());
    return copy;
}

// Takes a component out of the running update without destroying it. A commit later disables its
// entity and sends the destroy message, while a preview returns the entity to the pool.
void stTransportManager::DiscardComponent(ceComponent* component)
{
    stConnectorBase* connector = ConnectorOfComponent(component);
    Erase(m_vpAreaConnectors, connector);
    // Once off this list, a discarded original can no longer be shown again by HideEntities.
    Erase(m_vpHiddenConnectors, connector);
    Erase(m_vpRebuiltConnectors, connector);
    if (auto* line = dynamic_cast<stCoTransportLine*>(component))
        Erase(m_vpAreaLines, line);
    AppendOnce(m_vpDiscarded, component);
}

// Rebuilds lines and junctions together in fixed stages, each finished for all pieces before the
// next begins, because a line can depend on two junctions and a junction on several lines. Ends
// are fitted first, then junctions get geometry, heights and outlines, and only then are the lines
// cut and given their layouts.
void stTransportManager::RebuildComponents(const oxVector<ceComponent*>& components)
{
    oxVector<stCoTransportLine*> lines;
    oxVector<stCoTransportJunction*> junctions;
    for (ceComponent* component : components)
    {
        if (auto* line = dynamic_cast<stCoTransportLine*>(component))
            lines.push_back(line);
        else if (auto* junction = dynamic_cast<stCoTransportJunction*>(component))
            junctions.push_back(junction);
    }
    SetRebuildList(components);
    // Counts down with an unsigned index: the test comes before the decrement, so an empty list
    // never enters the loop.
    for (size_t i = lines.size(); i-- > 0;)
        lines[i]->ResetCutSections();
    for (stCoTransportLine* line : lines)
        line->FitEnds();
    for (stCoTransportJunction* junction : junctions)
    {
        junction->UpdateGeometry();
        stConnectorJunction* connector = junction->GetJunctionConnector();
        const u32 count = connector ? (u32)connector->GetAttachedPlugs().size() : 0;
        // Only lines that are part of this rebuild are adjusted; an attached line outside the list
        // keeps its shape.
        for (u32 i = 0; i < count; ++i)
            if (stCoTransportLine* line = junction->GetPluggedLine(i); line && Contains(lines, line))
            {
                line->CheckTooShort();
                line->ConstrainJunctionHeights();
            }
    }
    // A separate loop, so heights are taken only after every junction has its geometry and the
    // attached lines have been constrained.
    for (stCoTransportJunction* junction : junctions)
    {
        junction->UpdateHeight();
        sclBox2D box;
        if (stJunctionOutline* outline = junction->GetOutline())
            outline->Rebuild(box);
    }
    // Waits for the last outline, as a line may have to be cut at a junction at each end.
    for (stCoTransportLine* line : lines)
        line->CutAtJunctions();
    // Layouts come after the cutting, so they are built for the sections that remain.
    for (size_t i = lines.size(); i-- > 0;)
    {
        lines[i]->BuildLayoutRuns();
        lines[i]->AssignSectionPatterns();
    }
    for (stCoTransportJunction* junction : junctions)
        junction->NotifyMoved();
    ClearRebuildList();
}

// Widens the rebuilt connectors to the components that have to be rebuilt with them. For a
// junction J with line A leading on to junction K, it adds J, A and K; for a rebuilt line it adds
// the line and whatever is connected at its two ends.
void stTransportManager::CollectTouchedFromRebuilt()
{
    for (stConnectorBase* connector : m_vpRebuiltConnectors)
    {
        AddTouched(connector->GetOwner());
        if (stCoTransportJunction* junction = JunctionOf(connector))
        {
            for (stConnectorPlug* plug : junction->GetJunctionConnector()->GetAttachedPlugs())
            {
                stCoTransportLine* line = LineOf(plug->GetOwner());
                if (!line)
                    continue;
                AddTouched(line);
                for (u32 end = 0; end < 2; ++end)
                    if (stConnectorBase* other = line->GetPlug(end)->GetConnectedConnector();
                        other && other != connector)
                        AddTouched(other->GetOwner());
            }
        }
        else if (stCoTransportLine* line = LineOf(connector))
            for (u32 end = 0; end < 2; ++end)
                if (stConnectorBase* other = line->GetPlug(end)->GetConnectedConnector(); other && other != connector)
                    AddTouched(other->GetOwner());
    }
    // AddTouched may grow the member list and invalidate a loop over it, so a copy is walked.
    // Junctions added in this step are therefore not widened again.
    const oxVector<ceComponent*> touched = m_vpTouched;
    for (ceComponent* component : touched)
        if (auto* junction = dynamic_cast<stCoTransportJunction*>(component))
            for (stConnectorPlug* plug : junction->GetJunctionConnector()->GetAttachedPlugs())
                if (stCoTransportLine* line = LineOf(plug->GetOwner()); line && line->m_bRebuildWithJunction)
                {
                    AddTouched(line);
                    for (u32 end = 0; end < 2; ++end)
                        if (stConnectorBase* other = line->GetPlug(end)->GetConnectedConnector();
                            other && other != junction->GetConnector())
                            AddTouched(other->GetOwner());
                }
}

void stTransportManager::CollectDerivedPieces()
{
    m_vpDerivedLines.clear();
    m_vpDerivedJunctions.clear();
    for (ceComponent* component : m_vpTouched)
    {
        if (auto* line = dynamic_cast<stCoTransportLine*>(component); line && line->m_pPreviewSource)
            m_vpDerivedLines.push_back(line);
        if (auto* junction = dynamic_cast<stCoTransportJunction*>(component))
            for (stConnectorPlug* plug : junction->GetJunctionConnector()->GetAttachedPlugs())
                if (stCoTransportLine* line = LineOf(plug->GetOwner()); line && line->m_pPreviewSource)
                {
                    m_vpDerivedJunctions.push_back(junction);
                    // One derived line is enough; leaving the loop keeps the junction from being
                    // listed once per line.
                    break;
                }
    }
}

static void SortInProcessingOrder(oxVector<ceComponent*>& list)
{
    // Duplicates are removed first, and the order this leaves decides between components that the
    // processing order ranks as equal.
    SortUnique(list);
    std::stable_sort(list.begin(), list.end(), stTransportManager::s_ProcessingLess);
}

// Makes the update final. The geometry is rebuilt first, then the paths are collected, the touched
// and discarded entities are disabled, the discarded ones are destroyed and the touched ones
// enabled again. Building connectors and paths are refreshed last, when the new network stands.
void stTransportManager::CommitChanges()
{
    SortUnique(m_vpRebuiltConnectors);
    CollectTouchedFromRebuilt();
    SortInProcessingOrder(m_vpTouched);
    SortInProcessingOrder(m_vpDiscarded);
    // A discarded component is never rebuilt.
    m_vpTouched.erase(std::remove_if(m_vpTouched.begin(), m_vpTouched.end(),
                                     [this](ceComponent* c) { return Contains(m_vpDiscarded, c); }),
                      m_vpTouched.end());
    CollectDerivedPieces();
    RebuildComponents(m_vpTouched);
    m_bDeferring = true;
    // The paths cut at junctions destroyed before this commit are mended with the rest.
    oxVector<stPath*> paths;
    // The swap takes the paths over and empties the member in one step, so the next commit does
    // not mend them again.
    paths.swap(m_vpCutAtJunctions);
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    auto disable = [entities](ceComponent* component) {
        ceEntity* entity = component->GetEntity();
        // The test makes repeated calls harmless: a discarded junction is disabled in the first
        // loop below and passed in again before its destroy message.
        if (entity && entity->IsEnabled())
        {
            if (entities)
                entities->DisableEntity(entity);
            else
                entity->Disable();
        }
    };
    for (ceComponent* component : m_vpDiscarded)
    {
        if (stConnectorBase* connector = ConnectorOfComponent(component))
            connector->CollectPaths(paths);
        // The paths through a junction that goes run over its lines' metatracks.
        if (auto* junction = dynamic_cast<stCoTransportJunction*>(component))
        {
            junction->GetJunctionConnector()->BreakCrossingPaths(paths);
            disable(component);
        }
    }
    // Disabling a component takes it out of the touched list: work on a copy.
    const oxVector<ceComponent*> touched = m_vpTouched;
    for (ceComponent* component : touched)
    {
        // Paths have to be collected before the entity is disabled, because disabling is what
        // breaks them.
        if (stConnectorBase* connector = ConnectorOfComponent(component))
            connector->CollectPaths(paths);
        disable(component);
    }
    const oxVector<ceComponent*> discarded = m_vpDiscarded;
    m_vpDiscarded.clear();
    for (ceComponent* component : discarded)
    {
        disable(component);
        SendDestroy(component->GetEntity());
    }
    // Enables in the reverse of the processing order, so the component disabled first comes back
    // last.
    for (size_t i = touched.size(); i-- > 0;)
        if (ceEntity* entity = touched[i]->GetEntity())
        {
            if (entities)
                entities->EnableEntity(entity);
            else
                entity->Enable();
        }
    // Puts back the full list, which disabling has thinned out, for the queries that read it after
    // the commit.
    m_vpTouched = touched;
    // Buildings in the area are not rebuilt themselves, but their connectors are queued for a
    // refresh if the owner is enabled and not flagged.
    for (stConnectorBase* connector : m_vpAreaConnectors)
        if (connector->IsKindOf(stEConnectorKind_BUILDING))
            if (ceComponent* owner = connector->GetOwner(); owner && owner->IsEnabled())
                if (ceEntity* entity = owner->GetEntity(); !entity || !entity->IsFlagged())
                    m_vpDeferredConnectors.push_back(connector);
    RefreshDeferredConnectors();
    // A long path is collected from every piece it runs over; it must be repaired only once.
    SortUnique(paths);
    // Disabling the touched pieces broke the paths over them: those are the
    // ones to route again. A path left without nodes or ends has nothing to mend.
    paths.erase(std::remove_if(paths.begin(), paths.end(),
                               [](const stPath* p) {
                                   // An invalid path stays only if it is also broken. One that is
                                   // invalid without being broken is dropped, as is one with an
                                   // empty node list.
                                   return !p || p->GetNodeList().empty() || (p->IsInvalid() && !p->IsBroken());
                               }),
                paths.end());
    // The gems route their lines' legs again first; the rest go to the path finder.
    if (stTransportRouteManager* routes = GetRouteManager())
        routes->NetworkChanged(paths);
    if (stPathfinder* pathfinder = GetPathfinder())
        pathfinder->RepairPaths(paths);
}

// Completes the preview. Original lines at rebuilt junctions are swapped for copies, so that the
// rebuild can reshape them without touching the real road. The touched pieces are then rebuilt and
// the replaced originals hidden.
void stTransportManager::FinishPreview()
{
    SortUnique(m_vpRebuiltConnectors);
    // Copies made while moving plugs are not walked again.
    const oxVector<stConnectorBase*> rebuilt = m_vpRebuiltConnectors;
    // The first pass takes every unstamped line at the rebuilt junctions; the second looks again,
    // but only at lines marked to be rebuilt with their junction.
    for (u32 pass = 0; pass < 2; ++pass)
        for (stConnectorBase* connector : rebuilt)
        {
            AddTouched(connector->GetOwner());
            stCoTransportJunction* junction = JunctionOf(connector);
            if (!junction)
                continue;
            stConnectorJunction* junctionConnector = junction->GetJunctionConnector();
            // Plugs are exchanged inside the loop, so it runs over a copy of the list.
            const oxVector<stConnectorPlug*> plugs = junctionConnector->GetAttachedPlugs();
            for (size_t p = plugs.size(); p-- > 0;)
            {
                stConnectorPlug* plug = plugs[p];
                stCoTransportLine* line = LineOf(plug->GetOwner());
                if (!line || line->m_uPreviewStamp != 0 || (pass == 1 && !line->m_bRebuildWithJunction))
                    continue;
                const s32 end = EndOf(line, plug);
                stCoTransportLine* copy = FindEditableLine(line);
                // Getting the same line back means no copy could be made, and the original then
                // stays attached.
                if (end < 0 || copy == line)
                    continue;
                AddTouched(copy);
                // The original's plug is removed from the list without being disconnected, and the
                // copy's plug for the same end takes its place.
                oxVector<stConnectorPlug*> kept = junctionConnector->GetAttachedPlugs();
                Erase(kept, plug);
                junctionConnector->SetAttachedPlugs(kept);
                junctionConnector->AttachPlugTo(copy->GetPlug((u32)end), junctionConnector->GetCentralPlug());
                stConnectorPlug* otherPlug = line->GetPlug(1 - (u32)end);
                stConnectorBase* otherSide = otherPlug->GetConnectedConnector();
                stCoTransportJunction* holder = nullptr;
                // Looks for the junction copy that holds the line's other end. A stamped junction
                // among the rebuilt ones is preferred, and only without one is the far junction
                // copied.
                for (stConnectorBase* other : rebuilt)
                    if (stCoTransportJunction* j = JunctionOf(other);
                        j && j->GetPreviewStamp() != 0 && j->GetJunctionConnector()->HasPlug(otherPlug))
                        holder = j;
                if (!holder)
                    if (stCoTransportJunction* far = JunctionOf(otherSide))
                    {
                        holder = GetEditableJunction(far);
                        if (holder != far && holder->GetJunctionConnector()->GetAttachedPlugs().empty())
                            holder->GetJunctionConnector()->SetAttachedPlugs(
                                far->GetJunctionConnector()->GetAttachedPlugs());
                    }
                // A holder with stamp 0 is a real junction, whose plug list must not change in a
                // preview.
                if (holder && holder->GetPreviewStamp() != 0)
                {
                    stConnectorJunction* holderConnector = holder->GetJunctionConnector();
                    oxVector<stConnectorPlug*> rest = holderConnector->GetAttachedPlugs();
                    Erase(rest, otherPlug);
                    holderConnector->SetAttachedPlugs(rest);
                    holderConnector->AttachPlugTo(copy->GetPlug(1 - (u32)end), holderConnector->GetCentralPlug());
                    AddTouched(holder);
                }
            }
        }
    SortInProcessingOrder(m_vpTouched);
    CollectDerivedPieces();
    RebuildComponents(m_vpTouched);
    for (ceComponent* component : m_vpDiscarded)
        m_oPreviewPool.Release(component->GetEntity(), [this](ceEntity* e) { ReleasePooledEntity(e); });
    m_vpDiscarded.clear();
    for (size_t i = m_vpTouched.size(); i-- > 0;)
    {
        ceComponent* component = m_vpTouched[i];
        if (auto* line = dynamic_cast<stCoTransportLine*>(component))
            if (ceEntity* entity = line->GetEntity())
                if (auto* layouts = dynamic_cast<sltCoLayouts*>(entity->GetComponent(sltCoLayouts::E_COMPONENT_TYPE)))
                    layouts->Rebuild(true);
        if (auto* position = dynamic_cast<sbCoBasePosition*>(component))
            if (sclCollisionShape* shape = position->GetCollisionShape())
            {
                sclBox2D box;
                shape->GetBoundingBox(box, 0.0f);
            }
    }
    // Comes last, because the loops above may still add originals to the hidden list.
    HideEntities(true);
}

// Takes one line out of the network with a commit of its own, outside UpdateNetwork. The working
// lists are emptied first, so leftovers from an earlier update are not rebuilt along with it.
void stTransportManager::RemoveLine(stCoTransportLine* line)
{
    if (!line)
        return;
    m_vpRebuiltConnectors.clear();
    m_vpTouched.clear();
    stConnectorBase* sides[2] = {};
    for (u32 end = 0; end < 2; ++end)
    {
        stConnectorPlug* plug = line->GetPlug(end);
        // Both neighbours are noted before the plugs are disconnected, since afterwards the plugs
        // no longer lead to them.
        sides[end] = plug ? plug->GetConnectedConnector() : nullptr;
    }
    for (u32 end = 0; end < 2; ++end)
        if (stConnectorPlug* plug = line->GetPlug(end))
            plug->Disconnect();
    for (stConnectorBase* side : sides)
        if (side && !DestroyJunctionIfUnused(side))
            m_vpRebuiltConnectors.push_back(side);
    // Preview mode is switched off for the commit and then put back, so a running preview keeps
    // its mode.
    const bool preview = m_bPreview;
    m_bPreview = false;
    CommitChanges();
    m_bPreview = preview;
}

bool stTransportManager::DestroyJunctionIfUnused(stConnectorBase* connector)
{
    stCoTransportJunction* junction = JunctionOf(connector);
    if (!junction)
        return false;
    stConnectorJunction* junctionConnector = junction->GetJunctionConnector();
    // A junction needs two lines to exist. If one of three lines is removed, two remain and it
    // stays; if one of two is removed, the junction is destroyed and the last line is queued for a
    // rebuild.
    if (junctionConnector->GetAttachedPlugs().size() >= 2)
        return false;
    // The lines still meet at its metajunction: the paths through it are cut
    // now and mended by the commit that follows.
    junctionConnector->BreakCrossingPaths(m_vpCutAtJunctions);
    // Disconnecting changes the junction's own list, so a copy is walked.
    const oxVector<stConnectorPlug*> plugs = junctionConnector->GetAttachedPlugs();
    for (size_t i = plugs.size(); i-- > 0;)
    {
        AddRebuilt(plugs[i]->GetOwner());
        plugs[i]->Disconnect();
    }
    if (ceEntity* entity = junction->GetEntity())
    {
        if (entity->IsEnabled())
        {
            if (ceEntityManager* entities = ceEntityManager::s_FindInstance())
                entities->DisableEntity(entity);
            else
                entity->Disable();
        }
        SendDestroy(entity);
    }
    return true;
}

// Puts every junction and line through a commit without any change set. With no rebuilt connectors
// to start from, the touched list is filled directly.
void stTransportManager::RebuildNetwork()
{
    m_vpRebuiltConnectors.clear();
    m_vpTouched.clear();
    for (stCoTransportJunction* junction : m_vpJunctions)
        m_vpTouched.push_back(junction);
    for (stCoTransportLine* line : m_vpLines)
        m_vpTouched.push_back(line);
    CommitChanges();
}

bool stTransportManager::IsTouched(const ceEntity* entity) const
{
    // The touched list is also filled after a commit, so outside a preview the answer is false
    // without looking at it.
    if (!m_bPreview || m_vpTouched.empty() || !entity)
        return false;
    return Contains(m_vpTouched, entity->GetComponent(kBasePositionType));
}

bool stTransportManager::IsJunctionFullyTouched(const stCoTransportJunction* junction) const
{
    if (!junction || !Contains(m_vpTouched, (ceComponent*)junction))
        return false;
    for (stConnectorPlug* plug : junction->GetJunctionConnector()->GetAttachedPlugs())
        if (!plug->GetOwner() || !Contains(m_vpTouched, plug->GetOwner()->GetOwner()))
            return false;
    return true;
}

void stTransportManager::ShowDerivedPieces(ceEntity* entity, u32 value, bool withJunctions, bool show)
{
    for (ceComponent* component : m_vpTouched)
    {
        auto* line = dynamic_cast<stCoTransportLine*>(component);
        // Pieces are matched through their source line's entity, so all the parts into which one
        // road was cut are shown or hidden together.
        if (!line || !line->m_pPreviewSource || line->m_pPreviewSource->GetEntity() != entity)
            continue;
        PostShow(line->GetEntity(), show, value);
        if (!withJunctions)
            continue;
        for (u32 end = 0; end < 2; ++end)
            if (stCoTransportJunction* junction = JunctionOf(line->GetPlug(end)->GetConnectedConnector());
                junction && junction->IsPreview())
                PostShow(junction->GetEntity(), show, value);
    }
}

void stTransportManager::CollectDerivedLinesOf(ceEntity* entity, oxVector<stCoTransportLine*>& out) const
{
    stCoTransportLine* source = LineOf(entity);
    for (stCoTransportLine* line : m_vpDerivedLines)
        if (source && line->m_pPreviewSource == source)
            out.push_back(line);
}

// ViewPlacement's placement manager, in the zoning room for this part: it refreshes the
// previews of projects and checks the parts of zones through the zone tools.
// The placement manager's frame: the update of the open placement, its price,
// clicks, the commit, and the destruction and upgrade of existing entities.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "ceEntity.h"
#include "cloLocalizationManager.h"
#include "cbPools.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStringUtils.h"
#include "ceEntityPrototype.h"
#include "cglTimeDesc.h"
#include "cmeMessage.h"
#include "sbCoBasePosition.h"
#include "sbEPrototypeSection.h"
#include "sbPlacementRuler.h"
#include "sbSimMessenger.h"
#include "scBudgetAccount.h"
#include "scBudgetManager.h"
#include "scCityAccount.h"
#include "scCityManager.h"
#include "sclCollisionManager.h"
#include "sclCollisionShape.h"
#include "slaLayerTransportManager.h"
#include "slvCoForestPosition.h"
#include "scnCoConstructionState.h"
#include "scnConstructionTypes.h"
#include "scnFeedback.h"
#include "scnFeedbackManager.h"
#include "splPsMenuCondition.h"
#include "ssfPolygon.h"
#include "stCoTransportJunction.h"
#include "stCoTransportLine.h"
#include "stConnectorPlug.h"
#include "stJunctionOutline.h"
#include "stTransportFeedbackManager.h"
#include "stTransportManager.h"
#include "vplLandscapeEntityUpdate.h"
#include "vplLandscapeRoadUpdate.h"
#include "vplLandscapeTerraformingManager.h"
#include "vplPlacement.h"
#include "vplPSPlacement.h"
#include "vplPlacementLua.h"
#include "vplPlacementManager.h"
#include "vplPlacementProject.h"
#include "vplPlacementRoute.h"
#include "vplPlacementSurface.h"
#include "vplzCoProjectZone.h"
#include "vplzPlacementSurface.h"
#include "vplzProjectElement.h"
#include "vplzZoneTool.h"
#include "vplzZoningManager.h"

namespace
{
constexpr s32 kPlacementBasePositionType = 26;

// Whether a vertical cylinder of that radius around the point meets the shape.
// Whether the circle meets the polygon: its centre inside, or an edge within the radius.
bool PlacementTreeMeetsOutline(const oxVector<P2f>& points, const P2f& centre, f32 radius)
{
    const size_t count = points.size();
    if (count < 3)
        return false;
    const f32 squared = radius * radius;
    bool inside = false;
    for (size_t i = 0, j = count - 1; i < count; j = i++)
    {
        const P2f& a = points[j];
        const P2f& b = points[i];
        if ((b.y > centre.y) != (a.y > centre.y) && centre.x < (a.x - b.x) * (centre.y - b.y) / (a.y - b.y) + b.x)
            inside = !inside;
        const f32 dx = b.x - a.x, dy = b.y - a.y;
        const f32 length = dx * dx + dy * dy;
        f32 t = length > 0.0f ? ((centre.x - a.x) * dx + (centre.y - a.y) * dy) / length : 0.0f;
        t = std::clamp(t, 0.0f, 1.0f);
        const f32 px = a.x + t * dx - centre.x, py = a.y + t * dy - centre.y;
        if (px * px + py * py <= squared)
            return true;
    }
    return inside;
}

// Shapes are ground footprints, so the cylinder's height (the radius below and
// above the tree) stands over any of them: only its circle is tested.
bool PlacementTreeMeetsShape(const sclCollisionShape& shape, const P2f& centre, f32 radius)
{
    if (shape.ContainsPoint(centre))
        return true;
    const s32 edges = shape.GetEdgeCount();
    if (edges <= 0)
    {
        // Without edges the shape is asked against the circle's outer octagon.
        oxVector<P2f> points;
        const f32 reach = radius / std::cos(3.14159265f / 8.0f);
        for (s32 k = 0; k < 8; ++k)
        {
            const f32 angle = (f32)k * 3.14159265f / 4.0f;
            points.push_back(P2f(centre.x + reach * std::cos(angle), centre.y + reach * std::sin(angle)));
        }
        ssfPolygon octagon;
        octagon.SetPoints(points);
        return shape.IntersectsPolygon(octagon);
    }
    const f32 squared = radius * radius;
    for (s32 i = 0; i < edges; ++i)
    {
        sclSegment2D edge;
        shape.GetEdge(i, edge);
        const f32 dx = edge.b.x - edge.a.x, dy = edge.b.y - edge.a.y;
        const f32 length = dx * dx + dy * dy;
        f32 t = length > 0.0f ? ((centre.x - edge.a.x) * dx + (centre.y - edge.a.y) * dy) / length : 0.0f;
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        const f32 ex = edge.a.x + t * dx - centre.x, ey = edge.a.y + t * dy - centre.y;
        if (ex * ex + ey * ey <= squared)
            return true;
    }
    return false;
}

// A road or a junction: the network update keeps, cuts, joins or replaces the pieces a placement
// meets, so neither another road running into one nor the ground levelled around the placement
// takes one away.
bool IsNetworkPiece(ceEntity* entity)
{
    return entity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE) ||
           entity->GetComponent(stCoTransportJunction::E_COMPONENT_TYPE);
}

sclCollisionShape* BaseShapeOf(ceEntity* entity)
{
    auto* base = entity ? dynamic_cast<sbCoBasePosition*>(entity->GetComponent(kPlacementBasePositionType)) : nullptr;
    return base ? base->GetCollisionShape() : nullptr;
}

// The outline of a shape's edges as a polygon (its 2-D box when it has no edges).
void OutlineOf(const sclCollisionShape& shape, ssfPolygon& out)
{
    oxVector<P2f> points;
    const s32 edges = shape.GetEdgeCount();
    for (s32 i = 0; i < edges; ++i)
    {
        sclSegment2D edge;
        shape.GetEdge(i, edge);
        points.push_back(edge.a);
    }
    if (points.size() < 3)
    {
        sclBox2D box;
        shape.GetBoundingBox(box, 0.f);
        points.clear();
        points.push_back(P2f(box.x0, box.y0));
        points.push_back(P2f(box.x1, box.y0));
        points.push_back(P2f(box.x1, box.y1));
        points.push_back(P2f(box.x0, box.y1));
    }
    out.SetPoints(points);
}
} // namespace

u32 vplPlacementManager::s_PriceOf(f64 sum)
{
    if (!(sum > 0.0))
        return 0u;
    // The largest sum whose rounding still fits: anything from 2^32 - 0.5 on is clamped.
    if (sum >= 4294967295.5)
        return 0xFFFFFFFFu;
    return (u32)std::floor(sum + 0.5);
}

f64 vplPlacementManager::GetAvailableCash() const
{
    if (const auto* account = static_cast<const scBudgetAccount*>(m_State.m_pAccount))
        return account->GetMoney();
    const scCityManager* city = scCityManager::s_FindInstance();
    const scBudgetManager* budget = city ? city->GetBudgetManager() : nullptr;
    const scCityAccount* main = budget ? budget->GetCityAccount() : nullptr;
    return main ? main->GetMoney() : 0.0;
}

void vplPlacementManager::Debit(u32 price)
{
    scBudgetAccount* account = static_cast<scBudgetAccount*>(m_State.m_pAccount);
    if (!account)
    {
        const scCityManager* city = scCityManager::s_FindInstance();
        const scBudgetManager* budget = city ? city->GetBudgetManager() : nullptr;
        account = budget ? budget->GetCityAccount() : nullptr;
    }
    if (account && price > 0)
        account->AddMoney(-(f64)price);
}

void vplPlacementManager::ComputePrice()
{
    m_State.m_uPrice = 0;
    const f64 cash = GetAvailableCash();
    f64 sum = (f64)m_State.m_fBuildCost + (f64)m_State.m_fDestroyCost;
    sum += (f64)m_TreeClearing.GetTreeCount() * (f64)(m_pRuler ? m_pRuler->GetTreeDestructionCost() : 0.0f);
    if (m_pTerraformingManager)
        sum += (f64)m_pTerraformingManager->GetTotalCost();
    if (std::isnan(sum))
    {
        // A cost that is not a number is no price: the placement cannot be paid.
        m_State.SetValid(false);
        return;
    }
    m_State.m_uPrice = s_PriceOf(sum);
    vplPlacement* tool = CurrentTool();
    if (tool && tool->ChecksFunds(&m_State) && (f64)m_State.m_uPrice > cash)
    {
        m_State.SetValid(false);
        if (m_pNotEnoughMoneyFeedback)
            if (scnFeedbackManager* feedbacks = scnFeedbackManager::s_FindInstance())
                AddFeedback(feedbacks->CreateFeedback(m_pNotEnoughMoneyFeedback), nullptr);
    }
}

void vplPlacementManager::ResetPreview()
{
    ClearPendingShapes();
    if (vplzZoningManager* zoning = vplzZoningManager::s_FindInstance())
        zoning->ResetPlacement();
    m_TreeClearing.Reset();
    m_TreeClearing.SetPlant(false);
    if (stTransportManager* transport = stTransportManager::s_FindInstance())
    {
        if (stTransportFeedbackManager* network = transport->GetFeedbackManager())
            network->ClearFeedbacks();
        transport->ClearChanges(true);
    }
    if (m_pTerraformingManager)
    {
        m_pTerraformingManager->Clear();
        m_pTerraformingManager->SetCostFactor(m_pRuler ? m_pRuler->GetTerraformCost() : 1.0f);
    }
    m_vEntitiesToDestroy.clear();
    ReleaseFeedbacks();
}

void vplPlacementManager::CollectTransportFeedbacks(bool& error)
{
    error = false;
    stTransportManager* transport = stTransportManager::s_FindInstance();
    stTransportFeedbackManager* network = transport ? transport->GetFeedbackManager() : nullptr;
    if (!network)
        return;
    for (u32 i = 0; i < network->GetFeedbackCount(); ++i)
    {
        scnFeedback* feedback = network->GetFeedbackAt(i);
        if (!feedback)
            continue;
        m_vFeedbacks.push_back(vplPlacementFeedback{feedback, nullptr, false});
        const scnFeedbackDefinition* definition = feedback->GetDefinition();
        if (definition && definition->HasValidType() && definition->GetType() == scnEFeedbackType_ERROR)
            error = true;
    }
}

void vplPlacementManager::Update(const cglTimeDesc& time) { Update(time.m_fDeltaTime); }

void vplPlacementManager::Update(f32 elapsed)
{
    if (!IsActive())
        return;
    if (m_pClickGuard)
        m_pClickGuard->Update(elapsed, m_LastRay);
    UpdatePlacement(&m_LastRay);
}

void vplPlacementManager::OnMouseDownLeft(const vplPlacementRay& ray)
{
    if (IsActive() && !IsClickBlocked())
        Click(&ray);
}

void vplPlacementManager::OnMouseUp()
{
    if (!IsActive())
        return;
    if (vplPlacement* tool = CurrentTool())
        tool->OnMouseUp(&m_State);
}

bool vplPlacementManager::OnMouseDownRight()
{
    vplPlacement* tool = CurrentTool();
    if (!tool)
        return false;
    if (!tool->RemoveLastPoint(&m_State))
    {
        if (m_State.GetClickedPoints().empty())
            ClosePlacement();
        return false;
    }
    if (UsesLuaRules(tool))
        m_pLuaRules->OnPlacementClicked();
    return true;
}

bool vplPlacementManager::UpdatePlacement(const vplPlacementRay* ray)
{
    m_State.SetValid(false);
    const vplPlacementRay used = ray ? *ray : m_LastRay;
    vplPlacement* tool = CurrentTool();
    m_State.m_CursorHit.Reset();
    ResetPreview();
    m_State.m_Ray = used;
    m_State.m_RayHit.Reset();
    if (!tool)
    {
        m_FeedbackSummary.Refresh(*this);
        return false;
    }
    // A refused update is summed up too: the summary never shows a stale status.
    if (!tool->UpdateFromRay(&m_State))
    {
        m_State.SetValid(false);
        m_State.m_uPrice = 0;
        m_FeedbackSummary.Refresh(*this);
        return false;
    }
    if (m_pTerraformingManager)
        m_pTerraformingManager->SetInfluencePoint(m_State.m_RayHit.m_Position + m_InfluencePoint);
    if (!tool->Validate(&m_State))
    {
        m_State.SetValid(false);
        m_State.m_uPrice = 0;
        m_FeedbackSummary.Refresh(*this);
        return false;
    }
    stTransportManager* transport = stTransportManager::s_FindInstance();
    if (transport)
        transport->UpdateNetwork(true);
    m_State.SetValid(false);
    m_State.m_uPrice = 0;
    bool ok = tool->Update(&m_State);
    bool error = false;
    CollectTransportFeedbacks(error);
    if (error)
        m_State.SetValid(false);
    if (m_bNetworkTerraformInUpdate)
        AddNetworkLandscapeUpdates(!m_bAllTerraformInUpdate);
    ok = ok && !error;
    if (ok && m_State.IsValid() && tool->HasCost(&m_State))
    {
        tool->ComputeCost(&m_State);
        ComputePrice();
    }
    RefreshPreviewDisplay();
    if (ok && m_bAllTerraformInUpdate && m_pTerraformingManager)
        m_pTerraformingManager->ComputeAll();
    m_FeedbackSummary.Refresh(*this);
    if (UsesLuaRules(tool))
        m_pLuaRules->OnPlacementUpdated();
    return ok;
}

namespace
{
// The elements of a project whose validity is the pass's, shown by their tools;
// a nested project's elements in turn.
void RefreshProjectPreviews(vplzCoProjectZone& project, bool pass, u32 depth)
{
    for (vplzProjectElement* element : project.GetElements())
    {
        if (element->GetState().IsValid() != pass)
            continue;
        vplzCoProjectZone* nested = vplPlacementProject::s_GetProject(&element->GetState());
        if (nested && nested != &project && depth < vplPlacementManager::E_MAX_DELEGATE_DEPTH)
            RefreshProjectPreviews(*nested, pass, depth + 1);
        else
            element->ShowPreview();
    }
}
} // namespace

void vplPlacementManager::RefreshPreviewDisplay()
{
    // A route shows its own preview, pass 1 then pass 0.
    if (auto* route = dynamic_cast<vplPlacementRoute*>(CurrentTool()))
    {
        for (s32 pass : {1, 0})
            route->ShowPreviewValidity(&m_State, pass);
        return;
    }
    if (m_eCurrentPlacement == vplEPlacementType_ROUTE || m_eCurrentPlacement == vplEPlacementType_BUILDING)
        return;
    vplzCoProjectZone* project = vplPlacementProject::s_GetProject(&m_State);
    if (!project)
        return;
    // The valid elements first, then the invalid ones.
    RefreshProjectPreviews(*project, true, 0);
    RefreshProjectPreviews(*project, false, 0);
}

namespace
{
// The text of each feedback of the list that passes the test (once per kind, where it was first
// raised), joined by "; ".
template <class Test>
std::string RefusalReasons(const oxVector<scnFeedback*>& feedbacks, Test test)
{
    std::string reasons;
    oxVector<const scnFeedbackDefinition*> told;
    for (const scnFeedback* feedback : feedbacks)
    {
        const scnFeedbackDefinition* definition = feedback ? feedback->GetDefinition() : nullptr;
        if (!definition || !test(*definition) || std::find(told.begin(), told.end(), definition) != told.end())
            continue;
        told.push_back(definition);
        const P3f at = feedback->GetPosition();
        char where[96];
        std::snprintf(where, sizeof(where), " (%s at %.1f, %.1f)", definition->GetID().c_str(), (double)at.x,
                      (double)at.y);
        // The long text's sentence in the player's language, else the feedback's own text.
        const cloLocalizationManager* localization = cloLocalizationManager::s_FindInstance();
        const oxUniString* sentence = localization && !definition->GetLongText().IsEmpty()
                                          ? localization->GetText(definition->GetLongText().c_str())
                                          : nullptr;
        const std::string text = sentence && !sentence->IsEmpty() ? oxStringUtil::WideToUtf8(*sentence)
                                                                  : std::string(definition->GetText(feedback).c_str());
        reasons += (reasons.empty() ? "" : "; ") + text + where;
    }
    return reasons;
}

// The roads and plots of the zone whose own checks failed (a road too short, in the way of
// something or meeting another too sharply raises no feedback): how many, and where the first lies.
std::string InvalidZoneParts(vplzCoZone* zone)
{
    const vplzZoneTool* tool = zone ? zone->GetZoneTool() : nullptr;
    if (!tool)
        return std::string();
    u32 roads = 0, plots = 0;
    bool placed = false;
    P3f first(0.f, 0.f, 0.f);
    for (vplzPlacementSurface* child : tool->GetSurfaces())
    {
        if (!child || child->IsExisting() || child->GetState().IsValid())
            continue;
        const P3f* at = child->GetVertices().empty() ? nullptr : &child->GetVertices().front();
        if (child->GetType() == ssfESurfaceType_PLACEMENTROAD)
        {
            auto* road = static_cast<vplzPlacementRoad*>(child);
            if (road->IsFlag2() || road->IsFlag3())
                continue;
            // A road's own start, where its line begins.
            if (const stCoTransportLine* line = road->GetLine())
                at = &line->GetPlug(0)->GetPosition();
            ++roads;
        }
        else
            ++plots;
        if (!placed && at)
        {
            first = *at;
            placed = true;
        }
    }
    if (roads + plots == 0)
        return std::string();
    char text[160];
    std::snprintf(text, sizeof(text), "%u of its roads and %u of its plots fail their own checks", roads, plots);
    std::string out = text;
    if (placed)
    {
        std::snprintf(text, sizeof(text), " (the first from %.1f, %.1f)", (double)first.x, (double)first.y);
        out += text;
    }
    return out;
}

// A click that a zone's placement refuses says why in the log: its errors and warnings, else
// every feedback it raised, else that no check gave a reason; another placement's refused click
// names its errors in an Info line, or, when none was raised, the status line its balloon shows.
void ReportRefusedZoneClick(vplPlacementManager& manager)
{
    const vplPlacementState& state = manager.GetState();
    if (!vplZoneOf(state.GetEntity()))
    {
        // Any other tool's refused click tells its errors among the placement's Info lines.
        oxVector<scnFeedback*> feedbacks;
        manager.GetFeedbacks(feedbacks);
        std::string reasons = RefusalReasons(feedbacks, [](const scnFeedbackDefinition& definition) {
            return definition.HasValidType() && definition.GetType() == scnEFeedbackType_ERROR;
        });
        if (reasons.empty())
        {
            const std::u16string& status = manager.GetFeedbackSummary().GetStatusText();
            reasons = status.empty() ? std::string("the placement is not valid there")
                                     : oxStringUtil::WideToUtf8(status.c_str(), status.size()) +
                                           " (no check of the placement named a reason)";
        }
        const ceEntityPrototype* prototype = state.m_pPrototype;
        OX_INFO(vplPlacementManager::s_szInstanceModule, "[vplPlacementManager] The click places nothing <%s>: %s",
                prototype ? prototype->GetFilename().c_str() : "", reasons.c_str());
        return;
    }
    oxVector<scnFeedback*> feedbacks;
    manager.GetFeedbacks(feedbacks);
    std::string reasons = RefusalReasons(feedbacks, [](const scnFeedbackDefinition& definition) {
        return definition.HasValidType() &&
               (definition.GetType() == scnEFeedbackType_ERROR || definition.GetType() == scnEFeedbackType_WARNING);
    });
    P3f off;
    P2f low, high;
    if (vplFindZoneCornerOffLevel(vplZoneOf(state.GetEntity()), off) && vplLevelArea(low, high))
    {
        char edge[160];
        std::snprintf(edge, sizeof(edge), "the zone reaches off the level at (%.1f, %.1f) (x and y from %.0f to %.0f)",
                      (double)off.x, (double)off.y, (double)low.x, (double)high.x);
        reasons = edge + (reasons.empty() ? std::string() : "; " + reasons);
    }
    if (reasons.empty())
        reasons = RefusalReasons(feedbacks, [](const scnFeedbackDefinition&) { return true; });
    if (reasons.empty())
        reasons = InvalidZoneParts(vplZoneOf(state.GetEntity()));
    const ceEntityPrototype* prototype = state.m_pPrototype;
    OX_WARNING(vplPlacementManager::s_szInstanceModule, "[vplPlacementManager] The click lays no zone <%s>: %s",
               prototype ? prototype->GetFilename().c_str() : "",
               reasons.empty() ? "the zone is not valid there, and no check said why" : reasons.c_str());
}
} // namespace

bool vplPlacementManager::Click(const vplPlacementRay* ray)
{
    if (!UpdatePlacement(ray) || !m_State.IsValid())
    {
        ReportRefusedZoneClick(*this);
        return true;
    }
    if (stTransportManager* transport = stTransportManager::s_FindInstance())
        transport->ClearChanges(false);
    vplPlacement* tool = CurrentTool();
    // A tool that places on the added point takes the entity over there already.
    ceEntity* placed = m_State.GetEntity();
    if (!tool || !tool->AddPoint(&m_State))
        return true;
    if (m_State.IsComplete())
        CommitPlacement(ray, placed);
    else if (UsesLuaRules(tool))
        m_pLuaRules->OnPlacementClicked();
    return true;
}

void vplPlacementManager::CommitPlacement(const vplPlacementRay* ray, ceEntity* placed)
{
    vplPlacement* tool = CurrentTool();
    if (!tool)
        return;
    const bool lua = UsesLuaRules(tool);
    if (lua)
        m_pLuaRules->OnPlacementComputeStart();
    // The tool's commit takes the entity over and clears the state's pointer to it.
    if (!placed)
        placed = m_State.GetEntity();
    // A zone's commit may have finished its children (and listed what they
    // built) while the click validated it, before this commit.
    if (!tool->Commit(&m_State))
    {
        m_vCommittedEntities.clear();
        return;
    }
    if (stTransportManager* transport = stTransportManager::s_FindInstance())
        transport->UpdateNetwork(false);
    if (tool->HasCost(&m_State))
    {
        Debit(m_State.m_uPrice);
        // The player reads in the log what the click cost and what is left to spend.
        OX_INFO("VIEWPLACEMENT", "vplPlacementManager: the placement of <%s> costs %u; the paying account holds %.2f",
                m_State.m_pPrototype ? m_State.m_pPrototype->GetFilename().c_str() : "", m_State.m_uPrice,
                GetAvailableCash());
    }
    // A removal lays no ground: the network pieces its commit rebuilt around the gap keep
    // theirs, and what stands beside them stays (their levelling would take everything in their
    // rectangles with it).
    const bool removal = m_eCurrentPlacement == vplEPlacementType_BULLDOZER;
    if (!m_bNetworkTerraformInUpdate && !removal)
        AddNetworkLandscapeUpdates(false);
    ApplyTerraforming(placed);
    m_vCommittedEntities.clear();
    // A copy: destroying may reach back into the list through the tools.
    const oxVector<ceEntity*> doomed = m_vEntitiesToDestroy;
    for (ceEntity* entity : doomed)
        DestroyEntityNow(entity);
    m_TreeClearing.Apply(false);
    // The network changed: the transport layers marked by what was placed are computed again.
    if (slaLayerTransportManager* layers = slaLayerTransportManager::s_FindInstance())
        if (const slaLayerTransportManager::UpdateMarkedLayersFn& update = layers->GetUpdateMarkedLayersFunction())
            update();
    if (lua)
        m_pLuaRules->OnPlacementDone();
    bool allowed = true;
    ceEntityPrototype* prototype = m_State.m_pPrototype;
    if (prototype)
        if (auto* conditions =
                dynamic_cast<splPsMenuCondition*>(prototype->GetSection(sbEPrototypeSection_CONDITIONS, false)))
            allowed = conditions->IsBuildable(false);
    if (lua)
        m_pLuaRules->OnPlacementComputeEnd();
    if (allowed && prototype && m_State.m_bRepeat)
    {
        if (m_pClickGuard)
            m_pClickGuard->Arm(ray ? *ray : m_LastRay);
        OpenForPrototype(prototype);
    }
    else
        ClosePlacement();
}

bool vplPlacementManager::UpdateAndCommit(const vplPlacementRay* ray)
{
    if (!UpdatePlacement(ray))
        return false;
    CommitPlacement(ray);
    return true;
}

void vplPlacementManager::DestroyEntityNow(ceEntity* entity)
{
    if (!entity || !entity->IsEnabled() || entity->IsFlagged())
        return;
    // The player reads in the log what a click took away, and where it stood.
    P3f at(0.f, 0.f, 0.f);
    if (auto* base = dynamic_cast<sbCoBasePosition*>(entity->GetComponent(kPlacementBasePositionType)))
        base->CopyPosition(at);
    OX_INFO("VIEWPLACEMENT", "vplPlacementManager: the placement removes <%s> at (%.2f, %.2f)",
            entity->GetPrototype() ? entity->GetPrototype()->GetFilename().c_str() : "", at.x, at.y);
    if (sbSimMessenger* messenger = sbSimMessenger::s_FindInstance())
        messenger->Send(cmeMessage(0, entity));
}

void vplPlacementManager::AddEntitiesUnderEntity(ceEntity* entity)
{
    sclCollisionShape* shape = BaseShapeOf(entity);
    if (!shape)
        return;
    sclBox2D box;
    shape->GetBoundingBox(box, 0.f);
    std::vector<sclCollisionShape*> found;
    CollectShapesInRect(box, found);
    ssfPolygon outline;
    OutlineOf(*shape, outline);
    for (sclCollisionShape* other : found)
    {
        ceEntity* owner = other ? other->GetEntity() : nullptr;
        // The rectangle also holds the entity itself and neighbours that only touch it.
        if (!owner || owner == entity || owner->IsFlagged() || !owner->IsEnabled() || IsNetworkPiece(owner))
            continue;
        ssfPolygon otherOutline;
        OutlineOf(*other, otherOutline);
        if (other->IntersectsPolygon(outline) || shape->IntersectsPolygon(otherOutline))
        {
            AddEntityToDestroy(owner);
        }
    }
}

void vplPlacementManager::MarkTreesUnderEntity(ceEntity* entity)
{
    MarkTreesUnderEntity(entity, m_pRuler ? m_pRuler->GetForestCollisionDist() : 0.0f);
}

void vplPlacementManager::MarkTreesUnderEntity(ceEntity* entity, f32 distance)
{
    sclCollisionShape* shape = BaseShapeOf(entity);
    if (!shape)
        return;
    sclBox2D box;
    shape->GetBoundingBox(box, distance);
    std::vector<sclCollisionShape*> found;
    CollectShapesInRect(box, found);
    for (sclCollisionShape* other : found)
        if (other && other != shape && other->IsType(sclECollisionType_FOREST))
            MarkTreesNearShape(*shape, other->GetEntity(), distance);
}

void vplPlacementManager::MarkTreesNearShape(const sclCollisionShape& shape, ceEntity* forest, f32 distance)
{
    auto* trees = forest
                      ? dynamic_cast<slvCoForestPosition*>(forest->GetComponent(slvCoForestPosition::E_COMPONENT_TYPE))
                      : nullptr;
    if (!trees)
        return;
    const P3f& origin = trees->GetOrigin();
    for (const auto& [species, list] : trees->GetTreeLists())
        for (const slvTree& tree : list)
        {
            const P2f centre(origin.x + tree.m_Position.x, origin.y + tree.m_Position.y);
            if (PlacementTreeMeetsShape(shape, centre, tree.m_Sphere.radius + distance))
                m_TreeClearing.AddTree(forest, (u32)species, tree);
        }
}

void vplPlacementManager::MarkTreesUnderOutlines(const oxVector<const ssfPolygon*>& outlines, f32 distance)
{
    bool first = true;
    sclBox2D box;
    for (const ssfPolygon* outline : outlines)
        for (const P2f& point : outline->GetPoints())
        {
            box.x0 = first ? point.x : std::min(box.x0, point.x);
            box.y0 = first ? point.y : std::min(box.y0, point.y);
            box.x1 = first ? point.x : std::max(box.x1, point.x);
            box.y1 = first ? point.y : std::max(box.y1, point.y);
            first = false;
        }
    if (first)
        return;
    box.x0 -= distance;
    box.y0 -= distance;
    box.x1 += distance;
    box.y1 += distance;
    std::vector<sclCollisionShape*> found;
    CollectShapesInRect(box, found);
    std::vector<ceEntity*> seen;
    for (sclCollisionShape* other : found)
    {
        ceEntity* forest = other && other->IsType(sclECollisionType_FOREST) ? other->GetEntity() : nullptr;
        // A forest with two shapes in the rectangle is looked at once.
        if (!forest || std::find(seen.begin(), seen.end(), forest) != seen.end())
            continue;
        seen.push_back(forest);
        auto* trees = dynamic_cast<slvCoForestPosition*>(forest->GetComponent(slvCoForestPosition::E_COMPONENT_TYPE));
        if (!trees)
            continue;
        const P3f& origin = trees->GetOrigin();
        for (const auto& [species, list] : trees->GetTreeLists())
            for (const slvTree& tree : list)
            {
                const P2f centre(origin.x + tree.m_Position.x, origin.y + tree.m_Position.y);
                for (const ssfPolygon* outline : outlines)
                    if (PlacementTreeMeetsOutline(outline->GetPoints(), centre, tree.m_Sphere.radius + distance))
                    {
                        m_TreeClearing.AddTree(forest, (u32)species, tree);
                        break;
                    }
            }
    }
}

void vplPlacementManager::AddNetworkLandscapeUpdates(bool computeNow)
{
    stTransportManager* transport = stTransportManager::s_FindInstance();
    if (!transport || !m_pTerraformingManager)
        return;
    for (ceComponent* component : transport->GetTouchedComponents())
    {
        if (auto* junction = dynamic_cast<stCoTransportJunction*>(component))
        {
            AddJunctionLandscapeUpdate(*junction, computeNow);
            continue;
        }
        auto* line = dynamic_cast<stCoTransportLine*>(component);
        ceEntity* entity = line ? line->GetEntity() : nullptr;
        if (!entity)
            continue;
        vplTerraformingParams params;
        params.InitFromPrototype(entity->GetPrototype(), m_pRuler);
        auto* update = OX_NEW(E_POOL_VIEW) vplLandscapeRoadUpdate(params);
        update->Build(*line);
        if (computeNow)
            update->Compute();
        m_pTerraformingManager->AddUpdate(update);
    }
}

void vplPlacementManager::AddJunctionLandscapeUpdate(stCoTransportJunction& junction, bool computeNow)
{
    if (!m_pTerraformingManager)
        return;
    ceEntity* entity = junction.GetEntity();
    if (entity)
        MarkTreesUnderEntity(entity);
    oxVector<P2f> footprint;
    if (const stJunctionOutline* outline = junction.GetOutline())
        footprint = outline->GetPoints();
    if (footprint.size() < 3)
        junction.BuildOutlinePoints(footprint);
    P3f at;
    junction.GetCenter(at);
    at.z += m_pRuler ? m_pRuler->GetRoadHeightOffset() : sbPlacementRuler::s_GetRoadHeightOffset();
    // The junction levels the ground with the rules' default widths.
    vplTerraformingParams params;
    params.InitFromTerraform(nullptr, m_pRuler);
    auto* update = OX_NEW(E_POOL_VIEW) vplLandscapeEntityUpdate(params);
    if (!update->Setup(at, P3f(0.f, 0.f, 1.f), footprint, junction.GetCollisionShape()) || !update->IsValid())
    {
        OX_DELETE(update);
        return;
    }
    if (computeNow)
        update->Compute();
    m_pTerraformingManager->AddUpdate(update);
}

void vplPlacementManager::ApplyTerraforming(ceEntity* placed)
{
    if (!m_pTerraformingManager)
        return;
    // The network pieces the placement built or changed lie under the ground
    // their own updates write, as the placed entity and what its commit built
    // with it do; what the click removes (flagged or being demolished by the
    // tool's commit already, or listed by the preview) goes with the old ground.
    // Everything else standing on ground the commit changes was never in the
    // preview's lists: it stays, and so does the ground under it.
    oxVector<ceEntity*> network;
    if (const stTransportManager* transport = stTransportManager::s_FindInstance())
        for (ceComponent* component : transport->GetTouchedComponents())
            if (ceEntity* piece = component ? component->GetEntity() : nullptr)
                network.push_back(piece);
    const auto listed = [](const oxVector<ceEntity*>& list, ceEntity* entity) {
        return std::find(list.begin(), list.end(), entity) != list.end();
    };
    const auto keeps = [&](ceEntity* entity) {
        const auto* construction =
            dynamic_cast<const scnCoConstructionState*>(entity->GetComponent(scnCoConstructionState::E_COMPONENT_TYPE));
        if (construction && construction->GetState() == scnEConstructionState_DESTROYING)
            return false;
        return entity != placed && !entity->IsFlagged() && entity->IsEnabled() && !IsNetworkPiece(entity) &&
               !listed(network, entity) && !listed(m_vCommittedEntities, entity) &&
               !listed(m_vEntitiesToDestroy, entity);
    };
    m_pTerraformingManager->Apply(nullptr, keeps);
}

bool vplPlacementManager::DestroyEntity(ceEntity* entity, bool pay)
{
    if (m_pClickGuard)
        m_pClickGuard->Clear();
    m_State.Reset();
    m_State = vplPlacementState();
    if (!m_State.PrepareFromEntity(entity))
        return false;
    m_State.m_bDestroyMode = true;
    m_eCurrentPlacement = ChooseType();
    vplPlacement* tool = CurrentTool();
    const bool can = tool && tool->CanDestroy(&m_State);
    if (can)
    {
        stTransportManager* transport = stTransportManager::s_FindInstance();
        if (transport)
            transport->ClearChanges(true);
        const bool charges = pay && tool->HasCost(&m_State);
        if (charges)
        {
            tool->ComputeDestroyCost(&m_State);
            ComputePrice();
        }
        if (tool->Destroy(&m_State))
        {
            if (transport)
                transport->UpdateNetwork(false);
            if (charges)
                Debit(m_State.m_uPrice);
            if (!m_bNetworkTerraformInUpdate)
                AddNetworkLandscapeUpdates(false);
            if (m_pTerraformingManager)
                m_pTerraformingManager->Apply();
            const oxVector<ceEntity*> doomed = m_vEntitiesToDestroy;
            for (ceEntity* listed : doomed)
                DestroyEntityNow(listed);
        }
    }
    ClosePlacement();
    return can;
}

bool vplPlacementManager::UpgradeEntity(ceEntity* entity, const oxString& prototypeName)
{
    if (m_pClickGuard)
        m_pClickGuard->Clear();
    m_State.Reset();
    m_State = vplPlacementState();
    if (!m_State.PrepareFromEntity(entity))
        return false;
    m_State.m_TargetPrototype = prototypeName.c_str();
    m_State.m_bUpgradeMode = true;
    m_eCurrentPlacement = ChooseType();
    vplPlacement* tool = CurrentTool();
    const bool can = tool && tool->CanUpgrade(&m_State);
    if (can)
    {
        const bool charges = tool->HasCost(&m_State);
        if (charges)
        {
            tool->ComputeUpgradeCost(&m_State);
            ComputePrice();
        }
        if (tool->Upgrade(&m_State))
        {
            if (stTransportManager* transport = stTransportManager::s_FindInstance())
                transport->UpdateNetwork(false);
            if (charges)
                Debit(m_State.m_uPrice);
        }
    }
    ClosePlacement();
    return can;
}

/*
 * Lays a road line from clicks on the ground or from a given path, and handles its cost,
 * destruction and upgrade. UpdateFromRay turns the cursor hit and the clicked points into the
 * state's path, which grows from one point to two and then to the four control points of a curve.
 * In curve mode Validate and SetPath pass that path to ShapeLine, which moves the line's end
 * plugs, recomputes its foundations and refreshes its collision shape. OnPointAdded, also reached
 * through Commit, finally destroys the listed entities and hands the line to the transport
 * manager. The list of entities to destroy hangs on a plugin in the state's tool data, while the
 * interpolators belong to the tool and exist only between Init and Exit.
 */
#include "vplPlacementRoad.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "ceEntity.h"
#include "ceEntityManager.h"
#include "ceEntityPrototype.h"
#include "cmeMessage.h"
#include "ctTagContainer.h"
#include "ctTagManager.h"
#include "ctTagSearch.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxXML.h"
#include "sbCoBasePosition.h"
#include "sbEPrototypeSection.h"
#include "sbPlacementRuler.h"
#include "sbSimMessenger.h"
#include "scBudgetAccount.h"
#include "scCompanyAccount.h"
#include "sclCollisionShape.h"
#include "sclTransportLineShape.h"
#include "scnFeedbackManager.h"
#include "scnPsConstruction.h"
#include "scnTransportFoundationManager.h"
#include "sgmCoCompanyAgent.h"
#include "sgmCompany.h"
#include "splPsMenuCondition.h"
#include "stCoTransportJunction.h"
#include "stCoTransportLine.h"
#include "stConnectorPlug.h"
#include "stInterpolator.h"
#include "stTransportManager.h"
#include "vplGroundPicker.h"
#include "vplPSPlacement.h"
#include "vplPlacementManager.h"
#include "vplPsPlacingZone.h"

namespace
{
constexpr const char* kRoadModule = "VIEWPLACEMENT";
constexpr const char* kRoadMissingLine = "[vplPlacementRoad] : Missing component STCOTRANSPORTLINE on entity";
// The message type ShapeLine sends, with the road's entity, for a path of three or more points.
constexpr s32 kRoadShowMessage = 9;
constexpr const char* kRoadFoundationTag = "Foundation";

// Indexed by the vplERoadFeedback value, so the order must follow the enum. A new enum value
// without an entry here would leave a null pointer, which the string building in FetchFeedbacks
// and AddFeedback cannot take.
const char* const kRoadFeedbackIds[vplERoadFeedback_COUNT] = {
    "ERROR_ROAD_COLLISION",
    "ERROR_LAYER_CONSTRAINT",
    "ERROR_MUSTPLACEONWATER",
    "ERROR_MUSTPLACEONTERRAIN",
    "ERROR_ROAD_FOUNDATION_UNDERWATERTERRAFORM",
    "ERROR_FOUNDATIONTOOLOW",
    "ERROR_FOUNDATIONTOOHIGH",
    "ERROR_ROAD_SECTION_ACUTE_ANGLE",
};

bool RoadIsFinite(const P3f& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// The unit vector of (x, y), or the fallback for a zero or non-finite one.
P2f RoadNormalised(const P2f& v, const P2f& fallback)
{
    const f32 length = std::sqrt(v.x * v.x + v.y * v.y);
    // Written as a negated comparison so that a NaN length also takes the fallback; the second
    // test catches a length that overflowed to infinity.
    if (!(length > 0.f) || !std::isfinite(length))
        return fallback;
    return P2f(v.x / length, v.y / length);
}

// The step from a to b in plan. Height is dropped, so lengths and directions taken from it ignore
// slopes.
P2f RoadPlane(const P3f& a, const P3f& b) { return P2f(b.x - a.x, b.y - a.y); }

// The interpolator's course sampled into a polyline, walked by arc length, for
// the foundation manager's reshaping.
class vplRoadInterpolatorCurve : public scnFoundationCurve
{
public:
    // The interpolator is used during construction alone; afterwards the curve lives on its own
    // samples, and later changes to the interpolator do not reach it.
    vplRoadInterpolatorCurve(stInterpolator& interpolator, const P3f& end)
    {
        interpolator.ComputeLength();
        interpolator.Sample(m_vPoints, 1.f, false);
        // The sampling may stop short of the end, or give nothing. Adding the end makes the curve
        // finish exactly there and guarantees at least one point, which GetLength and GetPointAt
        // rely on.
        if (m_vPoints.empty() || RoadPlane(m_vPoints.back(), end).Length() > 0.f)
            m_vPoints.push_back(end);
        // m_vArcs[i] is the plan distance from the start to point i, so both vectors have the same
        // size and the arcs never decrease, as the binary search in GetPointAt requires.
        m_vArcs.push_back(0.f);
        for (u32 i = 1; i < (u32)m_vPoints.size(); ++i)
            m_vArcs.push_back(m_vArcs.back() + RoadPlane(m_vPoints[i - 1], m_vPoints[i]).Length());
    }
    f32 GetLength() const override { return m_vArcs.back(); }
    // Clamps at both ends: a zero, negative or NaN arc gives the first point, and one beyond the
    // length gives the last.
    P3f GetPointAt(f32 arc) const override
    {
        if (m_vPoints.size() < 2 || !(arc > 0.f))
            return m_vPoints.front();
        // Finds the first sample at or beyond the arc. With arcs 0, 10 and 25, an arc of 13 stops
        // at index 2, and the point lies (13 - 10) / 15 = 0.2 of the way from point 1 to point 2.
        const auto it = std::lower_bound(m_vArcs.begin(), m_vArcs.end(), arc);
        if (it == m_vArcs.end())
            return m_vPoints.back();
        const u32 i = (u32)(it - m_vArcs.begin());
        if (i == 0)
            return m_vPoints.front();
        const f32 span = m_vArcs[i] - m_vArcs[i - 1];
        // Two samples at the same plan position give a zero span; t is then 0 instead of a
        // division by zero.
        const f32 t = span > 0.f ? (arc - m_vArcs[i - 1]) / span : 0.f;
        return m_vPoints[i - 1] + (m_vPoints[i] - m_vPoints[i - 1]) * t;
    }

private:
    oxVector<P3f> m_vPoints;
    oxVector<f32> m_vArcs;
};

// Moves one end of the line. The plug's side is derived from the same normalised direction, so the
// three values stay in step; an end without a plug is left alone, and a zero direction becomes (1,
// 0).
void RoadSetEnd(stCoTransportLine& line, u32 end, const P3f& at, const P2f& direction)
{
    stConnectorPlug* plug = line.GetPlug(end);
    if (!plug)
        return;
    const P2f d = RoadNormalised(direction, P2f(1.f, 0.f));
    plug->SetPosition(at);
    plug->SetDirection(d);
    plug->SetSideFromDirection(d);
}

// Null for a null prototype as well as for one without a conditions section, so callers need a
// single test.
const splPsMenuCondition* RoadConditionsOf(const ceEntityPrototype* prototype)
{
    return prototype
               ? dynamic_cast<const splPsMenuCondition*>(prototype->GetSection(sbEPrototypeSection_CONDITIONS, false))
               : nullptr;
}

// The line's prototype cost per section plus each section prototype's own cost.
f32 RoadSectionCosts(stCoTransportLine& line, ceEntityPrototype* prototype, bool construction)
{
    const u32 count = line.GetSectionCount(true);
    f64 cost = 0.0;
    // Summed in f64 and narrowed once at the end. A road costing 100 per section with 3 sections,
    // two of them on foundations costing 50, comes to 300 + 100 = 400.
    if (const splPsMenuCondition* conditions = RoadConditionsOf(prototype))
        cost = (construction ? conditions->GetConstructionCost() : conditions->GetDestructionCost()) * (f64)count;
    for (const stTransportSection& section : line.GetSections(true))
        if (const splPsMenuCondition* own = RoadConditionsOf(section.GetFoundation().m_pPrototype))
            cost += construction ? own->GetConstructionCost() : own->GetDestructionCost();
    return (f32)cost;
}

// The account of the company whose agent the entity carries; null without one.
scBudgetAccount* RoadCompanyAccountOf(ceEntity* entity)
{
    const ceComponent* agent = entity ? entity->GetComponent(sgmCoCompanyAgent::E_COMPONENT_TYPE) : nullptr;
    const sgmCompany* company = agent ? sgmCompany::s_GetCompanyOfAgent(agent) : nullptr;
    return company ? company->GetAccount() : nullptr;
}

// The company's account pays for what is done to its road; the state's payer
// stays as it was for a road of no company.
void RoadTakeCompanyPayer(vplPlacementState& state)
{
    // RoadCompanyAccountOf accepts a null entity, so Destroy can call this without a check of its
    // own.
    if (scBudgetAccount* account = RoadCompanyAccountOf(state.m_pEntity))
        state.m_pAccount = account;
}

// Accepts 1, 0 and three spellings each of true and false. For null or any other text it returns
// false and leaves out as it was.
bool RoadReadBool(const char* text, bool& out)
{
    if (!text)
        return false;
    if (!std::strcmp(text, "1") || !std::strcmp(text, "true") || !std::strcmp(text, "TRUE") ||
        !std::strcmp(text, "True"))
        out = true;
    else if (!std::strcmp(text, "0") || !std::strcmp(text, "false") || !std::strcmp(text, "FALSE") ||
             !std::strcmp(text, "False"))
        out = false;
    else
        return false;
    return true;
}
} // namespace

vplPlacementRoad::vplPlacementRoad() = default;

vplPlacementRoad::~vplPlacementRoad()
{
    delete m_pEndInterpolator;
    delete m_pPointInterpolator;
}

// Can be called again: the earlier interpolators are deleted first, and the cached feedback
// definitions are dropped so that they are looked up anew.
bool vplPlacementRoad::Init()
{
    delete m_pEndInterpolator;
    delete m_pPointInterpolator;
    m_pEndInterpolator = new stCurveInterpolator();
    m_pPointInterpolator = new stPolylineInterpolator();
    std::fill(std::begin(m_apFeedbacks), std::end(m_apFeedbacks), nullptr);
    m_bFeedbacksFetched = false;
    return vplPlacement::Init();
}

bool vplPlacementRoad::Exit()
{
    delete m_pEndInterpolator;
    delete m_pPointInterpolator;
    // Nulled so that the destructor or a later Init does not delete them twice, and so that
    // ShapeLine sees there is no interpolator to use.
    m_pEndInterpolator = nullptr;
    m_pPointInterpolator = nullptr;
    return true;
}

// Null when the state carries no tool data or data of another type, which is why callers test the
// result.
vplRoadPlugin* vplPlacementRoad::s_GetPlugin(const vplPlacementState* state)
{
    return state ? dynamic_cast<vplRoadPlugin*>(state->m_spToolData.get()) : nullptr;
}

stCoTransportLine* vplPlacementRoad::s_GetLine(ceEntity* entity)
{
    return entity ? dynamic_cast<stCoTransportLine*>(entity->GetComponent(stCoTransportLine::E_COMPONENT_TYPE))
                  : nullptr;
}

// Runs its lookups once per Init. Without a feedback manager the flag stays false, so the next
// Open tries again.
void vplPlacementRoad::FetchFeedbacks()
{
    if (m_bFeedbacksFetched)
        return;
    scnFeedbackManager* feedbacks = scnFeedbackManager::s_FindInstance();
    if (!feedbacks)
        return;
    // Stops before the acute angle entry; AddFeedback looks that one up on first use, like any
    // other entry still null.
    for (u32 i = 0; i < vplERoadFeedback_ACUTEANGLE; ++i)
    {
        const std::string xml = std::string("<ID>") + kRoadFeedbackIds[i] + "</ID>";
        m_apFeedbacks[i] = feedbacks->FindDefinition(xml.c_str());
    }
    m_bFeedbacksFetched = true;
}

// Does nothing without a placement manager, a feedback manager or a valid index. The created
// feedback is positioned before it is handed to the placement manager together with the entity.
void vplPlacementRoad::AddFeedback(u32 index, const P3f& at, ceEntity* entity)
{
    vplPlacementManager* manager = s_GetContext().m_pManager;
    scnFeedbackManager* feedbacks = scnFeedbackManager::s_FindInstance();
    if (!manager || !feedbacks || index >= vplERoadFeedback_COUNT)
        return;
    if (!m_apFeedbacks[index])
    {
        const std::string xml = std::string("<ID>") + kRoadFeedbackIds[index] + "</ID>";
        m_apFeedbacks[index] = feedbacks->FindDefinition(xml.c_str());
    }
    if (scnFeedback* feedback = m_apFeedbacks[index] ? feedbacks->CreateFeedback(m_apFeedbacks[index]) : nullptr)
    {
        feedback->SetPosition(at);
        manager->AddFeedback(feedback, entity);
    }
}

bool vplPlacementRoad::s_FindFoundationPrototypes(const ceEntityPrototype* road, oxVector<ceEntityPrototype*>& out)
{
    // Cleared before the early return, so a caller gets an empty list on failure.
    out.clear();
    const ctTagManager* tags = ctTagManager::s_GetInstance();
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    if (!tags || !entities || !tags->GetTag(kRoadFoundationTag))
        return false;
    const auto derives = [](const ctTag* family, const ctTag* tag) {
        return family && tag && ctTag::IsDescendantOf(family, tag);
    };
    const ctTag* kind = tags->GetTag("TransportLine");
    const ctTag* category = tags->GetTag("Category");
    const ctTag* style = tags->GetTag("Style");
    const ctTag* size = tags->GetTag("Size");
    ctTagSearch search;
    oxVector<const ctTag*> kept;
    if (const ctTagContainer* own = road ? road->GetTagContainer() : nullptr)
        for (const ctTag* tag : own->GetTags())
        {
            // The road's tags split in two: those under TransportLine or Category narrow the
            // search itself, while those under Style or Size are kept back for the looser match
            // below. Tags of other families are ignored.
            if (derives(kind, tag) || derives(category, tag))
                search.AddRequest(tag->GetName(), ctTagRequest::ctETagMode_INCLUDE, false);
            else if (derives(style, tag) || derives(size, tag))
                kept.push_back(tag);
        }
    search.AddRequest(kRoadFoundationTag, ctTagRequest::ctETagMode_INCLUDE, false);
    entities->SearchPrototypeVector(search);
    // A foundation must match every style and size of the road: the same tag,
    // or one deriving from the other.
    const auto matches = [](const ctTagContainer* own, const ctTag* wanted) {
        if (own)
            for (const ctTag* tag : own->GetTags())
                if (tag == wanted || ctTag::IsDescendantOf(tag, wanted) || ctTag::IsDescendantOf(wanted, tag))
                    return true;
        return false;
    };
    for (ceEntityPrototype* found : search.GetResults())
    {
        const ctTagContainer* own = found ? found->GetTagContainer() : nullptr;
        // Every kept tag must be matched, so a road with one style and one size needs a foundation
        // agreeing on both. A road with neither filters nothing, and all search results pass.
        if (std::all_of(kept.begin(), kept.end(), [&](const ctTag* wanted) { return matches(own, wanted); }))
            out.push_back(found);
    }
    return !out.empty();
}

// Gives the foundation manager prototypes to build with, if it asks for them: those of the options
// section's Foundation category first, else those found through the road's tags.
void vplPlacementRoad::PrepareFoundations(ceEntityPrototype* prototype)
{
    scnTransportFoundationManager* foundations = scnTransportFoundationManager::s_FindInstance();
    if (!foundations)
        return;
    if (foundations->NeedFoundationPrototypes())
    {
        vplPlacementManager* manager = s_GetContext().m_pManager;
        vplPsPlacingZone* options = manager ? manager->GetOptionsSection() : nullptr;
        const s32 category = options ? options->FindCategory("Foundation") : -1;
        oxVector<ceEntityPrototype*> chosen;
        // Category stays -1 without an options section, so the first test also guards the pointer
        // used in the second.
        if (category >= 0 && (u32)category < options->GetPrototypes().size())
            chosen = options->GetPrototypes()[(u32)category];
        if (chosen.empty())
            s_FindFoundationPrototypes(prototype, chosen);
        // Nothing found leaves the choice open for the next placement.
        if (!chosen.empty())
            foundations->SetFoundationPrototypes(chosen);
    }
    // Applied whether or not prototypes were needed, so a road's forced altitude interpolation
    // takes effect at each Open.
    if (const auto* placement =
            prototype ? dynamic_cast<const vplPSPlacement*>(prototype->GetSection(sbEPrototypeSection_PLACEMENT, false))
                      : nullptr)
        if (placement->HasForcedAltitudeInterpolation())
            foundations->SetAltitudeInterpolation(placement->GetForcedAltitudeInterpolation());
}

// Fails, logged, for an entity without a transport line. That check comes before the foundations
// and the tool data are touched, and it also proves m_pEntity non-null for the prototype fallback
// below.
bool vplPlacementRoad::Open(vplPlacementState* state)
{
    if (!state)
        return false;
    state->m_bComplete = false;
    m_iDrawingMode = s_iCurveMode;
    if (!s_GetLine(state->m_pEntity))
    {
        OX_ERROR_BUILD(kRoadModule, "%s", kRoadMissingLine);
        return false;
    }
    PrepareFoundations(state->m_pPrototype ? state->m_pPrototype : state->m_pEntity->GetPrototype());
    if (vplRoadPlugin* plugin = s_GetPlugin(state))
        plugin->m_pDestructor->ClearEntities();
    else
    {
        auto fresh = std::make_shared<vplRoadPlugin>();
        // The plugin borrows the tool's own destructor, so the tool must outlive the plugin's use,
        // and states given a plugin here share one list of entities.
        fresh->m_pDestructor = &m_Destructor;
        m_Destructor.ClearEntities();
        state->m_spToolData = fresh;
    }
    FetchFeedbacks();
    return true;
}

// The plugin stays in the state, emptied, and the next Open reuses it.
void vplPlacementRoad::Close(vplPlacementState* state)
{
    if (!state)
        return;
    state->m_bComplete = false;
    if (vplRoadPlugin* plugin = s_GetPlugin(state))
    {
        plugin->m_bListedHighlighted = false;
        plugin->m_pDestructor->ClearEntities();
    }
}

// The highlight is switched on only while something is listed; asking for it with an empty list
// switches it off.
void vplPlacementRoad::HighlightListed(vplPlacementState* state, bool listed)
{
    if (vplRoadPlugin* plugin = s_GetPlugin(state))
        plugin->m_bListedHighlighted = listed && !plugin->m_pDestructor->GetEntities().empty();
}

void vplPlacementRoad::ComputeCost(vplPlacementState* state)
{
    // Zeroed before the line is looked up, so an entity without one costs nothing instead of
    // keeping earlier figures.
    state->m_fBuildCost = 0.f;
    state->m_fDestroyCost = 0.f;
    stCoTransportLine* line = s_GetLine(state->m_pEntity);
    if (!line)
        return;
    ceEntityPrototype* prototype = state->m_pPrototype ? state->m_pPrototype : state->m_pEntity->GetPrototype();
    state->m_fBuildCost = RoadSectionCosts(*line, prototype, true);
    vplRoadPlugin* plugin = s_GetPlugin(state);
    if (plugin && plugin->m_bDestroyListed)
        for (ceEntity* listed : plugin->m_pDestructor->GetEntities())
            if (plugin->m_pDestructor->CanDestroy(listed))
                state->m_fDestroyCost += (f32)plugin->m_pDestructor->GetDestructionCost(listed);
}

// Returns whether the road is finished. While the state is incomplete the click's hit is just
// recorded, for PopPointHit to undo; once complete, the listed entities are destroyed and the line
// is registered.
bool vplPlacementRoad::OnPointAdded(vplPlacementState* state)
{
    if (!state->m_bComplete)
    {
        state->m_vPointHits.push_back(state->m_CursorHit);
        return false;
    }
    ceEntity* entity = state->m_pEntity;
    if (!entity)
        return true;
    vplRoadPlugin* plugin = s_GetPlugin(state);
    if (plugin && plugin->m_bDestroyListed)
    {
        // Destroying comes before the new line is handed over, and the list is emptied afterwards
        // so that a second call does not destroy the same entities again.
        for (ceEntity* listed : plugin->m_pDestructor->GetEntities())
            if (plugin->m_pDestructor->CanDestroy(listed))
                plugin->m_pDestructor->Destroy(listed);
        plugin->m_pDestructor->ClearEntities();
    }
    if (stTransportManager* transport = stTransportManager::s_FindInstance())
        transport->AddPlacedLine(entity);
    return true;
}

bool vplPlacementRoad::Commit(vplPlacementState* state)
{
    if (!state->m_pEntity)
        return true;
    const bool complete = state->m_bComplete;
    // Forced to true so that OnPointAdded takes its finishing branch instead of recording another
    // hit; the state's own value is put back right after.
    state->m_bComplete = true;
    OnPointAdded(state);
    state->m_bComplete = complete;
    // Where the road lies, as the building tool says where its building stands.
    if (const stCoTransportLine* line = s_GetLine(state->m_pEntity))
    {
        oxVector<P3f> course;
        line->GetPolyline(course);
        if (!course.empty())
            OX_INFO("VIEWPLACEMENT",
                    "vplPlacementRoad: the road <%s> is laid from (%.2f, %.2f) to (%.2f, %.2f) through %u points",
                    state->m_pEntity->GetPrototype() ? state->m_pEntity->GetPrototype()->GetFilename().c_str() : "",
                    course.front().x, course.front().y, course.back().x, course.back().y, (u32)course.size());
    }
    return true;
}

// The opposite of OnPointAdded's recording. True means there was no hit left to take back, false
// that one was removed.
bool vplPlacementRoad::PopPointHit(vplPlacementState* state)
{
    if (state->m_vPointHits.empty())
        return true;
    state->m_vPointHits.pop_back();
    return false;
}

// A flagged entity is refused even in free build. Otherwise free build allows it outright, and
// normal play needs a construction section that says the road is destroyable.
bool vplPlacementRoad::CanDestroy(vplPlacementState* state)
{
    ceEntity* entity = state->m_pEntity;
    if (!entity || entity->IsFlagged())
        return false;
    if (vplPlacementEntityDestructor::s_IsFreeBuild())
        return true;
    const auto* construction =
        dynamic_cast<const scnPsConstruction*>(entity->GetPrototypeSection(scnPsConstruction::E_SECTION_TYPE, true));
    return construction && construction->IsDestroyable();
}

// Priced from the entity's own prototype, not the state's, since the road already stands; the
// build cost is reset to zero.
void vplPlacementRoad::ComputeDestroyCost(vplPlacementState* state)
{
    state->m_fBuildCost = 0.f;
    state->m_fDestroyCost = 0.f;
    if (stCoTransportLine* line = s_GetLine(state->m_pEntity))
        state->m_fDestroyCost = RoadSectionCosts(*line, state->m_pEntity->GetPrototype(), false);
}

// Queues the line for removal with the transport manager and makes the owning company the payer.
// It returns true even when there was nothing to queue.
bool vplPlacementRoad::Destroy(vplPlacementState* state)
{
    ceEntity* entity = state->m_pEntity;
    if (entity && !entity->IsFlagged())
        if (stTransportManager* transport = stTransportManager::s_FindInstance())
            transport->AddRemovedLine(entity);
    RoadTakeCompanyPayer(*state);
    return true;
}

bool vplPlacementRoad::CanUpgrade(vplPlacementState* state) { return s_GetLine(state->m_pEntity) != nullptr; }

// Charges the target prototype's construction cost for each section and leaves out the sections'
// foundations: 4 sections at 250 give 1000. Without a line or conditions on the target the cost is
// 0.
void vplPlacementRoad::ComputeUpgradeCost(vplPlacementState* state)
{
    state->m_fBuildCost = 0.f;
    state->m_fDestroyCost = 0.f;
    stCoTransportLine* line = s_GetLine(state->m_pEntity);
    if (!line)
        return;
    ceEntityPrototype* target = ResolvePrototype(state->m_pEntity, state->m_TargetPrototype.c_str());
    if (const splPsMenuCondition* conditions = RoadConditionsOf(target))
        state->m_fBuildCost = (f32)(conditions->GetConstructionCost() * (f64)line->GetSectionCount(true));
}

bool vplPlacementRoad::Upgrade(vplPlacementState* state)
{
    ceEntity* entity = state->m_pEntity;
    if (!entity || entity->IsFlagged())
        return false;
    oxVector<ceEntity*> entities;
    entities.push_back(entity);
    ReplacePrototypes(entities, state->m_TargetPrototype.c_str(), true);
    RoadTakeCompanyPayer(*state);
    return true;
}

// Both checks run before the base class is called, so a refused path leaves the state unchanged.
// Exactly s_uMaxPathPoints points are still accepted.
bool vplPlacementRoad::SetPath(vplPlacementState* state, const oxVector<P3f>& points)
{
    if (points.size() > s_uMaxPathPoints)
    {
        OX_ERROR(kRoadModule, "[vplPlacementRoad] : a path of %u points is refused (at most %u)", (u32)points.size(),
                 s_uMaxPathPoints);
        return false;
    }
    for (const P3f& point : points)
        if (!RoadIsFinite(point))
        {
            OX_ERROR(kRoadModule, "[vplPlacementRoad] : a path point is not a number");
            return false;
        }
    vplPlacement::SetPath(state, points);
    if (m_iDrawingMode == s_iCurveMode)
        ShapeLine(state);
    return true;
}

// Tries targets in a fixed order: free road end, junction, side of a road, grid. The first kind
// within reach wins, even if a later kind lies closer; the grid always answers, so a result is
// always set.
s32 vplPlacementRoad::SnapPoint(const P3f& point, vplRoadSnap& out) const
{
    out = vplRoadSnap();
    out.m_Position = point;
    vplPlacementManager* manager = s_GetContext().m_pManager;
    // Without a manager the ruler can still snap to the grid, but roads are skipped because their
    // shapes are collected through the manager.
    const sbPlacementRuler* ruler = manager ? manager->GetRuler() : sbPlacementRuler::s_FindInstance();
    const f32 reach = ruler ? ruler->GetSnapLineDistance() : 0.f;
    stTransportManager* transport = stTransportManager::s_FindInstance();
    if (manager && transport && reach > 0.f)
    {
        // The box reaches twice the snap distance each way, wider than the distance tests below.
        // For a point at (100, 50) and a reach of 4 it spans 92 to 108 and 42 to 58.
        sclBox2D box;
        box.x0 = point.x - 2.f * reach;
        box.y0 = point.y - 2.f * reach;
        box.x1 = point.x + 2.f * reach;
        box.y1 = point.y + 2.f * reach;
        std::vector<sclCollisionShape*> shapes;
        manager->CollectShapesInRect(box, shapes);
        f32 distance = 0.f;
        // This is the one kind that sets a direction, which UpdateFromRay uses to continue the
        // existing road. A plug exactly at the reach is not taken.
        if (stConnectorPlug* plug = transport->FindNearestFreePlug(point, shapes, distance); plug && distance < reach)
        {
            out.m_Position = plug->GetPosition();
            out.m_Direction = RoadNormalised(plug->GetDirection(), P2f(1.f, 0.f));
            out.m_bHasDirection = true;
            out.m_eKind = vplERoadSnap_FREEEND;
            return out.m_eKind;
        }
        if (stCoTransportJunction* junction = transport->FindNearestJunction(point, shapes, distance);
            junction && distance < reach)
        {
            junction->GetCenter(out.m_Position);
            out.m_eKind = vplERoadSnap_JUNCTION;
            return out.m_eKind;
        }
        P3f nearest;
        if (transport->FindNearestLinePoint(point, shapes, nearest, distance) && distance < reach)
        {
            out.m_Position = nearest;
            out.m_eKind = vplERoadSnap_SIDE;
            return out.m_eKind;
        }
    }
    P2f grid(point.x, point.y);
    if (ruler)
        ruler->SnapToGrid(grid);
    vplGroundPicker* picker = s_GetContext().m_pGroundPicker;
    // Snapping moved the point in plan, so its height is read again from the ground there; without
    // a picker the original height is kept.
    out.m_Position = P3f(grid.x, grid.y, picker ? picker->GetHeight(grid.x, grid.y, false) : point.z);
    out.m_eKind = vplERoadSnap_GRID;
    return out.m_eKind;
}

// Rebuilds the path from scratch for the current cursor. The number of clicked points picks the
// stage: none gives the start alone, one gives a start and a direction, two or more give the whole
// curve.
bool vplPlacementRoad::UpdateFromRay(vplPlacementState* state)
{
    state->m_vPath.clear();
    if (!s_GetLine(state->m_pEntity))
        return false;
    // The entities listed for the previous cursor position no longer apply, so the list and its
    // highlight are reset before the new path is worked out.
    if (vplRoadPlugin* plugin = s_GetPlugin(state); plugin && plugin->m_bDestroyListed)
    {
        plugin->m_pDestructor->ClearEntities();
        plugin->m_bListedHighlighted = false;
    }
    GetGroundHit(state->m_Ray, state->m_RayHit, true, false, true);
    state->m_CursorHit = state->m_RayHit;
    const P3f h = state->m_RayHit.m_Position;
    const u32 n = (u32)state->m_vClickedPoints.size();
    vplRoadSnap end;
    if (m_iDrawingMode != s_iCurveMode || n == 0)
    {
        SnapPoint(h, end);
        state->m_vPath.push_back(vplPathPoint{end.m_Position, 0.f});
        // Outside curve mode a single point already completes the placement; in curve mode this is
        // just the start.
        state->m_bComplete = m_iDrawingMode != s_iCurveMode;
        return true;
    }
    vplRoadSnap start;
    // The stored click is the raw hit, so it is snapped again here to recover the kind and
    // direction that go with the position.
    SnapPoint(state->m_vClickedPoints[0].m_Hit.m_Position, start);
    const P3f s = start.m_Position;
    if (n == 1)
    {
        P3f t = h;
        // A road leaving a free end must continue it, so the cursor is projected onto the plug's
        // direction. With s at (0, 0), direction (1, 0) and the cursor at (30, 40), along is 30
        // and t becomes (30, 0).
        if (start.m_eKind == vplERoadSnap_FREEEND)
        {
            const P2f d = start.m_Direction;
            const P2f offset = RoadPlane(s, h);
            const f32 along = offset.x * d.x + offset.y * d.y;
            t = P3f(s.x + d.x * along, s.y + d.y * along, s.z);
        }
        t.z = s.z;
        state->m_vPath.push_back(vplPathPoint{s, 0.f});
        state->m_vPath.push_back(vplPathPoint{t, 0.f});
        state->m_bComplete = false;
        return true;
    }
    SnapPoint(h, end);
    const P3f e = end.m_Position;
    const f32 length = RoadPlane(s, e).Length();
    // Both control arms scale with the plan distance between the ends, so the curve keeps its form
    // at any size. If the ends coincide, the reach is 0 and all four points share one plan
    // position.
    const f32 reach = s_fControlLength * length;
    // A second click on the start gives no direction: the start's own, else (1, 0).
    P2f m = start.m_bHasDirection ? start.m_Direction : P2f(1.f, 0.f);
    // A free end keeps its plug's direction whatever the second click was; any other start heads
    // towards that click.
    if (start.m_eKind != vplERoadSnap_FREEEND)
        m = RoadNormalised(RoadPlane(s, state->m_vClickedPoints[1].m_Hit.m_Position), m);
    const P3f p1(s.x + reach * m.x, s.y + reach * m.y, s.z);
    P3f p2;
    if (end.m_eKind == vplERoadSnap_FREEEND)
        p2 = P3f(e.x + reach * end.m_Direction.x, e.y + reach * end.m_Direction.y, e.z);
    else
    {
        // Without a free end to join, the end direction is derived from the start. The start
        // tangent is split along the chord c (a) and across it (b).
        const P2f c = RoadNormalised(RoadPlane(s, e), m);
        const P2f cPerp(-c.y, c.x);
        const P2f mm = RoadNormalised(RoadPlane(s, p1), m);
        const f32 a = mm.x * c.x + mm.y * c.y;
        const f32 b = mm.x * cPerp.x + mm.y * cPerp.y;
        const f32 w = 1.f - s_fEndBlend;
        // Mirrors the start tangent by keeping the across part and reversing the along part, then
        // blends it with the direction straight back to the start. For c (1, 0) and tangent (0.6,
        // 0.8) the mirror is (-0.6, 0.8); a blend of 0.5 would give (-0.8, 0.4).
        const P2f blend(w * (b * cPerp.x - a * c.x) - s_fEndBlend * c.x,
                        w * (b * cPerp.y - a * c.y) - s_fEndBlend * c.y);
        // The two blended parts can cancel out; the control point then lies straight back along
        // the chord.
        const P2f d = RoadNormalised(blend, P2f(-c.x, -c.y));
        p2 = P3f(e.x + reach * d.x, e.y + reach * d.y, e.z);
    }
    state->m_vPath.push_back(vplPathPoint{s, 0.f});
    state->m_vPath.push_back(vplPathPoint{p1, 0.f});
    state->m_vPath.push_back(vplPathPoint{p2, 0.f});
    state->m_vPath.push_back(vplPathPoint{e, 0.f});
    state->m_bComplete = true;
    return true;
}

bool vplPlacementRoad::Validate(vplPlacementState* state)
{
    if (m_iDrawingMode == s_iCurveMode)
        ShapeLine(state);
    return true;
}

// Applies the state's path to the line according to its point count. One or two points set just
// the start, three only send the message, and four or more set both ends and reshape the road.
void vplPlacementRoad::ShapeLine(vplPlacementState* state)
{
    ceEntity* entity = state->m_pEntity;
    stCoTransportLine* line = s_GetLine(entity);
    if (!line)
        return;
    const oxVector<vplPathPoint>& path = state->m_vPath;
    const u32 k = (u32)path.size();
    const auto at = [&](u32 i) { return path[i].m_Position; };
    const auto post = [&]() {
        if (sbSimMessenger* messenger = sbSimMessenger::s_FindInstance())
            messenger->Send(cmeMessage(kRoadShowMessage, entity));
    };
    bool reshaped = false;
    if (k == 1)
    {
        RoadSetEnd(*line, 0, at(0), P2f(-1.f, 0.f));
        if (m_pEndInterpolator)
            m_pEndInterpolator->SetPoint(0, at(0));
    }
    else if (k == 2)
    {
        const P2f d = RoadNormalised(RoadPlane(at(0), at(1)), P2f(1.f, 0.f));
        // Plug directions point out of the road, so the start plug faces against the course; at
        // the far end the course direction is used as it is.
        RoadSetEnd(*line, 0, at(0), P2f(-d.x, -d.y));
        if (m_pEndInterpolator)
        {
            m_pEndInterpolator->SetPoint(0, at(0));
            m_pEndInterpolator->SetTangent(0, RoadPlane(at(0), at(1)));
        }
    }
    else if (k == 3)
        post();
    else if (k >= 4)
    {
        const P2f d0 = RoadNormalised(RoadPlane(at(0), at(1)), P2f(1.f, 0.f));
        const P2f d1 = RoadNormalised(RoadPlane(at(k - 2), at(k - 1)), P2f(1.f, 0.f));
        RoadSetEnd(*line, 0, at(0), P2f(-d0.x, -d0.y));
        RoadSetEnd(*line, 1, at(k - 1), d1);
        stInterpolator* course = nullptr;
        if (k == 4 && m_pEndInterpolator)
        {
            // The tangents keep the full length of the control arms. An arm of zero length is
            // replaced by its unit direction so that the interpolator is not given a zero tangent.
            const P2f t0 = RoadPlane(at(0), at(1));
            const P2f t1 = RoadPlane(at(2), at(3));
            m_pEndInterpolator->Set(at(0), at(3), t0.Length() > 0.f ? t0 : d0, t1.Length() > 0.f ? t1 : d1);
            course = m_pEndInterpolator;
        }
        else if (k > 4 && m_pPointInterpolator)
        {
            oxVector<P3f> points;
            points.push_back(at(0));
            // The second and second-to-last points only give the end directions, so the course
            // skips them. With 6 points it runs through 0, 2, 3 and 5.
            for (u32 i = 2; i + 2 < k; ++i)
                points.push_back(at(i));
            points.push_back(at(k - 1));
            m_pPointInterpolator->SetPoints(points);
            course = m_pPointInterpolator;
        }
        scnTransportFoundationManager* foundations = scnTransportFoundationManager::s_FindInstance();
        // Ends at the same plan position would give no usable course, so the foundations are left
        // as they are; the line is still passed on and the message sent.
        if (course && foundations && RoadPlane(at(0), at(k - 1)).Length() > 0.f)
        {
            const vplRoadInterpolatorCurve curve(*course, at(k - 1));
            foundations->ComputeFoundations(*line, curve);
        }
        if (stTransportManager* transport = stTransportManager::s_FindInstance())
            transport->AddPlacedLine(entity);
        post();
        reshaped = true;
    }
    // Runs for every path size, and after the foundations, so that the runs reflect the sections
    // just computed.
    line->BuildLayoutRuns();
    if (reshaped)
        if (vplPlacementManager* manager = s_GetContext().m_pManager)
            if (sclTransportLineShape* shape = line->GetShape())
            {
                // The order matters: the outline is built from the refreshed sections, and the
                // shape is handed to the manager once both are up to date.
                shape->RefreshFromSections();
                shape->BuildOutline();
                manager->AddPendingShape(shape, false);
            }
}

// Reads a SnapAltitude switch from XML and sets the altitude interpolation with it; the drawing
// mode is not touched. Text that is empty, cannot be parsed or lacks a readable switch returns
// false and changes nothing.
bool vplPlacementRoad::SetMode(vplPlacementState*, const oxString& mode)
{
    if (mode.IsEmpty())
        return false;
    oxXML document;
    if (!document.Parse(mode.c_str()))
        return false;
    oxXMLElement* root = document.GetFirstChild();
    if (!root)
        return false;
    // PlacementMode may be the root or a direct child of it; if it is neither, the switch is
    // looked for directly under the root.
    oxXMLElement* node = root;
    if (std::strcmp(root->GetName(), "PlacementMode") != 0)
        for (oxXMLElement* child = root->GetFirstChild(); child; child = child->GetNextSibling())
            if (!std::strcmp(child->GetName(), "PlacementMode"))
            {
                node = child;
                break;
            }
    oxXMLElement* snap = nullptr;
    for (oxXMLElement* child = node->GetFirstChild(); child; child = child->GetNextSibling())
        if (!std::strcmp(child->GetName(), "SnapAltitude"))
        {
            snap = child;
            break;
        }
    bool snapAltitude = false;
    if (!snap || !RoadReadBool(snap->GetData(), snapAltitude))
        return false;
    // True makes foundations follow the terrain, false smooths them. A missing manager is not an
    // error: the text was valid, so the result is still true.
    if (scnTransportFoundationManager* foundations = scnTransportFoundationManager::s_FindInstance())
        foundations->SetAltitudeInterpolation(snapAltitude ? scnEFoundationAltitudeInterpolation_TERRAIN
                                                           : scnEFoundationAltitudeInterpolation_SMOOTH);
    return true;
}

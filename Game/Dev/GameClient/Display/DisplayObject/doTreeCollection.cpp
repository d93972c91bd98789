/*
 * Decides whether each tree entry of a layout is present, draws its random size and turn, and
 * keeps its display object in step with the entry. The entry's decoration word carries the state
 * between calls: it is either a state value or stands for the living tree. OnEntryAdded settles
 * presence, OnEntryVisibility makes the tree of a NOT_SPAWNED entry or takes it away again, and
 * OnEntryMoved places a living one anew. Init reads the outline settings that the presence
 * decision uses.
 */
#include "doTreeCollection.h"

#include <cfloat>
#include <cmath>

#include "cbGlobalSettings.h"
#include "doObjectDesc.h"
#include "mmQuat.h"
#include "mmTransform.h"
#include "oxLog.h"
#include "sltLayoutEntryTree.h"

namespace
{
constexpr f32 kDegreesToRadians = 0.017453292f;

// a * (0, 0, s, c), the product mmQuat::Multiply gives, term for term, without its call.
mmQuat TurnedAboutVertical(const mmQuat& a, f32 s, f32 c)
{
    // s and c are the sine and cosine of half the turn: for 90 degrees both are about 0.707.
    const mmQuat b(0.0f, 0.0f, s, c);
    return mmQuat(b.w * a.x + b.x * a.w + b.y * a.z - b.z * a.y, b.w * a.y - b.x * a.z + b.y * a.w + b.z * a.x,
                  b.w * a.z + b.x * a.y - b.y * a.x + b.z * a.w, b.w * a.w - b.x * a.x - b.y * a.y - b.z * a.z);
}
} // namespace

doTreeCollection::doTreeCollection()
    : Base("doTreeCollection", "( NULL != pTree )", false, "Render/Decoration/Tree/ObjectEnabled",
           "Render/Decoration/Tree/NodeEnabled")
{}

bool doTreeCollection::Init()
{
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
    {
        m_fProbalityMaxDistance = settings->GetFloatOrAdd("Render/Decoration/Tree/Outline/ProbalityMaxDistance", 20.0f);
        m_vProbalityRange = settings->GetPointOrAdd("Render/Decoration/Tree/Outline/ProbalityRange", P2f(0.0f, 1.0f));
        doETreeCollectionOutlineProbalityFunction function = m_eProbalityFunction;
        // The member changes only when GetEnum succeeds; otherwise it keeps its value.
        if (settings->GetEnum("Render/Decoration/Tree/Outline/ProbalityFunction", function))
            m_eProbalityFunction = function;
    }
    return Base::Init();
}

void doTreeCollection::ReportMended(const sltCoLayouts* layouts)
{
    const sltLayoutDefinition* layout = layouts ? layouts->GetCurrentLayout() : nullptr;
    // Keyed by the layout's address, so a layout is reported at its first bad value only; calls
    // without a layout share the null key.
    if (m_sReported.insert(layout).second)
        OX_ERROR("DISPLAYLAYOUT",
                 "[doTreeCollection] : a tree entry's probability or range is out of bounds, used mended");
}

f32 doTreeCollection::Probability(f32 value, const sltCoLayouts* layouts)
{
    // NaN needs its own test, since both comparisons are false for it. It becomes 0, while other
    // values are clamped: 1.5 gives 1 and -0.2 gives 0.
    if (std::isnan(value) || value < 0.0f || value > 1.0f)
    {
        ReportMended(layouts);
        return std::isnan(value) ? 0.0f : std::fmin(1.0f, std::fmax(0.0f, value));
    }
    return value;
}

void doTreeCollection::Range(f32& min, f32& max, const sltCoLayouts* layouts)
{
    // Ordered ends, neither NaN, the common case: nothing to mend.
    if (min <= max)
        return;
    if (std::isnan(min) || std::isnan(max) || min > max)
    {
        ReportMended(layouts);
        // NaN ends become 0 before the ends are ordered: 2 and NaN turn into 2 and 0, then into 0
        // and 2.
        min = std::isnan(min) ? 0.0f : min;
        max = std::isnan(max) ? 0.0f : max;
        if (min > max)
            std::swap(min, max);
    }
}

void doTreeCollection::ApplyRandomSizeAndTurn(const sltLayoutEntryTree& tree, mmTransform& transform,
                                              const sltCoLayouts* layouts)
{
    f32 scaleMin = tree.GetScaleRandomMin();
    f32 scaleMax = tree.GetScaleRandomMax();
    Range(scaleMin, scaleMax, layouts);
    // Ends of 0.8 and 1.2 with a draw of 0.5 give 1.0; equal ends give that size whatever is
    // drawn.
    const f32 s = scaleMin + (scaleMax - scaleMin) * doDecoration::s_Draw();
    f32 turnMin = tree.GetRotationRandomMin();
    f32 turnMax = tree.GetRotationRandomMax();
    Range(turnMin, turnMax, layouts);
    const f32 a = (turnMin + (turnMax - turnMin) * doDecoration::s_Draw()) * kDegreesToRadians;
    // Multiplies the scale already there, so a second call on the same transform would compound
    // it. The callers pass one freshly filled by s_GetPlacement.
    transform.m_Scale = transform.m_Scale * s;
    // The turn about the tree's own vertical axis comes first.
    const f32 half = 0.5f * a;
    transform.m_Rotation = TurnedAboutVertical(transform.m_Rotation, std::sin(half), std::cos(half));
}

void doTreeCollection::OnEntryAdded(sltLayoutEntryBinding& entry, sltCoLayouts* layouts)
{
    OX_ASSERT_TEXT(layouts != nullptr, "DISPLAYLAYOUT", "_pCoLayouts",
                   "[doTreeCollection] : null sltCoLayouts component.");
    if (!layouts)
        return;
    OX_ASSERT_TEXT(layouts->GetEntity() != nullptr, "DISPLAYLAYOUT", "_pCoLayouts->GetEntity()",
                   "[doTreeCollection] : null entity.");
    if (!layouts->GetEntity() || !entry.GetEntry() || !entry.GetEntry()->IsType(sltELayoutEntryType_TREE))
        return;
    const auto& tree = static_cast<const sltLayoutEntryTree&>(*entry.GetEntry());
    // Above 0 when the entry passes its own probability: 0.7 with a draw of 0.4 leaves 0.3.
    const f32 d = Probability(tree.GetPresenceProbability(), layouts) - doDecoration::s_Draw();
    bool present = false;
    mmTransform transform;
    // PROBA_MAX goes on even after a failed draw, because the outline chance below may still admit
    // the tree. Otherwise present stays false and no placement is worked out.
    if (m_eProbalityFunction == doETreeCollectionOutlineProbalityFunction_PROBA_MAX || d > 0.0f)
    {
        const bool outline = m_eProbalityFunction != doETreeCollectionOutlineProbalityFunction_NONE;
        f32 distance = FLT_MAX;
        doDecoration::s_GetPlacement(entry, *layouts, transform, present, outline ? &distance : nullptr);
        if (outline)
        {
            f32 t = 0.0f;
            // Falls from 1 at distance 0 to 0 at the maximum distance: with a maximum of 20, a
            // distance of 5 gives 0.75. A maximum of 0 or less leaves t at 0, so p is the low end
            // of the range.
            if (m_fProbalityMaxDistance > 0.0f)
                t = (m_fProbalityMaxDistance - distance) / m_fProbalityMaxDistance;
            t = std::isnan(t) ? 0.0f : std::fmin(1.0f, std::fmax(0.0f, t));
            f32 low = m_vProbalityRange.x;
            f32 high = m_vProbalityRange.y;
            Range(low, high, layouts);
            const f32 p = low + (high - low) * t;
            const f32 e = p - doDecoration::s_Draw();
            // PROBA_MAX needs one of the two draws to pass, the other outline functions need both;
            // neither overrides a placement that says not present.
            if (m_eProbalityFunction == doETreeCollectionOutlineProbalityFunction_PROBA_MAX)
                present = present && (e > 0.0f || d > 0.0f);
            else
                present = present && e > 0.0f && d > 0.0f;
        }
    }
    const uintptr_t word = entry.GetDecorationWord();
    // No tree exists yet, so only the decision is recorded; OnEntryVisibility makes the object
    // later.
    if (doDecoration::s_IsState(word))
    {
        entry.SetDecorationWord(present ? doEEntryObjectState_NOT_SPAWNED : doEEntryObjectState_NOT_PRESENT);
        return;
    }
    doTree* object = s_ObjectOf(word);
    if (!present)
    {
        OnEntryRemoved(entry, layouts);
        return;
    }
    // A living tree whose entry is added again gets a newly drawn size and turn.
    ApplyRandomSizeAndTurn(tree, transform, layouts);
    object->SetTransform(transform);
    const sgNodePtr node = object->GetNodePtr();
    // A node without a parent is not moved, but the object keeps the new transform.
    if (node && node->GetParent())
        doDecoration::s_SetWorldTransform(node, transform);
}

void doTreeCollection::OnEntryMoved(sltLayoutEntryBinding& entry, sltCoLayouts* layouts)
{
    doTree* object = s_ObjectOf(entry.GetDecorationWord());
    if (!object || !layouts)
        return;
    mmTransform transform;
    bool shown = false;
    // The shown result is not used: a move neither makes nor removes a tree.
    doDecoration::s_GetPlacement(entry, *layouts, transform, shown, nullptr);
    // The drawn size stays; the drawn turn gives way to the entry's rotation.
    mmTransform before;
    object->GetTransform(before);
    transform.m_Scale = before.m_Scale;
    object->SetTransform(transform);
    if (const sgNodePtr node = object->GetNodePtr())
        doDecoration::s_SetWorldTransform(node, transform);
}

void doTreeCollection::OnEntryVisibility(const dltLayoutVisibilityDecision& record, sltLayoutEntryBinding& entry)
{
    sltCoLayouts* layouts = record.m_pCoLayouts;
    const uintptr_t word = entry.GetDecorationWord();
    // An entry marked NOT_PRESENT fails this test, so no tree is made for it until OnEntryAdded
    // settles its state anew.
    if (word == doEEntryObjectState_NOT_SPAWNED && (record.m_iAction == 3 || record.m_iAction == 4))
    {
        ceEntity* entity = layouts->GetEntity();
        mmTransform transform;
        bool shown = false;
        doDecoration::s_GetPlacement(entry, *layouts, transform, shown, nullptr);
        if (!shown)
        {
            entry.SetDecorationWord(doEEntryObjectState_NOT_PRESENT);
            return;
        }
        const auto& tree = static_cast<const sltLayoutEntryTree&>(*entry.GetEntry());
        // Drawn at each making, so a tree taken away and made again may differ in size and turn.
        ApplyRandomSizeAndTurn(tree, transform, layouts);
        doObjectDesc desc;
        desc.m_strResourceFile = tree.GetResourceFile();
        desc.m_strPlaceholderFile = tree.GetResourceFile();
        // Without an entity the scene is 0, not the -1 that Create replaces with the current
        // scene.
        desc.m_iScene = entity ? entity->GetScene() : 0;
        desc.m_bLoadGraphic = IsNodeEnabled();
        desc.m_oTransform = transform;
        doTree* object = CreateFor(entry, desc);
        if (!object)
            return;
        if (const sgNodePtr node = object->GetNodePtr())
        {
            AttachDecorationNode(node, object, entity);
            doDecoration::s_SetWorldTransform(node, transform);
        }
    }
    else if (record.m_iAction == 1 && !doDecoration::s_IsState(word))
    {
        // The removal comes first, while the word still stands for the object; NOT_SPAWNED then
        // lets a later record make the tree again.
        OnEntryRemoved(entry, layouts);
        entry.SetDecorationWord(doEEntryObjectState_NOT_SPAWNED);
    }
}

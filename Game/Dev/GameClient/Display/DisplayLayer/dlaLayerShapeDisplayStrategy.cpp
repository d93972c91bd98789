/*
 * One walk, shared by both display kinds, turns a layer into circles. It goes from the layer
 * through nested combinations to the shape layers, adds the shapes of objects being placed,
 * follows ADJUST chains to the circle at their end and hands that to the virtual DrawCircleShape.
 * The direct kind draws its discs there at once. The texture kind collects records there and, once
 * the walk is over, sorts them and writes them to the circle batch. The member lists are scratch
 * storage, emptied before each refill.
 */
#include "dlaLayerShapeDisplayStrategy.h"

#include <algorithm>
#include <cmath>

#include "ceEntity.h"
#include "dbCursorManager.h"
#include "dbCursorPlacement.h"
#include "dbDisplayUtils.h"
#include "dlaLayerCircleRenderer.h"
#include "mgEngineDx.h"
#include "mgShape3D.h"
#include "oxLog.h"
#include "sbCoBasePosition.h"
#include "slaLayerCombination.h"
#include "slaLayerShape.h"
#include "slaShape.h"

namespace
{
// Combinations nest a few levels at most; a deeper walk can only be a layer that contains itself.
constexpr u32 k_uMaxLayerDepth = 32;

// Returns false and leaves the output untouched when the shape, its entity or its base position
// component is missing, so callers must test the result before using the point.
bool dlaEntityPosition(const slaShape* shape, P3f& out)
{
    ceEntity* entity = shape ? shape->GetEntity() : nullptr;
    auto* base = entity
                     ? static_cast<sbCoBasePosition*>(entity->GetComponent(dbDisplayUtils::E_BASE_POSITION_COMPONENT))
                     : nullptr;
    if (!base)
        return false;
    base->CopyPosition(out);
    return true;
}

bool dlaContains(const std::vector<const slaShape*>& shapes, const slaShape* shape)
{
    return std::find(shapes.begin(), shapes.end(), shape) != shapes.end();
}
} // namespace

void dlaLayerShapeDisplayStrategy::Render()
{
    // Cleared per update, so a cycle that persists is reported again on the next one, while
    // m_uCyclesReported keeps counting.
    m_vCycleShapes.clear();
    DrawLayer(m_pLayer, 0);
}

void dlaLayerShapeDisplayStrategy::DrawLayer(slaLayerBase* layer, u32 depth)
{
    if (!layer)
        return;
    // Tested before the depth limit: a shape layer at depth 32 is still drawn, while a combination
    // there is refused.
    if (layer->IsClassCompatible(slaELayerType_SHAPE))
    {
        DrawShapes(layer);
        return;
    }
    if (!layer->IsClassCompatible(slaELayerType_COMBINATION))
        return;
    if (depth >= k_uMaxLayerDepth)
    {
        OX_ERROR("DISPLAY", "dlaLayerShapeDisplayStrategy: the combination \"%s\" nests deeper than %u layers",
                 layer->GetLayerName().c_str(), k_uMaxLayerDepth);
        return;
    }
    // A copy: drawing may not change the list, but the walk must not depend on it.
    const oxVector<slaLayerBase*> subLayers = static_cast<slaLayerCombination*>(layer)->GetSubLayers();
    for (slaLayerBase* sub : subLayers)
        DrawLayer(sub, depth + 1);
}

void dlaLayerShapeDisplayStrategy::DrawShapes(slaLayerBase* layer)
{
    if (!layer || !layer->IsClassCompatible(slaELayerType_SHAPE))
    {
        OX_ASSERT_TEXT(false, "CORE", "_pLayerShape != 0 && _pLayerShape->IsClassCompatible(slaELayerType_SHAPE)",
                       "not a shape layer");
        return;
    }
    // The list is refilled for each shape layer, so shape indices, and with them the disc heights,
    // start again at 0 in every layer.
    m_vShapes.clear();
    static_cast<slaLayerShape*>(layer)->CollectAllShapes(m_vShapes);
    // The objects being placed show their effect on this layer before they are placed.
    const dbCursorManager* cursors = dbCursorManager::s_FindInstance();
    // Preview shapes go after the collected ones and continue their numbering: with 10 collected
    // shapes the first preview shape has index 10 and its lowest disc is lifted by 50.5.
    if (const dbCursorPlacement* placement = cursors ? cursors->GetPlacementDisplay() : nullptr)
    {
        std::vector<slaShape*> preview;
        placement->GetPreviewLayerShapes(preview, layer);
        for (slaShape* shape : preview)
            m_vShapes.push_back(shape);
    }
    // DrawShape may not change the list, but index by a copy's size all the same.
    const oxVector<slaShape*> shapes = m_vShapes;
    for (u32 i = 0; i < (u32)shapes.size(); ++i)
        DrawShape(layer, shapes[i], i);
}

void dlaLayerShapeDisplayStrategy::DrawShape(slaLayerBase* layer, slaShape* shape, u32 index)
{
    if (!layer)
    {
        OX_ASSERT_TEXT(false, "CORE", "_pLayerShape != 0", "no layer");
        return;
    }
    if (!shape)
    {
        OX_ASSERT_TEXT(false, "CORE", "_pShape != 0", "no shape");
        return;
    }
    // Each shape of the chain is followed once: a chain that comes back is a cycle.
    std::vector<const slaShape*> chain;
    // An inner shape that is null ends the loop too, and nothing is drawn.
    while (shape && shape->IsType(slaEShapeType_ADJUST))
    {
        if (dlaContains(chain, shape))
        {
            // A cycle is known when any shape of this chain was in an earlier one. If A leads to
            // B, B to C and C back to B, starting at A stores A, B and C; starting at C later in
            // the same update finds them and stays silent.
            const bool known = std::any_of(chain.begin(), chain.end(),
                                           [this](const slaShape* s) { return dlaContains(m_vCycleShapes, s); });
            if (!known)
            {
                ++m_uCyclesReported;
                OX_ERROR("DISPLAY", "dlaLayerShapeDisplayStrategy: the adjusted shapes of layer \"%s\" form a cycle",
                         layer->GetLayerName().c_str());
            }
            m_vCycleShapes.insert(m_vCycleShapes.end(), chain.begin(), chain.end());
            return;
        }
        chain.push_back(shape);
        shape = static_cast<slaAdjustShape*>(shape)->GetInnerShape();
    }
    if (shape && shape->IsType(slaEShapeType_CIRCLE))
        DrawCircleShape(layer, shape, index);
}

// The discs overlap, so their alphas build up towards the centre. With radius 10 and influences of
// 0, 20, 40, 60 and 80 at distances 10, 8, 6, 4 and 2, the outer disc gains nothing and is
// skipped, and each of the other four gets a share of 0.2.
void dlaLayerShapeDisplayStrategy::DrawCircleShape(slaLayerBase* layer, slaShape* shape, u32 index)
{
    if (!layer || !shape)
        return;
    P3f p(0.f, 0.f, 0.f);
    if (!dlaEntityPosition(shape, p))
        return;
    mgColor colour = layer->GetColor();
    const f32 radius = static_cast<slaCircleShape*>(shape)->GetRadius();
    f32 previous = 0.f;
    // Five discs one unit apart fill the five units given to each index: shape 0 uses lifts 0.5 to
    // 4.5 and shape 1 starts at 5.5, so no two discs of a layer share a lift.
    f32 h = 5.f * (f32)index;
    for (s32 k = 5; k >= 1; --k)
    {
        const f32 r = radius * (f32)k / 5.f;
        const f32 v = shape->GetInfluence(P3f(p.x + r, p.y, p.z));
        colour.a = dlaShareToByte((v - previous) * 0.01f);
        previous = v;
        if (colour.a != 0)
            DrawDisc(P3f(p.x, p.y, p.z + h + 0.5f), r, colour);
        // Raised for a skipped disc as well, so a ring's height depends on its place in the stack
        // and not on its neighbours.
        h += 1.f;
    }
}

void dlaLayerShapeDisplayStrategy::DrawDisc(const P3f& centre, f32 radius, const mgColor& colour)
{
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    mgShape3D* shapes = engine ? engine->GetShape3D() : nullptr;
    if (!shapes)
        return;
    // A cylinder of no height is the disc of its base.
    shapes->DrawCylinder(centre, P3f(0.f, 0.f, 1.f), radius, radius, 0.f, colour);
}

void dlaLayerShapeRenderToTextureDisplayStrategy::Render()
{
    if (!m_pRenderer)
        return;
    m_vSeenShapes.clear();
    m_vCircles.clear();
    // The base walk ends in this class's DrawCircleShape, which fills m_vCircles and draws nothing
    // yet.
    dlaLayerShapeDisplayStrategy::Render();
    std::sort(m_vCircles.begin(), m_vCircles.end(), [](const dlaLayerCircle& a, const dlaLayerCircle& b) {
        return std::fabs(a.m_fValue) > std::fabs(b.m_fValue);
    });
    // Strongest first matters here: when Draw returns false the loop stops, and the circles left
    // out are the weakest ones.
    for (const dlaLayerCircle& circle : m_vCircles)
        if (!circle.Draw(m_pRenderer))
            break;
    m_vSeenShapes.clear();
    m_vCircles.clear();
}

void dlaLayerShapeRenderToTextureDisplayStrategy::DrawCircleShape(slaLayerBase* layer, slaShape* shape, u32)
{
    if (!layer || !shape || dlaContains(m_vSeenShapes, shape))
        return;
    // Marked before the checks below, so a rejected shape is not tried again this update. A circle
    // reached through two layers keeps the colour of the first.
    m_vSeenShapes.push_back(shape);
    dlaLayerCircle circle;
    if (!dlaEntityPosition(shape, circle.m_oCentre))
        return;
    circle.m_fValue = shape->GetInfluence(circle.m_oCentre) * 0.01f;
    // Written as a negated comparison because every comparison with NaN is false: this rejects NaN
    // as well as negative values, and a NaN would break the ordering std::sort relies on.
    if (!(circle.m_fValue >= 0.f))
        return;
    circle.m_oColor = layer->GetColor();
    circle.m_oColor.a = dlaShareToByte(circle.m_fValue);
    if (circle.m_oColor.a == 0)
        return;
    auto* circleShape = static_cast<slaCircleShape*>(shape);
    const slaCircleShape::Falloff falloff = circleShape->GetFalloff();
    circle.m_fRadius = circleShape->GetRadius();
    // A flat circle keeps its full value out to the rim, hence a share of 1.
    circle.m_fRimShare = falloff.m_bFlat ? 1.f : falloff.m_fRimFactor;
    // All records point at this display's one parameter object, so a change to it reaches each of
    // them and they must not outlive the display.
    circle.m_pCircleParameters = &m_oCircleParameters;
    m_vCircles.push_back(circle);
}

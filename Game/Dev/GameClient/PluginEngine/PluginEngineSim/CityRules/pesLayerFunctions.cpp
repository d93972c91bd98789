/*
 * Fills the city's array layers from shapes, bitmaps, other arrays, homes, jobs and road traffic.
 * A typical function empties the layer it is given, adds weighted sources looked up by id in the
 * layer manager, may clamp or blur the sum, and renders the result to a texture. Sources that
 * cannot be found usually add nothing. Order matters between layers: environment reads the noise
 * and air arrays as they stand, holidays reads environment, and road pollution reads the
 * anti-pollution array left by the still-air function. A table at the end pairs each function with
 * the name it is published under.
 */
#include "pesLayerFunctions.h"

#include <cstdio>
#include <vector>

#include "oxLog.h"
#include "pesLayerTraffic.h"
#include "pesManagerLayer.h"
#include "pesSimParams.h"
#include "slaLayerArray.h"
#include "slaLayerBitmap.h"
#include "slaLayerHeightmap.h"
#include "slaLayerManager.h"
#include "ceEntity.h"
#include "sbCoBasePosition.h"
#include "sbCoEntityPosition.h"
#include "scBudgetManager.h"
#include "scCoBudgetAgent.h"
#include "sczCitizenManager.h"
#include "sczCoCitizenHome.h"
#include "sczCoJobProvider.h"
#include "sczPsJobProvider.h"
#include "scuCultureManager.h"

namespace
{
constexpr const char* kLayerLog = "SIM";

// Without a layer manager the result is null, so callers handle a missing manager just like a
// missing layer.
slaLayerBase* pesFindLayer(slaELayerName name)
{
    slaLayerManager* layers = slaLayerManager::s_FindInstance();
    return layers ? layers->FindLayerById(name) : nullptr;
}

// The cast is only as good as the pair passed in: kind must be the type id that belongs to T. A
// null layer or one of another kind gives null.
template <class T>
T* pesLayerOfKind(slaLayerBase* layer, slaELayerType kind)
{
    return layer && layer->IsClassCompatible(kind) ? static_cast<T*>(layer) : nullptr;
}

slaLayerArray* pesFindArray(slaELayerName name)
{
    return pesLayerOfKind<slaLayerArray>(pesFindLayer(name), slaELayerType_ARRAY);
}

slaLayerBitmap* pesFindBitmap(slaELayerName name)
{
    return pesLayerOfKind<slaLayerBitmap>(pesFindLayer(name), slaELayerType_BITMAP);
}

// A bitmap source with a grid, resampled into the array.
bool pesHasBitmapGrid(const slaLayerBitmap* bitmap) { return bitmap && bitmap->GetWidth() != 0; }

// Without widenRange the detected range is left to the clamp that follows.
void pesAddShapes(slaLayerArray* layer, slaELayerName name, f32 weight, bool widenRange = true)
{
    // The weight's sign decides whether the shapes add or take away, and a shape layer that is not
    // found leaves the array as it was.
    if (slaLayerBase* shapes = pesFindLayer(name))
        layer->AddLayerShape(shapes, weight, widenRange);
}

// The posing family: source copied, emitters taken off five times over.
void pesPosing(slaLayerArray* layer, slaELayerName source, slaELayerName emitter)
{
    if (!layer)
        return;
    slaLayerBitmap* bitmap = pesFindBitmap(source);
    // The copy is tried only when the bitmap has a grid. If there is none or the copy fails, the
    // layer starts from 0, so old contents never remain under the emitters.
    if (!pesHasBitmapGrid(bitmap) || !layer->SetFromBitmapLayer(bitmap, 1.0f))
        layer->Fill(0.0f, false);
    // With a weight of -5, an emitter shape worth 10 at a cell takes 50 off it. No clamp follows
    // here, unlike in the pollution layers.
    pesAddShapes(layer, emitter, -5.0f);
    layer->RenderToTexture();
}

// One sub-layer of the still air: its shapes within its range.
void pesShapeSubLayer(slaELayerName array, slaELayerName shapes)
{
    // Each sub-layer is clamped on its own, before the caller combines it with the other one.
    if (slaLayerArray* sub = pesFindArray(array))
    {
        sub->Fill(0.0f, false);
        pesAddShapes(sub, shapes, 1.0f);
        sub->ClampToRange();
    }
}

pesSimParams* pesParams() { return pesSimParams::s_FindInstance(); }

// Adds the value at the cell of the entity's position (its entity position, else its
// base position); entities without either add nothing.
void pesAddAtEntity(slaLayerArray* layer, ceEntity* entity, f32 value)
{
    if (!entity)
        return;
    P3f at;
    if (auto* position = static_cast<sbCoEntityPosition*>(entity->GetComponent(sbCoEntityPosition::E_COMPONENT_TYPE)))
        position->CopyPosition(at);
    else if (auto* base = static_cast<sbCoBasePosition*>(entity->GetComponent(26)))
        base->CopyPosition(at);
    else
        return;
    u32 column = 0, row = 0;
    // Values are added to the cell, so several homes or workplaces in one cell sum up.
    layer->GetCellAt(at.x, at.y, column, row);
    layer->AddValue(column, row, value);
}

// The environment weights of the simulation parameters, their defaults without them.
struct pesEnvironmentWeights
{
    f32 m_fEnvironnementBaseBonus = 0.0f;
    // Scales a bitmap value of 0 to 255 to 0 to 100: 255 adds 100 and 51 adds 20.
    f32 m_fEnvironnementWeightSimEnvironment = 100.0f / 255.0f;
    f32 m_fEnvironnementWeightGreenery = 1.0f;
    f32 m_fEnvironnementWeightLandmark = 1.0f;
    f32 m_fEnvironnementWeightPollutionNoise = -1.0f;
    f32 m_fEnvironnementWeightPollutionAir = -1.0f;
    f32 m_fEnvironnementWeightRisk = -1.0f;
    f32 m_fEnvironnementWeightDemography2 = 0.25f;
};

// The weights are copied one by one, so a new weight needs a field in the struct, a line here and
// a use in UpdateLayerArray_Environnement.
pesEnvironmentWeights pesGetEnvironmentWeights()
{
    pesEnvironmentWeights w;
    if (const pesSimParams* p = pesParams())
    {
        w.m_fEnvironnementBaseBonus = p->m_fEnvironnementBaseBonus;
        w.m_fEnvironnementWeightSimEnvironment = p->m_fEnvironnementWeightSimEnvironment;
        w.m_fEnvironnementWeightGreenery = p->m_fEnvironnementWeightGreenery;
        w.m_fEnvironnementWeightLandmark = p->m_fEnvironnementWeightLandmark;
        w.m_fEnvironnementWeightPollutionNoise = p->m_fEnvironnementWeightPollutionNoise;
        w.m_fEnvironnementWeightPollutionAir = p->m_fEnvironnementWeightPollutionAir;
        w.m_fEnvironnementWeightRisk = p->m_fEnvironnementWeightRisk;
        w.m_fEnvironnementWeightDemography2 = p->m_fEnvironnementWeightDemography2;
    }
    return w;
}
} // namespace

namespace pesLayerFunc
{
// Spreads citizens and jobs over the grid for one richness level, or for all levels together when
// param is -1, which becomes 0xFFFFFFFF as unsigned.
void UpdateLayerArrayRichness(slaLayerArray* layer, s32 param)
{
    if (!layer)
        return;
    layer->Fill(0.0f, false);
    const u32 richness = (u32)param;
    const bool valid = (0 < richness && richness <= 4) || richness == 0xFFFFFFFFu;
    OX_ASSERT_TEXT(valid, kLayerLog, "(0<uRichnessId) && (uRichnessId<=4) || uRichnessId==u32_MAX",
                   "pesManagerLayer::UpdateLayerArrayRichness: invalid richness id");
    // Any id but 1 to 4 counts every level: no level table is read with it.
    const s32 index = valid && richness != 0xFFFFFFFFu ? (s32)richness - 1 : -1;
    if (const sczCitizenManager* citizens = sczCitizenManager::s_FindInstance())
        for (sczCoCitizenHome* home : citizens->GetHomes())
        {
            if (!home)
                continue;
            // Occupancy is a share of the home's places: 0.5 of 40 places adds 20 at the home's
            // cell.
            const f32 v = home->GetOccupancy(index) * (f32)home->GetMaxCitizen();
            if (v > 0.0f)
                pesAddAtEntity(layer, home->GetEntity(), v);
        }
    if (const scBudgetManager* budget = scBudgetManager::s_FindInstance())
        for (scCoBudgetAgent* agent : budget->GetBudgetAgents().GetAgents())
        {
            ceEntity* entity = agent ? agent->GetEntity() : nullptr;
            if (!entity)
                continue;
            // GetProductivity takes the index counted from 0, while GetMaxJobByRichness below
            // takes the id counted from 1; the two must not be swapped.
            const f32 r = agent->GetProductivity(index);
            auto* jobs = static_cast<sczCoJobProvider*>(entity->GetComponent(sczCoJobProvider::E_COMPONENT_TYPE));
            const sczPsJobProvider* prototype = jobs ? jobs->GetPrototype() : nullptr;
            const f32 m = !prototype
                              ? 0.0f
                              : (f32)(index == -1 ? prototype->GetMaxJob() : prototype->GetMaxJobByRichness(richness));
            // Jobs are weighted by productivity: 20 jobs at 0.75 add 15. An agent without a job
            // provider or prototype has m = 0 and adds nothing.
            const f32 v = m * r;
            if (v > 0.0f)
                pesAddAtEntity(layer, entity, v);
        }
    layer->RenderToTexture();
}

// The second parameter goes unused here and in the other posing functions; it is there because all
// functions in the table share one signature.
void UpdateLayerArray_Citylink_Posing(slaLayerArray* layer, s32)
{
    pesPosing(layer, slaELayerName_Sim_CityLinkInterCity_road, slaELayerName_Emitter_CityLink);
}

void UpdateLayerArray_Citylink_Highway_Posing(slaLayerArray* layer, s32)
{
    pesPosing(layer, slaELayerName_Sim_CityLinkInterCity_highway, slaELayerName_Emitter_CityLink_Highway);
}

void UpdateLayerArray_Citylink_Sea_Posing(slaLayerArray* layer, s32)
{
    pesPosing(layer, slaELayerName_Sim_CityLinkInterCity_sea, slaELayerName_Emitter_CityLink_Sea);
}

void UpdateLayerArray_Oil_Posing(slaLayerArray* layer, s32)
{
    pesPosing(layer, slaELayerName_Sim_Oils, slaELayerName_Emitter_Oils);
}

void UpdateLayerArray_Agri_Posing(slaLayerArray* layer, s32)
{
    pesPosing(layer, slaELayerName_Sim_Agri, slaELayerName_Emitter_Agri);
}

void UpdateLayerArray_Water_Posing(slaLayerArray* layer, s32)
{
    pesPosing(layer, slaELayerName_Sim_Water, slaELayerName_Emitter_Water);
}

void UpdateLayerArray_Holidays_Posing(slaLayerArray* layer, s32)
{
    if (!layer)
        return;
    layer->Fill(0.0f, false);
    slaLayerArray* environment = pesFindArray(slaELayerName_Environment);
    // An environment array without cells is skipped, which leaves only the hotels' negative share
    // in the layer.
    if (environment && environment->GetWidth() != 0)
        layer->AddLayerArray(environment, 1.0f);
    pesAddShapes(layer, slaELayerName_Hotel_Density, -1.0f);
    layer->RenderToTexture();
}

void UpdateLayerArray_PollutionAirWithoutWind(slaLayerArray* layer, s32)
{
    if (!layer)
        return;
    // Both sub-layers are refreshed before they are combined. As each is already clamped, removal
    // works on the limited value: with a top of 100, pollution of 130 and removal of 30 give 100 -
    // 30 = 70, not 100.
    pesShapeSubLayer(slaELayerName_Array_PollutionAirSubLayer, slaELayerName_PollutionAir);
    pesShapeSubLayer(slaELayerName_Array_AntiPollutionAirSubLayer, slaELayerName_AntiPollutionAir);
    layer->Fill(0.0f, false);
    if (slaLayerArray* air = pesFindArray(slaELayerName_Array_PollutionAirSubLayer))
        layer->AddLayerArray(air);
    if (slaLayerArray* anti = pesFindArray(slaELayerName_Array_AntiPollutionAirSubLayer))
        layer->SubLayerArray(anti);
    // Where removal exceeds pollution the difference is negative, and this clamp brings it back
    // into the layer's range.
    layer->ClampToRange();
    layer->RenderToTexture();
}

// Shifts the air pollution array by the wind direction, then sums each cell's 3 x 3 neighbourhood
// and divides by the divider.
void UpdateLayerArray_PollutionAirWindOnly(slaLayerArray* layer, s32)
{
    if (!layer)
        return;
    pesSimParams* params = pesParams();
    // Without simulation parameters the wind counts as on, with a divider of 12 and no shift.
    const bool wind = params ? params->m_bWindEnable : true;
    slaLayerArray* source = pesFindArray(slaELayerName_Array_PollutionAir);
    const u32 w = layer->GetWidth();
    const u32 h = layer->GetHeight();
    const u32 divider = params ? params->m_uWindDividerWeight : 12u;
    // Source and target must have equal sizes because the loops below use one width and height for
    // both. A divider of 0 is caught here before the division.
    if (!wind || !source || source->GetWidth() != w || source->GetHeight() != h || divider == 0 ||
        !layer->GetGrid().HasStorage())
    {
        // A missing or mismatched source, or a divider of 0, carries nothing.
        if (wind && divider == 0)
            OX_ERROR(kLayerLog, "UpdateLayerArray_PollutionAirWindOnly: Wind/WindDividerWeight is 0 for layer <%s>",
                     layer->GetLayerName().c_str());
        layer->Fill(0.0f, false);
    }
    else
    {
        const s64 dx = params ? params->m_iWindXDirection : 0;
        const s64 dy = params ? params->m_iWindYDirection : 0;
        const mmArray2<f32>& from = source->GetGrid();
        // The whole shift goes into a buffer of its own first, because each sum also needs
        // neighbours that come later in the walk.
        std::vector<f32> shifted((size_t)w * h, 0.0f);
        for (u32 y = 0; y < h; ++y)
            for (u32 x = 0; x < w; ++x)
            {
                // The direction says where a cell reads from: with dx = 1, cell 4 takes the value
                // of cell 5, so the picture moves one column towards 0. Signed 64-bit sums let a
                // step below 0 show up as negative instead of wrapping; cells read from outside
                // the grid stay 0.
                const s64 sx = (s64)x + dx;
                const s64 sy = (s64)y + dy;
                if (sx >= 0 && sy >= 0 && sx < (s64)w && sy < (s64)h)
                    shifted[(size_t)y * w + x] = from((u32)sx, (u32)sy);
            }
        // This branch makes no Fill call, so the detected range has to be started over before the
        // new values are set.
        layer->ResetDetectedRange();
        for (u32 y = 0; y < h; ++y)
            for (u32 x = 0; x < w; ++x)
            {
                f32 sum = 0.0f;
                for (s64 ny = (s64)y - 1; ny <= (s64)y + 1; ++ny)
                    for (s64 nx = (s64)x - 1; nx <= (s64)x + 1; ++nx)
                        if (nx >= 0 && ny >= 0 && nx < (s64)w && ny < (s64)h)
                            sum += shifted[(size_t)ny * w + (size_t)nx];
                // With a divider of 12, an even field of 12 gives 9 * 12 / 12 = 9 inside the grid
                // and 4 * 12 / 12 = 4 in a corner, so carried pollution fades. A divider of 9
                // would be the plain average of nine cells.
                layer->SetValue(x, y, sum / (f32)divider);
            }
    }
    // The request is cleared even when nothing was carried, since the layer now reflects the
    // current wind settings either way.
    if (params)
        params->m_bWindNeedUpdate = false;
    layer->RenderToTexture();
}

void UpdateLayerArray_PollutionAir(slaLayerArray* layer, s32 param)
{
    if (!layer)
        return;
    slaLayerArray* still = pesFindArray(slaELayerName_Array_PollutionAirWithoutWind);
    slaLayerArray* carried = pesFindArray(slaELayerName_Array_PollutionAirWindOnly);
    pesSimParams* params = pesParams();
    const bool wind = params ? params->m_bWindEnable : true;
    if (!still)
        layer->Fill(0.0f, false);
    else
    {
        // The still and carried arrays are refreshed from here, so the caller need not update them
        // beforehand.
        UpdateLayerArray_PollutionAirWithoutWind(still, param);
        if (wind && carried)
        {
            // The wind function reads Array_PollutionAir. When that is the layer being updated, it
            // still holds the previous result at this point, so this call must stay ahead of the
            // write below. Repeated updates thus carry pollution further and further while the
            // divider thins it out.
            UpdateLayerArray_PollutionAirWindOnly(carried, param);
            // Taking the larger of the two keeps carried pollution from piling up on the still
            // air: 40 still and 25 carried give 40. If the arrays cannot be combined, the layer is
            // emptied.
            if (!layer->MaxLayerArray(still, carried))
                layer->Fill(0.0f, false);
        }
        else if (!layer->CopyDataFromLayerArray(still))
            layer->Fill(0.0f, false);
    }
    layer->RenderToTexture();
}

// Sums the base bonus and the weighted sources and clamps only at the end. A base of 20, greenery
// of 90 and noise of 30 at weight -1 give 80; clamping to 100 before the noise would give 70.
void UpdateLayerArray_Environnement(slaLayerArray* layer, s32)
{
    if (!layer)
        return;
    const pesEnvironmentWeights p = pesGetEnvironmentWeights();
    layer->Fill(p.m_fEnvironnementBaseBonus, false);
    // A weight of 0 skips both the lookup and the walk over the cells, here and for each source
    // below.
    if (p.m_fEnvironnementWeightSimEnvironment != 0.0f)
    {
        slaLayerBitmap* sim = pesFindBitmap(slaELayerName_Sim_Environment);
        if (pesHasBitmapGrid(sim))
            layer->AddFromBitmapLayer(sim, p.m_fEnvironnementWeightSimEnvironment);
    }
    if (p.m_fEnvironnementWeightGreenery != 0.0f)
        pesAddShapes(layer, slaELayerName_Greenery, p.m_fEnvironnementWeightGreenery, false);
    if (p.m_fEnvironnementWeightLandmark != 0.0f)
        pesAddShapes(layer, slaELayerName_Landmark, p.m_fEnvironnementWeightLandmark, false);
    // Noise and air pollution are taken as last computed and not refreshed here, so their layers
    // have to be updated first for current values.
    if (p.m_fEnvironnementWeightPollutionNoise != 0.0f)
        if (slaLayerArray* noise = pesFindArray(slaELayerName_Array_PollutionNoise))
            layer->AddLayerArray(noise, p.m_fEnvironnementWeightPollutionNoise);
    if (p.m_fEnvironnementWeightPollutionAir != 0.0f)
        if (slaLayerArray* air = pesFindArray(slaELayerName_Array_PollutionAir))
            layer->AddLayerArray(air, p.m_fEnvironnementWeightPollutionAir);
    if (p.m_fEnvironnementWeightRisk != 0.0f)
        pesAddShapes(layer, slaELayerName_Risk, p.m_fEnvironnementWeightRisk, false);
    if (p.m_fEnvironnementWeightDemography2 != 0.0f)
        if (slaLayerArray* demography = pesFindArray(slaELayerName_Demography2))
            layer->AddLayerArray(demography, p.m_fEnvironnementWeightDemography2);
    layer->ClampToRange();
    layer->RenderToTexture();
}

void UpdateLayerArray_PosingSatisfaction(slaLayerArray* layer, s32)
{
    if (!layer)
        return;
    const oxFixedString& parentName = layer->GetParentLayer();
    OX_ASSERT_TEXT(!parentName.IsEmpty(), kLayerLog, "rstrParentLayer.empty() == false",
                   "UpdateLayerArray_PosingSatisfaction layers parent is empty");
    // The layer is emptied before the checks, so each error return below leaves it at 0 or with
    // only the copied data, and without a new texture.
    layer->Fill(0.0f, false);
    slaLayerManager* layers = slaLayerManager::s_FindInstance();
    const char* name = layer->GetLayerName().c_str();
    const oxFixedString& copyName = layer->GetCopyFromLayer();
    // The copy layer is optional and forms the ground the parent's shapes are added to. If it is
    // named but missing or not an array, the update stops instead of going on without it.
    if (!copyName.IsEmpty())
    {
        slaLayerBase* copy = layers ? layers->FindLayer(copyName) : nullptr;
        if (!copy)
        {
            OX_ERROR(kLayerLog, "UpdateLayerArray_PosingSatisfaction copy from layer is null for layer <%s>", name);
            return;
        }
        if (copy->GetClassType() != slaELayerType_ARRAY)
        {
            OX_ERROR(kLayerLog,
                     "UpdateLayerArray_PosingSatisfaction pLayerBaseDest is invalid layer type for layer <%s> "
                     "(parent is <%s>)",
                     name, copyName.c_str());
            return;
        }
        layer->CopyDataFromLayerArray(static_cast<slaLayerArray*>(copy));
    }
    // An empty parent name ends in the same error branch as a name that is not found, so execution
    // that passes the assertion is still handled.
    slaLayerBase* parent = layers && !parentName.IsEmpty() ? layers->FindLayer(parentName) : nullptr;
    if (!parent)
    {
        OX_ERROR(kLayerLog, "UpdateLayerArray_PosingSatisfaction parent layer is null for layer <%s>", name);
        return;
    }
    if (parent->GetClassType() != slaELayerType_SHAPE)
    {
        OX_ERROR(kLayerLog,
                 "UpdateLayerArray_PosingSatisfaction pLayerBaseDest is invalid layer type for layer <%s> "
                 "(parent is <%s>)",
                 name, parentName.c_str());
        return;
    }
    layer->AddLayerShape(parent, 1.0f);
    layer->RenderToTexture();
}

void UpdateLayerArray_PollutionAirRoads(slaLayerArray* layer, s32 param)
{
    if (!layer)
        return;
    layer->Fill(0.0f, false);
    // The parameter is a percentage: 50 adds road traffic at a factor of 0.5. At 0 or below the
    // layer stays empty.
    if (param > 0)
    {
        pesLayerTraffic::AddRoadTraffic(*layer, (f32)param / 100.0f);
        // Clamping before the blur keeps one overloaded road cell from spreading more than the
        // range allows. Removal comes after the blur, so its own shapes are not softened, and the
        // second clamp takes out what fell below the range.
        layer->ClampToRange();
        layer->Blur(1.0f);
        if (slaLayerArray* anti = pesFindArray(slaELayerName_Array_AntiPollutionAirSubLayer))
            layer->SubLayerArray(anti);
        layer->ClampToRange();
    }
    layer->RenderToTexture();
}

void UpdateLayerArray_PollutionNoise(slaLayerArray* layer, s32 param)
{
    if (!layer)
        return;
    layer->Fill(0.0f, false);
    pesAddShapes(layer, slaELayerName_PollutionNoise, 1.0f);
    // Traffic noise joins only from 10 percent up: 9 adds none, 10 adds it at a factor of 0.1. The
    // noise shapes are added in either case.
    if (param >= 10)
        pesLayerTraffic::AddRoadTraffic(*layer, (f32)param / 100.0f);
    layer->ClampToRange();
    layer->Blur(1.0f);
    layer->RenderToTexture();
}

void UpdateLayerArray_Parent2Satisfaction(slaLayerArray* layer, s32)
{
    if (!layer)
        return;
    const oxFixedString& parentName = layer->GetParentLayer();
    OX_ASSERT_TEXT(!parentName.IsEmpty(), kLayerLog, "rstrParentLayer.empty() == false",
                   "UpdateLayerArray_Parent2Satisfaction layers parent is empty");
    layer->Fill(0.0f, false);
    slaLayerManager* layers = slaLayerManager::s_FindInstance();
    const char* name = layer->GetLayerName().c_str();
    slaLayerBase* parent = layers && !parentName.IsEmpty() ? layers->FindLayer(parentName) : nullptr;
    // A missing layer manager also ends here, because parent is then null; the loop below can
    // therefore use layers without checking it again.
    if (!parent)
    {
        OX_ERROR(kLayerLog, "UpdateLayerArray_Parent2Satisfaction parent layer is null for layer <%s>", name);
        return;
    }
    if (parent->GetClassType() != slaELayerType_SHAPE)
    {
        OX_ERROR(kLayerLog,
                 "UpdateLayerArray_Parent2Satisfaction pLayerBaseDest is invalid layer type for layer <%s> "
                 "(parent is <%s>)",
                 name, parentName.c_str());
        return;
    }
    layer->AddLayerShape(parent, 1.0f);
    layer->Blur(1.0f);
    // The blurred parent layer is complete from here on, and the per-culture satisfaction layers
    // below start from copies of it.
    layer->RenderToTexture();
    const scuCultureManager* cultures = scuCultureManager::s_FindInstance();
    const sczCitizenManager* citizens = sczCitizenManager::s_FindInstance();
    const u32 count = cultures ? cultures->GetNbCultures() : 0;
    // Cultures count from 1, so a layer named X is followed by X_SatR1, X_SatR2 and so on. One
    // that does not exist is skipped and the rest are still filled.
    for (u32 r = 1; r <= count; ++r)
    {
        char satName[256];
        std::snprintf(satName, sizeof(satName), "%s_SatR%u", name, (unsigned)r);
        slaLayerBase* found = layers->FindLayer(oxFixedString(satName));
        if (!found)
            continue;
        const bool isArray = found->GetClassType() == slaELayerType_ARRAY;
        OX_ASSERT_TEXT(isArray, kLayerLog, "pLayerBaseDest->GetClassType() == slaELayerType_ARRAY",
                       "UpdateLayerArray_Parent2Satisfaction pLayerBaseDest is invalid layer type");
        // A layer of another class is only reported: nothing is written into it.
        if (!isArray)
            continue;
        auto* satisfaction = static_cast<slaLayerArray*>(found);
        // Without a citizen manager the objective is -1. Both -1 and 0 mean there is nothing to
        // measure against, and 0 would also give Remap a span without width; such layers are
        // filled with 100. A failed copy ends the same way.
        const s32 objective = citizens ? citizens->GetObjective(parentName, r) : -1;
        if (objective != 0 && objective != -1 && satisfaction->CopyDataFromLayerArray(layer))
            satisfaction->Remap(0.0f, (f32)objective);
        else
            satisfaction->Fill(100.0f, false);
        satisfaction->RenderToTexture();
    }
}

void UpdateLayerArray_PisteColor(slaLayerArray* layer, s32)
{
    pesManagerLayer* manager = pesManagerLayer::s_FindInstance();
    // Works only on request: while the flag is down, both the layer and its texture keep their
    // last contents. Lowering the flag below makes each request count once.
    if (!layer || !manager || !manager->GetPisteColorFlag())
        return;
    manager->SetPisteColorFlag(false);
    layer->Fill(0.0f, false);
    pesAddShapes(layer, slaELayerName_Hub, 3.0f);
    layer->RenderToTexture();
}

// Does nothing to the layer; its table row keeps the name available.
void UpdateLayerArray_PisteSlope(slaLayerArray*, s32) {}

void UpdateLayerArray_MountainSlope(slaLayerArray* layer, s32)
{
    pesManagerLayer* manager = pesManagerLayer::s_FindInstance();
    if (!layer || !manager || !manager->GetMountainSlopeFlag())
        return;
    // The request is used up before the height map is checked, so if there is no landscape yet,
    // the flag must be raised again for another attempt.
    manager->SetMountainSlopeFlag(false);
    auto* heights = pesLayerOfKind<slaLayerHeightmap>(pesFindLayer(slaELayerName_Heightmap), slaELayerType_HEIGHTMAP);
    if (!heights || !heights->HasLandscape() || !layer->GetGrid().HasStorage())
        return;
    layer->ResetDetectedRange();
    for (u32 y = 0; y < layer->GetHeight(); ++y)
        for (u32 x = 0; x < layer->GetWidth(); ++x)
        {
            // Heights are sampled at cell centres, and the layer itself serves as the first buffer
            // for them.
            const P2f centre = layer->GetCellCenter(x, y);
            layer->SetValue(x, y, heights->GetHeight(centre.x, centre.y));
        }
    // The heights are smoothed into the second array, and the slope is then computed from it back
    // into the layer, so the slope never reads cells it has already overwritten.
    if (slaLayerArray* smooth = pesFindArray(slaELayerName_Array_MountainSlope_2))
        if (smooth->FuzzyX(layer))
            layer->ComputeSlope(smooth, 7000.0f);
    // The snow mask comes after the slope, so it clears finished slope values; masking the heights
    // instead would create false steep edges along the mask.
    if (slaLayerBitmap* snow = pesFindBitmap(slaELayerName_GemSki_Snow))
        layer->ZeroOutsideBitmapBand(snow, 127.0f, 1000.0f);
    layer->RenderToTexture();
}
} // namespace pesLayerFunc

namespace
{
using namespace pesLayerFunc;
// A function can be reached through pesGetLayerFunctions only if it has a row here. The text is
// separate from the C++ name, so renaming a function does not change the name it is published
// under.
const pesLayerFunction kLayerFunctions[] = {
    {"UpdateLayerArrayRichness", &UpdateLayerArrayRichness},
    {"UpdateLayerArray_Citylink_Posing", &UpdateLayerArray_Citylink_Posing},
    {"UpdateLayerArray_Citylink_Highway_Posing", &UpdateLayerArray_Citylink_Highway_Posing},
    {"UpdateLayerArray_Citylink_Sea_Posing", &UpdateLayerArray_Citylink_Sea_Posing},
    {"UpdateLayerArray_Oil_Posing", &UpdateLayerArray_Oil_Posing},
    {"UpdateLayerArray_Agri_Posing", &UpdateLayerArray_Agri_Posing},
    {"UpdateLayerArray_Water_Posing", &UpdateLayerArray_Water_Posing},
    {"UpdateLayerArray_Holidays_Posing", &UpdateLayerArray_Holidays_Posing},
    {"UpdateLayerArray_PollutionAir", &UpdateLayerArray_PollutionAir},
    {"UpdateLayerArray_PollutionAirWithoutWind", &UpdateLayerArray_PollutionAirWithoutWind},
    {"UpdateLayerArray_PollutionAirWindOnly", &UpdateLayerArray_PollutionAirWindOnly},
    {"UpdateLayerArray_Environnement", &UpdateLayerArray_Environnement},
    {"UpdateLayerArray_PosingSatisfaction", &UpdateLayerArray_PosingSatisfaction},
    {"UpdateLayerArray_PisteColor", &UpdateLayerArray_PisteColor},
    {"UpdateLayerArray_PisteSlope", &UpdateLayerArray_PisteSlope},
    {"UpdateLayerArray_MountainSlope", &UpdateLayerArray_MountainSlope},
    {"UpdateLayerArray_PollutionAirRoads", &UpdateLayerArray_PollutionAirRoads},
    {"UpdateLayerArray_PollutionNoise", &UpdateLayerArray_PollutionNoise},
    {"UpdateLayerArray_Parent2Satisfaction", &UpdateLayerArray_Parent2Satisfaction},
};
} // namespace

pesLayerFunctionList pesGetLayerFunctions()
{
    // The list points into the static table, so the caller must not free it, and it stays valid
    // for the whole run. The count follows from the array's size, so a new row needs no other
    // change.
    return {kLayerFunctions, (u32)(sizeof(kLayerFunctions) / sizeof(kLayerFunctions[0]))};
}

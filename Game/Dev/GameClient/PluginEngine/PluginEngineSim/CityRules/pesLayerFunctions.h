#pragma once
// The layer update functions: each fills the grid of the array layer it is bound
// to (by its registered name, the layer's "UpdateFunc") from other layers of the
// layer manager, the simulation parameters and the city, with the layer's
// "UpdateFuncParam" as parameter.
#include "oxTypes.h"

class slaLayerArray;

struct pesLayerFunction
{
    const char* m_szName;
    void (*m_pfnUpdate)(slaLayerArray* layer, s32 param);
};

struct pesLayerFunctionList
{
    const pesLayerFunction* m_pRows;
    u32 m_uCount;
    const pesLayerFunction* begin() const { return m_pRows; }
    const pesLayerFunction* end() const { return m_pRows + m_uCount; }
};

// Every function with its registered name.
pesLayerFunctionList pesGetLayerFunctions();

namespace pesLayerFunc
{
// Residents and jobs of one richness id (1 to 4; any other value counts all) at
// their buildings.
void UpdateLayerArrayRichness(slaLayerArray* layer, s32 param);
// A source layer copied (when it exists with a grid), minus 5 x the emitter shapes.
void UpdateLayerArray_Citylink_Posing(slaLayerArray* layer, s32 param);
void UpdateLayerArray_Citylink_Highway_Posing(slaLayerArray* layer, s32 param);
void UpdateLayerArray_Citylink_Sea_Posing(slaLayerArray* layer, s32 param);
void UpdateLayerArray_Oil_Posing(slaLayerArray* layer, s32 param);
void UpdateLayerArray_Agri_Posing(slaLayerArray* layer, s32 param);
void UpdateLayerArray_Water_Posing(slaLayerArray* layer, s32 param);
// The environment array minus the hotel density shapes.
void UpdateLayerArray_Holidays_Posing(slaLayerArray* layer, s32 param);
// Air pollution shapes minus anti-pollution shapes, through the two sub-layers.
void UpdateLayerArray_PollutionAirWithoutWind(slaLayerArray* layer, s32 param);
// The air pollution array shifted against the wind, summed over 3 x 3 cells and
// divided by "Wind/WindDividerWeight".
void UpdateLayerArray_PollutionAirWindOnly(slaLayerArray* layer, s32 param);
// The larger of the still-air and wind parts (the still-air part alone without wind).
void UpdateLayerArray_PollutionAir(slaLayerArray* layer, s32 param);
// Road traffic times param / 100, blurred, less the anti-pollution (0 for param <= 0).
void UpdateLayerArray_PollutionAirRoads(slaLayerArray* layer, s32 param);
// Noise shapes, plus road traffic times param / 100 for param >= 10, blurred.
void UpdateLayerArray_PollutionNoise(slaLayerArray* layer, s32 param);
// The weighted sum of the environment layers ("Array/Environnement...").
void UpdateLayerArray_Environnement(slaLayerArray* layer, s32 param);
// The parent layer's shapes blurred; then each "<name>_SatR<r>" layer, r from 1 to
// the culture count, remapped over [0, the citizens' objective of the parent for r],
// or 100 without an objective.
void UpdateLayerArray_Parent2Satisfaction(slaLayerArray* layer, s32 param);
// An optional copy of "CopyFromLayer" plus the parent layer's shapes.
void UpdateLayerArray_PosingSatisfaction(slaLayerArray* layer, s32 param);
// 3 x the hub shapes, once after each raise of the manager's piste-colour flag.
void UpdateLayerArray_PisteColor(slaLayerArray* layer, s32 param);
// Leaves the grid as it is.
void UpdateLayerArray_PisteSlope(slaLayerArray* layer, s32 param);
// The terrain slope where the snow allows skiing, once after each raise of the
// manager's mountain-slope flag.
void UpdateLayerArray_MountainSlope(slaLayerArray* layer, s32 param);
} // namespace pesLayerFunc

/*
 * Hands a ski line to the shape manager as one coloured strip instead of drawing track segments.
 * The base entity pass is not called, so width and height offset play no part here and
 * m_pCoSkiLine is not set.
 */
#include "ceEntity.h"
#include "oxVector.h"
#include "pesCoSkiLine.h"
#include "pesTrackFilterSkiPisteBase.h"
#include "shManager.h"
#include "stCoTransportLine.h"
#include "strTrackBase.h"

void pesTrackFilterSkiPisteSlope::ApplyToEntity(strTrackBase* track)
{
    if (!track || !track->IsKindOf(strETrackClassType_TRAFFICBASE))
        return;
    pesCoSkiLine* line = FindSkiLine(track);
    if (!line)
        return;
    // The raw level: a line skied the other way is grey.
    mgColor color = GetLevelColor(line->GetSkiLevel());
    if (m_bLight)
        color.a = s_uLightAlpha;
    line->Refresh();
    stCoTransportLine* transport = FindTransportLine(track);
    shManager* shapes = shManager::s_GetInstance();
    if (!transport || !shapes)
        return;
    oxVector<P3f> points;
    transport->GetPolyline(points);
    shapes->AddStrip(color, points);
}

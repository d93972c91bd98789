/*
 * Moves vehicles between two points of the unit sphere and turns them and their trails into batch
 * shapes. Update first sends vehicles off, then moves each one; a vehicle whose Move answers false
 * stays in place until its trail has faded and is then erased. Stop relies on that same path
 * instead of removing vehicles itself. Waits are drawn from the global random generator.
 */
#include "ggPlanetTransportLine.h"

#include <algorithm>
#include <cmath>

#include "ggPlanetQuadBatch.h"
#include "oxLog.h"
#include "oxRandom.h"

namespace
{
P3f LineNormalised(const P3f& v)
{
    const f32 length = std::sqrt(v.Dot(v));
    return length > 0.0f ? v / length : v;
}

f32 LineDistance(const P3f& a, const P3f& b)
{
    const P3f d = a - b;
    return std::sqrt(d.Dot(d));
}
} // namespace

bool ggPlanetTransportVehicle::Move(f32 step)
{
    const f32 d = LineDistance(m_Position, m_Target);
    // A step rarely ends exactly on the target, so a distance that has grown since the last move
    // also counts as arrival. m_fLastDistance is left alone then, so later calls answer false too.
    if (d < 1e-6f || d > m_fLastDistance)
    {
        m_PreviousPosition = m_Position;
        return false;
    }
    m_fLastDistance = d;
    P3f direction = LineNormalised(m_Position - m_PreviousPosition);
    // A vehicle that stood still (no step) heads for its target again rather than nowhere.
    if (direction.Dot(direction) == 0.0f)
        direction = LineNormalised(m_Target - m_Position);
    m_PreviousPosition = m_Position;
    m_Position = LineNormalised(m_Position + direction * step);
    return true;
}

void ggPlanetTransportVehicle::AgeTrail(f32 dt)
{
    for (TrailPoint& point : m_vTrail)
        point.m_fLife -= dt;
    m_vTrail.erase(std::remove_if(m_vTrail.begin(), m_vTrail.end(),
                                  [](const TrailPoint& point) { return !(point.m_fLife > 0.0f); }),
                   m_vTrail.end());
}

ggPlanetTransportLine::ggPlanetTransportLine(const P3f& a, const P3f& b) : m_A(a), m_B(b) {}

void ggPlanetTransportLine::SetFrequency(f32 frequency)
{
    const f32 val = frequency;
    OX_ASSERT_TEXT(val > 0.0f, "GAMEGRAPHICS", "val > 0.0f",
                   "ggPlanetTransportLine::SetFrequency : Wrong parameter! Must be > 0");
    // The interval in force is not changed. On a new line it is 1, so frequency 2 and r = 0.5
    // start the clock at 0.25 and the first vehicle leaves after another 0.75.
    m_fFrequency = frequency;
    // Lines do not start in step; a line of no frequency waits for nothing.
    m_fSinceDeparture = frequency > 0.0f ? oxSeededRandom::s_GetGlobal().GetUnitFloat() / frequency : 0.0f;
}

void ggPlanetTransportLine::Depart()
{
    const P3f& from = m_bNextEnd ? m_A : m_B;
    const P3f& to = m_bNextEnd ? m_B : m_A;
    ggPlanetTransportVehicle vehicle;
    vehicle.m_Position = from;
    // An invented earlier position that makes Move's first heading to - from: (1, 0, 0) to (0, 1,
    // 0) gives (2, -1, 0) here and a heading along (-1, 1, 0).
    vehicle.m_PreviousPosition = from * 2.0f - to;
    vehicle.m_Start = from;
    vehicle.m_Target = to;
    m_vVehicles.push_back(vehicle);
}

bool ggPlanetTransportLine::Update(f32 dt, f32 speedFactor)
{
    m_fSinceDeparture += dt;
    // A frequency not above 0 sends nothing (its wait would be r / 0).
    u32 departures = 0;
    while (m_bActive && m_fFrequency > 0.0f && m_fSinceDeparture > m_fBetweenDepartures)
    {
        if (departures == kMaxDeparturesPerUpdate)
        {
            // The backlog is dropped, or it would carry over and keep sending vehicles in the
            // following updates.
            m_fSinceDeparture = 0.0f;
            break;
        }
        Depart();
        ++departures;
        m_fSinceDeparture -= m_fBetweenDepartures;
        m_bNextEnd = !m_bNextEnd;
        // Between 0.5 and 1.5 times 1 / frequency: at frequency 2, from 0.25 to 0.75.
        m_fBetweenDepartures = (oxSeededRandom::s_GetGlobal().GetUnitFloat() + 0.5f) / m_fFrequency;
    }
    const f32 step = m_fSpeed * speedFactor * 0.025f * dt;
    for (size_t i = 0; i < m_vVehicles.size();)
    {
        ggPlanetTransportVehicle& vehicle = m_vVehicles[i];
        if (vehicle.Move(step))
        {
            vehicle.AgeTrail(dt);
            vehicle.m_fTimeToNextPoint -= dt;
            if (vehicle.m_fTimeToNextPoint < 0.0f)
            {
                vehicle.m_fTimeToNextPoint += m_fTrailPointInterval;
                const f32 fromStart = LineDistance(vehicle.m_Position, vehicle.m_Start);
                // Points within 0.0001 of the start live shorter: at 0.00005 the life is halved.
                const f32 life = m_fTrailPointLife * std::min(fromStart, 0.0001f) / 0.0001f;
                // Newest first, since Render joins the points from the vehicle backwards.
                vehicle.m_vTrail.insert(vehicle.m_vTrail.begin(),
                                        ggPlanetTransportVehicle::TrailPoint{vehicle.m_Position, life});
            }
        }
        else if (vehicle.m_vTrail.empty())
        {
            // The next vehicle moves into slot i, so i must not advance.
            m_vVehicles.erase(m_vVehicles.begin() + (std::ptrdiff_t)i);
            continue;
        }
        else
        {
            vehicle.AgeTrail(dt);
        }
        ++i;
    }
    return m_bActive || !m_vVehicles.empty();
}

void ggPlanetTransportLine::Render(ggPlanetQuadBatch& quads, ggPlanetQuadBatch& lines) const
{
    for (const ggPlanetTransportVehicle& vehicle : m_vVehicles)
    {
        P3f from = vehicle.m_Position;
        mgColor fromColor = m_Color;
        for (const ggPlanetTransportVehicle::TrailPoint& point : vehicle.m_vTrail)
        {
            mgColor color = m_Color;
            // Life 1 gives alpha 128; from about 2 upwards the clamp holds it at 255, within the
            // range of the 8-bit cast.
            color.a = (u8)std::clamp(std::trunc(point.m_fLife * 128.0f), 0.0f, 255.0f);
            lines.AddSegment(from, point.m_Position, fromColor, color);
            from = point.m_Position;
            fromColor = color;
        }
        quads.AddQuad(vehicle.m_Position, vehicle.m_Position - vehicle.m_PreviousPosition, m_Color);
    }
}

void ggPlanetTransportLine::Stop()
{
    m_bActive = false;
    // The distance becomes 0, so the next Move answers false and only the trail is left to age.
    for (ggPlanetTransportVehicle& vehicle : m_vVehicles)
        vehicle.m_Target = vehicle.m_Position;
}

bool ggPlanetTransportLine::Joins(const P3f& a, const P3f& b) const
{
    return (m_A == a && m_B == b) || (m_A == b && m_B == a);
}

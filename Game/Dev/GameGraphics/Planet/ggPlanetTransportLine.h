#pragma once
// One planet transport line between two points of the unit sphere: vehicles leave its ends
// alternately at a frequency, travel at its speed and leave fading trails. A stopped line sends
// no more, its vehicles stop where they are, and it lives on until their trails have faded.
#include "ggPlanetTransportVehicle.h"
#include "mmPnt.h"
#include "mpColor.h"
#include "oxTypes.h"
#include "oxVector.h"

class ggPlanetQuadBatch;

class ggPlanetTransportLine
{
public:
    // The most vehicles one update sends: a long frame or a very high frequency cannot flood the line.
    static constexpr u32 kMaxDeparturesPerUpdate = 16;

    ggPlanetTransportLine(const P3f& a, const P3f& b);

    // Stores the frequency and starts the wait at r / frequency (r uniform in [0, 1]). A frequency
    // not above 0 is reported ("val > 0.0f"), and the line then sends no vehicle.
    void SetFrequency(f32 frequency);
    // Departures while active, then the vehicles; false once the line is stopped and empty.
    bool Update(f32 dt, f32 speedFactor);
    // Each vehicle's trail as segments into lines, then its quad into quads.
    void Render(ggPlanetQuadBatch& quads, ggPlanetQuadBatch& lines) const;
    // No more departures; every vehicle's target becomes its position.
    void Stop();
    // Whether the line runs between these two points, in either order (exact comparison).
    bool Joins(const P3f& a, const P3f& b) const;
    bool Touches(const P3f& p) const { return m_A == p || m_B == p; }

    bool IsActive() const { return m_bActive; }
    void SetColor(const mgColor& color) { m_Color = color; }
    const mgColor& GetColor() const { return m_Color; }
    void SetSpeed(f32 speed) { m_fSpeed = speed; }
    f32 GetSpeed() const { return m_fSpeed; }
    f32 GetFrequency() const { return m_fFrequency; }
    bool GetNextEnd() const { return m_bNextEnd; }
    f32 GetTimeSinceDeparture() const { return m_fSinceDeparture; }
    f32 GetTimeBetweenDepartures() const { return m_fBetweenDepartures; }
    const P3f& GetA() const { return m_A; }
    const P3f& GetB() const { return m_B; }
    const oxVector<ggPlanetTransportVehicle>& GetVehicles() const { return m_vVehicles; }

    f32 m_fTrailPointLife = 1.0f;
    f32 m_fTrailPointInterval = 0.1f;

private:
    void Depart();

    bool m_bActive = true;
    oxVector<ggPlanetTransportVehicle> m_vVehicles;
    f32 m_fSinceDeparture = 0.0f;
    f32 m_fBetweenDepartures = 1.0f;
    bool m_bNextEnd = true;
    f32 m_fFrequency = 1.0f;
    f32 m_fSpeed = 1.0f;
    mgColor m_Color = mgColor(255, 255, 255, 255);
    P3f m_A;
    P3f m_B;
};

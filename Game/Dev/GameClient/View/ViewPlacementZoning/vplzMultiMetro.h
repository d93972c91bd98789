#pragma once
// The tool of a metro lines zone: every path point becomes a station (a new station building or
// an existing station), consecutive stations are joined by metro roads, and one metro route runs
// through the stations' entry portals in order and back through their exit portals.
#include "vplzMetroRecords.h"
#include "vplzZoneTool.h"

class vplzCoMultiMetro;

class vplzMultiMetro : public vplzZoneTool
{
public:
    explicit vplzMultiMetro(vplzCoMultiMetro* component) : m_pComponent(component) {}
    ~vplzMultiMetro() override;

    ssfESurfaceType GetType() const override { return ssfESurfaceType_MULTIMETRO; }
    bool IsKind(s32 type) const override { return type == ssfESurfaceType_MULTIMETRO || vplzZoneTool::IsKind(type); }
    // The stations, roads and route laid again on the path; false without an entity selector
    // or before the component has its route record (nothing is made then).
    bool UpdateFromQuads(const oxVector<P4f>& points) override;
    // The connection roads and previews go back (none stays among the network's pending placed
    // lines); multi-line mode and the foundation mode end.
    bool Clear() override;
    bool Finish() override;
    vplzCoZone* GetComponent() const override;

    void AddStationPortal(const vplzMetroPortal& portal) { m_Line.AddPortal(portal); }
    void BuildJoinedRoad(ceEntityPrototype* road);
    void ReleaseStations();

    const oxVector<vplzMetroStation>& GetStations() const { return m_vStation; }
    const oxVector<vplzMetroConnection>& GetConnections() const { return m_vConnection; }
    const oxVector<u32>& GetStationsReady() const { return m_vStationReady; }
    const vplzMetroLine& GetLine() const { return m_Line; }
    vplzPlacementRoad* GetJoinedRoad() const { return m_pJoinedRoad; }

private:
    void EndLine();

    vplzCoMultiMetro* m_pComponent = nullptr;
    oxVector<u32> m_vStationReady;
    oxVector<vplzMetroStation> m_vStation;
    oxVector<vplzMetroConnection> m_vConnection;
    vplzPlacementRoad* m_pJoinedRoad = nullptr;
    vplzMetroLine m_Line;
    s32 m_iFoundationModeBefore = 0;
    bool m_bFoundationModeSaved = false;
};

#pragma once
// The component of a public-transport line: its stops in travel order, its
// number and colour, its service interval and the vehicle capacity and
// traffic weight that follow from it, and the figures the interface and the
// budget read (length, congestion, upkeep).
#include <memory>
#include <string>

#include "ceComponent.h"
#include "mpColor.h"
#include "oxFixedString.h"
#include "oxVector.h"

class mpIterator;
class mpProperty;
template <class Class>
class mpPropertySet;
class stCoPath;
class stGemRouteManager;
class stPathVector;
class stPsTransportRoute;
class stRouteStop;
struct stRouteInfo;

class stCoTransportRoute : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 56, // STCOTRANSPORTROUTE
    };
    static constexpr u16 E_CHUNK_VERSION = 13;
    static constexpr u32 E_NO_CONVEYOR = 0xFFFFFFFFu;

    stCoTransportRoute();
    ~stCoTransportRoute() override;

    mpIterator& GetIterator(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;
    static mpPropertySet<stCoTransportRoute>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<stCoTransportRoute>& set);
    static mpPropertySet<stCoTransportRoute>* ms_pPropertySet;

    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    bool OnDestroy() override;
    // Chunk of version 13; false, logged, for a chunk that cannot be right.
    // Chunks before 13 hold no line type and read with an empty one.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;
    // Takes the section and the figures of a prototype (what OnCreate does).
    void Configure(stPsTransportRoute* section, bool parkAndRide);

    // Appends the stop (a stop may be listed more than once).
    void AddStop(stRouteStop* stop);
    // Before the last stop; a stop already listed is refused and logged.
    bool InsertStop(stRouteStop* stop);
    void RemoveStop(stRouteStop* stop);
    void ClearStops();
    // Index of the first occurrence, or -1.
    s32 IndexOfStop(const stRouteStop* stop) const;
    // With true, only the stops no stop building owns.
    u32 CountStops(bool withoutOwnerOnly) const;
    const oxVector<stRouteStop*>& GetStops() const { return m_vpStop; }
    // Drops, without telling them, the stops the list does not hold (freed ones).
    void ForgetStopsNotIn(const oxVector<stRouteStop*>& listed);

    f32 GetIntervalInPercent() const;
    void SetIntervalInPercent(f32 percent);
    void SetConveyorType(const oxFixedString& name);
    void GetConveyorTypeName(oxFixedString& out) const;
    // The line type the player chose: kept by name (saved with the line), and the
    // conveyor of that name becomes the line's (none when no conveyor has it), so
    // its capacity and upkeep follow.
    void SetLineType(const oxFixedString& name);
    const oxFixedString& GetLineType() const { return m_sLineType; }
    void UpdateCapacityAndImpact();
    u32 GetRouteUpkeepCost() const;
    f32 GetRouteCongestion() const;
    void UpdateLength();
    void UpdateTotalTravelCost();
    f32 GetVehicleDensity() const;
    // The buses of the line that the live traffic expects on a lane, per unit of the lane's
    // weight: 0 while the line is out of service or has no length, travel cost or interval,
    // else 1 / ((length / total travel cost) x interval).
    f32 GetBusWeight() const;
    // The bus type the live traffic asks of bus prototypes: the line type the player chose.
    const oxFixedString& GetBusType() const { return m_sLineType; }
    // The length and total travel cost given directly, as UpdateLength and UpdateTotalTravelCost
    // set them from the line's paths (for a line without paths).
    void SetLengthFigures(f32 length, f32 totalTravelCost)
    {
        m_fLength = length;
        m_fTotalTravelCost = totalTravelCost;
    }
    // The route info of a segment of the line, the leg of that index among the paths of the
    // path component (whose count is the number of segments): the record is reset, then holds the
    // leg's shared path, the count of its entries and the name of the vehicle type it starts
    // with. The line's own figures are left as they are. False, the record reset, without a path
    // component or a path at that index.
    bool ComputeRouteInfo(u32 segment, stRouteInfo& info) const;

    stPsTransportRoute* GetPrototype() const { return m_pPrototype; }
    u32 GetVehicleTypeId() const { return m_uVehicleTypeId; }
    void SetVehicleTypeId(u32 id) { m_uVehicleTypeId = id; }
    u32 GetLineId() const { return m_uLineId; }
    void SetLineId(u32 id) { m_uLineId = id; }
    void SetLineColor(u32 argb) { m_oLineColor = mgColor::FromARGB(argb); }
    void SetLineColor(const mgColor& color) { m_oLineColor = color; }
    const mgColor& GetLineColor() const { return m_oLineColor; }
    // Red, green and blue as one number, without alpha.
    u32 GetLineColorRGB() const { return m_oLineColor.GetARGB() & 0x00FFFFFFu; }
    u32 GetIntervalInSec() const { return m_uIntervalInSec; }
    void SetIntervalInSec(u32 interval) { m_uIntervalInSec = interval; }
    u32 GetHalfInterval() const { return m_uIntervalInSec >> 1; }
    u32 GetCapacity() const { return m_uCapacity; }
    void SetCapacity(u32 capacity) { m_uCapacity = capacity; }
    u32 GetTrafficImpact() const { return m_uTrafficImpact; }
    void SetTrafficImpact(u32 impact) { m_uTrafficImpact = impact; }
    u32 GetConveyorIndex() const { return m_uConveyorIndex; }
    f32 GetLength() const { return m_fLength; }
    f32 GetTotalTravelCost() const { return m_fTotalTravelCost; }
    bool IsDirty() const { return m_bDirty; }
    void SetDirty(bool dirty) { m_bDirty = dirty; }
    bool IsOutOfService() const { return m_bOutOfService; }
    void SetOutOfService(bool outOfService) { m_bOutOfService = outOfService; }
    bool IsInactive() const { return m_bDirty || m_bOutOfService; }
    bool IsParkAndRide() const { return m_bParkAndRide; }
    stGemRouteManager* GetOwnerManager() const { return m_pOwnerManager; }
    void SetOwnerManager(stGemRouteManager* manager) { m_pOwnerManager = manager; }
    f32 GetAverageStopTime() const;
    // The entity's path component (exact type), or null.
    stCoPath* GetPathComponent() const;

private:
    void SetLineColorRGB(u32) {}
    void SetFigure(f32) {}
    void SetUpkeep(u32) {}

    f32 m_fLength = 0.0f;
    f32 m_fTotalTravelCost = 0.0f;
    u32 m_uLineId = 0;
    mgColor m_oLineColor{0, 183, 239, 255};
    u32 m_uIntervalInSec = 0;
    u32 m_uCapacity = 1;
    u32 m_uTrafficImpact = 1;
    u32 m_uVehicleTypeId = 0;
    u32 m_uConveyorIndex = 0;
    bool m_bDirty = false;
    bool m_bOutOfService = false;
    bool m_bParkAndRide = false;
    stPsTransportRoute* m_pPrototype = nullptr;
    oxVector<stRouteStop*> m_vpStop;
    stGemRouteManager* m_pOwnerManager = nullptr;
    oxFixedString m_sLineType;
};

#pragma once
// One lane of a metatrack: a chain of lane prototypes along the sections of
// the owner, with the traffic state the search and the live traffic read.
#include "oxVector.h"
#include "smtJunctionSlot.h"
#include "strTrackTypes.h"

class smtMetaLaneEnd;
class smtMetaTrackLineSections;
class smtMetaTrack;
class smtPsMetaLane;
class stConnectorLine;
class strPsJunction;
class strTrackParams;

class smtMetaLane
{
public:
    static constexpr u32 E_CACHED_VEHICLES = 8;

    struct Entry
    {
        smtPsMetaLane* m_pPrototype = nullptr;
        u32 m_uStartSection = 0;
    };

    smtMetaLane() = default;
    smtMetaLane(const smtMetaLane& other);
    smtMetaLane& operator=(const smtMetaLane& other);
    smtMetaLane(smtMetaLane&& other) noexcept;
    smtMetaLane& operator=(smtMetaLane&& other) noexcept;
    ~smtMetaLane();

    void Clear();

    bool AddPrototype(smtPsMetaLane* prototype, u32 startSection);
    void AppendPrototype(smtPsMetaLane* prototype, u32 startSection);
    const Entry* GetLastEntry() const { return m_aPrototypes.empty() ? nullptr : &m_aPrototypes.back(); }
    const oxVector<Entry>& GetEntries() const { return m_aPrototypes; }
    smtPsMetaLane* GetPrototypeAt(u32 section) const;
    bool IsPrototypeAt(const smtPsMetaLane* prototype, u32 section) const
    {
        return prototype && GetPrototypeAt(section) == prototype;
    }

    void SetEndLink(u32 index, strPsJunction* junction, s32 section, smtMetaTrack* track);
    smtMetaLaneEnd* GetEndLink(u32 index) const { return index < 2 ? m_apEndLink[index] : nullptr; }

    void ResetCount()
    {
        m_uCount = 0;
        TouchOwnLoad();
    }
    void IncrementCount()
    {
        ++m_uCount;
        TouchOwnLoad();
    }
    bool DecrementCount();
    u32 GetCount() const { return m_uCount; }

    void ResetLength() { m_fLength = 0.0f; }
    void AddLength(f32 length) { m_fLength += length; }
    f32 GetLength() const { return m_fLength; }

    void SetCapacityFactor(f32 factor)
    {
        m_fCapacityFactor = factor;
        TouchOwnLoad();
    }
    // The load count of this lane's last change of its count or capacity
    // factor: a cost asked of the lane at a load count not below it still holds.
    u32 GetLoadStamp() const { return m_uLoadStamp; }
    f32 GetCapacityFactor() const { return m_fCapacityFactor; }
    strETrackOrientation GetOrientation() const { return m_eOrientation; }
    void SetOrientation(strETrackOrientation orientation)
    {
        m_eOrientation = orientation;
        smtGraphGeneration::Touch();
    }
    strTrackParams* GetParams() const { return m_pParams; }
    void SetParams(strTrackParams* params)
    {
        m_pParams = params;
        RefreshParams();
    }
    // Takes the parameter set's speeds, capacity and jam ratio again; the
    // search reads the copies (call after editing a set lanes use).
    void RefreshParams();

    f32 GetMaxSpeed(u32 vehicleType) const;
    bool HasTrafficBehaviour(stETrafficBehaviour behaviour) const;
    bool CanCarry(u32 vehicleType, bool reverse) const;
    bool CarriesVehicle(u32 vehicleType) const;
    f32 GetWidth() const;
    bool IsTrafficEnabled() const;

    f32 GetOccupancy(f32* jamRatio = nullptr) const;
    f32 GetLoad(f32* jamRatio, u32 excludedVehicle) const;
    bool GetCost(u32 vehicleType, bool reverse, bool ignoreJam, f32& cost) const;
    bool GetWeightedCost(u32 vehicleType, bool reverse, bool useJamRatio, f32 weight, f32& cost) const;
    bool GetLoadCost(u32 vehicleType, bool reverse, f32& value) const;
    // The loads at both ends, with the capacity lost near junctions; sections
    // are those of the line that owns the lane's metatrack.
    void GetEndLoads(const smtMetaTrackLineSections& sections, u32 section, const f32 fractions[2], f32 loads[2],
                     f32* jamRatio) const;

    // The capacity factors at both ends for one reduction kind; atEnd says
    // whether the reduction sits at the lane's end (else its start).
    // The track manager's reduction value of a kind (its defaults without one).
    static f32 GetReductionValue(smtECapacityReduction kind);
    static void ComputeReduction(smtECapacityReduction kind, bool atEnd, const f32 fractions[2], f32 factors[2]);

private:
    void TouchOwnLoad()
    {
        smtGraphGeneration::TouchLoad();
        m_uLoadStamp = smtGraphGeneration::GetLoad();
    }
    bool PassesDirection(bool reverse) const;
    void CopyCache(const smtMetaLane& other);
    f32 GetJamRatio() const;

    oxVector<Entry> m_aPrototypes;
    f32 m_fLength = 0.0f;
    u32 m_uCount = 0;
    f32 m_fCapacityFactor = 1.0f;
    strETrackOrientation m_eOrientation = strETrackOrientation_NONE;
    strTrackParams* m_pParams = nullptr;
    smtMetaLaneEnd* m_apEndLink[2] = {nullptr, nullptr};
    // Copies of the parameter set's values read by every search step.
    f32 m_afSpeed[E_CACHED_VEHICLES] = {};
    u64 m_uVehicleMask = 0;
    u32 m_uCapacity = 0;
    f32 m_fJamRatio = 1.0f;
    u32 m_uLoadStamp = 0;
};

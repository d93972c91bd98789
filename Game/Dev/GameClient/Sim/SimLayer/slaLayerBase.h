#pragma once
// Base of every data layer (a named scalar field over the city map): name, index in
// the manager, value range, display colour, refresh schedule, combination mode and
// the vehicle kinds a network layer is restricted to; the operations through which
// the layer manager, the simulation and the display drive every kind alike.
#include "mmPnt.h"
#include "mpColor.h"
#include "oxEnumText.h"
#include "oxFixedString.h"
#include "oxVector.h"

class cbSave;
class cbSerializeTag;
class ceEntityPrototype;
class mpBaseVariable;
class mpIterator;
template <class Class>
class mpPropertySet;
class oxStreamIO;
class oxXMLElement;
class sbCoBasePosition;
class slaShape;
class stCoTransportLine;

OX_ENUM(slaELayerType, slaELayerType_ARRAY = 0, slaELayerType_SHAPE, slaELayerType_HEIGHTMAP, slaELayerType_SOILMAP,
        slaELayerType_COMBINATION, slaELayerType_TRANSPORT, slaELayerType_TRANSPORTDIFFUSION, slaELayerType_BITMAP)

OX_ENUM(slaELayerMode, slaELayerMode_SUM = 0, slaELayerMode_MAX)

OX_ENUM(slaETLayerComputation, slaETLayerComputation_NONE = -1, slaETLayerComputation_TLayerComp0 = 0,
        slaETLayerComputation_TLayerComp1, slaETLayerComputation_TPreviewComp, slaETLayerComputation_TLayerTrafic,
        slaETLayerComputation_COUNT)

OX_ENUM(slaELayerName, slaELayerName_UNKNOWED = -1, slaELayerName_ActiveCityLinkInterCity_rail,
        slaELayerName_ActiveCityLinkInterCity_road, slaELayerName_Array_PollutionAir,
        slaELayerName_Array_PollutionNoise, slaELayerName_Demography, slaELayerName_Demography2,
        slaELayerName_Criminality, slaELayerName_Emitter_CityLink, slaELayerName_Emitter_CityLink_Highway,
        slaELayerName_Emitter_CityLink_Sea, slaELayerName_Emitter_Oils, slaELayerName_Emitter_Agri,
        slaELayerName_Emitter_Water, slaELayerName_Environment, slaELayerName_Greenery, slaELayerName_Heightmap,
        slaELayerName_Landmark, slaELayerName_PollutionAir, slaELayerName_PollutionNoise, slaELayerName_Risk,
        slaELayerName_Security, slaELayerName_Sim_CityLinkInterCity_highway, slaELayerName_Sim_CityLinkInterCity_road,
        slaELayerName_Sim_CityLinkInterCity_sea, slaELayerName_Sim_Environment, slaELayerName_Sim_Oils,
        slaELayerName_Sim_Agri, slaELayerName_Sim_Water, slaELayerName_Sim_Sea, slaELayerName_Soilmap,
        slaELayerName_LRET_1, slaELayerName_LLEI_1, slaELayerName_PoliceServices, slaELayerName_FireServices,
        slaELayerName_Health_1, slaELayerName_School_1, slaELayerName_Hotel_Density,
        slaELayerName_Array_MountainSlope_2, slaELayerName_GemSki_Snow, slaELayerName_Hub,
        slaELayerName_AntiPollutionAir, slaELayerName_Array_PollutionAirSubLayer,
        slaELayerName_Array_AntiPollutionAirSubLayer, slaELayerName_Array_PollutionAirRoads,
        slaELayerName_Array_PollutionAirWithoutWind, slaELayerName_Array_PollutionAirWindOnly, slaELayerName_COUNT)

class slaLayerBase
{
public:
    static mpPropertySet<slaLayerBase>* s_GetPropertySet();
    static void s_CreatePropertySet();
    static void s_FillPropertySet(mpPropertySet<slaLayerBase>& set);
    static mpPropertySet<slaLayerBase>* ms_pPropertySet;

    enum : u16
    {
        E_CHUNK_VERSION = 3,
    };
    static constexpr f32 s_fUnset = 3.4028235e38f;

    slaLayerBase();
    slaLayerBase(const slaLayerBase&) = delete;
    slaLayerBase& operator=(const slaLayerBase&) = delete;

    // Virtual operations, in slot order.
    virtual void GetIterator(mpIterator& out);
    virtual mpBaseVariable* GetProperty(const char* path);
    virtual ~slaLayerBase();
    // The common children of a Layer element; a null element is reported and
    // changes nothing.
    virtual bool LoadFromXML(const oxXMLElement* node);
    virtual bool Shutdown();
    virtual bool Initialize();
    virtual bool Clear();
    // The common part: a chunk of version 3 (enabled flag, shaped prototypes).
    virtual bool Serialize(oxStreamIO& stream, cbSave& save);
    virtual bool AddShape(slaShape* shape);
    virtual void RemoveShape(slaShape* shape);
    virtual bool IsClassCompatible(slaELayerType kind) const = 0;
    virtual slaELayerType& GetClassType(slaELayerType& out) const = 0;
    // The value at the position of a component (the second argument is unused).
    virtual f32 GetValue(sbCoBasePosition* position, void* unused);
    // The value at a point (x and y used); 0 in the base.
    virtual f32 GetValueAt(const P3f& position);
    virtual bool IsInUse() const;
    virtual void ResetUse();
    // The value the layer keeps for one section of a transport line; 0 here (the transport
    // layers answer their section's value).
    virtual f32 GetLineSectionValue(stCoTransportLine* line, u32 section);

    slaELayerType GetClassType() const
    {
        slaELayerType kind = slaELayerType_SHAPE;
        return GetClassType(kind);
    }

    const oxFixedString& GetLayerName() const { return m_LayerName; }
    void SetLayerName(const char* name) { m_LayerName = oxFixedString(name ? name : ""); }
    void SetLayerName(const oxFixedString& name) { m_LayerName = name; }
    s32 GetIndex() const { return m_iIndex; }
    void SetIndex(s32 index) { m_iIndex = index; }
    f32 GetRangeMin() const { return m_fRangeMin; }
    f32 GetRangeMax() const { return m_fRangeMax; }
    f32& GetGradient() { return m_fGradient; }
    void SetGradient(f32 gradient) { m_fGradient = gradient; }
    f32& GetAlpha() { return m_fAlpha; }
    const mgColor& GetColor() const { return m_Color; }
    u32 GetRefreshStepModulo() const { return m_uRefreshStepModulo; }
    slaELayerMode GetMode() const { return m_Mode.IsValid() ? m_Mode.Get() : slaELayerMode_SUM; }
    void SetAssociatedResource(const oxFixedString& resource) { m_AssociatedResource = resource; }
    const oxFixedString& GetAssociatedResource() const { return m_AssociatedResource; }
    const oxFixedString& GetSpecificGemTimer() const { return m_SpecificGemTimer; }
    bool IsEnabled() const { return m_bEnabled; }
    void SetEnabled(bool enabled) { m_bEnabled = enabled; }
    f32 GetLastUpdateDuration() const { return m_fLastUpdateDuration; }
    void SetLastUpdateDuration(f32 milliseconds) { m_fLastUpdateDuration = milliseconds; }
    const oxVector<s32>& GetRestrictedVehicles() const { return m_viRestrictedVehicles; }
    void SetRestrictedVehicles(const oxVector<s32>& vehicles) { m_viRestrictedVehicles = vehicles; }
    oxVector<ceEntityPrototype*>& GetShapedPrototypes() { return m_vpShapedPrototypes; }
    // Once a load's pointers are resolved: drops the loaded entries whose ids named no
    // prototype of the save (they stayed null).
    void DropUnresolvedShapedPrototypes();

    // The words of a restricted-vehicle text: runs between blanks and the printable
    // punctuation other than # $ & @ _ | ~.
    static void s_SplitWords(const char* text, oxVector<oxFixedString>& out);

protected:
    f32 m_fLastUpdateDuration = 0.0f;
    mgColor m_Color{255, 255, 255, 255};
    f32 m_fRangeMin = 0.0f;
    f32 m_fRangeMax = 100.0f;
    bool m_bEnabled = true;
    oxFixedString m_AssociatedResource;
    f32 m_fGradient = 0.0f;
    f32 m_fAlpha = 1.0f;
    u32 m_uRefreshStepModulo = 0xFFFFFFFFu;
    oxEnum<slaELayerMode> m_Mode = slaELayerMode_SUM;
    oxVector<s32> m_viRestrictedVehicles;
    oxFixedString m_SpecificGemTimer;
    oxVector<ceEntityPrototype*> m_vpShapedPrototypes;
    oxFixedString m_LayerName;
    s32 m_iIndex = -1;
};

// The bytes a reader may still take from a chunk: the fewer of the chunk's and the
// stream's (either may be unknown).
u32 slaBytesLeft(cbSerializeTag& tag, oxStreamIO& stream);

// The value name of a layer name value ("Heightmap"), empty for none.
const char* slaGetLayerNameText(slaELayerName name);

// A texture path the layers may open: relative, inside Data/, no "..".
bool slaIsDataPath(const char* path);

// A world offset as a cell index: truncated toward zero, clamped to [0, count - 1]
// (0 for NaN, no cells or no cell size).
u32 slaCellIndex(f32 offset, f32 cellSize, u32 count);

#pragma once
// The display of an area entity of the planet view: the planet area shows the planet display
// object, a city area a city display object at the city's transform, regions and continents
// nothing. The component also holds the current planet's region map (read on the CPU from
// "Data/Planet/<name>/<name>.tga", 32-bit RGBA) and answers the region under the cursor: the
// green byte of the map's pixel at the longitude and colatitude where the cursor's ray meets the
// unit sphere. The last component made is the recorded one; destroying any component clears
// the record.
#include "Surface.h"
#include "ceComponent.h"
#include "mmPnt.h"
#include "oxTypes.h"

class doObject;
struct mgRay;

class dbCoEarthViewAreaDisplay : public ceComponent
{
public:
    enum : s32
    {
        E_COMPONENT_TYPE = 22, // DBCOEARTHVIEWAREA
    };
    static constexpr const char* kRegionMapFormat = "Data/Planet/%s/%s.tga";

    dbCoEarthViewAreaDisplay();
    ~dbCoEarthViewAreaDisplay() override;

    // The recorded component; reported ("NULL pointer!") when there is none.
    static dbCoEarthViewAreaDisplay* s_GetInstance();
    static bool HasNoInstance() { return ms_pInstance == nullptr; }

    // While the planet icon manager's planet changed, the flag is taken and the region map of its
    // planet is loaded. True.
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    // The region map is unlocked and the display object handed back. True.
    bool OnDestroy() override;
    // Enabling without a display object builds it.
    void OnEnable(bool enable) override;
    void PostLoad(cbSave* save) override { Build(); }
    // Nothing is saved; true.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;

    // The area's display object from the entity's DISPLAY section (model and placeholder) and
    // its area component: nothing without either or without an area; an earlier object is
    // handed back first; an area of no known kind is reported and gets none.
    void Build();
    // The planet's region map replaces the current one (released first, also when the new one
    // does not load). A name that is not one plain name (letters, digits, '_' and '-') is refused
    // with an Error. With a display object, the planet of that name is loaded too. False when no
    // map is held afterwards; nothing happens without a name.
    bool LoadRegionMap(const char* name);
    // The region under the cursor manager's pick ray, 0 to 255 (0 without cursor manager).
    s32 PickRegion() const;
    // The region where that ray meets the unit sphere at the origin: 0 without a hit in front
    // of the ray's origin or without a locked map.
    s32 PickRegion(const mgRay& ray) const;
    // The map pixel of a point on the unit sphere: column W * longitude / 2pi + W / 4 and row
    // H * colatitude / pi, both wrapped; false for an empty map.
    static bool s_MapPixel(const P3f& point, u32 width, u32 height, u32& column, u32& row);
    // Letters, digits, '_' and '-' only, not empty.
    static bool s_IsPlainPlanetName(const char* name);

    doObject* GetDisplayObject() const { return m_pObject; }
    // The kind of area shown (an spEAreaClassID; its COUNT, 4, until a build sets it).
    s32 GetAreaType() const { return m_iAreaType; }
    const WrapperDx11::SurfacePtr& GetRegionMap() const { return m_pRegionMap; }

private:
    void RemoveDisplayObject();
    void ReportUnknownArea() const;
    void UnlockRegionMap();

    static dbCoEarthViewAreaDisplay* ms_pInstance;

    doObject* m_pObject = nullptr;
    s32 m_iAreaType = 4;
    WrapperDx11::SurfacePtr m_pRegionMap;
};

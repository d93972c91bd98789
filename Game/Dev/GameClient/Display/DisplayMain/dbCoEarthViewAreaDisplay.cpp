/*
 * Shows the planet or a city of the earth view for an entity, and tells which region of the planet
 * a ray meets. Creation reads the region map if the planet has changed, enabling builds the
 * display object from the entity's area, and picking turns a hit on the unit sphere into a pixel
 * of the map. The map stays locked from loading until it is replaced or the component is
 * destroyed, and picking answers only while that lock holds. Object and map have separate
 * lifetimes, so rebuilding one leaves the other alone.
 */
#include "dbCoEarthViewAreaDisplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "ceEntity.h"
#include "dbCursorManager.h"
#include "dbDisplayLinks.h"
#include "dbPsDisplay.h"
#include "doModelObject.h"
#include "doObjectDesc.h"
#include "doObjectManager.h"
#include "mgCamera.h"
#include "mgTextureUtils.h"
#include "mmIntersection.h"
#include "mmPrimitives.h"
#include "mmSphere.h"
#include "oxLog.h"
#include "oxPath.h"
#include "spArea.h"
#include "spCoArea.h"

namespace
{
constexpr s32 kEarthViewDisplaySection = 1; // sbEPrototypeSection_DISPLAY
constexpr f64 kEarthViewPi = 3.14159265358979323846;

doObjectManager* EarthViewObjects() { return doObjectManager::s_FindInstance(); }
} // namespace

dbCoEarthViewAreaDisplay* dbCoEarthViewAreaDisplay::ms_pInstance = nullptr;

dbCoEarthViewAreaDisplay::dbCoEarthViewAreaDisplay()
{
    BindPool("DBCOEARTHVIEWAREA");
    ms_pInstance = this;
}

dbCoEarthViewAreaDisplay::~dbCoEarthViewAreaDisplay()
{
    UnlockRegionMap();
    ms_pInstance = nullptr;
}

dbCoEarthViewAreaDisplay* dbCoEarthViewAreaDisplay::s_GetInstance()
{
    OX_ASSERT_TEXT(ms_pInstance != nullptr, "DISPLAYBASE", "ms_pInstance", "NULL pointer!");
    return ms_pInstance;
}

bool dbCoEarthViewAreaDisplay::OnCreate(ceEntity*, ceEntityPrototype*)
{
    const dbDisplayLinks& links = dbDisplayLinks::s_Get();
    // The result is not looked at: a map that does not read still lets the entity be created, and
    // picking then answers 0.
    if (links.TakePlanetChanged())
        LoadRegionMap(links.EnteredPlanet());
    return true;
}

bool dbCoEarthViewAreaDisplay::OnDestroy()
{
    UnlockRegionMap();
    RemoveDisplayObject();
    return true;
}

void dbCoEarthViewAreaDisplay::OnEnable(bool enable)
{
    // The object is built on the first enable and kept through later ones; disabling does not
    // remove it. If Build made nothing, the next enable tries again.
    if (enable && !m_pObject)
        Build();
}

bool dbCoEarthViewAreaDisplay::Serialize(oxStreamIO&, cbSave*) { return true; }

void dbCoEarthViewAreaDisplay::ReportUnknownArea() const
{
    oxEnum<spEAreaClassID> type;
    type.SetValue(m_iAreaType);
    oxString name;
    type.WriteText(name);
    OX_ASSERT_TEXT(false, "DISPLAYBASE", "m_eAreaType != spEAreaClassID_COUNT",
                   "[dbCoEarthviewAreaDisplay] : Unvaible Area ClassID %s(%d)", name.c_str(), m_iAreaType);
}

void dbCoEarthViewAreaDisplay::Build()
{
    ceEntity* entity = GetEntity();
    if (!entity)
        return;
    const auto* section = static_cast<const dbPsDisplay*>(entity->GetPrototypeSection(kEarthViewDisplaySection, true));
    const auto* component = dynamic_cast<const spCoArea*>(entity->GetComponentByName("SPCOAREA"));
    const spArea* area = component ? component->GetArea() : nullptr;
    if (!section || !area)
        return;
    // The region map stays locked: it belongs to the planet, not to the object rebuilt here.
    if (m_pObject)
        RemoveDisplayObject();
    doObjectDesc desc;
    desc.m_strResourceFile = *section->GetModel();
    desc.m_strPlaceholderFile = *section->GetPlaceholder();
    desc.m_iScene = entity->GetScene();
    oxEnum<spEAreaClassID> type;
    area->GetClassType(type);
    // Kept in a member because RemoveDisplayObject chooses the type to destroy by it. It must
    // match the object held, which is why the old object is removed before this changes.
    m_iAreaType = type.GetValue();
    doObjectManager* objects = EarthViewObjects();
    switch (m_iAreaType)
    {
    case spEAreaClassID_PLANET:
        if (doPlanet* planet = objects ? objects->CreateObject<doPlanet>(desc) : nullptr)
        {
            planet->SetOwner(this);
            m_pObject = planet;
            doPlanet::s_LoadPlanet(dbDisplayLinks::s_Get().EnteredPlanet());
        }
        break;
    case spEAreaClassID_CITY:
        // The area itself has to confirm that it is a city before the cast; otherwise the
        // description keeps its default transform.
        if (area->IsClassCompatible(spEAreaClassID_CITY))
            desc.m_oTransform = static_cast<const spAreaCity*>(area)->GetTransform();
        if (doCity* city = objects ? objects->CreateObject<doCity>(desc) : nullptr)
        {
            city->SetOwner(this);
            m_pObject = city;
        }
        break;
    // Regions and continents are known types without an object of their own, so they leave
    // m_pObject null and report nothing.
    case spEAreaClassID_REGION:
    case spEAreaClassID_CONTINENT:
        break;
    default:
        ReportUnknownArea();
        break;
    }
}

// The pointer is held without its exact type, so the stored area type picks the matching
// DestroyObject call. Without an object manager there is nothing to destroy through, and the
// pointer is only forgotten.
void dbCoEarthViewAreaDisplay::RemoveDisplayObject()
{
    if (!m_pObject)
        return;
    doObjectManager* objects = EarthViewObjects();
    if (m_iAreaType == spEAreaClassID_COUNT)
        ReportUnknownArea();
    else if (objects && m_iAreaType == spEAreaClassID_PLANET)
        objects->DestroyObject<doPlanet>(static_cast<doPlanet*>(m_pObject));
    else if (objects && m_iAreaType == spEAreaClassID_CITY)
        objects->DestroyObject<doCity>(static_cast<doCity*>(m_pObject));
    m_pObject = nullptr;
}

// The partner of the BeginUpdate in LoadRegionMap. The check on the lock makes a second call
// harmless, which matters because both OnDestroy and the destructor come through here.
void dbCoEarthViewAreaDisplay::UnlockRegionMap()
{
    if (m_pRegionMap && m_pRegionMap->IsUpdating())
        m_pRegionMap->EndUpdate();
}

// The name becomes part of a file path, so only a narrow set of characters passes: "Earth_2" is
// accepted, while "a.b", "a/b" and an empty name are not.
bool dbCoEarthViewAreaDisplay::s_IsPlainPlanetName(const char* name)
{
    if (!name || !*name || !oxIsConfinedPath(name))
        return false;
    for (const char* c = name; *c; ++c)
    {
        const bool plain =
            (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') || *c == '_' || *c == '-';
        if (!plain)
            return false;
    }
    return true;
}

// The result tells whether a map is held afterwards, not whether this name was read: an empty or
// refused name leaves the old map in place and still gives true if there is one.
bool dbCoEarthViewAreaDisplay::LoadRegionMap(const char* name)
{
    if (!name || !*name)
        return m_pRegionMap != nullptr;
    if (!s_IsPlainPlanetName(name))
    {
        OX_ERROR("DISPLAYBASE",
                 "[dbCoEarthViewAreaDisplay] the planet name \"%s\" is refused: only letters, digits, '_' and '-'",
                 name);
        return m_pRegionMap != nullptr;
    }
    char path[512];
    // A path longer than 511 characters is cut to fit the buffer.
    std::snprintf(path, sizeof(path), kRegionMapFormat, name, name);
    // The map of the previous planet goes whether or not the new one reads: its regions are not
    // those of the planet now shown.
    UnlockRegionMap();
    m_pRegionMap.reset();
    const WrapperDx11::SurfacePtr loaded = mgTextureUtils::LoadFromFile(oxString(path));
    // The picker reads a fixed byte of each pixel, so whatever format the file has is first
    // brought to four bytes per pixel in the order red, green, blue, alpha.
    WrapperDx11::SurfacePtr map =
        loaded ? mgTextureUtils::ConvertFormat(loaded, DXGI_FORMAT_R8G8B8A8_UNORM) : WrapperDx11::SurfacePtr();
    if (map)
        map->BeginUpdate();
    // Only a map that could be locked is kept; one that loads but does not lock counts as
    // unreadable.
    if (map && map->IsUpdating())
        m_pRegionMap = map;
    else
        OX_ERROR("DISPLAYBASE", "[dbCoEarthViewAreaDisplay] the region map \"%s\" does not read", path);
    // Done even if the map did not read. With no object yet, Build makes this call itself once it
    // creates the planet.
    if (m_pObject)
        doPlanet::s_LoadPlanet(name);
    return m_pRegionMap != nullptr;
}

// Turns a point on the unit sphere into a pixel, with z as the cosine of the angle from the top.
// On a map of 1024 by 512, the point (1, 0, 0) has longitude pi, so its column is 512 + 256 = 768
// and its row is 256.
bool dbCoEarthViewAreaDisplay::s_MapPixel(const P3f& point, u32 width, u32 height, u32& column, u32& row)
{
    if (width == 0 || height == 0)
        return false;
    const f64 longitude = std::atan2((f64)point.y, (f64)point.x) + kEarthViewPi;
    // A point a rounding step off the sphere must not leave acos's domain.
    const f64 colatitude = std::acos(std::clamp((f64)point.z, -1.0, 1.0));
    const s64 x = (s64)(width * longitude / (2.0 * kEarthViewPi)) + width / 4;
    const s64 y = (s64)(height * colatitude / kEarthViewPi);
    // The quarter-width shift can push the column past the edge, so it wraps: for (-1, 0, 0) on a
    // map 1024 wide, 1024 + 256 = 1280 becomes 256.
    column = (u32)(x % width);
    row = (u32)(y % height);
    return true;
}

s32 dbCoEarthViewAreaDisplay::PickRegion() const
{
    const dbCursorManager* cursor = dbCursorManager::s_FindInstance();
    return cursor ? PickRegion(cursor->GetRay()) : 0;
}

// Gives 0 whenever there is nothing to pick: no locked map, a direction without length, or a ray
// that misses the planet.
s32 dbCoEarthViewAreaDisplay::PickRegion(const mgRay& ray) const
{
    if (!m_pRegionMap || !m_pRegionMap->IsUpdating())
        return 0;
    const f32 length = std::sqrt(ray.m_Direction.Dot(ray.m_Direction));
    // Written as a negation so that a length that is not a number is refused along with zero.
    if (!(length > 0.0f))
        return 0;
    f32 distance = 0.0f;
    const mmRay unit(ray.m_Origin, ray.m_Direction / length);
    // With a direction of length 1 the distance is in the sphere's own units. A negative one means
    // that the sphere lies behind the ray's origin.
    if (!mmIntersection::RayIntersectSphere(distance, unit, mmSphere(P3f(0.0f, 0.0f, 0.0f), 1.0f)) || distance < 0.0f)
        return 0;
    const P3f hit = unit.origin + unit.direction * distance;
    u32 column = 0, row = 0;
    if (!s_MapPixel(hit, m_pRegionMap->GetWidth(), m_pRegionMap->GetHeight(), column, row))
        return 0;
    const u8* texel = reinterpret_cast<const u8*>(m_pRegionMap->GetBuffer() + row * m_pRegionMap->GetPitch() + column);
    // Byte 1 of the pixel is green, so a region number ranges from 0 to 255, and a green value of
    // 0 reads the same as no hit.
    return texel[1];
}

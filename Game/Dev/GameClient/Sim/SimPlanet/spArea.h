#pragma once
// The areas of the planet view: the planet, its continents, their regions and
// the cities. Each class answers its own id; the area manager owns them.
#include "mmPnt.h"
#include "oxEnumText.h"
#include "oxTypes.h"

OX_ENUM(spEAreaClassID, spEAreaClassID_PLANET = 0, spEAreaClassID_CITY = 1, spEAreaClassID_REGION = 2,
        spEAreaClassID_CONTINENT = 3, spEAreaClassID_COUNT = 4)

class spArea
{
public:
    spArea() = default;
    virtual ~spArea();
    spArea(const spArea&) = delete;
    spArea& operator=(const spArea&) = delete;

    virtual bool Init();
    virtual bool Destroy();
    virtual spEAreaClassID GetClassId() const = 0;

    // The area object of that class; null for a value that names none.
    static spArea* s_Create(s32 classId);
};

class spAreaPlanet : public spArea
{
public:
    spEAreaClassID GetClassId() const override { return spEAreaClassID_PLANET; }
};

class spAreaContinent : public spArea
{
public:
    spEAreaClassID GetClassId() const override { return spEAreaClassID_CONTINENT; }
};

class spAreaRegion : public spArea
{
public:
    spEAreaClassID GetClassId() const override { return spEAreaClassID_REGION; }
};

class spAreaCity : public spArea
{
public:
    spEAreaClassID GetClassId() const override { return spEAreaClassID_CITY; }

    P3f m_oFirstPoint{0.0f, 0.0f, 0.0f};
    P3f m_oSecondPoint{0.0f, 0.0f, 0.0f};
    u8 m_aCityData[16] = {};
};

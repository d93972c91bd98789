#pragma once
// The areas of the planet view: the planet, its continents, their regions and
// the cities, linked as a tree of parents and children. The area manager owns
// them; a city area also holds the city's placement on the globe.
#include "mmTransform.h"
#include "oxEnumText.h"
#include "oxString.h"
#include "oxTypes.h"
#include "oxVector.h"

class cbSave;
class oxStreamIO;

OX_ENUM(spEAreaClassID, spEAreaClassID_PLANET = 0, spEAreaClassID_CITY = 1, spEAreaClassID_REGION = 2,
        spEAreaClassID_CONTINENT = 3, spEAreaClassID_COUNT = 4)

class spArea
{
public:
    enum : u32
    {
        E_CHUNK_VERSION = 0,
        E_SAVE_TAG = 0x41455241u, // "AREA": saved area pointers resolve only to areas
    };

    spArea() = default;
    virtual ~spArea();
    spArea(const spArea&) = delete;
    spArea& operator=(const spArea&) = delete;

    // True when the id names this area's class; the base names none.
    virtual bool IsClassCompatible(s32 classId) const;
    virtual void GetName(oxString& out) const;
    // A chunk of version 0: the area registered for the save's pointers, its id,
    // parent and children. A damaged chunk is logged and fails, the area unchanged.
    virtual bool Serialize(oxStreamIO& stream, cbSave* save);
    // COUNT for the base.
    virtual void GetClassType(oxEnum<spEAreaClassID>& out) const;
    // The manager keeps an area only when Create answers true.
    virtual bool Create();
    virtual bool Destroy();
    // Called by the manager once a load has resolved the saved parent and child
    // links, and before a save writes the areas; false is reported by the manager.
    virtual bool PostLoad();
    virtual bool PreSave();

    spEAreaClassID GetClassId() const;
    // The child's parent becomes this area; the child is appended.
    void AddChild(spArea* area);
    // The first occurrence leaves the children and its parent is cleared; an area
    // that is no child of this one is left as it is.
    void RemoveChild(spArea* area);

    s32 GetId() const { return m_iId; }
    void SetId(s32 id) { m_iId = id; }
    spArea* GetParent() const { return m_pParent; }
    const oxVector<spArea*>& GetChildren() const { return m_vpChildren; }

    // The area object of that class; null for a value that names none.
    static spArea* s_Create(s32 classId);

protected:
    s32 m_iId = 0;
    oxVector<spArea*> m_vpChildren;
    spArea* m_pParent = nullptr;
};

class spAreaPlanet : public spArea
{
public:
    bool IsClassCompatible(s32 classId) const override { return classId == spEAreaClassID_PLANET; }
    void GetClassType(oxEnum<spEAreaClassID>& out) const override { out = spEAreaClassID_PLANET; }
};

class spAreaContinent : public spArea
{
public:
    bool IsClassCompatible(s32 classId) const override { return classId == spEAreaClassID_CONTINENT; }
    void GetClassType(oxEnum<spEAreaClassID>& out) const override { out = spEAreaClassID_CONTINENT; }
};

class spAreaRegion : public spArea
{
public:
    bool IsClassCompatible(s32 classId) const override { return classId == spEAreaClassID_REGION; }
    void GetClassType(oxEnum<spEAreaClassID>& out) const override { out = spEAreaClassID_REGION; }
};

class spAreaCity : public spArea
{
public:
    bool IsClassCompatible(s32 classId) const override { return classId == spEAreaClassID_CITY; }
    void GetClassType(oxEnum<spEAreaClassID>& out) const override { out = spEAreaClassID_CITY; }
    // The base's chunk, then the transform: position, rotation, scale.
    bool Serialize(oxStreamIO& stream, cbSave* save) override;

    const mmTransform& GetTransform() const { return m_Transform; }
    void SetTransform(const mmTransform& transform) { m_Transform = transform; }

private:
    mmTransform m_Transform;
};

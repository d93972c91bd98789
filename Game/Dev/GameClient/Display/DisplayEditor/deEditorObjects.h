#pragma once
// The editor objects of the entry kinds that add to the base marker: junctions (twice the size
// for the known junction kinds), tracks (direction arrows), actors and plugs (one arrow) and trees
// (a tree node of the entry's species at the mean of its scales), and sub-layouts (the box
// around their elements).
#include "deObjectBase.h"
#include "oxString.h"

// The known junction kinds, whose names begin the names of their junction entries.
enum deEJunctionID : s32
{
    deEJunctionID_UNDEFINED = -1,
    deEJunctionID_WALKER_BUILDING_GARDEN = 0,
    deEJunctionID_WALKER_ROAD_GARDEN = 1,
    deEJunctionID_WALKER_CARPARK_GARDEN = 2,
    deEJunctionID_CAR_BUILDING_GARDEN = 3,
    deEJunctionID_CAR_ROAD_GARDEN = 4,
    deEJunctionID_CAR_CARPARK_GARDEN = 5,
    deEJunctionID_BUILDING_GARDEN = 6,
    deEJunctionID_ROAD_GARDEN = 7,
    deEJunctionID_COUNT = 8,
};

class deJunction : public deObjectBase
{
public:
    // The kind whose name begins the entry's name (without case); UNDEFINED when none does.
    static deEJunctionID s_FindJunctionID(const char* name);
    void UpdateFromEntry(s32 flag, sltLayoutEntry* entry) override;
    f32 GetJunctionScale() const { return m_fScale; }

private:
    bool m_bLookedUp = false;
    f32 m_fScale = 1.0f;
};

class deTrack : public deObjectBase
{
public:
    void UpdateFromEntry(s32 flag, sltLayoutEntry* entry) override;
    bool Destroy() override;
    const sgNodePtr& GetNormalArrow() const { return m_ptrNormalArrow; }
    const sgNodePtr& GetReverseArrow() const { return m_ptrReverseArrow; }
    // How many arrows were loaded so far.
    u32 GetArrowLoadCount() const { return m_uArrowLoads; }

private:
    // Loads or drops one arrow when its flag changes.
    void ShowArrow(sgNodePtr& arrow, bool& shown, bool show);

    sgNodePtr m_ptrNormalArrow;
    sgNodePtr m_ptrReverseArrow;
    bool m_bNormalShown = false;
    bool m_bReverseShown = false;
    oxString m_strName;
    bool m_bNameKnown = false;
    u32 m_uArrowLoads = 0;
};

class dePlug : public deObjectBase
{
public:
    void UpdateFromEntry(s32 flag, sltLayoutEntry* entry) override;
    bool Destroy() override;
    const sgNodePtr& GetArrow() const { return m_ptrArrow; }
    u32 GetArrowLoadCount() const { return m_uArrowLoads; }

private:
    sgNodePtr m_ptrArrow;
    bool m_bArrowTried = false;
    u32 m_uArrowLoads = 0;
};

class deTree : public deObjectBase
{
public:
    void UpdateFromEntry(s32 flag, sltLayoutEntry* entry) override;
    bool Destroy() override;
    // The scale on all three axes: the mean of the entry's smallest and largest scales.
    f32 GetTreeScale() const { return m_fTreeScale; }
    const sgNodePtr& GetTreeNode() const { return m_ptrTree; }

private:
    sgNodePtr m_ptrTree;
    oxString m_strTreeName;
    bool m_bNameKnown = false;
    f32 m_fTreeScale = 1.0f;
};

class sltLayoutEntryCarpetPattern;

// A ground pattern: a textured rectangle of the entry's dimension, rebuilt only when a field of
// the entry that shapes it changed.
class deCarpetPattern : public deObjectBase
{
public:
    static constexpr const char* k_szDefaultTexture = "data/gfx/editor/default.png";

    deCarpetPattern();
    ~deCarpetPattern() override;
    void UpdateFromEntry(s32 flag, sltLayoutEntry* entry) override;
    // The root keeps the identity; the model node stands half a unit down, scaled to the dimension.
    void SetLocalTransform(const mmTransform& transform, bool direct) override;
    bool Destroy() override;
    u32 GetBuildCount() const { return m_uBuilds; }

private:
    // True when a field the rectangle is made from differs from the kept copy.
    bool Differs(const sltLayoutEntryCarpetPattern& entry) const;
    void Build(const sltLayoutEntryCarpetPattern& entry);

    sltLayoutEntryCarpetPattern* m_pCopy = nullptr;
    u32 m_uBuilds = 0;
};

// A collision box: its model node and its pick box follow the entry's box (centred on the entry
// in x and y, from its foot up by its height), updated also while the object is detached.
class deCollisionBox : public deObjectBase
{
public:
    void UpdateFromEntry(s32 flag, sltLayoutEntry* entry) override;
    void GetPickInfo(deObjectPickInfo& out) const override;
};

// A sub-layout: the box around the editor objects of the elements its editable layout holds,
// which is also the entry's box; the model shows only while that layout shows its definition.
// Updated also while the object is detached.
class deSubLayout : public deObjectBase
{
public:
    void UpdateFromEntry(s32 flag, sltLayoutEntry* entry) override;
    void GetPickInfo(deObjectPickInfo& out) const override;
};

// A piece of furniture: the entry's model wrapped into a furniture node (the loaded node itself
// when it cannot be wrapped), loaded again only when the entry names another model.
class deFurniture : public deObjectBase
{
public:
    void UpdateFromEntry(s32 flag, sltLayoutEntry* entry) override;
    bool Destroy() override;
    u32 GetModelLoadCount() const { return m_uLoads; }

private:
    oxString m_strModel;
    bool m_bModelKnown = false;
    u32 m_uLoads = 0;
};

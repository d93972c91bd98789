#pragma once
// A display object whose node is one graphic holding its model, loaded through the model loader
// when its Setup asks for it, placed by the description's transform.
#include "doObject.h"
#include "mmTransform.h"
#include "oxVector.h"

class dbHighlightDesc;
class sltLayoutEntryBinding;
class sltLayoutEntryCarpetPattern;

class doModelObject : public doObject
{
public:
    ~doModelObject() override { m_ptrNode = nullptr; }
    bool Destroy() override;
    sgNodePtr GetNodePtr() const override { return m_ptrNode; }

protected:
    // doObject's Setup; then, when loadModel is true, a graphic node holding the model (kept
    // also when nothing could be loaded).
    bool SetupModel(const doObjectDesc& desc, bool loadModel);

    sgNodePtr m_ptrNode;
};

// A display object whose node is made and owned by the object itself; Shutdown takes the node
// out of its parent and keeps it.
class doNodeObject : public doObject
{
public:
    ~doNodeObject() override { m_ptrNode = nullptr; }
    bool Shutdown() override;
    sgNodePtr GetNodePtr() const override { return m_ptrNode; }
    // The layout entry a decoration object stands for (null for the others).
    sltLayoutEntryBinding* GetDecorationEntry() const { return m_pDecorationEntry; }
    void SetDecorationEntry(sltLayoutEntryBinding* entry) { m_pDecorationEntry = entry; }

protected:
    // Frees the node's owner record (with its grid record) and clears the node's user data.
    void ReleaseOwnerRecord();

    sgNodePtr m_ptrNode;

private:
    sltLayoutEntryBinding* m_pDecorationEntry = nullptr;
};

// One piece of street furniture: without m_bLoadGraphic no model is read and there is no node;
// otherwise its model wrapped in a furniture node. The node stays until destruction.
class doFurniture : public doNodeObject
{
public:
    bool Setup(const doObjectDesc& desc) override;
};
// The foundation under a building: its model drawn through an instanced foundation node; a model
// the foundation node refuses leaves the object without node. Destroy frees the owner record.
class doFundation : public doNodeObject
{
public:
    bool Setup(const doObjectDesc& desc) override;
    bool Destroy() override;
};
// A plain loaded model: the first node of the model itself, taken out of the load root.
class doGraphNode : public doNodeObject
{
public:
    bool Setup(const doObjectDesc& desc) override;
    bool Destroy() override;
    // The node's owner record (made when missing) names the owner; nothing without node or owner.
    void SetOwner(void* owner);
};
// One tree: a tree node holding its model, unless the description or "Render/LoadTrees" turn
// the graphic off or the model cannot be loaded; the object exists without node then.
class doTree : public doNodeObject
{
public:
    bool Setup(const doObjectDesc& desc) override;
    bool Destroy() override;
    // The node (when there is one) takes the transform as its local transform.
    void SetTransform(const mmTransform& transform) override;
    // The transform last given by the description or SetTransform.
    void GetTransform(mmTransform& out) const override { out = m_oTransform; }
    // This tree's node takes the meshes of the other tree node (nothing without a node here).
    void SetTreeFrom(const sgNodePtr& tree);

private:
    mmTransform m_oTransform;
};
// A terrain surface: its surface node is made at setup and filled by the surface display.
// One ground surface: its node is a surface node made by Setup; the calls below forward the
// surface display's geometry, the carpet pattern's material and the highlight to it.
class doSurface : public doNodeObject
{
public:
    bool Setup(const doObjectDesc& desc) override;
    using doObject::SetHighlight;

    // An outline with its tessellation type, tiling type and texture axis.
    void BuildFromPolygon(const oxVector<P3f>& points, u32 tesselationType, u32 tilingType, u32 axis);
    // A ready triangulation (three 16-bit indices a triangle) with a kind value, tiling type and
    // texture axis.
    void BuildFromTriangles(const oxVector<P3f>& points, const oxVector<u16>& indices, u32 value, u32 tilingType,
                            u32 axis);
    // The entry's textures, detail distances and tilings, offset, rotation (radians about the
    // vertical axis), scale and normal-map intensity.
    void SetMaterial(const sltLayoutEntryCarpetPattern& entry);
    void SetHighlight(const dbHighlightDesc& highlight);
};
// One city on the planet: an actor holding the city's model at the description's transform
// (the empty actor when no engine builds it); false when neither the model nor the placeholder
// loads.
class doCity : public doModelObject
{
public:
    bool Setup(const doObjectDesc& desc) override;
    // Takes the node out of its parent and keeps it.
    bool Shutdown() override;
    // Frees the node's owner record, then as the base.
    bool Destroy() override;
    // The node's owner record (made when missing) names the owner, as a component; nothing
    // without node or owner.
    void SetOwner(void* owner);
};
// The planet view's object: its node is the planet node drawing the graphics root's planet
// manager, with the description's model (the sphere: one mesh with one shader) under it; a
// model that does not suit the planet node is shown as a plain actor. False when neither the
// model nor the placeholder loads.
class doPlanet : public doModelObject
{
public:
    bool Setup(const doObjectDesc& desc) override;
    // Takes the node out of its parent and keeps it.
    bool Shutdown() override;
    // Frees the node's owner record, then as the base.
    bool Destroy() override;
    // As doCity's.
    void SetOwner(void* owner);
    // The graphics root's planet manager loads the planet of that name; a null name is reported
    // ("Invalid param : _szPlanetName is NULL"), a planet that does not load too ("Can't open
    // <name>"), both as Errors on "DISPLAY".
    static void s_LoadPlanet(const char* name);
};

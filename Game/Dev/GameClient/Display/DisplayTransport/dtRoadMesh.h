#pragma once
// A road mesh entry: one use of a road mesh model along the straight segment from a start
// offset to an end offset (the model's length along +X), with the docking of each end, a
// texture translation and a revert flag. Road mesh instances are laid from entries.
#include "mmPnt.h"
#include "mpPropertySet.h"
#include "oxString.h"
#include "strTrackTypes.h"

class dtPsRoadMeshModel;
class mpIterator;
class mpProperty;
class sltLayoutEntry;
class sltLayoutEntryBinding;
class sltLayoutEntryLinear;

class dtPsRoadMesh
{
    MP_DECLARE_PROPERTY_SET(dtPsRoadMesh)
public:
    dtPsRoadMesh() = default;
    virtual ~dtPsRoadMesh() = default;

    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);

    bool Create(const P3f& position, bool revert, f32 textureTranslation, dtPsRoadMeshModel* model);
    // From a linear layout entry: its model file (through the transport display manager's
    // model table), position, docking, texture translation and revert flag.
    bool CreateFromLayoutEntry(const sltLayoutEntry* entry);
    // The same from a layout entry binding: its entry must be linear, and the position is the
    // one the binding computes for its entry within its layout (through its parent bindings).
    bool CreateFromObject(const sltLayoutEntryBinding* binding);
    // Each coordinate rounded to the nearest multiple of step, halves away from zero.
    static void Snap(P3f& point, f32 step);

    dtPsRoadMeshModel* GetModel() const { return m_pModel; }
    const P3f& GetStartOffset() const { return m_StartOffset; }
    const P3f& GetEndOffset() const { return m_EndOffset; }
    f32 GetTextureTranslation() const { return m_fTextureTranslation; }
    sbEDockingPos GetStartDock() const { return m_eStartDock; }
    sbEDockingPos GetEndDock() const { return m_eEndDock; }
    bool IsReverted() const { return m_bRevert; }

private:
    bool Fill(const P3f& position, dtPsRoadMeshModel* model);
    // The model of the linear entry's file, the offsets from position and the entry's docking,
    // texture translation and revert flag; binding chooses the wording of the failure.
    bool FillFromLinear(const sltLayoutEntryLinear& linear, const P3f& position, bool binding);

    P3f m_StartOffset{0.0f, 0.0f, 0.0f};
    P3f m_EndOffset{0.0f, 0.0f, 0.0f};
    f32 m_fTextureTranslation = 0.0f;
    dtPsRoadMeshModel* m_pModel = nullptr;
    sbEDockingPos m_eStartDock = sbEDockingPos_STRETCH;
    sbEDockingPos m_eEndDock = sbEDockingPos_STRETCH;
    bool m_bRevert = false;
};

#pragma once
// The network layers: values kept on the road network instead of a grid.
// slaLayerTransportBase holds the update counter and the display flag; the
// TRANSPORT kind keeps its source groups, each with a value slot, and hands their
// sources out in batches for the path searches; the TRANSPORTDIFFUSION kind keeps
// two float slots and its erosion.
#include <vector>

#include "slaLayerBase.h"

class sclCollisionShape;
class slaLayerTransport;
class slaTransportValues;
struct slaTransportPreviewInfo;
struct sclEdgeDistance;

class slaLayerTransportBase : public slaLayerBase
{
public:
    slaLayerTransportBase();
    ~slaLayerTransportBase() override;

    // The common part, then "ShowAsSatisfaction" (nonzero: true).
    bool LoadFromXML(const oxXMLElement* node) override;
    bool Initialize() override;
    // Loading resets the update counter; then the common part.
    bool Serialize(oxStreamIO& stream, cbSave& save) override;
    // The value at a network component: a line's section (its index passed as the
    // second argument), a junction, or a building through the section its first
    // plug on a line feeds; 0 for anything else.
    f32 GetValue(sbCoBasePosition* component, void* sectionIndex) override;
    // GetValue of the line's section; 0 for a null line or a section past its list.
    f32 GetLineSectionValue(stCoTransportLine* line, u32 section) override;
    // The value of the line section whose outline edge lies nearest the point,
    // within 40; 0 when no line is that near.
    f32 GetValueAt(const P3f& position) override;
    // GetValue as it would be with the previewed building: a preview made for
    // this layer that holds a slot reads the component's block with the slot's
    // values taken in; no preview, or one without a slot, reads GetValue.
    f32 GetPreviewedValue(sbCoBasePosition* component, void* sectionIndex, const slaTransportPreviewInfo* preview);

    u32 GetUpdateCounter() const { return m_uUpdateCounter; }
    void IncrementUpdateCounter() { ++m_uUpdateCounter; }
    bool GetShowAsSatisfaction() const { return m_bShowAsSatisfaction; }

    // Group queries: none in the base.
    virtual u32 GetGroupCount() const { return 0; }
    virtual s32 GetGroupSlot(u32) const { return -1; }
    virtual s32 GetGroupId(u32) const { return 0; }
    // The layer value at a block, and the previewed value as a fraction of the range.
    virtual f32 GetBlockValue(slaTransportValues& block) const = 0;
    virtual f32 GetBlockValueNormalized(slaTransportValues& block, s32 previewSlot, s32 groupId) const = 0;
    // The block's value with the preview's slot taken in (the plain value in the base).
    virtual f32 GetPreviewBlockValue(slaTransportValues& block, const slaTransportPreviewInfo&) const
    {
        return GetBlockValue(block);
    }

protected:
    // The block a network component holds: a line's section (its index as the
    // second argument), a junction's, or the section a building's first feeding
    // plug lies on; null for anything else.
    static slaTransportValues* FindBlock(sbCoBasePosition* component, void* sectionIndex);
    u32 m_uUpdateCounter = 0;
    std::vector<sclCollisionShape*> m_vpScratchTracks;
    std::vector<sclEdgeDistance> m_vScratchPatches;
    bool m_bShowAsSatisfaction = false;
};

// One source of a TRANSPORT layer: a shape, with the priority and radius that
// place it in a batch.
struct slaTransportSource
{
    f32 m_fPriority = 3.4028235e38f;
    f32 m_fRadius = 0.0f;
    slaShape* m_pShape = nullptr;
};

// One source group of a TRANSPORT layer: its GroupID, its value slot and sources.
struct slaTransportGroup
{
    s32 m_iId = 0;
    s32 m_iSlot = -1;
    u8 m_bDirty = 0;
    u8 m_bDone = 1;
    oxVector<slaTransportSource> m_vSources;
};

// The result of a preview: the group previewed, the slot and the layer holding it.
struct slaTransportPreviewInfo
{
    s32 m_iGroupId = -1;
    s32 m_iSlot = -1;
    slaLayerTransport* m_pLayer = nullptr;
};

class slaLayerTransport : public slaLayerTransportBase
{
public:
    enum : u16
    {
        E_CHUNK_VERSION = 101,
    };

    slaLayerTransport();
    ~slaLayerTransport() override;

    // The base part, then "FadeTimeFactor", "TrafficJamPenalty" and "DisplayHighlight".
    bool LoadFromXML(const oxXMLElement* node) override;
    // Not computed; exactly one group, of id 0.
    bool Initialize() override;
    bool Clear() override;
    // Chunk version 101: the base part, then the groups' ids and slots. A chunk below
    // version 100 is skipped and answers false.
    bool Serialize(oxStreamIO& stream, cbSave& save) override;
    // Into the group of the record's GroupID (a new group gets a slot at once).
    bool AddShape(slaShape* shape) override;
    void RemoveShape(slaShape* shape) override;
    bool IsClassCompatible(slaELayerType kind) const override { return kind == slaELayerType_TRANSPORT; }
    slaELayerType& GetClassType(slaELayerType& out) const override { return out = slaELayerType_TRANSPORT; }
    u32 GetGroupCount() const override { return (u32)m_vGroups.size(); }
    s32 GetGroupSlot(u32 index) const override { return index < m_vGroups.size() ? m_vGroups[index].m_iSlot : -1; }
    s32 GetGroupId(u32 index) const override { return index < m_vGroups.size() ? m_vGroups[index].m_iId : 0; }
    f32 GetBlockValue(slaTransportValues& block) const override;
    f32 GetBlockValueNormalized(slaTransportValues& block, s32 previewSlot, s32 groupId) const override;
    // The groups combined with the preview's slot raising its group (GetPreviewValue).
    f32 GetPreviewBlockValue(slaTransportValues& block, const slaTransportPreviewInfo& preview) const override;

    oxVector<slaTransportGroup>& GetGroups() { return m_vGroups; }
    const oxVector<slaTransportGroup>& GetGroups() const { return m_vGroups; }
    s32 FindGroupIndex(s32 id) const;
    void SetGroupSlot(u32 index, s32 slot)
    {
        if (index < m_vGroups.size())
            m_vGroups[index].m_iSlot = slot;
    }
    bool IsGroupDirty(u32 index) const { return index < m_vGroups.size() && m_vGroups[index].m_bDirty != 0; }
    void SetGroupDirty(u32 index, bool dirty)
    {
        if (index < m_vGroups.size())
            m_vGroups[index].m_bDirty = dirty ? 1 : 0;
    }
    bool IsComputationLayer() const { return m_bComputationLayer; }
    void SetComputationLayer(bool computation) { m_bComputationLayer = computation; }
    bool IsComputed() const { return m_bComputed; }
    void SetComputed(bool computed) { m_bComputed = computed; }
    f32 GetFadeTimeFactor() const { return m_fFadeTimeFactor; }
    f32 GetTrafficJamPenalty() const { return m_fTrafficJamPenalty; }
    const oxFixedString& GetDisplayHighlight() const { return m_DisplayHighlight; }

    // Not computed; every group not done and every source unmarked.
    void ResetComputation();
    // The batches still to take: sources of one (influence, radius) pair in a group.
    u32 CountBatches();
    // The next batch's shapes into out; group is the id of the group the batch
    // completes (else -1), last whether it completes the last group.
    bool TakeNextBatch(oxVector<slaShape*>& out, bool& last, s32& group);

private:
    bool m_bComputed = true;
    bool m_bComputationLayer = false;
    f32 m_fFadeTimeFactor = 0.8f;
    oxVector<slaTransportGroup> m_vGroups;
    f32 m_fTrafficJamPenalty = 1.0f;
    oxFixedString m_DisplayHighlight;
};

class slaLayerTransportDiffusion : public slaLayerTransportBase
{
public:
    enum : u16
    {
        E_CHUNK_VERSION = 0,
    };
    static constexpr f32 s_fDefaultErosionFactor = 15.0f;
    static constexpr f32 s_fDefaultErosionPower = 50.0f;
    static constexpr f32 s_fDefaultErosionConstant = 0.03f;

    slaLayerTransportDiffusion();
    ~slaLayerTransportDiffusion() override;

    // The base part, the erosion defaults, then "ErosionPower", "ErosionFactor" and
    // "ErosionConstant".
    bool LoadFromXML(const oxXMLElement* node) override;
    bool Clear() override;
    // Chunk version 0: the two slots as one 8-byte value; no base part.
    bool Serialize(oxStreamIO& stream, cbSave& save) override;
    bool AddShape(slaShape* shape) override;
    void RemoveShape(slaShape* shape) override;
    bool IsClassCompatible(slaELayerType kind) const override { return kind == slaELayerType_TRANSPORTDIFFUSION; }
    slaELayerType& GetClassType(slaELayerType& out) const override { return out = slaELayerType_TRANSPORTDIFFUSION; }
    // Slot 0's float clamped to the range, and that as a fraction of the range.
    f32 GetBlockValue(slaTransportValues& block) const override;
    f32 GetBlockValueNormalized(slaTransportValues& block, s32 previewSlot, s32 groupId) const override;

    s32 GetSlot(u32 index) const { return index < 2 ? m_aiSlots[index] : -1; }
    void SetSlot(u32 index, s32 slot)
    {
        if (index < 2)
            m_aiSlots[index] = slot;
    }
    // Exchanges the slots and counts one more update.
    void SwapSlots();
    f32 GetErosionPower() const { return m_fErosionPower; }
    f32 GetErosionFactor() const { return m_fErosionFactor; }
    f32 GetErosionConstant() const { return m_fErosionConstant; }
    const oxVector<slaShape*>& GetSources() const { return m_vpSources; }
    // Every source adds its influence to slot 0 of the blocks its building plugs into.
    void Seed();

private:
    s32 m_aiSlots[2] = {-1, -1};
    f32 m_fErosionFactor = s_fDefaultErosionFactor;
    f32 m_fErosionPower = s_fDefaultErosionPower;
    f32 m_fErosionConstant = s_fDefaultErosionConstant;
    oxVector<slaShape*> m_vpSources;
};

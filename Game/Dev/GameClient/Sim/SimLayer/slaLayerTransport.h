#pragma once
// The network layers in their least form: values kept on the road network instead
// of a grid. slaLayerTransportBase holds the update counter and the display flag;
// the TRANSPORT kind keeps its source groups (id and value slot) and their chunk;
// the TRANSPORTDIFFUSION kind is the base part alone.
#include "slaLayerBase.h"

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

    u32 GetUpdateCounter() const { return m_uUpdateCounter; }
    void IncrementUpdateCounter() { ++m_uUpdateCounter; }
    bool GetShowAsSatisfaction() const { return m_bShowAsSatisfaction; }

protected:
    u32 m_uUpdateCounter = 0;
    bool m_bShowAsSatisfaction = false;
};

// One source group of a TRANSPORT layer: its GroupID and its value slot.
struct slaTransportGroup
{
    s32 m_iId = 0;
    s32 m_iSlot = -1;
    u8 m_bDirty = 0;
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
    bool IsClassCompatible(slaELayerType kind) const override { return kind == slaELayerType_TRANSPORT; }
    slaELayerType& GetClassType(slaELayerType& out) const override { return out = slaELayerType_TRANSPORT; }

    oxVector<slaTransportGroup>& GetGroups() { return m_vGroups; }
    bool IsComputationLayer() const { return m_bComputationLayer; }
    void SetComputationLayer(bool computation) { m_bComputationLayer = computation; }
    bool IsComputed() const { return m_bComputed; }
    f32 GetFadeTimeFactor() const { return m_fFadeTimeFactor; }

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
    slaLayerTransportDiffusion();
    ~slaLayerTransportDiffusion() override;

    bool IsClassCompatible(slaELayerType kind) const override { return kind == slaELayerType_TRANSPORTDIFFUSION; }
    slaELayerType& GetClassType(slaELayerType& out) const override { return out = slaELayerType_TRANSPORTDIFFUSION; }
};

#pragma once
// The transport displays of a network layer (TRANSPORT or TRANSPORTDIFFUSION): every road
// section, junction and connected building of the track manager's connectors highlighted in the
// layer's highlight colour at an opacity of the layer's value there, refreshed whole when the
// layer (or the preview's layer) was computed again or notification 31 asked for it; with
// "Render/LayerValues" on, each value is also written as text. The preview kind keeps the values
// the layer would have with the building being placed. A layer of any other class shows nothing.
#include "dlaLayerDisplayStrategy.h"
#include "mmPnt.h"
#include "oxVector.h"
#include "slaLayerTransport.h"

class sbCoBasePosition;
class stConnectorBase;
class dtHighlightState;
class dlaLayerTransportPreviewDisplayStrategy;

class dlaLayerTransportDisplayStrategy : public dlaLayerDisplayStrategy
{
public:
    enum : s32
    {
        // The notification that asks for a whole refresh at the next update.
        E_NOTIFY_REFRESH = 31,
    };
    static constexpr const char* s_szShowValuesSetting = "Render/LayerValues";

    // Reads "Render/LayerValues" (false without settings).
    dlaLayerTransportDisplayStrategy();

    // The highlights of every connector removed.
    void Release() override;
    bool IsKindOf(dlaELayerDisplayStrategy kind) const override
    {
        return kind == dlaELayerDisplayStrategy_Transport || dlaLayerDisplayStrategy::IsKindOf(kind);
    }
    void SetActive(bool on) override { ApplyHighlights(on, nullptr); }
    // The frame's update: a whole refresh when the layer's or the preview layer's stamp moved or
    // a refresh was asked for, else the pending connectors; then the values as texts when shown.
    void Render() override;
    void OnNotify(s32 type, s32 param, void* data) override;

    // Only for a network layer. On: each connector of the list (every connector of the track
    // manager without one) takes the layer's value as the opacity of the highlight; off: each
    // loses it. Without a list the refresh is complete: the dirty flag is cleared (and, off, the
    // pending connectors dropped).
    void ApplyHighlights(bool on, const oxVector<stConnectorBase*>* list);

    // The opacity a value gives, as the highlight stores it: relative, value x 100 / max clamped
    // to [0, 1] (1 when max is not above 0); otherwise the value itself, clamped to [0, 1].
    // A NaN is 0.
    static u8 s_Opacity(f32 value, bool relative, f32 max);
    // The maximum a relative layer's values are measured against: twice the citizen manager's
    // objective of the layer's name at that richness (counted from 1); 0 (full opacity) without
    // a citizen manager or an objective of that name and richness.
    static f32 s_RelativeMax(const slaLayerBase& layer, s32 richness);
    // The layer is of class TRANSPORT or TRANSPORTDIFFUSION.
    bool IsNetworkLayer() const;

    bool IsShowingValues() const { return m_bShowValues; }
    void SetShowValues(bool on) { m_bShowValues = on; }
    bool IsDirty() const { return m_bDirty; }
    u32 GetLayerStamp() const { return m_iLayerStamp; }
    u32 GetPreviewStamp() const { return m_iPreviewStamp; }
    // The maximum of the last refresh of a relative layer (0 for another layer).
    f32 GetRelativeMax() const { return m_fRelativeMax; }
    // Whole refreshes done since the display was made.
    u32 GetRefreshCount() const { return m_uRefreshCount; }
    // Updates run since the display was made.
    u32 GetFramesDrawn() const { return m_uFramesDrawn; }

protected:
    // One value written as text at the point, in blue, through the text manager.
    virtual void WriteValue(const P3f& point, f32 value);

private:
    // The layer's stamp (its update counter), 0 for a layer of another class.
    static u32 StampOf(const slaLayerBase* layer);
    // The layer display manager's preview display, when there is one.
    static const dlaLayerTransportPreviewDisplayStrategy* FindPreview();
    // The preview values the queries take: those of a preview display of this layer, else none.
    const slaTransportPreviewInfo* PreviewValues() const;
    // The layer's value at the component (a line's section by index), with the preview's values.
    f32 ValueOf(sbCoBasePosition* component, u32 section, const slaTransportPreviewInfo* preview) const;
    void HighlightConnector(stConnectorBase* connector, dtHighlightState& style, bool relative, f32 max,
                            const slaTransportPreviewInfo* preview);
    void ClearConnector(stConnectorBase* connector, dtHighlightState& style);
    void WriteValues();

    u32 m_iLayerStamp = 0;
    u32 m_iPreviewStamp = 0;
    bool m_bShowValues = false;
    bool m_bDirty = false;
    oxVector<stConnectorBase*> m_vPendingConnectors;
    f32 m_fRelativeMax = 0.f;
    u32 m_uRefreshCount = 0;
    u32 m_uFramesDrawn = 0;
};

// While the player places an object with a position, the values a TRANSPORT layer would have with
// it: the network layer manager's preview computation fills the preview record (the group, the
// slot holding the previewed values and the layer that holds the slot) at every update.
class dlaLayerTransportPreviewDisplayStrategy : public dlaLayerDisplayStrategy
{
public:
    bool IsKindOf(dlaELayerDisplayStrategy kind) const override
    {
        return kind == dlaELayerDisplayStrategy_TransportPreview || dlaLayerDisplayStrategy::IsKindOf(kind);
    }
    // The preview values emptied.
    void SetActive(bool) override { m_Preview = slaTransportPreviewInfo(); }
    // Only for a TRANSPORT layer, while the placement (read through the display links) holds an
    // entity with a position component, and when the network layer manager has a preview
    // computation: that computation fills the preview record.
    void Render() override;
    const slaTransportPreviewInfo& GetPreview() const { return m_Preview; }
    // The layer whose stamp tells a new preview: the one holding the preview slot, else the shown one.
    const slaLayerBase* GetPreviewLayer() const;
    // Preview computations run since the display was made.
    u32 GetPreviewCount() const { return m_uPreviewCount; }

private:
    slaTransportPreviewInfo m_Preview;
    u32 m_uPreviewCount = 0;
};

#pragma once
// The base of every layer display: the data layer it shows and the display name it was created
// for, and the operations the layer display manager and the factory drive every kind through.
#include "dlaELayerDisplayStrategy.h"
#include "mmPnt.h"
#include "oxString.h"
#include "oxTypes.h"

class slaLayerBase;
struct sgRenderContextDesc;

class dlaLayerDisplayStrategy
{
public:
    dlaLayerDisplayStrategy() = default;
    dlaLayerDisplayStrategy(const dlaLayerDisplayStrategy&) = delete;
    dlaLayerDisplayStrategy& operator=(const dlaLayerDisplayStrategy&) = delete;

    // Virtual operations, in slot order.
    virtual ~dlaLayerDisplayStrategy();
    // Called by the factory before destruction.
    virtual void Release() {}
    virtual void SetLayer(slaLayerBase* layer) { m_pLayer = layer; }
    // True only for Base here; every kind answers for itself and asks its base for the rest.
    virtual bool IsKindOf(dlaELayerDisplayStrategy kind) const { return kind == dlaELayerDisplayStrategy_Base; }
    virtual void SetActive(bool) {}
    virtual void Render() {}
    virtual void RenderWithContext(const sgRenderContextDesc*) {}
    virtual void OnNotify(s32, s32, void*) {}
    // The layer's value at the cell (a point-valued layer reads the cell as an index along x);
    // 0 without a layer.
    virtual f32 GetValue(u32 cell);
    // (value - RangeMin) / (RangeMax - RangeMin); 0 when the span is not greater than 0 or not a
    // finite number.
    virtual f32 GetNormalizedValue(u32 cell);

    // The same rule for any value of the layer.
    f32 Normalize(f32 value) const;
    // The layer's value at a point of the map (x and y read); 0 without a layer.
    f32 GetValueAt(const P3f& position) const;
    f32 GetNormalizedValueAt(const P3f& position) const { return Normalize(GetValueAt(position)); }

    slaLayerBase* GetLayer() const { return m_pLayer; }
    const oxString& GetName() const { return m_Name; }
    void SetName(const oxString& name) { m_Name = name; }

protected:
    slaLayerBase* m_pLayer = nullptr;
    oxString m_Name;
};

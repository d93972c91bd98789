#pragma once
// The connector of a road junction: a central plug, and the end plugs of the
// lines that end in it, kept in the order of their directions.
#include "stConnectorBase.h"

class smtMetaLaneConnection;

class stConnectorJunction : public stConnectorBase
{
public:
    static constexpr u16 E_JUNCTION_CHUNK_VERSION = 1;

    stConnectorJunction() : stConnectorBase(stEConnectorKind_JUNCTION) {}
    ~stConnectorJunction() override;

    bool Init(ceComponent* owner) override;
    bool Exit() override;
    bool IsKindOf(stEConnectorKind kind) const override
    {
        return kind == stEConnectorKind_JUNCTION || stConnectorBase::IsKindOf(kind);
    }
    bool Serialize(oxStreamIO& stream, cbSave& save) override;
    u32 GetPlugCount() const override { return (u32)m_vpAttachedPlugs.size() + 1; }
    stConnectorPlug* GetPlug(u32 index) const override;
    // A line end plugs in at the central plug.
    void AttachPlugTo(stConnectorPlug* plug, stConnectorPlug* target) override;
    void AttachPlug(stConnectorPlug* plug) override;
    void UnlinkPlug(stConnectorPlug* plug) override;
    void DetachPlug(stConnectorPlug* plug) override;
    f32 GetMaxOccupancy(f32& jamRatio, u16 vehicleType) override;
    f32 GetOccupancy(f32& jamRatio, u16 vehicleType) override;
    // The lane links are the junction's only owned metaobjects here.
    void DeleteMetaObjects() override;

    stConnectorPlug* GetCentralPlug() const { return m_pCentralPlug; }
    const oxVector<stConnectorPlug*>& GetAttachedPlugs() const { return m_vpAttachedPlugs; }
    void SetAttachedPlugs(const oxVector<stConnectorPlug*>& plugs) { m_vpAttachedPlugs = plugs; }
    s32 FindPlugIndex(const stConnectorPlug* plug) const;
    bool HasPlug(const stConnectorPlug* plug) const { return FindPlugIndex(plug) >= 0; }
    void SetHeight(f32 z);
    void SortPlugsByAngle();

private:
    stConnectorPlug* m_pCentralPlug = nullptr;
    oxVector<stConnectorPlug*> m_vpAttachedPlugs;
    oxVector<void*> m_vpLinks;
};

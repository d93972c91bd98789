#pragma once
// Where a placed entity stands: a world point and a unit direction on the
// ground, its plug on the transport network and, when its section asks for
// one, its collision shape. Every change is announced on the move signal.
#include <memory>

#include "mpPropertySet.h"
#include "sbCoBasePosition.h"

class mpProperty;
struct mmAABB;

class sbPositionCollisionShape;
class sbPsEntityPosition;

// The reply places of the local-bounds message.
struct sbLocalBoundsReply
{
    bool m_bHandled = false;
    mmAABB* m_pBox = nullptr;
};

class sbCoEntityPosition : public sbCoBasePosition
{
    MP_DECLARE_PROPERTY_SET(sbCoEntityPosition)

public:
    enum : u16
    {
        E_CHUNK_VERSION = 2,
    };
    enum : s32
    {
        E_COMPONENT_TYPE = 0, // SBCOENTITYPOSITION
    };
    // Simulation messages a position sends or answers. Their parameter block holds,
    // at offset 0, a LuaPlus::LuaObject* (script information) or an sbLocalBoundsReply*.
    enum : s32
    {
        E_MESSAGE_SCRIPT_INFO = 13,
        E_MESSAGE_LOCAL_BOUNDS = 15,
    };

    sbCoEntityPosition();
    ~sbCoEntityPosition() override;

    // Takes the ENTITYPOSITION section; the shape when it asks for one; the plug.
    bool OnCreate(ceEntity* entity, ceEntityPrototype* prototype) override;
    bool OnDestroy() override;
    // Enabled: the road state is checked again, since the network heard of
    // the building (and tried its doors) while it was still disabled.
    void OnEnable(bool enable) override;
    bool Serialize(oxStreamIO& stream, cbSave* save) override;
    // After a load that queued it: handed on to the building connector's value hook.
    void PostLoad(cbSave* save) override;
    // Script information: "EntityPosition" = { IsPluggedToRoad = ... } in the given table.
    void OnMessage(s32 code, const cmeMessage& message) override;

    stConnectorBuilding* GetPlug() override { return m_pPlug.get(); }
    // The building connector: the network update meets buildings through it.
    stConnectorBase* GetConnector() override;
    bool LocalToWorld(sbPlacementQuery& out, const sbPlacementQuery& in, s32 a, s32 b) override;
    void CopyPosition(P3f& out) const override { out = m_oPosition; }
    // The position's height, level 0.
    void GetAltitude(f32& altitude, s32& level, void* unused) const override;
    // A building stands on one level: its position's height, part -1.
    void GetHeightAt(f32& height, s32& part, const P3f& point) const override;
    void GetMatrix(mmMatrix44& out) const override;
    // Position from the translation, direction from the first axis; announced.
    void SetMatrix(const mmMatrix44& matrix) override;
    sclCollisionShape* GetCollisionShape() override;
    // A local point of the building's pattern placed by the position and its
    // axes (the section and docking do not matter for a building).
    bool ComputeEntryPosition(P3f& out, const P3f& local, s32 section, sbEDockingPos docking) override;

    const P3f& GetPosition() const { return m_oPosition; }
    const P2f& GetDirection() const { return m_oDirection; }
    const sbPsEntityPosition* GetSection() const { return m_pSection; }
    void SetSection(const sbPsEntityPosition* section) { m_pSection = section; }
    // The section's box (size x, size y, height); 0, 0, 40 without a section.
    P3f GetShapeSize() const;
    f32 GetFundamentHeight() const;

    // The direction is made unit (a zero one is kept as it is); then announced.
    void SetPositionAndDirection(const P3f& position, const P2f& direction);
    void SetPosition(const P3f& position) { SetPositionAndDirection(position, m_oDirection); }
    void SetDirection(const P2f& direction) { SetPositionAndDirection(m_oPosition, direction); }
    void SetOrientation(f32 radians);
    // In [0, 2 pi).
    f32 GetOrientation() const;
    void GetAxes(P2f& forward, P2f& left) const;

    // "EntityPosition/Position" and "EntityPosition/Orientation" (radians), both read-only.
    mpProperty* GetProperty(const char* path);

    // The section's MustConnectToRoad; true without a section.
    bool NeedsRoad() const;
    // True when the section says no road is needed; else the plug's answer.
    bool IsConnected() const;
    // True when the section says no road is needed; else whether the road
    // city-link layer has a value here (false without that layer).
    bool HasRoadAccess();
    // Outward direction of the connected (else the first) plug; (0, 0) without plugs.
    void GetPlugDirection(P2f& out) const;
    // Ground position of the first plug of the connector; (0, 0) without one.
    P2f GetPlugPoint() const;
    // The side of the footprint a ground point lies against, by the building's
    // axes and box: 0 front (also for the centre), 1 left, 2 back, 3 right.
    s32 GetPlugSide(const P2f& point) const;
    // After a building's homes, jobs or budget changed.
    void RefreshPlugLines();
    // The road lines at the building ask its components again for their activity.
    void RefreshConnectedLines() { RefreshPlugLines(); }
    // The plug reaches the road network; else the road city-link layer has a value
    // here (false without that layer). The section is not consulted.
    bool IsLinkedToCity();
    // The display's box when the display answers; else the section's box centred
    // on the origin; else empty.
    void GetLocalBounds(mmAABB& out);

    // Makes (or drops) the collision shape, as a section or a save asks.
    void CreateCollisionShape();
    void DestroyCollisionShape();

private:
    P3f m_oPosition{0.0f, 0.0f, 0.0f};
    P2f m_oDirection{1.0f, 0.0f};
    std::unique_ptr<sbPositionCollisionShape> m_pShape;
    std::unique_ptr<stConnectorBuilding> m_pPlug;
    const sbPsEntityPosition* m_pSection = nullptr;
};

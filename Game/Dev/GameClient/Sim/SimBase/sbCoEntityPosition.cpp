/*
 * Holds a ground point and a heading, and turns local points, directions and bounds into world
 * ones from these two values. The position, direction, orientation and matrix setters all end in
 * SetPositionAndDirection, which stores the values, updates the free plugs and then fires the move
 * signal; loading writes the fields directly instead. OnCreate builds the optional shape and the
 * connector, and the road queries draw on that connector, the section's road flag and the
 * city-link layer.
 */
#include "sbCoEntityPosition.h"

#include <cmath>

#include "LuaPlus.h"
#include "cbSave.h"
#include "cmeMessage.h"
#include "ceEntityPrototype.h"
#include "mmAABB.h"
#include "mmMatrix44.h"
#include "mpPropertyManager.h"
#include "oxStreamIO.h"
#include "sbPropertyXML.h"
#include "sbGridManager.h"
#include "sbMoveContext.h"
#include "sbPlacementQuery.h"
#include "sbPositionCollisionShape.h"
#include "sbPsEntityPosition.h"
#include "sbSimMessenger.h"
#include "slaLayerBase.h"
#include "slaLayerManager.h"
#include "stConnectorBuilding.h"
#include "stConnectorPlug.h"

namespace
{
constexpr f32 k_TwoPi = 6.28318530717958647692f;
} // namespace

MP_IMPLEMENT_PROPERTY_SET(sbCoEntityPosition)

void sbCoEntityPosition::s_FillPropertySet(mpPropertySet<sbCoEntityPosition>& set)
{
    set.AddVariable("EntityPosition/Position", &sbCoEntityPosition::GetPosition, &sbCoEntityPosition::SetPosition,
                    mpEFlag_READONLY);
    set.AddVariable("EntityPosition/Orientation", &sbCoEntityPosition::GetOrientation,
                    &sbCoEntityPosition::SetOrientation, mpEFlag_READONLY);
}

mpProperty* sbCoEntityPosition::GetProperty(const char* path)
{
    // The set is fetched by class, not by object, so the node found in it is handed this object
    // before it is returned. A null or unknown path gives null.
    mpPropertySet<sbCoEntityPosition>* set = sbGetClassPropertySet<sbCoEntityPosition>();
    mpProperty* node = set && path ? set->FindByPath(path) : nullptr;
    if (node)
        node->GetVariable(this);
    return node;
}

sbCoEntityPosition::sbCoEntityPosition() { BindPool("SBCOENTITYPOSITION"); }

sbCoEntityPosition::~sbCoEntityPosition() = default;

bool sbCoEntityPosition::OnCreate(ceEntity*, ceEntityPrototype* prototype)
{
    // The section stays null when there is no prototype or it lacks one; the getters then fall
    // back on fixed defaults.
    m_pSection =
        prototype
            ? static_cast<const sbPsEntityPosition*>(prototype->GetSection(sbPsEntityPosition::E_SECTION_TYPE, false))
            : nullptr;
    if (m_pSection && m_pSection->m_bUseCollisionShape)
        CreateCollisionShape();
    m_pPlug = std::make_unique<stConnectorBuilding>();
    m_pPlug->Init(this);
    return true;
}

bool sbCoEntityPosition::OnDestroy()
{
    m_pSection = nullptr;
    // The connector is reset while this component is still whole, and only then freed.
    if (m_pPlug)
        m_pPlug->Reset();
    m_pPlug.reset();
    m_pShape.reset();
    return true;
}

void sbCoEntityPosition::OnEnable(bool enable)
{
    if (enable && m_pPlug)
        m_pPlug->CheckConnection();
}

void sbCoEntityPosition::PostLoad(cbSave* save)
{
    if (m_pPlug)
        m_pPlug->OnValueHook(save);
}

void sbCoEntityPosition::CreateCollisionShape()
{
    // An existing shape is kept, so a load that asks for one after OnCreate already made it does
    // not replace it.
    if (!m_pShape)
        m_pShape = std::make_unique<sbPositionCollisionShape>(this);
}

void sbCoEntityPosition::DestroyCollisionShape() { m_pShape.reset(); }

sclCollisionShape* sbCoEntityPosition::GetCollisionShape() { return m_pShape.get(); }

stConnectorBase* sbCoEntityPosition::GetConnector() { return m_pPlug.get(); }

P3f sbCoEntityPosition::GetShapeSize() const
{
    return m_pSection ? m_pSection->GetShapeSize() : P3f(0.0f, 0.0f, 40.0f);
}

f32 sbCoEntityPosition::GetFundamentHeight() const { return m_pSection ? m_pSection->m_fFundamentHeight : 40.0f; }

void sbCoEntityPosition::SetPositionAndDirection(const P3f& position, const P2f& direction)
{
    m_oPosition = position;
    // Other methods use the direction directly as cosine and sine, so it must have length 1: (3,
    // 4) has length 5 and is stored as (0.6, 0.8). The length test avoids dividing by zero.
    const f32 length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    m_oDirection = length > 0.0f ? P2f(direction.x / length, direction.y / length) : direction;
    // The building's entrances go with it: a building made at the origin and then moved to its
    // place has them there, not at the origin, for whatever reads them (the unplugged markers,
    // the walkers' starting places, the lane offsets at a door).
    if (m_pPlug)
        m_pPlug->UpdateFreePlugTransforms();
    // The matrix is built after the new values are stored, so listeners receive the new place. It
    // lives on this stack frame, so the pointer in the move context is good only during FireMove.
    mmMatrix44 matrix;
    GetMatrix(matrix);
    if (sbGridManager* grid = sbGridManager::s_FindInstance())
    {
        sbMoveContext move;
        move.m_pMatrix = &matrix;
        grid->FireMove(GetEntity(), move);
    }
}

void sbCoEntityPosition::SetOrientation(f32 radians) { SetDirection(P2f(std::cos(radians), std::sin(radians))); }

f32 sbCoEntityPosition::GetOrientation() const
{
    // atan2 answers between -pi and pi, so the lower half turn is shifted up: direction (0, -1)
    // gives -pi/2, returned as 3 pi/2, about 4.712.
    f32 angle = std::atan2(m_oDirection.y, m_oDirection.x);
    if (angle < 0.0f)
        angle += k_TwoPi;
    return angle;
}

void sbCoEntityPosition::GetAxes(P2f& forward, P2f& left) const
{
    forward = m_oDirection;
    // Left is forward turned a quarter counter-clockwise: (1, 0) gives (0, 1). GetMatrix uses the
    // same pair as its X and Y axes, so the two must change together.
    left = P2f(-m_oDirection.y, m_oDirection.x);
}

bool sbCoEntityPosition::ComputeEntryPosition(P3f& out, const P3f& local, s32, sbEDockingPos)
{
    P2f forward;
    P2f left;
    GetAxes(forward, left);
    // Local x runs along forward, local y along left, and z is simply added. At position (10, 20,
    // 0) with direction (0, 1), left is (-1, 0), so local (2, 1, 3) lands on (9, 22, 3).
    out.Set(m_oPosition.x + forward.x * local.x + left.x * local.y,
            m_oPosition.y + forward.y * local.x + left.y * local.y, m_oPosition.z + local.z);
    return true;
}

void sbCoEntityPosition::GetMatrix(mmMatrix44& out) const
{
    out.SetIdentity();
    out.SetAxisX(P3f(m_oDirection.x, m_oDirection.y, 0.0f));
    out.SetAxisY(P3f(-m_oDirection.y, m_oDirection.x, 0.0f));
    out.SetAxisZ(P3f(0.0f, 0.0f, 1.0f));
    out.SetTranslation(m_oPosition);
}

void sbCoEntityPosition::SetMatrix(const mmMatrix44& matrix)
{
    // Only the heading on the ground survives: the axis loses its z and is made unit again by the
    // setter, so tilt and scale in the matrix are dropped. An axis pointing straight up leaves a
    // zero direction.
    const P3f axis = matrix.GetAxisX();
    SetPositionAndDirection(matrix.GetTranslation(), P2f(axis.x, axis.y));
}

void sbCoEntityPosition::GetHeightAt(f32& height, s32& part, const P3f&) const
{
    height = m_oPosition.z;
    part = -1;
}

void sbCoEntityPosition::GetAltitude(f32& altitude, s32& level, void*) const
{
    altitude = m_oPosition.z;
    level = 0;
}

bool sbCoEntityPosition::LocalToWorld(sbPlacementQuery& out, const sbPlacementQuery& in, s32, s32)
{
    // The unit direction serves as the cosine and sine of the heading, so no angle has to be
    // computed.
    const f32 c = m_oDirection.x, s = m_oDirection.y;
    const P3f& p = in.m_oPoint;
    out.m_oPoint = P3f(m_oPosition.x + p.x * c - p.y * s, m_oPosition.y + p.x * s + p.y * c, m_oPosition.z + p.z);
    // Directions are turned but not shifted by the position, and their z is kept.
    auto turn = [c, s](const P3f& d) { return P3f(d.x * c - d.y * s, d.x * s + d.y * c, d.z); };
    // The directions are optional: each is written only when the caller supplies both a source and
    // a place for the result.
    if (out.m_pFirstDirection && in.m_pFirstDirection)
        *out.m_pFirstDirection = turn(*in.m_pFirstDirection);
    if (out.m_pSecondDirection && in.m_pSecondDirection)
        *out.m_pSecondDirection = turn(*in.m_pSecondDirection);
    return true;
}

bool sbCoEntityPosition::NeedsRoad() const { return m_pSection ? m_pSection->m_bMustConnectToRoad : true; }

bool sbCoEntityPosition::IsConnected() const
{
    if (m_pSection && !m_pSection->m_bMustConnectToRoad)
        return true;
    return m_pPlug && m_pPlug->IsConnected(-1);
}

bool sbCoEntityPosition::HasRoadAccess()
{
    if (m_pSection && !m_pSection->m_bMustConnectToRoad)
        return true;
    // This asks the layer rather than the plug, so the answer can differ from IsConnected for the
    // same building.
    slaLayerManager* layers = slaLayerManager::s_FindInstance();
    slaLayerBase* layer = layers ? layers->FindLayerById(slaELayerName_ActiveCityLinkInterCity_road) : nullptr;
    return layer && layer->GetValue(this, nullptr) != 0.0f;
}

bool sbCoEntityPosition::IsLinkedToCity()
{
    // The plug is asked first; the layer is consulted only when the plug reports no connection.
    if (m_pPlug && m_pPlug->IsConnected(-1))
        return true;
    slaLayerManager* layers = slaLayerManager::s_FindInstance();
    slaLayerBase* layer = layers ? layers->FindLayerById(slaELayerName_ActiveCityLinkInterCity_road) : nullptr;
    return layer && layer->GetValue(this, nullptr) != 0.0f;
}

void sbCoEntityPosition::GetPlugDirection(P2f& out) const
{
    if (!m_pPlug || !m_pPlug->GetPlugDirection(out))
        out = P2f(0.0f, 0.0f);
}

P2f sbCoEntityPosition::GetPlugPoint() const
{
    const stConnectorPlug* plug = m_pPlug ? m_pPlug->GetPlug(0) : nullptr;
    return plug ? P2f(plug->GetPosition().x, plug->GetPosition().y) : P2f(0.0f, 0.0f);
}

s32 sbCoEntityPosition::GetPlugSide(const P2f& point) const
{
    P2f forward;
    P2f left;
    GetAxes(forward, left);
    // The offset from the position is projected on the two axes, which gives signed distances
    // ahead (along) and to the left (across).
    const f32 dx = point.x - m_oPosition.x;
    const f32 dy = point.y - m_oPosition.y;
    const f32 along = dx * forward.x + dy * forward.y;
    const f32 across = dx * left.x + dy * left.y;
    const P3f size = GetShapeSize();
    // Distances in half-sizes, so that an oblong box weighs both axes alike.
    const f32 halfAlong = size.x > 0.0f ? size.x * 0.5f : 1.0f;
    // A size of zero or less counts as a half-size of 1, so the divisions below never divide by
    // zero.
    const f32 halfAcross = size.y > 0.0f ? size.y * 0.5f : 1.0f;
    // For a 40 by 10 box, a point 12 ahead and 4 to the left gives u = 12 / 20 = 0.6 and v = 4 / 5
    // = 0.8, so the answer is 1, left, although the point is farther ahead than aside. Ties go to
    // front or back, which is how the centre gets 0.
    const f32 u = along / halfAlong;
    const f32 v = across / halfAcross;
    if (std::fabs(u) >= std::fabs(v))
        return u < 0.0f ? 2 : 0;
    return v > 0.0f ? 1 : 3;
}

void sbCoEntityPosition::RefreshPlugLines()
{
    if (m_pPlug)
        m_pPlug->RefreshLines();
}

void sbCoEntityPosition::GetLocalBounds(mmAABB& out)
{
    out.Reset();
    // The reply and its box pointer are handed over by address and read as soon as SendToEntity
    // returns, so an answer has to be written during that call.
    sbLocalBoundsReply reply;
    reply.m_pBox = &out;
    sbSimMessenger* messenger = sbSimMessenger::s_FindInstance();
    if (messenger && GetEntity())
    {
        cmeMessage message(E_MESSAGE_LOCAL_BOUNDS, GetEntity());
        message.SetParam<sbLocalBoundsReply*>(0, &reply);
        messenger->SendToEntity(message);
    }
    // A handled reply is final, even if the box was left empty.
    if (reply.m_bHandled || !m_pSection)
        return;
    const P3f size = m_pSection->GetShapeSize();
    // Two opposite corners are enough to span the box: a size of (20, 10, 8) gives (-10, -5, -4)
    // to (10, 5, 4).
    out.AddPoint(P3f(size.x * 0.5f, size.y * 0.5f, size.z * 0.5f));
    out.AddPoint(P3f(-size.x * 0.5f, -size.y * 0.5f, -size.z * 0.5f));
}

void sbCoEntityPosition::OnMessage(s32, const cmeMessage& message)
{
    if (message.GetType() != E_MESSAGE_SCRIPT_INFO)
        return;
    // Parameter 0 is read as a Lua table only after the type check, since the local-bounds message
    // keeps a different pointer in the same place.
    LuaPlus::LuaObject* table = message.GetParam<LuaPlus::LuaObject*>(0);
    if (!table || !table->IsTable())
        return;
    LuaPlus::LuaObject info = table->CreateTable("EntityPosition");
    info.SetBoolean("IsPluggedToRoad", m_pPlug && m_pPlug->IsConnected(-1));
}

bool sbCoEntityPosition::Serialize(oxStreamIO& stream, cbSave* save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    bool complete = true;
    // The stored version decides the layout: 0 has only position and direction, 1 adds the
    // connector after them, and 2 puts the shape flag and shape data in front. Reading a block the
    // data lacks would shift every later field.
    if (version >= 2)
    {
        // Saving writes whether a shape exists now. Loading overwrites the flag, and the shape is
        // then made or dropped to match before its own data is read into it.
        u8 hasShape = m_pShape ? 1 : 0;
        complete = stream.SerializeU8(hasShape) == 1;
        if (stream.IsLoading())
        {
            if (hasShape)
                CreateCollisionShape();
            else
                DestroyCollisionShape();
        }
        if (hasShape && m_pShape && save)
            complete = m_pShape->Serialize(*save, nullptr) && complete;
    }
    // Stored as they are: a load announces nothing.
    complete = stream.SerializeF32(m_oPosition.x) == 1 && complete;
    complete = stream.SerializeF32(m_oPosition.y) == 1 && complete;
    complete = stream.SerializeF32(m_oPosition.z) == 1 && complete;
    complete = stream.SerializeF32(m_oDirection.x) == 1 && complete;
    complete = stream.SerializeF32(m_oDirection.y) == 1 && complete;
    if (version >= 1)
    {
        // The connector must exist before it can be streamed, so one is made when OnCreate has not
        // done so.
        if (!m_pPlug)
        {
            m_pPlug = std::make_unique<stConnectorBuilding>();
            m_pPlug->Init(this);
        }
        // A connector that fails to load is returned to its freshly initialised state, and this
        // component is queued on the save so that PostLoad can finish the work. The result in
        // complete is not lowered for this.
        if (!m_pPlug->Serialize(stream, save) && stream.IsLoading())
        {
            m_pPlug->Reset();
            m_pPlug->Init(this);
            if (save)
                save->AddUnique(this);
        }
    }
    return complete;
}

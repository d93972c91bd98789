// Graphic nodes and their handlers of the update, cull, distance, prepare, render and pick
// actions.
#include "sgGraphic.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <typeinfo>

#include "mgEngineDx.h"
#include "mgShape3D.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "oxMem.h"
#include "sgRenderContext.h"
#include "oxSerializeTag.h"
#include "oxStreamIO.h"
#include "sgActionCtrl.h"
#include "sgCullContext.h"
#include "sgIActionPriority.h"
#include "sgGraphImage.h"
#include "sgRecordReader.h"
#include "sgRenderContext.h"

// Gives the graphic node its property set, its bounds in world space, its debug shapes, its action
// handlers and its stored form. The flag byte ties them together: the cull handler writes the
// visible bit, the distance handler reads it afterwards, and the two hidden bits turn a node away
// from cull, distance, render and pick. World bounds are derived lazily from the local ones when
// the world matrix is brought up to date. Loading tries a direct read of the current layout first
// and falls back to the field-by-field stream path, which also does the writing; both fill a
// record that is copied to the node only when complete.
MP_IMPLEMENT_PROPERTY_SET(sgGraphic)

void sgGraphic::s_FillPropertySet(mpPropertySet<sgGraphic>& set)
{
    set.Derive(sgNode::s_GetPropertySet(), "Node");
    // Culling decides this flag, so the setter given here drops the value it gets.
    set.AddVariable("Visible", &sgGraphic::IsVisible, &sgGraphic::IgnoreVisible, mpEFlag_READONLY, "");
    // Reads true when either hidden bit is set, but writes go through SetHidden to FLAG_HIDDEN
    // alone: a node hidden by its channel still reads as hidden after false is written.
    set.AddVariable("Hidden", &sgGraphic::GetHiddenValue, &sgGraphic::SetHiddenValue, mpEFlag_NONE, "");
    set.AddVariable("ShowBBox", &sgGraphic::IsShowBBox, &sgGraphic::SetShowBBox, mpEFlag_NONE, "");
    set.AddVariable("ShowCullSphere", &sgGraphic::IsShowCullSphere, &sgGraphic::SetShowCullSphere, mpEFlag_NONE, "");
    set.AddVariable("Shadow/Cast", &sgGraphic::IsShadowCast, &sgGraphic::SetShadowCast, mpEFlag_NONE, "");
    set.AddVariable("Shadow/Receive", &sgGraphic::IsShadowReceive, &sgGraphic::SetShadowReceive, mpEFlag_NONE, "");
}

// Until bounds are set the radius is about 1.8e19, the largest whose square still fits a float, so
// the node counts as practically boundless instead of as a point.
sgGraphic::sgGraphic() : m_BoundingSphere(P3f(0.f, 0.f, 0.f), std::sqrt(FLT_MAX)) {}

sgGraphic::~sgGraphic() { m_pFadeState = ggBlendFactorsPtr(); }

sgRenderValues& sgGraphic::GetOrCreateDisplayState()
{
    if (!m_pDisplayState)
        m_pDisplayState = std::make_shared<sgRenderValues>();
    return *m_pDisplayState;
}

oxRefPtr<sgGraphic> sgGraphic::s_Create() { return oxRefPtr<sgGraphic>(OX_NEW(sgNodeAllocator) sgGraphic()); }

mpIterator& sgGraphic::GetIterator(mpIterator& out)
{
    // Without a property set the caller's iterator comes back as it was.
    if (mpPropertySet<sgGraphic>* set = s_GetPropertySet())
        set->MakeIterator(out, this);
    return out;
}

mpBaseVariable* sgGraphic::GetProperty(const char* path)
{
    mpIterator it;
    GetIterator(it);
    if (!path || !it.MoveToPath(path))
        return nullptr;
    return it.GetVariable();
}

oxString& sgGraphic::GetTypeName(oxString& out) const
{
    out = "sgGraphic";
    return out;
}

// The matrix must be refreshed before the sphere, which is carried by the stored result. With
// nothing to update the cached world sphere stays, so a change to the local sphere needs an
// Invalidate to show, as in SetBoundingSphere.
void sgGraphic::UpdateWorldMatrix()
{
    if (!NeedsWorldUpdate())
        return;
    sgNode::UpdateWorldMatrix();
    m_BoundingSphere.Transform(m_WorldSphere, GetStoredWorldMatrix());
}

void sgGraphic::SetBoundingSphere(const P3f& centre, f32 radius)
{
    m_BoundingSphere.Set(centre, radius);
    Invalidate();
}

const mmSphere& sgGraphic::GetWorldSphere()
{
    UpdateWorldMatrix();
    return m_WorldSphere;
}

void sgGraphic::GetWorldBoundingBox(mmAABB& out)
{
    // Reset comes first so that an empty local box answers an empty world box and not the caller's
    // old contents.
    out.Reset();
    if (m_BoundingBox.IsEmpty())
        return;
    P3f corners[8];
    GetWorldCorners(corners);
    // The result is the axis-aligned box around the eight moved corners, so it can be larger than
    // the shape: a box from -1 to 1 turned 45 degrees about z reaches about 1.41 in x and y.
    for (const P3f& corner : corners)
        out.AddPoint(corner);
}

void sgGraphic::GetWorldCorners(P3f out[8])
{
    const mmMatrix44& world = GetWorldMatrix();
    const P3f& a = m_BoundingBox.p0;
    const P3f& b = m_BoundingBox.p1;
    // Bits 0, 1 and 2 of the index choose the far corner's x, y and z. Index 5 (binary 101) takes
    // x and z from p1 and y from p0.
    for (u32 i = 0; i < 8; ++i)
        mmMatrix44::TransformPoint(out[i], world, P3f(i & 1 ? b.x : a.x, i & 2 ? b.y : a.y, i & 4 ? b.z : a.z));
}

void sgGraphic::Render(sgRenderContext& context)
{
    if (IsShowBBox())
        DrawBBox(context);
    if (IsShowCullSphere())
        DrawCullSphere(context);
}

namespace
{
mgShape3D* Shapes()
{
    // Null when there is no engine instance; the debug drawing then does nothing.
    mgEngineDx* engine = mgEngineDx::s_GetInstance();
    return engine ? engine->GetShape3D() : nullptr;
}
} // namespace

void sgGraphic::DrawBBox(sgRenderContext&)
{
    if (mgShape3D* shapes = Shapes())
        shapes->DrawAABox(GetWorldMatrix(), m_BoundingBox, mgColor(255, 255, 255, 255));
}

void sgGraphic::DrawCullSphere(sgRenderContext&)
{
    if (mgShape3D* shapes = Shapes())
        shapes->DrawSphere(GetWorldMatrix(), m_BoundingSphere, mgColor(255, 255, 255, 255));
}

void sgGraphic::DrawDebug(const sgDebugSettings& settings)
{
    mgShape3D* shapes = Shapes();
    if (!shapes || settings.m_uMode != 1)
        return;
    // This sphere is already in world space, so it is drawn without a matrix, unlike the box
    // below.
    if (settings.m_bSpheres)
        shapes->DrawSphere(GetWorldSphere(), mgColor(32, 32, 128, 255));
    if (settings.m_bBoxes && IsClassCompatible(sgEObjectClassID_MESH))
        shapes->DrawAABox(GetWorldMatrix(), m_BoundingBox, mgColor(32, 128, 32, 255));
}

// ---- Handlers ----

namespace
{
// The cast is unchecked: the node must be an sgGraphic, which holds as long as these handlers
// serve graphic kinds only.
sgGraphic& AsGraphic(const sgNodePtr& node) { return static_cast<sgGraphic&>(*node); }

bool UpdateGraphic(const sgNodePtr& node, void*, sgAction&)
{
    AsGraphic(node).UpdateHook();
    return true;
}

bool CullGraphic(const sgNodePtr& node, void* param, sgAction&)
{
    sgGraphic& g = AsGraphic(node);
    sgCullContext& context = *static_cast<sgCullContext*>(param);
    if (g.IsHidden())
    {
        // The visible bit is cleared here too, or the node would keep the answer of an earlier
        // cull.
        g.SetVisible(false);
        return false;
    }
    // A node that casts no shadow is left out of the shadow pass, yet the return value still
    // depends on its graphic count, as for a culled node. m_bAccepted is not written on this path.
    if (!g.IsShadowCast() && context.m_ePass == sgECullingPass_SHADOW)
    {
        g.SetVisible(false);
        context.m_bTransparent = g.IsTransparent();
        return g.GetGraphicCount() != 0;
    }
    // With frustum culling off the node is accepted without touching its world sphere.
    const bool visible = !context.m_bFrustumCulling || context.m_Frustum.IntersectSphere(g.GetWorldSphere());
    g.SetVisible(visible);
    context.m_bAccepted = visible;
    context.m_bTransparent = g.IsTransparent();
    return g.GetGraphicCount() != 0;
}

// Sets the action's priority: -1 for hidden or non-renderable nodes, distance plus sort bias for
// visible ones. A renderable node that is not visible leaves the priority as it was. Relies on the
// visible bit, so the cull has to run before it.
bool DistanceGraphic(const sgNodePtr& node, void*, sgAction& action)
{
    sgGraphic& g = AsGraphic(node);
    f32& priority = static_cast<sgIActionPriority&>(action).Priority();
    if (g.IsHidden())
    {
        priority = -1.f;
        return false;
    }
    if (!g.IsRenderable())
        priority = -1.f;
    else if (g.IsVisible())
    {
        const P3f& eye = static_cast<sgIActionPriority&>(action).GetCameraPosition();
        // A centre 10 units from the camera with a bias of -2 gives 8.
        priority = (g.GetWorldSphere().center - eye).Length() + g.GetSortBias();
    }
    return true;
}

bool PrepareGraphic(const sgNodePtr& node, void*, sgAction&)
{
    sgGraphic& g = AsGraphic(node);
    if (!g.IsHidden())
        g.PrepareRender();
    // True for hidden nodes as well; only their own preparation is skipped.
    return true;
}

bool RenderGraphic(const sgNodePtr& node, void* param, sgAction&)
{
    sgGraphic& g = AsGraphic(node);
    if (g.IsHidden() || !param)
        return false;
    g.Render(*static_cast<sgRenderContext*>(param));
    return true;
}

// Only turns hidden nodes away; a plain graphic adds no hit of its own.
bool PickGraphic(const sgNodePtr& node, void*, sgAction&) { return !AsGraphic(node).IsHidden(); }
} // namespace

void sgGraphic::s_RegisterHandlers(sgActionCtrl& controller)
{
    const u32 id = sgEObjectClassID_GRAPHIC;
    controller.SetHandler(sgEAction_UPDATE, id, UpdateGraphic);
    controller.SetHandler(sgEAction_CULL, id, CullGraphic);
    controller.SetHandler(sgEAction_DISTANCE, id, DistanceGraphic);
    controller.SetHandler(sgEAction_PREPARE, id, PrepareGraphic);
    controller.SetHandler(sgEAction_RENDER, id, RenderGraphic);
    controller.SetHandler(sgEAction_PICK, id, PickGraphic);
}

// ---- Stored form ----

namespace
{
// Inline: a graphic record holds six of them.
[[gnu::always_inline]] inline bool SerializeFlag(oxStreamIO& stream, u8& flags, u8 flag)
{
    // Filled from the current bit so that one call serves both directions: writing sends 0 or 1,
    // and reading takes any nonzero byte as set.
    u8 byte = (flags & flag) ? 1 : 0;
    if (stream.SerializeU8(byte) != 1)
        return false;
    flags = byte ? (u8)(flags | flag) : (u8)(flags & ~flag);
    return true;
}

// The box's two corners as one block of six components: the bytes and, on a short stream, the
// position their two blocks would give (whole components only); the box changes only when whole.
bool SerializeBox(oxStreamIO& stream, mmAABB& box)
{
    f32 v[6] = {box.p0.x, box.p0.y, box.p0.z, box.p1.x, box.p1.y, box.p1.z};
    if (stream.Serialize(v, 4, 6) != 6)
        return false;
    box.p0.Set(v[0], v[1], v[2]);
    box.p1.Set(v[3], v[4], v[5]);
    return true;
}
} // namespace

sgGraphic::GraphicRecord sgGraphic::GetGraphicRecord() const
{
    GraphicRecord record;
    // All flags are copied, the unstored ones included, so that they survive the way back through
    // SetGraphicRecord.
    record.m_Node = GetNodeRecord();
    record.m_uFlags = m_uGraphicFlags;
    record.m_Box = m_BoundingBox;
    record.m_Sphere = m_BoundingSphere;
    record.m_fSortBias = m_fSortBias;
    return record;
}

bool sgGraphic::ReadCurrentGraphicRecord(sgRecordReader& reader, GraphicRecord& record)
{
    // The chunk's opening, the node record, then the rest at fixed places: two flags, the box,
    // the sphere's version and values, four flags, the sort bias and the end marker.
    typedef sgRecordReader R;
    const u8* head = reader.Take(R::CHUNK_OPENING_BYTES);
    if (!head || !R::IsChunkOpening(head, 2) || !ReadCurrentNodeRecord(reader, record.m_Node))
        return false;
    // Byte offsets: flags 0 and 1, box 2 to 25, sphere version 26 to 29, sphere 30 to 45, flags 46
    // to 49, sort bias 50 to 53, end marker 54 and 55.
    const u8* rest = reader.Take(56);
    // Checked before the fields below are written, so a mismatch leaves them unchanged for the
    // stream path.
    if (!rest || R::Load<s32>(rest + 26) != 100 || !R::IsChunkEnd(rest + 54))
        return false;
    // Must stay in the same order as the values beneath it, which is the order
    // SerializeGraphicRecord writes.
    const u8 stored[6] = {FLAG_HIDDEN,           FLAG_VISIBLE,     FLAG_SHOW_BBOX,
                          FLAG_SHOW_CULL_SPHERE, FLAG_SHADOW_CAST, FLAG_SHADOW_RECEIVE};
    const u8 values[6] = {rest[0], rest[1], rest[46], rest[47], rest[48], rest[49]};
    // Starts from the caller's flags, so bits outside the six pass through.
    u8 flags = record.m_uFlags;
    for (u32 i = 0; i < 6; ++i)
        flags = values[i] ? (u8)(flags | stored[i]) : (u8)(flags & ~stored[i]);
    record.m_uFlags = flags;
    f32 box[6], sphere[4];
    // Copied bytewise because the floats lie at offsets that need not be aligned.
    std::memcpy(box, rest + 2, sizeof box);
    std::memcpy(sphere, rest + 30, sizeof sphere);
    record.m_Box.p0.Set(box[0], box[1], box[2]);
    record.m_Box.p1.Set(box[3], box[4], box[5]);
    record.m_Sphere.center.Set(sphere[0], sphere[1], sphere[2]);
    record.m_Sphere.radius = sphere[3];
    record.m_fSortBias = R::Load<f32>(rest + 50);
    return true;
}

bool sgGraphic::SerializeGraphicRecord(oxStreamIO& stream, GraphicRecord& record)
{
    sgRecordReader reader;
    // A failed attempt may already have replaced the node part of the record; the stream path
    // below reads that part again.
    if (reader.Start(stream) && ReadCurrentGraphicRecord(reader, record))
    {
        reader.Commit(stream);
        return true;
    }
    const bool reading = stream.IsReading();
    if (reading)
        ++sgRecordReader::StreamReads();
    // Asked before the tag is opened, while the chunk is still the next thing in the stream; the
    // end marker check needs the answer.
    const bool marked = sgNextChunkMarked(stream);
    oxSerializeTag tag(stream, 2);
    if (!tag.IsValid())
        return false;
    const u32 version = reading ? tag.GetVersion() : 2;
    // From here each step runs only if the ones before it succeeded, so nothing more is read after
    // the first failure.
    bool ok = SerializeNodeRecord(stream, record.m_Node);
    u8& flags = record.m_uFlags;
    ok = ok && SerializeFlag(stream, flags, FLAG_HIDDEN) && SerializeFlag(stream, flags, FLAG_VISIBLE);
    ok = ok && SerializeBox(stream, record.m_Box);
    if (ok)
    {
        s32 sphereVersion = 100;
        ok = stream.SerializeS32(sphereVersion) == 1;
        OX_ASSERT_TEXT(!ok || sphereVersion == 100, "CORE", "Version == 100", "wrong mmSphere version");
        ok = ok && record.m_Sphere.center.Serialize(stream) && stream.SerializeF32(record.m_Sphere.radius) == 1;
    }
    for (u8 flag : {FLAG_SHOW_BBOX, FLAG_SHOW_CULL_SPHERE, FLAG_SHADOW_CAST, FLAG_SHADOW_RECEIVE})
        ok = ok && SerializeFlag(stream, flags, flag);
    // Chunks older than version 2 hold one more byte before the sort bias. It has to be consumed
    // or the bias would be read one byte early; writing uses version 2 and never comes here.
    if (ok && version < 2)
    {
        u8 ignored = 0;
        ok = stream.SerializeU8(ignored) == 1;
    }
    ok = ok && stream.SerializeF32(record.m_fSortBias) == 1;
    ok = ok && (!reading || sgPeekEndMarker(stream, marked));
    if (!ok)
        OX_ERROR("SCENEGRAPH", "sgGraphic::Serialize: the graphic record is cut short or damaged");
    return ok && tag.IsValid();
}

void sgGraphic::SetGraphicRecord(const GraphicRecord& record)
{
    // Replaces the whole flag byte, so a record must be seeded with the node's present flags or
    // the channel-hidden and actor debug bits are lost.
    m_uGraphicFlags = record.m_uFlags;
    m_BoundingBox = record.m_Box;
    m_BoundingSphere = record.m_Sphere;
    m_fSortBias = record.m_fSortBias;
    SetNodeRecord(record.m_Node);
}

bool sgGraphic::Serialize(oxStreamIO& stream)
{
    // A record of the current layout in a memory stream's bytes is read without the node's
    // present values, which it replaces all but the unstored flags.
    sgRecordReader reader;
    if (reader.Start(stream))
    {
        GraphicRecord read;
        // Seeds the two unstored flags, which the read leaves alone.
        read.m_uFlags = m_uGraphicFlags;
        if (ReadCurrentGraphicRecord(reader, read))
        {
            reader.Commit(stream);
            SetGraphicRecord(read);
            return true;
        }
    }
    // The stream path starts from the present values because it also writes them out. A failed
    // read returns before the record is applied, so the node keeps its old fields.
    GraphicRecord record = GetGraphicRecord();
    if (!SerializeGraphicRecord(stream, record))
        return false;
    if (stream.IsReading())
        SetGraphicRecord(record);
    return true;
}

bool sgGraphic::KeepStoredForm(sgGraphImage& image, u32& form) const
{
    // The exact type is required: a derived kind that inherits this method would lose its own
    // fields in the image, so it is refused before anything is added.
    if (typeid(*this) != typeid(sgGraphic) || !KeepNodeForm(image))
        return false;
    // The index is taken before the push: with three forms already kept, this one gets 3.
    form = (u32)image.m_vGraphics.size();
    image.m_vGraphics.push_back(
        sgGraphImage::GraphicForm{(u8)(m_uGraphicFlags & k_StoredFlags), m_BoundingBox, m_BoundingSphere, m_fSortBias});
    return true;
}

void sgGraphic::TakeStoredForm(const sgGraphImage& image, u32 entry)
{
    const sgGraphImage::GraphicForm& kept = image.m_vGraphics[image.m_vEntries[entry].m_uForm];
    // Only stored bits are replaced. Present flags 130 (channel-hidden, shadow receive) with kept
    // flags 65 (hidden, shadow cast) give 67: bit 2 stays and 128 goes.
    m_uGraphicFlags = (u8)((m_uGraphicFlags & ~k_StoredFlags) | kept.m_uFlags);
    m_BoundingBox = kept.m_Box;
    m_BoundingSphere = kept.m_Sphere;
    m_fSortBias = kept.m_fSortBias;
    TakeNodeForm(image, entry);
}

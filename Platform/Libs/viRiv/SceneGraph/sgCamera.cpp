// The camera node: the engine camera placed by the node and its target, its payload and the
// camera file.
#include "sgCamera.h"

#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "oxFile.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxSerializeTag.h"
#include "oxStreamIO.h"

// Keeps an engine camera in step with a scene node. The node's world position and that of its
// target are copied into m_Camera before each view, frustum or pick ray is computed, so the node
// decides where the camera stands. Loading works on copies that are stored only when the whole
// record was read, so a failed load leaves the camera unchanged. The target is saved by name and
// has to be resolved again after a load.
MP_IMPLEMENT_PROPERTY_SET(sgCamera)

void sgCamera::s_FillPropertySet(mpPropertySet<sgCamera>& set)
{
    set.Derive(sgNode::s_GetPropertySet(), "Node");
    set.Aggregate(mgCamera::s_GetPropertySet(),
                  mpMakeAccessMethod<mpMemberAggregation<sgCamera, mgCamera>>(&sgCamera::m_Camera), "Camera");
}

namespace
{
// The camera model record, read only when every field it announces is there (its own reader
// cannot tell a short stream).
bool SerializeCameraModel(oxStreamIO& stream, mgCameraMdl& model)
{
    if (!stream.IsReading())
        return model.Serialize(stream);
    const u32 at = stream.Tell();
    const u32 left = stream.GetBytesLeft();
    s32 version = 0;
    u32 nameBytes = 0;
    const bool head = stream.SerializeS32(version) == 1 && stream.SerializeU32(nameBytes) == 1;
    // Goes back to the start of the record, as the model's own reader expects the version and name
    // length again.
    stream.Seek((s32)at, oxStream::E_SEEK_BEGIN);
    // The 8 covers the two values just read. Version 102 with a 10 byte name needs 8 + 10 + 36 +
    // 128 + 16 + 4 + 5 = 207 bytes. The sum is 64 bits wide, so a huge name length cannot wrap it
    // into a small one.
    const u64 need = 8ull + nameBytes + 36 + 128 + 16 + (version > 100 ? 4 : 0) + (version >= 102 ? 5 : 0);
    if (!head || nameBytes == 0 || need > left)
    {
        OX_ERROR("SCENEGRAPH", "sgCamera: the camera record is cut short or damaged");
        return false;
    }
    return model.Serialize(stream);
}
} // namespace

sgCamera::sgCamera() = default;

sgCamera::~sgCamera()
{
    m_pSharedA.reset();
    m_pSharedB.reset();
    m_Target.m_pNode = sgNodePtr();
}

sgCameraPtr sgCamera::s_Create() { return sgCameraPtr(OX_NEW(sgNodeAllocator) sgCamera()); }

mpIterator& sgCamera::GetIterator(mpIterator& out)
{
    if (mpPropertySet<sgCamera>* set = s_GetPropertySet())
        set->MakeIterator(out, this);
    return out;
}

mpBaseVariable* sgCamera::GetProperty(const char* path)
{
    mpIterator it;
    GetIterator(it);
    // A null path and one that leads to no property both give null.
    if (!path || !it.MoveToPath(path))
        return nullptr;
    return it.GetVariable();
}

void sgCamera::SetProjection(f32 fov, f32 aspect, f32 nearClip, f32 farClip, const P3f& up)
{
    m_Camera.SetProjection(fov, aspect, nearClip, farClip);
    m_Camera.m_Up = up;
}

// Without a target node m_Camera.m_Target keeps its last value, such as the one read from a file.
void sgCamera::SyncModel()
{
    m_Camera.m_Position = GetWorldPosition();
    if (m_Target.m_pNode)
        m_Camera.m_Target = m_Target.m_pNode->GetWorldPosition();
}

void sgCamera::Activate()
{
    SyncModel();
    m_Camera.Activate();
}

void sgCamera::GetViewDirection(P3f& out)
{
    SyncModel();
    out = m_Camera.GetDirection();
}

void sgCamera::ComputeFrustum(mmFrustum& out)
{
    SyncModel();
    m_Camera.ComputeFrustum(out);
}

void sgCamera::ComputeFrustumRange(mmFrustum& out, f32 nearClip, f32 farClip)
{
    SyncModel();
    // The other clip range goes into a copy, so the camera's own near and far planes stay as they
    // were.
    mgCamera ranged = m_Camera;
    ranged.m_fNear = nearClip;
    ranged.m_fFar = farClip;
    ranged.ComputeFrustum(out);
}

void sgCamera::Unproject(mgRay& out, const P2f& point, const mgViewport& viewport)
{
    SyncModel();
    out = m_Camera.GetPickRay(point, viewport);
}

void sgCamera::SetTarget(const sgNodePtr& target) { m_Target.Set(target); }

void sgCamera::ResolveReferences(sgGraphEngine& engine, const sgNodePtr& graph) { m_Target.Resolve(engine, graph); }

bool sgCamera::LoadCameraFile(const char* path)
{
    oxFile file;
    if (!path || !file.Open(oxString(path), oxString("rb")))
    {
        OX_ERROR_BUILD("SCENEGRAPH", "oxFile CameraFile(_Filename<%s>, \"rb\");", path ? path : "");
        return false;
    }
    file.SetSerializeMode(oxStreamIO::E_IO_READ);
    // Holds only the model part of the camera; the read fills this copy and not m_Camera.
    mgCameraMdl model = m_Camera;
    const bool ok = SerializeCameraModel(file, model);
    file.Close();
    if (!ok)
    {
        OX_ERROR("SCENEGRAPH", "sgCamera::LoadCameraFile: %s holds no readable camera", path);
        return false;
    }
    // The loaded position lasts until the next SyncModel, which puts the node's world position
    // over it; the node itself is not moved.
    static_cast<mgCameraMdl&>(m_Camera) = model;
    return true;
}

bool sgCamera::Serialize(oxStreamIO& stream)
{
    const bool reading = stream.IsReading();
    // The name is what gets written, so it is brought up to date with the target node first.
    if (!reading)
        m_Target.RefreshName();
    // Has to be asked before the tag below starts on the chunk.
    const bool marked = sgNextChunkMarked(stream);
    oxSerializeTag tag(stream, 1);
    if (!tag.IsValid())
        return false;
    // When writing, these copies carry the current values out; when reading, they take the new
    // ones in.
    NodeRecord record = GetNodeRecord();
    mgCameraMdl model = m_Camera;
    oxString targetName = m_Target.m_Name;
    bool ok = SerializeNodeRecord(stream, record) && SerializeCameraModel(stream, model);
    ok = ok && targetName.SerializeStr(stream);
    ok = ok && (!reading || sgPeekEndMarker(stream, marked));
    if (!ok)
    {
        OX_ERROR("SCENEGRAPH", "sgCamera::Serialize: the camera record is cut short or damaged");
        return false;
    }
    if (reading)
    {
        SetNodeRecord(record);
        static_cast<mgCameraMdl&>(m_Camera) = model;
        m_Target.m_Name = targetName;
        // The old node no longer matches the name just read. ResolveReferences has to run before
        // the camera follows a target again.
        m_Target.m_pNode = sgNodePtr();
    }
    return tag.IsValid();
}

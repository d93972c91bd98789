/*
 * Decides in which order particle buffers, or parts of them, are to be drawn. SetInput copies
 * materials, instances and the camera into a snapshot, which Process picks up, on a worker through
 * Run or by a direct call. Process builds one item per material and one per instance of blended
 * ones, keeps the instance items found to overlap on screen, cuts their ranges out of the material
 * items and appends them far to near. GetResult copies the last finished list. Input and output
 * have their own short locks, while the pass lock is held for a whole pass and is taken before
 * either.
 */
#include "psJobSortEmitters.h"

#include <algorithm>
#include <cmath>

#include "mgEngineDx.h"
#include "mgSharedCreate.h"
#include "psManager.h"

namespace
{
const char* const k_SortJobHeader = "Graph3D/Particles/psJobSortEmitters";

// Returns the point after the perspective division. With w at 0 the division is left out, so the
// result stays undivided instead of becoming infinite.
P3f ProjectPoint(const mmMatrix44& m, const P3f& p)
{
    P4f out;
    mmMatrix44::TransformPoint4(out, m, p);
    if (out.w != 0.f)
        return P3f(out.x / out.w, out.y / out.w, out.z / out.w);
    return P3f(out.x, out.y, out.z);
}

// A zero vector comes back unchanged. In Project this happens when the line of sight runs along
// the up vector: the cross product is zero, and so are the projected radii.
P3f Normalized(const P3f& v)
{
    const f32 length = std::sqrt(v.LengthSq());
    return length > 0.f ? v * (1.f / length) : v;
}

f32 ScreenRadius(const psRenderItem& item) { return std::max(item.m_fHalfWidth, item.m_fHalfHeight); }

bool SameRanges(const oxVector<psRenderItem::Range>& a, const oxVector<psRenderItem::Range>& b)
{
    // The sizes are compared first, because this form of std::equal reads as many elements from b
    // as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

// Removes [start, start + count) from the range holding it.
void CutRange(oxVector<psRenderItem::Range>& ranges, const psRenderItem::Range& cut)
{
    const u32 cutEnd = cut.first + cut.second;
    for (u32 i = 0; i < ranges.size(); ++i)
    {
        psRenderItem::Range& range = ranges[i];
        const u32 end = range.first + range.second;
        // Only a range that contains the cut completely is changed; if none does, the list stays
        // as it is.
        if (cut.first < range.first || cutEnd > end)
            continue;
        // A range is a start and a count. From (10, 20), the cut (10, 5) leaves (15, 15), the cut
        // (25, 5) leaves (10, 15), and the cut (15, 5) leaves (10, 5) and (20, 10).
        if (range == cut)
            ranges.erase(ranges.begin() + i);
        else if (cut.first == range.first)
            range = psRenderItem::Range(cutEnd, end - cutEnd);
        else if (cutEnd == end)
            range.second = cut.first - range.first;
        else
        {
            const psRenderItem::Range tail(cutEnd, end - cutEnd);
            range.second = cut.first - range.first;
            // The insert may move the vector's storage, so the reference range must not be used
            // after it.
            ranges.insert(ranges.begin() + i + 1, tail);
        }
        return;
    }
}
} // namespace

bool psRenderItem::operator==(const psRenderItem& other) const
{
    // The sphere and the screen fields do not take part, and the depth must match exactly.
    return m_oMaterial.m_uId == other.m_oMaterial.m_uId && m_pBuffer == other.m_pBuffer &&
           SameRanges(m_vRanges, other.m_vRanges) && m_pSystemInstance == other.m_pSystemInstance &&
           m_fDepth == other.m_fDepth;
}

boost::shared_ptr<psJobSortEmitters> psJobSortEmitters::s_Create()
{
    return mgCreateShared<psJobSortEmitters>(k_SortJobHeader);
}

psJobSortEmitters::psJobSortEmitters() = default;

psJobSortEmitters::~psJobSortEmitters() = default;

// Reads all that a pass needs from the live manager, systems and emitters, so that Process does
// not go back to them. Without a manager or a GPU buffer the result has no buffer, and BuildItems
// skips it.
psSortMaterial psJobSortEmitters::Snapshot(const psMaterialDesc& desc)
{
    psSortMaterial out;
    out.m_oDesc = desc;
    psManager* manager = psManager::ms_pInstance;
    psGeometryManager* geometry = manager ? manager->GetGeometryManager() : nullptr;
    if (!geometry)
        return out;
    // Flushing uploads pending edits, so the buffer agrees with the ranges read below.
    out.m_pBuffer = geometry->FlushToGpu(desc.m_uId);
    if (!out.m_pBuffer)
        return out;
    const oxVector<psEmitterInstance*> instances = geometry->GetInstances(desc.m_uId);
    for (u32 i = 0; i < instances.size(); ++i)
    {
        const psEmitterInstance& instance = *instances[i];
        const psSystemInstance* system = instance.GetSystemInstance();
        psGeometryManager::Range range;
        if (!system || !geometry->GetRange(instance, range))
            continue;
        psSortInstance snap;
        snap.m_pSystemInstance = system;
        snap.m_Range = psRenderItem::Range(range.m_uStart, range.m_uCount);
        snap.m_oSphere = system->GetWorldSphere();
        snap.m_vPosition = system->GetTransform().m_Position;
        snap.m_oBounds = system->GetWorldBounds();
        // The list keeps the order of the system's emitters, with -1 for a missing one, so an
        // index in it is the emitter's place in its system. Process uses that place to settle
        // ties.
        for (const psEmitterInstancePtr& sibling : system->GetEmitterInstances())
        {
            const s32 id = sibling->GetEmitter() ? sibling->GetEmitter()->GetMaterialId() : -1;
            snap.m_vEmitterMaterials.push_back(id);
            // Only the first instance of the list is looked at. A sibling emitter with a blending
            // ratio below 1 makes this material get instance items too, even if it is opaque
            // itself.
            if (i == 0 && id >= 0 && (u32)id < manager->GetMaterialCount() &&
                manager->GetMaterial((u32)id).m_fBlendingRatio < 1.f)
                out.m_bTranslucentSystem = true;
        }
        out.m_vInstances.push_back(snap);
    }
    return out;
}

void psJobSortEmitters::SetInput(const oxVector<psMaterialDesc>& materials)
{
    oxVector<psSortMaterial> snapshots;
    snapshots.reserve(materials.size());
    for (const psMaterialDesc& desc : materials)
        snapshots.push_back(Snapshot(desc));
    psSortCamera camera;
    // Without an engine the camera keeps its default values.
    if (mgEngineDx* engine = mgEngineDx::s_GetInstance())
    {
        camera.m_ViewProj = engine->GetViewProjMatrix();
        camera.m_View = engine->GetViewMatrix();
        camera.m_vPosition = engine->GetCameraPosition();
        const mgViewport& viewport = engine->GetViewport();
        camera.m_afViewport[0] = viewport.m_fX;
        camera.m_afViewport[1] = viewport.m_fY;
        camera.m_afViewport[2] = viewport.m_fWidth;
        camera.m_afViewport[3] = viewport.m_fHeight;
    }
    SetInputSnapshot(snapshots, camera);
}

// Replaces input that no pass has taken yet, so only the latest snapshot counts. When not threaded
// it is merely stored, and Process has to be called separately.
void psJobSortEmitters::SetInputSnapshot(const oxVector<psSortMaterial>& materials, const psSortCamera& camera)
{
    {
        oxCriticalSectionScope guard(m_InputLock);
        m_vInputMaterials = materials;
        m_InputCamera = camera;
        m_bInputWaiting = true;
    }
    // Notified after the lock is released, so the woken worker does not run straight into it.
    if (m_bThreaded)
        m_WakeUp.Notify();
}

oxVector<psRenderItem> psJobSortEmitters::GetResult()
{
    oxCriticalSectionScope guard(m_OutputLock);
    // Returns a copy made under the lock, so a pass that finishes later does not change the
    // caller's list.
    return m_vResultItems;
}

bool psJobSortEmitters::Run()
{
    while (!m_bStop)
    {
        m_WakeUp.Wait();
        // Stop also wakes the worker, so the flag is tested again to leave without another pass.
        if (!m_bStop)
            Process();
    }
    return true;
}

void psJobSortEmitters::Stop(bool stop)
{
    // The flag must be set before the notification, or the worker could wake, still see the old
    // value and go back to waiting.
    m_bStop = stop;
    m_WakeUp.Notify();
}

void psJobSortEmitters::ClearWorkingLists()
{
    // Process uses these lists throughout a pass, so this waits until a running one has ended.
    oxCriticalSectionScope pass(m_PassLock);
    m_vWorkingItems.clear();
    m_vWorkingMaterials.clear();
}

// Fills in the depth and the screen extent of an instance; false means it lies outside the view.
bool psJobSortEmitters::Project(const psSortInstance& instance, const psSortCamera& camera, psRenderItem& item)
{
    item.m_oSphere = instance.m_oSphere;
    // The sort depth comes from the system's position, not from the centre of its sphere.
    item.m_fDepth = ProjectPoint(camera.m_ViewProj, instance.m_vPosition).z;
    const P3f& c = instance.m_oSphere.center;
    const f32 r = instance.m_oSphere.radius;
    // With the camera inside the sphere there is no meaningful outline, so the instance is
    // accepted and its screen fields keep their initial values.
    if (P3f::Distance(c, camera.m_vPosition) <= r)
        return true;
    const P3f centre = ProjectPoint(camera.m_ViewProj, c);
    const P3f d = c - camera.m_vPosition;
    const P3f up(camera.m_View.m[1], camera.m_View.m[5], camera.m_View.m[9]);
    // a and b are perpendicular to the line of sight and to each other. Projecting the centre
    // moved by r along each gives the horizontal and vertical extent on screen.
    const P3f a = Normalized(P3f::Cross(d, up));
    const P3f b = Normalized(P3f::Cross(a, d));
    const f32 rx = ProjectPoint(camera.m_ViewProj, c + a * r).x - centre.x;
    const f32 ry = ProjectPoint(camera.m_ViewProj, c + b * r).y - centre.y;
    const f32 ex = std::fabs(rx), ey = std::fabs(ry);
    // The depth test is negated so that a NaN depth is rejected as well. On x and y the extent is
    // included, so a sphere that reaches in from the side is kept.
    if (!(centre.z >= 0.f && centre.z <= 1.f) || centre.x + ex < -1.f || centre.x - ex > 1.f || centre.y + ey < -1.f ||
        centre.y - ey > 1.f)
        return false;
    // Clip space has y pointing up, the screen has it down. In a 1920 by 1080 viewport the point
    // (0.5, 0.5) lands at (1440, 270). These values are relative to the viewport, while the box
    // below adds its origin.
    const f32 width = camera.m_afViewport[2], height = camera.m_afViewport[3];
    item.m_fScreenX = (centre.x * 0.5f + 0.5f) * width;
    item.m_fScreenY = (0.5f - centre.y * 0.5f) * height;
    item.m_fHalfWidth = rx * 0.5f * width;
    item.m_fHalfHeight = ry * 0.5f * height;
    if (!instance.m_oBounds.IsEmpty())
    {
        P3f corners[8];
        instance.m_oBounds.GetCorners(corners);
        for (u32 i = 0; i < 8; ++i)
        {
            const P3f p = ProjectPoint(camera.m_ViewProj, corners[i]);
            const f32 x = (p.x * 0.5f + 0.5f) * width + camera.m_afViewport[0];
            const f32 y = (0.5f - p.y * 0.5f) * height + camera.m_afViewport[1];
            // The first corner sets all four sides, so the initial values of the box do not
            // matter.
            item.m_afScreenBox[0] = i == 0 ? x : std::min(item.m_afScreenBox[0], x);
            item.m_afScreenBox[1] = i == 0 ? y : std::min(item.m_afScreenBox[1], y);
            item.m_afScreenBox[2] = i == 0 ? x : std::max(item.m_afScreenBox[2], x);
            item.m_afScreenBox[3] = i == 0 ? y : std::max(item.m_afScreenBox[3], y);
        }
    }
    return true;
}

void psJobSortEmitters::BuildItems(oxVector<psRenderItem>& whole, oxVector<psRenderItem>& single) const
{
    for (const psSortMaterial& material : m_vWorkingMaterials)
    {
        if (!material.m_pBuffer)
            continue;
        // An item without ranges stands for the whole buffer; CutRanges relies on this.
        psRenderItem item;
        item.m_oMaterial = material.m_oDesc;
        item.m_pBuffer = material.m_pBuffer;
        whole.push_back(item);
        if (m_bSkipInstanceSort)
            continue;
        // Opaque materials need no order among their instances, unless they belong to a system
        // flagged as translucent.
        if (!(material.m_oDesc.m_fBlendingRatio < 1.f) && !material.m_bTranslucentSystem)
            continue;
        for (const psSortInstance& instance : material.m_vInstances)
        {
            psRenderItem one;
            one.m_oMaterial = material.m_oDesc;
            one.m_pBuffer = material.m_pBuffer;
            one.m_vRanges.push_back(instance.m_Range);
            one.m_pSystemInstance = instance.m_pSystemInstance;
            if (Project(instance, m_WorkingCamera, one))
                single.push_back(one);
        }
    }
}

// Drops instance items for which no overlap with another system was found; they are then drawn as
// part of their material's item.
void psJobSortEmitters::FilterOverlaps(oxVector<psRenderItem>& single)
{
    std::vector<bool> marked(single.size(), false);
    // Walks from the back, so erasing item n does not shift the lower indices still to be visited.
    for (s64 n = (s64)single.size() - 1; n >= 0; --n)
    {
        if (marked[(size_t)n])
            continue;
        const psRenderItem& item = single[(size_t)n];
        oxVector<u32> noted;
        for (u32 i = 0; i < (u32)n; ++i)
        {
            const psRenderItem& other = single[i];
            if (other.m_pSystemInstance == item.m_pSystemInstance)
            {
                // Emitters of the same system are not tested against each other, but if the item
                // is kept these are kept with it, so their order within the system can be
                // preserved.
                noted.push_back(i);
                continue;
            }
            const f32 ra = ScreenRadius(item), rb = ScreenRadius(other), sum = ra + rb;
            const f32 dx = item.m_fScreenX - other.m_fScreenX, dy = item.m_fScreenY - other.m_fScreenY;
            // A radius of 0 means the extent is unknown and counts as an overlap. Otherwise
            // circles are compared: with radii 30 and 20, offsets of 30 and 30 overlap, as 1800 is
            // below 2500, while 40 and 40 give 3200 and do not, although both pass the axis tests.
            if (ra == 0.f || rb == 0.f ||
                (std::fabs(dx) <= sum && std::fabs(dy) <= sum && dx * dx + dy * dy < sum * sum))
            {
                marked[(size_t)n] = true;
                marked[i] = true;
            }
        }
        if (marked[(size_t)n])
            for (u32 i : noted)
                marked[i] = true;
        else
        {
            // Both lists shrink together so that their indices keep matching; item refers to the
            // erased element and is dead after this.
            single.erase(single.begin() + n);
            marked.erase(marked.begin() + n);
        }
    }
}

// Takes the separately sorted instances out of their material's item, as they would otherwise be
// drawn twice.
void psJobSortEmitters::CutRanges(oxVector<psRenderItem>& whole, const oxVector<psRenderItem>& single) const
{
    for (const psRenderItem& one : single)
        for (u32 w = 0; w < whole.size(); ++w)
        {
            psRenderItem& item = whole[w];
            if (item.m_pBuffer != one.m_pBuffer)
                continue;
            // The first cut turns the implied whole buffer into an explicit list. It is sorted by
            // start because the instances come in no particular buffer order.
            if (item.m_vRanges.empty())
            {
                for (const psSortMaterial& material : m_vWorkingMaterials)
                    if (material.m_pBuffer == item.m_pBuffer)
                        for (const psSortInstance& instance : material.m_vInstances)
                            item.m_vRanges.push_back(instance.m_Range);
                std::sort(item.m_vRanges.begin(), item.m_vRanges.end());
            }
            CutRange(item.m_vRanges, one.m_vRanges[0]);
            // An item with nothing left must go, since an empty list would again mean the whole
            // buffer.
            if (item.m_vRanges.empty())
                whole.erase(whole.begin() + w);
            break;
        }
}

void psJobSortEmitters::Process()
{
    // Switching threaded sort off while the worker is in a pass must not start a second one.
    oxCriticalSectionScope pass(m_PassLock);
    {
        oxCriticalSectionScope guard(m_InputLock);
        // Without new input the pass repeats on the previous snapshot and camera. Swapping keeps
        // the lock short.
        if (m_bInputWaiting)
        {
            m_vWorkingMaterials.swap(m_vInputMaterials);
            m_vInputMaterials.clear();
            m_WorkingCamera = m_InputCamera;
            m_bInputWaiting = false;
        }
    }
    oxVector<psRenderItem> single;
    m_vWorkingItems.clear();
    BuildItems(m_vWorkingItems, single);
    // Filtering has to come before cutting, so that only the instances that remain separate are
    // taken out of the material items.
    FilterOverlaps(single);
    CutRanges(m_vWorkingItems, single);

    // Farther first; the same system instance at the same depth keeps its emitter order.
    const auto position = [this](const psRenderItem& item) {
        // Finds the place of the item's material among its system's emitters, or -1 if it is not
        // there.
        for (const psSortMaterial& material : m_vWorkingMaterials)
            for (const psSortInstance& instance : material.m_vInstances)
                if (instance.m_pSystemInstance == item.m_pSystemInstance)
                {
                    for (u32 i = 0; i < instance.m_vEmitterMaterials.size(); ++i)
                        if (instance.m_vEmitterMaterials[i] == (s32)item.m_oMaterial.m_uId)
                            return (s32)i;
                    return -1;
                }
        return -1;
    };
    // At equal depth the pointer comparison keeps the items of one system together, and the
    // emitter's place then orders them. Items equal in all three keep their material order.
    std::stable_sort(single.begin(), single.end(), [&](const psRenderItem& a, const psRenderItem& b) {
        if (a.m_fDepth != b.m_fDepth)
            return a.m_fDepth > b.m_fDepth;
        if (a.m_pSystemInstance != b.m_pSystemInstance)
            return a.m_pSystemInstance < b.m_pSystemInstance;
        return position(a) < position(b);
    });

    for (psRenderItem& one : single)
    {
        // The pointer was needed only for filtering and sorting; cleared, it does not leave with
        // the result.
        one.m_pSystemInstance = nullptr;
        // Joins only the item directly before, so the far-to-near order holds. That item must have
        // ranges: adding one to an empty list would narrow a whole-buffer item to this single
        // range.
        if (!m_vWorkingItems.empty() && one.m_vRanges.size() == 1 &&
            m_vWorkingItems.back().m_pBuffer == one.m_pBuffer && !m_vWorkingItems.back().m_vRanges.empty())
        {
            psRenderItem::Range& last = m_vWorkingItems.back().m_vRanges.back();
            // After (100, 50), the range (150, 20) extends it to (100, 70), while (200, 20) is
            // added as a second range.
            if (last.first + last.second == one.m_vRanges[0].first)
                last.second += one.m_vRanges[0].second;
            else
                m_vWorkingItems.back().m_vRanges.push_back(one.m_vRanges[0]);
            continue;
        }
        m_vWorkingItems.push_back(one);
    }
    {
        oxCriticalSectionScope guard(m_OutputLock);
        // The swap publishes the finished list in one step; the previous result ends up in the
        // working list and is cleared outside the lock.
        m_vResultItems.swap(m_vWorkingItems);
    }
    m_vWorkingItems.clear();
    ++m_uPasses;
}

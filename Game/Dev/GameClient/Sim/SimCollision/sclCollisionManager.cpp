/*
 * Files the boxes of shapes in a grid of square patches centred on the world origin, and answers
 * rectangle queries from the patches a rectangle covers. A shape can have entries in several
 * patches, so a query gives itself a new stamp and marks each shape it reports, which keeps the
 * shape from being reported twice. A map from shape to patch indices lets a removal visit just the
 * shape's own patches; it has to be forgotten whenever the patches change as a whole. Entries hold
 * raw pointers to shapes the grid does not own. After a load those pointers are unresolved until
 * OnNotify hears otherwise, and until then the map is not built.
 */
#include "sclCollisionManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "cbGlobalSettings.h"
#include "cbPools.h"
#include "cbSave.h"
#include "cbSettingDecl.h"
#include "ceComponent.h"
#include "ceComponentPool.h"
#include "cmNotificationIds.h"
#include "mpIterator.h"
#include "mpPropertyManager.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamIO.h"
#include "sbCollisionLinks.h"
#include "sbPositionCollisionShape.h"
#include "sbScene.h"
#include "sbSceneManager.h"
#include "sbSimLinks.h"
#include "slvForestShape.h"
#include "sclCollisionTemplate.h"
#include "ssfSurfaceManager.h"

namespace
{
// The settings sclCollisionManager reads.
constexpr cbSettingDecl kCollisionSettings[] = {
    cbSettingDecl::Bool("Render/CollisionPatch", "0").Added(),
};
} // namespace

cbSettingTable sclCollisionManager::s_GetSettings() { return cbMakeSettingTable(kCollisionSettings); }

namespace
{
enum : u32
{
    E_ENTRY_BYTES = 20,
};

// Rounds up, so a partly covered last patch counts: 4096 / 512 gives 8, 4100 / 512 gives 9.
// Testing the remainder avoids the overflow that adding patch - 1 first could cause. A patch size
// of 0, as before Ignite, gives 0 instead of a division by zero.
u32 CountFor(u32 size, u32 patch) { return patch ? size / patch + (size % patch ? 1u : 0u) : 0u; }

bool IsFinite(const sclBox2D& box)
{
    return std::isfinite(box.x0) && std::isfinite(box.y0) && std::isfinite(box.x1) && std::isfinite(box.y1);
}

// Truncates the size to whole units and tells whether its grid stays within E_MAX_PATCHES. With
// patches of 512 the limit of 1048576 is reached by 1024 x 1024 patches, a scene 524288 units
// square. The outputs may be written even when the answer is false, so use them after true.
bool FitsScene(f32 width, f32 height, u32 patch, u32& outWidth, u32& outHeight)
{
    // The range test has to precede the casts: converting a float that does not fit a u32 is
    // undefined. 4.0e9 lies just below the u32 limit.
    if (!std::isfinite(width) || !std::isfinite(height) || width < 1.0f || height < 1.0f || width > 4.0e9f ||
        height > 4.0e9f)
        return false;
    outWidth = (u32)width;
    outHeight = (u32)height;
    // Before Ignite the patch size is 0; the size is then judged with the patch size Ignite will
    // set.
    const u32 p = patch ? patch : (u32)sclCollisionManager::E_PATCH_SIZE;
    return (u64)CountFor(outWidth, p) * CountFor(outHeight, p) <= sclCollisionManager::E_MAX_PATCHES;
}
} // namespace

MP_IMPLEMENT_DERIVED_PROPERTY_SET(sclCollisionManager, ceComponentManager)
CM_IMPLEMENT_MANAGER_PROPERTIES(sclCollisionManager)

void sclCollisionManager::s_FillPropertySet(mpPropertySet<sclCollisionManager>& set)
{
    set.AddVariable("Render/CollisionPatch", &sclCollisionManager::m_bPatchDisplay, 0);
    set.AddVariable("Render/CollisionForest", &sclCollisionManager::m_bForestDisplay, 0);
}

sclCollisionManager::sclCollisionManager() { m_sName = "sclCollisionManager"; }

// Frees the templates, which the manager owns. The shapes belong to others and are not touched.
sclCollisionManager::~sclCollisionManager()
{
    for (sclCollisionTemplate* t : m_vpTemplates)
        OX_DELETE(t);
}

// Has to follow each change of the scene or patch size. It leaves m_vPatches alone, so the caller
// sizes that to the new counts and forgets the filed patches.
void sclCollisionManager::ComputePatchCounts()
{
    m_iPatchCountX = CountFor(m_oSceneSize.x, m_uPatchSize);
    m_iPatchCountY = CountFor(m_oSceneSize.y, m_uPatchSize);
}

// Drops all entries without filing them again, so the caller has to insert its shapes anew. Called
// before Ignite it stores the size but gets counts of 0; Ignite then builds the grid from the
// stored size.
bool sclCollisionManager::SetSceneSize(f32 width, f32 height)
{
    u32 w = 0, h = 0;
    if (!FitsScene(width, height, m_uPatchSize, w, h))
    {
        OX_ERROR("Sim", "[sclCollisionManager] scene size (%g,%g) refused", (double)width, (double)height);
        return false;
    }
    m_oSceneSize = P2u32(w, h);
    ComputePatchCounts();
    m_vPatches.clear();
    m_vPatches.resize((size_t)m_iPatchCountX * m_iPatchCountY);
    ForgetFiledPatches();
    return true;
}

void sclCollisionManager::OnNotify(s32 type, s32 param, void* data)
{
    ceComponentManager::OnNotify(type, param, data);
    if ((type == E_NOTIFY_POINTERS_RESOLVED || type == E_NOTIFY_POST_LOAD) && m_bEntriesAwaitShapes)
    {
        // From here on the entries point at real shapes, so the next KnowFiledPatches may build
        // the map from them.
        m_bEntriesAwaitShapes = false;
        ForgetFiledPatches();
    }
    // Comes after the flag is cleared: resizing follows the entries' pointers and files the shapes
    // again, which uses the map.
    if (type == E_NOTIFY_POST_LOAD && param == 0)
        ResizeToScene();
}

// Builds the grid at the current scene size whatever the base class returns; that result is just
// passed on. Without a settings object the patch display keeps its value.
bool sclCollisionManager::Ignite(const cmIgniteContext& context)
{
    const bool result = ceComponentManager::Ignite(context);
    m_uPatchSize = E_PATCH_SIZE;
    ComputePatchCounts();
    m_vPatches.resize((size_t)m_iPatchCountX * m_iPatchCountY);
    ForgetFiledPatches();
    if (cbGlobalSettings* settings = cbGlobalSettings::s_GetInstanceIfAny())
        settings->Read(cbDeclared(kCollisionSettings, "Render/CollisionPatch"), m_bPatchDisplay);
    return result;
}

bool sclCollisionManager::Stop()
{
    // Reset ignores other scene types, so the city type is what empties the grid here.
    Reset(E_SCENE_CITY);
    for (sclCollisionTemplate* t : m_vpTemplates)
        OX_DELETE(t);
    // The destructor walks this list too; clearing it prevents a second delete.
    m_vpTemplates.clear();
    return ceComponentManager::Stop();
}

// Sizes the grid for the city scene. It returns true even when the size is refused, in which case
// the grid stays as it was.
bool sclCollisionManager::CanSave(s32 sceneType)
{
    if (sceneType != E_SCENE_CITY)
        return true;
    const sbSceneManager* scenes = sbSceneManager::s_FindInstance();
    const sbSceneDimension dimension = scenes ? scenes->GetSceneDimension(E_SCENE_CITY) : sbSceneDimension();
    u32 w = 0, h = 0;
    if (!FitsScene(std::trunc(dimension.m_fX), std::trunc(dimension.m_fY), m_uPatchSize, w, h))
    {
        OX_ERROR("Sim", "[sclCollisionManager] scene size (%g,%g) refused", (double)dimension.m_fX,
                 (double)dimension.m_fY);
        return true;
    }
    m_oSceneSize = P2u32(w, h);
    ComputePatchCounts();
    m_vPatches.resize((size_t)m_iPatchCountX * m_iPatchCountY);
    ForgetFiledPatches();
    return true;
}

// Leaves the counts and the scene size standing while the patch vector is empty. Until the patches
// are sized again, InsertShape files nothing and queries find nothing, so code that walks the
// counts has to check the index against m_vPatches.
bool sclCollisionManager::Reset(s32 sceneType)
{
    if (sceneType != E_SCENE_CITY)
        return true;
    for (sclCollisionPatch& patch : m_vPatches)
        patch.clear();
    m_vPatches.clear();
    ForgetFiledPatches();
    return true;
}

void sclCollisionManager::OnComponentAdded(ceEntity*, ceComponent* component)
{
    if (sclCollisionShape* shape = sbShapeOfPositionComponent(component))
        InsertShape(shape);
}

// Entries are raw pointers that queries write stamps through, so a shape has to be taken out
// before it dies.
void sclCollisionManager::OnComponentRemoved(ceEntity*, ceComponent* component)
{
    if (sclCollisionShape* shape = sbShapeOfPositionComponent(component))
        RemoveShape(shape);
}

// Finds the patch of a world point by moving the origin to the scene's corner. With a 4096 scene
// and patches of 512, x = 0 gives 2048 / 512 = column 4, and x = 3000 gives 9.86, clamped to
// column 7. Inserts and queries share this clamp, so a shape outside the scene is still found:
// both look in the same border patches.
void sclCollisionManager::PatchOf(f32 x, f32 y, s32& column, s32& row) const
{
    const f32 fx = (x + 0.5f * (f32)m_oSceneSize.x) / (f32)m_uPatchSize;
    const f32 fy = (y + 0.5f * (f32)m_oSceneSize.y) / (f32)m_uPatchSize;
    // Clamped before the conversion: far or non-finite values land on the border.
    auto clampTo = [](f32 value, u32 count) -> s32 {
        const s32 last = count ? (s32)count - 1 : 0;
        // Written as a negation so that NaN is caught too; value < 0 would let it through to the
        // cast.
        if (!(value >= 0.0f))
            return 0;
        if (value >= (f32)last)
            return last;
        return (s32)value;
    };
    column = clampTo(fx, m_iPatchCountX);
    row = clampTo(fy, m_iPatchCountY);
}

// Returns false just for a null shape; true does not mean that anything was filed.
bool sclCollisionManager::InsertShape(sclCollisionShape* shape)
{
    if (!shape)
        return false;
    // Makes the insert serve as a move as well: a shape whose boxes changed is inserted again,
    // with no stale entries left. It also tells the surface manager of the change, even for a
    // shape that is new to the grid.
    RemoveShape(shape);
    if (m_vPatches.empty() || !m_uPatchSize)
        return true;
    shape->GetBoxes(m_vScratchBoxes, 0.0f);
    for (const sclBox2D& box : m_vScratchBoxes)
    {
        if (!IsFinite(box))
        {
            OX_ERROR("Sim", "[sclCollisionManager] a shape with a box that is not finite is not filed");
            // The shape's other boxes are still filed.
            continue;
        }
        s32 x0, y0, x1, y1;
        // Expects x0 <= x1 and y0 <= y1. In a 4096 scene a box from x = -20 to 30 gives 3.96 and
        // 4.06, so it is filed in columns 3 and 4.
        PatchOf(box.x0, box.y0, x0, y0);
        PatchOf(box.x1, box.y1, x1, y1);
        for (s32 x = x0; x <= x1; ++x)
            for (s32 y = y0; y <= y1; ++y)
            {
                // Row by row: y * columns + x. The queries and the save code compute the same
                // index, so they have to change together.
                const u32 index = (u32)((size_t)y * m_iPatchCountX + (size_t)x);
                m_vPatches[index].push_back({box, shape});
                // While the map is not known there is nothing to keep in step: a later rebuild
                // reads this entry from the patch.
                if (m_bFiledPatchesKnown)
                {
                    std::vector<u32>& filed = m_mFiledPatches[shape];
                    // Two boxes of one shape can share a patch; that makes two entries but one
                    // index.
                    if (std::find(filed.begin(), filed.end(), index) == filed.end())
                        filed.push_back(index);
                }
            }
    }
    m_vScratchBoxes.clear();
    return true;
}

// Needed whenever the patches are resized or replaced, because an index depends on the column
// count: 9 is column 1, row 1 in a grid 8 wide, but column 0, row 1 in one 9 wide.
void sclCollisionManager::ForgetFiledPatches()
{
    m_mFiledPatches.clear();
    m_bFiledPatchesKnown = false;
}

// Builds the map on first need with one pass over all entries, and returns whether it can be used.
// False means entries still wait for their shapes, and the caller has to search all patches.
bool sclCollisionManager::KnowFiledPatches()
{
    if (m_bFiledPatchesKnown || m_bEntriesAwaitShapes)
        return m_bFiledPatchesKnown;
    for (u32 index = 0; index < (u32)m_vPatches.size(); ++index)
        for (const sclCollisionPatchEntry& entry : m_vPatches[index])
        {
            std::vector<u32>& filed = m_mFiledPatches[entry.m_pShape];
            // Patches are visited in rising order, so if this one is already listed for the shape
            // it is the last index; no search is needed.
            if (filed.empty() || filed.back() != index)
                filed.push_back(index);
        }
    m_bFiledPatchesKnown = true;
    return true;
}

// Takes out all entries of the shape, through the map if it is known and otherwise by searching
// each patch. A shape that was never filed is no error; the surface manager is told in that case
// too.
void sclCollisionManager::RemoveShape(sclCollisionShape* shape)
{
    // Moves the kept entries forward in place and cuts the tail, so their order stays the same.
    auto removeFrom = [shape](sclCollisionPatch& patch) {
        size_t kept = 0;
        for (size_t i = 0; i < patch.size(); ++i)
            if (patch[i].m_pShape != shape)
                patch[kept++] = patch[i];
        patch.resize(kept);
    };
    if (KnowFiledPatches())
    {
        const auto filed = m_mFiledPatches.find(shape);
        if (filed != m_mFiledPatches.end())
        {
            for (u32 index : filed->second)
                if (index < m_vPatches.size())
                    removeFrom(m_vPatches[index]);
            m_mFiledPatches.erase(filed);
        }
    }
    else
        for (sclCollisionPatch& patch : m_vPatches)
            removeFrom(patch);
    if (ssfSurfaceManager* surfaces = ssfSurfaceManager::s_FindInstance())
        surfaces->OnCollisionChanged(shape);
}

void sclCollisionManager::ClearEntries()
{
    m_vPatches.clear();
    m_vPatches.resize((size_t)m_iPatchCountX * m_iPatchCountY);
    ForgetFiledPatches();
}

// Starts the numbering again: shapes go to 0, a value AdvanceStamp never leaves as the current
// stamp. It writes through the entries' pointers, so those have to be resolved.
void sclCollisionManager::ResetStamps()
{
    m_uQueryStamp = 1;
    for (sclCollisionPatch& patch : m_vPatches)
        for (sclCollisionPatchEntry& entry : patch)
            if (entry.m_pShape)
                entry.m_pShape->SetQueryStamp(0);
}

// Has to run before each walk that reports shapes; with an old stamp, shapes found by the last
// query would be skipped as already reported.
void sclCollisionManager::AdvanceStamp()
{
    if (m_bStampsReadFromSave)
    {
        m_bStampsReadFromSave = false;
        ResetStamps();
    }
    // After 0xFFFFFFFF the stamp wraps to 0. Starting again at 1 with all filed shapes at 0 keeps
    // a stamp left from long ago from matching a new query.
    if (++m_uQueryStamp == 0)
        ResetStamps();
}

bool sclCollisionManager::CheckPatchCounts() const
{
    OX_ASSERT_TEXT((0 < m_iPatchCountX), "LIVE", "( 0 < m_iPatchCountX )", "[sclCollisionManager] corruption!");
    OX_ASSERT_TEXT((0 < m_iPatchCountY), "LIVE", "( 0 < m_iPatchCountY )", "[sclCollisionManager] corruption!");
    return m_iPatchCountX > 0 && m_iPatchCountY > 0;
}

void sclCollisionManager::GetShapesInRect(const sclBox2D& rect, std::vector<sclCollisionShape*>& out)
{
    // A grid without patches is a normal state, so it leaves before the asserts.
    if (m_vPatches.empty())
        return;
    if (!CheckPatchCounts() || m_vPatches.size() < (size_t)m_iPatchCountX * m_iPatchCountY)
        return; // nothing sound to walk
    AdvanceStamp();
    s32 x0, y0, x1, y1;
    PatchOf(rect.x0, rect.y0, x0, y0);
    PatchOf(rect.x1, rect.y1, x1, y1);
    for (s32 x = x0; x <= x1; ++x)
        for (s32 y = y0; y <= y1; ++y)
            for (const sclCollisionPatchEntry& entry : m_vPatches[(size_t)y * m_iPatchCountX + (size_t)x])
            {
                const sclBox2D& b = entry.m_oBox;
                // The patches are just a coarse choice, so the entry's own box is tested, and
                // touching edges count. The stamp is set after a box has matched: a shape whose
                // first box misses can still be reported through its second.
                if (b.x0 <= rect.x1 && b.x1 >= rect.x0 && b.y0 <= rect.y1 && b.y1 >= rect.y0 && entry.m_pShape &&
                    entry.m_pShape->GetQueryStamp() != m_uQueryStamp)
                {
                    entry.m_pShape->SetQueryStamp(m_uQueryStamp);
                    out.push_back(entry.m_pShape);
                }
            }
}

// Appends each filed shape once. Like a rectangle query it uses up a stamp.
void sclCollisionManager::CollectAllShapes(std::vector<sclCollisionShape*>& out)
{
    CheckPatchCounts();
    AdvanceStamp();
    for (u32 x = 0; x < m_iPatchCountX; ++x)
        for (u32 y = 0; y < m_iPatchCountY; ++y)
        {
            const size_t index = (size_t)y * m_iPatchCountX + x;
            // Counts can be above 0 while the patches are gone, as after Reset.
            if (index >= m_vPatches.size())
                continue;
            for (const sclCollisionPatchEntry& entry : m_vPatches[index])
                if (entry.m_pShape && entry.m_pShape->GetQueryStamp() != m_uQueryStamp)
                {
                    entry.m_pShape->SetQueryStamp(m_uQueryStamp);
                    out.push_back(entry.m_pShape);
                }
        }
}

void sclCollisionManager::ResizeToScene()
{
    const sbSceneManager* scenes = sbSceneManager::s_FindInstance();
    const sbSceneDimension dimension = scenes ? scenes->GetSceneDimension(E_SCENE_CITY) : sbSceneDimension();
    u32 w = 0, h = 0;
    if (!FitsScene(std::trunc(dimension.m_fX), std::trunc(dimension.m_fY), m_uPatchSize, w, h))
    {
        OX_ERROR("Sim", "[sclCollisionManager] scene size (%g,%g) refused", (double)dimension.m_fX,
                 (double)dimension.m_fY);
        return;
    }
    if (w == m_oSceneSize.x && h == m_oSceneSize.y)
        return;
    OX_ERROR("Sim", "Collision path size is corrupted; size = (%d,%d) should be = (%d,%d)", (s32)m_oSceneSize.x,
             (s32)m_oSceneSize.y, (s32)w, (s32)h);
    // The patches are the grid's one list of its shapes, so they are gathered before the patches
    // are cleared.
    std::vector<sclCollisionShape*> shapes;
    if (!m_vPatches.empty())
        CollectAllShapes(shapes);
    // A load accepts an unbuilt grid with a patch size of 0, which would give counts of 0 here.
    if (!m_uPatchSize)
        m_uPatchSize = E_PATCH_SIZE;
    m_oSceneSize = P2u32(w, h);
    ComputePatchCounts();
    m_vPatches.clear();
    m_vPatches.resize((size_t)m_iPatchCountX * m_iPatchCountY);
    ForgetFiledPatches();
    // Asks each shape for its boxes again instead of carrying over the old entries.
    for (sclCollisionShape* shape : shapes)
        InsertShape(shape);
}

// The reverse of PatchOf: in a 4096 scene with patches of 512, column 0 spans -2048 to -1536. The
// last patch can reach past the scene: at 4100, column 8 spans 2046 to 2558 although the scene
// ends at 2050. The indices are not checked.
void sclCollisionManager::GetPatchRect(s32 x, s32 y, sclBox2D& out) const
{
    const f32 size = (f32)m_uPatchSize;
    const f32 halfW = 0.5f * (f32)m_oSceneSize.x;
    const f32 halfH = 0.5f * (f32)m_oSceneSize.y;
    out.x0 = (f32)x * size - halfW;
    out.x1 = (f32)(x + 1) * size - halfW;
    out.y0 = (f32)y * size - halfH;
    out.y1 = (f32)(y + 1) * size - halfH;
}

// Finds a template by its normalized name, or makes one on a miss; an empty name gives null. The
// manager keeps ownership, so the pointer holds until Stop or destruction.
sclCollisionTemplate* sclCollisionManager::GetNamedTemplate(const oxString& name)
{
    if (name.IsEmpty())
        return nullptr;
    oxString key = name;
    oxFileFunc::NormalizePath(key);
    oxFixedString interned;
    interned = key.c_str();
    for (sclCollisionTemplate* t : m_vpTemplates)
        if (t->GetName() == interned)
            return t;
    // The number at the start of the name is the box's extent in y: "16" gives y from -8 to 8,
    // with x from 0 to 40 and z from 0 to 10. A name that starts with no number gives 0, a box
    // flat in y.
    const f32 n = (f32)std::atoi(name.c_str());
    sclCollisionTemplate* made = OX_NEW(E_POOL_SIM) sclCollisionTemplate();
    made->SetName(interned);
    made->GetBoxes().push_back(mmAABB(P3f(0.0f, -0.5f * n, 0.0f), P3f(40.0f, 0.5f * n, 10.0f)));
    m_vpTemplates.push_back(made);
    return made;
}

void sclCollisionManager::Render(void* renderContext)
{
    const sbSimLinks::BoxDrawerFn drawBox = sbSimLinks::s_Get().m_pfnBoxDrawer;
    // The entity positions' boxes follow their buildings' orientation: each shape
    // draws its own on the display's shape drawer.
    if (m_bPatchDisplay && renderContext)
    {
        std::vector<sclCollisionShape*> shapes;
        CollectAllShapes(shapes);
        // A proxy may answer the kind of the shape it holds: only the position shape draws.
        for (const sclCollisionShape* shape : shapes)
            if (const auto* position = dynamic_cast<const sbPositionCollisionShape*>(shape))
                position->DebugDraw(*static_cast<mgShape3D*>(renderContext));
    }
    if (!drawBox)
        return;
    static const u8 k_Colours[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
    if (m_bPatchDisplay)
        for (u32 x = 0; x < m_iPatchCountX; ++x)
            for (u32 y = 0; y < m_iPatchCountY; ++y)
            {
                const size_t index = (size_t)y * m_iPatchCountX + x;
                if (index >= m_vPatches.size())
                    continue;
                // Picks the colour by odd and even column and row, so patches that touch, even at
                // a corner, differ: (0,0) red, (0,1) green, (1,0) blue, (1,1) yellow.
                const u8(&colour)[4] = k_Colours[2 * (x % 2) + (y % 2)];
                // Each step in x or y lifts the base by 0.1, so side by side patches start at
                // different heights; patch (2,3) starts at 0.5.
                const f32 z0 = 0.1f * (f32)(x + y);
                sclBox2D rect;
                GetPatchRect((s32)x, (s32)y, rect);
                drawBox(P3f(rect.x0, rect.y0, z0), P3f(rect.x1, rect.y1, z0 + 100.0f), colour, renderContext);
                // A box filed in several patches is drawn once for each, in that patch's colour
                // and height.
                for (const sclCollisionPatchEntry& entry : m_vPatches[index])
                    drawBox(P3f(entry.m_oBox.x0, entry.m_oBox.y0, z0),
                            P3f(entry.m_oBox.x1, entry.m_oBox.y1, z0 + 100.0f), colour, renderContext);
            }
    if (!m_bForestDisplay)
        return;
    std::vector<sclCollisionShape*> shapes;
    CollectAllShapes(shapes);
    for (sclCollisionShape* shape : shapes)
        if (shape->IsType(sclECollisionType_FOREST))
            static_cast<slvForestShape*>(shape)->DrawTrees(drawBox, renderContext);
}

// --- save ------------------------------------------------------------------------------

bool sclCollisionManager::ReadPatches(oxStreamIO& stream, cbSave& save, u16 version)
{
    u32 countX = 0, countY = 0, patchSize = 0;
    bool complete =
        stream.SerializeU32(countX) == 1 && stream.SerializeU32(countY) == 1 && stream.SerializeU32(patchSize) == 1;
    // Version 0 holds no scene size, so its counts are checked against the current one.
    P2u32 size = m_oSceneSize;
    if (version >= 1)
        complete = complete && stream.SerializeU32(size.x) == 1 && stream.SerializeU32(size.y) == 1;
    // The saved grid must describe itself: patches of some size covering the saved scene.
    // A grid saved before it was ever built has no patches at all: an empty grid.
    const bool unbuilt = countX == 0 && countY == 0;
    // The counts are computed again from the size and have to agree: 4100 units in patches of 512
    // must come with 9. The product is taken in 64 bits so that large counts cannot wrap below the
    // limit.
    const bool sound =
        complete && (unbuilt || (patchSize > 0 && (u64)countX * countY <= E_MAX_PATCHES &&
                                 countX == CountFor(size.x, patchSize) && countY == CountFor(size.y, patchSize)));
    if (!sound)
    {
        OX_ERROR("Sim", "[sclCollisionManager] saved grid refused: %u x %u patches of %u for (%u,%u)", countX, countY,
                 patchSize, size.x, size.y);
        ClearEntries();
        return false;
    }
    Reset(save.GetHeaderId());
    // The entries read hold save ids until the save resolves its pointers.
    m_bEntriesAwaitShapes = true;
    // Members change once the header has passed, so a grid refused above keeps its old counts and
    // sizes, with empty patches.
    m_iPatchCountX = countX;
    m_iPatchCountY = countY;
    m_uPatchSize = patchSize;
    m_oSceneSize = size;
    m_vPatches.resize((size_t)countX * countY);
    // Columns outside, rows inside: the order SceneSerialize writes, though the patches lie row by
    // row in memory.
    for (u32 x = 0; x < countX; ++x)
        for (u32 y = 0; y < countY; ++y)
        {
            cbSerializeTag tag(stream, E_PATCH_CHUNK_VERSION);
            u32 count = 0;
            const u32 left = stream.GetBytesLeft();
            // Checks the count against the bytes left before the patch is sized, so a damaged
            // count cannot ask for a huge allocation. With 100 bytes left, 5 entries of 20 pass
            // and 6 are refused. A stream that reports 0xFFFFFFFF bytes left skips this test.
            if (!tag.IsValid() || stream.SerializeU32(count) != 1 ||
                (left != 0xFFFFFFFFu && (u64)count * E_ENTRY_BYTES > left))
            {
                OX_ERROR("Sim", "[sclCollisionManager] saved patch (%u,%u) refused", x, y);
                // Entries read so far may wait for their shapes: their slots go with the patches.
                for (sclCollisionPatch& read : m_vPatches)
                    for (sclCollisionPatchEntry& entry : read)
                        save.CancelPending(&entry.m_pShape);
                ClearEntries();
                return false;
            }
            sclCollisionPatch& patch = m_vPatches[(size_t)y * countX + x];
            // Sized in full before the pointers are read: pending pointers are known by the
            // address of m_pShape, so the entries must not move while they wait.
            patch.resize(count);
            for (sclCollisionPatchEntry& entry : patch)
            {
                stream.SerializeF32(entry.m_oBox.x0);
                stream.SerializeF32(entry.m_oBox.y0);
                stream.SerializeF32(entry.m_oBox.x1);
                stream.SerializeF32(entry.m_oBox.y1);
                save.SerializePointer(entry.m_pShape);
            }
        }
    // Entries may still hold save ids until the save resolves its pointers: the shapes'
    // stamps are reset at the next query instead.
    m_uQueryStamp = 1;
    m_bStampsReadFromSave = true;
    return true;
}

// Writes or reads the grid for the city scene; for other scenes the chunk holds nothing but its
// tag. The fields have to keep the order in which ReadPatches takes them.
bool sclCollisionManager::SceneSerialize(oxStreamIO& stream, cbSave& save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    if (save.GetHeaderId() != E_SCENE_CITY)
        return true;
    if (stream.IsLoading())
    {
        const bool read = ReadPatches(stream, save, tag.GetVersion());
        if (!read)
            tag.Skip(); // past whatever the refused chunk still holds
        return read;
    }
    u32 countX = m_iPatchCountX, countY = m_iPatchCountY, patchSize = m_uPatchSize;
    P2u32 size = m_oSceneSize;
    stream.SerializeU32(countX);
    stream.SerializeU32(countY);
    stream.SerializeU32(patchSize);
    stream.SerializeU32(size.x);
    stream.SerializeU32(size.y);
    for (u32 x = 0; x < countX; ++x)
        for (u32 y = 0; y < countY; ++y)
        {
            cbSerializeTag patchTag(stream, E_PATCH_CHUNK_VERSION);
            const size_t index = (size_t)y * countX + x;
            sclCollisionPatch empty;
            // After Reset the counts can outnumber the patches. Writing an empty patch for each
            // gap keeps the number of patch chunks at countX * countY, which the reader relies on.
            sclCollisionPatch& patch = index < m_vPatches.size() ? m_vPatches[index] : empty;
            u32 count = (u32)patch.size();
            stream.SerializeU32(count);
            for (sclCollisionPatchEntry& entry : patch)
            {
                stream.SerializeF32(entry.m_oBox.x0);
                stream.SerializeF32(entry.m_oBox.y0);
                stream.SerializeF32(entry.m_oBox.x1);
                stream.SerializeF32(entry.m_oBox.y1);
                save.SerializePointer(entry.m_pShape);
            }
        }
    return true;
}

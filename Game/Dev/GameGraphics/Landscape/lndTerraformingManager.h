#pragma once
// Keeps the terrain in step with the terraforming tool and carries the player's terrain edits
// through the save game: every change's world rectangles are recorded (the list only grows),
// the terrain nodes they meet are regenerated, and a load restores the edited samples from the
// saved data into the working map.
#include "oxRefCounted.h"
#include "oxTypes.h"
#include "oxVector.h"

class lndBufferManager;
class lndFloatMap;
class lndHeightMap;
class lndNode;
class lndNodeUpdate;
class lndOffsetMap;
class oxStreamIO;
class sgNode;

// A world rectangle in the centred coordinates of the height map, metres: low corner, then size.
struct lndTerraformRect
{
    f32 x = 0.0f;
    f32 y = 0.0f;
    f32 width = 0.0f;
    f32 height = 0.0f;
};
static_assert(sizeof(lndTerraformRect) == 16, "a rectangle is stored raw, 16 bytes");

class lndTerraformingManager
{
public:
    lndTerraformingManager();
    ~lndTerraformingManager();
    lndTerraformingManager(const lndTerraformingManager&) = delete;
    lndTerraformingManager& operator=(const lndTerraformingManager&) = delete;

    // A null argument is an assertion on "CORE" naming it; the three are kept anyway.
    void Init(lndBufferManager* bufferManager, lndHeightMap* heightMap, sgNode* rootNode);
    void Exit();

    // The change's rectangles are appended to the edited list and the terrain nodes they meet
    // are regenerated; true when one of those is a border node (the skirt is then rebuilt).
    bool ApplyChange(const oxVector<lndTerraformRect>& change);
    // Every terrain node under the root regenerated from the working map.
    void UpdateNodes();

    // The rectangle record: a section of version 1 holding u32 count and count rectangles. A
    // read takes the list only when the whole record reads; a count that does not fit in the
    // bytes left or a damaged section is an Error and the list stays as it was.
    bool SerializeRects(oxStreamIO& stream);
    // A section of version 0 around the working map's difference form against the reference.
    bool WriteDifference(oxStreamIO& stream, const lndHeightMap& reference) const;
    // That section read: the differences in metres go to the caller's storage.
    bool ReadDifference(oxStreamIO& stream, lndFloatMap& differences);
    // The working map rebuilt as reference plus differences.
    bool ApplyDifference(const lndFloatMap& differences, const lndHeightMap& reference);
    // The edited rectangles' samples copied into the working float map, whole cells inclusive
    // and clamped: from the edited heights taken out of loaded minus offsets when the restore
    // mode is nonzero, from the saved float map otherwise. False (nothing copied) when the
    // temporary map cannot be sized.
    bool Restore(const lndFloatMap& loaded, const lndFloatMap& saved, const lndOffsetMap& offsets);
    // The terraforming part of the landscape component's save record at its version (2 to 7):
    // the rectangle record, then the working map's difference form against the base map
    // (6 and on), an offset map of (base - edited) (3 to 5; restore mode 1, 255 for 5) or the
    // working float map raw (2; restore mode 0). A read restores the edits into the working
    // map and regenerates every terrain node; a record that does not read whole is an Error,
    // false, and the rectangles and the terrain stay as they were.
    bool SerializeRecord(oxStreamIO& stream, u32 version, const lndHeightMap& base);

    // The boxes of the last change while the render flag DebugTerraforming is on.
    void DebugDraw() const;

    void SetRestoreMode(u8 mode) { m_uRestoreMode = mode; }
    u8 GetRestoreMode() const { return m_uRestoreMode; }
    const oxVector<lndTerraformRect>& GetRects() const { return m_vRects; }
    const oxVector<lndTerraformRect>& GetDebugRects() const { return m_vDebugRects; }
    const oxVector<oxRefPtr<lndNode>>& GetDebugRegenerated() const { return m_vDebugRegenerated; }
    const oxVector<oxRefPtr<lndNode>>& GetDebugReached() const { return m_vDebugReached; }
    // The number of the last update of the terrain nodes (ApplyChange and UpdateNodes count
    // one each); the meshes they rebuild keep it.
    u32 GetUpdateNumber() const { return m_uUpdateNumber; }

private:
    // Null without a buffer manager or a height map.
    oxRefPtr<lndNodeUpdate> MakeUpdate() const;

    lndBufferManager* m_pBufferManager = nullptr;
    oxRefPtr<lndHeightMap> m_pHeightMap;
    u8 m_uRestoreMode = 0;
    oxRefPtr<sgNode> m_pRootNode;
    oxVector<lndTerraformRect> m_vRects;
    oxVector<lndTerraformRect> m_vDebugRects;
    oxVector<oxRefPtr<lndNode>> m_vDebugRegenerated;
    oxVector<oxRefPtr<lndNode>> m_vDebugReached;
    u32 m_uUpdateNumber = 0;
};

#pragma once
// One world the game can show (the city, the planet view, the editors...): its
// extent, whether it exists, how often it was created or loaded, and the
// entities created with it.
#include "mmPnt.h"
#include "mpPropertySet.h"
#include <memory>
#include <vector>

#include "oxString.h"
#include "oxTypes.h"

class cbSave;
class oxStreamIO;
class oxXML;
class oxXMLElement;

enum sbESceneType : s32
{
    sbESceneType_GAME = 0,
    sbESceneType_EARTHVIEW,
    sbESceneType_BUILDINGEDITOR,
    sbESceneType_PLAYBACKSAYNETE,
    sbESceneType_AVATAREDITOR,
    sbESceneType_COUNT
};
// The scene type (and save header id) of the city: the game scene.
enum : s32
{
    E_SCENE_CITY = sbESceneType_GAME,
};

// The declaration texts of the scene types ("sbESceneType_GAME = 0" ...), from which their
// oxEnumText table is built: enumeration properties read and write them by value name.
const char* const* oxEnumGetDeclaration(sbESceneType*);
// The value name without the common prefix ("GAME", ...); null out of range.
const char* sbGetSceneTypeName(s32 sceneType);
// The scene type of a value name (exact case); false for any other text.
bool sbFindSceneType(const char* name, s32& sceneType);

struct sbSceneDimension
{
    f32 m_fX = 4096.0f;
    f32 m_fY = 4096.0f;
    f32 m_fZ = 1.0f;
};

// Where a listed entity of a new scene stands: nowhere (the class's own place), at
// a point facing a direction (attributes "Position" "x y [z]" and "Facing" "dx dy"
// of its "XML" entry), or along a road's points ("Points" "x y x y ...", one road
// piece between each two points).
struct sbScenePlacement
{
    enum : u32
    {
        E_NONE = 0,
        E_POINT = 1,
        E_POINTS = 2,
        E_MAX_POINTS = 256,
    };
    u32 m_uKind = E_NONE;
    std::vector<P3f> m_vPoints; // one for E_POINT
    P2f m_vFacing = P2f(0.0f, -1.0f);
};

// How a listed entity of a new scene joins others: its own name for later entries
// (attribute "Id"), and for a transport line the entries it stops at, in its order
// (attribute "Stops" "id id ...", the Ids of earlier entries).
struct sbSceneLinks
{
    enum : u32
    {
        E_MAX_ID_LENGTH = 31,
        E_MAX_STOPS = 64,
    };
    oxString m_sId;
    std::vector<u32> m_vuStops; // indices of listed entities
};

// What a scene is created with: its dimension and its serialisable entities.
class sbSceneCreationSettings
{
    MP_DECLARE_PROPERTY_SET(sbSceneCreationSettings)

public:
    sbSceneCreationSettings();
    ~sbSceneCreationSettings();

    // Back to the defaults, then the element's "SceneDimension" and its
    // "SerializableEntities"/"XML" entries: a "#name" with its definition, or a
    // class file path alone (no document). An entry whose definition does not
    // parse is logged and skipped. False only without an element.
    bool Read(const oxXMLElement* element);
    void Reset();

    const sbSceneDimension& GetSceneDimension() const { return m_oDimension; }
    const std::vector<oxString>& GetEntityNames() const { return m_vEntityNames; }
    const std::vector<std::shared_ptr<oxXML>>& GetEntityDocuments() const { return m_vEntityDocuments; }
    // One per listed entity.
    const std::vector<sbScenePlacement>& GetEntityPlacements() const { return m_vEntityPlacements; }
    // One per listed entity.
    const std::vector<sbSceneLinks>& GetEntityLinks() const { return m_vEntityLinks; }
    // Entries left out because their placement, links or definition do not read (each
    // logged).
    u32 GetRefusedEntries() const { return m_uRefusedEntries; }
    // The placement attributes of an entry; false (and the reason) when one does not
    // read: not numbers, a point outside the scene, a facing of no length, fewer than
    // two or more than E_MAX_POINTS road points, or both forms at once. The scene
    // spans half its dimension on each side of the origin.
    static bool s_ReadPlacement(const oxXMLElement& entry, const sbSceneDimension& scene, sbScenePlacement& out,
                                oxString& reason);
    // The link attributes of an entry, given the Ids of the entries listed before it
    // (empty for those without one); false (and the reason) when one does not read:
    // an Id not of one to 31 letters, digits, '_' or '-', or given before; Stops not of
    // two to 64 Ids, naming no earlier entry or one twice, or beside a placement.
    static bool s_ReadLinks(const oxXMLElement& entry, const std::vector<oxString>& ids, sbSceneLinks& out,
                            oxString& reason);

private:
    P3f GetDimensionProperty() const { return P3f(m_oDimension.m_fX, m_oDimension.m_fY, m_oDimension.m_fZ); }
    void SetDimensionProperty(const P3f& value)
    {
        m_oDimension.m_fX = value.x;
        m_oDimension.m_fY = value.y;
        m_oDimension.m_fZ = value.z;
    }

    sbSceneDimension m_oDimension;
    std::vector<oxString> m_vEntityNames;
    std::vector<std::shared_ptr<oxXML>> m_vEntityDocuments;
    std::vector<sbScenePlacement> m_vEntityPlacements;
    std::vector<sbSceneLinks> m_vEntityLinks;
    u32 m_uRefusedEntries = 0;
};

class sbScene
{
public:
    enum : u16
    {
        E_CHUNK_VERSION = 1,
    };

    sbScene();
    virtual ~sbScene();

    // Creates the creation settings; true.
    virtual bool Init();
    // Deletes them.
    virtual bool Exit();
    // The settings read from the element; on success the scene takes their dimension.
    bool ReadSettings(const oxXMLElement* element);
    // Dimension, then (from version 1) the creation count; reading marks the scene
    // created and keeps the saved count (a version-0 chunk reads as 1).
    virtual bool SceneSerialize(oxStreamIO& stream, cbSave& save);

    const sbSceneDimension& GetDimension() const { return m_oDimension; }
    void SetDimension(f32 x, f32 y, f32 z);
    bool IsCreated() const { return m_iCreated != 0; }
    u32 GetCreationCount() const { return m_uCreationCount; }
    void MarkCreated();
    void MarkDestroyed();
    sbSceneCreationSettings* GetCreationSettings() const { return m_pCreationSettings; }

private:
    sbSceneDimension m_oDimension;
    s32 m_iCreated = 0;
    u32 m_uCreationCount = 0;
    sbSceneCreationSettings* m_pCreationSettings = nullptr;
};

/*
 * Holds a scene's dimensions and creation state, and reads from XML which entities a new scene
 * starts with. sbScene owns one settings object, made by Init or on the first ReadSettings, and
 * takes its dimension from it. The settings' Read goes through the entity entries in order, checks
 * placement and links of each, and keeps the good ones in parallel vectors; a bad entry is logged,
 * counted and left out without failing the read. SceneSerialize saves and loads the dimension and
 * the creation count.
 */
#include "sbScene.h"

#include "cbPools.h"
#include "mpPropertyManager.h"
#include "sbPropertyXML.h"
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cbSave.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamIO.h"
#include "oxXML.h"

namespace
{
// Indexed by sbESceneType, so the order has to follow the enum. A new type needs its name here as
// well: a gap would be a null pointer, which sbFindSceneType would pass to strcmp.
const char* const k_SceneTypeNames[sbESceneType_COUNT] = {
    "GAME", "EARTHVIEW", "BUILDINGEDITOR", "PLAYBACKSAYNETE", "AVATAREDITOR",
};
const char* const k_SceneModule = "SimBase";

} // namespace

const char* const* oxEnumGetDeclaration(sbESceneType*)
{
    // The null ends the enumerators; the entry after it is the prefix they share, out of sight for
    // a loop that stops at the null.
    static const char* const s_Declarations[] = {"sbESceneType_GAME = 0",
                                                 "sbESceneType_EARTHVIEW",
                                                 "sbESceneType_BUILDINGEDITOR",
                                                 "sbESceneType_PLAYBACKSAYNETE",
                                                 "sbESceneType_AVATAREDITOR",
                                                 "sbESceneType_COUNT",
                                                 nullptr,
                                                 "sbESceneType_"};
    return s_Declarations;
}

const char* sbGetSceneTypeName(s32 sceneType)
{
    // Any number outside the enum gives null, so a caller has to check before printing the name.
    return sceneType >= 0 && sceneType < sbESceneType_COUNT ? k_SceneTypeNames[sceneType] : nullptr;
}

// The comparison is case-sensitive, and sceneType is left as it was when nothing matches.
bool sbFindSceneType(const char* name, s32& sceneType)
{
    if (!name)
        return false;
    for (s32 i = 0; i < sbESceneType_COUNT; ++i)
        if (std::strcmp(name, k_SceneTypeNames[i]) == 0)
        {
            sceneType = i;
            return true;
        }
    return false;
}

// --- creation settings -----------------------------------------------------------

MP_IMPLEMENT_PROPERTY_SET(sbSceneCreationSettings)

void sbSceneCreationSettings::s_FillPropertySet(mpPropertySet<sbSceneCreationSettings>& set)
{
    // Marked read-only, so the dimension is taken from a file only because Read passes true for
    // readOnlyToo.
    set.AddVariable("SceneDimension", &sbSceneCreationSettings::GetDimensionProperty,
                    &sbSceneCreationSettings::SetDimensionProperty, mpEFlag_READONLY);
}

sbSceneCreationSettings::sbSceneCreationSettings() = default;
sbSceneCreationSettings::~sbSceneCreationSettings() = default;

// The four entity vectors are parallel: index i in each belongs to the same entity, so they are
// cleared together and Read appends to all of them or to none.
void sbSceneCreationSettings::Reset()
{
    m_oDimension = sbSceneDimension();
    m_vEntityNames.clear();
    m_vEntityDocuments.clear();
    m_vEntityPlacements.clear();
    m_vEntityLinks.clear();
    m_uRefusedEntries = 0;
}

// False only for a missing element, and the settings are then back at their defaults. Refused
// entries still give true and show in m_uRefusedEntries; a file without SerializableEntities gives
// no entities.
bool sbSceneCreationSettings::Read(const oxXMLElement* element)
{
    // Resetting first lets the same object be read again without piling up the entities of the
    // earlier read.
    Reset();
    if (!element)
        return false;
    // A dimension that does not read keeps the default; the file is the game's own.
    if (mpPropertySet<sbSceneCreationSettings>* set = sbGetClassPropertySet<sbSceneCreationSettings>())
        sbReadPropertiesXML(set->GetRoot(), this, element, true);
    // The entities come after the dimension because their positions are checked against it.
    const oxXMLElement* entities = element->FindPath("SerializableEntities");
    // The Ids of the entries kept so far, one per listed entity.
    std::vector<oxString> ids;
    for (const oxXMLElement* entry = entities ? entities->GetFirstChild() : nullptr; entry;
         entry = entry->GetNextSibling())
    {
        // Elements passed over here are not counted as refused.
        if (!entry->GetNameFS().c_str() || oxString(entry->GetName()).DiffersNoCase("XML"))
            continue;
        // The entry's children are written back to text so that they can be parsed as a document
        // of their own; the entry's own text is the entity's name.
        oxString text;
        for (const oxXMLElement* part = entry->GetFirstChild(); part; part = part->GetNextSibling())
            part->Write(text, false, 0, oxEXMLOutput_INDENTED);
        const oxString name(entry->GetData());
        sbScenePlacement placement;
        oxString reason;
        if (!s_ReadPlacement(*entry, m_oDimension, placement, reason))
        {
            OX_ERROR(k_SceneModule, "Scene creation: the placement of the entity <%s> does not read (%s), left out",
                     name.c_str(), reason.c_str());
            ++m_uRefusedEntries;
            continue;
        }
        sbSceneLinks links;
        if (!s_ReadLinks(*entry, ids, links, reason))
        {
            OX_ERROR(k_SceneModule, "Scene creation: the links of the entity <%s> do not read (%s), left out",
                     name.c_str(), reason.c_str());
            ++m_uRefusedEntries;
            continue;
        }
        // A name without a definition is a class file, loaded when the scene is made.
        if (text.IsEmpty() && !name.IsEmpty() && name.c_str()[0] != '#')
        {
            // The null document marks an entity known by name alone. An entry without children
            // whose name is empty or starts with '#' does not come here and is refused below.
            m_vEntityNames.push_back(name);
            m_vEntityDocuments.push_back(nullptr);
            m_vEntityPlacements.push_back(placement);
            m_vEntityLinks.push_back(links);
            // Pushed even when the Id is empty, to keep ids in step with the entity vectors: the
            // indices that s_ReadLinks stores as stops are positions in those vectors. A refused
            // entry gets no position, so later stops cannot name it.
            ids.push_back(links.m_sId);
            continue;
        }
        auto document = std::make_shared<oxXML>();
        if (text.IsEmpty() || !document->Parse(text.c_str()))
        {
            OX_ERROR(k_SceneModule, "Scene creation: the definition of the entity <%s> does not read, left out",
                     name.c_str());
            ++m_uRefusedEntries;
            continue;
        }
        m_vEntityNames.push_back(name);
        m_vEntityDocuments.push_back(document);
        m_vEntityPlacements.push_back(placement);
        m_vEntityLinks.push_back(links);
        ids.push_back(links.m_sId);
    }
    return true;
}

namespace
{
// Whitespace-separated finite numbers; false for anything else or more than the limit.
bool ReadSceneNumbers(const char* text, std::vector<f32>& out, size_t limit)
{
    // Commas separate as blanks do, and empty text succeeds with no numbers, so each caller checks
    // the count itself. "10, 20 5" gives three numbers; "1;2" fails at the semicolon.
    out.clear();
    const char* at = text;
    while (true)
    {
        while (*at == ' ' || *at == '\t' || *at == '\n' || *at == '\r' || *at == ',')
            ++at;
        if (!*at)
            return true;
        char* end = nullptr;
        const double value = std::strtod(at, &end);
        // Testing the size before the push makes one number more than the limit a failure, not a
        // silent cut. A magnitude of exactly 1.0e7 still passes.
        if (end == at || !std::isfinite(value) || std::fabs(value) > 1.0e7 || out.size() >= limit)
            return false;
        out.push_back((f32)value);
        at = end;
    }
}

// The scene is centred on the origin, as the collision grid and the layers lay it.
bool InsideScene(const P3f& point, const sbSceneDimension& scene)
{
    // The border counts as inside: a scene 1000 wide accepts x from -500 to 500. The height is not
    // tested.
    return std::fabs(point.x) <= 0.5f * scene.m_fX && std::fabs(point.y) <= 0.5f * scene.m_fY;
}
} // namespace

bool sbSceneCreationSettings::s_ReadPlacement(const oxXMLElement& entry, const sbSceneDimension& scene,
                                              sbScenePlacement& out, oxString& reason)
{
    // An entry without any of the three attributes succeeds with this default placement. After a
    // failure out may hold some points already, so its content counts only when true is returned.
    out = sbScenePlacement();
    const oxXMLAttribute* position = entry.FindAttribute("Position");
    const oxXMLAttribute* facing = entry.FindAttribute("Facing");
    const oxXMLAttribute* points = entry.FindAttribute("Points");
    std::vector<f32> numbers;
    if (points)
    {
        if (position || facing)
        {
            reason = "Points with Position or Facing";
            return false;
        }
        // The limit is in numbers, two for each point. Four numbers are the least, as a line needs
        // two points; an odd count means a point without its y.
        if (!ReadSceneNumbers(points->GetValue(), numbers, 2u * sbScenePlacement::E_MAX_POINTS) ||
            numbers.size() % 2 != 0 || numbers.size() < 4)
        {
            reason = "Points: two to 256 pairs of numbers x y";
            return false;
        }
        for (size_t i = 0; i + 1 < numbers.size(); i += 2)
        {
            const P3f point(numbers[i], numbers[i + 1], 0.0f);
            if (!InsideScene(point, scene))
            {
                reason = "Points: a point outside the scene";
                return false;
            }
            // Only neighbours are compared, and exactly, so a line may return to its first point
            // as long as another lies between.
            if (!out.m_vPoints.empty() && out.m_vPoints.back().x == point.x && out.m_vPoints.back().y == point.y)
            {
                reason = "Points: two equal points in a row";
                return false;
            }
            out.m_vPoints.push_back(point);
        }
        // The kind is set after the last check, once every point has been accepted.
        out.m_uKind = sbScenePlacement::E_POINTS;
        return true;
    }
    if (!position)
    {
        if (facing)
        {
            reason = "Facing without Position";
            return false;
        }
        return true;
    }
    if (!ReadSceneNumbers(position->GetValue(), numbers, 3) || numbers.size() < 2)
    {
        reason = "Position: two or three numbers x y [z]";
        return false;
    }
    // A missing z becomes 0. The point is copied out here because the facing is read into the same
    // numbers vector below.
    const P3f point(numbers[0], numbers[1], numbers.size() > 2 ? numbers[2] : 0.0f);
    if (!InsideScene(point, scene))
    {
        reason = "Position: outside the scene";
        return false;
    }
    out.m_vPoints.push_back(point);
    if (facing)
    {
        if (!ReadSceneNumbers(facing->GetValue(), numbers, 2) || numbers.size() != 2)
        {
            reason = "Facing: two numbers dx dy";
            return false;
        }
        const f32 length = std::sqrt(numbers[0] * numbers[0] + numbers[1] * numbers[1]);
        // Guards the division below. Facing "3 4" has length 5 and is stored as (0.6, 0.8).
        if (!(length > 1.0e-6f))
        {
            reason = "Facing: a direction of no length";
            return false;
        }
        out.m_vFacing = P2f(numbers[0] / length, numbers[1] / length);
    }
    out.m_uKind = sbScenePlacement::E_POINT;
    return true;
}

namespace
{
bool IsSceneIdChar(char c)
{
    // None of these characters is a separator, so an Id is a single word in a Stops list.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool IsSceneIdSeparator(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ','; }
} // namespace

// Reads the entry's own Id and the earlier entities it stops at. ids holds the Ids of the entries
// kept so far, so a stop cannot name a later entry or the entry itself.
bool sbSceneCreationSettings::s_ReadLinks(const oxXMLElement& entry, const std::vector<oxString>& ids,
                                          sbSceneLinks& out, oxString& reason)
{
    out = sbSceneLinks();
    if (const oxXMLAttribute* id = entry.FindAttribute("Id"))
    {
        const std::string text(id->GetValue() ? id->GetValue() : "");
        // An empty Id attribute is refused, while a missing one leaves the Id empty and the entity
        // cannot be named as a stop.
        bool valid = !text.empty() && text.size() <= sbSceneLinks::E_MAX_ID_LENGTH;
        for (char c : text)
            valid = valid && IsSceneIdChar(c);
        if (!valid)
        {
            reason = "Id: one to 31 letters, digits, '_' or '-'";
            return false;
        }
        // The comparison is case-sensitive. The Id of an entry that was left out is not in the
        // list and may be used again.
        for (const oxString& listed : ids)
            if (std::strcmp(listed.c_str(), text.c_str()) == 0)
            {
                reason = "Id: given to an earlier entry";
                return false;
            }
        out.m_sId = text.c_str();
    }
    const oxXMLAttribute* stops = entry.FindAttribute("Stops");
    if (!stops)
        return true;
    if (entry.FindAttribute("Position") || entry.FindAttribute("Facing") || entry.FindAttribute("Points"))
    {
        reason = "Stops with Position, Facing or Points";
        return false;
    }
    const char* at = stops->GetValue() ? stops->GetValue() : "";
    while (true)
    {
        while (*at && IsSceneIdSeparator(*at))
            ++at;
        if (!*at)
            break;
        const char* end = at;
        while (*end && !IsSceneIdSeparator(*end))
            ++end;
        const std::string name(at, end);
        at = end;
        // Checked before the push, so the list can reach E_MAX_STOPS but one name more is refused.
        if (out.m_vuStops.size() >= sbSceneLinks::E_MAX_STOPS)
        {
            reason = "Stops: two to 64 Ids";
            return false;
        }
        // The size of ids stands for "not found", as no valid index can equal it; the loop ends at
        // the first match.
        u32 found = (u32)ids.size();
        for (u32 i = 0; i < (u32)ids.size() && found == (u32)ids.size(); ++i)
            if (!ids[i].IsEmpty() && std::strcmp(ids[i].c_str(), name.c_str()) == 0)
                found = i;
        if (found == (u32)ids.size())
        {
            // The unknown name comes from the file and can be of any length, so the message takes
            // just its beginning.
            reason =
                ("Stops: <" + name.substr(0, sbSceneLinks::E_MAX_ID_LENGTH + 1) + "> is the Id of no earlier entry")
                    .c_str();
            return false;
        }
        for (u32 listed : out.m_vuStops)
            if (listed == found)
            {
                reason = ("Stops: <" + name + "> twice").c_str();
                return false;
            }
        // Stops are kept as indices, in the order of the text: with the Ids "a", "" and "b", the
        // list "b a" is stored as 2, 0.
        out.m_vuStops.push_back(found);
    }
    // Also catches an empty Stops attribute, which leaves the loop above with no stop at all.
    if (out.m_vuStops.size() < 2)
    {
        reason = "Stops: two to 64 Ids";
        return false;
    }
    return true;
}

// --- scene -------------------------------------------------------------------------

sbScene::sbScene() = default;

sbScene::~sbScene() { Exit(); }

// May be called again: settings that exist already are kept with what they have read.
bool sbScene::Init()
{
    if (!m_pCreationSettings)
        m_pCreationSettings = OX_NEW(E_POOL_SIM) sbSceneCreationSettings();
    return true;
}

bool sbScene::Exit()
{
    if (m_pCreationSettings)
        OX_DELETE(m_pCreationSettings);
    // Clearing the pointer lets Exit run twice, as it does when the destructor follows an explicit
    // call.
    m_pCreationSettings = nullptr;
    return true;
}

bool sbScene::ReadSettings(const oxXMLElement* element)
{
    if (!m_pCreationSettings)
        Init();
    if (!m_pCreationSettings->Read(element))
        return false;
    // A copy is taken, so a later SetDimension changes the scene and not the settings. When the
    // read fails, the scene keeps its former dimension, although the settings have been reset.
    m_oDimension = m_pCreationSettings->GetSceneDimension();
    return true;
}

void sbScene::SetDimension(f32 x, f32 y, f32 z)
{
    m_oDimension.m_fX = x;
    m_oDimension.m_fY = y;
    m_oDimension.m_fZ = z;
}

void sbScene::MarkCreated()
{
    // The count is set to 1, not raised, so a repeated call changes nothing.
    m_iCreated = 1;
    m_uCreationCount = 1;
}

void sbScene::MarkDestroyed()
{
    m_iCreated = 0;
    m_uCreationCount = 0;
}

// Saves and loads through the same calls. The values travel in local copies and reach the scene
// only after a complete load, so a failed one leaves the scene as it was.
bool sbScene::SceneSerialize(oxStreamIO& stream, cbSave&)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const bool reading = stream.IsLoading();
    sbSceneDimension dimension = m_oDimension;
    bool complete = stream.SerializeF32(dimension.m_fX) == 1 && stream.SerializeF32(dimension.m_fY) == 1 &&
                    stream.SerializeF32(dimension.m_fZ) == 1;
    u32 count = m_uCreationCount;
    // A version 0 chunk holds the dimension alone; its creation count becomes 1 below.
    if (tag.GetVersion() >= 1)
        complete = stream.SerializeU32(count) == 1 && complete;
    if (!reading)
        return complete;
    if (!complete)
        return false;
    m_oDimension = dimension;
    // Set directly, since MarkCreated would also put the count back to 1.
    m_iCreated = 1;
    // The count is the city's own: a load goes on with it, so a city saved, loaded
    // and saved again writes what it would have written without the load.
    m_uCreationCount = tag.GetVersion() >= 1 ? count : 1;
    return true;
}

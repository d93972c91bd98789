/*
 * Keeps the editable values of one building prototype, shows them as a model and a base box, and
 * carries them between the component, the loaded prototype and its XML file. The property set ties
 * these together: loading and saving look up the same path names on each side and pass the values
 * as text. SerializeFile checks the path and hands on to LoadFile or SaveFile, and a save needs
 * the prototype pointer that an earlier load left behind. While either runs, m_bBusy holds back
 * changes of the displayed model, so a load builds it once at its end. Layout files stand outside
 * the property set and are read from and written to the XML directly.
 */
#include "ebCoEditedPrototype.h"

#include <cfloat>
#include <cstring>
#include <string>

#include "ceEntity.h"
#include "ceEntityManager.h"
#include "ceEntityPrototype.h"
#include "doBuilding.h"
#include "doModelObject.h"
#include "doObjectDesc.h"
#include "doTObjectCollection.h"
#include "mpBaseVariable.h"
#include "mpIterator.h"
#include "mpProperty.h"
#include "mpPropertyManager.h"
#include "mpPropertySet.h"
#include "mpRestriction.h"
#include "mpXMLSerializer.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxPath.h"
#include "oxXML.h"
#include "sltLayoutDefinition.h"

MP_IMPLEMENT_PROPERTY_SET(ebCoEditedPrototype)
MP_IMPLEMENT_PROPERTY_ACCESSORS(ebCoEditedPrototype, GetProperties)

namespace
{
// The paths shared with an entity prototype file, copied both ways by SerializeFile.
const char* const k_aPrototypePaths[] = {
    "Display/Model",
    "Display/Placeholder",
    "Display/Fundament/Model",
    "Display/Fundament/Use",
    "EntityPosition/CollisionShape/Dimension",
    "EntityPosition/CollisionShape/Height",
    "TransportLine/Dimension",
    "Layouts/UndefinedAdjustHeight",
};

constexpr const char* k_szChannel = "EDITOR";

// One side at or below FLT_EPSILON is enough, so (4, 0) and any negative side count as no
// footprint.
bool IsDegenerate(const P2f& d) { return d.x <= FLT_EPSILON || d.y <= FLT_EPSILON; }

// Matches the text anywhere in the name and with exact case: "LayoutFile1" and "LayoutFile12" both
// count, while UndefinedAdjustHeight, which shares the Layouts node, does not.
bool IsLayoutFileElement(const oxXMLElement* element)
{
    return element && std::strstr(element->GetName(), "LayoutFile") != nullptr;
}

bool EqualsNoCase(const oxString& a, const oxString& b)
{
    const char* x = a.c_str();
    const char* y = b.c_str();
    return ::strcasecmp(x ? x : "", y ? y : "") == 0;
}
} // namespace

// The names here must equal those in k_aPrototypePaths, because LoadFile and SaveFile find the
// properties by that text. A path listed there but not added here has no variable to copy and is
// skipped without a message.
void ebCoEditedPrototype::s_FillPropertySet(mpPropertySet<ebCoEditedPrototype>& set)
{
    const mpRestrictionPtr models =
        mpRestriction<oxString>::MakeFileFilter(oxString("./Data/Gfx/Building"), "*.sg;*.mesh;*.sgbin");
    const auto restrict = [&models](mpProperty* node) {
        if (mpBaseVariable* variable = node ? node->GetRawVariable() : nullptr)
            variable->SetRestriction(models);
    };
    restrict(set.AddVariable("Display/Model", &ebCoEditedPrototype::GetDisplayModel,
                             &ebCoEditedPrototype::SetDisplayModel, 0, ""));
    restrict(set.AddVariable("Display/Placeholder", &ebCoEditedPrototype::GetPlaceholder,
                             &ebCoEditedPrototype::SetPlaceholder, 0, ""));
    restrict(set.AddVariable("Display/Fundament/Model", &ebCoEditedPrototype::GetFundamentModel,
                             &ebCoEditedPrototype::SetFundamentModel, 0, ""));
    set.AddVariable("Display/Fundament/Use", &ebCoEditedPrototype::GetFundamentUse,
                    &ebCoEditedPrototype::SetFundamentUse, 0, "");
    set.AddVariable("EntityPosition/CollisionShape/Dimension", &ebCoEditedPrototype::GetCollisionShapeDimension,
                    &ebCoEditedPrototype::SetCollisionShapeDimension, 0, "");
    set.AddVariable("EntityPosition/CollisionShape/Height", &ebCoEditedPrototype::GetCollisionShapeHeight,
                    &ebCoEditedPrototype::SetCollisionShapeHeight, 0, "");
    set.AddVariable("TransportLine/Dimension", &ebCoEditedPrototype::GetTransportLineDimension,
                    &ebCoEditedPrototype::SetTransportLineDimensionP2, 0, "");
    set.AddVariable("Layouts/UndefinedAdjustHeight", &ebCoEditedPrototype::m_bUndefinedAdjustHeight, 0, "");
}

ebCoEditedPrototype::ebCoEditedPrototype() { BindPool("EBCOEDITEDPROTOTYPE"); }

ebCoEditedPrototype::~ebCoEditedPrototype() = default;

bool ebCoEditedPrototype::OnCreate(ceEntity*, ceEntityPrototype*) { return true; }

// Both display objects carry this component as their owner, so they are taken out of their
// collections before the component goes.
bool ebCoEditedPrototype::OnDestroy()
{
    ClearLayoutFiles();
    DestroyModel();
    DestroyBase();
    return true;
}

void ebCoEditedPrototype::OnEnable(bool) {}

bool ebCoEditedPrototype::Serialize(oxStreamIO&, cbSave*) { return true; }

bool ebCoEditedPrototype::s_IsEditablePath(const char* path)
{
    if (!path || !oxIsConfinedPath(path))
        return false;
    std::string folded = oxFoldPath(path);
    for (char& c : folded)
        c = (char)std::tolower((unsigned char)c);
    // rfind with position 0 is a starts-with test. "Data/Design/House.xml" folds to lower case and
    // passes; the bare 12-character prefix fails the size test, since it names no file.
    return folded.rfind("data/design/", 0) == 0 && folded.size() > std::strlen("data/design/");
}

s32 ebCoEditedPrototype::GetSceneIndex() const { return GetEntity() ? GetEntity()->GetScene() : 0; }

void ebCoEditedPrototype::SetDisplayModel(const oxString& path)
{
    // A path that differs only in case counts as unchanged: the old spelling stays and the model
    // is not rebuilt.
    if (EqualsNoCase(path, m_strDisplayModel))
        return;
    m_strDisplayModel = path;
    // Choosing a model also switches the view to it, as SetPlaceholder does for the placeholder.
    // During a load this call does nothing, and only the path is kept.
    SetDisplayMode(false);
}

void ebCoEditedPrototype::SetPlaceholder(const oxString& path)
{
    if (EqualsNoCase(path, m_strPlaceholder))
        return;
    m_strPlaceholder = path;
    SetDisplayMode(true);
}

// The collection removes the object; the pointer is cleared even when there is no collection, so
// that a second call finds nothing to do.
void ebCoEditedPrototype::DestroyModel()
{
    if (!m_pModel)
        return;
    if (doTObjectCollection<doBuilding>* buildings = doTObjectCollection<doBuilding>::s_GetInstance(true))
        buildings->Remove(m_pModel);
    m_pModel = nullptr;
}

void ebCoEditedPrototype::DestroyBase()
{
    if (!m_pBase)
        return;
    if (doTObjectCollection<doGraphNode>* nodes = doTObjectCollection<doGraphNode>::s_GetInstance(true))
        nodes->Remove(m_pBase);
    m_pBase = nullptr;
}

// Overwrites m_pBase without looking at it, so callers run DestroyBase first or the former box
// would stay in the collection.
void ebCoEditedPrototype::MakeBase(const P3f& position, const P3f& scale)
{
    doTObjectCollection<doGraphNode>* nodes = doTObjectCollection<doGraphNode>::s_GetInstance(true);
    if (!nodes)
        return;
    doObjectDesc desc;
    desc.m_strResourceFile = s_szBaseModel;
    desc.m_oTransform.m_Position = position;
    desc.m_oTransform.m_Scale = scale;
    desc.m_iScene = GetSceneIndex();
    m_pBase = nodes->Create(desc);
    if (m_pBase)
        m_pBase->SetOwner(static_cast<ceComponent*>(this));
}

void ebCoEditedPrototype::SetCollisionShapeDimension(const P2f& d)
{
    if (d.x == m_vCollisionShapeDimension.x && d.y == m_vCollisionShapeDimension.y)
        return;
    m_vCollisionShapeDimension = d;
    // One base box serves both footprints. Clearing this one leaves the box alone while the
    // transport line still has a size; with two valid sizes the one set last is shown.
    if (IsDegenerate(d) && !IsDegenerate(m_vTransportLineDimension))
        return; // the base keeps showing the transport line
    DestroyBase();
    if (IsDegenerate(d))
        return;
    // The unit box is scaled to the footprint and 5 high. Centred at z -2.52 it reaches from -5.02
    // to -0.02, so its top lies just under the ground plane.
    MakeBase(P3f(0.0f, 0.0f, -2.52f), P3f(d.x, d.y, 5.0f));
}

void ebCoEditedPrototype::SetTransportLineDimension(f32 width, f32 length)
{
    const P2f d(width, length);
    if (d.x == m_vTransportLineDimension.x && d.y == m_vTransportLineDimension.y)
        return;
    m_vTransportLineDimension = d;
    if (IsDegenerate(d) && !IsDegenerate(m_vCollisionShapeDimension))
        return; // the base keeps showing the collision shape
    DestroyBase();
    if (IsDegenerate(d))
        return;
    // Here x starts at the origin instead of being centred on it: width 2 and length 8 give a box
    // from x 0 to 2, y -4 to 4 and z -5 to 0.
    MakeBase(P3f(width * 0.5f, 0.0f, -2.5f), P3f(width, length, 5.0f));
}

void ebCoEditedPrototype::SetDisplayMode(bool placeholder)
{
    // Neither the mode nor the model changes while busy, so the mode chosen before a load is the
    // one LoadFile shows when it is done.
    if (m_bBusy)
        return;
    m_bDisplayMode = placeholder;
    ReloadDisplay();
}

void ebCoEditedPrototype::ReloadDisplay()
{
    // The old model goes first, so an empty path or a failed creation leaves nothing on show
    // instead of the previous model.
    DestroyModel();
    const oxString& path = m_bDisplayMode ? m_strPlaceholder : m_strDisplayModel;
    if (path.IsEmpty())
        return;
    doTObjectCollection<doBuilding>* buildings = doTObjectCollection<doBuilding>::s_GetInstance(true);
    if (!buildings)
        return;
    doObjectDesc desc;
    desc.m_strResourceFile = path;
    desc.m_iScene = GetSceneIndex();
    m_pModel = buildings->Create(desc);
    if (!m_pModel)
        return;
    m_pModel->SetOwner(static_cast<ceComponent*>(this));
    // A model that did not load shows an empty stand-in whose height means nothing.
    if (m_pModel->IsModelLoaded())
        m_fCollisionShapeHeight = m_pModel->GetHeight() + 5.0f;
}

void ebCoEditedPrototype::LoadDisplay(oxString path)
{
    if (path.IsEmpty())
    {
        m_strDisplayModel.Clear();
        m_strPlaceholder.Clear();
        SetDisplayMode(false);
        return;
    }
    // The file is parsed before the members are touched, so an unreadable one leaves the present
    // paths and display as they are.
    oxXML document;
    oxXMLElement* root = document.LoadFromFile(path.c_str()) ? document.GetFirstChild() : nullptr;
    if (!root)
    {
        OX_ERROR(k_szChannel, "[ebCoEditedPrototype] <%s> could not be read", path.c_str());
        return;
    }
    m_strDisplayModel.Clear();
    m_strPlaceholder.Clear();
    if (const oxXMLElement* model = root->FindPath("Display/Model"))
        m_strDisplayModel = model->GetData();
    if (const oxXMLElement* placeholder = root->FindPath("Display/Placeholder"))
        m_strPlaceholder = placeholder->GetData();
    // The paths were assigned directly and not through their setters, so the display has to be
    // rebuilt here. m_pEditedPrototype is left alone: showing a file this way does not make it the
    // one a save updates.
    SetDisplayMode(false);
}

bool ebCoEditedPrototype::SerializeFile(const oxString& path, bool save)
{
    if (!s_IsEditablePath(path.c_str()))
    {
        OX_ERROR(k_szChannel, "[ebCoEditedPrototype] <%s> is not a design file below Data/Design", path.c_str());
        return false;
    }
    return save ? SaveFile(path) : LoadFile(path);
}

// Takes the property values from the prototype held by the entity manager, but the layout file
// names from the XML itself. Without a prototype it stops early and leaves m_pEditedPrototype
// null, which makes later saves refuse.
bool ebCoEditedPrototype::LoadFile(const oxString& path)
{
    m_bBusy = true;
    // Both sizes are zeroed so that a prototype without them does not inherit the last one's.
    // After the first call a remaining transport line may still hold the base; the second call
    // finds both empty and removes it.
    SetCollisionShapeDimension(P2f(0.0f, 0.0f));
    SetTransportLineDimension(0.0f, 0.0f);
    ceEntityManager* entities = ceEntityManager::s_FindInstance();
    m_pEditedPrototype = entities ? entities->GetPrototype(path.c_str()) : nullptr;
    if (!m_pEditedPrototype)
    {
        m_bBusy = false;
        OX_ERROR(k_szChannel, "[ebCoEditedPrototype] <%s> is not a prototype", path.c_str());
        return false;
    }
    for (const char* name : k_aPrototypePaths)
    {
        mpBaseVariable* source = m_pEditedPrototype->GetProperty(name);
        mpProperty* node = GetProperty(name);
        mpBaseVariable* target = node ? node->GetVariable(this) : nullptr;
        oxString text;
        // A value passes only when both sides have the path and the source turns into text;
        // otherwise the component keeps what it had.
        if (source && target && source->ToString(text))
            target->FromString(text);
    }
    oxXML document;
    const bool parsed = document.LoadFromFile(path.c_str()) && document.GetFirstChild();
    // The flag has to drop before SetDisplayMode below, which would otherwise return without
    // building the model.
    m_bBusy = false;
    ClearLayoutFiles();
    if (!parsed)
    {
        OX_ERROR(k_szChannel, "[ebCoEditedPrototype] <%s> could not be read: no layout files", path.c_str());
        SetDisplayMode(m_bDisplayMode);
        return false;
    }
    if (const oxXMLElement* layouts = document.GetFirstChild()->FindPath("Layouts"))
        for (const oxXMLElement* child = layouts->GetFirstChild(); child; child = child->GetNextSibling())
            if (IsLayoutFileElement(child))
                AddLayoutFile(oxString(child->GetData()), oxString());
    SetDisplayMode(m_bDisplayMode);
    return true;
}

// Rereads the file and changes only the shared paths in the tree made from it, so the other
// properties in that tree are written back as they were read. Each failure before the final
// SaveToFile returns with the file on disk untouched.
bool ebCoEditedPrototype::SaveFile(const oxString& path)
{
    m_bBusy = true;
    if (!m_pEditedPrototype)
    {
        m_bBusy = false;
        OX_ERROR(k_szChannel, "[ebCoEditedPrototype] no prototype is loaded: <%s> is not written", path.c_str());
        return false;
    }
    oxXML current;
    oxXMLElement* currentRoot = current.LoadFromFile(path.c_str()) ? current.GetFirstChild() : nullptr;
    if (!currentRoot)
    {
        m_bBusy = false;
        OX_ERROR(k_szChannel, "[ebCoEditedPrototype] <%s> could not be read: it is not written", path.c_str());
        return false;
    }
    mpPropertyTree file;
    mpProperty* fileRoot = file.EnsureRoot();
    // The tree belongs to no live object, so its variables are reached through this placeholder.
    // Reading, changing and writing must use the same one, or the changes would not reach the
    // output.
    void* placeholder = mpPropertyTree::s_GetPlaceholderInstance();
    if (!fileRoot || !mpSerializeXML(*fileRoot, currentRoot, 1, placeholder))
    {
        m_bBusy = false;
        OX_ERROR(k_szChannel, "[ebCoEditedPrototype] <%s> could not be read: it is not written", path.c_str());
        return false;
    }
    for (const char* name : k_aPrototypePaths)
    {
        mpProperty* node = GetProperty(name);
        mpBaseVariable* source = node ? node->GetVariable(this) : nullptr;
        oxString text;
        if (!source || !source->ToString(text))
            continue;
        mpProperty* fileNode = file.FindByPath(name);
        mpBaseVariable* fileVariable = fileNode ? fileNode->GetVariable(placeholder) : nullptr;
        mpBaseVariable* prototypeVariable = m_pEditedPrototype->GetProperty(name);
        // A path missing from the file is not added to it, even when the component holds a value
        // for it.
        if (!fileVariable || !prototypeVariable)
            continue; // only paths present on both sides
        fileVariable->FromString(text);
        // The loaded prototype gets the same text as the file tree, so both agree without another
        // load.
        prototypeVariable->FromString(text);
    }
    oxXML document;
    oxXMLElement* root = document.AddChild(currentRoot->GetName());
    const bool written = root && mpSerializeXML(*fileRoot, root, 2, placeholder);
    m_bBusy = false;
    if (!written)
    {
        OX_ERROR(k_szChannel, "[ebCoEditedPrototype] <%s> could not be written", path.c_str());
        return false;
    }
    oxXMLElement* layouts = root->FindPath("Layouts");
    if (layouts)
    {
        for (oxXMLElement* child = layouts->GetFirstChild(); child;)
        {
            // The sibling is fetched before the child may be removed, as its links cannot be
            // relied on afterwards.
            oxXMLElement* next = child->GetNextSibling();
            if (IsLayoutFileElement(child))
                layouts->RemoveChild(child);
            child = next;
        }
    }
    else
        layouts = root->AddChild("Layouts");
    // The old elements are gone by now and the list is numbered afresh from 1. With the second of
    // three files removed, the rest become LayoutFile1 and LayoutFile2, with no gap.
    for (size_t i = 0; i < m_vLayoutFiles.size(); ++i)
    {
        const std::string name = "LayoutFile" + std::to_string(i + 1);
        layouts->AddChild(name.c_str(), m_vLayoutFiles[i].c_str());
    }
    return document.SaveToFile(path.c_str(), true, oxEXMLOutput_INDENTED);
}

void ebCoEditedPrototype::AddLayoutFile(const oxString& path, const oxString& templateName)
{
    // A template asks for the file to be written when it is missing: only where the editor may write.
    if (!templateName.IsEmpty() && !s_IsEditablePath(path.c_str()))
    {
        OX_ERROR(k_szChannel, "[ebCoEditedPrototype] <%s> is not a layout file below Data/Design", path.c_str());
        return;
    }
    // The template matters only for a missing file; an existing one is listed as it stands. If the
    // template cannot be loaded or serialized, the path is not listed either.
    if (!templateName.IsEmpty() && !oxFileFunc::FileExist(path))
    {
        sltLayoutDefinition definition;
        oxXML document;
        oxXMLElement* root = document.AddChild("Prototype");
        if (!definition.SetBaseFileName(templateName) || !root || !definition.Serialize(root, true))
        {
            OX_ERROR(k_szChannel, "[ebCoEditedPrototype] no layout <%s> to start <%s> from", templateName.c_str(),
                     path.c_str());
            return;
        }
        document.SaveToFile(path.c_str(), true, oxEXMLOutput_INDENTED);
    }
    // Duplicates are not filtered out: a path added twice is listed twice, and RemoveLayoutFile
    // takes out only the first match.
    m_vLayoutFiles.push_back(path);
}

void ebCoEditedPrototype::RemoveLayoutFile(const oxString& path)
{
    for (std::vector<oxString>::iterator it = m_vLayoutFiles.begin(); it != m_vLayoutFiles.end(); ++it)
        if (EqualsNoCase(*it, path))
        {
            m_vLayoutFiles.erase(it);
            return;
        }
}

void ebCoEditedPrototype::ClearLayoutFiles() { m_vLayoutFiles.clear(); }

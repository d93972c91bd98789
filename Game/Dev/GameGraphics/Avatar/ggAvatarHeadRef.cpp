/*
 * Reads the bone constraints of an avatar from XML, binds each entry to a scene node and adds a
 * right-side mirror for left-side bones. Load and LoadText empty the set first, parse into the
 * document the object owns, then go through LoadDocument and ReadEntry to AddMirror. The bones are
 * owned through m_vpBones, and their constraints are given elements of the document, so the bones
 * are deleted before it. The other methods answer text queries, collect the names of changed bones
 * and serialize the bones in list order.
 */
#include "ggAvatarHeadRef.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ggAvatarHeadTypes.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxSerializeTag.h"
#include "oxStreamIO.h"
#include "oxXML.h"
#include "sgGraphEngine.h"

namespace
{
// Null stands for a missing attribute, and each caller chooses its own substitute.
const char* AttributeOf(const oxXMLElement& element, const char* name)
{
    const oxXMLAttribute* attribute = element.FindAttribute(name);
    return attribute ? attribute->GetValue() : nullptr;
}

// The first child of that name (any case), or null.
oxXMLElement* ChildNamed(const oxXMLElement& element, const char* name)
{
    for (oxXMLElement* child = element.GetFirstChild(); child; child = child->GetNextSibling())
        if (strcasecmp(child->GetName(), name) == 0)
            return child;
    return nullptr;
}

// The number of a limit element's text; a missing or unreadable one is reported and reads 0.
f32 ReadLimit(const oxXMLElement* element, const char* what, const oxString& bone)
{
    const char* text = element ? element->GetData() : nullptr;
    char* end = nullptr;
    // strtof sets errno on a range error but does not clear it, so an old value would make a good
    // number look unreadable.
    errno = 0;
    const f32 value = text ? std::strtof(text, &end) : 0.f;
    // No digits at all, or a value out of float's range such as "1e50", is refused. Text after a
    // number is ignored: "12.5deg" reads as 12.5.
    if (!text || end == text || errno == ERANGE)
    {
        OX_ERROR("GAMEGRAPHICS", "ggAvatarHeadRef: the %s of a constraint of bone \"%s\" is not a number; 0 is used",
                 what, bone.c_str());
        return 0.f;
    }
    return value;
}

// Lists a node before its children, so a search through the list meets a parent before its
// descendants. The depth limit bounds the recursion, and the first null child ends a node's list.
void CollectPreOrder(const sgNodePtr& root, oxVector<sgNodePtr>& out, u32 depth = 0)
{
    if (!root || depth >= sgMaxGraphDepth)
        return;
    out.push_back(root);
    for (u32 i = 0;; ++i)
    {
        const sgNodePtr child = root->FindChild(i);
        if (!child)
            break;
        CollectPreOrder(child, out, depth + 1);
    }
}
} // namespace

ggAvatarHeadRef::ggAvatarHeadRef() : m_pDocument(OX_NEW(0) oxXML()) {}

// The bones go first, because their constraints were given elements that belong to the document.
ggAvatarHeadRef::~ggAvatarHeadRef()
{
    Clear();
    OX_DELETE(m_pDocument);
}

// Left bones and their mirrors are separate entries of the list, so this one loop deletes both.
// Bone pointers obtained earlier are invalid afterwards.
void ggAvatarHeadRef::Clear()
{
    for (ggAvatarHeadBone* bone : m_vpBones)
        OX_DELETE(bone);
    m_vpBones.clear();
    m_vChangedBones.clear();
}

oxString ggAvatarHeadRef::GetFilePath(u8 sex)
{
    char path[128];
    std::snprintf(path, sizeof(path), "%s/%s/%s_Avatar.xml", ggAvatarHeadTypes::k_DataFolder,
                  ggAvatarHeadTypes::GetSexFolder(sex), ggAvatarHeadTypes::GetSexCode(sex));
    return oxString(path);
}

// The comparison is case-sensitive, and anything but the two known words, a missing attribute
// included, counts as scale.
s32 ggAvatarHeadRef::KindOfText(const char* type)
{
    if (type && std::strcmp(type, "Position") == 0)
        return ggEAvatarBoneConstraintKind_TRANSLATION;
    if (type && std::strcmp(type, "Rotation") == 0)
        return ggEAvatarBoneConstraintKind_ROTATION;
    return ggEAvatarBoneConstraintKind_SCALE;
}

// Returns the position in the table, so "XZ" gives 4; 6 stands for a missing or unknown axis.
s32 ggAvatarHeadRef::AxisOfText(const char* axis)
{
    static const char* const kAxes[] = {"X", "Y", "Z", "XY", "XZ", "YZ"};
    for (s32 i = 0; axis && i < 6; ++i)
        if (std::strcmp(axis, kAxes[i]) == 0)
            return i;
    return 6;
}

// KindOfText yields nothing outside this range, which is why ReadEntry uses the result without a
// null test. The axis mode starts as 6, the value AxisOfText gives for no match.
ggAvatarHeadBoneConstraint* ggAvatarHeadRef::CreateConstraint(s32 kind)
{
    if (kind < ggEAvatarBoneConstraintKind_TRANSLATION || kind > ggEAvatarBoneConstraintKind_SCALE)
        return nullptr;
    return OX_NEW(0) ggAvatarHeadBoneConstraint((ggEAvatarBoneConstraintKind)kind, 6, sgNodePtr());
}

// With an engine the search is left to it; without one the tree under the avatar is walked and the
// first node of that name wins. A null avatar or an empty name finds nothing.
sgNodePtr ggAvatarHeadRef::FindNode(const sgNodePtr& avatar, sgGraphEngine* engine, const oxString& name) const
{
    if (!avatar || name.IsEmpty())
        return sgNodePtr();
    if (engine)
    {
        sgNodePtr found;
        return engine->FindNodeByName(found, name, avatar);
    }
    oxVector<sgNodePtr> nodes;
    CollectPreOrder(avatar, nodes);
    for (const sgNodePtr& node : nodes)
        if (node->IsNamed(name))
            return node;
    return sgNodePtr();
}

bool ggAvatarHeadRef::Load(const sgNodePtr& avatar, sgGraphEngine* engine, u8 sex)
{
    // Comes before the file is looked for, so a failed load leaves an empty set and not the bones
    // of the previous avatar.
    Clear();
    const oxString path = GetFilePath(sex);
    const bool exists = oxFileFunc::FileExist(path);
    OX_ASSERT_TEXT(exists, "GAMEGRAPHICS", "mcFileFunc::FileExist(strBonesConstraintsFile)",
                   "Avatar Editor bones contraints xml file \"%s\" does not exist.", path.c_str());
    // Tested again after the assertion, so that a missing file ends the load even where the
    // assertion lets execution continue.
    if (!exists)
        return false;
    if (!m_pDocument->LoadFromFile(path.c_str()))
    {
        OX_ERROR("GAMEGRAPHICS", "ggAvatarHeadRef::Load: %s cannot be read: %s", path.c_str(),
                 m_pDocument->GetLastError().c_str());
        return false;
    }
    LoadDocument(*m_pDocument, avatar, engine);
    return true;
}

bool ggAvatarHeadRef::LoadText(const char* text, const sgNodePtr& avatar, sgGraphEngine* engine)
{
    // The old bones must go before the document is parsed again, since their constraints were
    // given its elements.
    Clear();
    if (!text || !m_pDocument->Parse(text))
    {
        OX_ERROR("GAMEGRAPHICS", "ggAvatarHeadRef: the constraints document cannot be read: %s",
                 m_pDocument->GetLastError().c_str());
        return false;
    }
    LoadDocument(*m_pDocument, avatar, engine);
    return true;
}

void ggAvatarHeadRef::LoadDocument(const oxXMLElement& document, const sgNodePtr& avatar, sgGraphEngine* engine)
{
    const oxXMLElement* root = document.GetFirstChild();
    OX_ASSERT_TEXT(root, "GAMEGRAPHICS", "pSonNode", "Malformed xml file.");
    if (!root)
        return;
    // Entries sit two levels below the root; the groups between serve as containers and their
    // names are not looked at.
    for (const oxXMLElement* group = root->GetFirstChild(); group; group = group->GetNextSibling())
        for (const oxXMLElement* entry = group->GetFirstChild(); entry; entry = entry->GetNextSibling())
            ReadEntry(*entry, avatar, engine);
}

void ggAvatarHeadRef::ReadEntry(const oxXMLElement& element, const sgNodePtr& avatar, sgGraphEngine* engine)
{
    const char* boneName = AttributeOf(element, "Name");
    const sgNodePtr node = FindNode(avatar, engine, oxString(boneName ? boneName : ""));
    // An entry whose bone this avatar lacks is skipped without a report, so one document can list
    // more bones than the model has.
    if (!node)
        return;
    // The display name, by which FindBone searches, comes from "Comment"; "Name" serves to find
    // the scene node.
    const char* comment = AttributeOf(element, "Comment");
    // The set belongs to the avatar: a counted reference back to it would keep both alive.
    ggAvatarHeadBone* bone = OX_NEW(0) ggAvatarHeadBone(oxString(comment ? comment : ""), sgNodePtr());
    bone->SetBoneNode(node);
    bone->SetRef(this);
    const oxXMLElement* constraints = ChildNamed(element, "Constraints");
    OX_ASSERT_TEXT(constraints, "GAMEGRAPHICS", "pNode", "Malformed xml file.");
    // A bone without a "Constraints" element gets no constraints but still joins the list. Inside
    // the element every child is read as a constraint, whatever its name.
    for (const oxXMLElement* item = constraints ? constraints->GetFirstChild() : nullptr; item;
         item = item->GetNextSibling())
    {
        ggAvatarHeadBoneConstraint* constraint = CreateConstraint(KindOfText(AttributeOf(*item, "Type")));
        constraint->SetBone(node);
        constraint->SetAxisMode(AxisOfText(AttributeOf(*item, "Axis")));
        oxXMLElement* minimum = ChildNamed(*item, "Min");
        oxXMLElement* maximum = ChildNamed(*item, "Max");
        // The elements are handed over along with the numbers read from them, which ties the
        // constraint to the document's lifetime.
        constraint->SetLimitElements(minimum, maximum);
        constraint->SetMinimum(ReadLimit(minimum, "Min", node->GetName()));
        constraint->SetMaximum(ReadLimit(maximum, "Max", node->GetName()));
        const char* description = AttributeOf(*item, "Desc");
        constraint->SetDescription(oxString(description ? description : "No Desc."));
        bone->AddConstraint(constraint);
    }
    // Added before its mirror, so a left bone directly precedes its right one; Serialize depends
    // on this order being the same when saving and loading.
    m_vpBones.push_back(bone);
    AddMirror(*bone, avatar, engine);
}

void ggAvatarHeadRef::AddMirror(ggAvatarHeadBone& left, const sgNodePtr& avatar, sgGraphEngine* engine)
{
    std::string nodeName = left.GetBoneName().c_str();
    // The match begins at the underscore, so the letter to change is one further on: "Arm_L_Upper"
    // has it at 3 and turns index 4 into 'R'. A name without "_L_" gets no mirror.
    const size_t side = nodeName.find("_L_");
    if (side == std::string::npos)
        return;
    nodeName[side + 1] = 'R';
    const sgNodePtr node = FindNode(avatar, engine, oxString(nodeName.c_str()));
    OX_ASSERT_TEXT(node, "GAMEGRAPHICS", "pNode", "Malformed xml file.");
    std::string displayName = left.GetName().c_str();
    // A display name without "_L_" stays equal to the left bone's, and FindBone then needs its
    // side argument to tell the two apart.
    if (const size_t at = displayName.find("_L_"); at != std::string::npos)
        displayName.replace(at, 3, "_R_");
    ggAvatarHeadBone* mirror = OX_NEW(0) ggAvatarHeadBone(oxString(displayName.c_str()), left.GetBoneNode());
    mirror->SetBoneNode(node);
    mirror->SetRef(this);
    mirror->SetIsMirror(true);
    // The mirror gets constraints of its own with the same limits, so the two sides can hold
    // different values. The document's limit elements are not passed on to them.
    for (const ggAvatarHeadBoneConstraint* source : left.GetConstraints())
    {
        ggAvatarHeadBoneConstraint* copy = CreateConstraint(source->GetKind());
        copy->SetBone(node);
        copy->SetAxisMode(source->GetAxisMode());
        copy->SetMinimum(source->GetMinimum());
        copy->SetMaximum(source->GetMaximum());
        copy->SetDescription(source->GetDescription());
        mirror->AddConstraint(copy);
    }
    left.SetMirror(mirror);
    m_vpBones.push_back(mirror);
}

// Returns the first bone that matches both name and side; the pointer remains owned by the set.
ggAvatarHeadBone* ggAvatarHeadRef::FindBone(const oxString& displayName, bool rightSide) const
{
    for (ggAvatarHeadBone* bone : m_vpBones)
        if (bone->GetName() == displayName && bone->IsRightSide() == rightSide)
            return bone;
    return nullptr;
}

oxString ggAvatarHeadRef::GetAllBones() const
{
    oxString out;
    for (size_t i = 0; i < m_vpBones.size(); ++i)
    {
        // Right-side bones are left out, except that the first entry is listed whatever its side.
        if (i != 0 && m_vpBones[i]->IsRightSide())
            continue;
        // Testing the index as well keeps the separator when the first name is empty, so the
        // positions in the list still match.
        if (!out.IsEmpty() || i != 0)
            out += "|";
        out += m_vpBones[i]->GetName();
    }
    return out;
}

oxString ggAvatarHeadRef::GetBoneAllConstraints(const oxString& displayName) const
{
    oxString out;
    // The left side is searched, in keeping with the names GetAllBones lists; an unknown name
    // gives an empty text.
    const ggAvatarHeadBone* bone = FindBone(displayName, false);
    if (!bone)
        return out;
    for (const ggAvatarHeadBoneConstraint* constraint : bone->GetConstraints())
    {
        if (!out.IsEmpty())
            out += "|||";
        char text[512];
        // Fields are split by "||" and constraints by "|||". A constraint "Turn" from -10 to 10 at
        // 0 reads "nom|Turn||min|-10.000000||max|10.000000||val|0.000000".
        std::snprintf(text, sizeof(text), "nom|%s||min|%f||max|%f||val|%f", constraint->GetDescription().c_str(),
                      (double)constraint->GetMinimum(), (double)constraint->GetMaximum(),
                      (double)constraint->GetValue());
        out += text;
    }
    return out;
}

// Each name is held once, in the order of its first report, however often the bone changes before
// the list is taken.
void ggAvatarHeadRef::AddChangedBone(const oxString& boneName)
{
    for (const oxString& listed : m_vChangedBones)
        if (listed == boneName)
            return;
    m_vChangedBones.push_back(boneName);
}

oxVString ggAvatarHeadRef::TakeChangedBones()
{
    oxVString out;
    // The swap hands over the names and leaves the member empty, so a second call returns nothing
    // until another bone changes.
    out.swap(m_vChangedBones);
    return out;
}

bool ggAvatarHeadRef::Serialize(oxStreamIO& stream)
{
    oxSerializeTag tag(stream, 0);
    if (!tag.IsValid())
        return false;
    u32 count = (u32)m_vpBones.size();
    if (stream.SerializeU32(count) != 1)
        return false;
    // Loading fills existing bones and creates none, so the constraints must be loaded beforehand
    // and give the same count as when saving, mirrors included.
    if (stream.IsLoading() && count != m_vpBones.size())
    {
        OX_ERROR("GAMEGRAPHICS", "Corruption!");
        return false;
    }
    // A failed entry leaves the stream where the next one cannot be read.
    for (ggAvatarHeadBone* bone : m_vpBones)
        if (!bone->Serialize(stream))
            return false;
    return true;
}

#pragma once
// The bone constraints of an avatar: per sex, the bones of the body model the player may
// reshape, each with its allowed moves ("data/gfx/avatar/{sex folder}/{sex code}_Avatar.xml").
// Every left bone ("_L_" in its node name) gets a right-side mirror whose values follow it
// (negated for rotations and for positions along X). The set answers the avatar editor's
// queries, records the bones changed since the avatar's last skin refresh, and saves and
// loads the chosen values with the avatar stream.
#include "ggAvatarHeadBone.h"
#include "oxString.h"
#include "oxVector.h"
#include "sgNode.h"

class oxStreamIO;
class oxXML;
class oxXMLElement;
class sgGraphEngine;

class ggAvatarHeadRef
{
public:
    ggAvatarHeadRef();
    ~ggAvatarHeadRef();
    ggAvatarHeadRef(const ggAvatarHeadRef&) = delete;
    ggAvatarHeadRef& operator=(const ggAvatarHeadRef&) = delete;

    // Reads the constraints file of the sex; bones are looked up below the avatar. A missing
    // file is reported ("Avatar Editor bones contraints xml file \"%s\" does not exist.") and
    // leaves the set empty; false then, or when the document cannot be read.
    bool Load(const sgNodePtr& avatar, sgGraphEngine* engine, u8 sex);
    // The entries of a parsed document (root element, groups, bone entries, constraints). What
    // can be read is kept; a malformed part is reported ("Malformed xml file.").
    void LoadDocument(const oxXMLElement& document, const sgNodePtr& avatar, sgGraphEngine* engine);
    // Text of a constraints document held in memory; false when it does not parse.
    bool LoadText(const char* text, const sgNodePtr& avatar, sgGraphEngine* engine);

    // The first entry of the display name on the given side, or null.
    ggAvatarHeadBone* FindBone(const oxString& displayName, bool rightSide) const;
    // The left-side display names joined with "|".
    oxString GetAllBones() const;
    // "nom|%s||min|%f||max|%f||val|%f" per constraint of the left entry, joined with "|||".
    oxString GetBoneAllConstraints(const oxString& displayName) const;
    // A version 0 block: the entry count, then each entry's values. A stored count other than
    // the present one is "Corruption!": nothing more is read and the answer is false.
    bool Serialize(oxStreamIO& stream);
    // Appends the bone name unless it is listed.
    void AddChangedBone(const oxString& boneName);
    const oxVString& GetChangedBones() const { return m_vChangedBones; }
    // The changed list, emptied.
    oxVString TakeChangedBones();
    // A new constraint of kind 0 (position), 1 (rotation) or 2 (scale); null for another kind.
    static ggAvatarHeadBoneConstraint* CreateConstraint(s32 kind);
    // The constraint kind and axis of the document's "Type" and "Axis" texts.
    static s32 KindOfText(const char* type);
    static s32 AxisOfText(const char* axis);
    // The constraints file of a sex.
    static oxString GetFilePath(u8 sex);

    const oxVector<ggAvatarHeadBone*>& GetBones() const { return m_vpBones; }
    void Clear();

private:
    sgNodePtr FindNode(const sgNodePtr& avatar, sgGraphEngine* engine, const oxString& name) const;
    void ReadEntry(const oxXMLElement& element, const sgNodePtr& avatar, sgGraphEngine* engine);
    void AddMirror(ggAvatarHeadBone& left, const sgNodePtr& avatar, sgGraphEngine* engine);

    oxVString m_vChangedBones;
    oxVector<ggAvatarHeadBone*> m_vpBones;
    oxXML* m_pDocument;
};

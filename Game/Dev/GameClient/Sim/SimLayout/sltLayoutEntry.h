#pragma once
// Layout entries: the base of every entry of a building layout, and the
// junction, track and plug kinds that the track patterns read.
#include <typeinfo>

#include "ctTagContainer.h"
#include "mmPnt.h"
#include "mmTransform.h"
#include "oxFixedString.h"
#include "oxString.h"
#include "sltLayoutTypes.h"
#include "sltTrackLiveParams.h"
#include "strTrackTypes.h"

class oxXMLElement;
class sltLayoutDefinition;

class sltLayoutEntry
{
    STR_DECLARE_PROPERTY_SET(sltLayoutEntry)
public:
    sltLayoutEntry() = default;
    explicit sltLayoutEntry(sltELayoutEntryType type) : m_eType(type) {}

    virtual mpIterator& GetProperties(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    virtual ~sltLayoutEntry() = default;
    virtual bool IsType(sltELayoutEntryType type) const { return m_eType == type; }
    virtual void SetDefinition(sltLayoutDefinition* definition) { m_pDefinition = definition; }
    // Reads (save false) or writes (save true) the properties; true.
    virtual bool Serialize(oxXMLElement* element, bool save);
    virtual void SetExtendedHeightQuery(bool on) { m_bExtendedHeightQuery = on; }
    // Gives target, an entry of the same class, what a write of this entry to
    // XML and a read of target from it give, value by value without the XML
    // tree; false (target untouched) when the kind copies through XML.
    virtual bool CopyPropertiesTo(sltLayoutEntry& target);

    const oxString& GetID() const { return m_ID; }
    void SetID(const oxString& id) { m_ID = id; }
    const oxString& GetPrototypeFile() const { return m_PrototypeFile; }
    void SetPrototypeFile(const oxString& path) { m_PrototypeFile = path; }
    const P3f& GetPosition() const { return m_Position; }
    void SetPosition(const P3f& position) { m_Position = position; }
    mmQuat GetRotation() const;
    void SetRotation(const mmQuat& rotation) { m_Rotation.Set(rotation.x, rotation.y, rotation.z, rotation.w); }
    const P3f& GetScale() const { return m_Scale; }
    void SetScale(const P3f& scale) { m_Scale = scale; }
    void GetTransform(P3f& position, mmQuat& rotation, P3f& scale) const;
    void SetTransform(const P3f& position, const mmQuat& rotation, const P3f& scale);
    void SetTransform(const mmTransform& transform);
    mmTransform GetPRS() const;
    sltELayoutEntryType GetType() const { return m_eType; }
    void GetType(sltELayoutEntryType& out) const { out = m_eType; }
    void SetType(sltELayoutEntryType type) { m_eType = type; }
    // The text name of the kind ("TRACK"; "UNDEFINED" for a plain entry).
    oxString GetTypeName() const;
    sbEDockingPos GetDocking() const { return m_eDocking; }
    void GetDocking(sbEDockingPos& out) const { out = m_eDocking; }
    void SetDocking(sbEDockingPos docking) { m_eDocking = docking; }
    sltELayoutEntryControl GetControl() const { return m_eControl; }
    void SetControl(sltELayoutEntryControl control) { m_eControl = control; }
    sltELayoutEntryPositionType GetPositionType() const { return m_ePositionType; }
    void SetPositionType(sltELayoutEntryPositionType type) { m_ePositionType = type; }
    sltELayoutEntryOrientationType GetOrientationType() const { return m_eOrientationType; }
    void SetOrientationType(sltELayoutEntryOrientationType type) { m_eOrientationType = type; }
    bool GetExtendedHeightQuery() const { return m_bExtendedHeightQuery; }
    const ctTagContainer& GetTags() const { return m_Tags; }
    ctTagContainer& GetTags() { return m_Tags; }
    oxString GetTagsText() const;
    void SetTagsText(const oxString& text);
    sltLayoutDefinition* GetDefinition() const { return m_pDefinition; }
    // Gives a property node's variable the file-name restriction of the start folder "./" and
    // the patterns, by which an editor offers files.
    static void s_SetFileFilter(mpProperty* node, const char* patterns);

protected:
    // CopyPropertiesTo of kinds whose properties read and write their own fields
    // (which the text form carries unchanged): every field of source but the
    // owner and the height query mode; false when target is of another class.
    template <class Kind>
    static bool s_CopyFields(const Kind& source, sltLayoutEntry& target)
    {
        if (&target == &source || typeid(target) != typeid(Kind))
            return false;
        Kind& to = static_cast<Kind&>(target);
        to = source;
        to.m_pDefinition = nullptr;
        to.m_bExtendedHeightQuery = true;
        return true;
    }

public:
    oxString m_ID;
    oxString m_PrototypeFile;
    P3f m_Position{0.0f, 0.0f, 0.0f};
    P4f m_Rotation{0.0f, 0.0f, 0.0f, 1.0f};
    P3f m_Scale{1.0f, 1.0f, 1.0f};
    sltELayoutEntryPositionType m_ePositionType = sltELayoutEntryPositionType_UNDEFINED;
    sltELayoutEntryOrientationType m_eOrientationType = sltELayoutEntryOrientationType_UNDEFINED;
    bool m_bExtendedHeightQuery = true;
    sltELayoutEntryType m_eType = sltELayoutEntryType_UNDEFINED;
    sbEDockingPos m_eDocking = sbEDockingPos_STRETCH;
    sltELayoutEntryControl m_eControl = sltELayoutEntryControl_ADD;
    sltLayoutDefinition* m_pDefinition = nullptr;
    ctTagContainer m_Tags;
};

class sltLayoutEntryDummy : public sltLayoutEntry
{
public:
    sltLayoutEntryDummy() : sltLayoutEntry(sltELayoutEntryType_DUMMY) {}
    bool CopyPropertiesTo(sltLayoutEntry& target) override { return s_CopyFields(*this, target); }
};

class sltLayoutEntryJunction : public sltLayoutEntry
{
    STR_DECLARE_PROPERTY_SET(sltLayoutEntryJunction)
public:
    sltLayoutEntryJunction() : sltLayoutEntry(sltELayoutEntryType_JUNCTION) {}
    bool CopyPropertiesTo(sltLayoutEntry& target) override { return s_CopyFields(*this, target); }
    mpIterator& GetProperties(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;

    const oxString& GetPlugID() const { return m_PlugID; }
    void SetPlugID(const oxString& id)
    {
        if (&id != &m_PlugID)
            m_PlugID = id;
    }
    bool IsAddress() const { return m_bIsAddress; }
    void SetIsAddress(bool address) { m_bIsAddress = address; }
    // The entry's kind stays reachable beside the junction's class.
    using sltLayoutEntry::GetType;
    void GetType(strEJunctionClassType& out) const { out = m_eJunctionType; }
    void SetType(strEJunctionClassType type) { m_eJunctionType = type; }
    using sltLayoutEntry::SetType;

    oxString m_PlugID;
    bool m_bIsAddress = false;
    strEJunctionClassType m_eJunctionType = strEJunctionClassType_BASE;
};

class sltLayoutEntryTrack : public sltLayoutEntry
{
    STR_DECLARE_PROPERTY_SET(sltLayoutEntryTrack)
public:
    sltLayoutEntryTrack() : sltLayoutEntry(sltELayoutEntryType_TRACK) {}
    mpIterator& GetProperties(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;
    // Writes the start junction at the smaller x (the IDs swapped and the
    // orientation reversed while writing); the entry itself is unchanged.
    bool Serialize(oxXMLElement* element, bool save) override;
    // What Serialize writes: the ends swapped where it swaps them; the copy
    // looks its junctions up again.
    bool CopyPropertiesTo(sltLayoutEntry& target) override;

    // The junction entry of the same definition named for that end (0 start,
    // 1 end), looked up once and kept.
    sltLayoutEntryJunction* GetJunction(u32 end) const;
    void GetJunctionID(u32 end, oxString& out) const;
    // A new ID (compared without case) is stored and its junction looked up.
    void SetJunctionID(u32 end, const oxString& id);
    void SetJunction(u32 end, const sltLayoutEntryJunction* junction);
    const oxString& GetTrackType() const { return m_TrackType; }
    void SetTrackType(const oxString& type) { m_TrackType = type; }
    strETrackOrientation GetOrientation() const { return m_eOrientation; }
    void SetOrientation(strETrackOrientation orientation) { m_eOrientation = orientation; }
    const sltTrackLiveParams& GetLive() const { return m_Live; }
    sltTrackLiveParams& GetLive() { return m_Live; }
    // NORMAL and REVERT swap; NONE and BOTH stay.
    static strETrackOrientation s_Reverse(strETrackOrientation orientation);
    // Writing swaps the ends when the end junction lies at the smaller x.
    bool WritesEndsSwapped() const;
    // Swaps the junction IDs and reverses the orientation.
    void SwapEnds();

    oxString m_JunctionStart;
    oxString m_JunctionEnd;
    mutable sltLayoutEntryJunction* m_apJunction[2] = {nullptr, nullptr};
    oxString m_TrackType = "Pavement";
    strETrackOrientation m_eOrientation = strETrackOrientation_NORMAL;
    sltTrackLiveParams m_Live;
};

class sltLayoutEntryPlug : public sltLayoutEntry
{
    STR_DECLARE_PROPERTY_SET(sltLayoutEntryPlug)
public:
    sltLayoutEntryPlug() : sltLayoutEntry(sltELayoutEntryType_PLUG) {}
    bool CopyPropertiesTo(sltLayoutEntry& target) override { return s_CopyFields(*this, target); }
    mpIterator& GetProperties(mpIterator& out) override;
    mpProperty* GetProperty(const char* path) override;

    bool IsAttach() const { return m_bIsAttach; }
    void SetIsAttach(bool attach) { m_bIsAttach = attach; }
    const oxFixedString& GetHubPrototype() const { return m_HubPrototype; }
    void GetAttachmentType(strEPlugAttachment& out) const { out = m_eAttachmentType; }
    strEPlugAttachment GetAttachmentType() const { return m_eAttachmentType; }
    void SetAttachmentType(strEPlugAttachment type) { m_eAttachmentType = type; }

    bool m_bIsAttach = true;
    oxFixedString m_HubPrototype;
    strEPlugAttachment m_eAttachmentType = strEPlugAttachment_DEFAULT;
};

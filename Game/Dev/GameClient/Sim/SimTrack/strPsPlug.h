/*
 * Plain data with accessors, filled by one of three loaders and linked to junctions that it points
 * to but does not own.
 */
#pragma once
// A plug of a track pattern: where the pattern's lanes leave it and join the
// next piece of network, with its facing, docking, attachment and junctions.
#include "mmPnt.h"
#include "oxFixedString.h"
#include "oxVector.h"
#include "strTrackTypes.h"

class cbSave;
class oxStreamIO;
class oxXMLElement;
class sltLayoutEntryPlug;
class strPsJunction;
class strTrackPattern;

class strPsPlug
{
    STR_DECLARE_PROPERTY_SET(strPsPlug)
public:
    // Written ahead of each chunk and compared in Serialize; a new field needs a higher number and
    // a test of its own there, or older chunks would be read out of step.
    static constexpr u16 E_CHUNK_VERSION = 3;

    strPsPlug() = default;
    virtual mpIterator& GetIterator(mpIterator& out);
    virtual mpProperty* GetProperty(const char* path);
    virtual ~strPsPlug() = default;

    void Release() {}
    const P3f& GetLocalPos() const { return m_LocalPos; }
    void SetLocalPos(const P3f& position) { m_LocalPos = position; }
    const P3f& GetLocalDir() const { return m_LocalDir; }
    void SetLocalDir(const P3f& direction) { m_LocalDir = direction; }
    const oxFixedString& GetName() const { return m_Name; }
    void SetName(const oxFixedString& name) { m_Name = name; }
    bool GetIsAttach() const { return m_bIsAttach; }
    void SetIsAttach(bool attach) { m_bIsAttach = attach; }
    const oxVector<strPsJunction*>& GetJunctions() const { return m_vpJunctions; }
    const oxFixedString& GetHubPrototype() const { return m_HubPrototype; }
    // A null name is stored as an empty one.
    void SetHubPrototype(const char* name) { m_HubPrototype = name ? name : ""; }
    sbEDockingPos GetDocking() const { return m_eDocking; }
    strEPlugAttachment GetPlugAttachment() const { return m_ePlugAttachment; }
    // Adds to this side only and accepts repeats; the caller sets the junction's own plug pointer.
    void AddJunction(strPsJunction* junction) { m_vpJunctions.push_back(junction); }
    // Compares only how many junctions there are, not which ones or in what order.
    bool HasSameJunctionCount(const strPsPlug& other) const
    {
        return m_vpJunctions.size() == other.m_vpJunctions.size();
    }

    // The "Junctions" list of a plug element (child or attribute).
    bool ReadJunctions(strTrackPattern* pattern, oxXMLElement* element);
    // Leaves the junction list alone, since junctions add themselves when their own entries are
    // read.
    bool InitFromLayoutEntry(strTrackPattern* pattern, const sltLayoutEntryPlug* entry);
    bool Serialize(oxStreamIO& stream, cbSave& save);

    P3f m_LocalPos{0.0f, 0.0f, 0.0f};
    P3f m_LocalDir{1.0f, 0.0f, 0.0f};
    oxFixedString m_Name;
    bool m_bIsAttach = true;
    // Not owned: the destructor deletes none of them. Order follows the source text, or the order
    // in which junctions were added.
    oxVector<strPsJunction*> m_vpJunctions;
    oxFixedString m_HubPrototype;
    sbEDockingPos m_eDocking = sbEDockingPos_NONE;
    strEPlugAttachment m_ePlugAttachment = strEPlugAttachment_DEFAULT;
};

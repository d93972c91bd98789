#pragma once
// Base of the computed surfaces (pattern fill, expansion, brush): the owner's
// index, flag, owner object, parameter record and layout link around an ssfSurface.
#include "ssfSurface.h"

class ceEntity;
class sltLayoutDefinition;
class sltLayoutEntry;
class ssfCoSurfacePosition;
class ssfSOInfo;
struct sltLayoutPlacement;

// The carpet-pattern entries of a layout definition that an operation lays over
// its outline: the main one and the others in laying order.
class ssfSurfaceOperationLink
{
public:
    ssfSurfaceOperationLink() = default;
    virtual ~ssfSurfaceOperationLink() = default;
    ssfSurfaceOperationLink(const ssfSurfaceOperationLink&) = delete;
    ssfSurfaceOperationLink& operator=(const ssfSurfaceOperationLink&) = delete;

    // Clears the target and the main entry.
    void Reset()
    {
        m_pTarget = nullptr;
        m_pMainEntry = nullptr;
    }
    // True when a main entry was found. The main entry is the last carpet entry
    // without new points, else the first carpet entry; FUNDAMENT entries are
    // appended to the list, the other carpet entries put at its front.
    bool Collect(sltLayoutDefinition* definition);

    sltLayoutDefinition* m_pTarget = nullptr;
    sltLayoutEntry* m_pMainEntry = nullptr;
    oxVector<sltLayoutEntry*> m_vpEntries;
};

class ssfSurfaceOperation : public ssfSurface
{
public:
    // The class tag operations register with in saves: references to operations
    // are checked against it on load.
    static constexpr u32 E_SAVE_TAG = 0x52504F53u; // "SOPR"

    ssfSurfaceOperation() = default;
    // The link record goes with the operation.
    ~ssfSurfaceOperation() override;
    ssfSurfaceOperation(const ssfSurfaceOperation&) = delete;
    ssfSurfaceOperation& operator=(const ssfSurfaceOperation&) = delete;

    // Deletes the link record.
    bool Destroy() override;

    // SURFACEOPERATION (10) only.
    bool IsKindOf(s32 type) const override { return type == ssfESurfaceType_SURFACEOPERATION; }

    // Create with the other surface's vertices.
    virtual bool CreateFromSurface(ssfSurface& surface);
    // How many part indices the operation takes from its surface position component.
    virtual s32 GetIndexCount() const { return 0; }
    virtual void SetOwner(void* owner) { m_pOwner = owner; }
    virtual void* GetOwner() const { return m_pOwner; }
    virtual void SetIndex(const s32& index) { m_iIndex = index; }
    virtual s32 GetIndex() const { return m_iIndex; }
    virtual void SetInfo(ssfSOInfo* info) { m_pInfo = info; }
    virtual ssfSOInfo* GetInfo() const { return m_pInfo; }
    // Notifications the base ignores.
    virtual void OnCandidates(void* candidates, ceEntity* entity)
    {
        (void)candidates;
        (void)entity;
    }
    // Links the definition's carpet-pattern entries; false, with no link kept,
    // when it has none (or for a null definition).
    virtual bool LinkTo(sltLayoutDefinition* definition);
    virtual ssfSurfaceOperationLink* GetLink() const { return m_pLink; }
    virtual void OnFill(void* unused, void* output)
    {
        (void)unused;
        (void)output;
    }
    virtual u32 GetSubOperationCount() const { return 0; }
    virtual ssfSurfaceOperation* GetSubOperation(u32 index) const
    {
        (void)index;
        return nullptr;
    }
    // The first part's centroid; out stays as it is without parts.
    virtual void GetReferencePoint(P3f& out);
    // True: the operation's area counts in its entity's area.
    virtual bool CountsInArea() const { return false; }
    // The section layouts' hooks: the candidates that fit the operation stay
    // in the list (the base keeps every one), whether it takes a definition
    // for its section (the base: any non-null one), and the placements of its
    // section appended to out (the base places nothing).
    virtual void FilterCandidates(oxVector<sltLayoutDefinition*>& candidates, ssfCoSurfacePosition& position)
    {
        (void)candidates;
        (void)position;
    }
    virtual bool AcceptsDefinition(const sltLayoutDefinition* definition) const { return definition != nullptr; }
    virtual void GetPlacements(ssfCoSurfacePosition& position, oxVector<sltLayoutPlacement>& out)
    {
        (void)position;
        (void)out;
    }

    void SetFlag(bool flag) { m_bFlag = flag; }
    bool GetFlag() const { return m_bFlag; }

private:
    s32 m_iIndex = -1;
    bool m_bFlag = false;
    void* m_pOwner = nullptr;
    ssfSOInfo* m_pInfo = nullptr; // not owned
    ssfSurfaceOperationLink* m_pLink = nullptr;
};

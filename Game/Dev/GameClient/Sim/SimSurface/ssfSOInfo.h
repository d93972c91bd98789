#pragma once
// The parameter records of surface operations: read from the "SurfaceOperation"
// node of design files, saved in cities, and able to build and run the operation
// they parameterise in an owner's slot. The surface manager makes and destroys
// them by kind.
#include "mmPnt.h"
#include "oxVector.h"
#include "ssfSurfaceTypes.h"

class oxStreamIO;
class oxXMLElement;
class ssfCoSurfacePosition;
class ssfPsSurfaceOperation;
class ssfSurface;
class ssfSurfaceOperation;

class ssfSOInfo
{
public:
    enum : u16
    {
        E_TYPE_CHUNK_VERSION = 0,
    };
    enum : u32
    {
        // Sub-records deeper than this are refused on reading and loading.
        E_MAX_NESTING = 4,
    };

    explicit ssfSOInfo(ssfESOInfoType type) : m_eType(type) {}
    virtual ~ssfSOInfo() = default;
    ssfSOInfo(const ssfSOInfo&) = delete;
    ssfSOInfo& operator=(const ssfSOInfo&) = delete;

    virtual bool IsEnabled() const { return true; }
    virtual bool IsReady() const { return true; }
    virtual ssfESOInfoType GetType() const { return m_eType; }
    virtual void OnNotify(void* argument) { (void)argument; }
    // A chunk of version 0 holding the type.
    virtual bool Serialize(oxStreamIO& stream, u32 depth = 0);
    // The node itself when named "SurfaceOperation", else that child (false
    // without one); its "Type" must name a record kind. depth counts the
    // sub-records above this one.
    virtual bool ReadXML(const oxXMLElement* node, u32 depth = 0);
    virtual bool IsKindOf(s32 type) const { return type == (s32)m_eType; }
    // Apply with the surface's vertices as the outline.
    virtual bool ApplyFrom(ssfSurfaceOperation** slot, ssfCoSurfacePosition* owner, ssfPsSurfaceOperation* section,
                           ssfSurface& surface);
    // Makes the slot hold the operation of this record's kind and runs it; false in the base.
    virtual bool Apply(ssfSurfaceOperation** slot, ssfCoSurfacePosition* owner, ssfPsSurfaceOperation* section,
                       const oxVector<P3f>& outline);
    // True: heights are taken from the operations of this record.
    virtual bool GetFlag() const { return false; }

    // The type chunk: the 32-bit type in a chunk of version 0.
    static bool s_SerializeType(oxStreamIO& stream, s32& type);
    // The "SurfaceOperation" node of node (itself or its child); null when none.
    static const oxXMLElement* s_FindOperationNode(const oxXMLElement* node);
    // The record kind named by the "Type" child of the operation node of node.
    static bool s_ReadType(const oxXMLElement* node, ssfESOInfoType& type);

protected:
    // The slot holds an operation of that kind; false (reported) without a
    // manager or when the manager makes none of that kind.
    static bool EnsureOperation(ssfSurfaceOperation** slot, ssfESurfaceType type, const char* who);

    ssfESOInfoType m_eType;
};

class ssfSOInfoPatternFill : public ssfSOInfo
{
public:
    enum : u16
    {
        E_CHUNK_VERSION = 1,
    };

    ssfSOInfoPatternFill() : ssfSOInfo(ssfESOInfoType_PATTERNFILL) {}

    ssfESOInfoType GetType() const override { return ssfESOInfoType_PATTERNFILL; }
    bool Serialize(oxStreamIO& stream, u32 depth = 0) override;
    bool ReadXML(const oxXMLElement* node, u32 depth = 0) override;
    bool IsKindOf(s32 type) const override { return type == ssfESOInfoType_PATTERNFILL || ssfSOInfo::IsKindOf(type); }
    // The operation is made from the surface itself.
    bool ApplyFrom(ssfSurfaceOperation** slot, ssfCoSurfacePosition* owner, ssfPsSurfaceOperation* section,
                   ssfSurface& surface) override;
    bool Apply(ssfSurfaceOperation** slot, ssfCoSurfacePosition* owner, ssfPsSurfaceOperation* section,
               const oxVector<P3f>& outline) override;
    bool GetFlag() const override { return true; }

    bool& GetRandomizeLayout() { return m_bRandomizeLayout; }

private:
    bool m_bRandomizeLayout = false;
};

class ssfSOInfoExpand : public ssfSOInfo
{
public:
    enum : u16
    {
        E_CHUNK_VERSION = 7,
    };

    ssfSOInfoExpand() : ssfSOInfo(ssfESOInfoType_EXPAND) {}
    // Destroys the sub-record.
    ~ssfSOInfoExpand() override;

    ssfESOInfoType GetType() const override { return ssfESOInfoType_EXPAND; }
    // Writing without a sub-record fails.
    bool Serialize(oxStreamIO& stream, u32 depth = 0) override;
    // "SubOperation" is required.
    bool ReadXML(const oxXMLElement* node, u32 depth = 0) override;
    bool IsKindOf(s32 type) const override { return type == ssfESOInfoType_EXPAND || ssfSOInfo::IsKindOf(type); }
    // True after a failed compute (placement tools rely on it between
    // rebuilds); after a compute, whether a sub-operation was made.
    bool Apply(ssfSurfaceOperation** slot, ssfCoSurfacePosition* owner, ssfPsSurfaceOperation* section,
               const oxVector<P3f>& outline) override;

    ssfSOInfo* GetSubOperation() const { return m_pSubOperation; }
    // The record takes the sub-record over (the old one is destroyed).
    void SetSubOperation(ssfSOInfo* info);
    f32* GetExpandWidth() { return &m_fExpandWidth; }
    bool* GetSelfSource() { return &m_bSelfSource; }
    bool* GetIsPlaza() { return &m_bIsPlaza; }
    f32* GetMaxAngle() { return &m_fMaxAngle; }
    bool* GetFilterBuildingWithoutGarden() { return &m_bFilterBuildingWithoutGarden; }
    f32* GetCreationCoverageMin() { return &m_fCreationCoverageMin; }

private:
    f32 m_fExpandWidth = 0.0f;
    bool m_bSelfSource = false;
    bool m_bIsPlaza = false;
    f32 m_fMaxAngle = -1.0f;
    bool m_bFilterBuildingWithoutGarden = false;
    f32 m_fCreationCoverageMin = -1.0f;
    ssfSOInfo* m_pSubOperation = nullptr;
};

class ssfSOInfoExpandSource : public ssfSOInfo
{
public:
    enum : u16
    {
        E_CHUNK_VERSION = 0,
    };

    ssfSOInfoExpandSource() : ssfSOInfo(ssfESOInfoType_EXPANDSOURCE) {}

    ssfESOInfoType GetType() const override { return ssfESOInfoType_EXPANDSOURCE; }
    bool Serialize(oxStreamIO& stream, u32 depth = 0) override;
    bool ReadXML(const oxXMLElement* node, u32 depth = 0) override;
    bool IsKindOf(s32 type) const override { return type == ssfESOInfoType_EXPANDSOURCE || ssfSOInfo::IsKindOf(type); }
    bool Apply(ssfSurfaceOperation** slot, ssfCoSurfacePosition* owner, ssfPsSurfaceOperation* section,
               const oxVector<P3f>& outline) override;

    f32* GetExpandWidth() { return &m_fExpandWidth; }

private:
    f32 m_fExpandWidth = 0.0f;
};

class ssfSOInfoBrush : public ssfSOInfo
{
public:
    enum : u16
    {
        E_CHUNK_VERSION = 0,
    };
    // Loading: an outline longer than this is refused.
    static constexpr u32 E_MAX_POINTS = 0x100000;

    ssfSOInfoBrush() : ssfSOInfo(ssfESOInfoType_BRUSH) {}

    ssfESOInfoType GetType() const override { return ssfESOInfoType_BRUSH; }
    bool Serialize(oxStreamIO& stream, u32 depth = 0) override;
    // "Outline" is required; true with more than two "Pos" points.
    bool ReadXML(const oxXMLElement* node, u32 depth = 0) override;
    bool IsKindOf(s32 type) const override { return type == ssfESOInfoType_BRUSH || ssfSOInfo::IsKindOf(type); }
    bool Apply(ssfSurfaceOperation** slot, ssfCoSurfacePosition* owner, ssfPsSurfaceOperation* section,
               const oxVector<P3f>& outline) override;
    bool GetFlag() const override { return true; }

    oxVector<P3f>& GetOutline() { return m_vOutline; }

private:
    oxVector<P3f> m_vOutline;
};

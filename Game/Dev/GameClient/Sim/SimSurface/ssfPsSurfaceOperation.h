#pragma once
// The SURFACEOPERATION section of a design file: the parameter record of the
// entity's surface operation and the judgement of its covered area.
#include "cePrototypeSection.h"
#include "ssfPsAreaInfo.h"

class ssfSOInfo;

class ssfPsSurfaceOperation : public cePrototypeSection
{
public:
    enum : s32
    {
        E_SECTION_TYPE = 20,
    };
    enum : u16
    {
        E_CHUNK_VERSION = 2,
        E_FIRST_AREA_INFO_VERSION = 2,
    };

    ssfPsSurfaceOperation();
    // The record still held goes back to the surface manager.
    ~ssfPsSurfaceOperation() override;

    // The record named by "Type" of the "SurfaceOperation" node (none without a
    // type), then the area info; a record or area info that does not read is
    // reported and gives false.
    bool Create(oxXML* document, oxXMLElement* element) override;
    // The area info back to its defaults, the record to the surface manager.
    bool Destroy() override;
    // A chunk of version 2: the record's type chunk, the record, the area info.
    bool Serialize(oxStreamIO& stream) override;

    ssfSOInfo* GetInfo() const { return m_pInfo; }
    // The area info when its limits can judge an area; null otherwise.
    const ssfPsAreaInfo* GetAreaInfo() const { return m_AreaInfo.HasValidLimits() ? &m_AreaInfo : nullptr; }
    ssfPsAreaInfo& GetAreaInfoRecord() { return m_AreaInfo; }
    // The section takes the record over (the old one goes back to the manager).
    void SetInfo(ssfSOInfo* info);

private:
    ssfSOInfo* m_pInfo = nullptr;
    ssfPsAreaInfo m_AreaInfo;
};

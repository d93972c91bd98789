/*
 * Builds the landscape's border shape and fills the height map, soil map and water bytes from file
 * names in the prototype's LANDSCAPE section. OnCreate makes the shape first, then runs the static
 * loaders, whose failures are counted instead of stopping the creation; OnDestroy releases what
 * was loaded. Serialize stores whether a shape exists and then the shape's own data, and a load
 * makes or deletes the shape to match before reading into it. The collision switch is kept in the
 * component, so it outlives the shape.
 */
#include "slvCoLevel.h"

#include "cbPools.h"
#include "cbSave.h"
#include "oxLog.h"
#include "oxMem.h"
#include "ceEntityPrototype.h"
#include "cePrototypeSection.h"
#include "mpBaseVariable.h"
#include "oxPath.h"
#include "oxStreamBin.h"
#include "oxStreamIO.h"
#include "sbEPrototypeSection.h"
#include "slvTerrainBorderShape.h"

slvCoLevel::slvCoLevel() { BindPool("SLVCOLEVEL"); }

slvCoLevel::~slvCoLevel() { DeleteShape(); }

void slvCoLevel::CreateShape()
{
    // An existing shape is kept, so a load that follows OnCreate reads into the same shape instead
    // of leaking it.
    if (m_pShape)
        return;
    m_pShape = OX_NEW(E_POOL_SIM) slvTerrainBorderShape(this);
    m_pShape->SetEnabled(m_bCollisionOn);
}

void slvCoLevel::DeleteShape()
{
    if (m_pShape)
        OX_DELETE(m_pShape);
    m_pShape = nullptr;
}

bool slvCoLevel::s_LoadMap(ceEntityPrototype* prototype, const char* path, slvLevelMap& map)
{
    // Cleared ahead of the early return below, so a prototype without a map does not keep the
    // previous one.
    map.Clear();
    cePrototypeSection* section = prototype ? prototype->GetSection(sbEPrototypeSection_LANDSCAPE, true) : nullptr;
    mpBaseVariable* value = section ? section->GetProperty(path) : nullptr;
    oxString file;
    // A missing section, property or file name is a success: true means that nothing failed, not
    // that a map was loaded.
    if (!value || !value->ToString(file) || file.IsEmpty())
        return true;
    oxString reason;
    if (!oxIsConfinedPath(file.c_str()))
        reason = "not a relative path below the install folder";
    else if (map.Load(file, reason))
    {
        OX_INFO("SimLevel", "slvCoLevel: the map <%s> of %s is loaded (%u x %u samples over %g x %g m)", file.c_str(),
                path, map.GetGridWidth(), map.GetGridHeight(), (double)map.GetWorldWidth(),
                (double)map.GetWorldDepth());
        return true;
    }
    OX_ERROR("SimLevel", "slvCoLevel: the map <%s> of %s in <%s> does not load (%s)", file.c_str(), path,
             prototype->GetFilename().c_str(), reason.c_str());
    return false;
}

bool slvCoLevel::s_LoadRecord(ceEntityPrototype* prototype, const char* path, std::string& bytes)
{
    bytes.clear();
    cePrototypeSection* section = prototype ? prototype->GetSection(sbEPrototypeSection_LANDSCAPE, true) : nullptr;
    mpBaseVariable* value = section ? section->GetProperty(path) : nullptr;
    oxString file;
    if (!value || !value->ToString(file) || file.IsEmpty())
        return true;
    const char* reason = nullptr;
    oxStreamBin stream;
    // The size is asked only of a stream that has loaded. The limit itself is allowed: 65536 bytes
    // pass and 65537 are refused.
    if (!oxIsConfinedPath(file.c_str()))
        reason = "not a relative path below the install folder";
    else if (!stream.LoadFile(file))
        reason = "the file does not read";
    else if (stream.GetSize() > k_MaxRecordBytes)
        reason = "the file is larger than 64 KiB";
    if (reason)
    {
        OX_ERROR("SimLevel", "slvCoLevel: the record <%s> of %s in <%s> does not load (%s)", file.c_str(), path,
                 prototype->GetFilename().c_str(), reason);
        return false;
    }
    // The length is given explicitly, so zero bytes inside the record are kept and do not end the
    // string.
    bytes.assign((const char*)stream.GetBuffer(), stream.GetSize());
    return true;
}

bool slvCoLevel::OnCreate(ceEntity*, ceEntityPrototype* prototype)
{
    CreateShape();
    // Each map that does not load is named and left out; the level stands without it.
    m_uMapFailures = 0;
    m_uMapFailures += s_LoadMap(prototype, "Landscape/Heightmap", m_HeightMap) ? 0u : 1u;
    m_uMapFailures += s_LoadMap(prototype, "Landscape/Soilmap", m_SoilMap) ? 0u : 1u;
    m_uMapFailures += s_LoadRecord(prototype, "Landscape/Water", m_sWaterRecord) ? 0u : 1u;
    // An empty file is no failure but is not counted either. OnDestroy leaves this count alone, so
    // it runs on across creations.
    if (!m_sWaterRecord.empty())
        ++m_uWaterRecords;
    return true;
}

bool slvCoLevel::OnDestroy()
{
    DeleteShape();
    m_HeightMap.Clear();
    m_SoilMap.Clear();
    m_sWaterRecord.clear();
    m_uMapFailures = 0;
    return true;
}

sclCollisionShape* slvCoLevel::GetCollisionShape() { return m_pShape; }

void slvCoLevel::SetCollisionOn(bool on)
{
    m_bCollisionOn = on;
    if (m_pShape)
        m_pShape->SetEnabled(on);
}

bool slvCoLevel::Serialize(oxStreamIO& stream, cbSave* save)
{
    cbSerializeTag tag(stream, E_CHUNK_VERSION);
    if (!tag.IsValid())
        return false;
    const u16 version = tag.GetVersion();
    if (stream.IsLoading() && version > E_CHUNK_VERSION)
    {
        OX_ERROR("SimLevel", "slvCoLevel::Serialize : version %u is newer than %u", (u32)version, (u32)E_CHUNK_VERSION);
        tag.Skip();
        return false;
    }
    u8 present = m_pShape ? 1 : 0;
    // Saving writes the flag regardless of version; loading expects it from version 1 on.
    if (!stream.IsLoading() || version >= 1)
        if (stream.SerializeU8(present) != 1)
        {
            OX_ERROR("SimLevel", "slvCoLevel::Serialize : the level chunk is cut short");
            return false;
        }
    if (stream.IsLoading() && version == 0 && save)
        save->AddUnique(this);
    if (!present)
    {
        // The level was saved without a shape, so the one OnCreate made has to go.
        if (stream.IsLoading())
            DeleteShape();
        return true;
    }
    // The shape must exist before its data is read through m_pShape below.
    if (stream.IsLoading())
        CreateShape();
    if (!stream.IsLoading() || version >= 1)
        return save && m_pShape->Serialize(*save, nullptr);
    return true;
}

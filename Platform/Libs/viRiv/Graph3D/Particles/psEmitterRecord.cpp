// The emitter record and the emitter's copy.
#include "oxLog.h"
#include "oxMem.h"
#include "psChunk.h"
#include "psEmitter.h"
#include "psSystem.h"

// Reads and writes with the same code; the stream decides the direction. The chunk supplies the
// record's version, which selects the optional fields in SerializeBody, and ok stays false if the
// chunk does not open.
bool psEmitter::Serialize(oxStreamIO& stream)
{
    const bool loading = stream.IsLoading();
    bool ok = false;
    {
        psChunk chunk(stream, k_RecordVersion);
        if (chunk.IsOpen())
            ok = chunk.Close(SerializeBody(stream, chunk.GetVersion()));
    }
    // Reading drops the doubled first key of gradient 3; the record written keeps it, the
    // emitter in memory loses it as well.
    if (!loading)
        DropDoubleFirstKey();
    // A refused atlas also fails the load, but then the record itself is not damaged, so this
    // message is held back.
    if (!ok && loading && !m_bAtlasRefused)
        OX_ERROR("GRAPH3D", "The record of emitter %s is damaged", m_sName.c_str());
    return ok;
}

bool psEmitter::SerializeBody(oxStreamIO& stream, u32 version)
{
    const bool loading = stream.IsLoading();
    u32 type = (u32)m_eType;
    // The order of these calls is the layout of the record, for reading and writing alike. The
    // first failure stops the fields after it, because ok guards each further step.
    bool ok = psField(stream, m_oBounds.p0) && psField(stream, m_oBounds.p1) && m_sName.Serialize(stream) &&
              psField(stream, type);
    if (ok && loading)
    {
        // Tested while still a plain number, so that m_eType never takes a value outside the enum.
        if (type >= k_psETypeCount)
        {
            OX_ERROR("GRAPH3D", "Emitter %s: particle type %u is not a known value", m_sName.c_str(), type);
            return false;
        }
        m_eType = (psEType)type;
    }
    ok = ok && psField(stream, m_uParticleCount) && psField(stream, m_bNoPrewarm);
    if (ok && version >= 1)
        ok = psField(stream, m_bEvenBirths);
    // Only version 2 has this byte. It is read and thrown away so that the following fields line
    // up.
    if (ok && version == 2)
    {
        u8 dropped = 0;
        ok = stream.SerializeU8(dropped) == 1;
    }
    ok = ok && psField(stream, m_bUserFlag) && psField(stream, m_vOffset) && m_vTextureNames.Serialize(stream);
    if (ok && loading)
    {
        for (oxString& name : m_vTextureNames)
            name = NormalizeTexturePath(name);
        if (m_vTextureNames.size() < k_MinTextureNames)
            m_vTextureNames.resize(k_MinTextureNames);
    }
    for (u32 i = 0; i < 3; ++i)
        ok = ok && m_vGradientSamples[i].Serialize(stream);
    for (u32 i = 0; i < 3; ++i)
        ok = ok && m_vGradientKeys[i].Serialize(stream);
    for (u32 i = 0; i < 3; ++i)
        ok = ok && m_vGradientColors[i].Serialize(stream);
    if (ok && loading)
        DropDoubleFirstKey();
    u32 emissionType = m_pEmission ? (u32)m_pEmission->GetType() : 0;
    ok = ok && psField(stream, emissionType);
    // The type comes before the emission's own fields because it decides which object reads them.
    if (ok && loading)
        SetEmissionType(emissionType);
    ok = ok && m_pEmission && m_pEmission->Serialize(stream) && SerializeMaterial(stream);
    // Loading a record older than version 4 leaves both start values as they were.
    if (ok && version >= 4)
        ok = psField(stream, m_iStartAfter) && psField(stream, m_fStartDelay);
    return ok;
}

bool psEmitter::SerializeMaterial(oxStreamIO& stream)
{
    if (!stream.IsLoading())
    {
        psMaterialDesc desc = GetMaterialDesc();
        return desc.Serialize(stream);
    }
    psMaterialDesc desc;
    psRangeReport* report = m_pSystem ? &m_pSystem->GetRangeReport() : nullptr;
    if (report)
        report->m_pEmitter = m_sName.c_str();
    if (!desc.Serialize(stream, report))
        return false;
    // An atlas past its budget refuses the record, so that nothing of the file is kept.
    m_bAtlasRefused = !BuildAtlas(desc.m_uTileCount, desc.m_uTileSize);
    if (m_bAtlasRefused)
        return false;
    // The rows come from the samples SerializeBody has just read and replace those in the
    // description, so the gradients must be read before the material.
    for (u32 i = 0; i < 3; ++i)
        desc.m_uGradientRow[i] = GradientRowFor(i, m_vGradientSamples[i]);
    SetMaterial(desc);
    m_iRegisteredMaterialId = m_iMaterialId;
    return true;
}

void psEmitter::DropDoubleFirstKey()
{
    oxVector<u32>& keys = m_vGradientKeys[2];
    oxVector<u32>& colours = m_vGradientColors[2];
    // Keys 0, 0, 128, 255 become 0, 128, 255. Two keys are left alone even if both are 0, so a
    // gradient is never cut below two.
    if (keys.size() <= 2 || keys[0] != 0 || keys[1] != 0)
        return;
    keys.erase(keys.begin());
    // Colours run parallel to the keys; dropping only the key would shift each later colour by
    // one.
    if (!colours.empty())
        colours.erase(colours.begin());
}

// The material ids, texture and atlas coordinates are carried over as they stand, so no atlas is
// built for the copy. The emission is cloned instead, because it is tied to one emitter.
psEmitterPtr psEmitter::Clone() const
{
    psEmitterPtr copy(OX_NEW(0) psEmitter(m_pSystem, m_eType));
    copy->m_oBounds = m_oBounds;
    copy->m_bDirty = m_bDirty;
    copy->m_iMaterialId = m_iMaterialId;
    copy->m_iRegisteredMaterialId = m_iRegisteredMaterialId;
    copy->m_pTexture = m_pTexture;
    copy->m_uAtlasBytes = m_uAtlasBytes;
    copy->m_vAtlasTexCoords = m_vAtlasTexCoords;
    copy->m_sName = m_sName;
    copy->m_uParticleCount = m_uParticleCount;
    copy->m_bNoPrewarm = m_bNoPrewarm;
    copy->m_bEvenBirths = m_bEvenBirths;
    copy->m_bUserFlag = m_bUserFlag;
    copy->m_vOffset = m_vOffset;
    copy->m_vTextureNames = m_vTextureNames;
    for (u32 i = 0; i < 3; ++i)
    {
        copy->m_vGradientSamples[i] = m_vGradientSamples[i];
        copy->m_vGradientKeys[i] = m_vGradientKeys[i];
        copy->m_vGradientColors[i] = m_vGradientColors[i];
    }
    if (m_pEmission)
    {
        copy->m_pEmission = m_pEmission->Clone();
        // Ties the cloned emission to the copy rather than to the emitter it was cloned from.
        copy->m_pEmission->SetEmitter(copy.Get());
    }
    return copy;
}

#include "slvCoLevel.h"

#include "cbPools.h"
#include "cbSave.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamIO.h"
#include "slvTerrainBorderShape.h"

slvCoLevel::slvCoLevel() { BindPool("SLVCOLEVEL"); }

slvCoLevel::~slvCoLevel() { DeleteShape(); }

void slvCoLevel::CreateShape()
{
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

bool slvCoLevel::OnCreate(ceEntity*, ceEntityPrototype*)
{
    CreateShape();
    return true;
}

bool slvCoLevel::OnDestroy()
{
    DeleteShape();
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
        if (stream.IsLoading())
            DeleteShape();
        return true;
    }
    if (stream.IsLoading())
        CreateShape();
    if (!stream.IsLoading() || version >= 1)
        return save && m_pShape->Serialize(*save, nullptr);
    return true;
}

#include "Loc/oxLocInterface.h"

#include "Loc/lcDataHandlerL.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStringUtils.h"

oxLocInterface::oxLocInterface() : m_pDataHandlerL(OX_NEW(lcDataHandlerL::E_LOC_ALLOCATOR) lcDataHandlerL) {}

oxLocInterface::~oxLocInterface()
{
    OX_DELETE(m_pDataHandlerL);
    m_pDataHandlerL = nullptr;
}

bool oxLocInterface::LoadFile(const oxString& path)
{
    OX_ASSERT(m_pDataHandlerL, "CORE", "oxLocInterface::LoadFile() : oxLocInterface is a NULL ptr");
    if (!m_pDataHandlerL)
        return false;
    if (oxFileFunc::ExistsOnDisk(path, 0))
        return m_pDataHandlerL->LoadFileFromHardDisk(path);
    if (oxFileFunc::FileExist(path, 0))
        return m_pDataHandlerL->LoadFile(path, false);
    return false;
}

bool oxLocInterface::LoadFileFromHardDisk(const oxString& path)
{
    OX_ASSERT(m_pDataHandlerL, "CORE", "oxLocInterface::LoadFileFromHardDisk() : oxLocInterface is a NULL ptr");
    if (!m_pDataHandlerL || !oxFileFunc::FileExist(path, 0))
        return false;
    return m_pDataHandlerL->LoadFileFromHardDisk(path);
}

bool oxLocInterface::GetText(const char* id, oxVector<u8>& bytes) const
{
    bytes.clear();
    const lcFieldL* field = m_pDataHandlerL && id ? m_pDataHandlerL->FindField(id, true) : nullptr;
    const oxUniString text = field ? field->GetText() : oxStringUtil::AnsiToWide(id ? id : "");
    const char16_t* p = text.c_str();
    bytes.reserve(text.GetLength() * 2);
    for (u32 i = 0; i < text.GetLength(); ++i)
    {
        bytes.push_back((u8)(p[i] & 0xFF));
        bytes.push_back((u8)(p[i] >> 8));
    }
    return field != nullptr;
}

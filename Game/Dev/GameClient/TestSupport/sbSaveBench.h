#pragma once
// A save on a memory stream for tests of save chunks: written, or read back from
// bytes, with the file version the chunks are read for.
#include <memory>
#include <vector>

#include "cbSave.h"
#include "oxStreamBin.h"

struct sbSaveBench
{
    std::shared_ptr<oxStreamBin> m_pStream = std::make_shared<oxStreamBin>();
    std::unique_ptr<cbSave> m_pSave;

    cbSave& Writer(s32 version = 30)
    {
        m_pStream->SetSerializeMode(oxStreamIO::E_IO_WRITE);
        m_pSave = std::make_unique<cbSave>(version, 0);
        m_pSave->SetStream(m_pStream);
        return *m_pSave;
    }
    cbSave& Reader(const std::vector<u8>& bytes, s32 version = 30)
    {
        m_pStream = std::make_shared<oxStreamBin>();
        m_pStream->CopyFromBuffer(bytes.data(), (u32)bytes.size());
        m_pStream->Seek(0, oxStream::E_SEEK_BEGIN);
        m_pStream->SetSerializeMode(oxStreamIO::E_IO_READ);
        m_pSave = std::make_unique<cbSave>(version, 0);
        m_pSave->SetStream(m_pStream);
        return *m_pSave;
    }
    std::vector<u8> Written() const
    {
        const u8* p = static_cast<const u8*>(m_pStream->GetBuffer());
        return std::vector<u8>(p, p + m_pStream->GetSize());
    }
    bool AtEnd() const { return m_pStream->Tell() == m_pStream->GetSize(); }
};

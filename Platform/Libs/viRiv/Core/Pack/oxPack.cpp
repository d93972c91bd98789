#include "oxPack.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "oxFile.h"
#include "oxFilePack.h"
#include "oxFileSystem.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStreamBin.h"
#include "oxStringMap.h"

bool oxFileInfoStd::operator<(const oxFileInfoStd& other) const
{
    return strcmp(m_strFilename.c_str(), other.m_strFilename.c_str()) < 0;
}

oxPack::oxPack() : m_pPack(nullptr) {}

oxPack::~oxPack()
{
    Close();
    DestroyPack();
}

void oxPack::DestroyPack()
{
    if (m_pPack)
        OX_DELETE(m_pPack);
    m_pPack = nullptr;
}

bool oxPack::Open(const oxString& path, const oxString& mode)
{
    Close();
    DestroyPack();
    m_pPack = OX_NEW(0) oxFilePack();
    if (!m_pPack->Open(path, mode, false, 0))
    {
        DestroyPack();
        return false;
    }
    return true;
}

bool oxPack::Close()
{
    if (!m_pPack)
        return true;
    return m_pPack->Close(nullptr);
}

bool oxPack::AddFile(const oxString& path, bool compress)
{
    if (!m_pPack)
        return false;
    oxFile file;
    if (!file.Open(path, oxString("rb"), 0))
        return false;
    const u32 size = file.GetSize();
    oxStreamBin content;
    if (!content.Allocate(size))
        return false;
    if (size && file.Read(content.GetBuffer(), 1, size) != size)
    {
        OX_ERROR("CORE", "oxPack::AddFile: can't read %s", path.c_str());
        return false;
    }
    file.Close(false);
    if (content.GetBuffer())
        content.Seek(0, oxStream::E_SEEK_BEGIN);
    return m_pPack->AddFile(path, &content, size, !compress);
}

bool oxPack::RemoveFile(const oxString& path) { return m_pPack && m_pPack->DeleteFile(path); }

void oxPack::SetRootDirectory(const oxString& folder, u32 pathType)
{
    if (m_pPack)
        m_pPack->SetRootDirectory(folder, pathType);
}

void oxPack::SetGameVersion(u32 version)
{
    if (m_pPack)
        m_pPack->SetGameVersion(version);
}

bool oxPack::CheckValidity() { return m_pPack && m_pPack->CheckValidity(); }

oxPackHeaderStd oxPack::GetHeader()
{
    oxPackHeaderStd out;
    if (!m_pPack)
        return out;
    OX_CRITICAL_SECTION_SCOPE(m_pPack->GetLock());
    const oxFilePackHeader& h = m_pPack->GetHeader();
    memcpy(out.m_Signature, h.m_Signature, 4);
    out.m_uFormatVersion = h.m_uFormatVersion;
    out.m_uGameVersion = h.m_uGameVersion;
    memcpy(out.m_Hash, h.m_Hash, E_OX_SHA1_SIZE);
    out.m_uFatOffset = h.m_uFatOffset;
    out.m_nEntries = h.m_nEntries;
    out.m_NotUsed1 = h.m_NotUsed1;
    out.m_NotUsed2 = h.m_NotUsed2;
    return out;
}

std::vector<oxFileInfoStd> oxPack::GetFileInfoList()
{
    std::vector<oxFileInfoStd> out;
    if (!m_pPack)
        return out;
    {
        OX_CRITICAL_SECTION_SCOPE(m_pPack->GetLock());
        out.reserve(m_pPack->GetFileTable().size());
        for (const auto& it : m_pPack->GetFileTable())
        {
            const oxFileInfoBlock& b = it.second.m_Info;
            oxFileInfoStd e;
            e.m_CompressedSize = b.m_CompressedSize;
            e.m_UncompressedSize = b.m_UncompressedSize;
            e.m_OffsetInPak = b.m_OffsetInPak;
            memcpy(e.m_Hash, b.m_Hash, E_OX_SHA1_SIZE);
            e.m_Flag = b.m_Flag;
            e.m_CompressionMethod = b.m_CompressionMethod;
            e.m_NotUsed = b.m_NotUsed;
            e.m_strFilename = it.second.m_strFilename;
            out.push_back(e);
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// ---------------------------------------------------------------------------
namespace oxPackApi
{
oxPack* Open(const oxString& path, const oxString& mode)
{
    oxPack* pack = OX_NEW(0) oxPack();
    if (!pack->Open(path, mode))
    {
        OX_DELETE(pack);
        return nullptr;
    }
    return pack;
}

oxString GetSHA1(const oxString& path)
{
    oxFile file;
    if (path.IsEmpty() || !file.Open(path, oxString("rb"), 0))
        return oxString("0");
    const u32 size = file.GetSize();
    if (size == 0)
        return oxString("0");
    u8 digest[E_OX_SHA1_SIZE];
    if (!sha1_stream(digest, &file, size))
        return oxString("0");
    return oxSHA1::ToString(digest);
}

oxString SHA1toStr(const u8 digest[E_OX_SHA1_SIZE]) { return oxSHA1::ToString(digest); }

bool RegisterPack(const oxString& prefix, bool (*accept)(const oxString& path))
{
    oxFileSystem* fs = oxFileSystem::HasInstance() ? oxFileSystem::GetInstance()
                                                   : oxFileSystem::CreateOwnedInstance(oxEFileSystemMode_DISKFIRST);
    // A prefix may carry a folder ("Paks/world"): list from there, match the rest.
    const std::string text(prefix.c_str());
    const size_t cut = text.find_last_of("/\\");
    const oxString folder(cut == std::string::npos ? "." : text.substr(0, cut).c_str());
    const std::string namePrefix = cut == std::string::npos ? text : text.substr(cut + 1);

    oxStringList list;
    oxFileFunc::ListFiles(list, folder, oxString((namePrefix + "*.pak").c_str()), true, false, false, 0);
    oxStringList patches;
    oxFileFunc::ListFiles(patches, folder, oxString((namePrefix + "*.patch").c_str()), true, false, false, 0);
    list.splice(list.end(), patches);

    bool ok = true;
    for (const oxString& path : list)
    {
        // Listings may name packed entries too; a pack must be a file on disk.
        if (!oxFileFunc::ExistsOnDisk(path, 0))
            continue;
        if ((accept && !accept(path)) || !fs->AddPack(path, 0, oxString(), true))
            ok = false;
    }
    return ok;
}
} // namespace oxPackApi

/*
 * Loads an avatar in two steps: Setup checks the file name, and LoadAvatar opens the file, brings
 * its data into a memory stream and hands that to the head manager, which supplies the node to
 * show. The file is either an archive with an entry avatar.avatar or the bare avatar data, and
 * both end as the same kind of stream. Each failure in LoadAvatar returns before m_ptrNode is
 * changed, so the actor keeps the node it had.
 */
#include "dlAvatar.h"

#include <cstring>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "doObjectCollection.h"
#include "doObjectDesc.h"
#include "ggAvatarHead.h"
#include "ggAvatarHeadLight.h"
#include "ggAvatarHeadManager.h"
#include "ggManager.h"
#include "oxFile.h"
#include "oxFilePack.h"
#include "oxFileUtils.h"
#include "oxMem.h"
#include "oxPath.h"
#include "oxStreamBin.h"
#include "sgGraphEngine.h"

bool dlAvatar::Setup(const doObjectDesc& desc)
{
    const oxString& file = desc.m_strResourceFile;
    const char* text = file.c_str() ? file.c_str() : "";
    // Only the last dot after the last slash counts: "heads.v2/bob" has no extension and passes,
    // while "bob.ava.bak" has "bak" and is refused. A name ending in a dot passes too.
    const char* dot = nullptr;
    for (const char* p = text; *p; ++p)
        if (*p == '.')
            dot = p;
        else if (*p == '/' || *p == '\\')
            dot = nullptr;
    if (dot && dot[1])
    {
        const oxString extension(dot + 1);
        if (!extension.EqualsNoCase("ava") && !extension.EqualsNoCase("avatar"))
            return false;
    }
    // The base step is called past dlActor::Setup, so no model is loaded here and the node comes
    // from LoadAvatar.
    return doObject::Setup(desc);
}

namespace
{
// The whole of an opened file in a memory stream; null when it cannot be read.
boost::shared_ptr<oxStreamIO> AvatarReadFile(oxFile& file)
{
    const u64 size = file.GetSize64();
    // The calls below take a 32-bit length, so the cast would cut a larger size; an empty file is
    // refused as well.
    if (size == 0 || size > 0xFFFFFFFFull)
        return boost::shared_ptr<oxStreamIO>();
    std::vector<u8> bytes((size_t)size);
    if (file.Read(bytes.data(), 1, (u32)size) != (u32)size)
        return boost::shared_ptr<oxStreamIO>();
    // Memory from OX_NEW goes back through OX_DELETE, which the default deleter would not do.
    boost::shared_ptr<oxStreamBin> stream(OX_NEW(0) oxStreamBin(), [](oxStreamBin* p) { OX_DELETE(p); });
    if (!stream->CopyFromBuffer(bytes.data(), (u32)size, (u32)size))
        return boost::shared_ptr<oxStreamIO>();
    stream->Seek(0, oxStream::E_SEEK_BEGIN);
    return stream;
}
} // namespace

bool dlAvatar::LoadAvatar(const doObjectDesc& desc, const std::function<void()>& callback)
{
    const sgGraphEnginePtr engine = s_Engine();
    ggManager* graphics = ggManager::s_GetInstanceIfAny();
    ggAvatarHeadManager* heads = graphics ? graphics->GetAvatarHeadManager() : nullptr;
    if (!engine || !heads)
        return false;
    const oxString& name = desc.m_strResourceFile;
    if (name.IsEmpty())
        return false;
    if (!oxIsConfinedPath(name.c_str()))
    {
        OX_ERROR("LIVE", "[dlAvatar] the avatar file \"%s\" is not a relative path below its folder.", name.c_str());
        return false;
    }
    // Matched anywhere in the name: "heads/defaut.avatar" is read from the install folder,
    // "bob.avatar" from the local application data.
    const bool isDefault = std::strstr(name.c_str(), "defaut.avatar") != nullptr;
    const oxEPathType folder = isDefault ? oxFile::E_INSTALL : oxFile::E_LOCAL_APPDATA;
    // A file that is not there fails without a report.
    oxFile file;
    if (!oxFileFunc::FileExist(name, folder) || !file.Open(name, oxString("rb"), folder))
        return false;
    const u64 bytes = file.GetSize64();
    boost::shared_ptr<oxStreamIO> stream;
    bool archive = false;
    {
        oxFilePack pack;
        // Without the signature the file is taken as bare data and read through the handle opened
        // above.
        archive = pack.Open(name, oxString("rb"), false, folder) && pack.HasSignature();
        if (archive)
        {
            const oxString key("avatar.avatar");
            oxFileInfo info;
            // The entry must fit in the archive, and its content in what that many bytes expand to.
            const bool fits = pack.GetFileInfo(key, info) && !info.IsDeleted() &&
                              info.m_Info.m_CompressedSize <= bytes &&
                              (u64)info.m_Info.m_UncompressedSize <= (u64)info.m_Info.m_CompressedSize * k_MaxExpansion;
            boost::shared_ptr<oxStreamBin> content(OX_NEW(0) oxStreamBin(), [](oxStreamBin* p) { OX_DELETE(p); });
            if (!fits || !pack.ExtractFile(key, *content))
            {
                OX_ERROR("LIVE", "[dlAvatar] unable to extract file \"avatar.avatar\" from archive \"%s\".",
                         name.c_str());
                return false;
            }
            content->Seek(0, oxStream::E_SEEK_BEGIN);
            stream = content;
        }
    }
    if (!archive)
        stream = AvatarReadFile(file);
    file.Close();
    const char* from = archive ? "archive" : "file";
    u8 sex = 0;
    if (stream)
        stream->SetSerializeMode(oxStreamIO::E_IO_READ);
    // Filled by the request, which is reached only with a stream whose sex could be read; the sex
    // itself is not used further.
    oxRefPtr<ggAvatarHeadLight> node;
    // Data that does not even name its version and sex is refused before any job is queued.
    if (!stream || !ggAvatarHead::PeekSex(*stream, sex) ||
        !heads->Request(node, name, stream, engine.Get(), callback, isDefault, true, !isDefault))
    {
        OX_ERROR("LIVE", "[dlAvatar] unable to serialize avatar data from %s \"%s\".", from, name.c_str());
        return false;
    }
    // Set before Link, because the collection places the node it finds here; an actor not linked
    // yet has its node placed at its first Link.
    m_ptrNode = sgNodePtr(node.Get());
    if (m_pCollection)
        m_pCollection->Link(this);
    return true;
}

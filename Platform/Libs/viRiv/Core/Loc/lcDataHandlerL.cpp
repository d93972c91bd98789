#include "Loc/lcDataHandlerL.h"

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxMem.h"

namespace
{
char16_t Fold16(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return (char16_t)(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) // Latin-1 capitals
        return (char16_t)(c + 32);
    return c;
}

bool EqualsNoCase16(const oxUniString& a, const oxUniString& b)
{
    if (a.GetLength() != b.GetLength())
        return false;
    const char16_t* x = a.c_str();
    const char16_t* y = b.c_str();
    for (u32 i = 0; i < a.GetLength(); ++i)
        if (Fold16(x[i]) != Fold16(y[i]))
            return false;
    return true;
}
} // namespace

lcDataHandlerL::lcDataHandlerL() : m_pCurrentFile(nullptr), m_pLastFound(nullptr) {}

lcDataHandlerL::~lcDataHandlerL()
{
    for (lcFileL* file : m_vpFiles)
        OX_DELETE(file);
    m_vpFiles.clear();
}

oxString lcDataHandlerL::PathKey(const oxString& path)
{
    std::string key = oxFileFunc::GetDirectory(path).c_str();
    key += '\\';
    key += oxFileFunc::GetFileTitle(path).c_str();
    const oxString extension = oxFileFunc::GetExtension(path);
    if (!extension.IsEmpty())
    {
        key += '.';
        key += extension.c_str();
    }
    for (char& c : key)
    {
        if (c == '/')
            c = '\\';
        else if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
    }
    return oxString(key.c_str());
}

s32 lcDataHandlerL::FindFile(const oxString& path) const
{
    const oxString key = PathKey(path);
    for (size_t i = 0; i < m_vpFiles.size(); ++i)
        if (PathKey(m_vpFiles[i]->GetPath()).EqualsNoCase(key))
            return (s32)i;
    return -1;
}

bool lcDataHandlerL::LoadFile(const oxString& path, bool fromHardDisk)
{
    lcFileL* file = OX_NEW(E_LOC_ALLOCATOR)
        lcFileL(oxFileFunc::GetFileTitle(path), oxFileFunc::GetExtension(path), oxFileFunc::GetDirectory(path));
    if (!file->LoadOwn(fromHardDisk))
    {
        OX_DELETE(file);
        return false;
    }
    const s32 index = FindFile(path);
    if (index < 0)
    {
        m_vpFiles.push_back(file);
        return true;
    }
    lcFileL* old = m_vpFiles[(size_t)index];
    m_vpFiles[(size_t)index] = file;
    if (m_pCurrentFile == old)
        m_pCurrentFile = file;
    m_pLastFound = nullptr; // it may have pointed into the old copy
    OX_DELETE(old);
    return true;
}

void lcDataHandlerL::LoadFolder(const oxString& folder, const oxString& extension)
{
    oxVString files;
    oxString pattern = "*.";
    pattern += extension;
    oxFileFunc::ListFilesToVector(files, folder, pattern);
    for (const oxString& path : files)
        LoadFile(path, false);
}

void lcDataHandlerL::RemoveFile(const oxString& path)
{
    const s32 index = FindFile(path);
    if (index < 0)
        return;
    lcFileL* file = m_vpFiles[(size_t)index];
    m_vpFiles.erase(m_vpFiles.begin() + index);
    if (m_pCurrentFile == file)
        m_pCurrentFile = nullptr;
    m_pLastFound = nullptr;
    file->Clear();
    OX_DELETE(file);
}

bool lcDataHandlerL::SelectFile(const oxString& path) { return SelectFile(FindFile(path)); }

bool lcDataHandlerL::SelectFile(s32 index)
{
    if (index < 0 || index >= (s32)m_vpFiles.size())
    {
        m_pCurrentFile = nullptr;
        return false;
    }
    m_pCurrentFile = m_vpFiles[(size_t)index];
    return true;
}

bool lcDataHandlerL::LoadAndSelect(const oxString& path) { return LoadFile(path, false) && SelectFile(path); }

s32 lcDataHandlerL::GetCurrentFileIndex() const { return m_pCurrentFile ? FindFile(m_pCurrentFile->GetPath()) : -1; }

lcFieldL* lcDataHandlerL::FindField(const char* id, bool searchAllFiles) const
{
    if (!id)
        return nullptr;
    if (m_pCurrentFile)
        if (lcFieldL* field = m_pCurrentFile->Find(id))
            return field;
    if (!searchAllFiles)
        return nullptr;
    for (lcFileL* file : m_vpFiles)
        if (lcFieldL* field = file->Find(id))
            return field;
    return nullptr;
}

lcFieldL* lcDataHandlerL::FindField(const char16_t* id, bool searchAllFiles) const
{
    if (!id)
        return nullptr;
    return FindField(lcFieldHandlerL::ToNarrowId(id).c_str(), searchAllFiles);
}

lcFieldL* lcDataHandlerL::FindInCurrent(const char16_t* id)
{
    m_pLastFound = FindField(id, false);
    return m_pLastFound;
}

const oxUniString& lcDataHandlerL::GetText(const char* id) const
{
    const lcFieldL* field = FindField(id, true);
    return field ? field->GetText() : m_strEmpty;
}

const oxUniString& lcDataHandlerL::GetText(const char16_t* id) const
{
    const lcFieldL* field = FindField(id, true);
    return field ? field->GetText() : m_strEmpty;
}

const oxUniString& lcDataHandlerL::GetTextInFile(const oxString& path, const char* id) const
{
    const s32 index = FindFile(path);
    if (index < 0 || !id)
        return m_strEmpty;
    const lcFieldL* field = m_vpFiles[(size_t)index]->Find(id);
    return field ? field->GetText() : m_strEmpty;
}

const oxString& lcDataHandlerL::GetSourceFile(const char* id) const
{
    const lcFieldL* field = id ? FindField(id, true) : nullptr;
    return field ? field->GetSourceFile() : m_strEmptyA;
}

bool lcDataHandlerL::SetText(const oxString& path, const char* id, const oxUniString& text)
{
    const s32 index = FindFile(path);
    if (index < 0)
    {
        OX_ERROR("CORE", "Le fichier de loc %s n'a pas été ouvert", path.c_str());
        return false;
    }
    m_vpFiles[(size_t)index]->SetText(id, text);
    return true;
}

void lcDataHandlerL::SaveCurrent()
{
    if (m_pCurrentFile)
        m_pCurrentFile->Save();
}

void lcDataHandlerL::SaveAll()
{
    for (lcFileL* file : m_vpFiles)
        file->Save();
}

void lcDataHandlerL::ResolveReferences(bool allFiles)
{
    if (allFiles)
    {
        for (lcFileL* file : m_vpFiles)
            file->ResolveReferences(true, this);
    }
    else if (m_pCurrentFile)
        m_pCurrentFile->ResolveReferences(false, nullptr);
}

oxUniString lcDataHandlerL::GetCharacterSet() const
{
    std::set<char16_t> units;
    for (char16_t c = 32; c <= 255; ++c)
        units.insert(c);
    for (const lcFileL* file : m_vpFiles)
        for (u32 i = 0; i < file->GetNbFields(); ++i)
        {
            const oxUniString& text = file->GetField(i)->GetText();
            const char16_t* p = text.c_str();
            for (u32 k = 0; k < text.GetLength(); ++k)
                units.insert(p[k]);
        }
    std::u16string out(units.begin(), units.end());
    return oxUniString(out.c_str());
}

void lcDataHandlerL::FindDuplicateIds(oxString& sameText, oxString& differentText) const
{
    struct Occurrence
    {
        oxString m_strId;
        oxUniString m_strFirstText;
        std::vector<std::string> m_vPaths;
        bool m_bSameText = true;
    };
    std::vector<Occurrence> records;
    std::unordered_map<std::string, size_t> index;
    for (const lcFileL* file : m_vpFiles)
    {
        const std::string path = file->GetPath().c_str();
        for (u32 i = 0; i < file->GetNbFields(); ++i)
        {
            const lcFieldL* field = file->GetField(i);
            const std::string key = lcFieldHandlerL::MakeKey(field->GetId().c_str());
            auto it = index.find(key);
            if (it == index.end())
            {
                index.emplace(key, records.size());
                Occurrence first;
                first.m_strId = field->GetId();
                first.m_strFirstText = field->GetText();
                first.m_vPaths.push_back(path);
                records.push_back(first);
                continue;
            }
            Occurrence& record = records[it->second];
            if (!EqualsNoCase16(record.m_strFirstText, field->GetText()))
                record.m_bSameText = false;
            bool known = false;
            for (const std::string& p : record.m_vPaths)
                known = known || p == path;
            if (!known)
                record.m_vPaths.push_back(path);
        }
    }
    for (const Occurrence& record : records)
    {
        if (record.m_vPaths.size() < 2)
            continue;
        std::string line = std::string(record.m_strId.c_str()) + " in files:";
        for (const std::string& p : record.m_vPaths)
            line += " " + p;
        line += "\n";
        (record.m_bSameText ? sameText : differentText) += line.c_str();
    }
}

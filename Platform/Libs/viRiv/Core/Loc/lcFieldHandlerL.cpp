#include "Loc/lcFieldHandlerL.h"

#include <string>

#include "Loc/lcDataHandlerL.h"
#include "oxINIText.h"
#include "oxLog.h"
#include "oxMem.h"
#include "oxStringUtils.h"

namespace
{
std::string& Filter()
{
    static std::string s_Filter;
    return s_Filter;
}

oxString& FilterText()
{
    static oxString s_FilterText;
    return s_FilterText;
}

bool EndsReference(char16_t c)
{
    switch (c)
    {
    case u'\t':
    case u'\n':
    case u'\r':
    case u' ':
    case u'!':
    case u'"':
    case u'%':
    case u'\'':
    case u'(':
    case u')':
    case u'*':
    case u'+':
    case u',':
    case u'-':
    case u'.':
    case u'/':
    case u':':
    case u';':
    case u'<':
    case u'=':
    case u'>':
    case u'?':
    case u'[':
    case u'\\':
    case u']':
    case u'^':
    case u'`':
    case u'{':
    case u'}':
    case u'\u2019': // a typographic apostrophe ends the word too
        return true;
    default:
        return false;
    }
}
} // namespace

lcFieldHandlerL::lcFieldHandlerL() {}

lcFieldHandlerL::~lcFieldHandlerL() { ClearFields(); }

std::string lcFieldHandlerL::MakeKey(const char* id)
{
    std::string key = id ? id : "";
    for (char& c : key)
        if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
    return key;
}

oxString lcFieldHandlerL::ToNarrowId(const char16_t* id) { return oxStringUtil::WideToAnsi(oxUniString(id)); }

lcFieldL* lcFieldHandlerL::Find(const char* id) const
{
    if (!id)
        return nullptr;
    auto it = m_Index.find(MakeKey(id));
    return it == m_Index.end() ? nullptr : it->second;
}

lcFieldL* lcFieldHandlerL::Find(const char16_t* id) const
{
    if (!id)
        return nullptr;
    return Find(ToNarrowId(id).c_str());
}

lcFieldL* lcFieldHandlerL::StoreField(const oxString& id, const oxUniString& text, const oxString& source)
{
    const std::string key = MakeKey(id.c_str());
    auto it = m_Index.find(key);
    lcFieldL* field = nullptr;
    if (it != m_Index.end())
    {
        // Replaced in place: pointers to the field stay valid.
        field = it->second;
        *field = lcFieldL(id);
    }
    else
    {
        field = OX_NEW(0) lcFieldL(id);
        m_Index.emplace(key, field);
        m_vpFields.push_back(field);
    }
    field->SetText(text);
    field->SetSourceFile(source);
    return field;
}

lcFieldL* lcFieldHandlerL::AddField(const char* id) { return StoreField(oxString(id), oxUniString(), oxString()); }

lcFieldL* lcFieldHandlerL::AddField(const char16_t* id) { return AddField(ToNarrowId(id).c_str()); }

void lcFieldHandlerL::RemoveField(const char* id)
{
    auto it = m_Index.find(MakeKey(id));
    if (it == m_Index.end())
        return;
    lcFieldL* field = it->second;
    m_Index.erase(it);
    for (auto f = m_vpFields.begin(); f != m_vpFields.end(); ++f)
        if (*f == field)
        {
            m_vpFields.erase(f);
            break;
        }
    OX_DELETE(field);
}

void lcFieldHandlerL::SetText(const char* id, const oxUniString& text)
{
    if (lcFieldL* field = Find(id))
        field->SetText(text);
    else
        StoreField(oxString(id), text, oxString());
}

void lcFieldHandlerL::ClearFields()
{
    for (lcFieldL* field : m_vpFields)
        OX_DELETE(field);
    m_vpFields.clear();
    m_Index.clear();
}

void lcFieldHandlerL::SetFilter(const oxString& suffix)
{
    OX_ASSERT_TEXT(suffix.GetLength() < 25, "CORE", "_strSuffix.length() < 25", "Filter too long");
    if (suffix.GetLength() > E_MAX_FILTER_LENGTH)
        return; // a cut suffix would filter other fields: the previous filter stays
    Filter() = MakeKey(suffix.c_str());
    FilterText() = Filter().c_str();
}

const oxString& lcFieldHandlerL::GetFilter() { return FilterText(); }

void lcFieldHandlerL::ResolveReferences(bool searchAllFiles, lcDataHandlerL* handler)
{
    const std::string& filter = Filter();
    auto lookup = [&](const std::u16string& word) -> lcFieldL* {
        if (word.empty())
            return nullptr;
        const oxString id = ToNarrowId(word.c_str());
        if (searchAllFiles && handler)
            return handler->FindField(id.c_str(), true);
        return Find(id.c_str());
    };

    for (lcFieldL* field : m_vpFields)
    {
        if (!filter.empty())
        {
            const std::string key = MakeKey(field->GetId().c_str());
            if (key.size() >= filter.size() && key.compare(key.size() - filter.size(), filter.size(), filter) == 0)
                continue;
        }
        const std::u16string text(field->GetText().c_str(), field->GetText().GetLength());
        std::u16string out;
        bool replaced = false;
        size_t i = 0;
        while (i < text.size())
        {
            const size_t amp = text.find(u'&', i);
            if (amp == std::u16string::npos)
            {
                out.append(text, i, std::u16string::npos);
                break;
            }
            out.append(text, i, amp - i);
            size_t end = amp + 1;
            while (end < text.size() && !EndsReference(text[end]))
                ++end;
            const std::u16string word = text.substr(amp, end - amp);
            lcFieldL* found = lookup(word);
            if (!found)
                found = lookup(word.substr(1));
            if (found)
            {
                out.append(found->GetText().c_str(), found->GetText().GetLength());
                replaced = true;
            }
            else
                out += word;
            i = end;
        }
        if (replaced)
            field->SetText(oxUniString(out.c_str()));
    }
}

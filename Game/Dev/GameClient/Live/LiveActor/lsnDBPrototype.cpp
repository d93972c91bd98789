#include "lsnDBPrototype.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "cbXMLBank.h"
#include "clExpression.h"
#include "oxEnumText.h"
#include "oxFileUtils.h"
#include "oxLog.h"
#include "oxXML.h"
#include "oxVector.h"

namespace
{
const char* const kPrototypeChannel = "LIVE";

std::string PrototypeDBLower(const std::string& text)
{
    std::string out(text);
    for (char& c : out)
        c = (char)std::tolower((unsigned char)c);
    return out;
}

// The text after the last '.' that follows the last '/' or '\'; empty when there is none.
std::string Extension(const std::string& name, size_t* dot)
{
    const size_t slash = name.find_last_of("/\\");
    const size_t found = name.rfind('.');
    if (found == std::string::npos || (slash != std::string::npos && found < slash))
    {
        *dot = name.size();
        return std::string();
    }
    *dot = found;
    return name.substr(found + 1);
}

lsnPrototype* MakeStaticPrototype() { return new lsnPrototype_Static(); }
} // namespace

lsnDBPrototype::lsnDBPrototype() = default;

lsnDBPrototype::lsnDBPrototype(u32 seed) : m_Random(seed) {}

lsnDBPrototype::~lsnDBPrototype() = default;

bool lsnDBPrototype::Init()
{
    if (!clSimpleton::Init())
        return false;
    m_vCreators.assign((size_t)lsnEActorClass_COUNT, nullptr);
    m_vCreators[lsnEActorClass_STATIC] = &MakeStaticPrototype;
    return true;
}

bool lsnDBPrototype::Start()
{
    if (!clSimpleton::Start())
        return false;
    return LoadAll();
}

bool lsnDBPrototype::Shutdown() { return clSimpleton::Shutdown(); }

bool lsnDBPrototype::Destroy()
{
    m_vCreators.clear();
    m_Results.clear();
    m_Prototypes.clear();
    m_bLoaded = false;
    return clSimpleton::Destroy();
}

std::string lsnDBPrototype::s_MakeKey(const char* path)
{
    std::string name(path ? path : "");
    size_t dot = 0;
    Extension(name, &dot);
    std::string key = PrototypeDBLower(name.substr(0, dot));
    for (char& c : key)
        if (c == '\\')
            c = '/';
    return key;
}

lsnPrototypePtr lsnDBPrototype::Resolve(const char* name, lsnEActorClass filter)
{
    const std::string text(name ? name : "");
    size_t dot = 0;
    const std::string extension = Extension(text, &dot);
    if (strcasecmp(extension.c_str(), "actor") != 0 && strcasecmp(extension.c_str(), "class") != 0)
        return GetRandom(text.c_str(), filter);

    const std::string key = s_MakeKey(text.c_str());
    lsnPrototypePtr cached;
    if (auto found = m_Prototypes.find(key); found != m_Prototypes.end())
        cached = found->second;
    if (cached)
        return cached;

    oxXMLPtr document =
        cbXMLBank::s_HasInstance() ? cbXMLBank::s_GetInstance()->GetXML(text.c_str(), false) : oxXMLPtr();
    if (!document)
        return cached;
    const oxXMLElement* classElement = document->FindPath("actor/class");
    if (!classElement)
    {
        OX_ERROR(kPrototypeChannel, "[lsnDBPrototype] Corruption! Invalid actor class in file '%s'", text.c_str());
        return cached;
    }
    s32 value = 0;
    u32 position = 0;
    if (!oxEnumReadText(*oxEnumText<lsnEActorClass>::s_GetInstance(), oxString(classElement->GetData()), position,
                        value))
        return cached;
    if (value == lsnEActorClass_UNDEFINED)
    {
        OX_ERROR(kPrototypeChannel, "[lsnDBPrototype] Resolve : (%s) Actor class is undefined.",
                 classElement->GetData());
        return cached;
    }
    if (value < 0 || value >= (s32)lsnEActorClass_COUNT)
    {
        OX_ERROR(kPrototypeChannel, "[lsnDBPrototype] Resolve : (%s) Actor class is invalid.", classElement->GetData());
        return cached;
    }
    if ((size_t)value >= m_vCreators.size() || !m_vCreators[(size_t)value])
    {
        OX_ERROR(kPrototypeChannel, "[lsnDBPrototype] Resolve : (%s) Actor class is not supported.",
                 classElement->GetData());
        return cached;
    }
    lsnPrototypePtr prototype(m_vCreators[(size_t)value]());
    prototype->ReadCasting(*document);
    prototype->SetKey(key);
    m_Prototypes[key] = prototype;
    return prototype;
}

const std::vector<lsnPrototypePtr>& lsnDBPrototype::Query(const char* query, lsnEActorClass filter,
                                                          std::vector<std::string>* names)
{
    m_Results.clear();
    if (!m_bLoaded)
        return m_Results;
    const std::string text = PrototypeDBLower(query ? query : "");
    std::vector<clExpressionPtr> expressions;
    size_t start = 0;
    while (start <= text.size())
    {
        size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        // A '\' of the key's path is a '/', as in file names; the values stay as written, so a
        // casting value holding a '\' is found by its own text.
        std::string condition = text.substr(start, end - start);
        size_t op = condition.find("==");
        if (op == std::string::npos)
            op = condition.find("!=");
        for (size_t i = 0; i < std::min(op, condition.size()); ++i)
            if (condition[i] == '\\')
                condition[i] = '/';
        if (clExpressionPtr expression = clExpression::s_Create(condition.c_str(), "casting"))
            expressions.push_back(expression);
        start = end + 1;
    }
    if (expressions.empty())
        return m_Results;
    for (const auto& item : m_Prototypes)
    {
        const std::string& key = item.first;
        const lsnPrototypePtr& prototype = item.second;
        if (!prototype || (filter != lsnEActorClass_UNDEFINED && filter != prototype->GetClass()))
            continue;
        // Against the casting set; a prototype without one sees every key as none.
        bool pass = true;
        for (const clExpressionPtr& expression : expressions)
            if (!expression->Evaluate(prototype.get()))
            {
                pass = false;
                break;
            }
        if (!pass)
            continue;
        m_Results.push_back(prototype);
        if (names)
            names->push_back(key);
    }
    return m_Results;
}

lsnPrototypePtr lsnDBPrototype::GetRandom(const char* query, lsnEActorClass filter)
{
    Query(query, filter);
    if (m_Results.empty())
        return lsnPrototypePtr();
    lsnPrototypePtr match = m_Results[m_Random.GetInt((u32)m_Results.size() - 1)];
    m_Results.clear();
    return match;
}

bool lsnDBPrototype::LoadAll()
{
    oxVString files;
    oxFileFunc::ListFilesToVector(files, s_szActorFolder, oxString("*.actor"), false, true);
    for (const oxString& file : files)
        Resolve(file.c_str());
    m_bLoaded = true;
    return true;
}

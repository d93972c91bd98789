#pragma once
// Resource types and their city totals: the manager the city drives and its
// types found by name. It runs no resource agents.
#include <memory>
#include <vector>

#include "cmBaseManager.h"
#include "cmManagerInstance.h"
#include "oxFixedString.h"

class srsResourceType;

class srsResourceManager : public cmBaseManager, public cmManagerInstance<srsResourceManager>
{
public:
    static constexpr const char* s_szInstanceName = "srsResourceManager";
    static constexpr const char* s_szInstanceModule = "SimResource";

    srsResourceManager();
    ~srsResourceManager() override;

    // The type of that name (compared in lower case), or null.
    srsResourceType* FindResourceType(const char* name) const;
    srsResourceType* FindResourceType(const oxFixedString& name) const { return FindResourceType(name.c_str()); }
    // The type of that name, made when missing.
    srsResourceType* AddResourceType(const char* name);
    u32 GetResourceTypeCount() const { return (u32)m_vpTypes.size(); }

private:
    std::vector<std::unique_ptr<srsResourceType>> m_vpTypes;
};

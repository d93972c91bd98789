#pragma once
// The view's sim-info manager, as far as the sim-info components need it: the
// catalogue of message prototypes read from "Data/Config/MessagesInfo.xml",
// looked up by upper-case message id, and the live sim-info components.
#include <map>
#include <string>

#include "ceComponentManager.h"
#include "cmManagerInstance.h"
#include "oxString.h"
#include "oxVector.h"

class oxXMLElement;
class vinCoSimInfo;

struct vinSimInfoMessageProto
{
    oxString m_strCategoryId;
    oxString m_strTypeId;
    s32 m_iPriority = 0;
    s32 m_iDuration = 0;
    oxString m_strComment;
};

class vinSimInfoManager : public ceComponentManager, public cmManagerInstance<vinSimInfoManager>
{
public:
    static constexpr const char* s_szInstanceName = "vinSimInfoManager";
    static constexpr const char* s_szInstanceModule = "vinSimInfoManager";
    static constexpr const char* s_szCatalogue = "Data/Config/MessagesInfo.xml";

    vinSimInfoManager();
    ~vinSimInfoManager() override;

    // The base's, then the catalogue; a damaged one is reported ("Corrupted file
    // <path>") and what was read before the damage stays.
    bool Ignite(const cmIgniteContext& context) override;
    // Empties the component list.
    bool Reset(s32 flag) override;
    void OnComponentAdded(ceEntity* entity, ceComponent* component) override;
    void OnComponentRemoved(ceEntity* entity, ceComponent* component) override;

    // Reads the catalogue file (through the XML bank when there is one).
    bool LoadCatalogue(const char* path);
    // The "messagelist" element's "message" children, in order; false at the first
    // one that lacks one of its six elements or whose priority or duration is not an
    // integer (those read before stay).
    bool ReadCatalogue(const oxXMLElement* root);
    // Exact look-up (ids are kept in upper case); null when absent.
    const vinSimInfoMessageProto* GetMessageProto(const char* id) const;
    u32 GetNbMessageProtos() const { return (u32)m_oProtos.size(); }
    const oxVector<vinCoSimInfo*>& GetComponents() const { return m_vpComponents; }

private:
    std::map<std::string, vinSimInfoMessageProto> m_oProtos;
    oxVector<vinCoSimInfo*> m_vpComponents;
};

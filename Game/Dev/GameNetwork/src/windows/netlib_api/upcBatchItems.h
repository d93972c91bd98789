#pragma once
// The five records an update item carries in its text (upcBatchItem's
// m_strData): plain records that write themselves as that text and read
// themselves back from it. Fields stand in member order, separated by ';';
// numbers are decimal digits, strings their bytes, the trading mode one raw
// byte. Reading never goes past the text nor takes bytes of another field; a
// field the text does not reach keeps its value.
#include <cstdint>
#include <string>

struct upcItemPlayerConnection
{
    std::string m_strPlayerName;

    void SerializeToBuffer(std::string& out) const;
    // The first word of the text (leading white space skipped).
    void DeserializeFromBuffer(const std::string& in);
};

struct upcItemCityCreate
{
    uint32_t m_uCityId = 0;
    uint32_t m_uSlotId = 0;
    std::string m_strPlayerName;
    std::string m_strCityName;
    std::string m_strLevel;

    void SerializeToBuffer(std::string& out) const;
    void DeserializeFromBuffer(const std::string& in);
};

struct upcItemCityDelete
{
    uint32_t m_uCityId = 0;

    void SerializeToBuffer(std::string& out) const;
    void DeserializeFromBuffer(const std::string& in);
};

struct upcItemTradingContract
{
    uint32_t m_uSrcCityId = 0;
    uint32_t m_uDstCityId = 0;
    uint16_t m_uVolume = 0;
    uint8_t m_uMode = 0; // written as one raw byte

    void SerializeToBuffer(std::string& out) const;
    void DeserializeFromBuffer(const std::string& in);
};

struct upcItemCityPopulation
{
    uint32_t m_uCityId = 0;
    uint32_t m_uCityPopulation = 0;

    void SerializeToBuffer(std::string& out) const;
    void DeserializeFromBuffer(const std::string& in);
};

// The longest string field of a city-creation text that is kept (bytes).
constexpr uint32_t E_UPC_ITEM_MAX_STRING = 511;

// A fixture of the record protocol: a record with texts and a nested record
// holding an integer list, and the vector of those records.
struct fixInner
{
    1: i32 m_iValue
    2: list<i32> m_vList
    3: double m_fRate
}

struct fixRecord
{
    1: string m_strName
    2: fixInner m_Inner
    3: string m_strOther
    4: bool m_bFlag
} (netapi.vector = "fixRecordVector")

struct fixHolder
{
    1: list<fixRecord> m_vRecords
    2: list<string> m_vNames
}

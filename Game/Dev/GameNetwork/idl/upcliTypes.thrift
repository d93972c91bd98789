// Client updates: the error answer, the files of a client patch and the
// catalogue updates. netgen writes their C++ code (upcliTypes_types.h/.cpp)
// and their netapi binding; thrift writes only the other languages'.
// The file names are only carried: nothing here opens or fetches them.
//   vk.read = "I32String"    read by the shared reader of an i32 and a string
//   vk.vector = "..."        the script list class of the record
//   vk.index_error = "..."   the prefix of that list class's index errors

struct upcliError
{
    1: i32 m_nCode
    2: string m_strMsg
} (vk.read = "I32String")

struct upcliPatchInfo
{
    1: string m_strFileName
    2: string m_strFileHash
    3: i32 m_FileSize
} (vk.vector = "upcliPatchInfoVector", vk.index_error = "BIND_IndexError")

struct upcliCatalogueUpdateInfo
{
    1: string m_strResourceFileName
    2: i32 m_nBuildNumber
    3: string m_strArchiveFileName
    4: i32 m_nCatalogueVersion
} (vk.vector = "upcliCatalogueUpdateInfoVector", vk.index_error = "BIND_IndexError")

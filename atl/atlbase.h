// The few ATL pieces the background program names. Its module object only
// exists: no service dispatching, command line, registration or event log
// is ever entered, so none of that machinery is here.
#pragma once
#include <windows.h>

namespace ATL {

template <class T, UINT nServiceNameID>
class CAtlServiceModuleT {
public:
    CAtlServiceModuleT() {
        // The service name, as the real base loads it at construction.
        if (!LoadStringW(GetModuleHandleW(nullptr), nServiceNameID, m_szServiceName,
                         int(sizeof m_szServiceName / sizeof m_szServiceName[0])))
            m_szServiceName[0] = L'\0';
    }
    ~CAtlServiceModuleT() {}

    CAtlServiceModuleT(const CAtlServiceModuleT&) = delete;
    CAtlServiceModuleT& operator=(const CAtlServiceModuleT&) = delete;

    const wchar_t* GetServiceName() const { return m_szServiceName; }

protected:
    wchar_t m_szServiceName[256];
};

}  // namespace ATL

// Class-level declarations that only feed registration and type-library
// loading, neither of which runs.
#define DECLARE_LIBID(libid) \
    static const GUID& GetLibid() { return libid; }
#define DECLARE_REGISTRY_APPID_RESOURCEID(resid, appid) \
    static UINT GetRegistryResourceId() { return resid; } \
    static const wchar_t* GetAppId() { return L##appid; }

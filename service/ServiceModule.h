// The background program's module object. Only constructed: the entry
// never hands control to it.
#pragma once
#include <atlbase.h>

#include "resource.h"

// {D41E7A29-5B86-4E3C-A0F7-98C3B6D12E4A}
static const GUID LIBID_PrismelServiceLib =
    {0xD41E7A29, 0x5B86, 0x4E3C, {0xA0, 0xF7, 0x98, 0xC3, 0xB6, 0xD1, 0x2E, 0x4A}};

class CPrismelServiceModule : public ATL::CAtlServiceModuleT<CPrismelServiceModule, IDS_SERVICENAME> {
public:
    DECLARE_LIBID(LIBID_PrismelServiceLib)
    DECLARE_REGISTRY_APPID_RESOURCEID(IDR_PRISMELSERVICE, "{3C8F5D17-E2A9-4F60-9B3D-71A4C2E80F95}")
};

extern CPrismelServiceModule g_ServiceModule;

// The vendor lighting HAL's COM interfaces, as both programs call them.
#pragma once
#include <windows.h>
#include <objbase.h>
#include <stdint.h>

// {5E3A91C2-7D44-4B18-A6F0-2C9B81D4E317}
static const CLSID CLSID_TsrHal =
    {0x5E3A91C2, 0x7D44, 0x4B18, {0xA6, 0xF0, 0x2C, 0x9B, 0x81, 0xD4, 0xE3, 0x17}};
// {A7D06B3E-91F2-4C5D-B8E4-603F1A2C9D58}
static const IID IID_IRgbHal =
    {0xA7D06B3E, 0x91F2, 0x4C5D, {0xB8, 0xE4, 0x60, 0x3F, 0x1A, 0x2C, 0x9D, 0x58}};

// Method order matters: it is the vtable the HAL implements.
struct IRgbDevice : public IUnknown {
    virtual HRESULT __stdcall GetDeviceXml(BSTR* xml) = 0;
    virtual HRESULT __stdcall SetEffect(int32_t effect, const COLORREF* colors, uint32_t count) = 0;
    virtual HRESULT __stdcall StepEffect(int32_t effect, uint32_t progress, int32_t reserved) = 0;
};

struct IRgbHal : public IUnknown {
    // devices == NULL: only writes the count; otherwise fills devices[0..count).
    virtual HRESULT __stdcall EnumDevices(IRgbDevice** devices, uint32_t* count) = 0;
};

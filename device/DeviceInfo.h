// Device records built from a device's XML description.
#pragma once
#include <stdint.h>
#include <string>
#include <vector>

class TiXmlElement;

struct LayoutInfo {
    int32_t led_count = 0;  // readers treat it as unsigned
    int32_t width = 0;
    int32_t height = 0;
    std::vector<std::string> led_names;
};

struct EffectInfo {
    std::string name;
    int32_t id = 0;
    int32_t synchronizable = 0;
    int32_t direction_supported = 0;
    int32_t speed_supported = 0;
    int32_t speed_default = 0;
    int32_t direction_default = 0;
    int32_t speed_levels = 0;
    int32_t direction_levels = 0;
};

struct DeviceInfo {
    std::string version;
    int32_t type = 0;
    std::string name;
    int32_t id = 0;
    LayoutInfo layout;
    std::vector<EffectInfo> effects;
    uint8_t smb_device_address = 0;
};

// ANSI code page text of a wide string; NULL gives "".
std::string WideToAnsi(const wchar_t* wide);

// False when the description has no root element. The record is filled
// as far as the description allows either way.
bool ParseDeviceXml(const wchar_t* xml, DeviceInfo& record);
void ParseDeviceElement(const TiXmlElement* device, DeviceInfo& record);
bool GetChildInt(const TiXmlElement* element, const char* name, int32_t* value, int32_t def);

// Signed decimal with leading blanks and one sign; anything else, or a value
// outside int32, gives 0.
int32_t ParseXmlInt(const char* text);

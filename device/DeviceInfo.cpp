/*
 * Turns a device's XML description, given as a wide string, into a DeviceInfo record. The text is
 * converted to the ANSI code page and parsed with TinyXML. The root's version and type and its
 * first device element are read, and missing elements leave the record's fields as they were.
 * Numbers go through ParseXmlInt, so malformed or out-of-range text reads as 0.
 */
#include "DeviceInfo.h"

#include <windows.h>
#include <tinyxml.h>

namespace {

std::string ElementText(const TiXmlElement* e) {
    const char* t = e ? e->GetText() : nullptr;
    return t ? std::string(t) : std::string();
}

// A missing element and an element with no text both give 0.
int32_t ElementInt(const TiXmlElement* e) { return ParseXmlInt(e ? e->GetText() : nullptr); }

// Walks every child element of the given name, in document order.
template <typename F>
void ForEachChild(const TiXmlElement* parent, const char* name, F f) {
    for (const TiXmlElement* c = parent->FirstChildElement(name); c; c = c->NextSiblingElement(name))
        f(c);
}

// Unlike GetChildInt, a missing child leaves field untouched, so earlier values or the struct
// defaults survive.
void SetIntIfPresent(const TiXmlElement* parent, const char* name, int32_t& field) {
    if (const TiXmlElement* c = parent->FirstChildElement(name)) field = ElementInt(c);
}

}  // namespace

int32_t ParseXmlInt(const char* text) {
    if (!text) return 0;
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\v' || *p == '\f') ++p;
    bool negative = false;
    // Only one sign is taken: "+-5" reaches the check below on the second sign and gives 0.
    if (*p == '+' || *p == '-') negative = (*p++ == '-');
    if (*p < '0' || *p > '9') return 0;
    int64_t v = 0;
    // Digits end at the first non-digit, so " 12abc" reads as 12.
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + (*p - '0');
        if (v > int64_t(INT32_MAX) + 1) return 0;
    }
    if (negative) v = -v;
    if (v > INT32_MAX || v < INT32_MIN) return 0;
    return int32_t(v);
}

std::string WideToAnsi(const wchar_t* wide) {
    if (!wide) return std::string();
    int n = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return std::string();
    std::string out(size_t(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide, -1, &out[0], n, nullptr, nullptr);
    out.resize(size_t(n - 1));
    return out;
}

bool GetChildInt(const TiXmlElement* element, const char* name, int32_t* value, int32_t def) {
    *value = def;
    const TiXmlElement* c = element->FirstChildElement(name);
    if (!c) return false;
    *value = ElementInt(c);
    return true;
}

void ParseDeviceElement(const TiXmlElement* device, DeviceInfo& record) {
    if (const TiXmlElement* e = device->FirstChildElement("name")) record.name = ElementText(e);
    SetIntIfPresent(device, "id", record.id);

    if (const TiXmlElement* layout = device->FirstChildElement("layout")) {
        SetIntIfPresent(layout, "led_count", record.layout.led_count);
        if (const TiXmlElement* size = layout->FirstChildElement("size")) {
            SetIntIfPresent(size, "width", record.layout.width);
            SetIntIfPresent(size, "height", record.layout.height);
        }
        if (const TiXmlElement* names = layout->FirstChildElement("led_name"))
            ForEachChild(names, "led", [&](const TiXmlElement* led) {
                // Each led element appends one name in document order, after whatever names the
                // record already holds.
                record.layout.led_names.push_back(ElementText(led));
            });
    }

    if (const TiXmlElement* supported = device->FirstChildElement("supported_effect")) {
        ForEachChild(supported, "effect", [&](const TiXmlElement* e) {
            EffectInfo info;
            if (const TiXmlElement* n = e->FirstChildElement("name")) info.name = ElementText(n);
            SetIntIfPresent(e, "id", info.id);
            SetIntIfPresent(e, "synchronizable", info.synchronizable);
            SetIntIfPresent(e, "speed_supported", info.speed_supported);
            GetChildInt(e, "levels", &info.speed_levels, 0);
            GetChildInt(e, "default", &info.speed_default, 0);
            GetChildInt(e, "direction_supported", &info.direction_supported, 0);
            // The direction values read the same first children as the speed values.
            GetChildInt(e, "levels", &info.direction_levels, 0);
            GetChildInt(e, "default", &info.direction_default, 0);
            record.effects.push_back(info);
        });
        if (const TiXmlElement* a = device->FirstChildElement("smb_device_address"))
            record.smb_device_address = uint8_t(ElementInt(a) & 0xFF);
    }
}

// A null xml converts to "" and yields no root, so the call returns false and leaves the record
// unchanged.
bool ParseDeviceXml(const wchar_t* xml, DeviceInfo& record) {
    std::string text = WideToAnsi(xml);
    TiXmlDocument doc;
    doc.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    const TiXmlElement* root = doc.RootElement();
    if (!root) return false;
    if (const TiXmlElement* v = root->FirstChildElement("version")) record.version = ElementText(v);
    SetIntIfPresent(root, "type", record.type);
    if (const TiXmlElement* device = root->FirstChildElement("device")) ParseDeviceElement(device, record);
    return true;
}

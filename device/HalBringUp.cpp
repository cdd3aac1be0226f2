/*
 * Brings the HAL up in fixed steps, fills a HalDevices and reduces the devices' LED counts to one
 * shared count, which LedColourArray then uses to size the colour buffer. Each early return leaves
 * in out whatever the earlier steps set. For example, hal is already set when a run stops after
 * creation.
 */
#include "HalBringUp.h"
#include "DeviceInfo.h"

#include <algorithm>
#include <memory>
#include <vector>

uint32_t LargestLedCount(const int32_t* ledCounts, uint32_t n) {
    uint32_t best = 0;
    for (uint32_t i = 0; i < n; ++i) {
        // The count is read unsigned so a negative one becomes huge and fails the limit test; {8,
        // -1, 5} gives 8.
        uint32_t c = uint32_t(ledCounts[i]);
        if (c <= kMaxLedCount && c > best) best = c;
    }
    return best;
}

std::vector<COLORREF> LedColourArray(uint32_t count, COLORREF fill) {
    // At least one element, so data() always points somewhere; count 0 gives a single black entry.
    std::vector<COLORREF> colours(std::max<uint32_t>(count, 1), 0);
    std::fill(colours.begin(), colours.begin() + count, fill);
    return colours;
}

BringUpResult BringUpHal(HalDevices& out, const std::function<bool()>& stop) {
    // An empty stop function never stops the bring-up.
    auto stopped = [&] { return stop && stop(); };

    CoInitialize(nullptr);
    if (stopped()) return BringUpResult::Stopped;

    void* obj = nullptr;
    if (FAILED(CoCreateInstance(CLSID_TsrHal, nullptr, CLSCTX_INPROC_SERVER, IID_IRgbHal, &obj)) || !obj)
        return BringUpResult::NoHal;
    out.hal = static_cast<IRgbHal*>(obj);
    if (stopped()) return BringUpResult::Stopped;

    out.hal->AddRef();
    if (stopped()) return BringUpResult::Stopped;

    out.reported = 0;
    out.hal->EnumDevices(nullptr, &out.reported);
    if (out.reported == 0) return BringUpResult::NoDevices;
    if (stopped()) return BringUpResult::Stopped;

    // Sized by what the HAL reported, so it is never overrun; a count too
    // large to allocate is treated as no devices.
    std::unique_ptr<IRgbDevice*[]> all(new (std::nothrow) IRgbDevice*[out.reported]());
    if (!all) return BringUpResult::NoDevices;
    uint32_t room = out.reported;
    out.hal->EnumDevices(all.get(), &out.reported);
    // The second call may report a different count; room keeps the copy within the array.
    out.count = std::min(std::min(out.reported, room), kMaxDevices);
    for (uint32_t i = 0; i < out.count; ++i) out.devices[i] = all[i];
    if (out.count == 0) return BringUpResult::NoDevices;
    if (stopped()) return BringUpResult::Stopped;

    std::vector<int32_t> ledCounts;
    for (uint32_t i = 0; i < out.count; ++i) {
        BSTR xml = nullptr;
        DeviceInfo record;
        if (out.devices[i]) out.devices[i]->GetDeviceXml(&xml);
        // A null device, or one that gives no XML, parses to led_count 0.
        ParseDeviceXml(xml, record);
        ledCounts.push_back(record.layout.led_count);
        SysFreeString(xml);
    }
    out.ledCount = LargestLedCount(ledCounts.data(), uint32_t(ledCounts.size()));
    if (stopped()) return BringUpResult::Stopped;
    return BringUpResult::Ready;
}

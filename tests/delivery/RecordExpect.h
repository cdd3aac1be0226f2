// What a case expects of one message on the mailslot.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "DeliveryFiles.h"
#include "SlotReader.h"

namespace dlv {

// A whole record of 44 bytes with these fields; its reserved bytes 0.
inline void ExpectRecord(const SlotMessage& m, int effect, int bar, const std::vector<unsigned>& leds,
                         unsigned barColour) {
    ASSERT_EQ(m.bytes.size(), 44u);
    EffectRecord r = m.Record();
    EXPECT_EQ(r.nEffect, effect);
    EXPECT_EQ(r.bBar, bar);
    EXPECT_EQ(r.reserved[0] | r.reserved[1] | r.reserved[2], 0);
    EXPECT_EQ(ColourList(std::vector<unsigned>(r.clrLed, r.clrLed + 8)), ColourList(leds));
    EXPECT_EQ(r.clrBar, barColour);
}

}  // namespace dlv

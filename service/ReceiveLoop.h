// The background program's receive loop on the mailslot and the switch
// between its two effect workers.
#pragma once
#include "EffectRecord.h"

// The current command; only the receive loop writes it.
extern EffectRecord g_Command;

// One pass per message; never returns.
[[noreturn]] void RunReceiveLoop();

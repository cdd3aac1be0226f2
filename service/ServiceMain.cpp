// Background program: receives effect records on the mailslot and keeps the
// effect running on every module. It has no window and no orderly end.
#include <windows.h>

#include "ReceiveLoop.h"
#include "ServiceModule.h"

CPrismelServiceModule g_ServiceModule;

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    RunReceiveLoop();
}

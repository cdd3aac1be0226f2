// Background program: receives effect records and keeps the effect running.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
    for (;;) Sleep(INFINITE);
}

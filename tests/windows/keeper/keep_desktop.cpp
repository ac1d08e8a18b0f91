// Holds the Wine desktop open for a whole test run. Wine closes a desktop about a
// second after its last program has left and opens a new one for the next; a program
// that starts while the new one is half made never gets the message-only parent, and
// its message-only windows become top-level windows nobody finds.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    GetDesktopWindow();
    // Ended by the test script (wineserver -k) when the run is over.
    Sleep(INFINITE);
    return 0;
}

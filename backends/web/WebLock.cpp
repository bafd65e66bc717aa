// A second tab of the game shares the first one's IndexedDB: the page asks the browser's lock
// manager before the game starts and tells it here, so the data folder's lock says "in use" as a
// second desktop game on the same folder hears it (emscripten's own flock always succeeds).
#include <cerrno>
#include <emscripten.h>
#include <sys/file.h>

extern "C" int flock(int, int operation) {
    if ((operation & LOCK_EX) != 0 &&
        MAIN_THREAD_EM_ASM_INT({ return Module.mossbrewOpenElsewhere ? 1 : 0; })) {
        errno = EWOULDBLOCK;
        return -1;
    }
    return 0;
}

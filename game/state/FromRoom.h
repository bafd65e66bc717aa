#pragma once
#include <cstdint>

// The menu return value: 1 nothing pending, -1 the next main-menu entry signs in if it should,
// 2 to 5 the page level selection opens.
class FromRoom {
public:
    static int32_t fromRoom;

    static int32_t getFromRoom() { return fromRoom; }
    static void setFromRoom(int32_t room) { fromRoom = room; }
};

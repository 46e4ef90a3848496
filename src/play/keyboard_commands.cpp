#include "play/play.h"
#include "platform/services.h"

KeyCode ReadKeyCode() {
    const uint8_t b = ReadKeyByte();
    if (b != 0) {
        return b;
    }
    const uint8_t s = ReadKeyByte();
    return static_cast<KeyCode>((s + 128) % 256);
}

void HandleKey(KeyCode /*code*/) {}

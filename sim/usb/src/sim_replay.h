// Replay of pre-rendered frames: a device in replay mode sends frames rendered once, in a loop,
// so serving a frame costs a copy instead of rendering the scene.
#pragma once

#include <cstdint>
#include <vector>

namespace usbsim {

// When device `device` replays, copies the replayed frame for `frame_number` into `frame` (its
// size kept) and returns true; otherwise returns false and leaves `frame` alone.
bool replay_frame(int device, std::uint32_t frame_number, std::vector<std::uint8_t>& frame);

// Turns replay off on every device (the bus's reset).
void replay_clear();

}  // namespace usbsim

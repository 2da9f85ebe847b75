// Checks of the class-specific descriptor bytes that a camera reports, made before libuvc's own
// parsers see them. Those parsers trust every length in the bytes: a block of length 0 makes them
// loop for ever, a block longer than what remains or a count larger than its block makes them
// read past the buffer, and an interface number beyond the configuration makes them index past
// its interface array. Only bytes that pass are handed on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace uvccheck {

// The video-control bytes of the control interface. `altsettings[i]` is the number of alternate
// settings of interface i of the configuration. On success `streaming` holds the interface
// indices that the header names (libuvc scans each of them as a streaming interface).
bool control_blocks_ok(const std::uint8_t* data, std::size_t size,
                       const std::vector<int>& altsettings, std::vector<int>* streaming);

// The video-streaming bytes of one streaming interface.
bool stream_blocks_ok(const std::uint8_t* data, std::size_t size);

}  // namespace uvccheck

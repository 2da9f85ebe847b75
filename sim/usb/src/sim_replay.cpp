/*
 * Keeps a looped set of scene frames per device id: usbsim_stream_set_replay renders and installs
 * it, replay_frame copies one frame out, and replay_clear drops every set. One mutex guards the
 * map, but rendering and copying run outside it.
 */
#include "sim_replay.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "thermal_scene.h"
#include "usb_sim.h"

namespace usbsim {
namespace {

using Frames = std::vector<std::vector<std::uint8_t>>;

struct Replays {
    std::mutex mutex;
    std::map<int, std::shared_ptr<const Frames>> frames;  // by device id
};

Replays& replays() {
    static Replays instance;
    return instance;
}

}  // namespace

bool replay_frame(int device, std::uint32_t frame_number, std::vector<std::uint8_t>& frame) {
    std::shared_ptr<const Frames> frames;
    {
        Replays& r = replays();
        std::lock_guard<std::mutex> lock(r.mutex);
        const auto it = r.frames.find(device);
        if (it == r.frames.end()) {
            return false;
        }
        // Sharing ownership keeps this set alive through the copy below, even if another thread
        // replaces or erases it once the lock is released.
        frames = it->second;
    }
    // A stored set has at least one frame, so the modulo is never by zero; with 3 frames, number 7
    // gives index 1.
    const std::vector<std::uint8_t>& source = (*frames)[frame_number % frames->size()];
    // If the source is shorter, the rest of `frame` keeps its old bytes.
    std::memcpy(frame.data(), source.data(), std::min(frame.size(), source.size()));
    return true;
}

void replay_clear() {
    Replays& r = replays();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.frames.clear();
}

}  // namespace usbsim

extern "C" void usbsim_stream_set_replay(int device, int frames) {
    // Stays null for a count of zero or less, which turns replay off for the device below.
    std::shared_ptr<usbsim::Frames> rendered;
    if (frames > 0) {
        rendered = std::make_shared<usbsim::Frames>(static_cast<std::size_t>(frames));
        for (int i = 0; i < frames; ++i) {
            auto& frame = (*rendered)[static_cast<std::size_t>(i)];
            frame.resize(vexmor::sim::kSceneFrameBytes);
            vexmor::sim::render_scene_frame(static_cast<std::uint32_t>(i), {}, frame.data());
        }
    }
    usbsim::Replays& r = usbsim::replays();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (rendered) {
        r.frames[device] = std::move(rendered);
    } else {
        r.frames.erase(device);
    }
}

// The command sweep: one case per command call with the frames it must send, the polling budget
// each frame must carry and the result. Cases are split over the test files by command family.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "ircmd_rig.h"

namespace ircmdtest::sweep {

using More = std::initializer_list<std::pair<int, std::uint8_t>>;

struct Expect {
    simmod::Direction direction;
    Bytes bytes;
    std::uint16_t polling;
};

inline Expect W(std::initializer_list<std::uint8_t> first4, More more = {}, Bytes data = {},
                std::uint16_t polling = 2000) {
    return {simmod::Direction::write, frame(first4, more, data), polling};
}

inline Expect Rd(std::initializer_list<std::uint8_t> first4, More more, std::size_t length,
                 std::uint16_t polling = 2000) {
    return {simmod::Direction::read, frame(first4, more, {}, length), polling};
}

inline Expect NoStatus(std::initializer_list<std::uint8_t> first4) {
    return {simmod::Direction::write_no_status, frame(first4), 2000};
}

struct Case {
    std::string name;
    unsigned model;
    std::function<int(ircmd_handle*)> call;
    std::vector<Expect> frames;
    int result = 0;
    // Runs after the model was learned and before the call; its exchanges are not counted.
    std::function<void(Rig&)> setup = nullptr;
};

inline void prepare(Rig& rig, const Case& c) {
    if (c.setup) {
        c.setup(rig);
        rig.module.clear_transcript();
    }
}

// Image quality, temperature, isotherm, calibration, files and firmware, lifecycle.
std::vector<Case> later_sweep();

}  // namespace ircmdtest::sweep

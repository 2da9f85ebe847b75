#include "uvc_descriptor_check.h"

namespace uvccheck {
namespace {

// Walks the blocks as libuvc does (while at least 3 bytes remain; byte 0 is the block length)
// and hands each to `check`; refuses a length below 3 or beyond what remains.
template <typename Check>
bool walk(const std::uint8_t* data, std::size_t size, Check check) {
    if (data == nullptr) {
        return size == 0;
    }
    std::size_t offset = 0;
    while (size - offset >= 3) {
        const std::size_t length = data[offset];
        if (length < 3 || length > size - offset) {
            return false;
        }
        if (!check(data + offset, length)) {
            return false;
        }
        offset += length;
    }
    return true;
}

bool control_block_ok(const std::uint8_t* b, std::size_t n, const std::vector<int>& altsettings,
                      std::vector<int>* streaming) {
    switch (b[2]) {
        case 0x01:  // header: interface indices from byte 12 to the end of the block
            if (n < 12) {
                return false;
            }
            for (std::size_t i = 12; i < n; ++i) {
                const int index = b[i];
                if (static_cast<std::size_t>(index) >= altsettings.size() ||
                    altsettings[static_cast<std::size_t>(index)] < 1) {
                    return false;
                }
                if (streaming != nullptr) {
                    streaming->push_back(index);
                }
            }
            return true;
        case 0x02: {  // input terminal; camera terminals carry a control bitmap
            if (n < 6) {
                return false;
            }
            const unsigned type = static_cast<unsigned>(b[4] | (b[5] << 8));
            if (type != 0x0201) {
                return true;
            }
            return n >= 15 && 15u + b[14] <= n;
        }
        case 0x04:  // selector unit
            return n >= 4;
        case 0x05:  // processing unit
            return n >= 8 && 8u + b[7] <= n;
        case 0x06: {  // extension unit
            if (n < 23) {
                return false;
            }
            const std::size_t pins = b[21];
            if (23 + pins > n) {
                return false;
            }
            return 23 + pins + b[22 + pins] <= n;
        }
        default:
            return true;
    }
}

bool frame_intervals_ok(const std::uint8_t* b, std::size_t n, std::size_t type_offset) {
    if (n < 26 || type_offset >= n) {
        return false;
    }
    const std::size_t count = b[type_offset];
    return count == 0 ? n >= 38 : 26 + 4 * count <= n;
}

}  // namespace

bool control_blocks_ok(const std::uint8_t* data, std::size_t size,
                       const std::vector<int>& altsettings, std::vector<int>* streaming) {
    if (streaming != nullptr) {
        streaming->clear();
    }
    return walk(data, size, [&](const std::uint8_t* b, std::size_t n) {
        return control_block_ok(b, n, altsettings, streaming);
    });
}

bool stream_blocks_ok(const std::uint8_t* data, std::size_t size) {
    bool have_format = false;
    return walk(data, size, [&](const std::uint8_t* b, std::size_t n) {
        switch (b[2]) {
            case 0x01:  // input header
                return n >= 9;
            case 0x04:  // uncompressed format
                have_format = n >= 27;
                return have_format;
            case 0x06:  // MJPEG format
                have_format = n >= 11;
                return have_format;
            case 0x10:  // frame-based format
                have_format = n >= 28;
                return have_format;
            case 0x05:  // uncompressed frame
            case 0x07:  // MJPEG frame
                return have_format && frame_intervals_ok(b, n, 25);
            case 0x11:  // frame-based frame
                return have_format && frame_intervals_ok(b, n, 21);
            default:
                return true;
        }
    });
}

}  // namespace uvccheck

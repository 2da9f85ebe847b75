// The module's file store, algorithm-module bypass mask and second-calibration flags: commands
// whose effect is more than a register store or load.
#include <algorithm>
#include <cstring>
#include <string>

#include "sim_module.h"

namespace simmod {
namespace {

// Needs at + 3 to lie inside f. Each byte is widened to 32 bits unsigned before its shift, because
// a top byte of 0x80 or more shifted by 24 would overflow a signed int. Bytes 01 02 00 00 give
// 0x0201, that is 513.
std::uint32_t le32_at(const std::vector<std::uint8_t>& f, std::size_t at) {
    return static_cast<std::uint32_t>(f[at]) | (static_cast<std::uint32_t>(f[at + 1]) << 8) |
           (static_cast<std::uint32_t>(f[at + 2]) << 16) |
           (static_cast<std::uint32_t>(f[at + 3]) << 24);
}

// The flash of the module: no file it stages at an open may be longer.
constexpr std::uint32_t kFlashCapacity = 16u << 20;

}  // namespace

// Works bit by bit from the top bit down, starting from all ones, with no final inversion. An
// empty input therefore returns 0xFFFFFFFF, which is the value a verified close of a zero-length
// file has to carry.
std::uint32_t crc32(const std::uint8_t* data, std::size_t length) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < length; ++i) {
        crc ^= static_cast<std::uint32_t>(data[i]) << 24;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
        }
    }
    return crc;
}

// Replaces both content and permission when the name is already stored. Files staged under an open
// id keep the copy they took at their open.
void Module::add_file(const std::string& name, std::vector<std::uint8_t> content,
                      std::uint8_t permission) {
    std::lock_guard<std::mutex> lock(mutex_);
    files_[name] = StoredFile{std::move(content), permission};
}

// Returns a copy made under the lock, so it stays valid while the store changes. An unknown name
// gives an empty vector, the same as a stored file of length zero.
std::vector<std::uint8_t> Module::file_content(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = files_.find(name);
    return it == files_.end() ? std::vector<std::uint8_t>{} : it->second.content;
}

// Lists what is staged, not what is stored: a name shows up here from its open on, even if files_
// has no such file yet.
std::map<std::uint32_t, std::string> Module::open_files() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::map<std::uint32_t, std::string> names;
    for (const auto& [id, file] : open_) {
        names[id] = file.name;
    }
    return names;
}

// Returns true when the frame is one of the commands handled here, even if the answer carries an
// error status or no data. False means that the command belongs elsewhere, and the answer is then
// untouched.
bool Module::apply_store(const Exchange& record, Answer& answer) {
    const std::vector<std::uint8_t>& f = record.frame;
    const std::size_t header = header_length(f[0]);
    // The fixed fields used below, up to the address in bytes 8 to 11, lie inside an 18-byte
    // header.
    if (header != 18) {
        return false;
    }
    const std::uint8_t id = f[3];
    const std::uint32_t address = le32_at(f, 8);
    const bool read = record.direction == Direction::read;

    // Algorithm-module bypass: [4] = the module's bit + 1, [5] = 1 bypass, 0 run.
    if (f[0] == 0x01 && f[1] == 0x2C && f[2] == 0x42) {
        std::vector<std::uint8_t>& mask = registers_["bypass_mask"];
        // Three bytes hold the 24 module bits. The first use creates them as zeros; later calls
        // keep the bits already set.
        mask.resize(3, 0);
        // A selector of 0 maps to 24, one past the last bit, so it changes nothing, like any
        // selector above 24. Selector 10 gives bit 9: byte 1, flag 0x02.
        const unsigned bit = f[4] == 0 ? 24u : f[4] - 1u;
        if (bit < 24) {
            const auto flag = static_cast<std::uint8_t>(1u << (bit % 8));
            mask[bit / 8] = f[5] != 0 ? static_cast<std::uint8_t>(mask[bit / 8] | flag)
                                      : static_cast<std::uint8_t>(mask[bit / 8] & ~flag);
        }
        return true;
    }
    // Second-calibration flags, one per flag index ([5]) and gain ([6]): set [4], or read one byte.
    if (f[0] == 0x10 && f[1] == 0x06 && (f[2] == 0x45 || f[2] == 0x81)) {
        const std::string name = "second_flag." + std::to_string(f[5]) + "." + std::to_string(f[6]);
        if (f[2] == 0x45) {
            registers_[name] = {f[4]};
        } else if (read) {
            // The reply is zero-filled first, so a flag that was never set reads as 0 and bytes
            // after the first stay 0.
            answer.data.assign(record.read_length, 0);
            auto stored = registers_.find(name);
            if (stored != registers_.end() && !stored->second.empty() && record.read_length > 0) {
                answer.data[0] = stored->second[0];
            }
        }
        return true;
    }
    if (f[0] != 0x10 || f[1] != 0x08) {
        return false;
    }
    switch (f[2]) {
        case 0xC7: {  // open: the name block
            std::vector<std::uint8_t> data = record.data();
            // The name ends at the first zero byte, or takes the whole block if there is none.
            auto end = std::find(data.begin(), data.end(), 0);
            OpenFile file;
            file.name.assign(data.begin(), end);
            file.length = le32_at(f, 4);
            // Checked before the resize below, so that a huge length field cannot cause a huge
            // allocation. Exactly 16777216 bytes still passes.
            if (file.length > kFlashCapacity) {
                open_.erase(id);  // not staged: the answer reports permission 0
                return true;
            }
            // The staged copy starts from the stored bytes, then is cut or zero-padded to the
            // requested length. Ranges the host doesn't write keep their old content. A stored
            // file of 10 bytes opened with length 4 stages its first 4 bytes.
            auto stored = files_.find(file.name);
            if (stored != files_.end()) {
                file.staged = stored->second.content;
            }
            file.staged.resize(file.length, 0);
            // Opening an id again discards what was staged under it. files_ is unchanged until a
            // verified close.
            open_[id] = std::move(file);
            return true;
        }
        case 0x87: {  // open answer: permission, stored length
            answer.data.assign(record.read_length, 0);
            auto open = open_.find(id);
            if (open == open_.end()) {
                return true;
            }
            auto stored = files_.find(open->second.name);
            if (stored == files_.end()) {
                return true;  // permission 0: the flash holds no such file
            }
            std::uint8_t reply[5] = {stored->second.permission};
            // This is the size of the stored file, not the length asked for at the open. It goes
            // out low byte first: 0x1234 becomes 34 12 00 00 after the permission byte.
            const auto size = static_cast<std::uint32_t>(stored->second.content.size());
            for (int i = 0; i < 4; ++i) {
                reply[1 + i] = static_cast<std::uint8_t>(size >> (8 * i));
            }
            // A read shorter than 5 bytes gets only the front of the reply; a longer one keeps
            // zeros behind it.
            std::copy(reply, reply + std::min<std::size_t>(5, record.read_length),
                      answer.data.begin());
            return true;
        }
        case 0x86: {  // read of an open file
            if (!read) {
                return true;
            }
            answer.data.assign(record.read_length, 0);
            auto open = open_.find(id);
            // Reads come from the stored file, so bytes written since the open are not visible
            // until the verified close has copied them over.
            auto stored = open == open_.end() ? files_.end() : files_.find(open->second.name);
            if (stored == files_.end()) {
                return true;  // no file open under this id: zeros, as any unknown read
            }
            const std::vector<std::uint8_t>& content = stored->second.content;
            // Bytes past the end of the file stay zero. With 10 stored bytes, a read of 4 at
            // address 8 returns two bytes and two zeros.
            for (std::size_t i = 0; i < record.read_length && address + i < content.size(); ++i) {
                answer.data[i] = content[address + i];
            }
            return true;
        }
        case 0xC1: {  // write of an open file, at its address, within the length given at the open
            auto open = open_.find(id);
            std::vector<std::uint8_t> data = record.data();
            if (open == open_.end()) {
                return true;  // no file open under this id: taken and dropped
            }
            // A write that doesn't fit is refused whole, with nothing copied. With 100 staged
            // bytes, 4 bytes at address 96 fit and 5 do not.
            if (address + data.size() > open->second.staged.size()) {
                answer.status = kStatusError;
                return true;
            }
            std::copy(data.begin(), data.end(),
                      open->second.staged.begin() + static_cast<std::ptrdiff_t>(address));
            return true;
        }
        // Drops the staged bytes without storing them; only mode 2 of 0x48 below makes them
        // permanent.
        case 0x46:  // close
            open_.erase(id);
            return true;
        case 0x48: {
            // This too discards the staged bytes of every open file.
            if (f[4] == 1) {  // close all
                open_.clear();
                return true;
            }
            auto open = open_.find(id);
            if (f[4] != 2 || open == open_.end()) {
                answer.status = kStatusError;
                return true;
            }
            const std::vector<std::uint8_t>& staged = open->second.staged;
            // On a mismatch the file stays open with its staged bytes, so the host can write again
            // and retry the close.
            if (crc32(staged.data(), staged.size()) != address) {  // bytes 8-11 hold the CRC
                answer.status = kStatusFileCrcError;
                return true;
            }
            // Creates the entry if the name is new; an existing file keeps its permission. The id
            // stays open after the store, until 0x46, a close of all files or a refused open
            // removes it.
            StoredFile& stored = files_[open->second.name];
            stored.content = staged;
            return true;
        }
        default:
            return false;
    }
}

}  // namespace simmod

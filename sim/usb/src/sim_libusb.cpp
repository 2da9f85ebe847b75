// The libusb-1.0 interface over the simulated bus. Transfers complete only inside
// libusb_handle_events*, never inside submit or cancel, as with the real library; closing a handle
// returns its context's event handler (now, or at its next call) and drops the handle's pending
// transfers.
#include <libusb.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "sim_device.h"
#include "sim_replay.h"
#include "usb_sim.h"

// One user's view of the bus: the devices handed out to it, its hotplug registrations and the
// arrivals and departures still to be reported. The bus mutex guards the fields, except for the
// events and waiters members at the end, which have locks of their own or are atomic. refs matters
// only for the default context, which several libusb_init(nullptr) calls share.
struct libusb_context {
    int refs = 1;
    std::map<int, libusb_device*> devices;  // by simulated device id, one reference each
    struct Hotplug {
        int handle;
        int events;
        int vid;
        int pid;
        libusb_hotplug_callback_fn fn;
        void* user;
    };
    std::vector<Hotplug> hotplugs;
    // Filled by queue_hotplug() and emptied by run_ready(), so these callbacks run in the thread
    // that handles events and not in the one that plugs or unplugs. The shared_ptr keeps an
    // unplugged device alive until its departure is reported.
    std::deque<std::pair<int, std::shared_ptr<usbsim::Device>>> hotplug_events;
    // A handle closed or an interruption asked for: the next event handling returns, as
    // libusb's event signal stays pending until a handler takes it.
    bool interrupted = false;
    // The lock and the waiters of libusb's interface for applications that share event handling
    // between threads themselves (libusb_lock_events ... libusb_wait_for_event).
    std::mutex events_lock;
    // Atomic because libusb_event_handler_active() reads it without holding events_lock.
    std::atomic<bool> events_held{false};
    std::mutex waiters_lock;
    // The "any" variant is needed because libusb_wait_for_event() waits on waiters_lock itself,
    // locked in an earlier call, and has no std::unique_lock to pass.
    std::condition_variable_any event_waiters;
};

// One context's object for a simulated device. refs changes under the bus mutex: the context's map
// owns one reference while the device is in it, and open handles, device lists and the application
// own the others. Dropping the last one deletes the object. ctx becomes null when the context is
// closed while references remain.
struct libusb_device {
    int refs = 1;
    libusb_context* ctx;
    std::shared_ptr<usbsim::Device> sim;
    std::uint8_t bus = 1;
    std::uint8_t address = 0;
};

// Owns one reference on dev. claimed is a bit mask by interface number, so interface 1 is bit 0x2.
struct libusb_device_handle {
    libusb_device* dev;
    std::uint32_t claimed = 0;
};

namespace {

using usbsim::Device;

// Monotonic time, so that a change of the system clock does not move deadlines. The devices'
// payload due times are compared with this same clock.
std::uint64_t steady_us() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

// A submitted transfer that has not completed yet. The memory stays the caller's. Cancelling only
// sets the flag; run_ready() later removes the entry and reports the result.
struct Pending {
    libusb_transfer* transfer;
    bool cancelled = false;
};

// A planned fault with its counters: seen is the number of calls that matched it, failed the
// number it made fail. take_fault() advances both.
struct FaultState {
    usbsim_fault fault;
    int seen = 0;
    int failed = 0;
};

// The state shared by all contexts and threads, guarded by mutex. wake is notified after changes
// that can let a waiting event handler go on, such as a submit, a cancel, an unplug or a closed
// handle.
struct Bus {
    std::mutex mutex;
    std::condition_variable wake;
    std::vector<std::shared_ptr<Device>> devices;
    int next_id = 1;
    std::vector<libusb_context*> contexts;
    libusb_context* default_ctx = nullptr;
    std::vector<Pending> pending;
    std::vector<FaultState> faults;
    std::vector<usbsim_event> transcript;
    int next_hotplug = 1;
    // What each unplugged device had sent when it left the bus (ids are not reused until a reset).
    std::map<int, std::uint32_t> sent_before_unplug;
};

Bus& bus() {
    // Created at first use, because the constructor of g_default_bus needs it during static
    // initialisation. It is never deleted, so destructors that run at exit can still lock its
    // mutex.
    static Bus* instance = new Bus;  // lives to the end of the process
    return *instance;
}

std::shared_ptr<Device> find_device(Bus& b, int id) {
    for (auto& d : b.devices) {
        if (d->id() == id) {
            return d;
        }
    }
    return nullptr;
}

// Whether a call of `kind` on `device` (bRequest `request`) fails; returns the fault's error.
bool take_fault(Bus& b, int kind, int device, int request, int& error) {
    // A matching call counts against one fault after another until one fires; the faults behind
    // that one do not see it. With skip 2 and count 1 the first two matching calls pass, the third
    // fails, and from the fourth on the fault is used up and passed over. A negative count never
    // runs out, and -1 as device or request matches any.
    for (auto& f : b.faults) {
        if (f.fault.kind != kind) {
            continue;
        }
        if (f.fault.device != -1 && f.fault.device != device) {
            continue;
        }
        if (f.fault.request != -1 && f.fault.request != request) {
            continue;
        }
        const int seen = f.seen++;
        if (seen < f.fault.skip) {
            continue;
        }
        if (f.fault.count >= 0 && f.failed >= f.fault.count) {
            continue;
        }
        ++f.failed;
        error = f.fault.error;
        return true;
    }
    return false;
}

void record(Bus& b, const usbsim_event& e) {
    // Once full, the transcript keeps its oldest events and drops new ones, which bounds the
    // memory of a long run.
    if (b.transcript.size() < 100000) {
        b.transcript.push_back(e);
    }
}

usbsim_event event_of(int kind, int device) {
    // Zero-initialised, so result reads as success unless the caller stores an error in it.
    usbsim_event e{};
    e.kind = kind;
    e.device = device;
    return e;
}

// Finds or creates the context's object for a device, so that repeated enumerations return the
// same pointer while the device stays plugged in. The first reference belongs to the map and none
// is added for the caller: whoever hands the pointer out must raise refs. The bus must be locked.
libusb_device* context_device(libusb_context* ctx, const std::shared_ptr<Device>& sim) {
    auto it = ctx->devices.find(sim->id());
    if (it != ctx->devices.end()) {
        return it->second;
    }
    auto* dev = new libusb_device;
    dev->ctx = ctx;
    dev->sim = sim;
    // USB addresses have seven bits: id 5 gives address 5, and id 130 gives 2.
    dev->address = static_cast<std::uint8_t>(sim->id() & 0x7F);
    ctx->devices[sim->id()] = dev;
    return dev;
}

bool hotplug_matches(const libusb_context::Hotplug& h, int event, const Device& d) {
    return (h.events & event) != 0 &&
           (h.vid == LIBUSB_HOTPLUG_MATCH_ANY || h.vid == d.descriptor().idVendor) &&
           (h.pid == LIBUSB_HOTPLUG_MATCH_ANY || h.pid == d.descriptor().idProduct);
}

void queue_hotplug(Bus& b, int event, const std::shared_ptr<Device>& d) {
    for (libusb_context* ctx : b.contexts) {
        for (const auto& h : ctx->hotplugs) {
            // One event for each context is enough, hence the break: run_ready() offers it to
            // every registration that matches. A context without a matching registration gets
            // nothing queued.
            if (hotplug_matches(h, event, *d)) {
                ctx->hotplug_events.emplace_back(event, d);
                break;
            }
        }
    }
    b.wake.notify_all();
}

// The bus must be locked, as refs is a plain int. The pointer may be dangling afterwards, so
// callers must be done with the device first.
void unref_locked(libusb_device* dev) {
    if (dev != nullptr && --dev->refs == 0) {
        delete dev;
    }
}

int add_device_locked(Bus& b, const usbsim_device_config& config) {
    auto d = std::make_shared<Device>(b.next_id++, config);
    b.devices.push_back(d);
    queue_hotplug(b, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED, d);
    return d->id();
}

// The caller has already taken the device out of b.devices and holds the lock. With attached
// false, pending transfers end at the next event handling and new opens and requests report "no
// device". Each context gives up its map's reference, but open handles and the application's
// references keep the libusb_device alive, and through it the Device.
void detach_locked(Bus& b, const std::shared_ptr<Device>& d) {
    d->attached = false;
    b.sent_before_unplug[d->id()] = d->frames_sent;
    d->release_stream_interface();
    queue_hotplug(b, LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT, d);
    for (libusb_context* ctx : b.contexts) {
        auto it = ctx->devices.find(d->id());
        if (it != ctx->devices.end()) {
            unref_locked(it->second);
            ctx->devices.erase(it);
        }
    }
}

std::size_t copy_out(const std::vector<std::uint8_t>& bytes, std::uint8_t* out,
                     std::size_t capacity) {
    // With a null out nothing is copied, but the result is still the smaller of capacity and size.
    // A caller can learn the full size by passing null and a large capacity.
    const std::size_t n = std::min(capacity, bytes.size());
    if (out != nullptr) {
        std::memcpy(out, bytes.data(), n);
    }
    return n;
}

// Puts the default device on the bus during static initialisation, so that a program which knows
// nothing of the control interface still finds one.
struct Default {
    Default() { usbsim_reset(); }
} g_default_bus;

// Runs one control request to its end and records it whatever the outcome. An unplugged device is
// reported first and then a planned fault; otherwise the type bits of request_type (mask 0x60)
// pick the device's handler. Both libusb_control_transfer() and the asynchronous control transfers
// in run_ready() come through here, and neither may hold the bus lock.
int do_control(libusb_device_handle* h, std::uint8_t request_type, std::uint8_t request,
               std::uint16_t value, std::uint16_t index, unsigned char* data,
               std::uint16_t length) {
    Bus& b = bus();
    std::unique_lock<std::mutex> lock(b.mutex);
    const std::shared_ptr<Device> d = h->dev->sim;
    usbsim_event e = event_of(USBSIM_EVENT_CONTROL, d->id());
    e.bmRequestType = request_type;
    e.bRequest = request;
    e.wValue = value;
    e.wIndex = index;
    e.wLength = length;
    const bool out = (request_type & LIBUSB_ENDPOINT_IN) == 0;
    // Outgoing data is copied before the request, incoming data after it, when the buffer has been
    // filled. Either copy is cut to USBSIM_TRANSCRIPT_DATA bytes, while wLength and result keep
    // the full figures.
    if (out && data != nullptr) {
        e.data_length = static_cast<std::uint16_t>(std::min<int>(length, USBSIM_TRANSCRIPT_DATA));
        std::memcpy(e.data, data, e.data_length);
    }
    int result;
    int error = 0;
    if (!d->attached) {
        result = LIBUSB_ERROR_NO_DEVICE;
    } else if (take_fault(b, USBSIM_FAULT_CONTROL, d->id(), request, error)) {
        result = error;
    } else {
        // For this kind of fault the error value is the number of bytes to hold back. A result of
        // 8 with a shortfall of 3 is reported as 5. At least one byte is taken off and the result
        // does not go below 0. The fault is used up here even if the request then fails by itself.
        int shortfall = 0;
        const bool short_transfer =
            take_fault(b, USBSIM_FAULT_CONTROL_SHORT, d->id(), request, shortfall);
        if ((request_type & 0x60) == LIBUSB_REQUEST_TYPE_VENDOR) {
            // Vendor requests run without the bus lock, so that other threads can use the bus
            // meanwhile; d keeps the device alive if it is unplugged during the call. Since
            // recording comes afterwards, the transcript lists requests in the order they
            // finished.
            lock.unlock();
            result = d->vendor_request(request_type, request, value, index, data, length);
            lock.lock();
        } else if ((request_type & 0x60) == LIBUSB_REQUEST_TYPE_STANDARD) {
            result = d->standard_request(request_type, request, value, index, data, length);
        } else {
            result = d->class_request(request_type, request, value, index, data, length);
        }
        if (short_transfer && result > 0) {
            result = std::max(0, result - std::max(1, shortfall));
        }
    }
    e.result = result;
    if (!out && data != nullptr && result > 0) {
        e.data_length = static_cast<std::uint16_t>(std::min<int>(result, USBSIM_TRANSCRIPT_DATA));
        std::memcpy(e.data, data, e.data_length);
    }
    record(b, e);
    return result;
}

// The errno that goes with a libusb error.
int errno_of(int error) {
    switch (error) {
        case LIBUSB_ERROR_IO:
            return EIO;
        case LIBUSB_ERROR_INVALID_PARAM:
            return EINVAL;
        case LIBUSB_ERROR_ACCESS:
            return EACCES;
        case LIBUSB_ERROR_NO_DEVICE:
            return ENODEV;
        case LIBUSB_ERROR_NOT_FOUND:
            return ENOENT;
        case LIBUSB_ERROR_BUSY:
            return EBUSY;
        case LIBUSB_ERROR_TIMEOUT:
            return ETIMEDOUT;
        case LIBUSB_ERROR_OVERFLOW:
            return EOVERFLOW;
        case LIBUSB_ERROR_PIPE:
            return EPIPE;
        case LIBUSB_ERROR_INTERRUPTED:
            return EINTR;
        case LIBUSB_ERROR_NO_MEM:
            return ENOMEM;
        case LIBUSB_ERROR_NOT_SUPPORTED:
            return ENOSYS;
        default:
            return EIO;
    }
}

// Completes what is ready for `ctx`; returns true when something completed. Called locked;
// unlocks around callbacks.
bool run_ready(Bus& b, std::unique_lock<std::mutex>& lock, libusb_context* ctx) {
    // Ready transfers are first moved from pending to this list and completed later. Callbacks run
    // unlocked and may submit, cancel or free transfers, which would invalidate an iterator into
    // pending. Removing a transfer first also lets its own callback submit it again, where
    // libusb_submit_transfer() would otherwise answer busy.
    std::vector<std::pair<libusb_transfer*, libusb_transfer_status>> done;
    const std::uint64_t now = steady_us();
    for (auto it = b.pending.begin(); it != b.pending.end();) {
        libusb_transfer* t = it->transfer;
        libusb_device* dev = t->dev_handle->dev;
        // Transfers of other contexts wait for an event handler of their own context.
        if (dev->ctx != ctx) {
            ++it;
            continue;
        }
        libusb_transfer_status status;
        bool ready = true;
        const bool stream_transfer =
            t->type == LIBUSB_TRANSFER_TYPE_BULK && t->endpoint == USBSIM_STREAM_ENDPOINT;
        // Once a stream is stopping, all the device's stream transfers end as cancelled, including
        // those not cancelled one by one. This test precedes the one for an unplugged device, so a
        // cancelled transfer still reads as cancelled after an unplug.
        if (it->cancelled || (stream_transfer && dev->sim->stream_stopping)) {
            status = LIBUSB_TRANSFER_CANCELLED;
        } else if (!dev->sim->attached) {
            status = LIBUSB_TRANSFER_NO_DEVICE;
        } else if (t->type == LIBUSB_TRANSFER_TYPE_CONTROL) {
            // Only a provisional status: the request itself runs further down, with the lock
            // released, and may turn it into a stall or an error.
            status = LIBUSB_TRANSFER_COMPLETED;
        } else if (t->type == LIBUSB_TRANSFER_TYPE_BULK && t->endpoint == USBSIM_STREAM_ENDPOINT &&
                   dev->sim->next_payload_due() <= now) {
            t->actual_length = dev->sim->fill_payload(t->buffer, t->length, now);
            status = LIBUSB_TRANSFER_COMPLETED;
        } else {
            // Transfers on other endpoints, and stream transfers whose payload is not due, stay
            // pending until they are cancelled, due or without a device.
            ready = false;
            status = LIBUSB_TRANSFER_COMPLETED;
        }
        if (ready) {
            done.emplace_back(t, status);
            it = b.pending.erase(it);
        } else {
            ++it;
        }
    }
    // Taken while locked, so events queued during the callbacks wait for the next pass. The
    // explicit clear is needed because a moved-from deque need not be empty.
    auto hotplugs = std::move(ctx->hotplug_events);
    ctx->hotplug_events.clear();
    if (done.empty() && hotplugs.empty()) {
        return false;
    }
    for (auto& [event, d] : hotplugs) {
        // An arrival is reported with the context's own object. A departure, or an arrival whose
        // device has already gone again, gets a separate object, because context_device() would
        // put the departed device back into the map. In both cases one reference is held during
        // the callbacks and dropped after them, so a callback that wants to keep the device must
        // take its own.
        libusb_device* dev = event == LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED && d->attached
                                 ? context_device(ctx, d)
                                 : nullptr;
        if (dev == nullptr) {
            dev = new libusb_device;
            dev->ctx = ctx;
            dev->sim = d;
            dev->address = static_cast<std::uint8_t>(d->id() & 0x7F);
        } else {
            ++dev->refs;
        }
        // The callbacks run from a copy with the bus unlocked, since a callback may register,
        // deregister or open a device and these calls lock the bus. A non-zero return asks for
        // removal, as libusb defines it. The removal goes by handle, because positions in the real
        // list may have changed meanwhile.
        auto callbacks = ctx->hotplugs;
        lock.unlock();
        std::vector<int> finished;
        for (const auto& h : callbacks) {
            if (hotplug_matches(h, event, *d) &&
                h.fn(ctx, dev, static_cast<libusb_hotplug_event>(event), h.user) != 0) {
                finished.push_back(h.handle);
            }
        }
        lock.lock();
        for (int handle : finished) {
            ctx->hotplugs.erase(std::remove_if(ctx->hotplugs.begin(), ctx->hotplugs.end(),
                                               [&](const auto& h) { return h.handle == handle; }),
                                ctx->hotplugs.end());
        }
        unref_locked(dev);
    }
    for (auto& [t, status] : done) {
        if (t->type == LIBUSB_TRANSFER_TYPE_CONTROL && status == LIBUSB_TRANSFER_COMPLETED) {
            // Asynchronous control transfer: the set-up packet leads the buffer.
            const libusb_control_setup* setup = libusb_control_transfer_get_setup(t);
            // do_control() locks the bus mutex itself, and that mutex is not recursive. The set-up
            // packet holds its 16-bit fields in little-endian order and takes 8 bytes, so the data
            // starts at buffer + 8.
            lock.unlock();
            const int r =
                do_control(t->dev_handle, setup->bmRequestType, setup->bRequest,
                           libusb_le16_to_cpu(setup->wValue), libusb_le16_to_cpu(setup->wIndex),
                           t->buffer + 8, libusb_le16_to_cpu(setup->wLength));
            lock.lock();
            t->actual_length = r < 0 ? 0 : r;
            if (r < 0) {
                // A stall keeps a status of its own, as a host often tests for it to learn that a
                // request is not supported. Other failures are reported as a general error.
                status = r == LIBUSB_ERROR_PIPE ? LIBUSB_TRANSFER_STALL : LIBUSB_TRANSFER_ERROR;
            }
        }
        if (status != LIBUSB_TRANSFER_COMPLETED) {
            // A cancelled transfer keeps the length it had; one that failed in another way reports
            // no data.
            t->actual_length = status == LIBUSB_TRANSFER_CANCELLED ? t->actual_length : 0;
        }
        t->status = status;
    }
    // All statuses are stored before the first callback runs. The lock must be released because a
    // stream callback typically submits its transfer again, which locks the same mutex. A callback
    // may also free its transfer, so t is not touched after the call.
    lock.unlock();
    for (auto& [t, status] : done) {
        (void)status;
        t->callback(t);
    }
    lock.lock();
    return true;
}

// The common body of the event-handling calls. It returns 0 after one round of completions, after
// an interruption, when *completed is non-zero and at the deadline alike, so callers have to look
// at their own state and loop. A null ctx means the default context, and a null tv waits for up to
// 60 seconds.
int handle_events(libusb_context* ctx, const timeval* tv, int* completed) {
    Bus& b = bus();
    std::unique_lock<std::mutex> lock(b.mutex);
    if (ctx == nullptr) {
        ctx = b.default_ctx;
        if (ctx == nullptr) {
            return LIBUSB_ERROR_INVALID_PARAM;
        }
    }
    const std::uint64_t limit_us = tv != nullptr
                                       ? static_cast<std::uint64_t>(tv->tv_sec) * 1000000u +
                                             static_cast<std::uint64_t>(tv->tv_usec)
                                       : 60'000'000u;
    const std::uint64_t deadline = steady_us() + limit_us;
    for (;;) {
        // Read under the bus lock, which sync_transfer_done() holds while writing. A completion
        // delivered by another thread therefore cannot fall between this test and the wait below
        // and be missed.
        if (completed != nullptr && *completed != 0) {
            return 0;
        }
        if (run_ready(b, lock, ctx)) {
            // The bus lock must be released before waiters_lock is taken. A thread that holds
            // waiters_lock can go on to lock the bus, for instance in libusb_wait_for_event() with
            // a null context, and holding both here in the opposite order could deadlock.
            lock.unlock();
            // Threads waiting in libusb_wait_for_event learn that something completed.
            std::lock_guard<std::mutex> waiters(ctx->waiters_lock);
            ctx->event_waiters.notify_all();
            return 0;
        }
        // Tested after run_ready(), so finished work is delivered first and the flag then stays
        // set for the next call. Several interruptions before it is read count as one.
        if (ctx->interrupted) {
            ctx->interrupted = false;
            return 0;
        }
        const std::uint64_t now = steady_us();
        if (now >= deadline) {
            return 0;
        }
        // Nothing notifies wake when a payload falls due, so the wait has to end by itself at the
        // earliest due time. With the deadline 100 ms away and a payload due in 8 ms, it waits 8
        // ms and goes round again. Changes made by other threads, such as a submit or an unplug,
        // arrive through wake.
        std::uint64_t wake_at = deadline;
        for (const Pending& p : b.pending) {
            libusb_device* dev = p.transfer->dev_handle->dev;
            if (dev->ctx == ctx && p.transfer->endpoint == USBSIM_STREAM_ENDPOINT) {
                wake_at = std::min(wake_at, dev->sim->next_payload_due());
            }
        }
        if (wake_at > now) {
            // The wait gives up the bus lock, so anything may have changed on return. The loop
            // therefore tests everything again, which also makes an early or spurious wake-up
            // harmless.
            b.wake.wait_for(lock, std::chrono::microseconds(wake_at - now));
        }
    }
}

}  // namespace

extern "C" {

// ---- control interface ----

void usbsim_device_config_default(usbsim_device_config* config) {
    if (config == nullptr) {
        return;
    }
    *config = usbsim_device_config{};
    config->vid = USBSIM_MODULE_VID;
    config->pid = USBSIM_MODULE_PID;
    config->product = USBSIM_MODULE_PRODUCT;
    config->control_class = 14;
    config->control_subclass = 1;
    config->stream_class = 14;
    config->stream_subclass = 2;
}

int usbsim_device_add(const usbsim_device_config* config) {
    if (config == nullptr) {
        return -1;
    }
    Bus& b = bus();
    std::lock_guard<std::mutex> lock(b.mutex);
    return add_device_locked(b, *config);
}

int usbsim_device_remove(int device) {
    Bus& b = bus();
    std::lock_guard<std::mutex> lock(b.mutex);
    auto d = find_device(b, device);
    if (d == nullptr) {
        return -1;
    }
    // The device was found under this same lock, so std::find cannot miss it. Handles opened on it
    // remain usable as objects and must still be closed by their owners.
    b.devices.erase(std::find(b.devices.begin(), b.devices.end(), d));
    detach_locked(b, d);
    b.wake.notify_all();
    return 0;
}

void usbsim_bus_clear(void) {
    Bus& b = bus();
    std::lock_guard<std::mutex> lock(b.mutex);
    // Each device goes through the same detach as a single unplug, so contexts get departure
    // events. Fault plans, the transcript and the id counter are left alone, unlike in
    // usbsim_reset().
    auto devices = std::move(b.devices);
    b.devices.clear();
    for (auto& d : devices) {
        detach_locked(b, d);
    }
    b.wake.notify_all();
}

void usbsim_reset(void) {
    // usbsim_bus_clear() locks the bus mutex itself, so it has to run before the lock below is
    // taken.
    usbsim_bus_clear();
    usbsim::replay_clear();
    Bus& b = bus();
    std::lock_guard<std::mutex> lock(b.mutex);
    // Ids start at 1 again, so the saved frame counts must go with them: an old count could
    // otherwise be reported for an id that has not been given out anew. Contexts and their hotplug
    // registrations survive, and they see the old devices leave and the default one arrive.
    b.next_id = 1;
    b.sent_before_unplug.clear();
    b.faults.clear();
    b.transcript.clear();
    usbsim_device_config config;
    usbsim_device_config_default(&config);
    add_device_locked(b, config);
}

size_t usbsim_module_control_extra(uint8_t* out, size_t capacity) {
    return copy_out(usbsim::module_control_extra(), out, capacity);
}

size_t usbsim_module_stream_extra(uint8_t* out, size_t capacity) {
    return copy_out(usbsim::module_stream_extra(), out, capacity);
}

void usbsim_fault_add(const usbsim_fault* fault) {
    if (fault == nullptr) {
        return;
    }
    Bus& b = bus();
    std::lock_guard<std::mutex> lock(b.mutex);
    // Both counters start at zero, and faults are tried in the order in which they were added.
    b.faults.push_back(FaultState{*fault});
}

void usbsim_fault_clear(void) {
    Bus& b = bus();
    std::lock_guard<std::mutex> lock(b.mutex);
    b.faults.clear();
}

size_t usbsim_transcript_count(void) {
    Bus& b = bus();
    std::lock_guard<std::mutex> lock(b.mutex);
    return b.transcript.size();
}

int usbsim_transcript_get(size_t index, usbsim_event* event) {
    Bus& b = bus();
    std::lock_guard<std::mutex> lock(b.mutex);
    if (event == nullptr || index >= b.transcript.size()) {
        return -1;
    }
    *event = b.transcript[index];
    return 0;
}

void usbsim_transcript_clear(void) {
    Bus& b = bus();
    std::lock_guard<std::mutex> lock(b.mutex);
    b.transcript.clear();
}

void usbsim_stream_set_interval_us(int device, uint32_t interval_us) {
    Bus& b = bus();
    std::lock_guard<std::mutex> lock(b.mutex);
    if (auto d = find_device(b, device)) {
        d->interval_us = interval_us;
    }
    // An event handler may be asleep until a due time worked out from the old interval. Waking it
    // makes it ask the device again.
    b.wake.notify_all();
}

void usbsim_stream_set_budget(int device, int frames) {
    Bus& b = bus();
    std::lock_guard<std::mutex> lock(b.mutex);
    if (auto d = find_device(b, device)) {
        // Negative counts are all stored as -1. The wake-up below lets a waiting handler ask anew
        // when the next payload is due.
        d->budget = frames < 0 ? -1 : frames;
    }
    b.wake.notify_all();
}

void usbsim_stream_set_scene_turn(int device, uint32_t frames) {
    Bus& b = bus();
    std::lock_guard<std::mutex> lock(b.mutex);
    if (auto d = find_device(b, device)) {
        // Zero is raised to 1, so the device is never given a turn of no frames.
        d->scene_turn_frames = frames > 0 ? frames : 1u;
    }
}

void usbsim_stream_set_frame_bytes(int device, uint32_t bytes) {
    Bus& b = bus();
    std::lock_guard<std::mutex> lock(b.mutex);
    if (auto d = find_device(b, device)) {
        // Larger sizes are cut to 16 MiB (16777216 bytes) without an error.
        d->frame_bytes = std::min<uint32_t>(bytes, 16u << 20);
    }
}

uint32_t usbsim_stream_frames_sent(int device) {
    Bus& b = bus();
    std::lock_guard<std::mutex> lock(b.mutex);
    // A plugged device answers with its live count, an unplugged one with the count that
    // detach_locked() saved, so the total can still be read after an unplug. An unknown id gives
    // 0.
    if (auto d = find_device(b, device)) {
        return d->frames_sent;
    }
    auto gone = b.sent_before_unplug.find(device);
    return gone != b.sent_before_unplug.end() ? gone->second : 0;
}

int usbsim_stream_active(int device) {
    Bus& b = bus();
    std::lock_guard<std::mutex> lock(b.mutex);
    auto d = find_device(b, device);
    return d != nullptr && d->stream_active() ? 1 : 0;
}

void usbsim_set_command_responder(int device, const usbsim_command_responder* responder) {
    // The bus is locked for the lookup only. The shared_ptr then keeps the device alive if another
    // thread unplugs it before set_responder() returns.
    std::shared_ptr<Device> d;
    {
        Bus& b = bus();
        std::lock_guard<std::mutex> lock(b.mutex);
        d = find_device(b, device);
    }
    if (d != nullptr) {
        d->set_responder(responder);
    }
}

int usbsim_module_palette(int device) {
    std::shared_ptr<Device> d;
    {
        Bus& b = bus();
        std::lock_guard<std::mutex> lock(b.mutex);
        d = find_device(b, device);
    }
    return d != nullptr ? d->palette() : -1;
}

namespace {

// The I2C bridge of a device, kept alive by `d` while the caller uses it.
usbsim::I2cBridge* i2c_bridge(int device, std::shared_ptr<Device>& d) {
    Bus& b = bus();
    std::lock_guard<std::mutex> lock(b.mutex);
    d = find_device(b, device);
    // The bus lock ends with this function, which is enough because the bridge guards its state
    // with a mutex of its own. The caller's shared_ptr must outlive its use of the returned
    // pointer.
    return d != nullptr ? &d->i2c() : nullptr;
}

}  // namespace

void usbsim_i2c_script_access_status(int device, const uint8_t* statuses, size_t count) {
    std::shared_ptr<Device> d;
    // d is declared outside the condition so that it lives as long as the bridge pointer is in
    // use; the functions below follow the same pattern.
    if (auto* bridge = i2c_bridge(device, d); bridge != nullptr && statuses != nullptr) {
        bridge->script_access_status(statuses, count);
    }
}

void usbsim_i2c_set_device_status(int device, uint8_t status) {
    std::shared_ptr<Device> d;
    if (auto* bridge = i2c_bridge(device, d)) {
        bridge->set_device_status(status);
    }
}

int usbsim_i2c_device_status(int device) {
    std::shared_ptr<Device> d;
    auto* bridge = i2c_bridge(device, d);
    // An int result leaves room for -1 for an unknown device beside all 256 values of the status
    // byte.
    return bridge != nullptr ? bridge->device_status() : -1;
}

void usbsim_i2c_set_switch_polls(int device, int polls) {
    std::shared_ptr<Device> d;
    if (auto* bridge = i2c_bridge(device, d)) {
        bridge->set_switch_polls(polls);
    }
}

void usbsim_i2c_corrupt_flash_block(int device, int ext, uint32_t offset) {
    std::shared_ptr<Device> d;
    if (auto* bridge = i2c_bridge(device, d)) {
        bridge->corrupt_flash_block(ext != 0, offset);
    }
}

void usbsim_i2c_corrupt_next_reply(int device) {
    std::shared_ptr<Device> d;
    if (auto* bridge = i2c_bridge(device, d)) {
        bridge->corrupt_next_reply();
    }
}

size_t usbsim_i2c_flash_size(int device, int ext) {
    std::shared_ptr<Device> d;
    auto* bridge = i2c_bridge(device, d);
    return bridge != nullptr ? bridge->flash_size(ext != 0) : 0;
}

size_t usbsim_i2c_flash_read(int device, int ext, uint32_t offset, uint8_t* out, size_t capacity) {
    std::shared_ptr<Device> d;
    auto* bridge = i2c_bridge(device, d);
    return bridge != nullptr ? bridge->flash_read(ext != 0, offset, out, capacity) : 0;
}

}  // extern "C"

// Unlike with i2c_bridge(), nothing keeps the device alive for the caller: the shared_ptr ends
// with this call. The pointer must not be used once the device has been unplugged and its last
// reference dropped.
simmod::Module* usbsim_module_model(int device) {
    Bus& b = bus();
    std::lock_guard<std::mutex> lock(b.mutex);
    auto d = find_device(b, device);
    return d != nullptr ? &d->module() : nullptr;
}

extern "C" {

// ---- libusb ----

int LIBUSB_CALL libusb_init(libusb_context** ctx) {
    Bus& b = bus();
    std::lock_guard<std::mutex> lock(b.mutex);
    int error = 0;
    // Tested before anything is created, so a failed start leaves no context behind and *ctx
    // untouched.
    if (take_fault(b, USBSIM_FAULT_INIT, -1, -1, error)) {
        return error;
    }
    if (ctx == nullptr) {
        // A null ctx asks for the shared default context. The first call creates it and later
        // calls only add a reference, so each needs a matching libusb_exit(nullptr).
        if (b.default_ctx != nullptr) {
            ++b.default_ctx->refs;
            return 0;
        }
        b.default_ctx = new libusb_context;
        b.contexts.push_back(b.default_ctx);
        return 0;
    }
    *ctx = new libusb_context;
    b.contexts.push_back(*ctx);
    return 0;
}

void LIBUSB_CALL libusb_exit(libusb_context* ctx) {
    Bus& b = bus();
    std::lock_guard<std::mutex> lock(b.mutex);
    if (ctx == nullptr) {
        ctx = b.default_ctx;
        // The default context goes with its last user: after two libusb_init(nullptr) calls the
        // first exit lowers refs from 2 to 1 and returns. A context passed explicitly is destroyed
        // at once.
        if (ctx == nullptr || --ctx->refs > 0) {
            return;
        }
        b.default_ctx = nullptr;
    }
    b.contexts.erase(std::remove(b.contexts.begin(), b.contexts.end(), ctx), b.contexts.end());
    for (auto& [id, dev] : ctx->devices) {
        (void)id;
        // Devices still referenced elsewhere outlive the context. Clearing ctx keeps them from
        // pointing at freed memory; sync_transfer() tests for this null.
        dev->ctx = nullptr;
        unref_locked(dev);
    }
    delete ctx;
}

void LIBUSB_CALL libusb_set_debug(libusb_context*, int) {}

void LIBUSB_CALL libusb_set_log_cb(libusb_context*, libusb_log_cb, int) {}

// Options are accepted without effect and reported as set, so that programs which stop on a
// refused option go on.
int LIBUSB_CALL libusb_set_option(libusb_context*, enum libusb_option, ...) {
    return 0;
}

const struct libusb_version* LIBUSB_CALL libusb_get_version(void) {
    static const libusb_version version = {1, 0, 26, 0, "", "vexmor-sim"};
    return &version;
}

int LIBUSB_CALL libusb_has_capability(uint32_t capability) {
    // Hotplug is announced, so programs that ask will register callbacks instead of polling the
    // device list. Detaching kernel drivers is not announced, in line with the functions below
    // that find no driver.
    return capability == LIBUSB_CAP_HAS_CAPABILITY || capability == LIBUSB_CAP_HAS_HOTPLUG ? 1 : 0;
}

const char* LIBUSB_CALL libusb_error_name(int code) {
    switch (code) {
        case LIBUSB_SUCCESS:
            return "LIBUSB_SUCCESS";
        case LIBUSB_ERROR_IO:
            return "LIBUSB_ERROR_IO";
        case LIBUSB_ERROR_INVALID_PARAM:
            return "LIBUSB_ERROR_INVALID_PARAM";
        case LIBUSB_ERROR_ACCESS:
            return "LIBUSB_ERROR_ACCESS";
        case LIBUSB_ERROR_NO_DEVICE:
            return "LIBUSB_ERROR_NO_DEVICE";
        case LIBUSB_ERROR_NOT_FOUND:
            return "LIBUSB_ERROR_NOT_FOUND";
        case LIBUSB_ERROR_BUSY:
            return "LIBUSB_ERROR_BUSY";
        case LIBUSB_ERROR_TIMEOUT:
            return "LIBUSB_ERROR_TIMEOUT";
        case LIBUSB_ERROR_OVERFLOW:
            return "LIBUSB_ERROR_OVERFLOW";
        case LIBUSB_ERROR_PIPE:
            return "LIBUSB_ERROR_PIPE";
        case LIBUSB_ERROR_INTERRUPTED:
            return "LIBUSB_ERROR_INTERRUPTED";
        case LIBUSB_ERROR_NO_MEM:
            return "LIBUSB_ERROR_NO_MEM";
        case LIBUSB_ERROR_NOT_SUPPORTED:
            return "LIBUSB_ERROR_NOT_SUPPORTED";
        default:
            return "LIBUSB_ERROR_OTHER";
    }
}

const char* LIBUSB_CALL libusb_strerror(int code) {
    return libusb_error_name(code);
}

ssize_t LIBUSB_CALL libusb_get_device_list(libusb_context* ctx, libusb_device*** list) {
    Bus& b = bus();
    std::lock_guard<std::mutex> lock(b.mutex);
    if (ctx == nullptr) {
        ctx = b.default_ctx;
    }
    if (ctx == nullptr || list == nullptr) {
        return LIBUSB_ERROR_INVALID_PARAM;
    }
    int error = 0;
    // Parameters are checked first, so a call that is wrong in itself does not use up a planned
    // fault.
    if (take_fault(b, USBSIM_FAULT_LIST, -1, -1, error)) {
        return error;
    }
    // The extra slot holds the null that ends the list, which is how libusb_free_device_list()
    // finds its end. An empty bus gives a list of just that null and a result of 0.
    auto** out = new (std::nothrow) libusb_device*[b.devices.size() + 1];
    if (out == nullptr) {
        return LIBUSB_ERROR_NO_MEM;
    }
    std::size_t n = 0;
    for (auto& d : b.devices) {
        libusb_device* dev = context_device(ctx, d);
        // The list has a reference of its own on each device, so an unplug does not free an object
        // that the caller is still looking at.
        ++dev->refs;
        out[n++] = dev;
    }
    out[n] = nullptr;
    *list = out;
    return static_cast<ssize_t>(n);
}

void LIBUSB_CALL libusb_free_device_list(libusb_device** list, int unref_devices) {
    if (list == nullptr) {
        return;
    }
    Bus& b = bus();
    std::lock_guard<std::mutex> lock(b.mutex);
    // With unref_devices 0 only the array goes: the caller takes over the list's references and
    // has to return each with libusb_unref_device().
    if (unref_devices != 0) {
        for (libusb_device** p = list; *p != nullptr; ++p) {
            unref_locked(*p);
        }
    }
    delete[] list;
}

libusb_device* LIBUSB_CALL libusb_ref_device(libusb_device* dev) {
    Bus& b = bus();
    std::lock_guard<std::mutex> lock(b.mutex);
    ++dev->refs;
    return dev;
}

void LIBUSB_CALL libusb_unref_device(libusb_device* dev) {
    Bus& b = bus();
    std::lock_guard<std::mutex> lock(b.mutex);
    unref_locked(dev);
}

int LIBUSB_CALL libusb_get_device_descriptor(libusb_device* dev,
                                             struct libusb_device_descriptor* desc) {
    Bus& b = bus();
    std::lock_guard<std::mutex> lock(b.mutex);
    int error = 0;
    if (take_fault(b, USBSIM_FAULT_DEVICE_DESC, dev->sim->id(), -1, error)) {
        return error;
    }
    *desc = dev->sim->descriptor();
    return 0;
}

int LIBUSB_CALL libusb_get_config_descriptor(libusb_device* dev, uint8_t index,
                                             struct libusb_config_descriptor** config) {
    Bus& b = bus();
    std::lock_guard<std::mutex> lock(b.mutex);
    int error = 0;
    if (take_fault(b, USBSIM_FAULT_CONFIG_DESC, dev->sim->id(), -1, error)) {
        return error;
    }
    // The device has a single configuration, at index 0. libusb_get_config_descriptor_by_value()
    // reaches the same one by its value 1.
    if (index != 0) {
        return LIBUSB_ERROR_NOT_FOUND;
    }
    *config = dev->sim->make_config();
    return *config != nullptr ? 0 : LIBUSB_ERROR_NO_MEM;
}

int LIBUSB_CALL libusb_get_active_config_descriptor(libusb_device* dev,
                                                    struct libusb_config_descriptor** config) {
    return libusb_get_config_descriptor(dev, 0, config);
}

void LIBUSB_CALL libusb_free_config_descriptor(struct libusb_config_descriptor* config) {
    Device::free_config(config);
}

uint8_t LIBUSB_CALL libusb_get_bus_number(libusb_device* dev) {
    return dev->bus;
}

// The address doubles as the port number, so devices on the bus differ in their port as well as in
// their address.
uint8_t LIBUSB_CALL libusb_get_port_number(libusb_device* dev) {
    return dev->address;
}

uint8_t LIBUSB_CALL libusb_get_device_address(libusb_device* dev) {
    return dev->address;
}

int LIBUSB_CALL libusb_get_device_speed(libusb_device*) {
    return LIBUSB_SPEED_HIGH;
}

int LIBUSB_CALL libusb_open(libusb_device* dev, libusb_device_handle** handle) {
    Bus& b = bus();
    std::lock_guard<std::mutex> lock(b.mutex);
    usbsim_event e = event_of(USBSIM_EVENT_OPEN, dev->sim->id());
    int error = 0;
    // Each attempt is recorded, with its error if it fails, and *handle is written only on
    // success. A handle takes its own reference on the device, so the caller may free the device
    // list straight after opening.
    if (!dev->sim->attached) {
        e.result = LIBUSB_ERROR_NO_DEVICE;
    } else if (take_fault(b, USBSIM_FAULT_OPEN, dev->sim->id(), -1, error)) {
        e.result = error;
    } else {
        auto* h = new libusb_device_handle;
        h->dev = dev;
        ++dev->refs;
        *handle = h;
    }
    record(b, e);
    return e.result;
}

libusb_device_handle* LIBUSB_CALL libusb_open_device_with_vid_pid(libusb_context* ctx, uint16_t vid,
                                                                  uint16_t pid) {
    libusb_device** list = nullptr;
    if (libusb_get_device_list(ctx, &list) < 0) {
        return nullptr;
    }
    libusb_device_handle* handle = nullptr;
    for (libusb_device** p = list; *p != nullptr; ++p) {
        const auto& d = (*p)->sim->descriptor();
        // Only the first device with these ids is tried: when it cannot be opened the result is
        // null, even if another match follows. The handle has its own reference by then, so the
        // list can be freed with its references below.
        if (d.idVendor == vid && d.idProduct == pid) {
            if (libusb_open(*p, &handle) != 0) {
                handle = nullptr;
            }
            break;
        }
    }
    libusb_free_device_list(list, 1);
    return handle;
}

void LIBUSB_CALL libusb_close(libusb_device_handle* handle) {
    if (handle == nullptr) {
        return;
    }
    Bus& b = bus();
    std::lock_guard<std::mutex> lock(b.mutex);
    // The pending entries must go before the handle does, because run_ready() and handle_events()
    // follow dev_handle in the entries they scan. Their callbacks are not called, and the
    // transfers remain for the caller to free.
    b.pending.erase(
        std::remove_if(b.pending.begin(), b.pending.end(),
                       [&](const Pending& p) { return p.transfer->dev_handle == handle; }),
        b.pending.end());
    if ((handle->claimed & (1u << USBSIM_STREAM_INTERFACE)) != 0) {
        handle->dev->sim->release_stream_interface();
    }
    // The device's id and context are reached through handle->dev, so these two steps have to come
    // before unref_locked(), which may delete the device.
    record(b, event_of(USBSIM_EVENT_CLOSE, handle->dev->sim->id()));
    handle->dev->ctx->interrupted = true;
    unref_locked(handle->dev);
    delete handle;
    b.wake.notify_all();
}

libusb_device* LIBUSB_CALL libusb_get_device(libusb_device_handle* handle) {
    return handle->dev;
}

int LIBUSB_CALL libusb_get_string_descriptor_ascii(libusb_device_handle* handle, uint8_t index,
                                                   unsigned char* data, int length) {
    if (handle == nullptr || index == 0 || data == nullptr || length <= 0) {
        return LIBUSB_ERROR_INVALID_PARAM;
    }
    // As libusb does: the first language of string 0, then the string in it, each code unit
    // outside ASCII read as '?'.
    unsigned char buffer[255];
    int r = libusb_get_string_descriptor(handle, 0, 0, buffer, sizeof(buffer));
    if (r < 0) {
        return r;
    }
    // Two header bytes and one two-byte language code are the least that can be used. Both reads
    // are control requests to the device, so they appear in the transcript and planned control
    // faults can hit them.
    if (r < 4) {
        return LIBUSB_ERROR_IO;
    }
    const std::uint16_t language = static_cast<std::uint16_t>(buffer[2] | (buffer[3] << 8));
    r = libusb_get_string_descriptor(handle, index, language, buffer, sizeof(buffer));
    if (r < 0) {
        return r;
    }
    // The first byte is the descriptor's stated length. It may not exceed what was received, or
    // the loop below would read bytes the device never sent.
    if (buffer[1] != LIBUSB_DT_STRING || buffer[0] > r || buffer[0] < 2) {
        return LIBUSB_ERROR_IO;
    }
    int n = 0;
    // The text is UTF-16 with the low byte first, so a unit is ASCII when its high byte is 0 and
    // its low byte is under 0x80. The bound length - 1 keeps room for the closing zero: a 10-byte
    // buffer takes at most 9 characters.
    for (int i = 2; i + 1 < buffer[0] && n < length - 1; i += 2) {
        data[n++] = buffer[i + 1] != 0 || (buffer[i] & 0x80) != 0 ? '?' : buffer[i];
    }
    data[n] = 0;
    return n;
}

// No kernel driver is ever bound on this bus: none is active, the detach and attach calls below
// find none, and automatic detaching is accepted with nothing to do.
int LIBUSB_CALL libusb_kernel_driver_active(libusb_device_handle*, int) {
    return 0;
}

int LIBUSB_CALL libusb_detach_kernel_driver(libusb_device_handle*, int) {
    return LIBUSB_ERROR_NOT_FOUND;
}

int LIBUSB_CALL libusb_attach_kernel_driver(libusb_device_handle*, int) {
    return LIBUSB_ERROR_NOT_FOUND;
}

int LIBUSB_CALL libusb_set_auto_detach_kernel_driver(libusb_device_handle*, int) {
    return 0;
}

int LIBUSB_CALL libusb_claim_interface(libusb_device_handle* handle, int number) {
    Bus& b = bus();
    std::lock_guard<std::mutex> lock(b.mutex);
    usbsim_event e = event_of(USBSIM_EVENT_CLAIM, handle->dev->sim->id());
    e.wIndex = static_cast<std::uint16_t>(number);
    int error = 0;
    // The two checks of the device come before the planned fault, so a claim that fails by itself
    // does not advance the fault's counters. Claiming the same interface twice through one handle
    // sets the same bit again and succeeds.
    if (!handle->dev->sim->attached) {
        e.result = LIBUSB_ERROR_NO_DEVICE;
    } else if (!handle->dev->sim->has_interface(number)) {
        e.result = LIBUSB_ERROR_NOT_FOUND;
    } else if (take_fault(b, USBSIM_FAULT_CLAIM, handle->dev->sim->id(), -1, error)) {
        e.result = error;
    } else {
        handle->claimed |= 1u << number;
    }
    record(b, e);
    return e.result;
}

int LIBUSB_CALL libusb_release_interface(libusb_device_handle* handle, int number) {
    Bus& b = bus();
    std::lock_guard<std::mutex> lock(b.mutex);
    usbsim_event e = event_of(USBSIM_EVENT_RELEASE, handle->dev->sim->id());
    e.wIndex = static_cast<std::uint16_t>(number);
    // The range test must come first, as shifting a 32-bit value by a negative number or by more
    // than 31 is undefined. The device need not be attached, so an interface can still be released
    // after an unplug.
    if (number < 0 || number > 31 || (handle->claimed & (1u << number)) == 0) {
        e.result = LIBUSB_ERROR_NOT_FOUND;
    } else {
        handle->claimed &= ~(1u << number);
        if (number == USBSIM_STREAM_INTERFACE) {
            handle->dev->sim->release_stream_interface();
        }
    }
    record(b, e);
    return e.result;
}

int LIBUSB_CALL libusb_set_interface_alt_setting(libusb_device_handle* handle, int number,
                                                 int alternate) {
    Bus& b = bus();
    std::lock_guard<std::mutex> lock(b.mutex);
    usbsim_event e = event_of(USBSIM_EVENT_SET_ALT, handle->dev->sim->id());
    e.wIndex = static_cast<std::uint16_t>(number);
    e.wValue = static_cast<std::uint16_t>(alternate);
    // Setting 0 is the only one accepted, on an interface that this handle has claimed. For the
    // stream interface it makes the same device call as a release, while the claim itself stays.
    if (!handle->dev->sim->attached) {
        e.result = LIBUSB_ERROR_NO_DEVICE;
    } else if (number < 0 || number > 31 || (handle->claimed & (1u << number)) == 0 ||
               alternate != 0) {
        e.result = LIBUSB_ERROR_NOT_FOUND;
    } else if (number == USBSIM_STREAM_INTERFACE) {
        handle->dev->sim->release_stream_interface();
    }
    record(b, e);
    return e.result;
}

int LIBUSB_CALL libusb_clear_halt(libusb_device_handle* handle, unsigned char endpoint) {
    Bus& b = bus();
    std::lock_guard<std::mutex> lock(b.mutex);
    usbsim_event e = event_of(USBSIM_EVENT_CLEAR_HALT, handle->dev->sim->id());
    e.wIndex = endpoint;
    // No halt condition is tracked here; the call is recorded so that a test can see that the host
    // made it.
    e.result = handle->dev->sim->attached ? 0 : LIBUSB_ERROR_NO_DEVICE;
    record(b, e);
    return e.result;
}

int LIBUSB_CALL libusb_reset_device(libusb_device_handle*) {
    return 0;
}

int LIBUSB_CALL libusb_control_transfer(libusb_device_handle* handle, uint8_t request_type,
                                        uint8_t request, uint16_t value, uint16_t index,
                                        unsigned char* data, uint16_t length, unsigned int) {
    if (handle == nullptr) {
        return LIBUSB_ERROR_INVALID_PARAM;
    }
    // The request runs in the calling thread and needs no event handling, unlike the bulk and
    // interrupt calls. The time-out argument is not used.
    const int r = do_control(handle, request_type, request, value, index, data, length);
    if (r < 0) {
        // A failed request leaves errno as the kernel's USB file system leaves it on Linux (EPIPE
        // for a stall); tools such as lsusb tell a stall from other failures by it.
        errno = errno_of(r);
    }
    return r;
}

namespace {

void LIBUSB_CALL sync_transfer_done(libusb_transfer* transfer) {
    // Under the bus lock, so that an event handler about to wait for `completed` sees it.
    Bus& b = bus();
    std::lock_guard<std::mutex> lock(b.mutex);
    *static_cast<int*>(transfer->user_data) = 1;
    // The thread that ran this callback need not be the one that waits in sync_transfer(): any
    // event handler of the context can complete the transfer, so the waiting one has to be woken.
    b.wake.notify_all();
}

// A synchronous transfer as libusb makes it: an asynchronous one, with events handled until it
// completes, cancelled when its time-out (0: none) runs out.
int sync_transfer(libusb_device_handle* handle, unsigned char endpoint, std::uint8_t type,
                  unsigned char* data, int length, int* transferred, unsigned int timeout_ms) {
    if (transferred != nullptr) {
        *transferred = 0;
    }
    if (handle == nullptr || length < 0 || (data == nullptr && length > 0)) {
        return LIBUSB_ERROR_INVALID_PARAM;
    }
    {
        Bus& b = bus();
        std::lock_guard<std::mutex> lock(b.mutex);
        if (!handle->dev->sim->attached) {
            return LIBUSB_ERROR_NO_DEVICE;
        }
        const libusb_endpoint_descriptor* ep = handle->dev->sim->find_endpoint(endpoint);
        // The low two bits of bmAttributes give the transfer type, so a bulk call on an interrupt
        // endpoint is refused just like an unknown endpoint.
        if (ep == nullptr || (ep->bmAttributes & 0x03) != type) {
            return LIBUSB_ERROR_IO;  // as the kernel refuses an endpoint the device lacks
        }
    }
    libusb_context* ctx = handle->dev->ctx;
    if (ctx == nullptr) {
        return LIBUSB_ERROR_INVALID_PARAM;  // the handle outlived its context
    }
    libusb_transfer* transfer = libusb_alloc_transfer(0);
    if (transfer == nullptr) {
        return LIBUSB_ERROR_NO_MEM;
    }
    // The callback writes to this local through user_data, so after a successful submit the
    // function must not return until the callback has run.
    int completed = 0;
    libusb_fill_bulk_transfer(transfer, handle, endpoint, data, length, &sync_transfer_done,
                              &completed, timeout_ms);
    // The fill helper sets the bulk type, so the type asked for has to be stored after it.
    transfer->type = type;
    int r = libusb_submit_transfer(transfer);
    if (r != 0) {
        libusb_free_transfer(transfer);
        return r;
    }
    // The largest 64-bit value stands for "no deadline" and is never reached by the clock.
    const std::uint64_t deadline =
        timeout_ms != 0 ? steady_us() + std::uint64_t{timeout_ms} * 1000u : ~std::uint64_t{0};
    bool timed_out = false;
    for (;;) {
        {
            Bus& b = bus();
            std::lock_guard<std::mutex> lock(b.mutex);
            // Read under the lock that sync_transfer_done() writes under. Once it is seen set,
            // run_ready() has already stored the transfer's status and length, so both can be read
            // below.
            if (completed != 0) {
                break;
            }
        }
        const std::uint64_t now = steady_us();
        if (!timed_out && now >= deadline) {
            // Cancelled as the time-out ends it, without the stop of a stream that the host's
            // own cancel of a stream transfer means.
            Bus& b = bus();
            std::lock_guard<std::mutex> lock(b.mutex);
            // timed_out is set only if the transfer is still pending. If another thread has
            // already taken it out to complete it, it is left to finish and its real status is
            // returned.
            for (Pending& p : b.pending) {
                if (p.transfer == transfer && !p.cancelled) {
                    p.cancelled = true;
                    timed_out = true;
                }
            }
        }
        // After the time-out only the cancelled completion is still awaited. Each wait is limited
        // to one second, after which the loop tests the flag and the deadline again.
        const std::uint64_t left = timed_out || deadline == ~std::uint64_t{0}
                                       ? 1'000'000u
                                       : std::min<std::uint64_t>(deadline - now, 1'000'000u);
        timeval tv{0, static_cast<suseconds_t>(left)};
        libusb_handle_events_timeout_completed(ctx, &tv, &completed);
    }
    // Stored for failed and timed-out transfers too, so the caller can see whether any data
    // arrived.
    if (transferred != nullptr) {
        *transferred = transfer->actual_length;
    }
    switch (transfer->status) {
        case LIBUSB_TRANSFER_COMPLETED:
            r = 0;
            break;
        case LIBUSB_TRANSFER_CANCELLED:
            // timed_out separates the cancel made above from one that came from
            // libusb_cancel_transfer() or from the stream being stopped.
            r = timed_out ? LIBUSB_ERROR_TIMEOUT : LIBUSB_ERROR_INTERRUPTED;
            break;
        case LIBUSB_TRANSFER_TIMED_OUT:
            r = LIBUSB_ERROR_TIMEOUT;
            break;
        case LIBUSB_TRANSFER_STALL:
            r = LIBUSB_ERROR_PIPE;
            break;
        case LIBUSB_TRANSFER_NO_DEVICE:
            r = LIBUSB_ERROR_NO_DEVICE;
            break;
        case LIBUSB_TRANSFER_OVERFLOW:
            r = LIBUSB_ERROR_OVERFLOW;
            break;
        default:
            r = LIBUSB_ERROR_IO;
            break;
    }
    libusb_free_transfer(transfer);
    return r;
}

}  // namespace

int LIBUSB_CALL libusb_bulk_transfer(libusb_device_handle* handle, unsigned char endpoint,
                                     unsigned char* data, int length, int* transferred,
                                     unsigned int timeout) {
    return sync_transfer(handle, endpoint, LIBUSB_TRANSFER_TYPE_BULK, data, length, transferred,
                         timeout);
}

int LIBUSB_CALL libusb_interrupt_transfer(libusb_device_handle* handle, unsigned char endpoint,
                                          unsigned char* data, int length, int* transferred,
                                          unsigned int timeout) {
    return sync_transfer(handle, endpoint, LIBUSB_TRANSFER_TYPE_INTERRUPT, data, length,
                         transferred, timeout);
}

struct libusb_transfer* LIBUSB_CALL libusb_alloc_transfer(int iso_packets) {
    if (iso_packets < 0) {
        return nullptr;
    }
    // The iso packet descriptors lie directly behind the struct in one block, so a single free
    // releases everything. calloc leaves the flags and the handle zero, and
    // libusb_submit_transfer() refuses a transfer whose handle is still null.
    const std::size_t size = sizeof(libusb_transfer) + static_cast<std::size_t>(iso_packets) *
                                                           sizeof(libusb_iso_packet_descriptor);
    auto* t = static_cast<libusb_transfer*>(std::calloc(1, size));
    if (t != nullptr) {
        t->num_iso_packets = iso_packets;
    }
    return t;
}

void LIBUSB_CALL libusb_free_transfer(struct libusb_transfer* transfer) {
    if (transfer == nullptr) {
        return;
    }
    {
        // A transfer freed while still pending is forgotten rather than completed later.
        Bus& b = bus();
        std::lock_guard<std::mutex> lock(b.mutex);
        b.pending.erase(std::remove_if(b.pending.begin(), b.pending.end(),
                                       [&](const Pending& p) { return p.transfer == transfer; }),
                        b.pending.end());
    }
    // The flag hands the buffer over to the transfer. It is released with std::free, so a flagged
    // buffer must come from malloc or its relatives. The bus lock is already released here.
    if ((transfer->flags & LIBUSB_TRANSFER_FREE_BUFFER) != 0) {
        std::free(transfer->buffer);
    }
    std::free(transfer);
}

int LIBUSB_CALL libusb_submit_transfer(struct libusb_transfer* transfer) {
    if (transfer == nullptr || transfer->dev_handle == nullptr) {
        return LIBUSB_ERROR_INVALID_PARAM;
    }
    Bus& b = bus();
    std::lock_guard<std::mutex> lock(b.mutex);
    // A second entry for the same transfer would call its callback twice, perhaps after the first
    // call had freed it.
    for (const Pending& p : b.pending) {
        if (p.transfer == transfer) {
            return LIBUSB_ERROR_BUSY;
        }
    }
    // A transfer submitted to a device that went away is taken and ends with "no device" at the
    // next event handling, as one submitted in the moment before the unplug was noticed would.
    // (libuvc 0.0.6 keeps a transfer whose resubmission fails and would then wait for it for
    // ever when the stream stops.)
    transfer->actual_length = 0;
    // Only queued here: even a control transfer that could run at once waits for event handling,
    // so a callback never runs inside the submit call.
    b.pending.push_back(Pending{transfer});
    b.wake.notify_all();
    return 0;
}

int LIBUSB_CALL libusb_cancel_transfer(struct libusb_transfer* transfer) {
    Bus& b = bus();
    std::lock_guard<std::mutex> lock(b.mutex);
    if (transfer != nullptr && transfer->dev_handle != nullptr &&
        transfer->endpoint == USBSIM_STREAM_ENDPOINT) {
        // The host is stopping the stream, even when this transfer is just completing.
        transfer->dev_handle->dev->sim->stream_stopping = true;
        b.wake.notify_all();
    }
    // Cancelling marks the entry and the callback follows from the next event handling. A transfer
    // that is not pending or is already marked gives "not found"; for the stream endpoint the
    // device has been told to stop even then.
    for (Pending& p : b.pending) {
        if (p.transfer == transfer) {
            if (p.cancelled) {
                return LIBUSB_ERROR_NOT_FOUND;
            }
            p.cancelled = true;
            b.wake.notify_all();
            return 0;
        }
    }
    return LIBUSB_ERROR_NOT_FOUND;
}

int LIBUSB_CALL libusb_handle_events_timeout_completed(libusb_context* ctx, struct timeval* tv,
                                                       int* completed) {
    return handle_events(ctx, tv, completed);
}

int LIBUSB_CALL libusb_handle_events_timeout(libusb_context* ctx, struct timeval* tv) {
    return handle_events(ctx, tv, nullptr);
}

int LIBUSB_CALL libusb_handle_events(libusb_context* ctx) {
    return handle_events(ctx, nullptr, nullptr);
}

int LIBUSB_CALL libusb_handle_events_completed(libusb_context* ctx, int* completed) {
    return handle_events(ctx, nullptr, completed);
}

void LIBUSB_CALL libusb_interrupt_event_handler(libusb_context* ctx) {
    Bus& b = bus();
    std::lock_guard<std::mutex> lock(b.mutex);
    if (ctx == nullptr) {
        ctx = b.default_ctx;
    }
    if (ctx != nullptr) {
        ctx->interrupted = true;
    }
    b.wake.notify_all();
}

int LIBUSB_CALL libusb_hotplug_register_callback(libusb_context* ctx, int events, int flags,
                                                 int vendor_id, int product_id, int,
                                                 libusb_hotplug_callback_fn cb_fn, void* user_data,
                                                 libusb_hotplug_callback_handle* handle) {
    if (cb_fn == nullptr || events == 0) {
        return LIBUSB_ERROR_INVALID_PARAM;
    }
    Bus& b = bus();
    std::unique_lock<std::mutex> lock(b.mutex);
    if (ctx == nullptr) {
        ctx = b.default_ctx;
        if (ctx == nullptr) {
            return LIBUSB_ERROR_INVALID_PARAM;
        }
    }
    // Handles come from one counter for the whole bus, so they differ between contexts too. The
    // handle is stored for the caller before any callback runs, so a callback may already use it.
    libusb_context::Hotplug h{b.next_hotplug++, events, vendor_id, product_id, cb_fn, user_data};
    ctx->hotplugs.push_back(h);
    if (handle != nullptr) {
        *handle = h.handle;
    }
    // With the enumerate flag, devices already present are reported here, in the calling thread
    // and before the function returns, not through the event queue. The references taken under the
    // lock keep the devices alive while the callbacks run unlocked, even if one is unplugged
    // meanwhile.
    if ((flags & LIBUSB_HOTPLUG_ENUMERATE) != 0 &&
        (events & LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED) != 0) {
        std::vector<libusb_device*> present;
        for (auto& d : b.devices) {
            if (hotplug_matches(h, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED, *d)) {
                libusb_device* dev = context_device(ctx, d);
                ++dev->refs;
                present.push_back(dev);
            }
        }
        lock.unlock();
        for (libusb_device* dev : present) {
            cb_fn(ctx, dev, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED, user_data);
        }
        lock.lock();
        for (libusb_device* dev : present) {
            unref_locked(dev);
        }
    }
    return 0;
}

void LIBUSB_CALL libusb_hotplug_deregister_callback(libusb_context* ctx,
                                                    libusb_hotplug_callback_handle handle) {
    Bus& b = bus();
    std::lock_guard<std::mutex> lock(b.mutex);
    if (ctx == nullptr) {
        ctx = b.default_ctx;
    }
    if (ctx == nullptr) {
        return;
    }
    ctx->hotplugs.erase(std::remove_if(ctx->hotplugs.begin(), ctx->hotplugs.end(),
                                       [&](const auto& h) { return h.handle == handle; }),
                        ctx->hotplugs.end());
}

// ---- the rest of libusb-1.0's interface ----

int LIBUSB_CALL libusb_get_configuration(libusb_device_handle* handle, int* config) {
    if (handle == nullptr || config == nullptr) {
        return LIBUSB_ERROR_INVALID_PARAM;
    }
    unsigned char value = 0;
    // Asked of the device with a real control request, so the call appears in the transcript and a
    // planned control fault can fail it or cut its one byte, which then reads as an I/O error.
    const int r = libusb_control_transfer(handle, LIBUSB_ENDPOINT_IN,
                                          LIBUSB_REQUEST_GET_CONFIGURATION, 0, 0, &value, 1, 1000);
    if (r < 0) {
        return r;
    }
    if (r != 1) {
        return LIBUSB_ERROR_IO;
    }
    *config = value;
    return 0;
}

int LIBUSB_CALL libusb_set_configuration(libusb_device_handle* handle, int configuration) {
    if (handle == nullptr) {
        return LIBUSB_ERROR_INVALID_PARAM;
    }
    Bus& b = bus();
    std::lock_guard<std::mutex> lock(b.mutex);
    Device& d = *handle->dev->sim;
    if (!d.attached) {
        return LIBUSB_ERROR_NO_DEVICE;
    }
    // An interface claimed through this handle has to be released before the configuration can be
    // set, even to the same value.
    if (handle->claimed != 0) {
        return LIBUSB_ERROR_BUSY;
    }
    if (configuration == -1) {
        configuration = 0;  // unconfigured
    }
    if (configuration != 0 && configuration != 1) {
        return LIBUSB_ERROR_NOT_FOUND;
    }
    // Even the configuration in force is set anew: every interface is back at setting 0.
    d.set_configuration(static_cast<std::uint8_t>(configuration));
    d.release_stream_interface();
    return 0;
}

int LIBUSB_CALL libusb_get_config_descriptor_by_value(libusb_device* dev, uint8_t value,
                                                      struct libusb_config_descriptor** config) {
    // The value is the number the configuration gives itself, not its index: value 1 is found at
    // index 0.
    if (value != 1) {
        return LIBUSB_ERROR_NOT_FOUND;
    }
    return libusb_get_config_descriptor(dev, 0, config);
}

int LIBUSB_CALL libusb_get_max_packet_size(libusb_device* dev, unsigned char endpoint) {
    Bus& b = bus();
    std::lock_guard<std::mutex> lock(b.mutex);
    const libusb_endpoint_descriptor* ep = dev->sim->find_endpoint(endpoint);
    // An unconfigured device (configuration 0) has no usable endpoints apart from the control
    // endpoint, so the lookup fails even though the descriptor exists.
    if (ep == nullptr || dev->sim->configuration() == 0) {
        return LIBUSB_ERROR_NOT_FOUND;
    }
    return ep->wMaxPacketSize;
}

int LIBUSB_CALL libusb_get_max_iso_packet_size(libusb_device* dev, unsigned char endpoint) {
    Bus& b = bus();
    std::lock_guard<std::mutex> lock(b.mutex);
    const libusb_endpoint_descriptor* ep = dev->sim->find_endpoint(endpoint);
    if (ep == nullptr || dev->sim->configuration() == 0) {
        return LIBUSB_ERROR_NOT_FOUND;
    }
    // Bits 0-10 are the packet size and bits 11-12 the extra transactions in a microframe. A value
    // of 0x1400, for example, is 1024 bytes with 2 extra transactions, so 3072 bytes. Bulk and
    // control endpoints have just the size.
    const int size = ep->wMaxPacketSize & 0x7FF;
    const int type = ep->bmAttributes & 0x03;
    if (type == LIBUSB_TRANSFER_TYPE_ISOCHRONOUS || type == LIBUSB_TRANSFER_TYPE_INTERRUPT) {
        return size * (1 + ((ep->wMaxPacketSize >> 11) & 0x03));  // transactions a microframe
    }
    return size;
}

// Every device sits on a port of its bus's root hub: the port numbers from the root are that one
// port, and the root hub itself is not on this bus's device list.
int LIBUSB_CALL libusb_get_port_numbers(libusb_device* dev, uint8_t* port_numbers,
                                        int port_numbers_len) {
    if (dev == nullptr || port_numbers == nullptr || port_numbers_len <= 0) {
        return LIBUSB_ERROR_INVALID_PARAM;
    }
    port_numbers[0] = libusb_get_port_number(dev);
    return 1;
}

int LIBUSB_CALL libusb_get_port_path(libusb_context*, libusb_device* dev, uint8_t* path,
                                     uint8_t path_length) {
    return libusb_get_port_numbers(dev, path, path_length);
}

libusb_device* LIBUSB_CALL libusb_get_parent(libusb_device*) {
    return nullptr;
}

// The module is a USB 2.00 device: it has no BOS descriptor (the request stalls, as libusb
// reports it), so no device capability can be read from one, and none of SuperSpeed.
int LIBUSB_CALL libusb_get_bos_descriptor(libusb_device_handle* handle,
                                          struct libusb_bos_descriptor** bos) {
    if (handle == nullptr || bos == nullptr) {
        return LIBUSB_ERROR_INVALID_PARAM;
    }
    unsigned char header[LIBUSB_DT_BOS_SIZE];
    // The request is really sent, so the transcript shows it and the caller gets the device's own
    // error.
    const int r = libusb_get_descriptor(handle, LIBUSB_DT_BOS, 0, header, sizeof(header));
    return r < 0 ? r : LIBUSB_ERROR_NOT_SUPPORTED;
}

int LIBUSB_CALL libusb_get_usb_2_0_extension_descriptor(
    libusb_context*, struct libusb_bos_dev_capability_descriptor*,
    struct libusb_usb_2_0_extension_descriptor**) {
    return LIBUSB_ERROR_NOT_SUPPORTED;
}

int LIBUSB_CALL libusb_get_ss_usb_device_capability_descriptor(
    libusb_context*, struct libusb_bos_dev_capability_descriptor*,
    struct libusb_ss_usb_device_capability_descriptor**) {
    return LIBUSB_ERROR_NOT_SUPPORTED;
}

int LIBUSB_CALL libusb_get_container_id_descriptor(libusb_context*,
                                                   struct libusb_bos_dev_capability_descriptor*,
                                                   struct libusb_container_id_descriptor**) {
    return LIBUSB_ERROR_NOT_SUPPORTED;
}

int LIBUSB_CALL libusb_get_ss_endpoint_companion_descriptor(
    libusb_context*, const struct libusb_endpoint_descriptor*,
    struct libusb_ss_endpoint_companion_descriptor**) {
    return LIBUSB_ERROR_NOT_SUPPORTED;
}

// The getters above never hand a descriptor out, so there is nothing to free.
void LIBUSB_CALL libusb_free_bos_descriptor(struct libusb_bos_descriptor*) {}
void LIBUSB_CALL
libusb_free_usb_2_0_extension_descriptor(struct libusb_usb_2_0_extension_descriptor*) {}
void LIBUSB_CALL libusb_free_ss_usb_device_capability_descriptor(
    struct libusb_ss_usb_device_capability_descriptor*) {}
void LIBUSB_CALL libusb_free_container_id_descriptor(struct libusb_container_id_descriptor*) {}
void LIBUSB_CALL
libusb_free_ss_endpoint_companion_descriptor(struct libusb_ss_endpoint_companion_descriptor*) {}

// No SuperSpeed bulk streams, no device memory for zero-copy transfers, no file descriptor of a
// real device to wrap.
int LIBUSB_CALL libusb_alloc_streams(libusb_device_handle*, uint32_t, unsigned char*, int) {
    return LIBUSB_ERROR_NOT_SUPPORTED;
}

int LIBUSB_CALL libusb_free_streams(libusb_device_handle*, unsigned char*, int) {
    return LIBUSB_ERROR_NOT_SUPPORTED;
}

void LIBUSB_CALL libusb_transfer_set_stream_id(struct libusb_transfer*, uint32_t) {}

uint32_t LIBUSB_CALL libusb_transfer_get_stream_id(struct libusb_transfer*) {
    return 0;
}

unsigned char* LIBUSB_CALL libusb_dev_mem_alloc(libusb_device_handle*, size_t) {
    // Null tells the caller to fall back on ordinary memory for its buffers.
    return nullptr;
}

int LIBUSB_CALL libusb_dev_mem_free(libusb_device_handle*, unsigned char*, size_t) {
    return LIBUSB_ERROR_NOT_SUPPORTED;
}

int LIBUSB_CALL libusb_wrap_sys_device(libusb_context*, intptr_t, libusb_device_handle**) {
    return LIBUSB_ERROR_NOT_SUPPORTED;
}

// The bus has no file descriptors to poll (the list is null, as where libusb has none), and its
// transfers carry no time-outs to handle.
const struct libusb_pollfd** LIBUSB_CALL libusb_get_pollfds(libusb_context*) {
    return nullptr;
}

void LIBUSB_CALL libusb_free_pollfds(const struct libusb_pollfd**) {}

void LIBUSB_CALL libusb_set_pollfd_notifiers(libusb_context*, libusb_pollfd_added_cb,
                                             libusb_pollfd_removed_cb, void*) {}

int LIBUSB_CALL libusb_pollfds_handle_timeouts(libusb_context*) {
    return 0;
}

int LIBUSB_CALL libusb_get_next_timeout(libusb_context*, struct timeval*) {
    // Zero means that no time-out is pending, and the timeval is left unwritten.
    return 0;
}

// The locale is two letters, alone or followed by one of the four separators. "en", "EN" and
// "en_GB" succeed, "eng" is invalid, and "de" is well formed but not found.
int LIBUSB_CALL libusb_setlocale(const char* locale) {
    // The error texts are English only.
    if (locale == nullptr || std::strlen(locale) < 2 ||
        (locale[2] != 0 && std::strchr("_.-@", locale[2]) == nullptr)) {
        return LIBUSB_ERROR_INVALID_PARAM;
    }
    return std::tolower(static_cast<unsigned char>(locale[0])) == 'e' &&
                   std::tolower(static_cast<unsigned char>(locale[1])) == 'n'
               ? LIBUSB_SUCCESS
               : LIBUSB_ERROR_NOT_FOUND;
}

namespace {

// Locks the bus for itself when ctx is null, so callers must not hold the bus mutex. It returns
// null when libusb_init(nullptr) has made no default context.
libusb_context* context_or_default(libusb_context* ctx) {
    if (ctx != nullptr) {
        return ctx;
    }
    Bus& b = bus();
    std::lock_guard<std::mutex> lock(b.mutex);
    return b.default_ctx;
}

}  // namespace

void* LIBUSB_CALL libusb_hotplug_get_user_data(libusb_context* ctx,
                                               libusb_hotplug_callback_handle handle) {
    if ((ctx = context_or_default(ctx)) == nullptr) {
        return nullptr;
    }
    Bus& b = bus();
    std::lock_guard<std::mutex> lock(b.mutex);
    for (const auto& h : ctx->hotplugs) {
        if (h.handle == handle) {
            return h.user;
        }
    }
    return nullptr;
}

// Event handling shared by an application's own threads: one holds the events lock and handles
// events, the others wait for it. The bus needs no lock to handle events; these keep the
// contract between those threads.
void LIBUSB_CALL libusb_lock_events(libusb_context* ctx) {
    if ((ctx = context_or_default(ctx)) != nullptr) {
        ctx->events_lock.lock();
        // Set only once the lock is gained, so a thread that is still waiting for it does not
        // count as an active handler.
        ctx->events_held = true;
    }
}

int LIBUSB_CALL libusb_try_lock_events(libusb_context* ctx) {
    // The result is the reverse of a usual try-lock: 0 means the lock was taken, 1 that it was
    // not.
    if ((ctx = context_or_default(ctx)) == nullptr || !ctx->events_lock.try_lock()) {
        return 1;
    }
    ctx->events_held = true;
    return 0;
}

void LIBUSB_CALL libusb_unlock_events(libusb_context* ctx) {
    if ((ctx = context_or_default(ctx)) == nullptr) {
        return;
    }
    // Cleared while the lock is still held. Done after the unlock, it could overwrite the true
    // that the next holder has just stored.
    ctx->events_held = false;
    ctx->events_lock.unlock();
    // A waiter may now take over event handling.
    std::lock_guard<std::mutex> waiters(ctx->waiters_lock);
    ctx->event_waiters.notify_all();
}

int LIBUSB_CALL libusb_event_handling_ok(libusb_context*) {
    // Nothing here needs the holder of the events lock to give it up, so it may go on handling
    // events.
    return 1;
}

int LIBUSB_CALL libusb_event_handler_active(libusb_context* ctx) {
    ctx = context_or_default(ctx);
    return ctx != nullptr && ctx->events_held ? 1 : 0;
}

// The lock is taken in this call and released in another, so no guard object is used.
// handle_events() takes the same lock to notify, so a thread that holds it from checking its
// condition until it waits cannot miss a completion.
void LIBUSB_CALL libusb_lock_event_waiters(libusb_context* ctx) {
    if ((ctx = context_or_default(ctx)) != nullptr) {
        ctx->waiters_lock.lock();
    }
}

void LIBUSB_CALL libusb_unlock_event_waiters(libusb_context* ctx) {
    if ((ctx = context_or_default(ctx)) != nullptr) {
        ctx->waiters_lock.unlock();
    }
}

int LIBUSB_CALL libusb_wait_for_event(libusb_context* ctx, struct timeval* tv) {
    if ((ctx = context_or_default(ctx)) == nullptr) {
        return LIBUSB_ERROR_INVALID_PARAM;
    }
    // Called with the waiters lock held, which the wait gives up meanwhile.
    if (tv == nullptr) {
        // There is no condition to test here, so a wake-up may be spurious or meant for another
        // waiter. The caller has to check its own state again. The lock is held once more on
        // return.
        ctx->event_waiters.wait(ctx->waiters_lock);
        return 0;
    }
    const auto limit = std::chrono::seconds(tv->tv_sec) + std::chrono::microseconds(tv->tv_usec);
    // The result is 1 when the time ran out and 0 when the wait was woken.
    return ctx->event_waiters.wait_for(ctx->waiters_lock, limit) == std::cv_status::timeout ? 1 : 0;
}

int LIBUSB_CALL libusb_handle_events_locked(libusb_context* ctx, struct timeval* tv) {
    // events_lock is neither taken nor checked: by libusb's contract the caller already holds it,
    // and taking it again here would block that caller.
    return handle_events(ctx, tv, nullptr);
}

}  // extern "C"

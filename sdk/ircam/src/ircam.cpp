/*
 * Allocates and frees both kinds of handle through one pair of templates, so they share the same
 * null checks and result codes, and owns the log registry behind IRCAM_ERROR.
 */
#include "ircam.h"

#include <new>

#include "ircam_log.h"

// Errors are printed until a registration says otherwise.
sdklog::Registry g_ircam_log{200, 200, {false}, {true}};

namespace {

template <typename Handle>
int create_handle(Handle** handle) {
    if (handle == nullptr) {
        IRCAM_ERROR("handle is empty");
        return IRCAM_ERROR_EMPTY_HANDLE;
    }
    *handle = new (std::nothrow) Handle{};
    // The caller's pointer has been overwritten by now, so after a failed allocation it holds null
    // rather than its earlier value.
    if (*handle == nullptr) {
        IRCAM_ERROR("there is no more space");
        return IRCAM_ERROR_NO_MEMORY;
    }
    return IRCAM_SUCCESS;
}

template <typename Handle>
int delete_handle(Handle** handle) {
    if (handle == nullptr || *handle == nullptr) {
        IRCAM_ERROR("handle is empty");
        return IRCAM_ERROR_EMPTY_HANDLE;
    }
    // Frees the struct alone: no slot is called and driver_handle is left as it is, so the driver
    // has to be closed beforehand. Nulling the pointer makes a second delete return -100.
    delete *handle;
    *handle = nullptr;
    return IRCAM_SUCCESS;
}

}  // namespace

extern "C" {

int ir_video_handle_create(ir_video_handle** handle) { return create_handle(handle); }

int ir_video_handle_delete(ir_video_handle** handle) { return delete_handle(handle); }

int ir_control_handle_create(ir_control_handle** handle) { return create_handle(handle); }

int ir_control_handle_delete(ir_control_handle** handle) { return delete_handle(handle); }

void ircam_log_register(int level, ir_log_callback callback) {
    sdklog::configure(g_ircam_log, level, callback, nullptr);
}

const char* ircam_version(void) { return "zezeruda V2.2.34"; }

const char* ircam_version_number(void) { return "V2.2.34"; }

}  // extern "C"

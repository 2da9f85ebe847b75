// The frame wait's stop: how a thread other than the one reading frames ends a frame_get that is
// waiting, at once, instead of letting it run to its wait count.
#pragma once

#include "iruvc.h"

namespace iruvc {

// From any thread while the handle exists (the caller keeps it from being freed meanwhile): the
// frame wait running on the handle, and every later one until the next stream start, ends at once
// with IRUVC_ERROR_TIMEOUT. A frame already waiting is not handed out any more.
void frame_wait_stop(iruvc_handle* handle);

// Drops the handle's frame-wait state; the handle is being freed.
void frame_wait_forget(const iruvc_handle* handle);

}  // namespace iruvc

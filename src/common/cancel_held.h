// SPDX-FileCopyrightText: 2026 the selvar authors
// SPDX-License-Identifier: MIT
// Holds a cancel request off for the length of one exported call. The
// library is built without exceptions, so a cancel acting at one of its
// cancellation points (open, read, printf) would unwind past its
// destructors and leak the storage descriptor and the call's heap; held
// off, the request waits until the call is complete, as it does for many C
// library functions, and acts at the caller's next cancellation point.
// Header-only.
#pragma once

#include <pthread.h>

// pthread_setcancelstate is libc's in glibc and musl; a uClibc-ng that
// keeps it in libpthread leaves it unresolved in a host that does not link
// libpthread, and such a host can cancel no thread: then there is nothing
// to hold off.
#pragma weak pthread_setcancelstate

namespace selvar {

class CancelHeld {
public:
    CancelHeld() {
        if (pthread_setcancelstate != nullptr) pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &callers_);
    }
    ~CancelHeld() {
        int held;
        if (pthread_setcancelstate != nullptr) pthread_setcancelstate(callers_, &held);
    }
    CancelHeld(const CancelHeld &) = delete;
    CancelHeld &operator=(const CancelHeld &) = delete;

private:
    int callers_ = PTHREAD_CANCEL_ENABLE;
};

}  // namespace selvar

/*
 * Routes callers to the installed back end through one pointer it never frees; installing null
 * brings back the lazily built headless default.
 */
#include "platform/backend.h"

#include "platform/headless/headless_backend.h"

namespace {
HeadlessBackend& DefaultBackend() {
    static HeadlessBackend backend;
    return backend;
}
Backend* current = nullptr;
}  // namespace

void InstallBackend(Backend* backend) { current = backend; }

Backend& CurrentBackend() { return current != nullptr ? *current : DefaultBackend(); }

/*
 * Builds the messages for content faults: one function throws for a bad index, the other logs what
 * a callback boundary caught.
 */
#include "platform/core/ContentFault.h"

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Log.h"

namespace sr {

// The index is signed so that a negative one is reported as it was given.
void throw_index_fault(long long index, std::size_t size, const char* what) {
    throw ContentFault("index " + std::to_string(index) + " outside " + what + " of " +
                       std::to_string(size));
}

void report_fault(const Component* c, const char* callback, const char* message) {
    if (c && c->type_name().size())
        log_error("content fault in ", c->name(), " / ", c->type_name(), " (", callback,
                  "): ", message);
    else
        log_error("content fault (", callback, "): ", message);
}

}  // namespace sr

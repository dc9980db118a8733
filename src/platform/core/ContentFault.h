#pragma once
// Content faults: an index outside a list, a missing template or reference. They are thrown
// inside an operation and caught at the engine's callback boundary, which logs them with the
// object and component names and carries on with the next callback.

#include <cstddef>
#include <stdexcept>
#include <string>

namespace sr {

class ContentFault : public std::runtime_error {
  public:
    explicit ContentFault(const std::string& what) : std::runtime_error(what) {}
};

class Component;

// Logs a fault caught at a callback boundary, naming the object and component.
void report_fault(const Component* c, const char* callback, const char* message);

// Runs `fn` as one callback: a content fault (or any exception) inside is logged and the
// caller carries on.
template <class F>
void guarded(const Component* c, const char* callback, F&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        report_fault(c, callback, e.what());
    } catch (...) {
        report_fault(c, callback, "unknown exception");
    }
}

[[noreturn]] void throw_index_fault(long long index, std::size_t size, const char* what);

// Checked element access for content lists; `what` names the list in the message.
template <class List>
auto& at(List& list, long long index, const char* what = "list") {
    if (index < 0 || static_cast<unsigned long long>(index) >= list.size())
        throw_index_fault(index, list.size(), what);
    return list[static_cast<std::size_t>(index)];
}

}  // namespace sr

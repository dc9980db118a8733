#pragma once
// "Is a component of exact class E a T?" answered by table: each (E, T) pair is settled once,
// by one dynamic_cast on the first instance seen, and read from the table ever after, so
// searches by type cost no casts. The tables are fixed bit sets: asking never allocates.

#include <bit>
#include <cstdint>
#include <type_traits>

#include "platform/core/Component.h"

namespace sr::detail {

template <class T>
struct TypeMatch {
    static constexpr std::uint32_t kWords = ComponentType::kMaxClasses / 64;
    // By ComponentType id: settled, and (if settled) a T.
    static inline std::uint64_t settled[kWords] = {};
    static inline std::uint64_t is_t[kWords] = {};
    // The world (by serial) and its class stamp when the unsettled ids were last looked at.
    static inline std::uint64_t looked_world = 0;
    static inline std::uint64_t looked_stamp = 0;
    static inline std::uint32_t looked_count = 0;

    static int known(std::uint32_t id) {
        const std::uint64_t bit = std::uint64_t{1} << (id % 64);
        if (!(settled[id / 64] & bit)) return 0;
        return is_t[id / 64] & bit ? 1 : -1;
    }
    static bool settle(std::uint32_t id, const Component& instance) {
        bool is = true;
        if constexpr (!std::is_base_of_v<T, Component>) is = dynamic_cast<const T*>(&instance);
        const std::uint64_t bit = std::uint64_t{1} << (id % 64);
        settled[id / 64] |= bit;
        if (is) is_t[id / 64] |= bit;
        return is;
    }
    static bool test(const Component& c) {
        if constexpr (std::is_same_v<T, Component>) {
            return true;
        } else {
            const std::uint32_t id = c.type().id;
            if (const int k = known(id)) return k > 0;
            return settle(id, c);
        }
    }
    // Calls fn(id) for every id settled as a T.
    template <class F>
    static void for_each_yes(std::uint32_t count, F&& fn) {
        for (std::uint32_t w = 0; w * 64 < count; ++w)
            for (std::uint64_t bits = is_t[w]; bits; bits &= bits - 1)
                fn(w * 64 + static_cast<std::uint32_t>(std::countr_zero(bits)));
    }
    template <class F>
    static void for_each_unsettled(std::uint32_t count, F&& fn) {
        for (std::uint32_t w = 0; w * 64 < count; ++w) {
            std::uint64_t bits = ~settled[w];
            if (count - w * 64 < 64) bits &= (std::uint64_t{1} << (count - w * 64)) - 1;
            for (; bits; bits &= bits - 1)
                fn(w * 64 + static_cast<std::uint32_t>(std::countr_zero(bits)));
        }
    }
    // Only for a component that test() accepted.
    static T* cast(Component* c) {
        if constexpr (std::is_base_of_v<Component, T>)
            return static_cast<T*>(c);
        else
            return dynamic_cast<T*>(c);  // an interface beside Component: rare, never hot
    }
};

}  // namespace sr::detail

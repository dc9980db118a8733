#pragma once
// The references a component reads, declared next to it: what it needs to act, and what it
// copes without (optional). A content check builds each scene and asks every component for
// its declaration, so a scene that leaves a needed reference unset is named before a player
// meets the null.
//
//   const bool declared = declare_references<Speedo>([](const Speedo& s, ReferenceCheck& r) {
//       r.need("needle", s.needle);
//       r.optional("glow", s.glow);
//   });

#include <functional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/Ref.h"

namespace sr {

class Component;

class ReferenceCheck {
  public:
    template <class T>
    void need(const char* field, const Ref<T>& r) {
        if (!r) unset_.push_back(field);
    }
    // Every entry of a list it indexes.
    template <class T>
    void need(const char* field, const std::vector<Ref<T>>& list) {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (!list[i]) unset_.push_back(std::string(field) + "[" + std::to_string(i) + "]");
    }
    // Read only behind a null check: unset is fine.
    template <class T>
    void optional(const char*, const T&) {}

    const std::vector<std::string>& unset() const { return unset_; }

  private:
    std::vector<std::string> unset_;
};

using ReferenceDeclaration = std::function<void(const Component&, ReferenceCheck&)>;

void declare_references(std::type_index type, ReferenceDeclaration declaration);

template <class C, class F>
bool declare_references(F fn) {
    declare_references(typeid(C), [fn](const Component& c, ReferenceCheck& r) {
        fn(static_cast<const C&>(c), r);
    });
    return true;
}

// The needed references `c` leaves unset; empty when its type declares none.
std::vector<std::string> unset_references(const Component& c);
// Whether the component's type declares its references.
bool declares_references(const Component& c);

}  // namespace sr

/*
 * Copies the label's visibility to the coin every frame, so the coin hides when the label is
 * missing, disabled or empty.
 */
#include "garage/PriceTag.h"

#include "platform/core/References.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace sr {

// Late, so label changes from this frame's updates count.
void PriceTag::late_update() {
    Image* c = coin.get();
    if (!c) return;
    const Text* t = label.get();
    c->set_enabled(t && t->enabled() && !t->text().empty());
}

namespace {
const bool kReferencesDeclared =
    declare_references<PriceTag>([](const PriceTag& t, ReferenceCheck& r) {
        r.need("label", t.label);
        r.need("coin", t.coin);
    });
}  // namespace

}  // namespace sr

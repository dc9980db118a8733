/*
 * Holds the one Statics, made on first use; a reset assigns over it, so references bound to its
 * fields stay valid.
 */
#include "state/Statics.h"

namespace sr {

Statics& statics() {
    static Statics s;
    return s;
}

void reset_statics() {
    statics() = Statics{};
}

}  // namespace sr

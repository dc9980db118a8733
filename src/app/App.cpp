#include "app/App.h"

#include <cstdio>

namespace sr {
int run_app(int, char**) {
    std::puts("skyramp");
    return 0;
}
}  // namespace sr

#pragma once

namespace sr {

// Kind of level scene; nothing branches on it.
enum class LevelType { Transport = 0, Stunt = 1 };

}  // namespace sr

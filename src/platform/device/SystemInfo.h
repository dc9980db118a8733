#pragma once
// Device facts the game reads (the current world's DeviceInfo, made on first use).

namespace sr {

class SystemInfo {
  public:
    // Total system memory in MB (--device-memory overrides it).
    static int system_memory_mb();
};

}  // namespace sr

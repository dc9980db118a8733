#pragma once
// The bridge call the ad service makes to show a short system toast.

#include <string>

namespace sr {

class Toast {
  public:
    static void showToast(const std::string& message);
};

}  // namespace sr

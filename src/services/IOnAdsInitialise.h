#pragma once

namespace sr {

// Told once the ad SDK has initialised and the first loads were requested.
class IOnAdsInitialise {
  public:
    virtual ~IOnAdsInitialise() = default;
    virtual void OnAdsInitialise() = 0;
};

}  // namespace sr

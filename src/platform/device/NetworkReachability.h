/*
 * Names the kinds of internet connection a device can report.
 */
#pragma once

namespace sr {

enum class NetworkReachability {
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork,
};

const char* to_string(NetworkReachability r);

}  // namespace sr

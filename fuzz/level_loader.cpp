// The level file reader: any bytes give levels or a LevelDataError, nothing else.
#include <cstddef>
#include <cstdint>
#include <string>

#include "content/LevelLoader.h"
#include "content/TrackPieces.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const sr::PieceCounts counts = sr::track_piece_counts();
    try {
        sr::LevelLoader::parse(std::string(reinterpret_cast<const char*>(data), size),
                               "fuzz.json", counts);
    } catch (const sr::LevelDataError&) {
    }
    return 0;
}

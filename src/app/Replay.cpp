/*
 * Turns a run of a level into a compact byte string and back, and holds the systems that capture
 * runs and drive them again. Recording passes through the frame hooks in order: render() captures
 * the state while a load is pending, end_frame() adopts it once the Gameplay scene is active,
 * frame_begin() appends inputs, and update() writes the files when the time trial has filed its
 * result. Playing mirrors this: start() arms the player, render() asks for the load and restores
 * phase and generator, and frame_begin() feeds the inputs back. encode() and decode() must change
 * together, as must the rules for which frames count.
 */
#include "app/Replay.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "level/GameManagerScript.h"
#include "level/TimeTrial.h"
#include "level/UIController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/ui/Button.h"
#include "state/PrefsStore.h"
#include "state/Statics.h"

namespace sr {

namespace {
// The newline belongs to the magic, so the JSON header starts right behind it and runs to the next
// newline; dump() without an indent writes none of its own.
constexpr const char* kMagic = "SKYRAMP-REPLAY 1\n";
// The click handler is static and has no object, so it finds its recorder here. The one
// constructed last takes the place.
ReplayRecorder* g_recorder = nullptr;

// Each run: its length (LEB128), a byte whose low four bits say which of throttle, brake,
// steer and tilt change (each then follows as 4 bytes) and whose bit 4 is the handbrake.
// With bit 5 (steer) or bit 6 (throttle) set, that value comes as the LEB128 of its bits
// XOR the previous value's: a steer that moves a little each frame takes 2 or 3 bytes.
void put_varint(std::string& out, std::uint32_t v) {
    // Seven bits a byte, lowest first, with the top bit saying that more follow: 300 becomes 0xAC
    // 0x02, and a value below 128 takes one byte.
    while (v >= 0x80) {
        out += static_cast<char>((v & 0x7f) | 0x80);
        v >>= 7;
    }
    out += static_cast<char>(v);
}

// Copies the exact bits in the machine's own byte order, as Reader::real() takes them back, so no
// value is rounded on the way.
void put_float(std::string& out, float f) {
    char b[4];
    std::memcpy(b, &f, 4);
    out.append(b, 4);
}

// Neighbouring floats share sign, exponent and high mantissa bits, so the XOR of their bits is a
// small number: 0.5 (0x3F000000) against the next float up gives 1, a single varint byte.
std::uint32_t bits_of(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

float float_of(std::uint32_t u) {
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// Must agree with put_varint: encode() uses it to weigh the compact form against four raw bytes
// before writing either. 127 gives 1, 128 gives 2.
std::size_t varint_size(std::uint32_t v) {
    std::size_t n = 1;
    for (; v >= 0x80; v >>= 7) ++n;
    return n;
}

// The generator's text state (whole numbers separated by spaces) as base64 of their bytes.
constexpr char kB64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each number becomes eight bytes, low byte first whatever the machine, then base64: "1" packs to
// "AQAAAAAAAAA=". Reading stops at the first thing that is not a number, and an empty text packs
// to an empty string.
std::string pack_state(const std::string& text) {
    std::string raw;
    std::istringstream in(text);
    unsigned long long v;
    while (in >> v)
        for (int i = 0; i < 8; ++i) raw += static_cast<char>((v >> (8 * i)) & 0xff);
    std::string out;
    for (std::size_t i = 0; i < raw.size(); i += 3) {
        // The detour through unsigned char matters: where char is signed, a byte of 0x80 or more
        // would be sign-extended and set bits outside its own place.
        std::uint32_t n = static_cast<std::uint32_t>(static_cast<unsigned char>(raw[i])) << 16;
        if (i + 1 < raw.size())
            n |= static_cast<std::uint32_t>(static_cast<unsigned char>(raw[i + 1])) << 8;
        if (i + 2 < raw.size()) n |= static_cast<unsigned char>(raw[i + 2]);
        out += kB64[(n >> 18) & 63];
        out += kB64[(n >> 12) & 63];
        out += i + 1 < raw.size() ? kB64[(n >> 6) & 63] : '=';
        out += i + 2 < raw.size() ? kB64[n & 63] : '=';
    }
    return out;
}

std::string unpack_state(const std::string& packed) {
    std::string raw;
    std::uint32_t acc = 0;
    int bits = 0;
    for (char c : packed) {
        if (c == '=') break;
        const char* at = std::strchr(kB64, c);
        // strchr also finds the terminating zero of kB64, so a zero byte in the input would pass
        // as index 64 without the second test.
        if (!at || !c) throw ReplayError("bad header: random_state");
        // Old bits may fall off the top of acc: at most 14 are ever pending, and the bytes above
        // them have been taken already.
        acc = (acc << 6) | static_cast<std::uint32_t>(at - kB64);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            raw += static_cast<char>((acc >> bits) & 0xff);
        }
    }
    // The state is made of whole eight-byte numbers, so a cut text shows up here as a leftover.
    if (raw.size() % 8) throw ReplayError("bad header: random_state");
    std::string text;
    for (std::size_t i = 0; i < raw.size(); i += 8) {
        unsigned long long v = 0;
        // Goes from the highest byte down, undoing the low-byte-first order of pack_state().
        for (int k = 7; k >= 0; --k)
            v = (v << 8) | static_cast<unsigned char>(raw[i + static_cast<std::size_t>(k)]);
        if (!text.empty()) text += ' ';
        text += std::to_string(v);
    }
    return text;
}

// A cursor over the bytes that holds only a reference, so the string must outlive it. Each read
// checks the remaining length first and throws, which lets the decoders read without checks of
// their own.
struct Reader {
    const std::string& s;
    std::size_t at;
    std::uint32_t varint() {
        std::uint32_t v = 0;
        // Five groups of seven bits cover 32 bits. A fifth byte that still announces another one
        // ends the loop and is refused.
        for (int shift = 0; shift < 35; shift += 7) {
            if (at >= s.size()) throw ReplayError("inputs cut short");
            const auto byte = static_cast<unsigned char>(s[at++]);
            v |= static_cast<std::uint32_t>(byte & 0x7f) << shift;
            if (!(byte & 0x80)) return v;
        }
        throw ReplayError("bad run length in the inputs");
    }
    float real() {
        if (at + 4 > s.size()) throw ReplayError("inputs cut short");
        float f;
        std::memcpy(&f, s.data() + at, 4);
        at += 4;
        return f;
    }
};

bool active(const Ref<GameObject>& g) {
    const GameObject* o = g.get();
    return o && o->active_in_hierarchy();
}

// Checkpoints are told apart by address and the pointers are never followed later, so entries may
// outlive their objects. Standing on the same checkpoint for a hundred updates counts once.
// Recorder and player both count this way, once per update, which keeps their totals comparable.
void count_checkpoint(std::vector<const void*>& passed) {
    const GameObject* cp = GameManagerScript::currentCheckpoint.get();
    if (cp && std::find(passed.begin(), passed.end(), cp) == passed.end()) passed.push_back(cp);
}
}  // namespace

std::string ReplayData::encode() const {
    nlohmann::json h;
    h["version"] = version;
    h["content"] = content;
    h["seed"] = seed ? nlohmann::json(*seed) : nlohmann::json(nullptr);
    h["level"] = level;
    h["vehicle"] = vehicle;
    h["driver"] = driver;
    h["frame_dt"] = frame_dt;
    h["phase"] = phase;
    h["random_state"] = pack_state(random_state);
    h["laid_from"] = pack_state(laid_from);
    h["revive"] = revive;
    h["checkpoint"] = {checkpoint.x, checkpoint.y, checkpoint.z};
    h["checkpoint_name"] = checkpoint_name;
    h["date"] = date;
    h["result"] = {{"time_ms", time_ms}, {"coins", coins}, {"checkpoints", checkpoints}};
    // This counts frames, not runs: decode() expands runs until it has this many, and has no other
    // end mark for the inputs.
    h["frames"] = frames.size();
    nlohmann::json acts = nlohmann::json::array();
    for (const ReplayAction& a : actions) acts.push_back({a.frame, a.button});
    h["actions"] = acts;
    std::string out = kMagic;
    out += h.dump();
    out += '\n';
    // The first run is written as a change from a default DrivingInput, and decode() starts from
    // the same default. A new default in that struct would alter what existing files decode to.
    DrivingInput last;
    for (std::size_t i = 0; i < frames.size();) {
        std::size_t j = i + 1;
        while (j < frames.size() && frames[j] == frames[i]) ++j;
        const DrivingInput& f = frames[i];
        put_varint(out, static_cast<std::uint32_t>(j - i));
        // The low four bits mark changes, but the handbrake bit is the value itself and so is
        // written for each run, changed or not.
        const unsigned mask = (f.throttle != last.throttle ? 1u : 0u) |
                              (f.brake != last.brake ? 2u : 0u) |
                              (f.steer != last.steer ? 4u : 0u) | (f.tilt != last.tilt ? 8u : 0u) |
                              (f.handbrake ? 16u : 0u);
        const std::uint32_t steer_x = bits_of(f.steer) ^ bits_of(last.steer);
        const std::uint32_t throttle_x = bits_of(f.throttle) ^ bits_of(last.throttle);
        // The compact form is taken only when it beats the four raw bytes. Going from 0 to 1 gives
        // an XOR of 0x3F800000, five varint bytes, so that change is written raw.
        const bool steer_v = (mask & 4) && varint_size(steer_x) < 4;
        const bool throttle_v = (mask & 1) && varint_size(throttle_x) < 4;
        // The compact bits are added beside the plain change bits, not in their place, so a reader
        // must test 64 before 1 and 32 before 4. The values follow in the fixed order throttle,
        // brake, steer, tilt.
        out += static_cast<char>(mask | (steer_v ? 32u : 0u) | (throttle_v ? 64u : 0u));
        if (throttle_v)
            put_varint(out, throttle_x);
        else if (mask & 1)
            put_float(out, f.throttle);
        if (mask & 2) put_float(out, f.brake);
        if (steer_v)
            put_varint(out, steer_x);
        else if (mask & 4)
            put_float(out, f.steer);
        if (mask & 8) put_float(out, f.tilt);
        last = f;
        i = j;
    }
    return out;
}

ReplayData ReplayData::decode(const std::string& bytes) {
    const std::size_t magic = std::strlen(kMagic);
    // The comparison also fails when the input is shorter than the magic, so no length test is
    // needed before it.
    if (bytes.compare(0, magic, kMagic) != 0) throw ReplayError("not a skyramp replay");
    const std::size_t eol = bytes.find('\n', magic);
    if (eol == std::string::npos) throw ReplayError("header cut short");
    ReplayData d;
    std::size_t count = 0;
    try {
        const nlohmann::json h = nlohmann::json::parse(bytes.substr(magic, eol - magic));
        d.version = h.at("version").get<std::string>();
        d.content = h.at("content").get<std::string>();
        if (!h.at("seed").is_null()) d.seed = h.at("seed").get<unsigned long long>();
        d.level = h.at("level").get<int>();
        d.vehicle = h.at("vehicle").get<int>();
        d.driver = h.at("driver").get<int>();
        d.frame_dt = h.at("frame_dt").get<double>();
        d.phase = h.at("phase").get<double>();
        d.random_state = unpack_state(h.at("random_state").get<std::string>());
        d.laid_from = unpack_state(h.at("laid_from").get<std::string>());
        d.revive = h.at("revive").get<bool>();
        const auto& c = h.at("checkpoint");
        d.checkpoint = {c.at(0).get<float>(), c.at(1).get<float>(), c.at(2).get<float>()};
        d.checkpoint_name = h.at("checkpoint_name").get<std::string>();
        d.date = h.at("date").get<int>();
        d.time_ms = h.at("result").at("time_ms").get<int>();
        d.coins = h.at("result").at("coins").get<int>();
        d.checkpoints = h.at("result").at("checkpoints").get<int>();
        count = h.at("frames").get<std::size_t>();
        for (const auto& a : h.at("actions"))
            d.actions.push_back({a.at(0).get<std::uint32_t>(), a.at(1).get<std::string>()});
    } catch (const nlohmann::json::exception& e) {
        // A parse error, an absent key and a wrong type all become a ReplayError here, so callers
        // have one type to catch. The errors of unpack_state() are of that type already and pass
        // through.
        throw ReplayError(std::string("bad header: ") + e.what());
    }
    // The same range that end_frame() demands before it records, so a level that can be recorded
    // can be loaded.
    if (d.level < 1 || d.level > 30)
        throw ReplayError("bad header: no level " + std::to_string(d.level));
    // The range is written negated so that a NaN would fail it too. The viewer divides by
    // frame_dt, so zero must not get through.
    if (!(d.frame_dt >= 0.001 && d.frame_dt <= 0.25)) throw ReplayError("bad header: frame_dt");
    // Bounds the reserve below, which would otherwise ask for whatever memory a damaged header
    // names.
    if (count > 10'000'000) throw ReplayError("bad header: too many frames");
    Reader r{bytes, eol + 1};
    DrivingInput cur;
    d.frames.reserve(count);
    while (d.frames.size() < count) {
        const std::uint32_t n = r.varint();
        if (r.at >= bytes.size()) throw ReplayError("inputs cut short");
        const auto mask = static_cast<unsigned char>(bytes[r.at++]);
        if (mask & 64)
            cur.throttle = float_of(bits_of(cur.throttle) ^ r.varint());
        else if (mask & 1)
            cur.throttle = r.real();
        if (mask & 2) cur.brake = r.real();
        if (mask & 32)
            cur.steer = float_of(bits_of(cur.steer) ^ r.varint());
        else if (mask & 4)
            cur.steer = r.real();
        if (mask & 8) cur.tilt = r.real();
        cur.handbrake = (mask & 16) != 0;
        // A run of zero would let the loop go round without gaining a frame. Comparing with what
        // is left, instead of adding, cannot overflow: with 90 of 100 frames decoded, a run of 10
        // fits and one of 11 is refused.
        if (n == 0 || n > count - d.frames.size())
            throw ReplayError("inputs longer than the header says");
        d.frames.insert(d.frames.end(), n, cur);
    }
    return d;
}

namespace {
constexpr const char* kGhostMagic = "SKYRAMP-GHOST 1\n";
}

// A varint count, then seven raw floats a pose, position before rotation: 28 bytes each, the
// figure decode_ghost() checks the length against.
std::string encode_ghost(const std::vector<GhostPose>& poses) {
    std::string out = kGhostMagic;
    put_varint(out, static_cast<std::uint32_t>(poses.size()));
    for (const GhostPose& p : poses)
        for (float f : {p.position.x, p.position.y, p.position.z, p.rotation.x, p.rotation.y,
                        p.rotation.z, p.rotation.w})
            put_float(out, f);
    return out;
}

std::vector<GhostPose> decode_ghost(const std::string& bytes) {
    const std::size_t magic = std::strlen(kGhostMagic);
    if (bytes.compare(0, magic, kGhostMagic) != 0) return {};
    try {
        Reader r{bytes, magic};
        const std::uint32_t n = r.varint();
        // The length must match exactly, and it is tested before the vector is made, so the count
        // cannot ask for more poses than the bytes hold. Two poses need 56 bytes after the count.
        if (bytes.size() - r.at != std::size_t{n} * 28) return {};
        std::vector<GhostPose> poses(n);
        for (GhostPose& p : poses) {
            // Braced initialisers are evaluated left to right, so the reads follow the file order.
            // As plain function arguments their order would not be fixed.
            p.position = {r.real(), r.real(), r.real()};
            p.rotation = {r.real(), r.real(), r.real(), r.real()};
        }
        return poses;
    } catch (const ReplayError&) {
        return {};
    }
}

std::string content_hash_of_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ReplayError(path + ": cannot be read");
    std::uint64_t h = 1469598103934665603ull;
    char buf[65536];
    // The last, short block makes read() fail but still leaves its bytes in gcount(), hence the
    // second condition.
    while (in.read(buf, sizeof buf) || in.gcount() > 0)
        for (std::streamsize i = 0; i < in.gcount(); ++i) {
            h ^= static_cast<unsigned char>(buf[i]);
            h *= 1099511628211ull;
        }
    // Sixteen hex digits, padded with zeros, and the terminator.
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

std::string replay_folder_for(const std::string& store_path) {
    std::filesystem::path p(store_path);
    // "saves/store.json" gives "saves/replays". A bare file name has an empty parent, so the
    // result is "replays" under the working folder.
    return (p.parent_path() / "replays").string();
}

ReplayData load_replay_file(const std::string& path, const std::string& content) {
    constexpr std::uintmax_t kMaxReplayBytes = 16 << 20;
    std::error_code ec;
    // On some platforms a folder opens like a file and fails only when read, so it is told apart
    // first to give a clear message.
    if (std::filesystem::is_directory(path, ec)) throw ReplayError(path + ": is a folder");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ReplayError(path + ": cannot be read");
    std::string bytes;
    char buf[65536];
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        bytes.append(buf, static_cast<std::size_t>(in.gcount()));
        // Checked after each block, so a huge file is given up at most one 64 KB buffer past the
        // limit instead of being read whole.
        if (bytes.size() > kMaxReplayBytes) throw ReplayError(path + ": larger than 16 MB");
    }
    if (in.bad()) throw ReplayError(path + ": cannot be read");
    ReplayData d;
    try {
        d = ReplayData::decode(bytes);
    } catch (const ReplayError& e) {
        throw ReplayError(path + ": " + e.what());
    }
    // Version and content can be compared only after decoding, so a damaged file is reported as
    // damaged before either mismatch is.
    if (d.version != kGameVersion)
        throw ReplayError(path + ": recorded by " + d.version + ", this is " + kGameVersion +
                          "; refused (its inputs may not drive this version the same way)");
    if (d.content != content)
        throw ReplayError(path + ": recorded on another level file (content " + d.content +
                          ", this one " + content + "); refused");
    return d;
}

// Must run before the level is built, which is why the viewer calls it ahead of start(). It writes
// through PrefsStore, so a caller that wants to keep the player's keys has to switch the store to
// scratch beforehand.
void set_up_replay_level(const ReplayData& d) {
    PrefsStore::SetInt(keys::LevelNo, d.level);
    PrefsStore::SetInt(keys::LevelsUnlocked, d.level);
    PrefsStore::SetInt(keys::SelectedCar, d.vehicle);
    PrefsStore::SetInt(keys::SelectedCharacter, d.driver);
    statics().menu.currentLevel = d.level;
    LevelStatics& level = statics().level;
    // The recorder folds these two flags into one with an or, so both are raised or lowered
    // together here.
    level.checkpointactive = level.reviveBool = d.revive;
    level.checkpointpostion = d.checkpoint;
    level.checkpointname = d.checkpoint_name;
    statics().track.laidFrom = d.laid_from;
}

// --- recording ----------------------------------------------------------------------------

ReplayRecorder::ReplayRecorder(std::string folder, std::string content,
                               std::optional<unsigned long long> seed)
    : folder_(std::move(folder)), content_(std::move(content)), seed_(seed) {
    g_recorder = this;
    Button::click_observer = &ReplayRecorder::on_click;
    run_.frames.reserve(1 << 14);
}

ReplayRecorder::~ReplayRecorder() {
    // A recorder constructed later may have taken over the observer; then it must stay in place.
    if (g_recorder == this) {
        g_recorder = nullptr;
        Button::click_observer = nullptr;
    }
}

void ReplayRecorder::on_click(const Button& b) {
    ReplayRecorder* r = g_recorder;
    if (!r || !r->recording_ || r->suspended_) return;
    // The number of frames so far is the index of the next input. A click after 120 recorded
    // frames is stored as 120, and the player presses it before feeding input 120.
    r->run_.actions.push_back(
        {static_cast<std::uint32_t>(r->run_.frames.size()), b.game_object().name()});
}

void ReplayRecorder::frame_begin() {
    // Frames without game time leave no input, and the player uses none up on them, so pausing for
    // any length does not shift the rest of the run.
    if (!recording_ || world().time().delta_time <= 0) return;
    if (const DrivingAxes* a = world().service<DrivingAxes>())
        record({a->throttle, a->brake, a->steer, a->tilt, a->handbrake});
    else
        record({});
}

// The last moment before a scene load builds the next scene: what the level will be laid from.
void ReplayRecorder::render() {
    // Repeats in each render() while a load is pending and overwrites the capture, so the last one
    // before the new scene counts.
    if (!world().load_pending()) return;
    ReplayData d;
    d.content = content_;
    d.seed = seed_;
    d.frame_dt = world().config().frame_dt;
    d.random_state = Random::state();
    d.phase = world().fixed_accumulator();
    const LevelStatics& level = statics().level;
    d.revive = level.checkpointactive || level.reviveBool;
    d.checkpoint = level.checkpointpostion;
    d.checkpoint_name = level.checkpointname;
    if (d.revive) d.laid_from = statics().track.laidFrom;  // only a revive lays from it
    pending_ = std::move(d);
    pending_valid_ = true;
}

void ReplayRecorder::end_frame() {
    const Scene* now = &world().active_scene();
    // A change of scene is seen by address. Whatever was being recorded in the old scene is
    // dropped, so an unfinished run leaves no file.
    if (now == scene_) return;
    scene_ = now;
    recording_ = false;
    if (now->name() != "Gameplay" || !pending_valid_) return;
    // A capture serves one scene only; the next run needs a load of its own to be seen by
    // render().
    pending_valid_ = false;
    run_ = std::move(pending_);
    run_.level = PrefsStore::GetInt(keys::LevelNo);
    run_.vehicle = PrefsStore::GetInt(keys::SelectedCar);
    run_.driver = PrefsStore::GetInt(keys::SelectedCharacter);
    run_.frames.clear();
    run_.actions.clear();
    passed_.clear();
    recording_ = !suspended_ && run_.level >= 1 && run_.level <= 30;
    if (recording_) bring_ghost();
}

// The ghost of the level's best run, when there is one and the settings want it.
void ReplayRecorder::bring_ghost() {
    if (!PrefsStore::GetBool(keys::GhostOn)) return;
    Ghost* ghost = world().find_object_of_type<Ghost>();
    if (!ghost) return;
    const auto path =
        std::filesystem::path(folder_) / ("level" + std::to_string(run_.level) + "-best.ghost");
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    std::stringstream bytes;
    bytes << in.rdbuf();
    // A damaged ghost file decodes to no poses, while a file that is absent returns above and
    // leaves the ghost as it was.
    ghost->poses = decode_ghost(bytes.str());
}

void ReplayRecorder::update() {
    if (!recording_) return;
    // Counted before the test for the result, so a checkpoint reached in the finishing update is
    // still included.
    count_checkpoint(passed_);
    const TimeTrial* trial = world().find_object_of_type<TimeTrial>();
    if (!trial || !trial->filed()) return;
    // Cleared before the writing, so a result that stays filed over later updates is saved once.
    recording_ = false;
    run_.time_ms = trial->time_ms();
    if (const UIController* ui = world().find_object_of_type<UIController>())
        run_.coins = ui->coinsno;
    run_.checkpoints = static_cast<int>(passed_.size());
    const std::string base = "level" + std::to_string(run_.level);
    const std::string bytes = run_.encode();
    write(base + "-last.replay", bytes);
    // The best replay and its ghost are written together, so the ghost shown belongs to the kept
    // best run.
    if (trial->outcome().new_level_best) {
        write(base + "-best.replay", bytes);
        write(base + "-best.ghost", encode_ghost(trial->poses()));
    }
}

void ReplayRecorder::write(const std::string& name, const std::string& bytes) const {
    std::error_code ec;
    // A failure here is not looked at: opening the file below then fails as well and logs the
    // warning.
    std::filesystem::create_directories(folder_, ec);
    const std::string path = (std::filesystem::path(folder_) / name).string();
    const std::string tmp = path + ".tmp";
    {
        // The bytes go to a side file that is renamed over the old one only after a good flush, so
        // a failed write leaves the previous replay in place. The inner block closes the stream
        // before the rename.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            log_warning("cannot write the replay ", path);
            return;
        }
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) log_warning("cannot write the replay ", path, ": ", ec.message());
}

// --- playing ------------------------------------------------------------------------------

// The level is built at the same phase of the fixed steps against the frames as it was
// recorded: which frames run a step decides when the routines' waits end between them.
void ReplayPlayer::start(ReplayData data) {
    // Only resets the state; the load waits for render(). A quit_at_ below zero means still
    // running, and a time of -1 means no result yet.
    data_ = std::move(data);
    playing_ = true;
    frame_ = action_ = 0;
    loaded_ = finished_ = false;
    time_ms_ = -1;
    coins_ = 0;
    quit_at_ = -1;
    passed_.clear();
}

void ReplayPlayer::stop() {
    if (!playing_) return;
    playing_ = false;
    if (DrivingAxes* axes = world().service<DrivingAxes>()) {
        axes->clear();
        axes->code_driven = false;
    }
}

void ReplayPlayer::render() {
    if (!playing_ || loaded_) return;
    World& w = world();
    loaded_ = true;
    loaded_at_ = w.time().unscaled_time;
    // The load is asked for first and the phase and generator set after it, at the same point of
    // the frame where the recorder captured them. Done earlier, other code in this frame could
    // still draw random numbers and the track would be laid differently.
    w.load_scene(2);
    w.set_fixed_accumulator(data_.phase);
    Random::set_state(data_.random_state);
}

void ReplayPlayer::frame_begin() {
    World& w = world();
    // A still frame (a watched replay paused or slowed) is none of the replay's.
    if (!playing_ || !loaded_ || w.active_scene().name() != "Gameplay" || finished_ ||
        w.time().unscaled_delta_time <= 0)
        return;
    while (action_ < data_.actions.size() && data_.actions[action_].frame <= frame_) {
        // The index moves on even if the press fails, so a button that is gone is logged once and
        // not tried in each frame. Several presses with the same frame number go in their recorded
        // order.
        const std::string& name = data_.actions[action_++].button;
        GameObject* g = w.find(name);
        Button* b = g ? g->get_component<Button>() : nullptr;
        if (!b || !b->click()) log_warning("replay: button ", name, " could not be pressed");
    }
    // Comes after the presses on purpose: a click recorded while the game was paused, such as the
    // one that resumes it, has to happen in a frame without game time, or the clock would never
    // run again.
    if (w.time().delta_time <= 0) return;
    DrivingAxes& axes = w.service_or_add<DrivingAxes>();
    axes.code_driven = true;
    // Past the recorded inputs the car gets default ones, until update() sees a result or gives
    // up.
    const DrivingInput in = frame_ < data_.frames.size() ? data_.frames[frame_] : DrivingInput{};
    axes.throttle = in.throttle;
    axes.brake = in.brake;
    axes.steer = in.steer;
    axes.tilt = in.tilt;
    axes.handbrake = in.handbrake;
    ++frame_;
}

void ReplayPlayer::update() {
    World& w = world();
    if (!playing_ || !loaded_ || w.active_scene().name() != "Gameplay") return;
    // The quit is asked for in an update after the one that set quit_at_, since each place that
    // sets it ends that update.
    if (quit_at_ >= 0) {
        if (quit_when_done && w.time().unscaled_time >= quit_at_) w.request_quit();
        return;
    }
    count_checkpoint(passed_);
    const UIController* ui = w.find_object_of_type<UIController>();
    const TimeTrial* trial = w.find_object_of_type<TimeTrial>();
    if (trial && trial->filed()) {
        finished_ = true;
        time_ms_ = trial->time_ms();
        coins_ = ui ? ui->coinsno : 0;
        quit_at_ = w.time().unscaled_time;
        return;
    }
    // Gone another way: failed, or long past the recorded inputs (a freeze nobody ends).
    const bool failed = ui && active(ui->LevelFailedP);
    // Measured in unscaled time, so a stopped game clock cannot hold it up. For 3600 frames at
    // 1/60 s, the run is given up once more than 120 s have passed since the load. finished_ stays
    // false, which tells this from a completed run.
    const double recorded = static_cast<double>(data_.frames.size()) * data_.frame_dt;
    if (failed || w.time().unscaled_time - loaded_at_ > recorded + 60)
        quit_at_ = w.time().unscaled_time;
}

}  // namespace sr

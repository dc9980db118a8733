/*
 * Saves the game view as PNG files without making the caller wait for encoding or disk. save()
 * checks the name with resolve(), takes the image from grabber_ on the calling thread and pushes
 * both to a Worker, whose single thread writes the jobs in the order they came. The queue, the
 * busy flag and the results are shared under the worker's mutex, through which wait_idle() and
 * results() look in from outside. The worker is made when the first image is accepted, so before
 * that there is nothing to wait for.
 */
#include "platform/device/ScreenshotWriter.h"

#include "platform/core/Paths.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/core/Log.h"

namespace sr {

namespace fs = std::filesystem;

namespace {

struct Job {
    fs::path target;
    FrameImage image;
};

// Replaces libpng's default handler, which prints warnings to stderr.
void ignore_png_warning(png_structp, png_const_charp) {}

// Plain C-style on purpose: libpng reports errors by longjmp, so no object with a destructor
// may live in this frame. Returns nullptr on success.
const char* encode_png(FILE* fp, const FrameImage* image) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, ignore_png_warning);
    if (!png) return "out of memory";
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return "out of memory";
    }
    // libpng jumps back here when a later call fails, so this one branch frees both structs for
    // all of them.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return "the PNG encoder failed";
    }
    png_init_io(png, fp);
    // Screenshots are big and taken mid-game: favour speed over size.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image->width),
                 static_cast<png_uint_32>(image->height), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);
    // The view is opaque: drop the alpha byte rather than write a half-transparent file.
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    const std::size_t stride = static_cast<std::size_t>(image->width) * 4;
    for (int y = 0; y < image->height; ++y) {
        // PNG rows run from the top. In a bottom-up image of height 3, y = 0 reads row 2 and y = 2
        // reads row 0.
        int row = image->bottom_up ? image->height - 1 - y : y;
        png_write_row(png, image->rgba.data() + static_cast<std::size_t>(row) * stride);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return nullptr;
}

// Writes next to the target and renames over it: a reader never sees half a file, and a
// link planted at the target's name is replaced, not followed.
std::string write_file(const Job& job) {
    std::error_code ec;
    fs::create_directories(job.target.parent_path(), ec);
    if (ec) return "cannot create " + job.target.parent_path().string() + ": " + ec.message();
    static std::atomic<unsigned> counter{0};
    // Extending the target's own path keeps both names in one folder. The process id and the
    // counter keep partial names apart between processes and between writers in this one.
    fs::path partial = job.target;
    partial += ".partial-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    // O_EXCL makes the open fail if the partial name is already taken, so no existing file is
    // overwritten.
    int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return "cannot write " + partial.string() + ": " + std::strerror(errno);
    FILE* fp = fdopen(fd, "wb");
    // fdopen takes over fd only on success, so on failure the descriptor is closed by hand.
    if (!fp) {
        ::close(fd);
        fs::remove(partial, ec);
        return "cannot write " + partial.string();
    }
    const char* failure = encode_png(fp, &job.image);
    // Closing flushes the buffered bytes, so a full disk may show only here. It runs after a
    // failed encode too, before the partial file is removed.
    bool closed = std::fclose(fp) == 0;
    if (failure || !closed) {
        fs::remove(partial, ec);
        return failure ? failure : "cannot finish writing " + job.target.string();
    }
    fs::rename(partial, job.target, ec);
    if (ec) {
        fs::remove(partial, ec);
        return "cannot write " + job.target.string() + ": " + ec.message();
    }
    return {};
}

bool has_control_char(std::string_view s) {
    // Read as unsigned, since bytes of UTF-8 letters could be negative as plain char and pass for
    // control characters.
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

// True when `inner` is `outer` or lies below it (both absolute and normalised).
bool is_within(const fs::path& outer, const fs::path& inner) {
    // Compares whole path parts, so "/shots2" is not taken to lie within "/shots" as a plain
    // prefix test would have it.
    auto o = outer.begin(), i = inner.begin();
    for (; o != outer.end(); ++o, ++i) {
        if (o->empty()) continue;  // a trailing separator
        if (i == inner.end() || *o != *i) return false;
    }
    return true;
}

}  // namespace

struct ScreenshotWriter::Worker {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<Job> queue;
    bool busy = false;
    bool stopping = false;
    std::vector<Result> results;
    // Must stay the last member: the thread starts during construction and uses the members above
    // at once.
    std::thread thread;

    Worker() : thread([this] { run(); }) {}
    ~Worker() {
        {
            std::lock_guard lock(mutex);
            // Set under the mutex so the worker cannot miss it between testing its condition and
            // going to sleep.
            stopping = true;
        }
        wake.notify_all();
        thread.join();
    }

    void push(Job job) {
        {
            std::lock_guard lock(mutex);
            queue.push_back(std::move(job));
        }
        wake.notify_one();
    }

    void run() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return stopping || !queue.empty(); });
            if (queue.empty()) return;  // stopping, and every write is done
            Job job = std::move(queue.front());
            queue.pop_front();
            busy = true;
            // The slow write runs unlocked, so push() and results() need not wait for it.
            // Meanwhile `busy` tells wait_idle() that an empty queue does not mean finished.
            lock.unlock();
            std::string error = write_file(job);
            if (error.empty())
                log_info("saved screenshot ", job.target.string());
            else
                log_error("could not save the screenshot ", job.target.string(), ": ", error);
            lock.lock();
            // Recorded before `busy` is cleared, so a caller returning from wait_idle() finds the
            // result of its write.
            results.push_back({job.target.string(), error.empty(), error});
            busy = false;
            if (queue.empty()) idle.notify_all();
        }
    }
};

std::string ScreenshotWriter::default_folder() {
    return user_data_folder();
}

ScreenshotWriter::ScreenshotWriter(std::string folder)
    : folder_(folder.empty() ? default_folder() : std::move(folder)) {}

ScreenshotWriter::~ScreenshotWriter() = default;  // the worker finishes its queue first

// Turns a name into an absolute target below the folder, or gives none and puts the reason in
// `why` when that is not null.
std::optional<fs::path> ScreenshotWriter::resolve(std::string_view name, std::string* why) const {
    auto refuse = [&](const char* reason) -> std::optional<fs::path> {
        if (why) *why = reason;
        return std::nullopt;
    };
    if (name.empty()) return refuse("the name is empty");
    if (has_control_char(name)) return refuse("the name holds a control character");
    fs::path rel(name);
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory())
        return refuse("the name is absolute");
    // Tested on the name as given, because resolving the path below would fold ".." away.
    for (const fs::path& part : rel)
        if (part == "..") return refuse("the name leaves the screenshot folder");
    if (!rel.has_filename() || rel.filename() == ".") return refuse("the name is a folder");
    std::error_code ec;
    // weakly_canonical follows links in the part that exists and accepts a missing rest, so the
    // folder need not exist yet.
    fs::path base = fs::weakly_canonical(fs::absolute(folder_, ec), ec);
    if (ec) return refuse("the screenshot folder cannot be resolved");
    // Links inside the folder must not lead outside it either.
    fs::path target = fs::weakly_canonical(base / rel, ec);
    if (ec) return refuse("the name cannot be resolved");
    // Testing the parent also refuses a name that resolves to the folder itself, whose parent lies
    // outside it.
    if (!is_within(base, target.parent_path()))
        return refuse("the name leaves the screenshot folder");
    return target;
}

bool ScreenshotWriter::save(std::string_view relative_name) {
    std::string why;
    auto target = resolve(relative_name, &why);
    if (!target) {
        log_error("refused to save a screenshot as \"", relative_name, "\": ", why);
        return false;
    }
    if (!grabber_) {
        log_warning("no image can be taken for ", target->string(),
                    ": this run has no renderer to read the game view from");
        return false;
    }
    FrameImage image;
    if (!grabber_(image)) {
        log_error("no image can be taken for ", target->string(), ": the renderer gave none");
        return false;
    }
    // Widened before multiplying so the product does not overflow int; 1280x720 needs 3686400
    // bytes. encode_png() reads rows by width and height alone, so a shorter buffer would be read
    // past its end.
    const std::size_t expected =
        image.width > 0 && image.height > 0
            ? static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4
            : 0;
    if (expected == 0 || image.rgba.size() != expected) {
        log_error("no image can be taken for ", target->string(), ": the renderer gave a ",
                  image.width, "x", image.height, " image of ", image.rgba.size(), " bytes");
        return false;
    }
    if (!worker_) worker_ = std::make_unique<Worker>();
    // From here the worker owns the image. A write that fails later shows in the log and in
    // results(), not in this return value.
    worker_->push({std::move(*target), std::move(image)});
    return true;
}

void ScreenshotWriter::wait_idle() {
    if (!worker_) return;
    std::unique_lock lock(worker_->mutex);
    // Both tests are needed, as the job being written has already left the queue.
    worker_->idle.wait(lock, [&] { return worker_->queue.empty() && !worker_->busy; });
}

std::vector<ScreenshotWriter::Result> ScreenshotWriter::results() const {
    if (!worker_) return {};
    std::lock_guard lock(worker_->mutex);
    // Returns a copy made under the lock, since the worker may append at any moment.
    return worker_->results;
}

}  // namespace sr

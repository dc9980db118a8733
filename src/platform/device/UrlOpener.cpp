/*
 * Vets an address as plain text, then either records it or hands it to a launcher. open() runs
 * check_web_url(), which tests characters, scheme and the // form and leaves host and port to
 * check_authority(); both return a reason, and an empty string means accepted. The desktop
 * launcher stores each started process id in children_, which end_frame() and the destructor poll
 * through reap() without blocking.
 */
#include "platform/device/UrlOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/core/Log.h"

extern char** environ;

namespace sr {

namespace {

constexpr std::size_t kMaxUrlLength = 4096;

// For log lines: what the address holds, with anything unprintable shown as \xNN.
std::string printable(std::string_view s) {
    std::string out;
    for (unsigned char ch : s.substr(0, 200)) {
        if (ch >= 0x20 && ch < 0x7f) {
            out += static_cast<char>(ch);
        } else {
            // The unsigned byte keeps %02x at two digits: 0xE9 becomes \xe9, four characters and a
            // terminator, which fits in buf.
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", ch);
            out += buf;
        }
    }
    if (s.size() > 200) out += "...";
    return out;
}

// Only `a` is lowered, so `b` must already be in lower case: "HTTP" matches "http", but not the
// other way round.
bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (x != b[i]) return false;
    }
    return true;
}

bool is_host_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_';
}

std::string check_authority(std::string_view auth) {
    if (auth.empty()) return "it names no host";
    if (auth.find('@') != std::string_view::npos) return "it carries a user name";
    std::string_view host = auth, port;
    if (auth.front() == '[') {
        // For "[::1]:80" close is 4, the host text is "::1" and the port "80". Only the characters
        // are checked, not how the groups are arranged.
        std::size_t close = auth.find(']');
        if (close == std::string_view::npos) return "its IPv6 host is not closed";
        for (char c : auth.substr(1, close - 1))
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.')
                return "its IPv6 host is malformed";
        if (close == 1) return "it names no host";
        host = {};
        std::string_view rest = auth.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return "its host is malformed";
            port = rest.substr(1);
            if (port.empty()) return "its port is empty";
        }
    } else {
        // Splits at the first colon, so a second one lands in the port and fails the digit test:
        // "a:1:2" gives port "1:2".
        std::size_t colon = auth.find(':');
        if (colon != std::string_view::npos) {
            host = auth.substr(0, colon);
            port = auth.substr(colon + 1);
            if (port.empty()) return "its port is empty";
        }
        if (host.empty()) return "it names no host";
        if (host.front() == '-' || host.front() == '.') return "its host is malformed";
        for (char c : host)
            if (!is_host_char(c)) return "its host is malformed";
    }
    // An empty port here means no colon was given. Five digits at most keep value within 99999, so
    // the sum cannot overflow.
    if (!port.empty()) {
        if (port.size() > 5) return "its port is out of range";
        long value = 0;
        for (char c : port) {
            if (c < '0' || c > '9') return "its port is not a number";
            value = value * 10 + (c - '0');
        }
        if (value < 1 || value > 65535) return "its port is out of range";
    }
    return {};
}

}  // namespace

std::string UrlOpener::check_web_url(std::string_view url) {
    if (url.empty()) return "it is empty";
    if (url.size() > kMaxUrlLength) return "it is too long";
    for (unsigned char ch : url) {
        if (ch == ' ') return "it holds a space";
        if (ch < 0x20 || ch == 0x7f) return "it holds a control character";
        if (ch >= 0x80) return "it holds a character outside ASCII";
    }
    // The text before the first colon counts as the scheme, so "localhost:80" is refused for its
    // scheme "localhost".
    std::size_t colon = url.find(':');
    if (colon == std::string_view::npos) return "it has no scheme";
    std::string_view scheme = url.substr(0, colon);
    if (!iequals(scheme, "http") && !iequals(scheme, "https"))
        return "only http and https addresses are opened";
    std::string_view rest = url.substr(colon + 1);
    if (rest.substr(0, 2) != "//") return "it is not of the form scheme://host";
    rest.remove_prefix(2);
    std::size_t end = rest.find_first_of("/?#");
    return check_authority(rest.substr(0, end));
}

UrlOpener::~UrlOpener() {
    reap();
}

bool UrlOpener::open(std::string_view url) {
    std::string why = check_web_url(url);
    if (!why.empty()) {
        log_error("refused to open \"", printable(url), "\": ", why);
        return false;
    }
    std::string address(url);
    if (!launcher_) {
        log_info("open URL ", address);
        opened_.push_back(std::move(address));
        return true;
    }
    // A failed launch returns before the push, so opened_ lists only addresses that were started
    // or, without a launcher, logged.
    if (!launcher_(address)) return false;
    log_info("opened URL ", address);
    opened_.push_back(std::move(address));
    return true;
}

void UrlOpener::use_desktop_opener() {
    launcher_ = [this](const std::string& url) { return spawn_desktop_opener(url); };
}

bool UrlOpener::spawn_desktop_opener(const std::string& url) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child reads /dev/null as standard input, so it cannot take input meant for the game's
    // terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // argv needs writable char pointers, so both strings are local copies that must live until
    // posix_spawnp returns.
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, so rc, not errno, goes to strerror.
    if (rc != 0) {
        log_error("could not start xdg-open for ", url, ": ", std::strerror(rc));
        return false;
    }
    // A finished child stays in the process table until waited for, so its id is kept for reap().
    children_.push_back(pid);
    return true;
}

void UrlOpener::end_frame() {
    if (!children_.empty()) reap();
}

void UrlOpener::reap() {
    for (auto it = children_.begin(); it != children_.end();) {
        int status = 0;
        // WNOHANG gives 0 while the child runs, its id once it has ended and -1 on error; the last
        // two both drop the entry.
        pid_t done = waitpid(*it, &status, WNOHANG);
        if (done == 0) {
            ++it;
            continue;
        }
        if (done == *it && WIFEXITED(status) && WEXITSTATUS(status) != 0)
            log_warning("xdg-open exited with status ", WEXITSTATUS(status));
        it = children_.erase(it);  // finished, or not ours to wait for any more
    }
}

}  // namespace sr

#pragma once
// Opens external pages. Only http and https addresses are opened; anything else (other
// schemes, spaces, control characters, user names in the address) is refused with a logged
// error. Headless an accepted address is only logged; with a window the desktop's opener
// (xdg-open) is started directly with the address as its one argument, never through a shell.

#include <sys/types.h>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/World.h"
#include "platform/device/Links.h"

namespace sr {

class UrlOpener : public System {
  public:
    // Starts the page; false when it could not be started.
    using Launcher = std::function<bool(const std::string& url)>;

    explicit UrlOpener(Links links = {}) : links_(std::move(links)) {}
    ~UrlOpener() override;
    UrlOpener(const UrlOpener&) = delete;
    UrlOpener& operator=(const UrlOpener&) = delete;

    // True when the address was accepted (and started, when a launcher is set).
    bool open(std::string_view url);
    // No launcher (the default) means headless: accepted addresses are logged only.
    void set_launcher(Launcher launcher) { launcher_ = std::move(launcher); }
    // The window front end calls this: xdg-open started with posix_spawnp.
    void use_desktop_opener();

    // Addresses accepted so far, in order.
    const std::vector<std::string>& opened() const { return opened_; }
    const Links& links() const { return links_; }
    void set_links(Links links) { links_ = std::move(links); }

    // Why `url` is not a web address we open; empty when it is one.
    static std::string check_web_url(std::string_view url);
    static bool is_web_url(std::string_view url) { return check_web_url(url).empty(); }

    void end_frame() override;  // reaps finished openers

  private:
    bool spawn_desktop_opener(const std::string& url);
    void reap();

    Links links_;
    Launcher launcher_;
    std::vector<std::string> opened_;
    std::vector<pid_t> children_;
};

}  // namespace sr

#include "platform/desktop/desktop_network.h"

#include "platform/desktop/http_fetch.h"
#include "runtime/date_time.h"
#include "runtime/loop.h"

#include <fmt/chrono.h>
#include <future>
#include <thread>

namespace Pelagrin::Platform {

namespace {

/// The thread is let go, so that neither a time-out nor quitting has to wait for a name lookup that hangs.
Task<HttpResponse> FetchInBackground(HttpRequest request) {
    std::packaged_task<HttpResponse()> fetch([request] { return Fetch(request); });
    std::future<HttpResponse> response = fetch.get_future();
    std::thread(std::move(fetch)).detach();

    // The request times out by itself, except in the lookup; the extra second lets it do so and tidy up.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(request.TimeoutSeconds + 1);
    while (response.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        if (std::chrono::steady_clock::now() > deadline)
            co_return HttpResponse{.Error = "Request timeout"};
        co_await NextFrame();
    }
    co_return response.get();
}

std::string HttpDate(DateTime utc) {
    return fmt::format("{:%a, %d %b %Y %H:%M:%S} GMT", fmt::gmtime(utc.ToUnixSeconds()));
}

}

Task<HttpResponse> DesktopNetwork::Send(HttpRequest request) {
    co_await NextFrame();
    if (Reachability() == NetworkReachability::NotReachable || _settings->Http == HttpMode::Failing)
        co_return HttpResponse{.Error = "Cannot connect to the host"};
    if (_settings->Http == HttpMode::Simulated)
        co_return HttpResponse{.Status = 200, .Headers = {{"date", HttpDate(DateTime::UtcNow())}}};
    co_return co_await FetchInBackground(std::move(request));
}

}

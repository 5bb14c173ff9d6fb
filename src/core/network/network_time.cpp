/*
 * Answers the current time from the date header of a web server's HEAD response, or from the local
 * clock when asked to, when no address is configured or when the response is unsuccessful.
 */
#include "core/network/network_time.h"

#include "platform/platform_installer.h"

#include <ctime>

namespace Pelagrin::Core::Network {

using namespace Platform;

namespace {

/// "Tue, 15 Nov 1994 08:12:31 GMT".
DateTime ParseHttpDate(const std::string& text) {
    std::tm date{};
    const char* end = strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &date);
    // The second test rejects text left over after "GMT".
    if (!end || *end)
        throw std::invalid_argument("\"" + text + "\" is no HTTP date.");
    // std::tm counts years from 1900 and months from 0, so November 1994 arrives as 94 and 10.
    return {date.tm_year + 1900, date.tm_mon + 1, date.tm_mday, date.tm_hour, date.tm_min, date.tm_sec};
}

}

Task<DateTime> NetworkTime::GetInternetTime(bool isLocalTime) {
    const std::string address = Get<PlatformSettings>()->TimeAddress;
    if (isLocalTime || address.empty())
        co_return GetLocalTime();
    HttpResponse response = co_await Get<IHttp>()->Send({.Method = HttpMethod::Head, .Url = address});
    co_return response.IsSuccess() ? ParseHttpDate(response.Headers["date"]) : GetLocalTime();
}

}

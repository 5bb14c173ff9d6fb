#pragma once

#include <map>
#include <string>

namespace Pelagrin::Platform {

enum class HttpMethod { Get, Head };

struct HttpRequest {
    HttpMethod Method = HttpMethod::Get;
    std::string Url;
    float TimeoutSeconds = 30;
};

struct HttpResponse {
    /// The final status after redirects; 0 when no answer came, and then Error says why.
    int Status = 0;
    std::string Error;
    /// By lower-case name.
    std::map<std::string, std::string> Headers;
    std::string Body;

    bool IsSuccess() const { return Status >= 200 && Status < 300; }
};

}

#include "engine/assets/assets.h"
#include "engine/engine.h"
#include "platform/desktop/desktop_device.h"
#include "platform/desktop/desktop_quenzel.h"
#include "platform/platform_installer.h"
#include "runtime/diagnostics.h"
#include "runtime/files.h"
#include "runtime/preferences.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace Pelagrin::Platform {
namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

/// Answers one connection after another on the loopback with the given texts.
class CannedServer {
public:
    explicit CannedServer(std::vector<std::string> answers) {
        // No port is named, so the system picks a free one; getsockname then reads it back for
        // Url.
        sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
        socklen_t size = sizeof address;
        EXPECT_EQ(bind(_socket, reinterpret_cast<sockaddr*>(&address), size), 0);
        // Listening starts before the thread does, so a client can connect at once and waits in
        // the queue until it is accepted.
        listen(_socket, 4);
        getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &size);
        Url = fmt::format("http://127.0.0.1:{}", ntohs(address.sin_port));
        // The answers are copied into the thread, as the constructor's argument is gone while the
        // thread still runs.
        _thread = std::thread([this, answers] {
            for (const std::string& answer : answers) {
                const int client = accept(_socket, nullptr, nullptr);
                std::array<char, 1024> request{};
                recv(client, request.data(), request.size(), 0);
                // Without MSG_NOSIGNAL, sending to a client that has already hung up would raise
                // SIGPIPE and end the whole test process.
                send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
                close(client);
            }
        });
    }

    ~CannedServer() {
        // The shutdown wakes a thread that still waits in accept, which join would otherwise wait
        // for without end. The socket is closed last, so its number cannot be reused while the
        // thread has it.
        shutdown(_socket, SHUT_RDWR);
        _thread.join();
        close(_socket);
    }

    std::string Url;

private:
    int _socket = socket(AF_INET, SOCK_STREAM, 0);
    std::thread _thread;
};

class DesktopTest : public testing::Test {
protected:
    void SetUp() override {
        // The settings are isolated before the installer hands them to the services.
        _settings->Isolate();
        PlatformInstaller::Install(*_container, _settings);
    }

    void TearDown() override {
        Engine::Shutdown();
        // Preferences and overlay may still point into _folder, so both are turned away from it
        // before the members are destroyed.
        Preferences::OpenInMemory();
        Assets::SetOverlay({});
        EXPECT_THAT(_errors.Take(), ElementsAre());
    }

    void Overlay(const std::map<std::string, std::string>& files) {
        for (const auto& [name, text] : files)
            Files::WriteText(_folder.Path() / name, text);
        Assets::SetOverlay(_folder.Path());
    }

    static HttpResponse Send(HttpRequest request) {
        // Frames are run until the task is done, with no limit here, so a request has to end by an
        // answer or by its own time-out.
        const Task<HttpResponse> response = Get<IHttp>()->Send(std::move(request));
        while (!response.IsDone())
            Engine::RunFrame();
        return response.Result();
    }

    // Declared first and so destroyed last, after the members that may have used files in it.
    Files::TemporaryFolder _folder;
    Ref<Container> _container = Container::CreateRoot();
    Ref<PlatformSettings> _settings = PlatformSettings::Load();
    Diagnostics::ErrorRecorder _errors;
};

TEST_F(DesktopTest, TheShippedStringsAgree) {
    StringTable::Load(SystemLanguage::English);
    EXPECT_THAT(_errors.Take(), ElementsAre());
}

TEST_F(DesktopTest, StringsMergeAndFallBackToEnglish) {
    // Both English files agree on "test/same", which is no error. They differ on "test/clash",
    // which is reported once, with the first file's text kept.
    Overlay({{"a/strings.en.json", R"({"test/same": "Same", "test/clash": "First"})"},
             {"b/strings.en.json", R"({"test/same": "Same", "test/clash": "Second"})"},
             {"b/strings.de.json", R"({"test/same": "Gleich"})"}});
    const auto strings = Get<IQuenzelStrings>();
    EXPECT_THAT(_errors.Take(), ElementsAre(AllOf(HasSubstr("b/strings.en.json:1"), HasSubstr("a/strings.en.json"))));

    // The country is ignored for German, so de_AT finds the German table. "test/clash" is missing
    // there and falls back to English, and a key found in neither gives nothing.
    strings->OverrideLanguage(LanguageOfLocale("de_AT.UTF-8"));
    EXPECT_EQ(strings->Find("test/same"), "Gleich");
    EXPECT_EQ(strings->Find("test/clash"), "First");
    EXPECT_EQ(strings->Find("test/none"), std::nullopt);
    EXPECT_EQ(LanguageOfLocale("zh_TW.UTF-8"), SystemLanguage::ChineseTraditional);
    EXPECT_EQ(LanguageOfLocale("C"), SystemLanguage::Unknown);
}

TEST_F(DesktopTest, ADeliveredDocumentLeavesTheShippedOneAsFallback) {
    Overlay({{"remote/a.json", "shipped"}, {"remote/delivered/a.json", "delivered"}, {"remote/b.json", "only"}});
    const auto config = Get<IQuenzelConfig>();
    EXPECT_EQ(config->GetDocument("a"), "delivered");
    EXPECT_EQ(config->GetShippedDocument("a"), "shipped");
    EXPECT_EQ(config->GetDocument("b"), "only");
    // A name that climbs out of the remote folder finds nothing.
    EXPECT_EQ(config->GetDocument("../platform/settings"), std::nullopt);
}

TEST_F(DesktopTest, AnalyticsKeepSecretsOutAndStopWithConsent) {
    // Opening the preferences on disk gives the analytics a folder to write to, where the test
    // reads the log back.
    Preferences::Open(_folder.Path());
    const auto analytics = Get<IQuenzelAnalytics>();
    analytics->Track({.Name = "booster_used", .Tag = "bomb", .Parameters = {1, "regular"}});
    // A secret event keeps its name in the log but loses its parameters.
    analytics->Track({.Name = "nakama_token", .Parameters = {"hush"}, .IsSecret = true});
    Get<IQuenzel>()->RevokeGdprConsent();
    analytics->Track({.Name = "too_late"});
    EXPECT_THAT(Files::ReadText(_folder.Path() / "analytics.jsonl"),
                AllOf(HasSubstr(R"("event":"booster_used","tag":"bomb","parameters":[1,"regular"])"),
                      HasSubstr("nakama_token"), Not(HasSubstr("hush")), Not(HasSubstr("too_late"))));
}

TEST_F(DesktopTest, AdsAnswerAsTheSettingSays) {
    const auto ads = Get<IQuenzelAds>();
    for (const AdOutcome outcome : EnumValues<AdOutcome>()) {
        _settings->Ads = outcome;
        std::vector<bool> earned;
        bool closed = false;
        // The reward callback must come exactly once for each outcome, with false when the ad was
        // not watched, so a caller never waits in vain. An interstitial reports its closing only
        // if it was shown.
        ads->ShowRewarded("place", Callback<bool>::Unowned([&](bool reward) { earned.push_back(reward); }));
        const bool shown = ads->ShowInterstitial("place", Callback<>::Unowned([&] { closed = true; }));
        Engine::RunFrame();
        EXPECT_THAT(earned, ElementsAre(outcome == AdOutcome::Watched));
        EXPECT_EQ(shown, outcome != AdOutcome::Unavailable);
        EXPECT_EQ(closed, shown);
    }
}

TEST_F(DesktopTest, OnlyWebAddressesAreOpened) {
    const auto links = Get<DesktopLinkOpener>();
    // A file address, something that reads like a command-line option, a bare path and an address
    // with a space are each refused with one error.
    for (const char* url : {"file:///etc/passwd", "--help", "/bin/sh", "https://a.test/ x"})
        links->OpenUrl(url);
    EXPECT_EQ(_errors.Take().size(), 4u);
    // A market address is not opened as it stands: the store link from the settings is opened in
    // its place.
    links->OpenUrl("market://details?id=game");
    Get<IQuenzel>()->OpenSupportPage("token");
    EXPECT_THAT(links->Opened, ElementsAre(_settings->StoreLink, _settings->SupportLink));
}

TEST_F(DesktopTest, TheDeviceIdentifierOutlivesThePreferences) {
    Preferences::Open(_folder.Path());
    const std::string identifier = Get<IDevice>()->UniqueIdentifier();
    Preferences::DeleteAll();
    // A newly made device cannot answer from a field of the first one, so the identifier must have
    // been kept outside the preferences.
    EXPECT_EQ(_container->Instantiate<DesktopDevice>()->UniqueIdentifier(), identifier);
}

TEST_F(DesktopTest, RequestsAreSimulatedUnlessTheNetworkIsChosen) {
    // The answers go out in order, one per connection: the redirect and its target serve a single
    // GET, and the third serves the HEAD request.
    const CannedServer server({"HTTP/1.1 302 Found\r\nLocation: /next\r\nContent-Length: 0\r\n\r\n",
                               "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhi",
                               "HTTP/1.1 404 Not Found\r\nDate: today\r\nContent-Length: 9\r\n\r\n"});
    // The simulated request must not reach the server, or it would use up the redirect meant for
    // the next one.
    EXPECT_THAT(Send({.Url = server.Url}).Headers.at("date"), testing::EndsWith(" GMT"));

    _settings->Http = HttpMode::Network;
    EXPECT_EQ(Send({.Url = server.Url}).Body, "hi");
    // The answer announces 9 bytes but sends none, as is right for HEAD, so the client must not
    // wait for a body.
    const HttpResponse head = Send({.Method = HttpMethod::Head, .Url = server.Url});
    EXPECT_EQ(head.Status, 404);
    EXPECT_EQ(head.Headers.at("date"), "today");
    // All answers are used up by now. The connection is still taken into the listening queue but
    // nobody replies, so the time-out ends it with status 0.
    EXPECT_EQ(Send({.Url = server.Url, .TimeoutSeconds = 0.05f}).Status, 0);

    _settings->Http = HttpMode::Simulated;
    _settings->Reachability = NetworkReachability::NotReachable;
    EXPECT_FALSE(Send({.Url = server.Url}).IsSuccess());
}

}
}

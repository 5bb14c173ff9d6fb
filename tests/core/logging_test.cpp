#include <gmock/gmock.h>

#include "core/logging/log.h"
#include "core/logging/logging_config.h"
#include "runtime/diagnostics.h"

namespace Pelagrin::Core::Logging {
namespace {

using Diagnostics::Severity;
using testing::ElementsAre;
using testing::Pair;

struct Probe : LogCategory<Probe> {};

struct Unprintable {
    std::string ToString() const { throw std::logic_error("A disabled level built its text"); }
};

class Logging : public testing::Test {
protected:
    void TearDown() override { LoggingConfig::Instance() = _shipped; }

    static void Configure(std::vector<LoggingData> entries) {
        LoggingConfig::Instance().Data.insert(LoggingConfig::Instance().Data.end(), entries.begin(), entries.end());
        LoggerFactory::UpdateMinLogLevels();
    }

    LoggingConfig _shipped = LoggingConfig::Instance();
    std::vector<std::pair<Severity, std::string>> _lines;
    Diagnostics::Listener _listener{
        [this](Severity severity, std::string_view text) { _lines.emplace_back(severity, text); }};
};

TEST_F(Logging, LinesNameTheirLevelAndCategory) {
    Configure({{"Probe", LogLevel::Verbose}});
    Probe::Verbose("{0} as it stands");
    Probe::Warn("{0} of {1:D2}", "one", 2);
    Probe::Error("Failed.", std::runtime_error("bad {0}"));
    Probe::Fatal(std::make_exception_ptr(std::logic_error("worse")));
    EXPECT_THAT(_lines, ElementsAre(Pair(Severity::Info, "[Verbose] [Probe] {0} as it stands\n"),
                                    Pair(Severity::Warning, "[Warn] [Probe] one of 02\n"),
                                    Pair(Severity::Error, "[Error] [Probe] Failed. runtime_error: bad {0}\n"),
                                    Pair(Severity::Error, "[Fatal] [Probe]  logic_error: worse\n")));
}

TEST_F(Logging, TheFirstExactEntrySetsTheLevel) {
    Configure({{"probe", LogLevel::None}, {"Probe", LogLevel::Error}, {"Probe", LogLevel::Verbose}});
    Probe::Warn("{0}", Unprintable());
    Probe::Error("kept");
    EXPECT_THAT(_lines, ElementsAre(Pair(Severity::Error, "[Error] [Probe] kept\n")));
}

TEST_F(Logging, TheShippedConfigurationApplies) {
    EXPECT_FALSE(Log::Game::IsEnabled(LogLevel::Verbose));
    EXPECT_TRUE(Log::Game::IsEnabled(LogLevel::Error));
}

}
}

#pragma once

#include "engine/assets/content_catalog.h"
#include "runtime/date_time.h"

namespace Pelagrin::Game::Services {

struct MissingContent {
    std::string Key;
    /// In bytes; 0 when the size could not be found out.
    int64_t Size = 0;
};

struct DownloadResult {
    OperationStatus Status = OperationStatus::None;
    std::optional<std::string> Error;
};

/// One download job: `Make<ContentDownloadHandler>()`. None of its tasks fails; trouble is in their results.
class ContentDownloadHandler final : public Object {
public:
    /// The total and the downloaded bytes, at once and then in every frame of a download.
    Event<int64_t, int64_t> ProgressUpdate;

    /// The finished query: its `TotalBytes` are not on the device yet.
    static Task<Ref<ContentOperation>> GetAssetsSize(std::vector<std::string> keys);
    /// The keys that may have something to download, once each.
    static Task<std::vector<MissingContent>> CheckEmptyKeys(std::vector<std::string> keys);
    static std::optional<std::string> GetDownloadError(const ContentOperation& operation);

    Task<DownloadResult> DownloadDependenciesAssets(std::vector<std::string> keys);
    /// How long the last download took.
    TimeSpan DownloadTime() const { return TimeSpan::FromSeconds(_downloadTime); }

private:
    float _downloadTime = 0;
};

}

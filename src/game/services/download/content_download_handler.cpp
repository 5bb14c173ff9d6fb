/*
 * Finds out what content is missing and downloads it, with each step awaiting a catalog operation.
 * The size query comes first, and its result decides whether a download starts at all. Failures
 * travel as a status and an error text in the result.
 */
#include "game/services/download/content_download_handler.h"

#include "runtime/loop.h"

#include <algorithm>

namespace Pelagrin::Game::Services {

Task<Ref<ContentOperation>> ContentDownloadHandler::GetAssetsSize(std::vector<std::string> keys) {
    const Ref<ContentOperation> query = ContentCatalog::GetDownloadSize(std::move(keys));
    co_await query->Finished;
    co_return query;
}

Task<std::vector<MissingContent>> ContentDownloadHandler::CheckEmptyKeys(std::vector<std::string> keys) {
    std::vector<MissingContent> missing;
    for (const std::string& key : keys) {
        // Asked key by key, since one query for all would give only a total.
        const Ref<ContentOperation> query = co_await GetAssetsSize({key});
        // A key whose query failed is listed, so that its download reports the failure.
        const bool mayBeMissing = query->Status == OperationStatus::Failed || query->TotalBytes > 0;
        // A repeated key is queried again but listed once.
        if (mayBeMissing && std::ranges::count(missing, key, &MissingContent::Key) == 0)
            missing.push_back({key, query->TotalBytes});
    }
    co_return missing;
}

std::optional<std::string> ContentDownloadHandler::GetDownloadError(const ContentOperation& operation) {
    return operation.Status == OperationStatus::Failed ? std::optional(operation.Error) : std::nullopt;
}

Task<DownloadResult> ContentDownloadHandler::DownloadDependenciesAssets(std::vector<std::string> keys) {
    const Ref<ContentOperation> query = co_await GetAssetsSize(keys);
    // With nothing to fetch, the query's own status is the result; no progress is raised, and the
    // time of an earlier download stays.
    if (query->Status == OperationStatus::Failed || query->TotalBytes == 0)
        co_return {query->Status, GetDownloadError(*query)};

    const Ref<ContentOperation> download = ContentCatalog::DownloadDependencies(keys);
    _downloadTime = 0;
    while (!download->IsDone()) {
        // Raised before each wait, so there is no call after the operation is done.
        ProgressUpdate.Invoke(download->TotalBytes, download->DownloadedBytes);
        co_await NextFrame();
        _downloadTime += FrameTime::Delta();
    }
    co_return {download->Status, GetDownloadError(*download)};
}

}

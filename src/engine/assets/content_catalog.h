#pragma once

#include "runtime/task.h"

#include <string>

namespace Pelagrin {

enum class OperationStatus { None, Succeeded, Failed };

/// A size query or a download, to be watched while it runs.
class ContentOperation final : public Object {
public:
    bool IsDone() const { return Status != OperationStatus::None; }

    OperationStatus Status = OperationStatus::None;
    /// Why it failed.
    std::string Error;
    /// What was not on the device when the operation began.
    int64_t TotalBytes = 0;
    int64_t DownloadedBytes = 0;
    /// Ends with the operation, and never fails.
    Task<> Finished;
};

/// Content that does not ship with the game. Catalogs list its bundles by key, and downloaded files load like any other
/// asset. A local folder plays the server: see docs/content.md.
class ContentCatalog {
public:
    /// Takes up what earlier runs downloaded. False when a cached catalog was damaged.
    static Task<bool> Initialize();
    /// Whether any content may be taken up or downloaded: a catalog ships, is served or is cached, or an earlier run
    /// left downloaded files. A game that has none reads only what it shipped with.
    static bool MayTakeUpContent();
    /// The names of the catalogs that differ from the cached ones.
    static Task<std::vector<std::string>> CheckForCatalogUpdates();
    /// Fails, and keeps the cached ones, when one of them cannot be read.
    static Task<> UpdateCatalogs(std::vector<std::string> catalogs);

    /// A key that no catalog lists stands for content that shipped with the game, and has size 0.
    static Ref<ContentOperation> GetDownloadSize(std::vector<std::string> keys);
    static Ref<ContentOperation> DownloadDependencies(std::vector<std::string> keys);
};

}

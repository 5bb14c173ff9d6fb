/*
 * Fetches bundles of content from an asset folder that plays the server, and adds their files to
 * the asset index. Catalogs map keys to bundles; the current set is the shipped ones, overlaid by
 * those cached in the save folder. A size query and a download start alike: they find the bundles
 * that the keys name and that have no mark under "received", and add up their sizes. A download
 * then waits out each bundle's time, writes its files, marks it and mounts the folder again. Files
 * from earlier runs are mounted by `Initialize`, so it has to run before they are loaded.
 */
#include "engine/assets/content_catalog.h"

#include "engine/assets/asset_mounts.h"
#include "engine/assets/assets.h"
#include "runtime/files.h"
#include "runtime/loop.h"
#include "runtime/preferences.h"
#include "runtime/strings.h"

#include <algorithm>

namespace Pelagrin {

namespace {

namespace fs = std::filesystem;

// Both folders are prefixes of asset names and end in a slash, so cutting one off leaves a
// catalog's bare name, which is how shipped, served and cached ones are matched.
const std::string ShippedFolder = "catalogs/";
const std::string ServerFolder = "content_server/";
constexpr std::string_view CatalogSuffix = ".catalog.json";
constexpr float BytesPerSecond = 4'000'000;

struct Bundle {
    /// On the server. A new version has a new name.
    std::string File;
    int64_t Size = 0;

    bool operator==(const Bundle&) const = default;

    FIELDS(File, Size);
};

using Catalog = OrderedMap<std::string, Bundle>;
using CatalogTexts = std::map<std::string, std::string>;

/// Empty while the game has no save folder.
fs::path CacheFolder(std::string_view part) {
    return Preferences::Folder().empty() ? fs::path() : Preferences::Folder() / "content" / part;
}

/// Names come from the server, so none may lead out of the cache.
fs::path CacheFile(std::string_view part, const std::string& name) {
    const fs::path relative(name);
    if (name.empty() || relative.has_root_path() || Contains(relative, ".."))
        throw std::runtime_error("\"" + name + "\" is no name for downloaded content.");
    // Joined to an empty folder, the name would become a path relative to the working directory.
    if (CacheFolder(part).empty())
        throw std::runtime_error("There is no folder to download into.");
    return CacheFolder(part) / relative;
}

CatalogTexts CatalogsAmongAssets(const std::string& folder) {
    CatalogTexts catalogs;
    for (const std::string& file : Assets::List(CatalogSuffix)) {
        if (file.starts_with(folder))
            catalogs[file.substr(folder.size())] = Assets::ReadText(file);
    }
    return catalogs;
}

// A folder that does not exist sets the error code instead of throwing, and gives an empty list.
std::vector<fs::path> CachedCatalogFiles() {
    std::error_code missing;
    return {fs::directory_iterator(CacheFolder("catalogs"), missing), {}};
}

CatalogTexts CurrentCatalogs() {
    CatalogTexts catalogs = CatalogsAmongAssets(ShippedFolder);
    // Comes second, so a cached catalog replaces the shipped one of the same name as a whole;
    // their entries are not merged.
    for (const fs::path& file : CachedCatalogFiles())
        catalogs[file.filename().string()] = Files::ReadText(file);
    return catalogs;
}

// A key that is in no catalog adds nothing, and a bundle listed under several keys is taken once,
// because the set compares bundles by value.
std::vector<Bundle> MissingBundles(const std::vector<std::string>& keys) {
    OrderedSet<Bundle> missing;
    for (const auto& [name, text] : CurrentCatalogs()) {
        for (const auto& [key, bundle] : FromJsonText<Catalog>(text)) {
            if (Contains(keys, key) && !fs::exists(CacheFile("received", bundle.File)))
                missing.Add(bundle);
        }
    }
    return missing.Items();
}

/// The mark comes last, so a bundle that was only partly unpacked is fetched again.
void Unpack(const Bundle& bundle) {
    const Json files = Assets::ReadJson(ServerFolder + bundle.File);
    for (const auto& [name, content] : files.Members())
        Files::WriteText(CacheFile("files", name), content.IsString() ? content.AsString() : content.Dump());
    Files::WriteText(CacheFile("received", bundle.File), "");
    // The index lists a folder's files when it is mounted, so the new ones cannot be found before
    // this.
    Detail::MountAssets(CacheFolder("files"));
}

Task<> Download(Ref<ContentOperation> operation, Bundle bundle) {
    // For 10,000,000 bytes and frames of half a second, each pass adds 2,000,000 and the fifth
    // ends the loop. The cap at `end` keeps a long last frame from counting towards the next
    // bundle.
    const int64_t end = operation->DownloadedBytes + bundle.Size;
    do {
        co_await NextFrame();
        if (!Assets::Exists(ServerFolder + bundle.File))
            throw std::runtime_error("The server does not have \"" + bundle.File + "\".");
        const auto received = static_cast<int64_t>(BytesPerSecond * FrameTime::Delta(TimeKind::Real));
        operation->DownloadedBytes = std::min(end, operation->DownloadedBytes + received);
    } while (operation->DownloadedBytes < end);
    Unpack(bundle);
}

enum class Goal { Measure, Download };

Task<> Run(Ref<ContentOperation> operation, std::vector<std::string> keys, Goal goal) {
    try {
        // Missing bundles of 300 and 0 bytes make a total of 301, so a total of 0 means that
        // nothing is missing.
        const std::vector<Bundle> bundles = MissingBundles(keys);
        // A missing bundle never counts as nothing, whatever its catalog says.
        for (const Bundle& bundle : bundles)
            operation->TotalBytes += std::max<int64_t>(bundle.Size, 1);
        if (goal == Goal::Download) {
            for (const Bundle& bundle : bundles)
                co_await Download(operation, bundle);
        }
        operation->Status = OperationStatus::Succeeded;
    } catch (const std::exception& error) {
        // Set before the status, because a changed status is what makes `IsDone` true.
        operation->Error = error.what();
        operation->Status = OperationStatus::Failed;
    }
}

Ref<ContentOperation> Start(std::vector<std::string> keys, Goal goal) {
    auto operation = Make<ContentOperation>();
    operation->Finished = Run(operation, std::move(keys), goal);
    return operation;
}

}

Task<bool> ContentCatalog::Initialize() {
    bool isSound = true;
    for (const fs::path& file : CachedCatalogFiles()) {
        // The parsed catalog is dropped; parsing is only the test. With a damaged file removed, a
        // shipped catalog of that name counts again.
        try {
            FromJsonText<Catalog>(Files::ReadText(file));
        } catch (const std::exception&) {
            std::error_code ignored;
            fs::remove(file, ignored);
            isSound = false;
        }
    }
    Detail::MountAssets(CacheFolder("files"));
    co_return isSound;
}

bool ContentCatalog::MayTakeUpContent() {
    std::error_code missing;
    return !CurrentCatalogs().empty() || !CatalogsAmongAssets(ServerFolder).empty() ||
           fs::recursive_directory_iterator(CacheFolder("files"), missing) != fs::recursive_directory_iterator();
}

Task<std::vector<std::string>> ContentCatalog::CheckForCatalogUpdates() {
    CatalogTexts current = CurrentCatalogs();
    std::vector<std::string> changed;
    for (const auto& [name, text] : CatalogsAmongAssets(ServerFolder)) {
        // A name that is not among the current ones yields an empty text here, so a new catalog
        // counts as changed. Texts are compared exactly, so even different spacing is a change.
        if (current[name] != text)
            changed.push_back(name);
    }
    co_return changed;
}

Task<> ContentCatalog::UpdateCatalogs(std::vector<std::string> catalogs) {
    co_await NextFrame();
    CatalogTexts fetched;
    // Every catalog is read and parsed before the first is written, so a faulty one throws while
    // the cache is still untouched.
    for (const std::string& name : catalogs)
        FromJsonText<Catalog>(fetched[name] = Assets::ReadText(ServerFolder + name));
    for (const auto& [name, text] : fetched)
        Files::WriteText(CacheFile("catalogs", name), text);
}

Ref<ContentOperation> ContentCatalog::GetDownloadSize(std::vector<std::string> keys) {
    return Start(std::move(keys), Goal::Measure);
}

Ref<ContentOperation> ContentCatalog::DownloadDependencies(std::vector<std::string> keys) {
    return Start(std::move(keys), Goal::Download);
}

}

/*
 * Decides at start whether the device's save or the server's copy goes on, by ranking a short
 * summary of the copy against local progress rather than fetching the copy itself.
 * `GetCanLoadStatus` drives it: it makes sure of a session, asks for the summaries through
 * `GetStorageObjectInfo`, settles the cases that need no ranking, then lets `Prioritize` weigh the
 * rest. `Prioritize` parses with `ReadSummary`, ranks with `Compare` and sends the deciding result
 * through `Report`. Stored versions are consulted only where the ranking finds no difference. The
 * held-uploads flag is shared with `ServerPersistenceService` and released here once the answer is
 * anything but a load.
 */
#include "game/features/server/cloud_saves_status_service.h"
#include "game/features/server/account_switch_record.h"

#include "game/features/server/cloud_save.h"

#include "core/logging/log.h"
#include "core/views/view_service.h"
#include "game/features/progress_system/story_progress.h"
#include "game/popups/update/update_popup.h"
#include "game/services/analytics/analytics_service.h"
#include "game/services/analytics/content_serial_numbers.h"
#include "kits/building/quest_progress.h"
#include "puzzle/api/level_services.h"
#include "runtime/preferences.h"

#include <ranges>

namespace Pelagrin::Game::Features::Server {

using namespace Platform::Nakama;

Task<CanLoadStatus> ServerCloudSavesStatusService::GetCanLoadStatus() {
    // `Equal` on this path means that nothing was compared. It returns before the release at the
    // end, so uploads that were held stay held.
    if (!NakamaService::IsReachable())
        co_return CanLoadStatus::Equal;
    if (!co_await ConnectionModel::IsLoggedIn()) {
        // C++ allows no `co_await` inside a catch handler, so the handler only notes the refusal
        // and the blocker is awaited after it. An exception of another type from the login is not
        // caught here and leaves through this coroutine.
        bool tooOld = false;
        try {
            co_await _loginService->PerformInstantLogin();
        } catch (const VersionTooOldException&) {
            tooOld = true;
        }
        if (tooOld)
            co_await _updateBlocker->Block();
    }
    // A summary that did not come compares nothing: the start plays on its own save, and uploads wait as they were.
    const auto infos = co_await GetStorageObjectInfo();
    if (!infos.IsAnswered())
        co_return CanLoadStatus::Equal;
    const auto main =
        std::ranges::find(*infos, StorageKeyConsts::COLLECTION_PROGRESS_NAME, &StorageObjectInfoModel::Collection);
    // An account without a copy is one whose first upload never landed: the save on the device is all there is.
    if (main == infos->end()) {
        // With no copy on the server there is nothing an upload could overwrite, so the hold has
        // no more reason to stay.
        ServerPersistenceService::SetUploadsHeld(false);
        co_return CanLoadStatus::MustUpload;
    }
    // A sign-out that entered the device's own account before the game could start over on it: the account's own
    // progress comes back, whatever the save that played on the account left holds.
    if (const std::optional<AccountSwitchRecord> record = AccountSwitchRecord::Read();
        record && record->TakesTheAccountsCopy && record->To == ConnectionModel::UserId()) {
        // The record counts only while the account it names is the one signed in; one left for
        // another account falls through to the ordinary comparison. Returning here skips the
        // release of held uploads, so the local save can't go over the copy before that is loaded.
        Log::Server::Info("[CloudSavesStatusService] A sign-out was cut off before the game went on from the account "
                          "it entered: its copy is loaded");
        co_return CanLoadStatus::MustLoad;
    }
    // Progress outranks versions: with level 15 here and 12 there the answer is `MustUpload`
    // whatever the versions say. Only on `Equal`, which an unreadable summary gives too, is the
    // version looked at. If the device last saw "a" and the server holds "b", the copy is loaded,
    // unless "b" may be this device's own unanswered upload.
    CanLoadStatus status = Prioritize(*infos);
    // A device without a version of its own has not seen the server's copy: it is no evidence that the two agree.
    // A copy that may be this device's own unanswered upload is no newer than the save: it is written over, whole.
    if (status == CanLoadStatus::Equal &&
        (!Preferences::HasKey(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY) ||
         Preferences::GetString(ServerPersistenceService::STORAGE_OBJECT_VERSION_KEY) != main->Version))
        status = ServerPersistenceService::MayHoldOwnUpload(main->Version) ? CanLoadStatus::MustUpload
                                                                           : CanLoadStatus::MustLoad;
    // On `MustLoad` the flag stays as it was, because the copy is still to be loaded and an upload
    // before that could replace it.
    if (status != CanLoadStatus::MustLoad)
        ServerPersistenceService::SetUploadsHeld(false);
    co_return status;
}

Task<ServerAnswer<std::vector<StorageObjectInfoModel>>> ServerCloudSavesStatusService::GetStorageObjectInfo() {
    using Answer = ServerAnswer<std::vector<StorageObjectInfoModel>>;
    if (!NakamaService::IsReachable())
        co_return Answer{};
    // Read after the caller's sign-in, since the id comes from the session that is current now and
    // is empty without one.
    const std::string userId = ConnectionModel::UserId();
    // One call asks for both objects: the progress summary that is ranked, and the service flags
    // in which `Prioritize` looks for `ForceLoad`.
    const Json ids = Json::Object(
        {{"object_ids", Json::Array({Json::Object({{"collection", StorageKeyConsts::COLLECTION_PROGRESS_NAME},
                                                   {"key", StorageKeyConsts::KEY_PROGRESS_NAME},
                                                   {"user_id", userId}}),
                                     Json::Object({{"collection", StorageKeyConsts::COLLECTION_SERVICE_NAME},
                                                   {"key", StorageKeyConsts::KEY_SERVICE_NAME},
                                                   {"user_id", userId}})})}});
    const auto answer = co_await _nakamaService->CallRpc(RpcConsts::STORAGE_OBJECTS_INFO_RPC, ids.Dump());
    if (!answer.IsAnswered())
        co_return Answer::As(answer);
    try {
        // One try covers the whole list, so a `JsonError` at any item drops all of them. A partial
        // list could lack the progress entry, and the caller would take that for an account
        // without a copy and answer `MustUpload`.
        const Json list = Json::Parse(*answer);
        std::vector<StorageObjectInfoModel> infos;
        for (const Json& item : list.Items()) {
            // A member that is missing or null becomes empty text. An entry without a collection
            // then matches neither lookup and is passed over.
            const auto text = [&item](std::string_view name) {
                const Json* member = item.FindIgnoringCase(name);
                return member && !member->IsNull() ? member->AsString() : std::string();
            };
            infos.push_back({.Collection = text("collection"), .Value = text("value"), .Version = text("version")});
        }
        co_return Answer::Said(std::move(infos));
    } catch (const JsonError& error) {
        Log::Server::Info("[CloudSavesStatusService] The server's summary is unreadable: {0}", error.what());
        co_return Answer::Without(ServerReply::Unreadable);
    }
}

namespace {

// Text that does not parse gives no summary, and the ranking is skipped. Valid JSON that is not an
// object gives a default summary instead, which is ranked as level 0 with no stage and no repair
// named.
std::optional<ProgressStorageInfoModel> ReadSummary(const std::string& value) {
    try {
        const Json summary = Json::Parse(value);
        if (!summary.IsObject())
            return ProgressStorageInfoModel{};
        // Keeps an id that is absent or not a string apart from one that is present but empty:
        // `Compare` numbers the first 0 and the second -1 for a stage.
        const auto text = [&summary](std::string_view name) -> std::optional<std::string> {
            const Json* member = summary.FindIgnoringCase(name);
            return member && member->IsString() ? std::optional(member->AsString()) : std::nullopt;
        };
        const Json* level = summary.FindIgnoringCase("MahjongLevel");
        // A level that is missing or not an integer counts as 0, so any higher local level then
        // decides for an upload.
        return ProgressStorageInfoModel{.MahjongLevel = level && level->IsInteger() ? level->AsInt() : 0,
                                        .GameVersion = text("GameVersion").value_or(""),
                                        .LastRepairId = text("LastRepairId"),
                                        .ActiveStageId = text("ActiveStageId")};
    } catch (const JsonError& error) {
        Log::Server::Info("[CloudSavesStatusService] The server's summary is unreadable: {0}", error.what());
        return std::nullopt;
    }
}

}

// Turns both sides into plain numbers that can be ranked. The order of the three entries is a
// contract: `Prioritize` lets the first difference decide, and `Report` names them by index.
ServerCloudSavesStatusService::Comparisons
ServerCloudSavesStatusService::Compare(const std::optional<ProgressStorageInfoModel>& summary) const {
    // A stage id that is empty stands before the roadmap; one that is missing is on none of it.
    const auto stageNumber = [this](const std::optional<std::string>& id) {
        if (!id)
            return 0;
        return id->empty() ? -1 : _roadmap->GetStageSerialNumber(*id);
    };
    // An id that is missing and one that the table does not know both rank as -1, below any repair
    // with a number of 0 or more.
    const auto repairNumber = [this](const std::optional<std::string>& id) {
        const auto found = id ? _serialNumbers->Repairs.find(*id) : _serialNumbers->Repairs.end();
        return found == _serialNumbers->Repairs.end() ? -1 : found->second;
    };
    const Ref<Core::Data::Stage> active = _roadmap->GetActiveStage();
    // Without an active stage the local side passes empty text and so ranks as -1. The repair
    // entry starts as 0 against 0, a tie that decides nothing unless the active stage is a
    // building one.
    Comparisons comparisons{{
        {.Name = "MahjongLevel",
         .Remote = summary ? summary->MahjongLevel : 0,
         .Local = _levelNumberProvider->GetMahjongLevel()},
        {.Name = "StageComparison",
         .Remote = summary ? stageNumber(summary->ActiveStageId) : 0,
         .Local = stageNumber(active ? active->Id : std::string())},
        {.Name = "RepairComparison"},
    }};
    // The tutorial's building stage sells its repairs as every other does: they count too.
    if (active && active->IsBuilding()) {
        // The last completed repair in list order stands for the local side: with A and B complete
        // and C not, it is B. With none complete the first repair stands in, and with an empty
        // list the id stays unset and ranks as -1.
        std::optional<std::string> localRepair;
        if (const Ref<Vantrel::Building::Progress> progress = _questProgress->GetProgress(active->Id)) {
            const auto complete =
                std::ranges::find(std::views::reverse(progress->repairs), Vantrel::Building::RepairStatus::Complete,
                                  &Vantrel::Building::Progress::Repair::status);
            if (complete != std::views::reverse(progress->repairs).end())
                localRepair = complete->id;
            else if (!progress->repairs.empty())
                localRepair = progress->repairs.front().id;
        }
        // These numbers decide only when the stages tie.
        comparisons[2].Remote = repairNumber(summary ? summary->LastRepairId : std::nullopt);
        comparisons[2].Local = repairNumber(localRepair);
    }
    return comparisons;
}

void ServerCloudSavesStatusService::Report(const Comparisons& comparisons, const char* comparedBy,
                                           CanLoadStatus result) {
    // Failing to build or send the event is logged and swallowed, so analytics can't change or
    // stop the decision. The numbers go out as text, for example `local_mahjong` "15" beside
    // `remote_mahjong` "12".
    try {
        Json event = Json::Object();
        for (const auto& [name, comparison] : {std::pair{"mahjong", comparisons[0]}, std::pair{"stage", comparisons[1]},
                                               std::pair{"repair", comparisons[2]}}) {
            event.Set(std::string("local_") + name, std::to_string(comparison.Local));
            event.Set(std::string("remote_") + name, std::to_string(comparison.Remote));
        }
        event.Set("compared_by", comparedBy);
        event.Set("result", ToString(result));
        _analytics->SendPrioritizeResult(event.Dump());
    } catch (const std::exception& error) {
        Log::Server::Info("[CloudSavesStatusService] The comparison's event was not sent: {0}", error.what());
    }
}

// Larger numbers win and later entries are not consulted: levels 40 and 40, then stage 7 on the
// server against 6 here, give `MustLoad` whatever the repairs are. A full tie returns `Equal` and
// sends no event.
CanLoadStatus ServerCloudSavesStatusService::Prioritize(const std::vector<StorageObjectInfoModel>& infos) {
    const auto main =
        std::ranges::find(infos, StorageKeyConsts::COLLECTION_PROGRESS_NAME, &StorageObjectInfoModel::Collection);
    const auto service =
        std::ranges::find(infos, StorageKeyConsts::COLLECTION_SERVICE_NAME, &StorageObjectInfoModel::Collection);
    if (main == infos.end())
        return CanLoadStatus::Equal;
    const std::optional<ProgressStorageInfoModel> summary = ReadSummary(main->Value);
    const Comparisons comparisons = Compare(summary);
    if (service != infos.end()) {
        try {
            // The flag is looked at before the missing-summary check below, so a forced load works
            // even when the progress summary can't be parsed. Only a boolean true counts; flags of
            // another shape, or unreadable ones, leave the decision to the comparison.
            const Json flags = Json::Parse(service->Value);
            const Json* forceLoad = flags.IsObject() ? flags.FindIgnoringCase("ForceLoad") : nullptr;
            if (forceLoad && forceLoad->IsBool() && forceLoad->AsBool()) {
                // The flag serves once.
                _nakamaService->UploadStorageObject({.Collection = StorageKeyConsts::COLLECTION_SERVICE_NAME,
                                                     .Key = StorageKeyConsts::KEY_SERVICE_NAME,
                                                     .Value = R"({"ForceLoad":false})"});
                Report(comparisons, "ForceLoad", CanLoadStatus::MustLoad);
                return CanLoadStatus::MustLoad;
            }
        } catch (const JsonError& error) {
            Log::Server::Info("[CloudSavesStatusService] The service flags are unreadable: {0}", error.what());
        }
    }
    if (!summary)
        return CanLoadStatus::Equal;
    // Levels first, then the place in the story, then the repairs bought there.
    for (const Comparison& comparison : comparisons) {
        if (comparison.Remote == comparison.Local)
            continue;
        const CanLoadStatus result =
            comparison.Remote < comparison.Local ? CanLoadStatus::MustUpload : CanLoadStatus::MustLoad;
        Report(comparisons, comparison.Name, result);
        return result;
    }
    return CanLoadStatus::Equal;
}

}

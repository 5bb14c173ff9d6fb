/*
 * Binds the whole progress system into the container: three services first, then the feature
 * records, then the story records. The sequence of the calls is part of the behaviour, since it
 * also sets the sequence of loading and wiping. Moving a line can therefore change what a record
 * finds already loaded when its own turn comes.
 */
#include "game/features/progress_system/player_progress_installer.h"

#include "core/extensions/container_extensions.h"
#include "game/features/progress_system/records/currency_records.h"
#include "game/features/progress_system/records/event_records.h"
#include "game/features/progress_system/records/health_record.h"
#include "game/features/progress_system/records/player_records.h"
#include "game/features/progress_system/records/puzzle_records.h"
#include "game/features/progress_system/records/reward_records.h"
#include "game/features/progress_system/records/roadmap_records.h"
#include "game/features/progress_system/records/settings_record.h"
#include "game/features/progress_system/records/shop_cascade_record.h"
#include "game/features/progress_system/records/shop_records.h"
#include "game/features/progress_system/records/story_providers.h"
#include "game/features/progress_system/records/story_records.h"
#include "game/features/progress_system/store/progress_mappers.h"
#include "game/features/progress_system/store/progress_store.h"
#include "game/features/progress_system/store/progress_transaction_service.h"
#include "game/installers/installer_registry.h"

namespace Pelagrin::Game::Features::ProgressSystem {

namespace {

// A record that relies on another while loading must stand below it. A new record needs a line
// here or in the story list to be bound at all.
void InstallFeatureRecords(Container& container) {
    // First of the records, so it is loaded before all the others and is also the first to be
    // wiped.
    InstallService<AppProgress>(container);
    InstallService<FakeProgress>(container);
    InstallService<CoinProgress>(container);
    InstallService<StarProgress>(container);
    InstallService<ShopProgress>(container);
    InstallService<NoAdsProgress>(container);
    InstallService<AvatarProgress>(container);
    InstallService<HealthProgress>(container);
    InstallService<EnergyProgress>(container);
    InstallService<TicketsProgress>(container);
    InstallService<BoosterProgress>(container);
    InstallService<MahjongProgress>(container);
    InstallService<StarBoxProgress>(container);
    InstallService<TutorialProgress>(container);
    // The one record here that lives in the Popups namespace, hence the qualified name.
    InstallService<Popups::SettingsProgress>(container);
    InstallService<EnergyAdsProgress>(container);
    InstallService<ComingSoonProgress>(container);
    InstallService<ChainOfferProgress>(container);
    InstallService<BackgroundProgress>(container);
    InstallService<MegaBoosterProgress>(container);
    // Comes before OldDailyRewardProgress, so nothing done while this one loads can count on the
    // old calendar being loaded.
    InstallService<DailyRewardProgress>(container);
    // It reads the shop's document, the largest of the remote configuration.
    InstallService<ShopCascadeProgress>(container).Alone();
    InstallService<EnergyOfferProgress>(container);
    InstallService<MahjongLevelProgress>(container);
    // Bound with the features, so it is loaded before the special story's tell-again, quest,
    // roadmap and chapter records, which come with the story list.
    InstallService<StorySpecialProgress>(container);
    InstallService<OldDailyRewardProgress>(container);
    InstallService<SoloBasicEventProgress>(container);
    InstallService<DailyShopRewardProgress>(container);
    InstallService<TicketSaleOfferProgress>(container);
    InstallService<CompetitionEventProgress>(container);
    InstallService<MahjongButtonAdsProgress>(container);
    InstallService<InfinityMahjongLevelsProgress>(container);
    InstallService<ComebackOfferProgress>(container);
    InstallService<PurchasesProgress>(container);
    InstallService<DecorProgress>(container);
}

// Tell-again, quest, roadmap and chapter progress each follow one pattern: the default story's
// record, the special story's record, then the provider. Keeping the provider last means that both
// records of its pair are bound by then.
void InstallStoryRecords(Container& container) {
    InstallService<StoryFakeProgress>(container);
    InstallService<TellAgainDefaultProgress>(container);
    InstallService<TellAgainSpecialProgress>(container);
    InstallService<TellAgainProgressProvider>(container);
    InstallService<StoryDefaultTellAgainMapperDeserializer>(container);
    InstallService<StorySpecialTellAgainMapperDeserializer>(container);
    InstallService<StoryDefaultQuestProgress>(container);
    InstallService<StorySpecialQuestProgress>(container);
    InstallService<StoryQuestProgressProvider>(container);
    InstallService<StoryDefaultRoadmapProgress>(container);
    InstallService<StorySpecialRoadmapProgress>(container);
    InstallService<StoryRoadmapProgressProvider>(container);
    InstallService<StoryDefaultChapterProgress>(container);
    InstallService<StorySpecialChapterProgress>(container);
    InstallService<StoryChapterProgressProvider>(container);
}

}

void PlayerProgressInstaller::Install(Container& container) {
    InstallService<ProgressService>(container);
    InstallService<ProgressMapperService>(container);
    InstallService<ProgressTransactionService>(container);
    // The store loads and wipes the records in the order they are bound.
    InstallFeatureRecords(container);
    // Goes after the features, so a story record that loads finds AppProgress, MahjongProgress and
    // the rest already loaded. Swapping the two calls would reverse that, for wiping as well.
    InstallStoryRecords(container);
}

// Hands the installer to the registry under Subsystems, so Install needs no direct call here.
REGISTER_INSTALLER(Subsystems, PlayerProgressInstaller);

}

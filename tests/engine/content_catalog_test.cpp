/*
 * Downloadable content is tested against a folder that acts as the server, placed over the normal
 * assets. Serve puts a file there, and Publish writes a catalog that points the label "chapter" at
 * a bundle and applies it as an update. Tests then download the bundle and compare the missing
 * bytes, the status and the text that Assets returns. Saved data goes to a temporary folder, so no
 * test sees another's downloads.
 */
#include "engine/assets/content_catalog.h"

#include "engine/assets/assets.h"
#include "runtime/files.h"
#include "runtime/preferences.h"
#include "support/engine_fixture.h"

namespace Pelagrin {

namespace {

class ContentCatalogTest : public EngineFixture {
protected:
    ContentCatalogTest() { Preferences::Open(_save.Path() / "save"); }
    ~ContentCatalogTest() override {
        // Both settings let go of the temporary folders before the members that own them are
        // destroyed.
        Preferences::OpenInMemory();
        Assets::SetOverlay({});
    }

    void Serve(const std::string& file, std::string_view text) {
        Files::WriteText(_overlay.Path() / "content_server" / file, text);
        Assets::SetOverlay(_overlay.Path());
        ContentCatalog::Initialize();
    }
    void Publish(const std::string& bundle) {
        // The name goes into the JSON unescaped, which a test below uses to write a damaged
        // catalog.
        Serve("story.catalog.json", R"({"chapter": {"Size": 2000000, "File": ")" + bundle + R"("}})");
        const Task<> update = ContentCatalog::UpdateCatalogs(ContentCatalog::CheckForCatalogUpdates().Result());
        RunFrames();
        // Result throws if the update failed, so a failure cannot go unnoticed.
        update.Result();
    }
    // "shipped" is not in the catalog and adds nothing to the total.
    static int64_t MissingBytes() { return ContentCatalog::GetDownloadSize({"chapter", "shipped"})->TotalBytes; }
    static Ref<ContentOperation> Download() {
        Ref<ContentOperation> download = ContentCatalog::DownloadDependencies({"chapter"});
        Wait(1);
        return download;
    }

    Files::TemporaryFolder _save;
    Files::TemporaryFolder _overlay;
};

}

TEST_F(ContentCatalogTest, MissingContentArrivesByTheByteAndStaysUntilItIsUpdated) {
    Serve("v1.bundle", R"({"story/scene.txt": "first"})");
    Publish("v1.bundle");
    EXPECT_THAT(ContentCatalog::CheckForCatalogUpdates().Result(), testing::IsEmpty());
    EXPECT_EQ(MissingBytes(), 2'000'000);

    const Ref<ContentOperation> download = ContentCatalog::DownloadDependencies({"chapter"});
    Wait(0.25);
    // Half of the 2,000,000 bytes arrive in a quarter second, so the whole takes about half a
    // second. None of it can be read until the download is complete.
    EXPECT_NEAR(download->DownloadedBytes, 1'000'000, 100'000);
    EXPECT_FALSE(Assets::Exists("story/scene.txt"));
    Wait(0.5);
    EXPECT_EQ(download->Status, OperationStatus::Succeeded);
    EXPECT_EQ(MissingBytes(), 0);

    Serve("v2.bundle", R"({"story/scene.txt": "second"})");
    // A new bundle on the server changes nothing by itself; the downloaded text stays until a
    // catalog names the new file and it is downloaded.
    EXPECT_EQ(Assets::ReadText("story/scene.txt"), "first");
    Publish("v2.bundle");
    EXPECT_EQ(MissingBytes(), 2'000'000);
    Download();
    EXPECT_EQ(Assets::ReadText("story/scene.txt"), "second");
}

TEST_F(ContentCatalogTest, AnAbsentDamagedOrEscapingBundleFailsAndStaysMissing) {
    Serve("damaged.bundle", "{");
    // The entry's path climbs out of the folder it would be unpacked in, so the whole bundle has
    // to be refused and nothing written outside.
    Serve("escaping.bundle", R"({"../../../escaped.txt": ""})");
    for (const char* bundle : {"absent.bundle", "damaged.bundle", "escaping.bundle"}) {
        Publish(bundle);
        const Ref<ContentOperation> download = Download();
        EXPECT_EQ(download->Status, OperationStatus::Failed) << bundle;
        EXPECT_NE(download->Error, "");
        // A failed download must not count as present, or it would not be offered again.
        EXPECT_EQ(MissingBytes(), 2'000'000);
    }
    EXPECT_FALSE(std::filesystem::exists(_save.Path() / "escaped.txt"));
}

TEST_F(ContentCatalogTest, ADamagedCatalogDoesNotReplaceTheCachedOne) {
    Publish("v1.bundle");
    // The lone quote breaks the catalog's JSON. The size below still comes from the catalog
    // published before it.
    EXPECT_THROW(Publish("\""), JsonError);
    EXPECT_EQ(MissingBytes(), 2'000'000);
}

}

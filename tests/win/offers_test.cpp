// Offers: only a verified download is kept under the offer's name and opened, one offer after
// the other; a real download is opened through the shell.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "installer/constants.h"
#include "installer/offers.h"
#include "platform/files.h"
#include "platform/sha256.h"
#include "platform/shell.h"
#include "platform/trust.h"
#include "platform/wide.h"
#include "support/loopback_http_server.h"
#include "support/test_files.h"
#include "support/watchdog.h"

namespace {

using testing_support::LoopbackHttpServer;
using testing_support::ScriptedResponse;

rt::Bytes B(const std::string& text) { return rt::Bytes(text.begin(), text.end()); }


rt::Text TestFolder() {
    wchar_t buffer[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    rt::Text path = rt::Narrow(buffer);
    return path.substr(0, path.rfind('\\') + 1);
}

// Deletes a file that a just-started program may still hold open.
void RemoveWhenFree(const rt::Text& path) {
    for (int attempt = 0; attempt < 200 && rt::FileExists(path); ++attempt) {
        if (!rt::RemoveFile(path)) Sleep(50);
    }
}

// Replaces the offer settings for one test.
class ScopedOfferSettings {
public:
    explicit ScopedOfferSettings(const installer::OfferSettings& settings)
        : previous_(installer::SetOfferSettingsForTests(settings)) {}
    ~ScopedOfferSettings() { installer::SetOfferSettingsForTests(previous_); }

private:
    installer::OfferSettings previous_;
};

// The offers' files in the temporary folder, removed before and after each test.
class OfferFiles : public testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    void Clean() {
        for (const rt::Text& path : {picture, browser}) {
            for (const char* suffix : {"", ".part", ".ran"}) RemoveWhenFree(path + suffix);
        }
    }
    const rt::Text picture = rt::GetSpecialFolder(11) + installer::kPictureOfferFile;
    const rt::Text browser = rt::GetSpecialFolder(11) + installer::kBrowserOfferFile;
};

TEST(OfferSettings, BuildDefaultsPointAtTheDownloadServer) {
    const installer::OfferSettings settings = installer::CurrentOfferSettings();
    EXPECT_EQ(settings.baseUrl, SETUP_OFFER_HOST);
    EXPECT_EQ(settings.pictureSha256, SETUP_PICTURE_OFFER_SHA256);
    EXPECT_EQ(settings.browserSha256, SETUP_BROWSER_OFFER_SHA256);
    // The product's limits, whose values the portable tests pin.
    const rt::HttpLimits limits = installer::OfferLimits();
    EXPECT_EQ(settings.limits.connectTimeoutMs, limits.connectTimeoutMs);
    EXPECT_EQ(settings.limits.sendTimeoutMs, limits.sendTimeoutMs);
    EXPECT_EQ(settings.limits.receiveTimeoutMs, limits.receiveTimeoutMs);
    EXPECT_EQ(settings.limits.deadlineMs, limits.deadlineMs);
    EXPECT_EQ(settings.limits.maxBodyBytes, limits.maxBodyBytes);
}

TEST_F(OfferFiles, OnlyAVerifiedDownloadIsLeftUnderTheOffersName) {
    LoopbackHttpServer server;
    const std::string installer = "MZ pretend installer";
    const rt::Text digest = rt::Sha256Hex(B(installer));
    struct Case {
        const char* name;
        ScriptedResponse response;
        rt::Text expectedSha256;
        bool kept;
    };
    const Case cases[] = {
        {"right digest", {200, installer, {}, {}}, digest, true},
        {"wrong digest", {200, installer + "!", {}, {}}, digest, false},
        {"error page", {404, installer, {}, {}}, digest, false},
        {"empty", {200, "", {}, {}}, digest, false},
        {"truncated", {200, installer, 1000, {}}, digest, false},
        {"unsigned, no digest configured", {200, installer, {}, {}}, "", false},
    };
    for (const Case& c : cases) {
        // A file from an earlier run under the offer's name is never what gets opened.
        ASSERT_TRUE(rt::WriteBytesToFile(picture, B("stale")));
        server.script("/offer", c.response);
        const bool kept = installer::FetchVerifiedOffer(server.baseUrl() + "/offer", picture, c.expectedSha256,
                                                        installer::OfferLimits());
        EXPECT_EQ(kept, c.kept) << c.name;
        EXPECT_EQ(rt::FileExists(picture), c.kept) << c.name;
        if (c.kept) {
            EXPECT_EQ(testing_support::ReadTestFileBytes(picture), B(installer)) << c.name;
        }
        EXPECT_FALSE(rt::FileExists(picture + ".part")) << c.name;
    }
}

TEST_F(OfferFiles, SlowStalledOrOversizedDownloadsAreSkippedLeavingNothing) {
    LoopbackHttpServer server;
    const std::string installer(100, 'i');
    const std::string larger = installer + "!";
    rt::HttpLimits limits = installer::OfferLimits();
    limits.receiveTimeoutMs = 300;
    limits.deadlineMs = 1000;
    limits.maxBodyBytes = installer.size();
    struct Case {
        const char* name;
        ScriptedResponse response;
        bool kept;
    };
    // Each slow server would finish after about five seconds, well past the limits.
    const Case cases[] = {
        {"within the limits", {200, installer, {}, {}}, true},
        {"stalled after the head", {200, installer, {}, {}, 5000}, false},
        {"one byte at a time", {200, installer, {}, {}, 0, 50}, false},
        {"announced above the cap", {200, installer, 2147483648LL, {}}, false},
        {"more bytes than the cap", {200, larger, -1, {}}, false},
    };
    for (const Case& c : cases) {
        const testing_support::Watchdog watchdog(c.name, std::chrono::seconds(30));
        ASSERT_TRUE(rt::WriteBytesToFile(picture, B("stale")));
        server.script("/offer", c.response);
        const rt::Text digest = rt::Sha256Hex(B(c.response.body));
        EXPECT_EQ(installer::FetchVerifiedOffer(server.baseUrl() + "/offer", picture, digest, limits), c.kept) << c.name;
        EXPECT_EQ(rt::FileExists(picture), c.kept) << c.name;
        EXPECT_FALSE(rt::FileExists(picture + ".part")) << c.name;
    }
}

TEST_F(OfferFiles, ABodyAnnouncedOneByteAboveTheCapIsNotReadWithTheLimitsTheFinishButtonUses) {
    // 128 MiB + 1 zero bytes, all of them ready to go out, with their true digest: only the cap
    // keeps them from being read, written and kept. They follow the head after a pause, so
    // closing the request finds nothing that has already arrived to drain (Wine's WinINet reads
    // that off before it lets a connection go) and a client that leaves at once is quick.
    constexpr std::uint64_t kAboveTheCap = (128ull << 20) + 1;
    LoopbackHttpServer server;
    ScriptedResponse response{200, "", {}, {}, 5000};
    response.zeroPadding = kAboveTheCap;
    server.script(installer::kPictureOfferPath, response);
    // The settings in force, limits and all; only where the offer comes from and its digest differ.
    installer::OfferSettings settings = installer::CurrentOfferSettings();
    settings.baseUrl = server.baseUrl();
    settings.pictureSha256 = "7ea6ce492b9f2e83db0190808df466a16da53a11f25ba786f46c26821243c687";
    const ScopedOfferSettings scoped(settings);
    const testing_support::Watchdog watchdog("announced 128 MiB + 1", std::chrono::seconds(120));

    std::uint64_t consumed = 0;
    const rt::HttpOutcome outcome = rt::HttpGet(settings.baseUrl + installer::kPictureOfferPath, settings.limits,
                                                [&](const std::uint8_t*, std::size_t size) {
                                                    consumed += size;
                                                    return true;
                                                });
    EXPECT_EQ(outcome.status, 200);
    EXPECT_FALSE(outcome.complete);
    EXPECT_EQ(consumed, 0u);

    std::vector<rt::Text> opened;
    installer::DownloadTickedOffers(true, false, [&](const rt::Text& path) { opened.push_back(path); });
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(rt::FileExists(picture));
    EXPECT_FALSE(rt::FileExists(picture + ".part"));
    EXPECT_EQ(server.requests().size(), 2u);  // both had their response: the cap turned them down
}

TEST_F(OfferFiles, NoServerLeavesNothing) {
    const rt::Text url = "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::UnusedPort()) + "/offer";
    EXPECT_FALSE(installer::FetchVerifiedOffer(url, picture, rt::Sha256Hex(B("x")), installer::OfferLimits()));
    EXPECT_FALSE(rt::FileExists(picture));
    EXPECT_FALSE(rt::FileExists(picture + ".part"));
}

TEST_F(OfferFiles, TickedOffersAreFetchedAndOpenedOneAfterTheOtherPictureFirst) {
    const std::string pictureBody = "picture viewer installer";
    const std::string browserBody = "browser installer";

    struct Case {
        const char* name;
        bool pictureTicked;
        bool browserTicked;
        std::vector<std::string> events;
    };
    const std::string getPicture = std::string("GET ") + installer::kPictureOfferPath;
    const std::string getBrowser = std::string("GET ") + installer::kBrowserOfferPath;
    const Case cases[] = {
        {"both", true, true, {getPicture, "open picture", getBrowser, "open browser"}},
        {"picture only", true, false, {getPicture, "open picture"}},
        {"browser only", false, true, {getBrowser, "open browser"}},
        {"none", false, false, {}},
    };
    for (const Case& c : cases) {
        LoopbackHttpServer caseServer;
        caseServer.script(installer::kPictureOfferPath, {200, pictureBody, {}, {}});
        caseServer.script(installer::kBrowserOfferPath, {200, browserBody, {}, {}});
        ScopedOfferSettings settings(
            {caseServer.baseUrl(), rt::Sha256Hex(B(pictureBody)), rt::Sha256Hex(B(browserBody))});
        installer::DownloadTickedOffers(c.pictureTicked, c.browserTicked, [&](const rt::Text& path) {
            // The whole file is in place when it is opened.
            if (path == picture && testing_support::ReadTestFileBytes(path) == B(pictureBody)) caseServer.note("open picture");
            else if (path == browser && testing_support::ReadTestFileBytes(path) == B(browserBody)) caseServer.note("open browser");
            else caseServer.note("open unexpected " + path);
        });
        EXPECT_EQ(caseServer.events(), c.events) << c.name;
        Clean();
    }
}

TEST_F(OfferFiles, AFailedFirstOfferDoesNotStopTheSecond) {
    LoopbackHttpServer server;
    server.script(installer::kPictureOfferPath, {404, "gone", {}, {}});
    server.script(installer::kBrowserOfferPath, {200, "browser", {}, {}});
    ScopedOfferSettings settings({server.baseUrl(), rt::Sha256Hex(B("picture")), rt::Sha256Hex(B("browser"))});
    std::vector<rt::Text> opened;
    installer::DownloadTickedOffers(true, true, [&](const rt::Text& path) { opened.push_back(path); });
    EXPECT_EQ(opened, std::vector<rt::Text>{browser});
    EXPECT_FALSE(rt::FileExists(picture));
}

TEST_F(OfferFiles, AVerifiedProgramIsStartedThroughTheShell) {
    const rt::Bytes program = testing_support::ReadTestFileBytes(TestFolder() + "offer_marker_program.exe");
    ASSERT_FALSE(program.empty());
    LoopbackHttpServer server;
    server.script(installer::kPictureOfferPath, {200, std::string(program.begin(), program.end()), {}, {}});
    ScopedOfferSettings settings({server.baseUrl(), rt::Sha256Hex(program), ""});

    installer::DownloadTickedOffers(true, false, installer::OpenOfferWithShell);

    // The started program leaves its marker; wait for it without a deadline of our own beyond
    // the test's time-out.
    const rt::Text marker = picture + ".ran";
    for (int attempt = 0; attempt < 1200 && !rt::FileExists(marker); ++attempt) Sleep(50);
    EXPECT_TRUE(rt::FileExists(marker));
    EXPECT_EQ(testing_support::ReadTestFileBytes(picture), program);
}

TEST(HasValidSignature, UnsignedMissingAndNonProgramFilesAreNotTrusted) {
    const rt::Text folder = TestFolder();
    const rt::Text text = rt::GetSpecialFolder(11) + "offers_signature_test.txt";
    ASSERT_TRUE(rt::WriteBytesToFile(text, B("plain text")));
    const rt::Text paths[] = {folder + "offer_marker_program.exe", text, folder + "no_such_file.exe", ""};
    for (const rt::Text& path : paths) EXPECT_FALSE(rt::HasValidSignature(path)) << path;
    rt::RemoveFile(text);
}

}  // namespace

/*
 * Fetches the optional offers, and keeps the settings, site address and opener they use in
 * function-local statics that the test seams swap and hand back. DownloadTickedOffers reads the
 * settings once. For each ticked offer it builds a path in the temporary folder and calls
 * FetchVerifiedOffer. That function streams the body into a ".part" file while hashing it, judges
 * it with CheckOfferDownload and checks a signature when no digest is set. Only then does it move
 * the file into place for the opener. RemoveStaleOfferParts clears the two ".part" names that a
 * killed run can leave.
 */
#include "installer/offers.h"

#include <utility>

#include "installer/constants.h"
#include "platform/file_move.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/shell.h"
#include "platform/shell_open.h"
#include "platform/trust.h"

namespace installer {
namespace {

// The static is built on first use, so the build settings are read once, and a test's replacement
// lasts until it is swapped back.
OfferSettings& Settings() {
    static OfferSettings settings{SETUP_OFFER_HOST, SETUP_PICTURE_OFFER_SHA256, SETUP_BROWSER_OFFER_SHA256};
    return settings;
}

rt::Text& SiteUrl() {
    static rt::Text url = SETUP_SITE_URL;
    return url;
}

OfferOpener& Opener() {
    static OfferOpener open = OpenOfferWithShell;
    return open;
}

// The name a download is written under until it has passed its check.
rt::Text PendingName(const rt::Text& path) { return path + ".part"; }

// Where an offer's download is put: the temporary folder joined with its file name.
rt::Text OfferPath(const char* file) { return rt::GetSpecialFolder(kOfferTempFolderNumber) + file; }

}  // namespace

OfferSettings CurrentOfferSettings() { return Settings(); }

OfferSettings SetOfferSettingsForTests(const OfferSettings& settings) {
    OfferSettings previous = Settings();
    Settings() = settings;
    return previous;
}

rt::Text CurrentSiteUrl() { return SiteUrl(); }

rt::Text SetSiteUrlForTests(const rt::Text& url) {
    rt::Text previous = SiteUrl();
    SiteUrl() = url;
    return previous;
}

// The current opener is moved out first and returned for restoring. An empty opener falls back to
// OpenOfferWithShell, so later callers always get something callable.
OfferOpener SetOfferOpenerForTests(OfferOpener open) {
    OfferOpener previous = std::move(Opener());
    Opener() = open ? std::move(open) : OfferOpener(OpenOfferWithShell);
    return previous;
}

OfferOpener CurrentOfferOpener() { return Opener(); }

bool FetchVerifiedOffer(const rt::Text& url, const rt::Text& path, const rt::Text& expectedSha256,
                        const rt::HttpLimits& limits) {
    // Whatever was left under the offer's name earlier is not what this download brings.
    rt::RemoveFile(path);
    const rt::Text pending = PendingName(path);
    rt::FileWriter file;
    if (!file.Open(pending)) return false;
    rt::Sha256Stream digest;
    // Each chunk is hashed before it is written, so the digest covers exactly the bytes handed to
    // the file. The write result is what the callback returns to HttpGet.
    const rt::HttpOutcome outcome = rt::HttpGet(url, limits, [&](const std::uint8_t* data, std::size_t size) {
        digest.Add(data, size);
        return file.Write(data, size);
    });
    // The file is closed before judging, so a failed close counts as an incomplete transfer, and
    // the signature check sees the whole written file.
    const bool written = file.Close();
    const OfferCheck check =
        CheckOfferDownload(outcome.status, outcome.complete && written, outcome.received, digest.Finish(), expectedSha256);

    // Reject stops here. NeedsSignature then depends on the written ".part" file's signature. Any
    // failure, including a failed move, removes the ".part", so nothing is left beside path.
    bool ok = check != OfferCheck::Reject;
    if (ok && check == OfferCheck::NeedsSignature) ok = rt::HasValidSignature(pending);
    if (ok) ok = rt::MoveFileReplacing(pending, path);
    if (!ok) rt::RemoveFile(pending);
    return ok;
}

void OpenOfferWithShell(const rt::Text& path) { rt::ShellExecuteFile(path); }

void RemoveStaleOfferParts() {
    for (const char* file : {kPictureOfferFile, kBrowserOfferFile}) rt::RemoveFile(PendingName(OfferPath(file)));
}

void DownloadTickedOffers(bool pictureTicked, bool browserTicked, const OfferOpener& open) {
    // The settings are copied once, so a swap during the loop does not change this run. The offer
    // rows hold references into this copy.
    const OfferSettings settings = CurrentOfferSettings();
    struct Offer {
        bool ticked;
        const char* file;
        const char* urlPath;
        const rt::Text& sha256;
    };
    const Offer offers[] = {
        {pictureTicked, kPictureOfferFile, kPictureOfferPath, settings.pictureSha256},
        {browserTicked, kBrowserOfferFile, kBrowserOfferPath, settings.browserSha256},
    };
    for (const Offer& offer : offers) {
        if (!offer.ticked) continue;
        const rt::Text path = OfferPath(offer.file);
        // The URL is the base with the offer's path appended. A failed fetch only skips opening,
        // and the next ticked offer is still tried.
        if (FetchVerifiedOffer(settings.baseUrl + offer.urlPath, path, offer.sha256, settings.limits)) open(path);
    }
}

}  // namespace installer

// The optional offers downloaded after installation, and the product's site address.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/http.h"
#include "platform/sha256.h"
#include "platform/text.h"

// Build settings (cmake/parts/offers.cmake, cmake/parts/site.cmake); the fallbacks keep the
// code building without them.
#ifndef SETUP_SITE_URL
#define SETUP_SITE_URL "https://www.example.com"
#endif
#ifndef SETUP_OFFER_HOST
#define SETUP_OFFER_HOST "https://download.example.com"
#endif
#ifndef SETUP_PICTURE_OFFER_SHA256
#define SETUP_PICTURE_OFFER_SHA256 ""
#endif
#ifndef SETUP_BROWSER_OFFER_SHA256
#define SETUP_BROWSER_OFFER_SHA256 ""
#endif

namespace installer {

// Downloads each ticked offer (the picture viewer first), each one finished, checked and handed
// to the shell before the next begins. Runs at most once per process: a second call returns at
// once. Reads the two offer check boxes itself.
void downloadOffers();

// Hands `url` to the shell with the verb "open" (the user's web browser for a web address).
void openUrl(const rt::Text& url);

// The product's web site address the credit label opens: the build setting unless a test has
// replaced it.
rt::Text CurrentSiteUrl();

// Test seam: replaces the site address and returns the previous one.
rt::Text SetSiteUrlForTests(const rt::Text& url);

// The time-outs, deadline and size cap of each offer's download (kOfferTimeoutMs,
// kOfferDeadlineMs, kOfferMaxBytes).
rt::HttpLimits OfferLimits();

// Where the offers come from, what they must hash to (64 hex digits; empty: no digest, the
// file must then carry a valid Authenticode signature) and how long and how much each download
// may take.
struct OfferSettings {
    rt::Text baseUrl;  // scheme and host, no trailing "/"; the offers' paths are appended
    rt::Text pictureSha256;
    rt::Text browserSha256;
    rt::HttpLimits limits = OfferLimits();
};

// The settings in force: the build settings unless a test has replaced them.
OfferSettings CurrentOfferSettings();

// Test seam: replaces the settings (download base and digests) and returns the previous ones.
OfferSettings SetOfferSettingsForTests(const OfferSettings& settings);

// What to do with a finished download.
enum class OfferCheck {
    Reject,         // not a complete, non-empty 200 response, or it does not match the digest
    Accept,         // it matches the configured digest
    NeedsSignature  // no digest configured: acceptable when the written file is signed
};

// Pure: judges a response of `size` body bytes whose digest is `digest` against the configured
// digest text (empty when none; a configured text that is not 64 hex digits matches nothing).
OfferCheck CheckOfferDownload(int status, bool complete, std::uint64_t size, const rt::Sha256Digest& digest,
                              const rt::Text& expectedSha256);

// Downloads `url` within `limits`, streaming the body to `path` + ".part" while its digest is
// computed, and, when the response passes CheckOfferDownload (and, without a digest, the
// signature check on the written file), puts it at `path` and returns true. Otherwise returns
// false and leaves nothing at `path` (a stale file there is removed first) nor beside it.
bool FetchVerifiedOffer(const rt::Text& url, const rt::Text& path, const rt::Text& expectedSha256,
                        const rt::HttpLimits& limits);

// Opens a fetched offer; the shell's default action unless a test records it instead.
using OfferOpener = std::function<void(const rt::Text& path)>;
void OpenOfferWithShell(const rt::Text& path);

// How downloadOffers opens a fetched offer.
OfferOpener CurrentOfferOpener();

// Test seam: replaces how downloadOffers opens a fetched offer (OpenOfferWithShell unless
// replaced) and returns the previous opener.
OfferOpener SetOfferOpenerForTests(OfferOpener open);

// Removes the ".part" files that downloads of the two offers broken off by a killed run left
// where the downloads write them (those two exact names, nothing else). A file that is missing
// or cannot be removed is no failure.
void RemoveStaleOfferParts();

// The body of downloadOffers for given ticks: for each ticked offer, the temporary folder joined
// with its file name, FetchVerifiedOffer, then `open` when it was fetched.
void DownloadTickedOffers(bool pictureTicked, bool browserTicked, const OfferOpener& open);

}  // namespace installer

// Downloads over HTTP and HTTPS (WinINet).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/text.h"

namespace rt {

// How long and how much one request may take. 0 leaves a time-out at the system's and means no
// deadline or no cap.
struct HttpLimits {
    unsigned connectTimeoutMs = 0;
    unsigned sendTimeoutMs = 0;
    unsigned receiveTimeoutMs = 0;  // each wait for the response's head or the next body bytes
    unsigned deadlineMs = 0;        // the whole request, from the start of the call
    std::uint64_t maxBodyBytes = 0;
};

struct HttpOutcome {
    int status = 0;          // the HTTP status code; 0 when no response could be had
    bool complete = false;   // the body was read to its end (and to Content-Length when given)
                             // within the limits, and every piece was taken
    std::uint64_t received = 0;  // body bytes handed to the consumer
};

// Takes the body as it arrives; returning false ends the transfer (it is then incomplete).
using HttpBodyConsumer = std::function<bool(const std::uint8_t* data, std::size_t size)>;

// One GET request for `url` (http:// or https://): HTTP/1.0, "Accept: */*", the user agent
// "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)", a direct connection (no proxy), the
// cache neither read nor written, certificates checked as the system does. The body goes to
// `consume` piece by piece, whatever the status, and is never held whole. The transfer ends,
// incomplete, when the deadline passes (checked between pieces; no single wait is longer than
// the time left), a time-out expires, a Content-Length above the cap is announced (nothing is
// read then) or the body would exceed the cap (the piece that would is not handed over). With a
// deadline the request runs on a thread of its own, and a request that a server keeps from
// ending (header lines one byte at a time, say) is left behind shortly after the deadline: the
// call then returns status 0, incomplete, and `consume` is never called again. Blocks; never
// reports an error other than through the result.
HttpOutcome HttpGet(const Text& url, const HttpLimits& limits, const HttpBodyConsumer& consume);

struct HttpResponse {
    int status = 0;         // the HTTP status code; 0 when no response could be had
    bool complete = false;  // the body was read to its end (and to Content-Length when given)
    Bytes body;             // what was read, whatever the status; empty when nothing came
};

// HttpGet with the system's time-outs, no deadline and no cap, the body collected in memory.
HttpResponse HttpGetBytes(const Text& url);

}  // namespace rt

// Downloads over HTTP and HTTPS (WinINet).
#pragma once

#include "platform/text.h"

namespace rt {

struct HttpResponse {
    int status = 0;         // the HTTP status code; 0 when no response could be had
    bool complete = false;  // the body was read to its end (and to Content-Length when given)
    Bytes body;             // what was read, whatever the status; empty when nothing came
};

// One GET request for `url` (http:// or https://): HTTP/1.0, "Accept: */*", the user agent
// "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)", a direct connection (no proxy), the
// cache neither read nor written, the system's time-outs, certificates checked as the system
// does. Reads the body to its end. Blocks; never reports an error other than through the result.
HttpResponse HttpGetBytes(const Text& url);

}  // namespace rt

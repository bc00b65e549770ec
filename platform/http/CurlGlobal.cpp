#include "platform/http/CurlGlobal.h"

#include <curl/curl.h>

namespace platform {

// libcurl counts the calls, so nested holders are fine.
CurlGlobal::CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }

CurlGlobal::~CurlGlobal() { curl_global_cleanup(); }

}  // namespace platform

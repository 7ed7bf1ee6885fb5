/*
 * Downloads one URL into the caller's string and turns a failure into a line of text. FetchUrl
 * sets up a curl handle and runs the transfer, during which curl passes the body piece by piece to
 * Take, which appends it through Received. Afterwards the result code and the tooLarge flag choose
 * the message.
 */
#include "platform/linux/feed_fetch.h"

#include <curl/curl.h>

#include <memory>

namespace inkpost::platform {

namespace {

struct Received {
  std::string& body;
  std::size_t maxBytes;
  bool tooLarge = false;
};

std::size_t Take(char* data, std::size_t size, std::size_t count, void* user) {
  auto& received = *static_cast<Received*>(user);
  const std::size_t bytes = size * count;
  // The limit itself still fits: with maxBytes 100 and 90 bytes held, a piece of 10 is taken and
  // one of 11 refused whole.
  if (received.body.size() + bytes > received.maxBytes) {
    received.tooLarge = true;
    return 0;  // ends the transfer
  }
  received.body.append(data, bytes);
  return bytes;
}

struct EasyCleanup {
  void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};

}  // namespace

std::string FetchUrl(const std::string& url, const FetchLimits& limits, std::string& body) {
  // Runs once per process; a failure is kept, so later calls return the same text.
  static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (initialised != CURLE_OK) return curl_easy_strerror(initialised);
  const std::unique_ptr<CURL, EasyCleanup> curl(curl_easy_init());
  if (!curl) return "the network library could not start";
  // Take counts from body.size(), so old content would use up the limit.
  body.clear();
  Received received{body, limits.maxBytes};
  char error[CURL_ERROR_SIZE] = "";
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, limits.maxRedirects);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, limits.connectSeconds);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, limits.totalSeconds);
  // Keeps curl's timeouts from using signals, which would affect the whole process.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  // A status of 400 or above fails here instead of delivering the error page as the body.
  curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
  // A compressed body is counted as it is unpacked, so the limit holds.
  curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
  // Stops early when the server declares a larger size; Take catches the undeclared ones.
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
  curl_easy_setopt(c, CURLOPT_USERAGENT, "inkpost-setup news import");
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Take);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &received);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  const CURLcode rc = curl_easy_perform(c);
  if (rc == CURLE_OK) return {};
  body.clear();
  const std::string limit = std::to_string(limits.maxBytes);
  // Curl reports Take's refusal only as a write error, hence the flag.
  if (received.tooLarge || rc == CURLE_FILESIZE_EXCEEDED)
    return "the feed is larger than " + limit + " bytes";
  if (rc == CURLE_OPERATION_TIMEDOUT)
    return "no whole answer within " + std::to_string(limits.totalSeconds) + " seconds";
  if (rc == CURLE_TOO_MANY_REDIRECTS)
    return "more than " + std::to_string(limits.maxRedirects) + " redirects";
  if (rc == CURLE_HTTP_RETURNED_ERROR) {
    long code = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
    return "the server answered " + std::to_string(code);
  }
  return error[0] ? std::string(error) : std::string(curl_easy_strerror(rc));
}

}  // namespace inkpost::platform

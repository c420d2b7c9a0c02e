#pragma once
// The program's HTTP client: GET requests that never block the GUI thread.
// Replies come from outside and are untrusted: bodies are cut at
// kHttpMaxBody bytes and handed on as bytes, for the caller to check.

#include <QByteArray>
#include <QString>

#include <functional>

namespace ui {

constexpr int kHttpTimeoutMs = 10000;
constexpr qint64 kHttpMaxBody = 64 * 1024;

// ok is false for every failure: a bad or non-HTTP address, no
// connection, a time-out, an HTTP error status or a redirect to another
// scheme. body holds what was read, at most kHttpMaxBody bytes.
using HttpDone = std::function<void(bool ok, const QByteArray& body)>;

// Sends a GET to an http or https address and returns at once. done (may
// be empty) runs later on the GUI thread inside Guard, never from within
// HttpGet itself. GUI thread only.
void HttpGet(const QString& url, HttpDone done = {});

// The time a request may take before it fails, kHttpTimeoutMs unless a
// test shortens it; applies to later requests.
void SetHttpTimeout(int ms);
int HttpTimeout();

// The number of requests handed to the network so far (tests count them).
int HttpRequestsSent();
// Those of them whose reply has not finished yet.
int HttpRequestsOpen();

}  // namespace ui
